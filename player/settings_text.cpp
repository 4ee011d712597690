// settings_text.cpp -- settings as text, read and written by walking the settings table
#include "player/settings_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/engine_state.h"
#include "player/key_names.h"

namespace {

// Stored units per written unit. The two-digit formats and ReadDecimal's scale of 10 and then 1
// rely on this being 100.
constexpr int32_t kHundredths = 100;
// Quoted text of the user's is cut here, so that a message stays one short line.
constexpr size_t kShownBytes = 40;
// The UTF-8 mark some editors put at the start of a text. Left in place it would join the first
// line, and a leading "[keys]" would no longer begin with '['.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// sizeof also counts the terminating zero, which the text being read does not have at that place.
constexpr size_t kByteOrderMarkLength = sizeof kByteOrderMark - 1;

// A second key of an action follows its first after a '+' in a demo header.
constexpr const char* kBindingSeparators[kKeysPerAction] = {"", "+"};

// A view into text that something else holds. It has no terminator of its own, so it is compared
// by length and printed with %.*s.
struct Span {
    const char* text;
    size_t length;
};

// The carriage return counts as blank so that a line ending in CR LF loses its CR when
// ReadConfigText splits at the newline.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Narrows the view from both ends without copying. Text of nothing but blanks ends with length 0,
// which the second loop tests before it looks at the last character.
Span Trimmed(const char* text, size_t length) {
    while (length > 0 && IsBlank(*text)) {
        ++text;
        --length;
    }
    while (length > 0 && IsBlank(text[length - 1])) {
        --length;
    }
    return {text, length};
}

// An exact match, case included: section and setting names go through here, while key names and
// switch words use SameName. Lengths are compared first, so memcmp stays within both texts.
bool Same(Span span, const char* word) {
    return std::strlen(word) == span.length && std::memcmp(span.text, word, span.length) == 0;
}

// The part of `span` a message shows: its first kShownBytes, then "..." where it was cut.
int ShownLength(Span span) {
    // An int, because that is what the precision of %.*s takes.
    return static_cast<int>(span.length > kShownBytes ? kShownBytes : span.length);
}

const char* CutMark(Span span) {
    return span.length > kShownBytes ? "..." : "";
}

// Hundredths written as a decimal without trailing zeros: 1600 as 16, 1250 as 12.5.
void WriteHundredths(int32_t value, char (&text)[kSettingTextCapacity]) {
    // Expects a value of zero or more; a negative one would leave a negative remainder and put a
    // second minus sign after the point.
    const int32_t fraction = value % kHundredths;
    if (fraction == 0) {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value / kHundredths));
    } else if (fraction % 10 == 0) {
        // 1250 leaves a fraction of 50, and 50 / 10 writes the single digit of 12.5.
        std::snprintf(text, sizeof text, "%ld.%ld", static_cast<long>(value / kHundredths),
                      static_cast<long>(fraction / 10));
    } else {
        // The zero padding matters: 1605 leaves 5 and must be written 16.05, not 16.5.
        std::snprintf(text, sizeof text, "%ld.%02ld", static_cast<long>(value / kHundredths),
                      static_cast<long>(fraction));
    }
}

// Decimal digits only, for hundredths with a '.' and any number of fraction digits (rounded to
// the nearest hundredth, halves up); false for any other text or a value above `highest`.
bool ReadDecimal(Span span, bool hundredths, int32_t highest, int32_t& value) {
    // A ceiling where a long run of digits sticks. It lies above any int32_t limit, so such a
    // number is still refused, and it leaves room in 64 bits for the next digit and for the
    // multiplication by 100.
    constexpr int64_t kTooLarge = int64_t{1} << 40;
    int64_t whole = 0;
    size_t at = 0;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." alone is
    // not.
    size_t digits = 0;
    for (; at < span.length && span.text[at] >= '0' && span.text[at] <= '9'; ++at, ++digits) {
        whole = whole < kTooLarge ? whole * 10 + (span.text[at] - '0') : kTooLarge;
    }
    int64_t fraction = 0;
    if (hundredths) {
        whole *= kHundredths;
        if (at < span.length && span.text[at] == '.') {
            ++at;
            // Worth 10 for the first digit after the point and 1 for the second: "12.5" becomes
            // 1200 + 5 * 10 = 1250.
            int64_t scale = kHundredths / 10;
            bool roundUp = false;
            for (size_t place = 0; at < span.length && span.text[at] >= '0' && span.text[at] <= '9';
                 ++at, ++place, ++digits) {
                const int32_t digit = span.text[at] - '0';
                if (place < 2) {
                    fraction += digit * scale;
                    scale /= 10;
                } else if (place == 2) {
                    // The third digit alone decides the rounding: "0.125" gives 13 and "0.1249"
                    // gives 12. Later digits are merely checked to be digits.
                    roundUp = digit >= 5;
                }
            }
            // The carry may reach the whole part: "0.999" gives 99 + 1 = 100, which is 1.00.
            fraction += roundUp ? 1 : 0;
        }
    }
    // The limit is tested after rounding: with a highest of 1000000, "10000.004" passes and
    // "10000.005" becomes 1000001 and fails. A sign stops the digit loop at once, so no negative
    // value arises and no lower bound is tested.
    if (digits == 0 || at != span.length || whole + fraction > highest) {
        return false;
    }
    value = static_cast<int32_t>(whole + fraction);
    return true;
}

// Takes the words of both switch kinds, ignoring case; the kind matters when a value is written,
// not here. Empty text matches no word, and on false `value` is left as it was.
bool ReadSwitch(Span span, int32_t& value) {
    constexpr const char* kOn[] = {"true", "on", "yes", "enable", "1"};
    constexpr const char* kOff[] = {"false", "off", "no", "disable", "0"};
    for (const char* word : kOn) {
        if (SameName(span.text, span.length, word)) {
            value = 1;
            return true;
        }
    }
    for (const char* word : kOff) {
        if (SameName(span.text, span.length, word)) {
            value = 0;
            return true;
        }
    }
    return false;
}

// Collects the keys in a local array and copies them out after the whole list has passed, so a
// refused list leaves the old binding in place. Slots without a word become kNoKey, which means
// that an empty list unbinds the action.
bool ReadKeyList(Span span, int32_t (&keys)[kKeysPerAction],
                 char (&message)[kSettingMessageCapacity]) {
    int32_t read[kKeysPerAction] = {kNoKey, kNoKey};
    int32_t count = 0;
    size_t at = 0;
    while (at < span.length) {
        while (at < span.length && IsBlank(span.text[at])) {
            ++at;
        }
        const size_t start = at;
        while (at < span.length && !IsBlank(span.text[at])) {
            ++at;
        }
        // The blanks ran to the end of the text; an empty word would otherwise be reported as an
        // unknown key.
        if (at == start) {
            break;
        }
        const Span word{span.text + start, at - start};
        const int32_t key = KeyFromName(word.text, word.length);
        if (key == kNoKey) {
            std::snprintf(message, sizeof message, "unknown key '%.*s%s'", ShownLength(word),
                          word.text, CutMark(word));
            return false;
        }
        // The function keys refused here and below have names KeyFromName can find, so the
        // unknown-key test lets them through and they need tests of their own.
        if (key == VK_F11 || key == VK_F12) {
            std::snprintf(message, sizeof message, "key %s is kept for %s", KeyName(key),
                          key == VK_F11 ? "fullscreen" : "screenshots");
            return false;
        }
        if (key == VK_F5 || key == VK_F9) {
            std::snprintf(message, sizeof message, "key %s is kept for %s", KeyName(key),
                          key == VK_F5 ? "quick saves" : "quick loads");
            return false;
        }
        // Compares codes rather than words, so "w W" is one key. A repeat is dropped before the
        // count is tested: "W W Up" binds W and Up and is not too long.
        bool again = false;
        for (int32_t slot = 0; slot < count; ++slot) {
            again = again || read[slot] == key;
        }
        if (again) {
            continue;
        }
        if (count == kKeysPerAction) {
            std::snprintf(message, sizeof message, "more than two keys");
            return false;
        }
        read[count++] = key;
    }
    for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
        keys[slot] = read[slot];
    }
    return true;
}

// Appends what fits: `at` never passes the capacity, and the text stays terminated.
void Append(char* text, size_t capacity, size_t& at, const char* piece) {
    // One byte is held back for the terminator. With a capacity of 8 and `at` at 5 the room is 2,
    // so "abc" adds "ab" and the zero lands in the last byte. The subtraction needs a capacity of
    // at least 1 and an `at` below it; callers start with `at` at 0.
    const size_t room = capacity - 1 - at;
    const size_t length = std::min(std::strlen(piece), room);
    std::memcpy(text + at, piece, length);
    at += length;
    text[at] = '\0';
}

// "PLACE: REASON", cut to the message's room.
void PutBefore(const char* place, const char* reason, char (&message)[kSettingMessageCapacity]) {
    // `reason` must be a different buffer from `message`, which is emptied before the reason is
    // copied. That is why callers collect the reason in a local array.
    size_t at = 0;
    message[0] = '\0';
    Append(message, sizeof message, at, place);
    Append(message, sizeof message, at, ": ");
    Append(message, sizeof message, at, reason);
}

// What a config file says before a section's settings, beyond their own help.
const char* SectionNote(const char* section) {
    // These lines restate what ReadKeyList enforces, the limit of two keys and the kept ones, so a
    // change there belongs here too.
    if (std::strcmp(section, "keys") == 0) {
        return "# One or two key names per action, blank-separated; nothing: no key. Names:\n"
               "# letters, digits, Up Down Left Right Space Shift Esc Tab Enter Backspace Ctrl\n"
               "# Alt, F1-F10, Keypad0-Keypad9 Keypad+ Keypad- Keypad* Keypad/ Keypad.\n"
               "# (F5, F9, F11, F12 and Alt+Enter are kept)\n";
    }
    return "";
}

// Writes the name without its section, so the caller must have put the right section header before
// it for ReadSettingLine to find the setting again.
void AppendRow(int32_t row, const GameSettingsRecord& settings, bool comments,
               char (&text)[kConfigTextCapacity], size_t& at) {
    if (comments) {
        const SettingKind kind = kSettingRows[row].kind;
        // A switch's help tells what happens when it is on, so the comment names the word that
        // turns it on, in the spelling WriteSettingValue uses for that kind.
        Append(text, sizeof text, at,
               kind == kSettingSwitch ? "# true: " : (kind == kSettingOnOff ? "# on: " : "# "));
        Append(text, sizeof text, at, kSettingRows[row].help);
        Append(text, sizeof text, at, "\n");
    }
    char value[kSettingTextCapacity];
    WriteSettingValue(row, settings, value);
    Append(text, sizeof text, at, kSettingRows[row].name);
    // An action without keys gets "name =" with no trailing blank; reading that back gives an
    // empty list and so no key.
    Append(text, sizeof text, at, value[0] == '\0' ? " =" : " = ");
    Append(text, sizeof text, at, value);
    Append(text, sizeof text, at, "\n");
}

// The section of a "[section]" line; false with `message` for a line without its ']' or a
// section no setting is in.
bool ReadSectionLine(Span line, Span& section, char (&message)[kSettingMessageCapacity]) {
    // The caller has seen '[' at the start, so the line is not empty. A lone "[" fails here, and
    // therefore the length - 2 below cannot wrap.
    if (line.text[line.length - 1] != ']') {
        std::snprintf(message, sizeof message, "a section line needs a closing ']'");
        return false;
    }
    // Set before it is known to exist; that does no harm because ReadConfigText stops at the first
    // bad line. The view points into the config text, which outlives the loop over its lines.
    section = Trimmed(line.text + 1, line.length - 2);
    for (const SettingRow& row : kSettingRows) {
        // The length test keeps "[]" from matching the rows whose section is empty.
        if (Same(section, row.section) && section.length > 0) {
            return true;
        }
    }
    std::snprintf(message, sizeof message, "unknown section [%.*s%s]", ShownLength(section),
                  section.text, CutMark(section));
    return false;
}

// A "name = value" line in `section`.
bool ReadSettingLine(Span line, Span section, GameSettingsRecord& settings, const uint8_t* skipped,
                     int32_t& setRow, char (&message)[kSettingMessageCapacity]) {
    // Stays -1 for a skipped setting as well as for a bad line, so the caller records a line
    // number just for values that were taken.
    setRow = -1;
    // The first '=' splits the line; later ones belong to the value.
    const void* equals = std::memchr(line.text, '=', line.length);
    if (equals == nullptr) {
        std::snprintf(message, sizeof message,
                      "'%.*s%s' needs '=' between the setting and its value", ShownLength(line),
                      line.text, CutMark(line));
        return false;
    }
    const size_t nameLength = static_cast<size_t>(static_cast<const char*>(equals) - line.text);
    const Span name = Trimmed(line.text, nameLength);
    Span value = Trimmed(line.text + nameLength + 1, line.length - nameLength - 1);
    // Removes one pair of matching quotes. The length test keeps a lone quote from serving as both
    // the opening and the closing one.
    if (value.length >= 2 && (value.text[0] == '"' || value.text[0] == '\'') &&
        value.text[value.length - 1] == value.text[0]) {
        value = {value.text + 1, value.length - 2};
    }
    char fullName[kSettingTextCapacity * 2];
    std::snprintf(fullName, sizeof fullName, "%.*s%s%.*s", static_cast<int>(section.length),
                  section.text, section.length > 0 ? "." : "", static_cast<int>(name.length),
                  name.text);
    // Computed from the parts, since snprintf may have cut fullName. A name that did not fit is
    // reported as unknown without being looked up, so FindSetting gets no length beyond the
    // buffer.
    const size_t fullLength = section.length + (section.length > 0 ? 1 : 0) + name.length;
    const int32_t row = fullLength < sizeof fullName ? FindSetting(fullName, fullLength) : -1;
    if (row < 0) {
        const Span shown{fullName, fullLength < sizeof fullName ? fullLength : sizeof fullName - 1};
        std::snprintf(message, sizeof message, "unknown setting '%.*s%s'", ShownLength(shown),
                      shown.text, CutMark(shown));
        return false;
    }
    // A skipped setting must still have a known name, but its value is not read, so a malformed
    // one passes here.
    if (skipped != nullptr && skipped[row] != 0) {
        return true;
    }
    char reason[kSettingMessageCapacity];
    if (!ReadSettingValue(row, value.text, value.length, settings, reason)) {
        PutBefore(fullName, reason, message);
        return false;
    }
    setRow = row;
    return true;
}

}  // namespace

// Builds the form FindSetting accepts: "mouse.turn" for a setting in a section, "always-run" with
// no dot for one outside.
void SettingFullName(int32_t row, char (&name)[kSettingTextCapacity]) {
    const SettingRow& setting = kSettingRows[row];
    std::snprintf(name, sizeof name, "%s%s%s", setting.section,
                  setting.section[0] != '\0' ? "." : "", setting.name);
}

// The loop has no end test: `action` must have a key row in the table, as each action below
// kBindableActionCount does. A new bindable action needs its row before it can be passed here.
int32_t KeysRowOf(int32_t action) {
    int32_t row = 0;
    while (kSettingRows[row].kind != kSettingKeys || kSettingRows[row].action != action) {
        ++row;
    }
    return row;
}

// Returns the row's index, or -1. `name` need not be terminated.
int32_t FindSetting(const char* name, size_t length) {
    for (int32_t row = 0; row < kSettingCount; ++row) {
        const SettingRow& setting = kSettingRows[row];
        const size_t sectionLength = std::strlen(setting.section);
        // "section." before the name, for a setting in a section.
        const size_t prefix = sectionLength > 0 ? sectionLength + 1 : 0;
        // The length test comes first because it keeps memcmp and the look at the dot inside
        // `name`. For "mouse.turn" the prefix is 6 and "turn" is left to compare; "keys." is no
        // longer than its prefix and matches nothing.
        if (length > prefix && std::memcmp(name, setting.section, sectionLength) == 0 &&
            (prefix == 0 || name[sectionLength] == '.') &&
            Same(Span{name + prefix, length - prefix}, setting.name)) {
            return row;
        }
    }
    return -1;
}

// `row` must be a valid index, such as FindSetting returns. The setting changes once its value has
// passed every check, and on false `message` holds the reason.
bool ReadSettingValue(int32_t row, const char* text, size_t length, GameSettingsRecord& settings,
                      char (&message)[kSettingMessageCapacity]) {
    const SettingRow& setting = kSettingRows[row];
    const Span value = Trimmed(text, length);
    if (setting.kind == kSettingKeys) {
        return ReadKeyList(value, settings.keys[setting.action], message);
    }
    // Key lists have already returned, so blanks inside the value mean several words. An empty
    // value gets past this loop and is refused by the reader for its kind.
    for (size_t i = 0; i < value.length; ++i) {
        if (IsBlank(value.text[i])) {
            std::snprintf(message, sizeof message, "one value expected");
            return false;
        }
    }
    int32_t read = 0;
    if (setting.kind == kSettingSwitch || setting.kind == kSettingOnOff) {
        if (!ReadSwitch(value, read)) {
            std::snprintf(message, sizeof message, "'%.*s%s' is not true or false",
                          ShownLength(value), value.text, CutMark(value));
            return false;
        }
    } else if (!ReadDecimal(value, setting.kind == kSettingHundredths, setting.highest, read)) {
        // The limits are shown in the unit the user types: a highest of 1000000 hundredths appears
        // as 10000.
        char lowest[kSettingTextCapacity];
        char highest[kSettingTextCapacity];
        if (setting.kind == kSettingHundredths) {
            WriteHundredths(setting.lowest, lowest);
            WriteHundredths(setting.highest, highest);
        } else {
            std::snprintf(lowest, sizeof lowest, "%ld", static_cast<long>(setting.lowest));
            std::snprintf(highest, sizeof highest, "%ld", static_cast<long>(setting.highest));
        }
        std::snprintf(message, sizeof message, "'%.*s%s' is not a %snumber from %s to %s",
                      ShownLength(value), value.text, CutMark(value),
                      setting.kind == kSettingWhole ? "whole " : "", lowest, highest);
        return false;
    }
    settings.*setting.value = read;
    return true;
}

void WriteSettingValue(int32_t row, const GameSettingsRecord& settings,
                       char (&text)[kSettingTextCapacity]) {
    const SettingRow& setting = kSettingRows[row];
    text[0] = '\0';
    if (setting.kind == kSettingKeys) {
        size_t at = 0;
        for (int32_t key : settings.keys[setting.action]) {
            const char* name = KeyName(key);
            // A key without a name is left out, as there is no text KeyFromName could turn back
            // into it.
            if (key == kNoKey || name == nullptr) {
                continue;
            }
            // Depends on what has been written and not on the slot, so an action with just a
            // second key gets no leading blank.
            Append(text, sizeof text, at, at > 0 ? " " : "");
            Append(text, sizeof text, at, name);
        }
    } else if (setting.kind == kSettingSwitch) {
        std::snprintf(text, sizeof text, "%s", settings.*setting.value != 0 ? "true" : "false");
    } else if (setting.kind == kSettingOnOff) {
        std::snprintf(text, sizeof text, "%s", settings.*setting.value != 0 ? "on" : "off");
    } else if (setting.kind == kSettingHundredths) {
        WriteHundredths(settings.*setting.value, text);
    } else {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(settings.*setting.value));
    }
}

// Compares each pair of actions once, with `earlier` below `later`. The three outputs mean
// something on true alone; on false the two actions hold where the loops ended. Mute takes part
// too, so its default key counts as a clash unless GiveWayToBindings has cleared it first.
bool FindDoubleBinding(const GameSettingsRecord& settings, int32_t& earlier, int32_t& later,
                       int32_t& key) {
    for (later = 1; later < kBindableActionCount; ++later) {
        for (earlier = 0; earlier < later; ++earlier) {
            for (const int32_t candidate : settings.keys[later]) {
                if (candidate != kNoKey && IsBoundIn(settings, earlier, candidate)) {
                    key = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

// `setRows` has one entry per table row, nonzero where the player set that row. With the minimap
// on N and mute untouched, mute loses its N; had mute been set to N as well, it would keep the key
// and FindDoubleBinding would report the pair.
void GiveWayToBindings(GameSettingsRecord& settings, const uint8_t* setRows) {
    for (int32_t row = 0; row < kSettingCount; ++row) {
        const SettingRow& setting = kSettingRows[row];
        if (!setting.defaultGivesWay || setRows[row] != 0) {
            continue;
        }
        for (int32_t& key : settings.keys[setting.action]) {
            // `key` refers to the slot itself, so clearing it also ends this loop.
            for (int32_t other = 0; key != kNoKey && other < kBindableActionCount; ++other) {
                if (other != setting.action && IsBoundIn(settings, other, key)) {
                    key = kNoKey;
                }
            }
        }
    }
}

void DescribeDoubleBinding(int32_t earlier, int32_t later, int32_t key,
                           char (&message)[kSettingMessageCapacity]) {
    const char* name = KeyName(key);
    // A null passed to %s is undefined, hence the question mark for a key without a name.
    std::snprintf(message, sizeof message, "key %s is bound to %s and %s",
                  name != nullptr ? name : "?", kSettingRows[KeysRowOf(earlier)].name,
                  kSettingRows[KeysRowOf(later)].name);
}

// Applies the lines in order and stops at the first bad one, with the lines before it already in
// `settings`. `lineOfRow` needs kSettingCount entries and ends with the 1-based line that set each
// row, or 0 for none; when a setting is written twice, the later line wins in both. `skipped` may
// be null.
bool ReadConfigText(const char* text, size_t size, GameSettingsRecord& settings,
                    const uint8_t* skipped, int32_t* lineOfRow,
                    char (&message)[kSettingMessageCapacity]) {
    for (int32_t row = 0; row < kSettingCount; ++row) {
        lineOfRow[row] = 0;
    }
    size_t at =
        size >= kByteOrderMarkLength && std::memcmp(text, kByteOrderMark, kByteOrderMarkLength) == 0
            ? kByteOrderMarkLength
            : 0;
    // No section yet, so lines before the first header name the settings that stand outside every
    // section.
    Span section{"", 0};
    for (int32_t lineNumber = 1; at < size; ++lineNumber) {
        const void* newline = std::memchr(text + at, '\n', size - at);
        const size_t end = newline != nullptr
                               ? static_cast<size_t>(static_cast<const char*>(newline) - text)
                               : size;
        const Span line = Trimmed(text + at, end - at);
        // After a last line without a newline this is one past `size`, which the loop's test
        // accepts as the end.
        at = end + 1;
        // A comment is recognised at the start of a line; a '#' after a value is part of that
        // value. These lines still advance the line number, so messages match what an editor
        // shows.
        if (line.length == 0 || line.text[0] == '#' || line.text[0] == ';') {
            continue;
        }
        char reason[kSettingMessageCapacity];
        int32_t setRow = -1;
        const bool good = line.text[0] == '['
                              ? ReadSectionLine(line, section, reason)
                              : ReadSettingLine(line, section, settings, skipped, setRow, reason);
        if (!good) {
            char where[32];
            std::snprintf(where, sizeof where, "line %ld", static_cast<long>(lineNumber));
            PutBefore(where, reason, message);
            return false;
        }
        if (setRow >= 0) {
            lineOfRow[setRow] = lineNumber;
        }
    }
    return true;
}

// Writes text that ReadConfigText can read and returns its length without the terminator. Append
// cuts what does not fit, so kConfigTextCapacity has to grow with the table and its help texts.
size_t FormatConfigText(const GameSettingsRecord& settings, bool comments,
                        char (&text)[kConfigTextCapacity]) {
    size_t at = 0;
    text[0] = '\0';
    if (comments) {
        Append(
            text, sizeof text, at,
            "# murvo3d settings: murvo3d reads them from --config FILE or from murvo3d.ini in its\n"
            "# config folder; every setting is also an option (--always-run, "
            "--keys.forward=...).\n");
    }
    // The settings outside every section come first, then each section in the table's order.
    for (int32_t row = 0; row < kSettingCount; ++row) {
        // They have to come first: a header holds until the next one, and no header leads back to
        // the empty section.
        if (kSettingRows[row].section[0] == '\0') {
            Append(text, sizeof text, at, comments ? "\n" : "");
            AppendRow(row, settings, comments, text, at);
        }
    }
    for (int32_t first = 0; first < kSettingCount; ++first) {
        const char* section = kSettingRows[first].section;
        // Starts true for the empty section, written above. Other sections are written at their
        // first row, and the inner loop then gathers their later rows even if the table does not
        // keep them together.
        bool seen = section[0] == '\0';
        for (int32_t earlier = 0; earlier < first && !seen; ++earlier) {
            seen = std::strcmp(kSettingRows[earlier].section, section) == 0;
        }
        if (seen) {
            continue;
        }
        Append(text, sizeof text, at, "\n");
        if (comments) {
            Append(text, sizeof text, at, SectionNote(section));
        }
        Append(text, sizeof text, at, "[");
        Append(text, sizeof text, at, section);
        Append(text, sizeof text, at, "]\n");
        for (int32_t row = first; row < kSettingCount; ++row) {
            if (std::strcmp(kSettingRows[row].section, section) == 0) {
                AppendRow(row, settings, comments, text, at);
            }
        }
    }
    return at;
}

// Writes one line, such as "keys=W+Up,S+Down,A,D" and so on, then " name=value" for the other
// settings that affect frames. `capacity` must be at least 1, and what does not fit is cut.
void DescribeFrameSettings(const GameSettingsRecord& settings, char* text, size_t capacity) {
    size_t at = 0;
    text[0] = '\0';
    Append(text, capacity, at, "keys=");
    bool firstAction = true;
    for (const SettingRow& row : kSettingRows) {
        if (row.kind != kSettingKeys || row.frames == kNoFrameEffect) {
            continue;
        }
        // The comma is written even for an action without keys, so a binding's place in the list
        // still tells which action it belongs to.
        Append(text, capacity, at, firstAction ? "" : ",");
        firstAction = false;
        for (int32_t slot = 0; slot < kKeysPerAction; ++slot) {
            const int32_t key = settings.keys[row.action][slot];
            if (key == kNoKey) {
                continue;
            }
            char piece[32];
            const char* name = KeyName(key);
            if (name != nullptr) {
                // The separator goes by slot, so a key that stands alone in the second slot is
                // written with its '+' and is not mistaken for a first key.
                std::snprintf(piece, sizeof piece, "%s%s", kBindingSeparators[slot], name);
            } else {
                // A key without a name is written as its code, where WriteSettingValue would drop
                // it: the binding still affects frames.
                std::snprintf(piece, sizeof piece, "%s%ld", kBindingSeparators[slot],
                              static_cast<long>(key));
            }
            Append(text, capacity, at, piece);
        }
    }
    for (int32_t row = 0; row < kSettingCount; ++row) {
        const SettingRow& setting = kSettingRows[row];
        // Settings of the third kind vanish at their default: hud.timer appears as " hud.timer=1"
        // and is absent at 0.
        if (setting.kind == kSettingKeys || setting.frames == kNoFrameEffect ||
            (setting.frames == kChangesFramesAwayFromDefault &&
             settings.*setting.value == setting.defaultValue)) {
            continue;
        }
        char name[kSettingTextCapacity];
        SettingFullName(row, name);
        const int32_t value = settings.*setting.value;
        char piece[kSettingTextCapacity * 2];
        if (setting.kind == kSettingHundredths) {
            // Both decimals stay, unlike in WriteHundredths: 1600 is written 16.00.
            std::snprintf(piece, sizeof piece, " %s=%ld.%02ld", name,
                          static_cast<long>(value / kHundredths),
                          static_cast<long>(value % kHundredths));
        } else {
            std::snprintf(piece, sizeof piece, " %s=%ld", name, static_cast<long>(value));
        }
        Append(text, capacity, at, piece);
    }
}

namespace {

// Looks at the first slot alone, so an action with just a second key also shows "-".
const char* FirstKeyName(const GameSettingsRecord& settings, int32_t action) {
    const char* name = KeyName(settings.keys[action][0]);
    return name != nullptr ? name : "-";
}

// The first of `forms` that fits on the bar, or the last one cut to fit; a form holds the text
// after each of `names`.
template <size_t kForms, size_t kNames>
void FitHelpLine(const char* const (&forms)[kForms][kNames], const char* const (&names)[kNames],
                 char (&line)[kHelpLineCapacity]) {
    constexpr size_t kGlyphs = static_cast<size_t>(kHelpLineGlyphs);
    // The forms must run from longest to shortest. Each try overwrites `line`, so when none fits,
    // the cut text of the last one remains.
    for (const auto& form : forms) {
        // Larger than the bar's line, so that a form that is too long shows by `at` passing
        // kGlyphs instead of being cut unnoticed.
        char text[kHelpLineCapacity * 4];
        size_t at = 0;
        for (size_t i = 0; i < kNames; ++i) {
            Append(text, sizeof text, at, names[i]);
            Append(text, sizeof text, at, form[i]);
        }
        const size_t length = std::min(at, kGlyphs);
        std::memcpy(line, text, length);
        line[length] = '\0';
        if (at <= kGlyphs) {
            return;
        }
    }
}

}  // namespace

// Rebuilds both lines from the first key of each action named on them, so it has to run again
// after a binding changes, as UseGameSettings does.
void NameKeysOnHelpBar(const GameSettingsRecord& settings, HelpBarRecord& bar) {
    // The four walking keys run together where each is one character, as "WASD" does.
    const int32_t walking[] = {kActionForward, kActionStrafeLeft, kActionBack, kActionStrafeRight};
    // W, A, S and D join to "WASD"; with Up for forward the names need dividers and become
    // "Up/A/S/D". A missing key shows as "-", one character, and does not force the dividers.
    bool shortNames = true;
    for (int32_t action : walking) {
        shortNames = shortNames && std::strlen(FirstKeyName(settings, action)) == 1;
    }
    char moves[kSettingTextCapacity * 2];
    size_t at = 0;
    moves[0] = '\0';
    for (int32_t action : walking) {
        Append(moves, sizeof moves, at, at > 0 && !shortNames ? "/" : "");
        Append(moves, sizeof moves, at, FirstKeyName(settings, action));
    }
    const char* const firstNames[] = {moves, FirstKeyName(settings, kActionRun)};
    // With the default keys the first form gives "WASD: Move / Strafe | Shift: Run"; longer key
    // names move on to the shorter forms.
    const char* const firstForms[][2] = {
        {": Move / Strafe | ", ": Run"}, {": Move | ", ": Run"}, {":Move|", ":Run"}};
    FitHelpLine(firstForms, firstNames, bar.line1);
    const char* const secondNames[] = {FirstKeyName(settings, kActionUse),
                                       FirstKeyName(settings, kActionMinimap),
                                       FirstKeyName(settings, kActionExit)};
    const char* const secondForms[][3] = {{": Door | ", ": Minimap | ", ": Exit"},
                                          {": Door | ", ": Map | ", ": Exit"},
                                          {":Door|", ":Map|", ":Exit"}};
    FitHelpLine(secondForms, secondNames, bar.line2);
    // Set by comparing the finished text with the fixed lines, not the bindings, so a change of a
    // second key alone leaves it as it was.
    bar.named =
        std::strcmp(bar.line1, helpLine1) != 0 || std::strcmp(bar.line2, helpLine2) != 0 ? 1 : 0;
}
