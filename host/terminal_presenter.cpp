/*
 * Turns a versioned screen model into terminal output. present() renders only when the version
 * differs from the last one shown, while terminal_resized() redraws from the renderer without
 * touching that version; both run under one lock and send their bytes through write().
 */
#include "host/terminal_presenter.h"

#include <string_view>
#include <utility>

#include "host/terminal_session.h"

namespace host {

namespace {

// Attributes are reset first, so the erase does not fill the screen with a leftover background
// colour.
constexpr std::string_view clear_and_home = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view bell_character = "\a";

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalSession& session, terminal::GlyphTable glyphs,
                                     terminal::CursorShapeCodes cursor_codes)
    : session_(session), renderer_(std::move(glyphs), cursor_codes) {
    renderer_.set_terminal_size(session_.size());
    session_.write(clear_and_home);
}

void TerminalPresenter::present(const console::Screen& screen) {
    std::lock_guard lock(mutex_);
    if (presented_version_ == screen.version()) {
        return;
    }
    write(renderer_.render(screen.cells(), screen.cursor_display()));
    presented_version_ = screen.version();
}

void TerminalPresenter::terminal_resized() {
    std::lock_guard lock(mutex_);
    renderer_.set_terminal_size(session_.size());
    write(renderer_.render_again());
}

std::uint64_t TerminalPresenter::bytes_written() const {
    std::lock_guard lock(mutex_);
    return bytes_written_;
}

// Expects the lock to be held by its caller, as it changes the count that bytes_written() reads.
void TerminalPresenter::write(const std::string& update) {
    if (!update.empty()) {
        session_.write(update);
        bytes_written_ += update.size();
    }
}

void TerminalPresenter::bell() {
    session_.write(bell_character);
}

}  // namespace host
