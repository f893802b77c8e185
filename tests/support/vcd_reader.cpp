/*
 * Splits the text of a waveform at white space and walks the words once, front to back. The
 * definitions come first and fill a table from each identifier to its signal's full name; after
 * them every time opens a step, and every value goes to the step opened last, under the name from
 * that table. A word that fits no case throws VcdError. VcdLevels then replays the steps: a caller
 * applies them in order and reads levels or whole buses in between.
 */
#include "support/vcd_reader.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace support {

namespace {

// The words of a text, split at white space.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Takes the words from `from` up to but not including `to`. Line breaks and runs of blanks were
// lost in the splitting, so a comment over several lines comes back as one line with single
// spaces.
std::string joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += (text.empty() ? "" : " ") + words[i];
    }
    return text;
}

}  // namespace

// Goes through the whole step instead of stopping at the first match, so of two values for one
// signal the later one counts, just as in VcdLevels::apply.
std::optional<char> VcdStep::value_of(std::string_view signal) const {
    std::optional<char> level;
    for (const VcdValue& value : values) {
        if (value.signal == signal) {
            level = value.level;
        }
    }
    return level;
}

VcdLevels::VcdLevels(const Vcd& vcd) {
    // Each declared signal gets its entry here, so operator[] can tell one still at x from a name
    // the waveform lacks.
    for (const std::string& signal : vcd.signals) {
        levels_[signal] = 'x';
    }
}

void VcdLevels::apply(const VcdStep& step) {
    for (const VcdValue& value : step.values) {
        levels_[value.signal] = value.level;
    }
}

char VcdLevels::operator[](const std::string& signal) const {
    const auto level = levels_.find(signal);
    if (level == levels_.end()) {
        throw VcdError("no signal " + signal);
    }
    return level->second;
}

std::optional<int> VcdLevels::bus(const std::string& bus) const {
    int byte = 0;
    // Starts at the highest bit and doubles what it has for each further line: with bits 7 and 0
    // at 1 and the rest at 0, the result is 129.
    for (int bit = 7; bit >= 0; --bit) {
        const char line = (*this)[bus + "[" + std::to_string(bit) + "]"];
        if (line != '0' && line != '1') {
            return std::nullopt;
        }
        byte = byte * 2 + (line == '1' ? 1 : 0);
    }
    return byte;
}

Vcd read_vcd(std::string_view text) {
    const std::vector<std::string> words = words_of(text);
    Vcd vcd;
    std::map<std::string, std::string> names;  // identifier -> signal
    std::vector<std::string> scopes;
    bool in_definitions = true;
    // The text of a section up to its $end.
    const auto section = [&](std::size_t& at) {
        // `at` enters on the keyword and leaves on its $end, so the loop's ++at goes on to the
        // word after the section. For "$scope module top $end" at word 10 the result is 11 and 13,
        // the $end excluded.
        const std::size_t start = at + 1;
        const auto end =
            std::find(words.begin() + static_cast<std::ptrdiff_t>(start), words.end(), "$end");
        if (end == words.end()) {
            throw VcdError(words[at] + " without $end");
        }
        at = static_cast<std::size_t>(end - words.begin());
        return std::pair{start, at};
    };
    for (std::size_t at = 0; at < words.size(); ++at) {
        // Bound before section() moves `at`, so `word` still names the keyword when the field is
        // chosen below.
        const std::string& word = words[at];
        if (word == "$date" || word == "$version" || word == "$comment" || word == "$timescale") {
            const auto [from, to] = section(at);
            std::string& field = word == "$date"      ? vcd.date
                                 : word == "$version" ? vcd.version
                                 : word == "$comment" ? vcd.comment
                                                      : vcd.timescale;
            field = joined(words, from, to);
        } else if (in_definitions && word == "$scope") {
            const auto [from, to] = section(at);
            if (to - from != 2) {
                throw VcdError("a $scope of " + std::to_string(to - from) + " words");
            }
            scopes.push_back(words[from + 1]);
        } else if (in_definitions && word == "$upscope") {
            section(at);
            if (scopes.empty()) {
                throw VcdError("$upscope outside a scope");
            }
            scopes.pop_back();
        } else if (in_definitions && word == "$var") {
            const auto [from, to] = section(at);
            // Type, width, identifier and name make four words; a bus line may have its bit as a
            // fifth.
            if (to - from < 4 || to - from > 5 || words[from] != "wire" || words[from + 1] != "1") {
                throw VcdError("a $var other than a 1-bit wire: " + joined(words, from, to));
            }
            std::string name;
            // Within the scope card_bus, the words "data" and "[3]" become "card_bus.data[3]".
            for (const std::string& scope : scopes) {
                name += scope + ".";
            }
            name += words[from + 3];
            if (to - from == 5) {
                name += words[from + 4];  // the bit of a bus, "[3]"
            }
            if (!names.emplace(words[from + 2], name).second) {
                throw VcdError("the identifier " + words[from + 2] + " declared twice");
            }
            vcd.signals.push_back(name);
        } else if (in_definitions && word == "$enddefinitions") {
            section(at);
            in_definitions = false;
        } else if (in_definitions) {
            throw VcdError("in the definitions: " + word);
        } else if (word == "$dumpvars" || word == "$end") {
            // The values of a $dumpvars block count as those of its step.
        } else if (word.starts_with('#')) {
            std::int64_t time = 0;
            const auto [end, error] =
                std::from_chars(word.data() + 1, word.data() + word.size(), time);
            // The end is compared too because from_chars stops without an error at the first
            // character it can't use: "#12ab" would pass as 12.
            if (error != std::errc{} || end != word.data() + word.size()) {
                throw VcdError("a time of " + word);
            }
            if (!vcd.steps.empty() && time <= vcd.steps.back().time) {
                throw VcdError("the time " + word + " does not go forward");
            }
            vcd.steps.push_back({time, {}});
        } else if (std::string_view("01xzXZ").find(word[0]) != std::string_view::npos) {
            // The identifier is all that follows the level, so "1!" sets the signal declared with
            // "!".
            const auto name = names.find(word.substr(1));
            if (name == names.end()) {
                throw VcdError("a value for an undeclared identifier: " + word);
            }
            if (vcd.steps.empty()) {
                throw VcdError("a value before the first time: " + word);
            }
            // Setting bit 0x20 turns X (0x58) into x (0x78); the digits 0 and 1 have that bit
            // already and stay as they are.
            const char level = static_cast<char>(word[0] | 0x20);  // lower case
            vcd.steps.back().values.push_back({name->second, level});
        } else {
            throw VcdError("not a 1-bit value: " + word);
        }
    }
    if (in_definitions) {
        throw VcdError("no $enddefinitions");
    }
    return vcd;
}

}  // namespace support
