#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "virtual_terminal.h"

namespace terminal_test {

using namespace std::chrono_literals;

// Long enough for a loaded machine running the sanitizer build; a run that passes never
// waits for it.
inline constexpr std::chrono::seconds generous_deadline{30};

// A program run in a pseudo-terminal whose other side feeds a VirtualTerminal: the
// program's screen is read the way a person in front of the terminal would see it.
class PtyHarness {
  public:
    struct Options {
        int rows = 25;
        int columns = 80;
        // Answer the keyboard protocol's flags query the way a terminal that supports the
        // progressive enhancements does.
        bool answer_keyboard_query = false;
        // The terminal emulator answers the program's queries (device attributes, ...) at
        // once; without, the test answers them itself, when and how it means to.
        bool answer_queries = true;
        // The program starts with its standard input closed.
        bool close_standard_input = false;
        // The program's standard output, when not the terminal (a pipe, say).
        int standard_output = -1;
        // Added to (or replacing in) the environment of the program.
        std::map<std::string, std::string> environment = {{"LC_ALL", "C.UTF-8"},
                                                          {"TERM", "xterm-256color"}};
    };

    PtyHarness();
    explicit PtyHarness(Options options);
    // Ends a program still running (SIGKILL).
    ~PtyHarness();
    PtyHarness(const PtyHarness&) = delete;
    PtyHarness& operator=(const PtyHarness&) = delete;

    // Starts the program with the pseudo-terminal as its controlling terminal and as its
    // standard input, output and error.
    void start(const std::vector<std::string>& arguments);

    // The modes of the terminal as the program finds or leaves them.
    termios terminal_modes() const;
    // Typed keys.
    void type(std::string_view bytes);
    // The window changes size (the program receives SIGWINCH).
    void resize(int rows, int columns);
    void send_signal(int signal);
    // The program's process, once started.
    pid_t pid() const { return child_; }
    // The terminal's other side goes away, as when a terminal window is closed.
    void hang_up();
    // Bytes that reach the terminal from elsewhere (another program, the terminal's own
    // clearing on a resize).
    void disturb(std::string_view bytes) { screen_.feed(bytes); }

    // Takes the program's output into the screen until `done` holds; false at the deadline.
    bool wait_until(const std::function<bool(const VirtualTerminal&)>& done,
                    std::chrono::seconds deadline = generous_deadline);
    bool wait_for_text(int row, std::string_view text,
                       std::chrono::seconds deadline = generous_deadline);
    // Waits for the program to end, taking in all it wrote; the exit status (128 + signal
    // for a program killed by a signal), nullopt at the deadline.
    std::optional<int> wait_for_exit(std::chrono::seconds deadline = generous_deadline);
    // Waits for the program to stand stopped, taking in all it wrote before; false when it
    // ended instead, or at the deadline.
    bool wait_for_stop(std::chrono::seconds deadline = generous_deadline);
    // Waits until the program has read all that was typed and sleeps in its wait again (on
    // the terminal, or on an output that takes nothing), taking in what it writes; false
    // when it ended instead, or at the deadline.
    bool wait_for_keys_taken(std::chrono::seconds deadline = generous_deadline);
    // Once it has ended: the signal it died of, as the shell sees it; nothing when it exited
    // (also with a status of 128 + N of its own).
    std::optional<int> killed_by() const { return killed_by_; }

    // For tests that write to the terminal themselves instead of starting a program: the
    // program's side of the pseudo-terminal, and taking in what was written to it.
    int terminal_side() const { return slave_; }
    void take_output(std::chrono::milliseconds wait = 0ms);

    const VirtualTerminal& screen() const { return screen_; }
    // What the terminal showed before the program gave it back (the restore moves the
    // cursor on to where the shell's prompt goes and erases below it), read by a terminal
    // of the starting size.
    std::unique_ptr<VirtualTerminal> screen_before_restore() const;
    ShownCursor cursor_before_restore() const { return screen_before_restore()->cursor(); }
    // Every byte the program wrote to the terminal so far.
    const std::string& output() const { return output_; }

  private:
    void answer(std::string_view received);

    Options options_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    std::optional<int> exit_status_;
    std::optional<int> killed_by_;
    VirtualTerminal screen_;
    std::string output_;
    std::size_t scanned_for_queries_ = 0;
};

struct RunResult {
    int exit_status = -1;
    std::string output;  // standard output and error
};

// Runs a program with no controlling terminal at all (a pipeline, a service): standard
// input from `input`, standard output and error into the result.
RunResult run_without_terminal(const std::vector<std::string>& arguments, std::string_view input,
                               std::chrono::seconds deadline = generous_deadline);
// The same with standard output on the file `output_path` (/dev/full, say); the result has
// standard error only.
RunResult run_without_terminal_into(const std::vector<std::string>& arguments,
                                    const std::string& output_path);

// A reader of the FIFO at `path`, opened at once, that waits for the first bytes, takes a
// few and leaves (closes the FIFO), on a thread of its own; the end of the object waits
// for it.
class ReaderThatLeaves {
  public:
    explicit ReaderThatLeaves(const std::string& path);
    ~ReaderThatLeaves();
    ReaderThatLeaves(const ReaderThatLeaves&) = delete;
    ReaderThatLeaves& operator=(const ReaderThatLeaves&) = delete;

    void join();

  private:
    std::thread reader_;
};

// A test driver, as the build put it beside the test executable.
std::string driver_path(std::string_view name);
// The program itself (WEICHENTEST_BINARY, which the test runner sets, else the build's).
std::string program_path();

bool same_modes(const termios& a, const termios& b);

// How often `what` occurs in `text`.
std::size_t occurrences(std::string_view text, std::string_view what);

}  // namespace terminal_test
