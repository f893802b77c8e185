#include "host/terminal/terminal_restore.h"

#include "terminal/escape_codes.h"

namespace host {

namespace {

namespace codes = terminal::escape_codes;

// Whether a synchronized update stands open on the terminal after these bytes.
bool update_open_after(std::string_view bytes, bool open_before) {
    const std::size_t begin = bytes.rfind(codes::update_begin);
    const std::size_t end = bytes.rfind(codes::update_end);
    if (begin == std::string_view::npos && end == std::string_view::npos) {
        return open_before;
    }
    return end == std::string_view::npos || (begin != std::string_view::npos && begin > end);
}

}  // namespace

bool TerminalRestore::written(std::string_view bytes, bool all_written) {
    const bool was_open = update_open_;
    // Cut short, an update that began in these bytes may stand open.
    update_open_ = all_written
                       ? update_open_after(bytes, update_open_)
                       : update_open_ || bytes.find(codes::update_begin) != std::string_view::npos;
    return update_open_ != was_open;
}

std::string TerminalRestore::bytes(std::string_view prompt_position) const {
    std::string bytes;
    if (enhancements_on_terminal_) {
        bytes += codes::keyboard_enhancements_pop;
    }
    // End a synchronized update that was cut short (only that: a terminal may complain of
    // an end without a beginning), plain colours, autowrap on; then the normal cursor
    // shape, the cursor shown, and on to where the shell's prompt goes, on a line of its
    // own.
    if (update_open_) {
        bytes += codes::update_end;
    }
    bytes += codes::pen_reset;
    bytes += codes::autowrap_on;
    bytes += cursor_codes_.normal;
    bytes += codes::cursor_show;
    bytes += prompt_position;
    return bytes;
}

void TerminalRestore::given_back() {
    enhancements_on_terminal_ = false;
    update_open_ = false;
}

}  // namespace host
