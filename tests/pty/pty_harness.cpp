/*
 * Starts a program on a pseudo-terminal or on plain pipes and collects what it writes and how it
 * ends. For a pseudo-terminal, start forks the program onto the slave side, and take_output drains
 * the master side into output_, from where answer replies to queries and feeds screen_. No thread
 * reads in the background, so the wait functions loop, calling take_output between checks until
 * their condition holds or the deadline passes. A wait that reaps the child records exit_status_,
 * which tells the later waits and the destructor not to touch that process again. Programs run
 * without a terminal go through run_detached, which shares the argument, environment and status
 * helpers.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "support/emulated_command.h"
#include "support/poll_sleep.h"

extern char** environ;

namespace terminal_test {

namespace {

constexpr std::string_view keyboard_flags_query = "\x1b[?u";
// Reports flags 0: the protocol is known, with none of its enhancements switched on.
constexpr std::string_view keyboard_flags_reply = "\x1b[?0u";

// Reads errno, so it has to come directly after the call it judges, with nothing between that
// could overwrite the value.
void check(bool ok, const char* what) {
    if (!ok) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}

// Inherited variables named in the changes are left out first and then appended with their new
// value, so a changed name does not appear twice. With LC_ALL=C inherited and LC_ALL set to
// C.UTF-8, only the second reaches the program.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view line = *entry;
        const auto name = line.substr(0, line.find('='));
        if (!changes.contains(std::string(name))) {
            result.emplace_back(line);
        }
    }
    for (const auto& [name, value] : changes) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// The pointers borrow the strings' own buffers, so the vector of strings has to stay alive and
// unchanged until execve has used them. The closing null pointer is the end mark execve needs.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Follows the shell's convention: an exit with 3 gives 3, and a death by SIGKILL (9) gives 128 + 9
// = 137. A status that is neither, such as a stop, gives -1.
int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) {
        return WEXITSTATUS(wait_status);
    }
    if (WIFSIGNALED(wait_status)) {
        return 128 + WTERMSIG(wait_status);
    }
    return -1;
}

// Keeps apart what status_of folds together: a program that exits with 137 by itself has no signal
// here, one killed by SIGKILL has 9.
std::optional<int> signal_of(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        return WTERMSIG(wait_status);
    }
    return std::nullopt;
}

// A short write continues with the remainder, and an interrupted one is repeated. Any other
// failure ends the loop without a report, which is how EPIPE from a child that has gone passes
// quietly.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Input for a child that may have ended without reading it all: the closed pipe is the
// write's error (EPIPE), not a SIGPIPE that ends the test program. The signal is held back
// for this write alone, so that no child started later inherits a changed disposition or
// mask, and one the write raised is taken before it is let through again.
void write_to_child(int fd, std::string_view bytes) {
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
    sigset_t pending;
    ::sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must stay pending,
    // so the clearing below is skipped then.
    const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
    write_all(fd, bytes);
    if (!already_pending) {
        // A zero timeout takes a pending signal without waiting; the call fails once none is left,
        // and that ends the loop.
        const timespec no_wait{};
        while (::sigtimedwait(&broken_pipe, nullptr, &no_wait) == SIGPIPE) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

PtyHarness::PtyHarness() : PtyHarness(Options{}) {}

// The screen takes its size from options_, not from the moved-from parameter; this relies on
// options_ being declared before screen_ in the class.
PtyHarness::PtyHarness(Options options)
    : options_(std::move(options)), screen_(options_.rows, options_.columns) {
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal, and
    // O_CLOEXEC keeps this descriptor out of the programs started.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(master_ >= 0, "posix_openpt");
    check(::grantpt(master_) == 0 && ::unlockpt(master_) == 0, "unlockpt");
    const char* name = ::ptsname(master_);
    check(name != nullptr, "ptsname");
    // Held open for the harness's whole life. The terminal and its modes thus outlast the program,
    // and the master does not report a hangup just because the program closed its side.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    check(slave_ >= 0, "opening the terminal side");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.columns);
    // Set before any program starts, so that its first size query already finds the wanted rows
    // and columns.
    check(::ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

PtyHarness::~PtyHarness() {
    // A child whose exit status is known has been reaped, and its process number may belong to
    // another process by now; only one not yet reaped is killed and waited for.
    if (child_ > 0 && !exit_status_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(slave_);
    ::close(master_);
}

void PtyHarness::start(const std::vector<std::string>& arguments) {
    // Everything that allocates is done before the fork. The test process may have other threads,
    // and a lock one of them held would stay locked for ever in the child.
    std::vector<std::string> argv_strings = test_support::emulated_command(arguments);
    std::vector<std::string> env_strings = environment_with(options_.environment);
    auto argv = pointers_to(argv_strings);
    auto envp = pointers_to(env_strings);
    child_ = ::fork();
    check(child_ >= 0, "fork");
    if (child_ == 0) {
        // A session of its own with the pseudo-terminal as its controlling terminal, as a
        // shell in a terminal window starts a program.
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, 0);
        ::dup2(options_.standard_output >= 0 ? options_.standard_output : slave_, 1);
        ::dup2(slave_, 2);
        // Has to follow the dup2 calls, which would open descriptor 0 again.
        if (options_.close_standard_input) {
            ::close(0);
        }
        // The signal mask survives both fork and execve, so a signal blocked in the test's thread
        // would otherwise stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

termios PtyHarness::terminal_modes() const {
    termios modes{};
    check(::tcgetattr(slave_, &modes) == 0, "tcgetattr");
    return modes;
}

void PtyHarness::type(std::string_view bytes) {
    write_all(master_, bytes);
}

void PtyHarness::resize(int rows, int columns) {
    // Take in what was drawn for the old size first, as a terminal would.
    take_output(0ms);
    // The screen changes before the ioctl, because that raises SIGWINCH and the redraw it causes
    // must meet the new size. options_ keeps the starting size, which screen_before_restore uses.
    screen_.resize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    check(::ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

void PtyHarness::send_signal(int signal) {
    ::kill(child_, signal);
}

void PtyHarness::hang_up() {
    ::close(master_);
    // poll ignores a negative descriptor and just sleeps out its timeout, so the wait loops still
    // work after a hangup. It also keeps the destructor from closing a number that has since been
    // given to another file.
    master_ = -1;
}

// The wait applies only to the first bytes. After that the nonblocking master is read until it has
// nothing more, which makes read fail and ends the loop.
void PtyHarness::take_output(std::chrono::milliseconds wait) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
        return;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        const std::string_view received(buffer, static_cast<std::size_t>(n));
        // Appended before the call to answer, which searches output_ and counts on the new bytes
        // being at its end.
        output_ += received;
        answer(received);
    }
}

void PtyHarness::answer(std::string_view received) {
    if (options_.answer_keyboard_query) {
        // The query may be split over two reads: search from a little before the new bytes.
        const std::size_t from = scanned_for_queries_ > keyboard_flags_query.size()
                                     ? scanned_for_queries_ - keyboard_flags_query.size()
                                     : 0;
        for (auto at = output_.find(keyboard_flags_query, from); at != std::string::npos;
             at = output_.find(keyboard_flags_query, at + 1)) {
            // Only a query that ends beyond the part already searched is new. With 10 bytes
            // searched, the search restarts at 6: a 4-byte query at 6 ends at 10 and was answered
            // before, while one at 8 ends at 12 and is answered now.
            if (at + keyboard_flags_query.size() > scanned_for_queries_) {
                write_all(master_, keyboard_flags_reply);
            }
        }
        scanned_for_queries_ = output_.size();
    }
    screen_.feed(received);
    // Fetched in either case; without answer_queries they are dropped here, and the test types its
    // own answer.
    const std::string replies = screen_.take_replies();
    if (options_.answer_queries) {
        write_all(master_, replies);
    }
}

std::unique_ptr<VirtualTerminal> PtyHarness::screen_before_restore() const {
    // Autowrap goes on again only in the restore.
    constexpr std::string_view restore_begins = "\x1b[?7h";
    auto replay = std::make_unique<VirtualTerminal>(options_.rows, options_.columns);
    // The last occurrence counts, as the program may have switched autowrap on earlier too. If
    // there is none, rfind gives npos and the whole output is replayed. Bytes from disturb went to
    // screen_ alone and are missing here.
    replay->feed(std::string_view(output_).substr(0, output_.rfind(restore_begins)));
    return replay;
}

bool PtyHarness::wait_until(const std::function<bool(const VirtualTerminal&)>& done,
                            std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before any reading, so one that already holds returns at once.
    while (!done(screen_)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        take_output(20ms);
    }
    return true;
}

bool PtyHarness::wait_for_text(int row, std::string_view text, std::chrono::seconds deadline) {
    return wait_until(
        [&](const VirtualTerminal& s) { return s.row_text(row).find(text) != std::string::npos; },
        deadline);
}

std::optional<int> PtyHarness::wait_for_exit(std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // A status recorded earlier is returned without another waitpid, since a child can be reaped
    // only once. Reading on during the wait keeps the program from blocking on a full terminal
    // buffer.
    while (!exit_status_) {
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        if (ended == child_) {
            exit_status_ = status_of(status);
            killed_by_ = signal_of(status);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::nullopt;
        }
        take_output(20ms);
    }
    // All it wrote is in the terminal's buffer by now.
    take_output(0ms);
    return exit_status_;
}

bool PtyHarness::wait_for_stop(std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!exit_status_) {
        int status = 0;
        // WUNTRACED makes waitpid report a stop as well as an end; WNOHANG returns 0 while there
        // is neither.
        const pid_t changed = ::waitpid(child_, &status, WNOHANG | WUNTRACED);
        if (changed == child_ && WIFSTOPPED(status)) {
            take_output(0ms);
            return true;
        }
        // The child has ended and this call reaped it, so the status must be recorded now; no
        // later wait could obtain it.
        if (changed == child_) {
            exit_status_ = status_of(status);
            killed_by_ = signal_of(status);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            break;
        }
        take_output(20ms);
    }
    return false;
}

bool PtyHarness::wait_for_keys_taken(std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!exit_status_) {
        // A poll of the program's side hands it what is still on its way there, and is
        // readable while the program has not read it all.
        pollfd unread{slave_, POLLIN, 0};
        // Both conditions are needed: an empty input queue alone could mean that the program has
        // read the keys and is still working on them.
        if (::poll(&unread, 1, 0) == 0 && support::sleeps_in_poll(child_)) {
            take_output(0ms);
            return true;
        }
        int status = 0;
        if (::waitpid(child_, &status, WNOHANG) == child_) {
            exit_status_ = status_of(status);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            break;
        }
        take_output(1ms);
    }
    return false;
}

namespace {

RunResult run_detached(const std::vector<std::string>& arguments, std::string_view input,
                       std::chrono::seconds deadline, const std::string* output_path) {
    int to_child[2];
    int from_child[2];
    // Without O_CLOEXEC the child would keep a write end of its own input pipe and never see the
    // end of its input. The copies dup2 makes do not carry the flag and stay open.
    check(::pipe2(to_child, O_CLOEXEC) == 0 && ::pipe2(from_child, O_CLOEXEC) == 0, "pipe");
    std::vector<std::string> argv_strings = test_support::emulated_command(arguments);
    std::vector<std::string> env_strings = environment_with({{"LC_ALL", "C.UTF-8"}});
    auto argv = pointers_to(argv_strings);
    auto envp = pointers_to(env_strings);
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) {
        ::setsid();  // no controlling terminal
        ::dup2(to_child[0], 0);
        // With a path, standard output goes to that file and only standard error still reaches the
        // pipe.
        if (output_path != nullptr) {
            const int output = ::open(output_path->c_str(), O_WRONLY | O_CLOEXEC);
            ::dup2(output, 1);
        } else {
            ::dup2(from_child[1], 1);
        }
        ::dup2(from_child[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    // The child's pipe ends are closed in the parent by now. The write can therefore fail once the
    // reader is gone, and the read loop below can see end of file. Closing the write end
    // afterwards ends the child's input.
    write_to_child(to_child[1], input);
    ::close(to_child[1]);
    RunResult result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buffer[4096];
    for (;;) {
        pollfd ready{from_child[0], POLLIN, 0};
        // The wait is cut into steps of 100 ms so that the deadline is also checked while the
        // child stays silent.
        if (::poll(&ready, 1, 100) > 0) {
            const ssize_t n = ::read(from_child[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(from_child[0]);
    // Reaps the child on either way out of the loop; one killed at the deadline is reported as
    // 137.
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exit_status = status_of(status);
    return result;
}

}  // namespace

RunResult run_without_terminal(const std::vector<std::string>& arguments, std::string_view input,
                               std::chrono::seconds deadline) {
    return run_detached(arguments, input, deadline, nullptr);
}

RunResult run_without_terminal_into(const std::vector<std::string>& arguments,
                                    const std::string& output_path) {
    return run_detached(arguments, "", generous_deadline, &output_path);
}

// The FIFO is opened in the lambda's capture, on the constructing thread, so a reader exists
// before the constructor returns. O_NONBLOCK lets that open succeed with no writer yet; the poll
// then does the waiting, for at most 30 seconds.
ReaderThatLeaves::ReaderThatLeaves(const std::string& path)
    : reader_([reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)] {
          pollfd readable{reader, POLLIN, 0};
          ::poll(&readable, 1, 30000);
          char buffer[64];
          [[maybe_unused]] const ssize_t got = ::read(reader, buffer, sizeof buffer);
          ::close(reader);
      }) {}

ReaderThatLeaves::~ReaderThatLeaves() {
    join();
}

void ReaderThatLeaves::join() {
    // Destroying a joinable std::thread ends the whole process, hence the call from the
    // destructor. The test lets a caller join earlier without a second join failing.
    if (reader_.joinable()) {
        reader_.join();
    }
}

std::string driver_path(std::string_view name) {
    char self[4096];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    check(n > 0, "readlink");
    std::string path(self, static_cast<std::size_t>(n));
    // Keeps the directory with its slash: /build/tests/run and the name "driver" give
    // /build/tests/driver.
    return path.substr(0, path.rfind('/') + 1) + std::string(name);
}

std::string program_path() {
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv("WEICHENTEST_BINARY"); path != nullptr && *path != 0) {
        return path;
    }
    return driver_path("../weichentest");
}

// Compared member by member, since a memcmp over the whole structure would also compare padding
// bytes.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace terminal_test
