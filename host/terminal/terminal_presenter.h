#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/host_interfaces.h"
#include "console/screen.h"
#include "terminal/screen_renderer.h"
#include "terminal/terminal_glyphs.h"

namespace host {

class TerminalSession;

// Shows the screen model on the controlling terminal: only what changed since the last
// present. A change of the window size is drawn at once with the screen last presented, so
// it needs no present of the flow (which presents only when the screen changed).
class TerminalPresenter final : public console::Presenter {
  public:
    // Clears the terminal and puts its cursor home.
    TerminalPresenter(TerminalSession& session, terminal::GlyphTable glyphs,
                      terminal::CursorShapeCodes cursor_codes = terminal::xterm_cursor_codes,
                      terminal::TerminalErase erase = terminal::TerminalErase::default_colours);

    void present(const console::Screen& screen) override;
    void bell() override;

    // The window changed size, or the shell wrote over it: asks for the size and repaints
    // everything.
    void terminal_resized();
    // The window shows the notice instead of the screen: it is too small for what it holds.
    bool showing_notice() const { return renderer_.showing_notice(); }
    // Whether a console shows the characters last presented (see ScreenRenderer::shown_in).
    bool shown_in(std::span<const char32_t> console_cells, int columns) const {
        return renderer_.shown_in(console_cells, columns);
    }
    // The bytes that put the terminal's cursor where the shell's prompt goes after the
    // program: below the last text of the screen last presented, the rest erased.
    std::string prompt_position() const { return renderer_.prompt_position(row_below_text_); }
    // Every byte of screen updates written so far.
    std::uint64_t bytes_written() const { return bytes_written_; }

  private:
    void write(const std::string& update);

    TerminalSession& session_;
    terminal::ScreenRenderer renderer_;
    std::uint64_t bytes_written_ = 0;
    int row_below_text_ = 1;  // of the screen last presented; the window starts cleared
};

}  // namespace host
