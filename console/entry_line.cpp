/*
 * Edits the text of one entry line in memory, with a cursor that stays between 0 and the text's
 * length; the erasing and replacing calls rely on that range. Text grows only through type, which
 * holds the length limit, and only toggle_mode changes the mode here.
 */
#include "console/entry_line.h"

#include <algorithm>

namespace console {

bool is_word_character(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

namespace {

bool is_word_at(std::string_view text, std::size_t index) {
    return is_word_character(static_cast<std::uint8_t>(text[index]));
}

}  // namespace

// The resulting length is checked before anything changes, so a refused text leaves line and
// cursor as they were.
bool EntryLine::type(std::string_view characters) {
    const std::size_t length_after = mode_ == EntryMode::insert
                                         ? text_.size() + characters.size()
                                         : std::max(text_.size(), cursor_ + characters.size());
    if (length_after > max_length) {
        return false;
    }
    if (mode_ == EntryMode::insert) {
        text_.insert(cursor_, characters);
    } else {
        // With 5 characters, the cursor at 3 and 4 typed, 2 are replaced and the line grows to 7.
        text_.replace(cursor_, std::min(characters.size(), text_.size() - cursor_), characters);
    }
    cursor_ += characters.size();
    return true;
}

bool EntryLine::type_tab() {
    return type(std::string(tab_width - cursor_ % tab_width, ' '));
}

bool EntryLine::move_right_or_type_blank() {
    if (cursor_ < text_.size()) {
        ++cursor_;
        return true;
    }
    return type(" ");
}

void EntryLine::delete_before_cursor() {
    if (cursor_ > 0) {
        --cursor_;
        text_.erase(cursor_, 1);
    } else if (!text_.empty()) {
        // At the start of the line the first character goes instead, and the cursor stays.
        text_.erase(0, 1);
    }
}

void EntryLine::delete_at_cursor() {
    if (cursor_ < text_.size()) {
        text_.erase(cursor_, 1);
    }
}

void EntryLine::erase() {
    text_.clear();
    cursor_ = 0;
}

void EntryLine::erase_to_end() {
    text_.erase(cursor_);
}

void EntryLine::move_left() {
    if (cursor_ > 0) {
        --cursor_;
    }
}

// Passes separators first, then the word: in "AB  CD" from 4 to 0.
void EntryLine::move_word_left() {
    while (cursor_ > 0 && !is_word_at(text_, cursor_ - 1)) {
        --cursor_;
    }
    while (cursor_ > 0 && is_word_at(text_, cursor_ - 1)) {
        --cursor_;
    }
}

// Passes the word first, then separators: in "AB  CD" from 0 to 4.
void EntryLine::move_word_right() {
    while (cursor_ < text_.size() && is_word_at(text_, cursor_)) {
        ++cursor_;
    }
    while (cursor_ < text_.size() && !is_word_at(text_, cursor_)) {
        ++cursor_;
    }
}

void EntryLine::toggle_mode() {
    mode_ = mode_ == EntryMode::overwrite ? EntryMode::insert : EntryMode::overwrite;
}

}  // namespace console
