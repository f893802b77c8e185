#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace support {

// A name the test expects never to be made (under /dev, say). Should a faulty run make it
// after all, it is removed at the end of the test, however the test ends.
class NeverMade {
  public:
    explicit NeverMade(std::filesystem::path path) : path_(std::move(path)) {}
    ~NeverMade() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    NeverMade(const NeverMade&) = delete;
    NeverMade& operator=(const NeverMade&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    bool exists() const { return std::filesystem::exists(path_); }

  private:
    std::filesystem::path path_;
};

}  // namespace support
