// The screen operations with any arguments, in any order: an operation refuses with
// "Illegal function call" exactly when its arguments lie outside the documented ranges,
// and a refusal changes nothing at all; an accepted one keeps the console state within its
// ranges and does what it says. The other operations never refuse.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "console/run_time_error.h"
#include "console/screen.h"
#include "fuzz_check.h"

namespace {

using console::screen_columns;
using console::screen_rows;

// The enumerator as a plain int, so that checked() can compare it with what RunTimeError::number()
// returns.
constexpr int illegal_function_call = static_cast<int>(console::ErrorNumber::illegal_function_call);

// Everything a caller can see of the screen.
struct Snapshot {
    // One flat array of 25 × 80 = 2000 cells, held by value, so a snapshot keeps the old contents
    // while the screen goes on changing.
    std::array<console::Cell, screen_rows * screen_columns> cells{};
    console::ConsoleState state;
    console::CursorDisplay cursor;
    int shown_row = 0;
    int shown_column = 0;
    bool function_key_row = false;
    // Compared like the rest: a refused operation that left the cells alone but moved the version
    // on would still count as a change.
    std::uint64_t version = 0;

    // The state and the cursor display are copied here. Holding references instead would make a
    // "before" snapshot follow the screen, and every comparison with it would succeed.
    explicit Snapshot(const console::Screen& screen)
        : state(screen.state()),
          cursor(screen.cursor_display()),
          shown_row(screen.shown_cursor_row()),
          shown_column(screen.shown_cursor_column()),
          function_key_row(screen.function_key_row()),
          version(screen.version()) {
        std::copy(screen.cells().begin(), screen.cells().end(), cells.begin());
    }
    // Memberwise, so a field added to the struct joins the refusal check by itself, provided the
    // constructor fills it.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Mostly at and around the ends of the ranges, now and then anything an int holds.
int argument(FuzzedDataProvider& input) {
    // With the offset of -2 to 2 added below, both sides of a limit come up often: 80 + 0 is the
    // last column locate takes and 80 + 1 the first it refuses; 15 and 31 do the same for the
    // background and foreground of set_color.
    constexpr std::array<int, 8> range_ends = {0, 1, 15, screen_rows, 31, screen_columns, 128, 255};
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return input.ConsumeIntegral<int>();
        case 1:
        case 2:
            return input.ConsumeIntegralInRange(-3, 35);
        default:
            return range_ends[input.ConsumeIntegralInRange<std::size_t>(0, range_ends.size() - 1)] +
                   input.ConsumeIntegralInRange(-2, 2);
    }
}

std::optional<int> maybe_argument(FuzzedDataProvider& input) {
    // An omitted argument is drawn about half the time, so calls with only a row, only a column or
    // neither are all common.
    if (input.ConsumeBool()) {
        return std::nullopt;
    }
    return argument(input);
}

bool in(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

// The colours packed into one byte: background modulo 8 in bits 4 to 6, the low four bits of the
// foreground below, and bit 7 for foregrounds from 16 up. Foreground 20 on background 9 gives 1 *
// 16 + 4 + 128 = 148. The largest accepted pair, 31 on 15, gives 112 + 15 + 128 = 255, so the cast
// loses nothing for colours in range.
std::uint8_t attribute_of(int foreground, int background) {
    return static_cast<std::uint8_t>((background % 8) * 16 + foreground % 16 +
                                     (foreground >= 16 ? 128 : 0));
}

// Counts what the print operations send to the printer echo.
class EchoCounter final : public console::EchoSink {
  public:
    void echo_character(std::uint8_t) override { ++sent_; }
    void echo_line_end() override { ++sent_; }
    std::uint64_t sent() const { return sent_; }

  private:
    // Never reset, even when the echo is switched off and on again; checked() compares two
    // readings, so just the difference matters.
    std::uint64_t sent_ = 0;
};

// One sequence of operations on one screen. step() draws an operation and its arguments, works out
// from the arguments and the current state whether it must be refused, runs it through checked()
// if it can refuse, and ends with check_state(). Screen, echo counter and cursor flag carry over
// from step to step, so later operations meet whatever state earlier ones left.
class Run {
  public:
    void step(FuzzedDataProvider& input);

  private:
    // Runs a checked operation: it must refuse exactly when `refused`, and then change
    // nothing; true when it was accepted.
    template <typename Operation>
    bool checked(bool refused, Operation operation, const char* name);
    void check_state();

    console::Screen screen_;
    // The screen is given this object's address when the echo is switched on, so the two have to
    // stay together in one Run.
    EchoCounter echo_;
    // move_cursor and step_cursor_back place the cursor for the line input without the
    // viewport's rule, until the next operation that places it by the rule.
    bool placed_freely_ = false;
};

template <typename Operation>
bool Run::checked(bool refused, Operation operation, const char* name) {
    // Both readings must come before the call, as they are what a refusal is measured against.
    const Snapshot before(screen_);
    const std::uint64_t echoed = echo_.sent();
    try {
        // Only a RunTimeError counts as a refusal; another kind of exception passes through and
        // ends the fuzz run as a failure.
        operation();
    } catch (const console::RunTimeError& error) {
        fuzz::require(refused, std::string(name) + " refused arguments it should take");
        fuzz::require(error.number() == illegal_function_call,
                      std::string(name) + " refuses with Illegal function call");
        fuzz::require(Snapshot(screen_) == before && echo_.sent() == echoed,
                      std::string(name) + " changed on a refusal");
        return false;
    }
    // Reached only when the operation did not throw, so a missing refusal is caught here and a
    // needless one in the handler above.
    fuzz::require(!refused, std::string(name) + " took arguments it should refuse");
    return true;
}

void Run::step(FuzzedDataProvider& input) {
    // A live view of the screen: after an operation it shows the new values. Old values have to
    // come from a Snapshot taken beforehand.
    const console::ConsoleState& state = screen_.state();
    switch (input.ConsumeIntegralInRange(0, 15)) {
        case 0:
            screen_.clear_screen();
            placed_freely_ = false;
            break;
        case 1: {
            const Snapshot before(screen_);
            const int top = argument(input);
            const int bottom = argument(input);
            // Equal top and bottom are fine, a viewport of one row. Together the three tests also
            // cover a top above 25 and a bottom below 1.
            const bool refused = top < 1 || top > bottom || bottom > screen_rows;
            if (checked(
                    refused, [&] { screen_.set_text_viewport(top, bottom); },
                    "set_text_viewport")) {
                fuzz::require(state.viewport_top == top && state.viewport_bottom == bottom &&
                                  state.cursor_row == top && state.cursor_column == 1,
                              "set_text_viewport sets the viewport, cursor to its top row");
                fuzz::require(Snapshot(screen_).cells == before.cells,
                              "set_text_viewport leaves the cells");
                // The cursor is now on the viewport's top row, so the row rule in check_state()
                // holds again.
                placed_freely_ = false;
            }
            break;
        }
        case 2: {
            const Snapshot before(screen_);
            const std::optional<int> row = maybe_argument(input);
            const std::optional<int> column = maybe_argument(input);
            std::optional<int> visible;
            if (input.ConsumeBool()) {
                // Half of the given values come from -1 to 2, so the two valid ones, 0 and 1, turn
                // up often beside their nearest invalid neighbours.
                visible =
                    input.ConsumeBool() ? argument(input) : input.ConsumeIntegralInRange(-1, 2);
            }
            // False for an omitted argument, which by itself is never a reason to refuse.
            auto outside_byte = [](std::optional<int> v) { return v && !in(*v, 0, 255); };
            // Worked out before the call, from the state the call will meet. Row 25 is a special
            // case: with a viewport of 5 to 10, row 12 is refused, but row 25 is taken as long as
            // the function-key row is off.
            const bool refused = outside_byte(row) || outside_byte(column) ||
                                 outside_byte(visible) ||
                                 (visible && *visible != 0 && *visible != 1) ||
                                 (row && !in(*row, state.viewport_top, state.viewport_bottom) &&
                                  !(*row == screen_rows && !screen_.function_key_row())) ||
                                 (column && !in(*column, 1, screen_columns));
            if (checked(
                    refused, [&] { screen_.locate(row, column, visible); }, "locate")) {
                // An omitted row or column must keep its earlier value, including column 81 of a
                // full row, which could not be given as an argument.
                fuzz::require(
                    state.cursor_row == row.value_or(before.state.cursor_row) &&
                        state.cursor_column == column.value_or(before.state.cursor_column),
                    "locate moves the cursor to the given row and column");
                fuzz::require(
                    state.cursor_visible == (visible ? *visible == 1 : before.state.cursor_visible),
                    "locate sets the cursor visibility");
                fuzz::require(Snapshot(screen_).cells == before.cells, "locate leaves the cells");
                // Only a given row brings the cursor back under the viewport's rule. With a column
                // alone it stays on the row where move_cursor or step_cursor_back left it, so the
                // flag has to survive.
                placed_freely_ = placed_freely_ && !row;
            }
            break;
        }
        case 3: {
            const Snapshot before(screen_);
            const int foreground = argument(input);
            const int background = argument(input);
            const bool refused = !in(foreground, 0, 31) || !in(background, 0, 15);
            if (checked(
                    refused, [&] { screen_.set_color(foreground, background); }, "set_color")) {
                fuzz::require(state.foreground == foreground && state.background == background &&
                                  state.attribute == attribute_of(foreground, background),
                              "set_color sets the colours and their attribute");
                fuzz::require(Snapshot(screen_).cells == before.cells,
                              "set_color leaves the cells");
            }
            break;
        }
        case 4: {
            const bool line_end = input.ConsumeBool();
            // Called without checked(): this operation may not refuse, and an exception from it
            // would leave the fuzz target uncaught.
            screen_.print_text(input.ConsumeRandomLengthString(120), line_end);
            break;
        }
        case 5: {
            const bool line_end = input.ConsumeBool();
            screen_.print_integer(input.ConsumeIntegral<console::Integer>(), line_end);
            break;
        }
        case 6: {
            std::string picture;
            // Random bytes would seldom form a valid picture, so half the pictures are built from
            // 1 to 6 "#" characters.
            if (input.ConsumeBool()) {
                picture.assign(input.ConsumeIntegralInRange<std::size_t>(1, 6), '#');
            } else {
                picture = input.ConsumeRandomLengthString(6);
            }
            const auto value = input.ConsumeIntegral<console::Integer>();
            // The value plays no part: "#" must be accepted even with a number of several digits,
            // while "" and "#a" are refused whatever the number.
            const bool refused =
                picture.empty() || picture.find_first_not_of('#') != std::string::npos;
            checked(
                refused, [&] { screen_.print_formatted(picture, value); }, "print_formatted");
            break;
        }
        case 7:
            screen_.new_line();
            break;
        case 8:
            screen_.write_character(input.ConsumeIntegral<std::uint8_t>());
            break;
        case 9: {
            // Drawn in its own statement because C++ leaves the evaluation order of call arguments
            // open; two draws inside the call could swap row and column between compilers, and a
            // saved input would no longer replay the same way.
            const int row = argument(input);
            screen_.move_cursor(row, argument(input));
            // Set even if the position happens to lie in the viewport; the flag only relaxes the
            // row check. The ranges of the whole screen still apply, whatever ints were passed.
            placed_freely_ = true;
            break;
        }
        case 10:
            screen_.step_cursor_back();
            placed_freely_ = true;
            break;
        case 11:
            if (input.ConsumeBool()) {
                screen_.show_reading_cursor(input.ConsumeBool() ? console::CursorShape::underline
                                                                : console::CursorShape::lower_half);
            } else {
                screen_.hide_reading_cursor();
            }
            break;
        case 12:
            screen_.set_function_key_row(input.ConsumeBool());
            break;
        case 13:
            screen_.write_console_output(input.ConsumeRandomLengthString(120));
            break;
        case 14:
            screen_.show_cursor_at_end();
            break;
        case 15:  // the printer echo on or off
            // A toggle, so one sequence can print both with and without the echo attached.
            screen_.set_echo(screen_.echo() == nullptr ? &echo_ : nullptr);
            break;
    }
    // Runs after refused operations too, and after those that have no check of their own above.
    check_state();
}

void Run::check_state() {
    const console::ConsoleState& state = screen_.state();
    fuzz::require(in(state.viewport_top, 1, screen_rows) &&
                      in(state.viewport_bottom, state.viewport_top, screen_rows),
                  "the viewport lies on the screen, top above bottom");
    fuzz::require(
        in(state.cursor_row, 1, screen_rows) && in(state.cursor_column, 1, screen_columns + 1),
        "the cursor stays on the screen (column 81: the row is full)");
    // Row 25 passes whether or not the function-key row is on, which is looser than what locate
    // accepts.
    fuzz::require(placed_freely_ ||
                      in(state.cursor_row, state.viewport_top, state.viewport_bottom) ||
                      state.cursor_row == screen_rows,
                  "the cursor row lies in the viewport or is row 25");
    fuzz::require(state.attribute == attribute_of(state.foreground, state.background),
                  "the attribute follows the colours");
    // This position may be column 81, like the cursor's own. The stricter limit of 80 below
    // applies to the cursor display, and only while it is shown.
    fuzz::require(in(screen_.shown_cursor_row(), 1, screen_rows) &&
                      in(screen_.shown_cursor_column(), 1, screen_columns + 1),
                  "the shown cursor stays on the screen");
    const console::CursorDisplay cursor = screen_.cursor_display();
    fuzz::require(
        !cursor.shown || (in(cursor.row, 1, screen_rows) && in(cursor.column, 1, screen_columns)),
        "a shown cursor is on a cell of the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A new screen for each input, so a failure depends on that input alone and can be replayed.
    Run run;
    // Ends because each step takes at least the byte that chooses its operation. If the data runs
    // out within a step, the provider returns the low end of each range, so the step still
    // completes.
    while (input.remaining_bytes() > 0) {
        run.step(input);
    }
    return 0;
}
