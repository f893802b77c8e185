#pragma once

// A FIFO for the tests of the outputs that a pipe can stand behind (the trace, the printer).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/process/unique_fd.h"

// Made in the test's temporary folder, removed again at the end.
class Fifo {
  public:
    Fifo() : path_(testing::TempDir() + "weichentest-fifo-" + std::to_string(::getpid())) {
        std::filesystem::remove(path_);
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            ADD_FAILURE() << "mkfifo " << path_;
        }
    }
    ~Fifo() { std::filesystem::remove(path_); }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const { return path_; }
    // A reader that takes only what the test reads.
    host::UniqueFd reader() const {
        return host::UniqueFd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK));
    }
    // Fills the pipe (a reader must be there) until it takes no more.
    void fill() const {
        const host::UniqueFd filler(::open(path_.c_str(), O_WRONLY | O_NONBLOCK));
        const std::string block(4096, 'x');
        while (::write(filler.get(), block.data(), block.size()) > 0) {
        }
        while (::write(filler.get(), "x", 1) > 0) {
        }
    }

  private:
    std::string path_;
};

// All that the reader can take now.
inline std::string read_available(int fd) {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}
