#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// What an output of lines whose loss matters (the trace, the scan's report) has lost: the
// lines made for it, those that reached it, and why the rest did not. The first reason
// stays: it is where the loss began.
class LineLoss {
  public:
    void made(std::uint64_t lines = 1) { made_ += lines; }
    void reached(std::uint64_t lines) { reached_ += lines; }
    void lose(std::string reason);
    // The output's name no longer leads to what reached it: none of its lines are there.
    void lose_all(std::string reason);

    bool lost() const { return reason_.has_value(); }
    std::uint64_t lines_made() const { return made_; }

    // One line for stderr: "WHAT is incomplete: REASON; N of M lines reached it"; nothing
    // when every line did. `what` names the output, outside text already shown as such.
    std::optional<std::string> report(std::string_view what) const;

  private:
    std::uint64_t made_ = 0;
    std::uint64_t reached_ = 0;
    std::optional<std::string> reason_;
};

}  // namespace host
