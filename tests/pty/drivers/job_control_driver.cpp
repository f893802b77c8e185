// Plays the shell of a job-control session: starts a program as a job in the background
// and, once it stands stopped for the terminal, either brings it to the foreground
// ("fg") or ends it as `timeout` does, SIGTERM and then SIGCONT ("term").
// Exits with the program's status; 99 when the program ran on in the background without
// stopping, 98 when it stopped for another reason.
//     job_control_driver fg|term PROGRAM [ARGUMENT]...

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/emulated_command.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::string_view mode = argv[1];
    std::vector<std::string> command = test_support::emulated_command({argv + 2, argv + argc});
    std::vector<char*> command_argv;
    for (std::string& word : command) {
        command_argv.push_back(word.data());
    }
    command_argv.push_back(nullptr);
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        ::execv(command_argv[0], command_argv.data());
        ::_exit(127);
    }
    ::setpgid(job, job);
    int status = 0;
    ::waitpid(job, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) {
        return 99;
    }
    if (WSTOPSIG(status) != SIGTTOU) {
        return 98;
    }
    if (mode == "fg") {
        ::tcsetpgrp(STDIN_FILENO, job);
        ::kill(job, SIGCONT);
    } else {
        ::kill(job, SIGTERM);
        ::kill(job, SIGCONT);
    }
    while (::waitpid(job, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
