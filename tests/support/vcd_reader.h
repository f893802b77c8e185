#pragma once

// Reads a Value Change Dump as the tests need it: the signals by their full names, the
// comment, and every time step with the values it lists, in order. It reads what the
// standard allows for 1-bit signals (a value right before its identifier, $dumpvars blocks,
// sections over several lines) and refuses anything else, so that a waveform the viewers
// could not read fails the test that reads it.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace support {

class VcdError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct VcdValue {
    std::string signal;  // "card_bus.data[3]"
    char level;          // '0', '1', 'x' or 'z'
};

struct VcdStep {
    std::int64_t time;
    std::vector<VcdValue> values;  // as listed, also those that did not change

    // The value listed for `signal` in this step, if any.
    std::optional<char> value_of(std::string_view signal) const;
};

struct Vcd {
    std::string date;
    std::string version;
    std::string comment;
    std::string timescale;
    std::vector<std::string> signals;  // in the order declared
    std::vector<VcdStep> steps;
};

// The level of every signal as the steps go by, from x.
class VcdLevels {
  public:
    explicit VcdLevels(const Vcd& vcd);

    void apply(const VcdStep& step);
    // Throws VcdError for a signal the waveform does not have.
    char operator[](const std::string& signal) const;
    // The byte on a bus, from its lines bus[7] ... bus[0]; none while a line is not 0 or 1.
    std::optional<int> bus(const std::string& bus) const;

  private:
    std::map<std::string, char, std::less<>> levels_;
};

// Throws VcdError, naming what it could not read.
Vcd read_vcd(std::string_view text);

}  // namespace support
