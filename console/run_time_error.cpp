/*
 * Gives error numbers their fixed texts and throws the exception that carries a number and its
 * place.
 */
#include "console/run_time_error.h"

namespace console {

std::string_view error_message(int number) {
    // RunTimeError also accepts a plain int, so the number may match no enumerator; it then
    // reaches the return after the switch.
    switch (static_cast<ErrorNumber>(number)) {
        case ErrorNumber::illegal_function_call:
            return "Illegal function call";
        case ErrorNumber::overflow:
            return "Overflow";
        case ErrorNumber::type_mismatch:
            return "Type mismatch";
        case ErrorNumber::device_timeout:
            return "Device timeout";
        case ErrorNumber::device_fault:
            return "Device fault";
        case ErrorNumber::out_of_paper:
            return "Out of paper";
        case ErrorNumber::device_io_error:
            return "Device I/O error";
        case ErrorNumber::input_past_end_of_file:
            return "Input past end of file";
    }
    return "Unprintable error";
}

const char* RunTimeError::what() const noexcept {
    // Works as a C string only because every message is a literal: zero-terminated and alive for
    // the whole run. A view of a temporary string would dangle.
    return error_message(number_).data();
}

void raise_error(ErrorNumber number, ErrorLocation where) {
    throw RunTimeError(number, where);
}

}  // namespace console
