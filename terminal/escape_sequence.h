#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace terminal {

// A control sequence from the terminal (CSI or SS3), collected byte by byte into
// numbers of fixed room: an over-long sequence is marked malformed, never grown.
class EscapeSequence {
  public:
    enum class Introducer : std::uint8_t { csi, ss3 };

    static constexpr std::size_t kMaxFields = 16;             // separated by ';'
    static constexpr std::size_t kMaxSubfields = 16;          // separated by ':'
    static constexpr std::size_t kMaxLength = 128;            // bytes between introducer and final
    static constexpr std::uint32_t kValueLimit = 99'999'999;  // larger numbers stop here

    void start(Introducer introducer, bool alt_prefix);
    // A parameter byte (0x30-0x3F) or an intermediate byte (0x20-0x2F).
    void add(std::uint8_t byte);
    void finish(std::uint8_t final_byte) { final_ = static_cast<char>(final_byte); }

    Introducer introducer() const { return introducer_; }
    bool alt_prefix() const { return alt_prefix_; }  // an extra ESC came before: Alt
    char marker() const { return marker_; }          // '<', '=', '>', '?' or 0
    char intermediate() const { return intermediate_; }
    char final_byte() const { return final_; }
    bool malformed() const { return malformed_; }
    bool empty() const { return length_ == 0; }

    std::size_t field_count() const { return field_count_; }
    std::size_t subfield_count(std::size_t field) const;
    // The number at that place; 0 when it is empty or absent.
    std::uint32_t value(std::size_t field, std::size_t subfield = 0) const;

  private:
    struct Field {
        std::array<std::uint32_t, kMaxSubfields> values{};
        std::uint8_t count = 1;
    };
    void open_field();

    Introducer introducer_ = Introducer::csi;
    bool alt_prefix_ = false;
    bool malformed_ = false;
    char marker_ = 0;
    char intermediate_ = 0;
    char final_ = 0;
    std::size_t length_ = 0;
    std::size_t field_count_ = 0;
    std::array<Field, kMaxFields> fields_{};
};

}  // namespace terminal
