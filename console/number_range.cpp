#include "console/number_range.h"

namespace console {

std::string needs_whole_number(std::string_view what, const NumberRange& range,
                               std::string_view given) {
    const std::string steps = range.step == 1 ? "" : " in steps of " + std::to_string(range.step);
    return std::string(what) + " needs a whole number from " + std::to_string(range.lowest) +
           " to " + std::to_string(range.highest) + steps + ", not '" + std::string(given) + "'";
}

}  // namespace console
