#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "console/host_ports.h"
#include "console/screen.h"
#include "host/screen_renderer.h"
#include "host/terminal_glyphs.h"

namespace host {

class TerminalSession;

// Shows the screen model on the controlling terminal. Presents from the flow thread;
// terminal_resized() may come from any thread.
class TerminalPresenter final : public console::Presenter {
  public:
    // Clears the terminal and puts its cursor home.
    TerminalPresenter(TerminalSession& session, GlyphTable glyphs);

    void present(const console::Screen& screen) override;
    void bell() override;

    // The window changed size: the next present asks for the size and repaints everything.
    void terminal_resized() { resized_.store(true, std::memory_order_relaxed); }
    // Every byte of screen updates written so far.
    std::uint64_t bytes_written() const { return bytes_written_; }

  private:
    TerminalSession& session_;
    ScreenRenderer renderer_;
    std::atomic<bool> resized_{true};
    std::optional<std::uint64_t> presented_version_;
    std::uint64_t bytes_written_ = 0;
};

}  // namespace host
