/*
 * Lets mkstemp create the file under a unique name, fills it by path, and reads it back on request
 * as it then stands on disk.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A fresh file under the test's temporary directory, removed again at the end.
class TempFile {
  public:
    explicit TempFile(const std::string& contents = "") {
        std::string pattern = testing::TempDir() + "weichentest-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            ADD_FAILURE() << "cannot make a temporary file";
        } else {
            ::close(fd);
        }
        path_ = pattern;
        // The unnamed stream closes at the end of this statement, so the contents are written out
        // before the constructor returns.
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    // A copy would unlink the same path a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    std::string path_;
};
