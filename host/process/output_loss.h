#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// What an output whose loss matters (the trace, the waveform, the scan's result) has lost:
// the units made for it (lines, port accesses), those that reached it, and why the rest did
// not. The first reason stays: it is where the loss began.
class OutputLoss {
  public:
    // `units` names what is counted in the report: "lines", "port accesses".
    explicit OutputLoss(std::string units) : units_(std::move(units)) {}

    void made(std::uint64_t units = 1) { made_ += units; }
    void reached(std::uint64_t units) { reached_ += units; }
    void lose(std::string reason);
    // The output's name no longer leads to what reached it: none of its units are there.
    void lose_all(std::string reason);

    bool lost() const { return reason_.has_value(); }

    // One line for stderr: "WHAT is incomplete: REASON; N of M UNITS reached it"; nothing
    // when every unit did. `what` names the output, outside text already shown as such.
    std::optional<std::string> report(std::string_view what) const;

  private:
    std::string units_;
    std::uint64_t made_ = 0;
    std::uint64_t reached_ = 0;
    std::optional<std::string> reason_;
};

}  // namespace host
