#include "host/terminal/terminal_presenter.h"

#include <utility>

#include "host/terminal/terminal_session.h"
#include "terminal/escape_codes.h"

namespace host {

namespace codes = terminal::escape_codes;

TerminalPresenter::TerminalPresenter(TerminalSession& session, terminal::GlyphTable glyphs,
                                     terminal::CursorShapeCodes cursor_codes,
                                     terminal::TerminalErase erase)
    : session_(session), renderer_(std::move(glyphs), cursor_codes, erase) {
    renderer_.set_terminal_size(session_.size());
    // Goes straight to the session, so these bytes are not in bytes_written_; the same holds for
    // the bell.
    session_.write(std::string(codes::pen_reset) + std::string(codes::cursor_home) +
                   std::string(codes::clear_screen));
}

// The console presents only a screen that changed; the renderer copies out only the cells
// that did.
void TerminalPresenter::present(const console::Screen& screen) {
    write(renderer_.render(screen.cells(), screen.cursor_display()));
    row_below_text_ = screen.row_below_last_text();
}

void TerminalPresenter::terminal_resized() {
    // The new size has to be set before render_again, which repaints from what the renderer holds
    // and needs no Screen.
    renderer_.set_terminal_size(session_.size());
    write(renderer_.render_again());
}

void TerminalPresenter::write(const std::string& update) {
    if (!update.empty()) {
        session_.write(update);
        bytes_written_ += update.size();
    }
}

void TerminalPresenter::bell() {
    session_.write(codes::bell);
}

}  // namespace host
