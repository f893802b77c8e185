#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace console {

// The run-time errors the console services raise; each has a fixed English message.
enum class ErrorNumber : int {
    illegal_function_call = 5,
    overflow = 6,
    type_mismatch = 13,
    device_timeout = 24,
    device_fault = 25,
    out_of_paper = 27,
    device_io_error = 57,
    input_past_end_of_file = 62,
};

// Where an error was raised, shown as SSSS:OOOO after " at address " in the error report.
// segment names the service group, offset the operation within it, so that a maintainer
// can find the failing operation from the report alone (see error_location.h).
struct ErrorLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// Raised by a console operation that cannot do what it was asked; it unwinds the flow to
// the error report, so nothing more of the program runs.
class RunTimeError : public std::exception {
  public:
    RunTimeError(int number, ErrorLocation where) : number_(number), where_(where) {}
    RunTimeError(ErrorNumber number, ErrorLocation where)
        : RunTimeError(static_cast<int>(number), where) {}

    int number() const { return number_; }
    ErrorLocation where() const { return where_; }
    const char* what() const noexcept override;

  private:
    int number_;
    ErrorLocation where_;
};

// The fixed message of an error number; "Unprintable error" for a number without one.
std::string_view error_message(int number);

[[noreturn]] void raise_error(ErrorNumber number, ErrorLocation where);

}  // namespace console
