// The ways an entry ends besides Enter, redirected standard input and the printer echo.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "line_input_test_support.h"

namespace line_input_test {
namespace {

constexpr std::string_view return_prompt = "Hit any key to return to system";

TEST(LineInputEnding, CtrlCMovesToTheEndThenEndsWithTheBreakEnding) {
    ConsoleFixture host;
    host.events.add(keystrokes({"abc", key::home, key::ctrl_c, "x"}));
    const EntryResult result = run_entry(host);
    EXPECT_FALSE(result.text);
    EXPECT_EQ(result.status, console::exit_status::done);
    EXPECT_EQ(host.row(8), after_prompt("abc*Break*"));
    EXPECT_EQ(host.row(9), return_prompt);
    EXPECT_EQ(host.events.steps_left(), 0U);
}

TEST(LineInputEnding, CtrlCWithTheTextEndingInColumn80BreaksOnTheNextRow) {
    const std::string fills_row(80 - prompt.size(), '7');
    ConsoleFixture host;
    host.events.add(keystrokes({fills_row, key::home, key::ctrl_c, "x"}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.status, console::exit_status::done);
    EXPECT_EQ(host.row(8), after_prompt(fills_row));
    EXPECT_EQ(host.row(9), "*Break*");
    EXPECT_EQ(host.row(10), return_prompt);
}

TEST(LineInputEnding, CtrlBreakWhileWaitingEndsAtTheEditingCursor) {
    const std::vector<Step> breaks = {ctrl_break(), ctrl_pause(), SignalBreak{}};
    for (const Step& stop : breaks) {
        ConsoleFixture host;
        host.events.add(keystrokes({"12345", key::left, key::left}));
        host.events.add(stop);
        host.events.add(keystrokes({"x"}));
        const EntryResult result = run_entry(host);
        EXPECT_FALSE(result.text);
        EXPECT_EQ(result.status, console::exit_status::done);
        EXPECT_EQ(host.row(8), after_prompt("123*Break*"));
        EXPECT_EQ(host.row(9), return_prompt);
    }
}

// The return prompt waits with the cursor where the written texts left it, after the
// prompt; the editor's cursor, still shown, does not stay behind on the row below the
// break text.
TEST(LineInputEnding, TheCursorWaitsAfterTheReturnPrompt) {
    for (const Step& stop : {Step{ctrl_break()}, Step{key::ctrl_c}}) {
        ConsoleFixture host;
        host.events.add(keystrokes({"12"}));
        host.events.add(stop);
        std::optional<console::CursorDisplay> at_the_prompt;
        host.events.add(Action([&](console::Keyboard&) { at_the_prompt = host.presenter.cursor; }));
        host.events.add(keystrokes({"x"}));
        const EntryResult result = run_entry(host);
        EXPECT_EQ(result.status, console::exit_status::done);
        ASSERT_EQ(host.row(9), return_prompt);
        ASSERT_TRUE(at_the_prompt);
        EXPECT_TRUE(at_the_prompt->shown);
        EXPECT_EQ(at_the_prompt->row, 9);
        EXPECT_EQ(at_the_prompt->column, static_cast<int>(return_prompt.size()) + 1);
    }
}

// Ctrl+Break pressed while the editor is still busy with a key (here: while it beeps at a
// refused key) takes effect at the next check, and "*Break*" stands after the characters
// the editor has shown, not where the cursor stood at the last wait.
class BreakOnBell : public console::Presenter {
  public:
    void present(const console::Screen&) override {}
    void bell() override { keyboard->key_event(ctrl_break()); }
    console::Keyboard* keyboard = nullptr;
};

TEST(LineInputEnding, CtrlBreakWhileTheEditorIsBusyEndsAtTheEditingCursor) {
    BreakOnBell presenter;
    ScriptedEvents events;
    console::Console console(console::ConsoleHost{.presenter = &presenter, .events = &events});
    presenter.keyboard = &console.keyboard();
    events.add(keystrokes({"abc"}));
    events.add(Action([](console::Keyboard& keyboard) {
        keyboard.key_event(press_character('d'));
        keyboard.key_event(key::up);  // refused: the bell
    }));
    events.add(keystrokes({"x"}));  // the key of the return prompt
    const int status = console.run([&] {
        console.set_text_viewport(viewport_top, viewport_bottom);
        console.input_line(prompt);
    });
    EXPECT_EQ(status, console::exit_status::done);
    EXPECT_EQ(row_text(console.screen(), 8), after_prompt("abcd*Break*"));
    EXPECT_EQ(row_text(console.screen(), 9), return_prompt);
}

TEST(LineInputEnding, HaltWhileWaitingHoldsTheEntryAndItsKeyIsDiscarded) {
    ConsoleFixture host;
    host.events.add(keystrokes({"52", ctrl_num_lock(), "9", "8", key::enter}));
    const EntryResult result = run_entry(host);
    // The 9 ended the halt and was discarded.
    EXPECT_EQ(result.text, "528");
}

struct RedirectedCase {
    const char* name;
    std::string_view input;
    bool output_is_console;
    std::string returned;
    std::string row_8;
};

TEST(LineInputRedirected, ReadsTheLineFromStandardInput) {
    const RedirectedCase cases[] = {
        {"line end 13, line feed skipped", "52\n8\r\nrest", true, "528", after_prompt("528")},
        {"editing keys act as typed",
         "5x\b28\x1b"
         "600\r",
         true, "600", after_prompt("600")},
        // A line feed is skipped, not taken as Ctrl+J, which would end insert mode.
        {"line feed inside insert mode", "ac\x1d\x12\nb\r", true, "abc", after_prompt("abc")},
        {"no echo when the output is redirected too", "528\r", false, "528", after_prompt("")},
        {"a rejected line is asked again", "1,2\r3\r", true, "3", after_prompt("1,2")},
    };
    for (const auto& c : cases) {
        ConsoleFixture host;
        host.streams.redirect_input(c.input);
        host.streams.output_console = c.output_is_console;
        const EntryResult result = run_entry(host);
        EXPECT_EQ(result.text, c.returned) << c.name;
        EXPECT_EQ(host.row(8), c.row_8) << c.name;
        EXPECT_EQ(host.events.waits(), 0U) << c.name;
    }
}

TEST(LineInputRedirected, EndOfInputIsInputPastEndOfFile) {
    for (const std::string_view input : {"", "528", "52\n"}) {
        ConsoleFixture host;
        host.streams.redirect_input(input);
        try {
            host.console.input_line(prompt);
            ADD_FAILURE() << "returned at the end of input [" << input << "]";
        } catch (const console::RunTimeError& error) {
            EXPECT_EQ(error.number(), 62);
            EXPECT_EQ(error.where().segment, 0x0032);
            EXPECT_EQ(error.where().offset, 0x0001);
        }
        EXPECT_EQ(host.streams.reads_past_end, 1) << input;
    }
}

TEST(LineInputRedirected, EndOfInputEndsTheProgramWithTheErrorReport) {
    ConsoleFixture host;
    host.streams.redirect_input("52");
    const EntryResult result = run_entry(host);
    EXPECT_FALSE(result.text);
    EXPECT_EQ(result.status, console::exit_status::run_time_error);
    // The report line is longer than a row.
    EXPECT_EQ(host.row(9) + host.row(10),
              "Input past end of file in line No line number in module PLOMBIX8 at address "
              "0032:0001");
}

TEST(LineInputPrinterEcho, PromptsMessageAndEnteredLinesButNotTheEditing) {
    ConsoleFixture host;
    // Ctrl+PrtSc before the entry: the echo is on from its first check, and the key it
    // delivers reaches the editor, which beeps.
    host.console.keyboard().key_event(ctrl_print_screen());
    host.events.add(
        keystrokes({"5,9", key::backspace, "28", key::enter, "527", key::left, "8", key::enter}));
    const EntryResult result = run_entry(host);
    EXPECT_EQ(result.text, "528");
    EXPECT_EQ(host.presenter.bells, 1);
    const std::string p(prompt);
    EXPECT_EQ(host.printer.printed, p + "5,28\r\n\r\nRedo from start\r\n" + p + "528\r\n");
}

TEST(LineInputPrinterEcho, NothingIsSentWhileTheEchoIsOff) {
    ConsoleFixture host;
    host.events.add(keystrokes({"528", key::enter}));
    run_entry(host);
    EXPECT_EQ(host.printer.printed, "");
}

TEST(LineInputPrinterEcho, AFailingPrinterEndsTheEntryWithItsError) {
    ConsoleFixture host;
    host.printer.failure = console::ErrorNumber::out_of_paper;
    host.console.keyboard().key_event(ctrl_print_screen());
    host.events.add(keystrokes({"x"}));  // the key of the return prompt
    const EntryResult result = run_entry(host);
    EXPECT_FALSE(result.text);
    EXPECT_EQ(result.status, console::exit_status::run_time_error);
    EXPECT_EQ(host.row(9).substr(0, 16), "Out of paper in ");
}

}  // namespace
}  // namespace line_input_test
