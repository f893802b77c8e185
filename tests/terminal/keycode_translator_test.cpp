/*
 * Checks how key codes from the Linux console become PC key events under a recorded keymap. A list
 * of key numbers, negative for a release, goes through key_bytes into the console's byte form,
 * then through the translator, which applies the keymap, the locks and the held keys, and then
 * through the mapper. The Keyboard class joins these steps and keeps translator and mapper, so
 * held modifiers and locks carry over from one press() to the next. Some tests compare what lands
 * in the keyboard buffer, others read the events or the translator's own result.
 */
#include "terminal/keycode_translator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/pc_key_codes.h"
#include "key_decoder_support.h"
#include "recorded_keymap.h"
#include "terminal/pc_key_map.h"

namespace pc_key = console::pc_key;

namespace {

using namespace key_decoder_test;
using terminal::ConsoleSwitch;
using terminal::KeyboardLocks;
using terminal::KeycodeInput;
using terminal::KeycodeTranslator;

// The Linux key codes of the keys the cases press.
namespace code {
constexpr int escape = 1;
constexpr int two = 3;
constexpr int three = 4;
constexpr int minus = 12;  // ß on the German keyboard
constexpr int equal = 13;  // the acute accent on the German keyboard
constexpr int backspace = 14;
constexpr int q = 16;
constexpr int e = 18;
constexpr int y = 21;  // z on the German keyboard
constexpr int bracket_left = 26;
constexpr int enter = 28;
constexpr int left_ctrl = 29;
constexpr int a = 30;
constexpr int semicolon = 39;
constexpr int apostrophe = 40;
constexpr int grave = 41;  // the circumflex on the German keyboard
constexpr int left_shift = 42;
constexpr int z = 44;
constexpr int c = 46;
constexpr int x = 45;
constexpr int left_alt = 56;
constexpr int space = 57;
constexpr int caps_lock = 58;
constexpr int f1 = 59;
constexpr int f2 = 60;
constexpr int num_lock = 69;
constexpr int scroll_lock = 70;
constexpr int keypad_8 = 72;
constexpr int keypad_5 = 76;
constexpr int keypad_6 = 77;
constexpr int keypad_dot = 83;
constexpr int f12 = 88;
constexpr int print_screen = 99;
constexpr int right_alt = 100;
constexpr int up = 103;
constexpr int left = 105;
constexpr int right = 106;
constexpr int del = 111;
constexpr int pause = 119;
}  // namespace code

// A key going down (its code) or up (minus its code), as the console reports it.
std::vector<std::uint8_t> key_bytes(std::initializer_list<int> keys) {
    std::vector<std::uint8_t> bytes;
    for (const int key : keys) {
        const auto number = static_cast<unsigned>(key < 0 ? -key : key);
        // The top bit marks a release: a is 30, so it goes down as 0x1E and up as 0x9E.
        const std::uint8_t up = key < 0 ? 0x80 : 0;
        if (number < 128) {
            bytes.push_back(static_cast<std::uint8_t>(number | up));
        } else {
            // Codes from 128 don't fit in seven bits. The first byte carries just the release bit,
            // then come the upper and the lower seven bits, each with the top bit set: 183 goes
            // down as 00 81 B7 and up as 80 81 B7.
            bytes.push_back(up);
            bytes.push_back(static_cast<std::uint8_t>((number >> 7) | 0x80));
            bytes.push_back(static_cast<std::uint8_t>(number | 0x80));
        }
    }
    return bytes;
}

// The keyboard of a console with a recorded keymap, its keys mapped to PC key events.
class Keyboard {
  public:
    explicit Keyboard(const std::string& keymap, KeyboardLocks locks = {})
        : translator_(recorded_keymap::load(keymap), locks) {}

    std::vector<KeyEvent> press(std::initializer_list<int> keys) {
        // All the keys go in as a single read. last_ is replaced each time, so last() tells about
        // the latest press() or typed() alone.
        last_ = translator_.feed(key_bytes(keys));
        std::vector<KeyEvent> events;
        for (const auto& key : last_.keys) {
            mapper_.map(key, events);
        }
        return events;
    }
    // What the keys put into the keyboard buffer.
    std::vector<PcKey> typed(std::initializer_list<int> keys) {
        std::vector<PcKey> buffer;
        // An event without a delivery, such as a modifier going down, drops out here. A release
        // can still count: letting go of Alt delivers the code typed on the keypad.
        for (const KeyEvent& event : press(keys)) {
            if (event.delivers) {
                buffer.push_back(*event.delivers);
            }
        }
        return buffer;
    }
    const KeycodeInput& last() const { return last_; }
    KeycodeTranslator& translator() { return translator_; }

  private:
    KeycodeTranslator translator_;
    terminal::PcKeyMapper mapper_;
    KeycodeInput last_;
};

// A PcKey is a character and a key code; here the code is 0, and in ext below the character is.
PcKey chars(std::uint8_t c) {
    return {c, 0};
}
PcKey ext(std::uint8_t c) {
    return {0, c};
}

struct TypingCase {
    const char* keymap;
    // An initializer_list does not own its numbers, so a case has to be used in the call it is
    // written in and not stored.
    std::initializer_list<int> keys;
    std::vector<PcKey> typed;
};

void expect_typing(std::initializer_list<TypingCase> cases) {
    for (const TypingCase& one : cases) {
        // A new keyboard for each case, so that no lock, held key or waiting accent leaks into the
        // next one.
        Keyboard keyboard(one.keymap);
        std::string keys;
        for (const int key : one.keys) {
            keys += std::to_string(key) + ' ';
        }
        EXPECT_EQ(keyboard.typed(one.keys), one.typed) << one.keymap << ": " << keys;
    }
}

constexpr const char* kDefault = "linux-default.keymap";
constexpr const char* kGerman = "de-latin1-nodeadkeys.keymap";
constexpr const char* kGermanDeadKeys = "de-latin1.keymap";

TEST(KeycodeTranslator, CharactersFollowTheConsolesKeymap) {
    using namespace code;
    // Each pair of numbers is one key going down and up, and the character comes on the way down.
    // The constants are named after the US keyboard, so y is code 21 even where the German map
    // types z with it.
    expect_typing({
        {kDefault, {a, -a}, {chars('a')}},
        {kDefault, {left_shift, a, -a, -left_shift}, {chars('A')}},
        {kDefault, {y, -y, z, -z}, {chars('y'), chars('z')}},
        {kDefault, {left_shift, two, -two, -left_shift}, {chars('@')}},
        {kDefault, {space, -space}, {chars(' ')}},
        // The German keyboard: Y and Z change places, the umlauts where US has punctuation,
        // AltGr types what is printed on the right of a key.
        {kGerman, {y, -y, z, -z}, {chars('z'), chars('y')}},
        {kGerman,
         {semicolon, -semicolon, apostrophe, -apostrophe, bracket_left, -bracket_left, minus,
          -minus},
         {chars(0x94), chars(0x84), chars(0x81), chars(0xE1)}},  // ö ä ü ß in code page 437
        {kGerman, {left_shift, semicolon, -semicolon, -left_shift}, {chars(0x99)}},  // Ö
        {kGerman, {left_shift, three, -three, -left_shift}, {chars(0x15)}},          // §
        {kGerman, {right_alt, q, -q, -right_alt}, {chars('@')}},
        {kGerman, {right_alt, e, -e, -right_alt}, {}},  // € has no code
    });
}

TEST(KeycodeTranslator, CapsLockShiftsLettersOnly) {
    using namespace code;
    Keyboard keyboard(kGerman);
    EXPECT_EQ(keyboard.typed({caps_lock, -caps_lock}), std::vector<PcKey>{});
    EXPECT_TRUE(keyboard.translator().locks().caps_lock);
    // last() still refers to the Caps Lock press, so this check has to come before the next
    // typed().
    EXPECT_TRUE(keyboard.last().locks_changed);
    // The key of ö types a letter and turns to Ö, 0x99, while 2 stays 2, where Shift would have
    // typed another character.
    EXPECT_EQ(keyboard.typed({a, -a, semicolon, -semicolon, two, -two}),
              (std::vector<PcKey>{chars('A'), chars(0x99), chars('2')}));
    EXPECT_EQ(keyboard.typed({left_shift, a, -a, -left_shift}), std::vector<PcKey>{chars('a')});
    keyboard.typed({caps_lock, -caps_lock});
    EXPECT_FALSE(keyboard.translator().locks().caps_lock);
}

TEST(KeycodeTranslator, DeadKeysGoWithTheNextCharacter) {
    using namespace code;
    // A dead key types nothing by itself and waits for the next character. If the two combine, one
    // character comes out, such as é as 0x82; if not, as with ^ and x, both do, so no key press is
    // lost.
    expect_typing({
        {kGermanDeadKeys, {equal, -equal, e, -e}, {chars(0x82)}},         // ´ e: é
        {kGermanDeadKeys, {grave, -grave, a, -a}, {chars(0x83)}},         // ^ a: â
        {kGermanDeadKeys, {grave, -grave, space, -space}, {chars('^')}},  // the accent alone
        {kGermanDeadKeys, {grave, -grave, x, -x}, {chars('^'), chars('x')}},
        // Without dead keys the same keys type at once.
        {kGerman, {grave, -grave}, {chars('^')}},
    });
}

TEST(KeycodeTranslator, CtrlAndAltGiveThePcCodesOfTheKeysCharacter) {
    using namespace code;
    // Ctrl with a letter gives the letter's place in the alphabet, 3 for C, while Alt gives 0 and
    // a code for the key, 45 for x. Ctrl+2 also comes as an extended code.
    expect_typing({
        {kDefault, {left_ctrl, c, -c, -left_ctrl}, {chars(pc_key::ctrl('C'))}},
        {kDefault, {left_alt, x, -x, -left_alt}, {ext(45)}},
        {kDefault, {left_ctrl, two, -two, -left_ctrl}, {ext(pc_key::ctrl_two)}},
        // Ctrl goes by the letter the key types: the German Z is Ctrl+Z.
        {kGerman, {left_ctrl, y, -y, -left_ctrl}, {chars(pc_key::ctrl('Z'))}},
        // AltGr with a key that types nothing is the PC's right Alt.
        {kDefault, {right_alt, x, -x, -right_alt}, {ext(45)}},
    });
}

TEST(KeycodeTranslator, KeysWithoutCharactersKeepTheirPcCodes) {
    using namespace code;
    // Both keymaps have to give the same codes for these keys. For F1, Shift and Ctrl each pick a
    // code of their own.
    for (const char* keymap : {kDefault, kGerman}) {
        expect_typing({
            {keymap, {enter, -enter}, {chars(pc_key::enter)}},
            {keymap, {escape, -escape}, {chars(pc_key::escape)}},
            {keymap, {backspace, -backspace}, {chars(pc_key::backspace)}},
            {keymap, {f1, -f1}, {ext(pc_key::f1)}},
            {keymap, {f12, -f12}, {ext(pc_key::f12)}},
            {keymap, {left_shift, f1, -f1, -left_shift}, {ext(pc_key::shift_f1)}},
            {keymap, {left_ctrl, f1, -f1, -left_ctrl}, {ext(pc_key::ctrl_f1)}},
            {keymap, {up, -up}, {ext(pc_key::up)}},
            {keymap, {left_ctrl, left, -left, -left_ctrl}, {ext(pc_key::ctrl_left)}},
            {keymap, {del, -del}, {ext(pc_key::del)}},
            {keymap,
             {left_ctrl, print_screen, -print_screen, -left_ctrl},
             {ext(pc_key::ctrl_print_screen)}},
        });
    }
}

TEST(KeycodeTranslator, TheKeypadFollowsNumLockAndShiftTurnsItRound) {
    using namespace code;
    // Num Lock and Shift work against each other: with one of the two the 8 key types 8, with both
    // or neither it is the Up key.
    Keyboard off(kDefault, KeyboardLocks{.num_lock = false});
    EXPECT_EQ(off.typed({keypad_8, -keypad_8}), std::vector<PcKey>{ext(pc_key::up)});
    EXPECT_EQ(off.typed({left_shift, keypad_8, -keypad_8, -left_shift}),
              std::vector<PcKey>{chars('8')});
    Keyboard on(kDefault, KeyboardLocks{.num_lock = true});
    EXPECT_EQ(on.typed({keypad_8, -keypad_8, keypad_dot, -keypad_dot}),
              (std::vector<PcKey>{chars('8'), chars('.')}));
    EXPECT_EQ(on.typed({left_shift, keypad_8, -keypad_8, -left_shift}),
              std::vector<PcKey>{ext(pc_key::up)});
    // Num Lock alone turns it, and lights its LED.
    EXPECT_EQ(on.typed({num_lock, -num_lock, keypad_8, -keypad_8}),
              std::vector<PcKey>{ext(pc_key::up)});
    // Still true although another key followed Num Lock, because both came in the same read.
    EXPECT_TRUE(on.last().locks_changed);
    EXPECT_FALSE(on.translator().locks().num_lock);
}

TEST(KeycodeTranslator, AltWithTheKeypadDigitsIsAKeypadKeyWithAlt) {
    using namespace code;
    // With Alt held the keypad has to give digits even when Num Lock is off, where the same keys
    // would otherwise move the cursor.
    for (const bool num_lock : {false, true}) {
        terminal::KeycodeTranslator translator(recorded_keymap::load(kDefault),
                                               KeyboardLocks{.num_lock = num_lock});
        const KeycodeInput input =
            translator.feed(key_bytes({left_alt, keypad_6, -keypad_6, keypad_5, -keypad_5}));
        std::u32string digits;
        for (const auto& key : input.keys) {
            // Presses alone are counted, so that letting a key go can't add its digit again: the
            // result is 65, not 6655.
            if (key.keypad && key.action == KeyAction::press) {
                EXPECT_TRUE(key.modifiers.alt);
                digits.append(key.typed().begin(), key.typed().end());
            }
        }
        EXPECT_EQ(digits, U"65") << "Num Lock " << num_lock;
    }
}

TEST(KeycodeTranslator, AltWithTheKeypadDigitsTypesTheirCodeWhenAltGoesUp) {
    using namespace code;
    for (const char* keymap : {kDefault, kGerman}) {
        for (const bool num_lock : {false, true}) {
            Keyboard keyboard(keymap, KeyboardLocks{.num_lock = num_lock});
            // Nothing is delivered while Alt is down. Its release comes in a separate call below
            // and types 65, the code of A, so the digits have to survive from one read to the
            // next.
            EXPECT_EQ(keyboard.typed({left_alt, keypad_6, -keypad_6, keypad_5, -keypad_5}),
                      std::vector<PcKey>{})
                << keymap << " Num Lock " << num_lock;
            EXPECT_EQ(keyboard.typed({-left_alt}), std::vector<PcKey>{chars('A')})
                << keymap << " Num Lock " << num_lock;
        }
    }
}

TEST(KeycodeTranslator, SpecialKeysComeWithCtrlAndLeaveTheLocksAlone) {
    using namespace code;
    struct Case {
        int key;
        PhysicalKey physical;
    };
    for (const char* keymap : {kDefault, kGerman}) {
        for (const Case one :
             {Case{num_lock, PhysicalKey::num_lock}, Case{scroll_lock, PhysicalKey::scroll_lock},
              Case{pause, PhysicalKey::pause}}) {
            Keyboard keyboard(keymap);
            // Gives two events, Ctrl going down and then the key itself, hence the index 1 below.
            const std::vector<KeyEvent> events = keyboard.press({left_ctrl, one.key});
            ASSERT_EQ(events.size(), 2U) << keymap << ' ' << one.key;
            EXPECT_EQ(events[1], silent(one.physical, kCtrl)) << keymap << ' ' << one.key;
            // Pressed without Ctrl, Num Lock would have switched its lock, as the keypad test
            // shows.
            EXPECT_EQ(keyboard.translator().locks(), KeyboardLocks{}) << keymap << ' ' << one.key;
        }
    }
}

TEST(KeycodeTranslator, AKeyThatGoesDownAgainIsItsRepeat) {
    using namespace code;
    Keyboard keyboard(kDefault);
    // A held key sends its down code again with no up code in between, so the second and third a
    // become repeats.
    const std::vector<KeyEvent> events = keyboard.press({a, a, a, -a});
    ASSERT_EQ(events.size(), 4U);
    EXPECT_EQ(events[0], character('a'));
    EXPECT_EQ(events[1], repeated(character('a')));
    EXPECT_EQ(events[2], repeated(character('a')));
    EXPECT_EQ(events[3].action, KeyAction::release);
    // Shift held and repeating is still Shift held.
    EXPECT_EQ(keyboard.typed({left_shift, left_shift, a, -a, -left_shift, a, -a}),
              (std::vector<PcKey>{chars('A'), chars('a')}));
}

TEST(KeycodeTranslator, KeysThatWentDownElsewhereAreNotSeenGoingUp) {
    using namespace code;
    Keyboard keyboard(kDefault);
    // A release whose press was never seen yields no event.
    EXPECT_TRUE(keyboard.press({-left_alt, -f1, -a}).empty());
    // Alt held when the console was left does not stay held.
    keyboard.press({left_alt});
    // Without this call the x would come as Alt+X, 0 and 45, in place of the character.
    keyboard.translator().forget_held_keys();
    EXPECT_EQ(keyboard.typed({x, -x}), std::vector<PcKey>{chars('x')});
}

TEST(KeycodeTranslator, ConsolesSwitchAsTheKeymapBindsIt) {
    using namespace code;
    struct Case {
        std::initializer_list<int> keys;
        // To::number comes with the number of the console; previous and next have 0 there.
        ConsoleSwitch to;
    };
    for (const char* keymap : {kDefault, kGerman}) {
        for (const Case& one : {
                 Case{{left_alt, f2}, {ConsoleSwitch::To::number, 2}},
                 Case{{left_ctrl, left_alt, f2}, {ConsoleSwitch::To::number, 2}},
                 Case{{left_alt, f1}, {ConsoleSwitch::To::number, 1}},
                 Case{{left_alt, left}, {ConsoleSwitch::To::previous, 0}},
                 Case{{left_alt, right}, {ConsoleSwitch::To::next, 0}},
             }) {
            Keyboard keyboard(keymap);
            const std::vector<KeyEvent> events = keyboard.press(one.keys);
            EXPECT_EQ(keyboard.last().console_switch, one.to) << keymap;
            // The keys still come as events, but none may deliver: a key used for the switch is
            // not to type into the program as well.
            for (const KeyEvent& event : events) {
                EXPECT_FALSE(event.delivers) << keymap;
            }
            // What goes up after the switch went down on this console but goes up on the
            // other: the modifiers count as up here.
            EXPECT_EQ(keyboard.typed({x, -x}), std::vector<PcKey>{chars('x')}) << keymap;
        }
        Keyboard keyboard(keymap);
        keyboard.press({f2, -f2});
        EXPECT_FALSE(keyboard.last().console_switch);
        // The keys that came in the same read as the switch are keys all the same.
        Keyboard same_read(keymap);
        // The x follows in the same read, so the modifiers have to be forgotten at the switch
        // itself, not after the whole read, or it would come as Alt+X.
        EXPECT_EQ(same_read.typed({left_alt, f2, x, -x}), std::vector<PcKey>{chars('x')});
        EXPECT_EQ(same_read.last().console_switch, (ConsoleSwitch{ConsoleSwitch::To::number, 2}));
    }
}

TEST(KeycodeTranslator, CtrlAltDelReachesNobody) {
    using namespace code;
    Keyboard keyboard(kDefault);
    const std::vector<KeyEvent> events = keyboard.press({left_ctrl, left_alt, del});
    ASSERT_EQ(events.size(), 3U);
    // Del is still reported as an event but delivers nothing, unlike Del alone, which puts its
    // code into the buffer.
    EXPECT_EQ(events[2], silent(PhysicalKey::other, kCtrlAlt));
    EXPECT_FALSE(keyboard.last().console_switch);
}

TEST(KeycodeTranslator, KeyCodesFromOneHundredTwentyEightComeInThreeBytes) {
    Keyboard keyboard(kDefault);
    const std::vector<std::uint8_t> bytes = key_bytes({183, -183, code::a});  // F13
    ASSERT_EQ(bytes.size(), 7U);
    // Split anywhere, the same keys come out.
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
        // A new translator for each split, so that bytes left waiting in one round can't complete
        // a code in the next. Of the eight splits, those after 1, 2, 4 and 5 bytes fall inside a
        // code, which then has to come out of the second feed.
        KeycodeTranslator translator(recorded_keymap::load(kDefault), {});
        KeycodeInput first = translator.feed(std::span(bytes).first(split));
        const KeycodeInput rest = translator.feed(std::span(bytes).subspan(split));
        first.keys.insert(first.keys.end(), rest.keys.begin(), rest.keys.end());
        ASSERT_EQ(first.keys.size(), 3U) << split;  // F13 goes down and up, then A
        EXPECT_EQ(first.keys[0].action, KeyAction::press) << split;
        EXPECT_EQ(first.keys[1].action, KeyAction::release) << split;
        EXPECT_EQ(std::u32string(first.keys[2].typed().begin(), first.keys[2].typed().end()), U"a")
            << split;
    }
}

}  // namespace
