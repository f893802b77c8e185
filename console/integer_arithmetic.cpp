#include "console/integer_arithmetic.h"

#include <cstdint>
#include <limits>

#include "console/number_error_sites.h"

namespace console {

namespace {

// The exact result, worked out wider than 16 bits, must fit an Integer.
Integer checked(std::int32_t exact, NumberOperation operation) {
    if (exact < std::numeric_limits<Integer>::min() ||
        exact > std::numeric_limits<Integer>::max()) {
        raise_error(ErrorNumber::overflow, number_error_at(operation));
    }
    return static_cast<Integer>(exact);
}

}  // namespace

Integer add(Integer a, Integer b) {
    return checked(std::int32_t{a} + b, NumberOperation::add);
}

Integer subtract(Integer a, Integer b) {
    return checked(std::int32_t{a} - b, NumberOperation::subtract);
}

Integer increment(Integer a) {
    return checked(std::int32_t{a} + 1, NumberOperation::increment);
}

Integer multiply(Integer a, Integer b) {
    return checked(std::int32_t{a} * b, NumberOperation::multiply);
}

}  // namespace console
