/*
 * Counts lines against the first reason for a loss, and puts both into one sentence for the
 * operator.
 */
#include "host/line_loss.h"

#include <utility>

namespace host {

void LineLoss::lose(std::string reason) {
    if (!reason_) {
        reason_ = std::move(reason);
    }
}

void LineLoss::lose_all(std::string reason) {
    if (!reason_) {
        reason_ = std::move(reason);
        reached_ = 0;
    }
}

std::optional<std::string> LineLoss::report(std::string_view what) const {
    if (!reason_) {
        return std::nullopt;
    }
    // With 3 lines made and 2 reached it ends "2 of 3 lines reached it".
    return std::string(what) + " is incomplete: " + *reason_ + "; " + std::to_string(reached_) +
           " of " + std::to_string(made_) + " lines reached it";
}

}  // namespace host
