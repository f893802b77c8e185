/*
 * Feeds a program's output to libvterm and reads back what a person would see. Cursor, bells,
 * replies and the alternate screen flag are gathered by callbacks while feed() runs, whereas
 * cell() and row_text() ask the library's screen at the time of the call. The library counts rows
 * and columns from 0 and this class from 1; the cursor callback and cell() convert between them.
 */
#include "virtual_terminal.h"

#include <vterm.h>

#include <string>
#include <utility>

#include "terminal/cp437.h"

namespace terminal_test {

namespace {

// A direct RGB colour also gives -1, so it cannot pass for a palette number in a comparison.
int palette_number(const VTermColor& colour, bool is_default) {
    if (is_default || !VTERM_COLOR_IS_INDEXED(&colour)) {
        return -1;
    }
    return colour.indexed.idx;
}

// The library hands back the pointer given at registration. That is the object's own address, so
// the object must stay where it was constructed.
VirtualTerminal* self_of(void* user) {
    return static_cast<VirtualTerminal*>(user);
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(
        vterm_,
        [](const char* bytes, size_t length, void* user) {
            self_of(user)->replies_.append(bytes, length);
        },
        this);
    state_ = vterm_obtain_state(vterm_);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because the library keeps the pointer to this table rather than a copy. One table
    // serves every terminal, since the object comes in through the user argument.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.movecursor = [](VTermPos position, VTermPos, int, void* user) {
            self_of(user)->cursor_.row = position.row + 1;
            self_of(user)->cursor_.column = position.col + 1;
            return 1;
        };
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return on_settermprop(prop, value, user);
        };
        c.bell = [](void* user) {
            ++self_of(user)->bells_;
            return 1;
        };
        return c;
    }();
    // Registered before the reset below, which reports the initial cursor properties through these
    // callbacks.
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this the library refuses the switch to the alternate screen and alternate_screen()
    // would stay false.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
    // This also frees the state and the screen obtained from it.
    vterm_free(vterm_);
}

int VirtualTerminal::on_settermprop(int prop, const void* value, void* user) {
    const auto* v = static_cast<const VTermValue*>(value);
    auto* self = self_of(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            self->cursor_.visible = v->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursor_.shape = v->number;
            break;
        case VTERM_PROP_ALTSCREEN:
            self->alternate_screen_ = v->boolean != 0;
            break;
        default:
            break;
    }
    return 1;
}

// The emulator library decodes a character whose UTF-8 bytes come in two writes as two bad
// ones; the pseudo-terminal hands on its bytes in pieces of any size. A character cut at
// the end of a piece is kept back for the next.
void VirtualTerminal::feed(std::string_view bytes) {
    std::string whole = std::exchange(unfinished_character_, {});
    whole += bytes;
    std::size_t complete = whole.size();
    // A character has at most four bytes, so an unfinished one has its lead byte among the last
    // three.
    for (std::size_t back = 1; back <= 3 && back <= whole.size(); ++back) {
        const auto byte = static_cast<unsigned char>(whole[whole.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back for its lead byte
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // If a piece ends in E2 95, the lead byte is found at back 2 and announces 3 bytes, so
        // both are kept back. C3 BC needs 2 and has 2, so everything goes through.
        if (length > back) {
            complete = whole.size() - back;
        }
        break;
    }
    unfinished_character_ = whole.substr(complete);
    vterm_input_write(vterm_, whole.data(), complete);
    vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
    vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::take_replies() {
    std::string replies;
    replies.swap(replies_);
    return replies;
}

ShownCell VirtualTerminal::cell(int row, int column) const {
    VTermScreenCell shown{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &shown);
    ShownCell result;
    // A cell never written holds 0 and reads as a space, the same as a written one. Only the first
    // code point of a cell is taken.
    result.glyph = shown.chars[0] == 0 ? U' ' : static_cast<char32_t>(shown.chars[0]);
    result.foreground = palette_number(shown.fg, VTERM_COLOR_IS_DEFAULT_FG(&shown.fg));
    result.background = palette_number(shown.bg, VTERM_COLOR_IS_DEFAULT_BG(&shown.bg));
    result.blink = shown.attrs.blink != 0;
    result.bold = shown.attrs.bold != 0;
    result.reverse = shown.attrs.reverse != 0;
    return result;
}

std::string VirtualTerminal::row_text(int row) const {
    std::string text;
    // Counted in bytes, not glyphs, up to the end of the last one that is not a space; a row
    // without any gives an empty string.
    std::size_t kept = 0;
    for (int column = 1; column <= columns_; ++column) {
        const char32_t glyph = cell(row, column).glyph;
        terminal::append_utf8(text, glyph);
        if (glyph != U' ') {
            kept = text.size();
        }
    }
    text.resize(kept);
    return text;
}

}  // namespace terminal_test
