/*
 * Ties the signals, the terminal session, the presenter, the input and the event loop into one
 * object with one lifetime. The constructor opens the session and builds the rest on it; without a
 * session the loop gets null pointers and the streams get descriptor -1. The destructor and
 * callers share give_back() as the one way out.
 */
#include "host/host_terminal.h"

#include "host/process/monotonic_clock.h"
#include "host/terminal/terminal_environment.h"

namespace host {

HostTerminal::HostTerminal()
    : session_(
          TerminalSession::open_controlling_terminal(cursor_codes_of_environment(), &signals_)),
      presenter_(session_
                     ? std::make_unique<TerminalPresenter>(
                           *session_, terminal::make_glyph_table(charset_of_environment_locale()),
                           cursor_codes_of_environment(), erase_of_environment())
                     : nullptr),
      input_(session_ ? std::make_unique<TerminalInput>(*session_, monotonic_now(),
                                                        multiplexer_of_environment())
                      : nullptr),
      loop_(signals_, session_.get(), presenter_.get(), input_.get()),
      streams_(session_ ? session_->fd() : -1, loop_.event_wait()) {}

HostTerminal::~HostTerminal() {
    give_back();
}

void HostTerminal::give_back() {
    if (session_ != nullptr) {
        // Comes before restore(), while the session still holds the terminal.
        loop_.swallow_key_releases();
        session_->restore(presenter_->prompt_position(),
                          [this] { loop_.swallow_awaited_replies(); });
    }
}

HostTerminal::Connection::Connection(SignalBridge& signals, console::Keyboard& keyboard)
    : signals_(signals) {
    signals_.connect(&keyboard.request_word());
}

HostTerminal::Connection::~Connection() {
    // The signals keep no pointer into a keyboard that may end next.
    signals_.connect(nullptr);
}

}  // namespace host
