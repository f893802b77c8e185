/*
 * Keeps the first reason for a loss beside the running counts and words them as one line on
 * request.
 */
#include "host/process/output_loss.h"

#include <utility>

namespace host {

void OutputLoss::lose(std::string reason) {
    if (!reason_) {
        reason_ = std::move(reason);
    }
}

void OutputLoss::lose_all(std::string reason) {
    if (!reason_) {
        reason_ = std::move(reason);
        reached_ = 0;
    }
}

std::optional<std::string> OutputLoss::report(std::string_view what) const {
    if (!reason_) {
        return std::nullopt;
    }
    // With 10 lines made and 7 reached, the line ends in "7 of 10 lines reached it".
    return std::string(what) + " is incomplete: " + *reason_ + "; " + std::to_string(reached_) +
           " of " + std::to_string(made_) + " " + std::string(units_) + " reached it";
}

}  // namespace host
