/*
 * Copies the bytes only after the length check; exactly 32767 pass, 32768 raise the error.
 */
#include "console/text.h"

#include "console/error_location.h"

namespace console {

Text::Text(std::string_view bytes) {
    if (bytes.size() > max_length) {
        raise_error(ErrorNumber::illegal_function_call,
                    error_location::at(error_location::TextOperation::make_text));
    }
    bytes_.assign(bytes);
}

}  // namespace console
