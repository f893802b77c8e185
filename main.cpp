// weichentest: options, the host objects wired into console, card and program; nothing else.

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/bus_scan.h"
#include "app/card_test_program.h"
#include "card/card_bus.h"
#include "cli/command_line.h"
#include "cli/version_text.h"
#include "console/console.h"
#include "host/host_terminal.h"
#include "host/plain_command_host.h"
#include "host/ports/port_access.h"
#include "host/ports/port_trace.h"
#include "host/ports/port_waveform.h"
#include "host/ports/ports_as_operator.h"
#include "host/process/closing_lines.h"
#include "host/process/printer_device.h"
#include "host/process/scan_streams.h"
#include "host/process/standard_streams.h"
#include "host/process/startup_error.h"

#ifndef WEICHEN_VERSION
#define WEICHEN_VERSION "unknown"
#endif
#ifndef WEICHEN_COPYRIGHT
#define WEICHEN_COPYRIGHT "the weichentest maintainers"
#endif

namespace {

int report_startup_error(std::string_view message) {
    std::fprintf(stderr, "weichentest: %.*s\n", static_cast<int>(message.size()), message.data());
    return console::exit_status::startup_error;
}

// --help and --version are all the run does: a standard output that does not take all of
// the text (a full disk, /dev/full) is a lost output, as a scan's result is.
int write_or_report(std::string_view what, std::string_view text) {
    host::ClosingLines lines(false);
    if (const auto error = host::write_standard_output(text)) {
        lines.report_loss(std::string(what) + " on standard output is incomplete: " + *error);
    }
    return lines.exit_status(console::exit_status::done);
}

// A record's last lines (the trace's, the waveform's): a reader that lags behind is waited
// for, bounded, and the operator is told why the program has not ended yet. Whatever it
// does not take is reported lost.
void finish_record(host::RecordFile& record, host::ClosingLines& lines) {
    if (const auto waiting = record.waiting_report()) {
        lines.say(*waiting);
    }
    record.finish();
    lines.report_loss(record.loss_report());
}

// The files opened for the records of the run, before anything else is taken.
struct RecordFiles {
    host::UniqueFd trace;
    host::UniqueFd waveform;
};

// The records of the run beside the card test, each when asked for: the waveform right at
// the ports, so that its times are the accesses' own, and the trace around it.
class RunRecords {
  public:
    RunRecords(const cli::CommandLine& options, card::PortIo& ports, RecordFiles files,
               host::OutputWaiter& waiter, std::function<host::WaveformTarget()> target)
        : ports_(&ports) {
        if (files.waveform) {
            waveform_.emplace(*ports_, *options.waveform_path, std::move(files.waveform), waiter,
                              "weichentest " WEICHEN_VERSION, std::move(target));
            ports_ = &*waveform_;
        }
        if (files.trace) {
            trace_.emplace(*ports_, *options.trace_path, std::move(files.trace), waiter);
            ports_ = &*trace_;
        }
    }

    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    // What the card bus drives.
    card::PortIo& ports() { return *ports_; }

    // The records go out before every wait, so that they hold what the card was sent while
    // the operator looks at the screen.
    void flush_before_waits(console::Console& console) {
        if (trace_ || waveform_) {
            console.on_wait([this] {
                if (trace_) {
                    trace_->flush();
                }
                if (waveform_) {
                    waveform_->record().flush();
                }
            });
        }
    }

    void finish(host::ClosingLines& lines) {
        if (trace_) {
            finish_record(trace_->record(), lines);
        }
        if (waveform_) {
            finish_record(waveform_->record(), lines);
        }
    }

  private:
    card::PortIo* ports_;
    std::optional<host::PortWaveform> waveform_;
    std::optional<host::PortTrace> trace_;
};

// The bus scan is a plain command-line run: no terminal taken, no signal caught.
int run_scan(const cli::CommandLine& options, card::PortIo& ports, RecordFiles files) {
    host::PlainCommandHost plain;
    RunRecords records(options, ports, std::move(files), plain.output_waiter(), [&options] {
        return host::WaveformTarget{.pio_base = options.scan_pio_base, .card_address = {}};
    });
    console::Console console({.streams = plain.streams(), .events = plain.events()});
    records.flush_before_waits(console);
    card::CardBus card_bus(records.ports(), console);
    host::ScanStreams report(plain.writer());
    app::BusScan scan(console, card_bus, report);
    const int exit_status =
        console.run([&] { scan.run(static_cast<console::Integer>(options.scan_pio_base)); });
    host::ClosingLines lines(false);
    lines.report_loss(report.loss_report());
    if (const auto notice = host::port_access_notice(ports)) {
        lines.say(*notice);
    }
    records.finish(lines);
    return lines.exit_status(exit_status);
}

int run_program(const cli::CommandLine& options) {
    // A device the operator names is opened with the operator's rights only, unless the
    // backend needs more.
    const std::unique_ptr<card::PortIo> ports =
        host::open_ports_as_operator(options.ports ? *options.ports : host::default_port_backend(),
                                     options.simulation, options.comedi, options.gpio);
    // Opened before the terminal is taken: a trace or a waveform that cannot be written is
    // a start-up error on a terminal left alone.
    RecordFiles files;
    if (options.trace_path) {
        files.trace = host::open_trace_file(*options.trace_path);
    }
    if (options.waveform_path) {
        files.waveform = host::open_waveform_file(*options.waveform_path, files.trace);
    }
    if (options.scan) {
        return run_scan(options, *ports, std::move(files));
    }

    host::HostTerminal terminal;
    // The program's values are settled by the first access, after the address entries.
    const app::CardTestProgram* watched = nullptr;
    RunRecords records(options, *ports, std::move(files), terminal.output_waiter(), [&watched] {
        return host::WaveformTarget{.pio_base = watched->pio_base(),
                                    .card_address = watched->card_address()};
    });
    host::PrinterDevice printer(options.printer_path, terminal.output_waiter());
    console::Console console({.presenter = terminal.presenter(),
                              .streams = terminal.streams(),
                              .printer = &printer,
                              .events = terminal.events()});
    records.flush_before_waits(console);
    const auto connection = terminal.connect(console.keyboard());

    card::CardBus card_bus(records.ports(), console);
    app::CardTestProgram program(console, card_bus, options.step_every);
    watched = &program;
    const int exit_status = console.run([&program] { program.run(); });
    // The terminal goes back to the shell first: nothing waits with it still taken.
    // The restore puts the cursor on a row of its own below the program's last text.
    host::ClosingLines lines(false);
    terminal.give_back();
    if (const auto notice = host::port_access_notice(*ports)) {
        lines.say(*notice);
    }
    records.finish(lines);
    return lines.exit_status(exit_status);
}

}  // namespace

int main(int argc, char** argv) {
    host::ensure_standard_descriptors_open();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    cli::CommandLine options;
    try {
        options = cli::parse_command_line(arguments);
    } catch (const cli::CommandLineError& error) {
        return report_startup_error(std::string(error.what()) +
                                    "; 'weichentest --help' lists the options");
    }
    if (options.help) {
        return write_or_report("the help", cli::help_text());
    }
    if (options.version) {
        return write_or_report("the version",
                               cli::version_text(WEICHEN_VERSION, WEICHEN_COPYRIGHT));
    }
    // Every failure that reaches main ends here, with the terminal already given back:
    //   host::StartupError   before the first screen: one line that says what to do, exit 2
    //   console::ProgramEnd  an ending signal before the console ran (the console turns its
    //                        own endings and its run-time errors into an exit status)
    //   std::system_error    a port device (or the terminal) failing in the middle of a run
    //   std::exception       anything else is a fault of the program itself (a port outside
    //                        the PIO window, a second signal bridge): said in one line too,
    //                        never left to std::terminate
    try {
        return run_program(options);
    } catch (const host::StartupError& error) {
        return report_startup_error(error.what());
    } catch (const console::ProgramEnd& end) {
        // An ending signal before the console ran, e.g. while waiting for the foreground.
        return end.exit_status;
    } catch (const std::system_error& error) {
        // A port device that fails in the middle of a run: the terminal is already given
        // back by the time this is written.
        std::fprintf(stderr, "weichentest: port access failed: %s\n", error.what());
        return console::exit_status::run_time_error;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "weichentest: internal failure: %s\n", error.what());
        return console::exit_status::run_time_error;
    }
}
