// poll_key, sleep_seconds and beep.

#include <array>
#include <string>

#include "console/console.h"
#include "console/pause_limit.h"
#include "console/pc_ticks.h"

namespace console {

namespace {

constexpr char bell_character = 7;

Text key_text(PcKey key) {
    if (is_extended(key)) {
        const std::array<char, 2> two = {static_cast<char>(extended_prefix),
                                         static_cast<char>(key.code)};
        return Text(std::string_view(two.data(), two.size()));
    }
    const char one = static_cast<char>(key.character);
    return Text(std::string_view(&one, 1));
}

}  // namespace

Text Console::poll_key(std::optional<Instant> idle_until) {
    check_break();
    if (!input_is_console()) {
        return key_from_standard_input();
    }
    auto key = keyboard_.take_key();
    if (!key) {
        // Nothing typed and nothing drawn since the last empty poll: the loop is idle, so
        // sleep until something happens (or the caller's time comes) instead of spinning.
        const std::uint64_t version = screen_.version();
        if (idle_poll_version_ == version) {
            wait_for_input(idle_until);
            check_break();
            key = keyboard_.take_key();
        }
        if (!key) {
            idle_poll_version_ = version;
            return Text();
        }
    }
    idle_poll_version_.reset();
    return key_text(*key);
}

Text Console::key_from_standard_input() {
    for (;;) {
        before_waiting();
        const InputByte input = host_.streams->read_input_byte();
        if (input.kind == InputByte::Kind::end) {
            common_ending(exit_status::done);
        }
        if (input.kind == InputByte::Kind::byte) {
            const char one = static_cast<char>(input.value);
            return Text(std::string_view(&one, 1));
        }
        // A signal came first: Ctrl+Break ends the program here as anywhere else.
        check_break();
    }
}

void Console::sleep_seconds(std::int32_t seconds) {
    check_break();
    before_waiting();
    const auto limit = pause_limit_ticks(seconds);
    const std::optional<Instant> end =
        limit ? std::optional(pause_end(host_.events->now(), *limit)) : std::nullopt;
    keyboard_.start_pause();
    // However the wait ends (a signal ending, a test script that runs out), the pause is
    // over afterwards.
    struct PauseOver {
        Keyboard& keyboard;
        ~PauseOver() { keyboard.end_pause(); }
    } pause_over{keyboard_};
    while (keyboard_.pausing() && !(end && host_.events->now() >= *end)) {
        host_.events->wait(keyboard_, end);
    }
}

void Console::beep() {
    check_break();
    if (!output_is_console()) {
        host_.streams->write_output(std::string_view(&bell_character, 1));
        return;
    }
    // The bell comes with the screen it belongs to.
    present();
    if (host_.presenter != nullptr) {
        host_.presenter->bell();
    }
}

void Console::end_program(int exit_status) {
    common_ending(exit_status);
}

}  // namespace console
