// The bytes a whole session sends to the terminal, beside an anchor: the same frames painted
// one per key by ncurses' optimising refresh. The program runs in a pseudo-terminal of
// 80 x 25 (xterm-256color, UTF-8) and takes a recorded session: screen 1, Enter, screen 2,
// Enter, the grid, 33 Enters, Escape, the closing screen. What it writes after each key is
// read by a terminal emulator (libvterm); the screen the emulator then shows is that key's
// frame, which the anchor paints into a pseudo-terminal of its own.
// Usage: weichen_session_bytes PATH-TO-WEICHENTEST [--show]
// --show also prints what the program wrote for each key, escapes spelt out.

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pty/virtual_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int rows = 25;
constexpr int columns = 80;
constexpr int enters_in_the_loop = 33;

// What the terminal showed after one key: every cell and the cursor.
struct Frame {
    std::vector<terminal_test::ShownCell> cells;
    terminal_test::ShownCursor cursor;
};

// Cells go in row by row, left to right, and the emulator counts from 1: row 1, column 1 is index
// 0, and row 2, column 1 is index 80. Anchor::paint() finds a cell again by the same order, so the
// two must change together.
Frame frame_of(const terminal_test::VirtualTerminal& terminal) {
    Frame frame;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            frame.cells.push_back(terminal.cell(row, column));
        }
    }
    frame.cursor = terminal.cursor();
    return frame;
}

// One step of the session: the key typed (none for the start) and the bytes it cost.
struct Step {
    const char* name;
    std::string key;
    // The size of output, filled in by run_program() once the step has settled.
    std::size_t bytes = 0;
    Frame frame;
    std::string output;  // what the program wrote, kept for --show
};

// Runs the measured program on the far side of a pseudo-terminal and collects what it writes.
// Screen output and trace arrive on separate descriptors and are both drained by pump(); the two
// waiting methods are loops around it.
class Program {
  public:
    Program(const char* binary, const std::string& fifo) : terminal_(rows, columns) {
        // Opened before the fork and without blocking: a FIFO opened for reading would otherwise
        // wait here for a writer that does not exist yet. The program then finds a reader in place
        // when it opens the other end.
        trace_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        // The child gets the pseudo-terminal as its standard input, output and error, with the
        // size already set before it runs, so its first look at the window gives 80 x 25.
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            // Only the child gets here. If execl fails, _exit leaves at once with 127, without
            // running the destructors or flushing the stdio buffers copied from the parent.
            const std::string trace_option = "--trace=" + fifo;
            ::execl(binary, binary, "--simulate", trace_option.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Program() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(master_);
        ::close(trace_);
    }
    // The object owns a child process and two descriptors; a copy would end and close them a
    // second time.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The empty key of the first step sends nothing, so that step collects just what the program
    // writes on starting.
    void type(const std::string& key) {
        [[maybe_unused]] const ssize_t n = ::write(master_, key.data(), key.size());
    }

    // Reads what comes within `wait`; true when anything came. The emulator's answers to
    // the program's queries go back as a terminal's would.
    bool pump(milliseconds wait) {
        // Both descriptors are watched together, so the program is not held up by a full trace
        // FIFO while its screen output is being awaited, or the other way round.
        pollfd ready[2] = {{master_, POLLIN, 0}, {trace_, POLLIN, 0}};
        // A timeout and a failed poll both count as nothing having come.
        if (::poll(ready, 2, static_cast<int>(wait.count())) <= 0) {
            return false;
        }
        char buffer[65536];
        bool got = false;
        // A hang-up can be reported while output is still waiting to be read, so the read comes
        // first and ended_ is set only when it brings nothing.
        if ((ready[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                const std::string_view bytes(buffer, static_cast<std::size_t>(n));
                // The bytes are kept raw for counting and also fed to the emulator, which turns
                // them into the screen that frame_of() copies. The replies below go to the program
                // only and are not counted.
                screen_bytes_.append(bytes);
                terminal_.feed(bytes);
                const std::string replies = terminal_.take_replies();
                [[maybe_unused]] const ssize_t w = ::write(master_, replies.data(), replies.size());
                got = true;
            } else if ((ready[0].revents & POLLHUP) != 0) {
                ended_ = true;
            }
        }
        if ((ready[1].revents & POLLIN) != 0) {
            const ssize_t n = ::read(trace_, buffer, sizeof buffer);
            if (n > 0) {
                trace_text_.append(buffer, static_cast<std::size_t>(n));
                got = true;
            }
        }
        return got;
    }

    // Each piece that arrives starts a new wait of 150 ms, so a frame written in several bursts
    // with shorter gaps is still collected whole. Once the program has hung up there is no further
    // waiting.
    void wait_until_quiet() {
        while (!ended_ && pump(milliseconds(150))) {
        }
    }

    // The search covers the whole trace since the start, so a line that came before the call is
    // found at once. Screen output arriving meanwhile is collected by pump() as usual. The caller
    // includes the newline in the line, so that "out 530 8" does not match the beginning of a
    // longer number such as 80.
    bool wait_for_trace(const std::string& line) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (trace_text_.find(line) == std::string::npos && Clock::now() < deadline) {
            pump(milliseconds(50));
        }
        // Searched once more, because the last pump() may have brought the line just as the
        // deadline passed.
        return trace_text_.find(line) != std::string::npos;
    }

    const std::string& screen_bytes() const { return screen_bytes_; }
    const terminal_test::VirtualTerminal& terminal() const { return terminal_; }

  private:
    pid_t pid_ = -1;
    int master_ = -1;
    int trace_ = -1;
    // Grows over the whole session and is not cleared between keys; run_program() cuts each step's
    // share out by position.
    std::string screen_bytes_;
    std::string trace_text_;
    bool ended_ = false;
    terminal_test::VirtualTerminal terminal_;
};

// figures_of() picks the steps out by position, so this order is fixed: 0 and 1 are the two
// screens, 2 is the grid, 3 to 35 are the 33 Enters and 36 is the closing screen, 37 steps in all.
std::vector<Step> recorded_session() {
    std::vector<Step> steps;
    steps.push_back({"screen 1", "", 0, {}, {}});
    steps.push_back({"screen 2", "\r", 0, {}, {}});
    steps.push_back({"grid", "\r", 0, {}, {}});
    for (int i = 0; i < enters_in_the_loop; ++i) {
        steps.push_back({"Enter", "\r", 0, {}, {}});
    }
    steps.push_back({"closing screen", "\x1b", 0, {}, {}});
    return steps;
}

// Fills in the output, byte count and frame of each step. A missing card reset makes the result
// false, but the remaining keys are still typed.
bool run_program(const char* binary, std::vector<Step>& steps) {
    // The process number in the name keeps two runs at the same time from sharing a FIFO.
    const std::string fifo = "/tmp/weichen-session-" + std::to_string(::getpid()) + ".trace";
    ::mkfifo(fifo.c_str(), 0600);
    bool complete = true;
    {
        Program program(binary, fifo);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Taken before the key is typed, so that everything written from here on belongs to
            // this step: with 2000 bytes before and 2300 after, the step costs 300.
            const std::size_t before = program.screen_bytes().size();
            program.type(steps[i].key);
            // The card reset's pause ends by itself; the grid comes after it.
            if (i == 2 && !program.wait_for_trace("out 530 8\n")) {
                // The awaited line has the numbers of the last port write in
                // CardBus::reset_card_bus() for base 528: port C is 528 + 2 = 530, and the idle
                // pattern is bit 3, which is 8.
                std::fprintf(stderr, "no card reset\n");
                complete = false;
            }
            // The output must have settled before it is measured; bytes that came later would be
            // charged to the next key and be absent from this frame.
            program.wait_until_quiet();
            steps[i].output = program.screen_bytes().substr(before);
            steps[i].bytes = steps[i].output.size();
            steps[i].frame = frame_of(program.terminal());
        }
    }
    ::unlink(fifo.c_str());
    return complete;
}

// The anchor: ncurses on a pseudo-terminal of the same size, in raw mode so that every
// byte it writes arrives as written.
class Anchor {
  public:
    Anchor() {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        int terminal_side = -1;
        ::openpty(&master_, &terminal_side, nullptr, nullptr, &size);
        termios modes{};
        ::tcgetattr(terminal_side, &modes);
        ::cfmakeraw(&modes);
        ::tcsetattr(terminal_side, TCSANOW, &modes);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        // ncurses writes through this stream into the pseudo-terminal. Its input is /dev/null,
        // since the anchor is never sent a key.
        output_ = ::fdopen(terminal_side, "w");
        input_ = ::fopen("/dev/null", "r");
        // newterm takes the streams to use, where initscr would draw on this process's own
        // standard output and mix with the printed table.
        screen_ = newterm("xterm-256color", output_, input_);
        set_term(screen_);
        start_color();
        // Allows -1 as a colour number in init_pair, meaning the terminal's default; pair_of()
        // reserves a place for it.
        use_default_colors();
        noecho();
        raw();
    }
    ~Anchor() {
        // ncurses still holds the output stream until the screen is deleted, so the streams are
        // closed after it.
        delscreen(screen_);
        std::fclose(output_);
        std::fclose(input_);
        ::close(master_);
    }
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    // What the last paint() or end() wrote.
    const std::string& output() const { return output_bytes_; }

    // Hands ncurses the complete frame each time; refresh() compares it with what it sent before
    // and writes only the difference. Frames must therefore be painted in session order, and the
    // first count includes the setup of the terminal.
    std::size_t paint(const Frame& frame) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                put(row, column, frame.cells[static_cast<std::size_t>(row * columns + column)]);
            }
        }
        curs_set(frame.cursor.visible ? 1 : 0);
        // The frame's cursor counts from 1, ncurses from 0.
        move(frame.cursor.row - 1, frame.cursor.column - 1);
        refresh();
        return drain();
    }

    // Leaves ncurses' screen mode and returns what that restore wrote. It replaces output(), so
    // the last frame's bytes must be used before this call.
    std::size_t end() {
        endwin();
        return drain();
    }

  private:
    void put(int row, int column, const terminal_test::ShownCell& cell) {
        const int pair = pair_of(cell.foreground, cell.background);
        const wchar_t glyph[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
        cchar_t character{};
        setcchar(&character, glyph, cell.blink ? A_BLINK : A_NORMAL, static_cast<short>(pair),
                 nullptr);
        // In the bottom right cell ncurses stores the character but reports an error, because the
        // cursor cannot advance; the result is not looked at.
        mvadd_wch(row, column, &character);
    }

    // Gives each combination of colours from -1 to 15 its own number, 17 foregrounds to a
    // background. Defaults on both sides give 1; foreground 7 on background 0 gives 1 + 8 + 17 =
    // 26. Counting starts at 1 because pair 0 is reserved by ncurses.
    int pair_of(int foreground, int background) {
        const int pair = 1 + (foreground + 1) + 17 * (background + 1);
        if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) {
            init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                      static_cast<short>(background));
            pairs_.push_back(pair);
        }
        return pair;
    }

    // Flushes first, since bytes still in the stdio buffer would otherwise be counted with a later
    // frame. The master side is non-blocking, so the read fails instead of waiting once nothing is
    // left, and that ends the loop.
    std::size_t drain() {
        std::fflush(output_);
        output_bytes_.clear();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            output_bytes_.append(buffer, static_cast<std::size_t>(n));
        }
        return output_bytes_.size();
    }

    int master_ = -1;
    FILE* output_ = nullptr;
    FILE* input_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::vector<int> pairs_;
    std::string output_bytes_;
};

struct Figures {
    std::size_t screen_1 = 0;
    std::size_t screen_2 = 0;
    std::size_t grid = 0;
    std::size_t largest_enter = 0;
    std::size_t closing = 0;
    std::size_t session = 0;
};

// The ratio is program over anchor: 300 bytes against 400 print 0.75, and below 1 the program is
// the cheaper one. An anchor of 0 bytes prints 0.00 instead of dividing by zero.
void print_row(const char* what, std::size_t program, std::size_t anchor) {
    std::printf("  %-30s %7zu %9zu %8.2f\n", what, program, anchor,
                anchor == 0 ? 0.0 : static_cast<double>(program) / static_cast<double>(anchor));
}

void show(const char* who, const char* name, const std::string& output) {
    std::string text;
    for (const char c : output) {
        if (c == '\x1b') {
            text += "\\e";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
            text += code;
        } else {
            text += c;
        }
    }
    std::printf("%s, %s (%zu bytes): %s\n", who, name, output.size(), text.c_str());
}

// Needs one count per step of recorded_session(), in its order.
Figures figures_of(const std::vector<std::size_t>& bytes) {
    Figures f;
    f.screen_1 = bytes[0];
    f.screen_2 = bytes[1];
    f.grid = bytes[2];
    for (std::size_t i = 3; i < 3 + enters_in_the_loop; ++i) {
        f.largest_enter = std::max(f.largest_enter, bytes[i]);
    }
    f.closing = bytes.back();
    for (std::size_t b : bytes) {
        f.session += b;
    }
    return f;
}

}  // namespace

// Exit status 2 means a missing argument, 1 that the card reset was not seen, 0 that the table was
// printed.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-WEICHENTEST [--show]\n", argv[0]);
        return 2;
    }
    // Must come before newterm, because ncurses takes the encoding of the glyphs it writes from
    // the locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    std::vector<Step> steps = recorded_session();
    // The whole session runs before the anchor starts, since the anchor paints the frames recorded
    // here.
    if (!run_program(argv[1], steps)) {
        return 1;
    }
    const bool show_output = argc > 2 && std::string_view(argv[2]) == "--show";
    std::vector<std::size_t> program_bytes;
    std::vector<std::size_t> anchor_bytes;
    {
        Anchor anchor;
        for (const Step& step : steps) {
            program_bytes.push_back(step.bytes);
            anchor_bytes.push_back(anchor.paint(step.frame));
            if (show_output) {
                show("program", step.name, step.output);
                show("ncurses", step.name, anchor.output());
            }
        }
        // The anchor's own restore counts with the last frame, as the program's does.
        anchor_bytes.back() += anchor.end();
        if (show_output) {
            show("ncurses", "restore", anchor.output());
        }
    }
    const Figures program = figures_of(program_bytes);
    const Figures anchor = figures_of(anchor_bytes);
    std::printf("bytes to the terminal, one session of %zu frames (80x25, xterm-256color):\n",
                steps.size());
    std::printf("  %-30s %7s %9s %8s\n", "", "program", "ncurses", "ratio");
    print_row("start and screen 1", program.screen_1, anchor.screen_1);
    print_row("screen 2", program.screen_2, anchor.screen_2);
    print_row("screen 3 and the grid", program.grid, anchor.grid);
    print_row("one Enter (largest of 33)", program.largest_enter, anchor.largest_enter);
    print_row("closing screen and restore", program.closing, anchor.closing);
    print_row("whole session", program.session, anchor.session);
    return 0;
}
