// The line editor with any keys: characters, extended and cursor-block keys, the special
// keys, raw key events with any modifiers, repeats and releases, keys arriving together,
// breaks, clock ticks and frame-timer requests go into Console::input_line on the fake host
// of the tests, after a prompt written anywhere in any viewport; the keys end in Enters.
// The entry ends: it returns one text item of at most 255 characters, or a break or Ctrl+C
// ends the program; never a run-time error, never a wait past the keys. At every wait the
// cursor is on the screen and the viewport is the one set; a shown cursor stands on a cell.
// After the entry the cursor stands hidden at the start of a row, one of the viewport when
// the viewport is high enough for the longest entry. (In a lower one the start of a long
// line scrolls out over the top, and stepping back onto it takes the cursor there.)
//
// Input: a set-up byte (bit 0: the keys come from a redirected standard input, one byte per
// key; bit 1: the standard output is redirected; bit 2: the function-key row is on), the
// viewport's top and bottom, the start row (255: row 25) and column, the prompt's length
// and the prompt; then the keys, one operation each:
//   0x01-0x7F, 0x87-0xDF, 0xE1-0xEF, 0xF1-0xFF   that character typed (13 Enter, 27 Esc ...)
//   0x00 c          the extended key c (Left is 0x00 0x4B)
//   0xE0 c, 0xF0 c  the key c of the separate cursor block
//   0x80 c          the character c typed, any byte
//   0x81 a k m d c x  a raw key event: action a, physical key k, modifiers m (bits: Shift,
//                   Ctrl, Alt), delivering the key (c, x) when d is odd
//   0x82            SIGINT, a break
//   0x83 n          1 + n % 4 clock ticks
//   0x84            the frame timer asks for the screen
//   0x85 n          the next 1 + n % 24 operations arrive together, in one wait
//   0x86 s          Ctrl+Break, Ctrl+Pause, Ctrl+NumLock or Ctrl+PrtSc (s % 4)
// Bytes missing at the end read as 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/entry_line.h"
#include "console/pc_key_codes.h"
#include "fuzz_check.h"
#include "support/console_fixture.h"

namespace {

namespace pc_key = console::pc_key;
using console::KeyEvent;
using console::screen_columns;
using console::screen_rows;

constexpr std::uint8_t op_extended = 0x00;
constexpr std::uint8_t op_any_character = 0x80;
constexpr std::uint8_t op_raw_event = 0x81;
constexpr std::uint8_t op_signal_break = 0x82;
constexpr std::uint8_t op_ticks = 0x83;
constexpr std::uint8_t op_frame_due = 0x84;
constexpr std::uint8_t op_together = 0x85;
constexpr std::uint8_t op_special = 0x86;

constexpr std::uint8_t setup_redirected_input = 1U << 0;
constexpr std::uint8_t setup_redirected_output = 1U << 1;
constexpr std::uint8_t setup_function_key_row = 1U << 2;
constexpr std::uint8_t start_on_row_25 = 255;
constexpr std::size_t max_prompt = 96;
constexpr std::size_t max_together = 24;
constexpr int max_ticks = 4;
// Enough to end any entry: one may end a halt, one a rejected line, one the line asked
// again, one the return prompt after a break.
constexpr int closing_enters = 4;
// The rows the longest entry spans: the 79 cells before a prompt that starts in column 80,
// the longest prompt, 255 characters and the cell after them.
constexpr std::size_t cells_of_longest_entry =
    (screen_columns - 1) + (max_prompt - 1) + console::EntryLine::max_length + 1;
constexpr int rows_of_longest_entry =
    static_cast<int>((cells_of_longest_entry + screen_columns - 1) / screen_columns);
static_assert(rows_of_longest_entry == 6);

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool done() const { return at_ >= data_.size(); }
    std::uint8_t next() { return done() ? 0 : data_[at_++]; }

  private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

bool in(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

struct Break {};
struct FrameDue {};
struct Ticks {
    int count = 1;
};
// What one operation brings.
using Delivery = std::variant<KeyEvent, Break, FrameDue, Ticks>;

KeyEvent special_key(std::uint8_t which) {
    switch (which % 4) {
        case 0:
            return support::ctrl_break();
        case 1:
            return support::ctrl_pause();
        case 2:
            return support::ctrl_num_lock();
        default:
            return support::ctrl_print_screen();
    }
}

KeyEvent raw_event(Reader& input) {
    KeyEvent event;
    event.action = static_cast<console::KeyAction>(input.next() % 3);
    event.key = static_cast<console::PhysicalKey>(input.next() % 10);
    const std::uint8_t modifiers = input.next();
    event.modifiers = {.shift = (modifiers & 1U) != 0,
                       .ctrl = (modifiers & 2U) != 0,
                       .alt = (modifiers & 4U) != 0};
    const bool delivers = (input.next() & 1U) != 0;
    const std::uint8_t character = input.next();
    const std::uint8_t code = input.next();
    if (delivers) {
        event.delivers = console::PcKey{.character = character, .code = code};
    }
    return event;
}

Delivery operation(Reader& input, std::uint8_t op) {
    switch (op) {
        case op_extended:
            return support::press_extended(input.next());
        case console::cursor_block_prefix:
        case console::cursor_block_prefix_alternative:
            return KeyEvent{.delivers = console::PcKey{.character = op, .code = input.next()}};
        case op_any_character:
            return support::press_character(input.next());
        case op_raw_event:
            return raw_event(input);
        case op_signal_break:
            return Break{};
        case op_ticks:
            return Ticks{1 + input.next() % max_ticks};
        case op_frame_due:
            return FrameDue{};
        case op_special:
            return special_key(input.next());
        default:
            return support::press_character(op);
    }
}

class Run {
  public:
    explicit Run(Reader& input);
    void check();

  private:
    bool redirected_input() const { return (setup_ & setup_redirected_input) != 0; }
    void set_up(Reader& input);
    void read_keys(Reader& input);
    void add(const std::vector<Delivery>& together);
    void note(const Delivery& delivery);
    void flow();
    void check_wait();
    void check_after_entry(const console::Text& text);

    std::uint8_t setup_ = 0;
    int top_ = 1;
    int bottom_ = 24;
    int start_row_ = 1;
    int start_column_ = 1;
    std::string prompt_;
    // Whether the keys hold a way to end the program: a break, Ctrl+C, or a special
    // physical key (Scroll Lock, Pause ... with any modifiers), which may be Ctrl+Break.
    bool may_break_ = false;
    std::optional<std::string> returned_;
    support::ConsoleFixture host_;
};

Run::Run(Reader& input) {
    set_up(input);
    read_keys(input);
}

void Run::set_up(Reader& input) {
    setup_ = input.next();
    top_ = 1 + input.next() % screen_rows;
    bottom_ = top_ + input.next() % (screen_rows - top_ + 1);
    const std::uint8_t row = input.next();
    const bool function_key_row = (setup_ & setup_function_key_row) != 0;
    start_row_ = row == start_on_row_25 && !function_key_row ? screen_rows
                                                             : top_ + row % (bottom_ - top_ + 1);
    start_column_ = 1 + input.next() % screen_columns;
    const std::size_t prompt_length = input.next() % max_prompt;
    for (std::size_t i = 0; i < prompt_length; ++i) {
        prompt_.push_back(static_cast<char>(input.next()));
    }
    host_.streams.input_console = !redirected_input();
    host_.streams.output_console = (setup_ & setup_redirected_output) == 0;
    if (function_key_row) {
        host_.screen().set_function_key_row(true);
    }
}

void Run::read_keys(Reader& input) {
    while (!input.done()) {
        const std::uint8_t op = input.next();
        std::vector<Delivery> together;
        if (op == op_together) {
            const std::size_t count = 1 + input.next() % max_together;
            for (std::size_t i = 0; i < count && !input.done(); ++i) {
                const std::uint8_t inner = input.next();
                if (inner != op_together) {
                    together.push_back(operation(input, inner));
                }
            }
        } else {
            together.push_back(operation(input, op));
        }
        add(together);
    }
    for (int i = 0; i < closing_enters; ++i) {
        add({support::press_enter()});
    }
}

// Redirected, only the characters arrive: Ctrl+C is the one way to break.
void Run::note(const Delivery& delivery) {
    if (std::holds_alternative<Break>(delivery)) {
        may_break_ = may_break_ || !redirected_input();
    } else if (const auto* event = std::get_if<KeyEvent>(&delivery)) {
        const bool ctrl_c = event->delivers && event->delivers->character == pc_key::ctrl('C');
        const bool special = event->key != console::PhysicalKey::other && !redirected_input();
        may_break_ = may_break_ || ctrl_c || special;
    }
}

// Keyboard keys: each wait of the flow first looks at the screen, then takes the next
// deliveries. Redirected keys: their characters, one byte each, and nothing else.
void Run::add(const std::vector<Delivery>& together) {
    for (const Delivery& delivery : together) {
        note(delivery);
    }
    if (redirected_input()) {
        for (const Delivery& delivery : together) {
            if (const auto* event = std::get_if<KeyEvent>(&delivery);
                event != nullptr && event->delivers &&
                event->action != console::KeyAction::release) {
                host_.streams.input.push_back(event->delivers->character);
            }
        }
        return;
    }
    host_.events.add(support::Action([this](console::Keyboard&) { check_wait(); }));
    if (together.size() == 1) {
        if (const auto* ticks = std::get_if<Ticks>(&together.front())) {
            host_.events.add(support::Ticks{ticks->count});
            return;
        }
    }
    host_.events.add(support::Action([together](console::Keyboard& keyboard) {
        for (const Delivery& delivery : together) {
            if (const auto* event = std::get_if<KeyEvent>(&delivery)) {
                keyboard.key_event(*event);
            } else if (std::holds_alternative<Break>(delivery)) {
                keyboard.signal_break();
            } else if (std::holds_alternative<FrameDue>(delivery)) {
                support::ScriptedEvents::frame_due(keyboard);
            }
        }
    }));
}

void Run::check_wait() {
    const console::Screen& screen = host_.screen();
    const console::ConsoleState& state = screen.state();
    fuzz::require(state.viewport_top == top_ && state.viewport_bottom == bottom_,
                  "the entry keeps the viewport");
    fuzz::require(
        in(state.cursor_row, 1, screen_rows) && in(state.cursor_column, 1, screen_columns + 1),
        "the cursor stays on the screen (column 81: the row is full)");
    const console::CursorDisplay cursor = screen.cursor_display();
    if (cursor.shown) {
        fuzz::require(in(cursor.row, 1, screen_rows) && in(cursor.column, 1, screen_columns),
                      "a shown cursor is on a cell of the screen");
        fuzz::require(state.cursor_column <= screen_columns,
                      "a shown cursor waits on a cell, not past the end of a full row");
    }
}

void Run::check_after_entry(const console::Text& text) {
    fuzz::require(text.size() <= console::EntryLine::max_length,
                  "the entry returns at most 255 characters");
    const std::string_view item = text.bytes();
    fuzz::require(
        item.find(',') == std::string_view::npos || item.find('"') == std::string_view::npos,
        "one item: a comma only inside quotes, which the item leaves out");
    const console::ConsoleState& state = host_.screen().state();
    fuzz::require(state.cursor_column == 1, "after the entry the cursor stands at a row's start");
    if (bottom_ - top_ + 1 >= rows_of_longest_entry) {
        fuzz::require(in(state.cursor_row, top_, bottom_),
                      "after the entry the cursor stands on a row of a viewport that holds it");
    }
    fuzz::require(!host_.screen().cursor_display().shown,
                  "after the entry the cursor is hidden again");
}

void Run::flow() {
    host_.console.set_text_viewport(top_, bottom_);
    host_.console.locate(start_row_, start_column_);
    const console::Text text = host_.console.input_line(prompt_);
    check_after_entry(text);
    returned_ = std::string(text.bytes());
}

void Run::check() {
    int status = -1;
    try {
        status = host_.run([this] { flow(); });
    } catch (const support::ScriptExhausted&) {
        fuzz::fail("the entry waited for a key past its closing Enters");
    }
    fuzz::require(status == console::exit_status::done,
                  "the entry ends as the program goes on or by a break, not by an error");
    fuzz::require(returned_ || may_break_, "without a break or Ctrl+C the entry returns");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader input(std::span<const std::uint8_t>(data, size));
    Run run(input);
    run.check();
    return 0;
}
