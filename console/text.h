#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// A byte string in code page 437 of 0 to 32767 bytes. Texts are values: assignment copies.
class Text {
  public:
    static constexpr std::size_t max_length = 32767;

    Text() = default;
    // Raises "Illegal function call" for more than max_length bytes.
    explicit Text(std::string_view bytes);

    std::string_view bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::uint8_t operator[](std::size_t index) const {
        return static_cast<std::uint8_t>(bytes_[index]);
    }

    friend bool operator==(const Text&, const Text&) = default;

  private:
    std::string bytes_;
};

}  // namespace console
