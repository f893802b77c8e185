#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Overwrite: a typed character replaces the one under the cursor. Insert: it goes in
// before it and the rest of the line moves right.
enum class EntryMode : std::uint8_t { overwrite, insert };

// The line being edited: up to 255 characters, a cursor index from 0 (before the first
// character) to the length (after the last), and the typing mode. Knows nothing of the
// screen; the entry display shows it.
class EntryLine {
  public:
    static constexpr std::size_t max_length = 255;
    static constexpr std::size_t tab_width = 8;

    std::string_view text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    EntryMode mode() const { return mode_; }

    // Types the characters at the cursor, all or none: false (line unchanged) when the
    // line would grow beyond max_length. Typing over characters never grows it.
    [[nodiscard]] bool type(std::string_view characters);
    // Blanks up to the next tab stop, counted from the start of the line.
    [[nodiscard]] bool type_tab();
    // At the end of the line the cursor does not move on but types a blank.
    [[nodiscard]] bool move_right_or_type_blank();

    void delete_before_cursor();  // at index 0 the character under the cursor goes
    void delete_at_cursor();
    void erase();
    void erase_to_end();

    void move_left();
    void move_home() { cursor_ = 0; }
    void move_end() { cursor_ = text_.size(); }
    void move_word_left();
    void move_word_right();

    void toggle_mode();
    void set_overwrite() { mode_ = EntryMode::overwrite; }

  private:
    std::string text_;
    std::size_t cursor_ = 0;
    EntryMode mode_ = EntryMode::overwrite;
};

// Words are made of ASCII digits and letters only; every other byte separates them.
bool is_word_character(std::uint8_t character);

}  // namespace console
