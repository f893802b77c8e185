#pragma once

#include "terminal/cursor_shape_codes.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_glyphs.h"

namespace host {

// The character set of the locale the environment selects (LC_ALL, LC_CTYPE, LANG); takes
// that locale for the character type of the whole process.
terminal::TerminalCharset charset_of_environment_locale();

// The cursor shape codes for the terminal type the environment names (TERM).
terminal::CursorShapeCodes cursor_codes_of_environment();

// How the terminal type the environment names (TERM) fills what it erases, as the system's
// terminal database says.
terminal::TerminalErase erase_of_environment();

// Whether the terminal is tmux or screen, which send an Escape and the key typed soon after
// it as one: the terminal type (TERM tmux… or screen…, also through ssh), or the variables
// they set for the programs they run (TMUX, STY).
bool multiplexer_of_environment();

}  // namespace host
