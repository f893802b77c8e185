#include "host/process/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

constexpr int append_flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t new_file_mode = 0666;  // less the operator's umask

// Whether the folder the name would be made in is /dev or lies inside it, links followed.
bool folder_lies_under_dev(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;  // the folder is not there: the open says so
    }
    const std::filesystem::path inside = real.lexically_relative("/dev");
    return !inside.empty() && *inside.begin() != "..";
}

bool is_fifo(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

OutputTarget opened(int fd) {
    OutputTarget target;
    target.fd.reset(fd);
    target.outcome = OutputTarget::Outcome::opened;
    return target;
}

OutputTarget not_opened(OutputTarget::Outcome outcome, int error, bool fifo = false) {
    OutputTarget target;
    target.outcome = outcome;
    target.error = error;
    target.fifo = fifo;
    return target;
}

OutputTarget not_opened(const std::string& path, int error) {
    // ENXIO: a FIFO without a reader, or a device node without its driver or hardware;
    // ENODEV the same; EBUSY: a printer port that another program holds.
    const bool not_ready = error == ENXIO || error == ENODEV || error == EBUSY;
    return not_opened(not_ready ? OutputTarget::Outcome::not_ready : OutputTarget::Outcome::failed,
                      error, is_fifo(path));
}

}  // namespace

OutputTarget open_output_target(const std::string& path) {
    const int fd = ::open(path.c_str(), append_flags);
    if (fd >= 0) {
        return opened(fd);
    }
    if (errno != ENOENT) {
        return not_opened(path, errno);
    }
    if (folder_lies_under_dev(path)) {
        return not_opened(OutputTarget::Outcome::not_ready, ENOENT);
    }
    // O_EXCL: a link to nowhere is not followed to make its target.
    const int made = ::open(path.c_str(), append_flags | O_CREAT | O_EXCL, new_file_mode);
    if (made >= 0) {
        return opened(made);
    }
    if (errno == EEXIST) {
        return not_opened(OutputTarget::Outcome::not_ready, ENOENT);
    }
    return not_opened(path, errno);
}

}  // namespace host
