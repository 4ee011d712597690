// demo_file.cpp -- writes and parses demo lines; no allocation, caller-owned storage
#include "player/demo_file.h"

#include <cstring>

#include "player/key_names.h"

namespace {

// While a line is parsed each key keeps the two bits of its query result: bit k down, bit
// 16 + k pressed since the previous query, so that a plain NAME follows the keys-file rule.
using KeyBits = uint32_t;
// With 13 keys the down bits fill 0 to 12 and the pressed bits 16 to 28, so the halves stay apart
// as long as there are at most 16 keys.
constexpr int32_t kPressedShift = 16;

// The index of "M" in kDemoKeyNames; it has to move with that table, as do kKeyAction and
// kActionKey.
constexpr int32_t kKeyMinimap = 11;

// The action each key of kDemoKeyNames stands for.
constexpr int32_t kKeyAction[kDemoKeyCount] = {
    kActionForward,     kActionForward,  kActionBack,  kActionBack,      kActionStrafeLeft,
    kActionStrafeRight, kActionTurnLeft, kActionTurnRight, kActionUse,    kActionUse,
    kActionRun,         kActionMinimap,  kActionExit,
};

// The key each action is written as: its first default key.
constexpr int32_t kActionKey[kInputActionCount] = {0, 2, 4, 5, 6, 7, 8, 10, 11, 12};

constexpr char kTurnPrefix[] = "turn:";
// The terminating zero is not counted, which leaves 5.
constexpr size_t kTurnPrefixLength = sizeof kTurnPrefix - 1;

// The explicit forms after a key's name, and the two result bits each stands for.
struct ExplicitForm {
    const char* suffix;
    bool down;
    bool pressed;
};

// At most one suffix can match a word: the last 8 characters of ":down+pressed" are "+pressed",
// not ":pressed", so the order of the entries does not matter.
constexpr ExplicitForm kExplicitForms[] = {
    {":down", true, false},
    {":pressed", false, true},
    {":down+pressed", true, true},
};

bool IsDownIn(KeyBits keys, int32_t key) {
    return ((keys >> key) & 1u) != 0;
}

bool IsPressedIn(KeyBits keys, int32_t key) {
    return ((keys >> (kPressedShift + key)) & 1u) != 0;
}

// For example Bits(11, true, true) sets bits 11 and 27.
KeyBits Bits(int32_t key, bool down, bool pressed) {
    return (down ? (1u << key) : 0u) | (pressed ? (1u << (kPressedShift + key)) : 0u);
}

bool Holds(DemoFrame frame, int32_t action) {
    return ((frame.actions >> action) & 1u) != 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Copies without a terminating zero and without a bounds check; the caller's line must have room.
size_t Append(char* line, size_t at, const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(line + at, text, length);
    return at + length;
}

// Writes `value` in decimal; a 32-bit value has at most 11 characters with its sign.
size_t AppendNumber(char* line, size_t at, int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        line[at++] = '-';
        // Negating as unsigned keeps INT32_MIN defined: its magnitude 2147483648 fits in 32
        // unsigned bits but not in a positive int32_t.
        magnitude = 0u - magnitude;
    }
    char digits[10];
    size_t count = 0;
    // The digits come out lowest first and are copied back in reverse; testing at the end lets 0
    // still produce one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    while (count > 0) {
        line[at++] = digits[--count];
    }
    return at;
}

bool IsTurnWord(const char* word, size_t length) {
    return length >= kTurnPrefixLength && SameName(word, kTurnPrefixLength, kTurnPrefix);
}

// The number after "turn:": an optional sign and 1 to 10 digits within 32 signed bits.
bool ParseTurn(const char* word, size_t length, int32_t& turn) {
    size_t at = kTurnPrefixLength;
    const bool negative = at < length && word[at] == '-';
    if (at < length && (word[at] == '-' || word[at] == '+')) {
        ++at;
    }
    // Refuses a bare "turn:" or "turn:-". The limit of 10 digits, leading zeros included, keeps
    // the sum below far from overflowing 64 bits.
    if (at == length || length - at > 10) {
        return false;
    }
    int64_t value = 0;
    for (; at < length; ++at) {
        if (word[at] < '0' || word[at] > '9') {
            return false;
        }
        value = value * 10 + (word[at] - '0');
    }
    value = negative ? -value : value;
    // The range is tested after the sign is applied, so -2147483648 passes and 2147483648 does
    // not. `turn` is written only on success.
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    turn = static_cast<int32_t>(value);
    return true;
}

// Reads one word as a key: sets `key` and the two bits it stands for.
bool ParseKeyWord(const char* word, size_t length, int32_t& key, bool& down, bool& pressed,
                  bool& explicitForm) {
    size_t nameLength = length;
    explicitForm = false;
    down = true;
    for (const ExplicitForm& form : kExplicitForms) {
        const size_t suffixLength = std::strlen(form.suffix);
        // The strict comparison demands at least one character of name before the suffix.
        if (length > suffixLength &&
            SameName(word + length - suffixLength, suffixLength, form.suffix)) {
            nameLength = length - suffixLength;
            explicitForm = true;
            down = form.down;
            pressed = form.pressed;
            break;
        }
    }
    // For a plain name `pressed` is left as the caller set it, because it depends on the previous
    // frame, which is not known here.
    for (int32_t k = 0; k < kDemoKeyCount; ++k) {
        if (SameName(word, nameLength, kDemoKeyNames[k])) {
            key = k;
            return true;
        }
    }
    return false;
}

// Folds keys into actions: W and Up both set kActionForward, so which of them was held is lost. Of
// the pressed bits only the minimap's survives.
DemoFrame FrameFromKeys(KeyBits keys, int32_t turn) {
    DemoFrame frame{0, turn};
    for (int32_t k = 0; k < kDemoKeyCount; ++k) {
        if (IsDownIn(keys, k)) {
            frame.actions |= 1u << kKeyAction[k];
        }
    }
    if (IsPressedIn(keys, kKeyMinimap)) {
        frame.actions |= kDemoMinimapPressedBit;
    }
    return frame;
}

}  // namespace

const char* const kDemoKeyNames[kDemoKeyCount] = {
    "W", "Up", "S", "Down", "A", "D", "Left", "Right", "E", "Space", "Shift", "M", "Esc",
};

DemoFrame DemoFrameFromInput(const PlayerInputRecord& input) {
    DemoFrame frame = kDemoNoKeys;
    // Without focus the held keys and the turn are ignored, and the frame stays kDemoNoKeys.
    if (input.focused == 0) {
        return frame;
    }
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        if (input.held[action] != 0) {
            frame.actions |= 1u << action;
        }
    }
    if (input.minimapPressed != 0) {
        frame.actions |= kDemoMinimapPressedBit;
    }
    frame.turn = input.turn;
    return frame;
}

void InputFromDemoFrame(DemoFrame frame, PlayerInputRecord& input) {
    input = PlayerInputRecord{};
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        input.held[action] = Holds(frame, action) ? 1 : 0;
    }
    input.minimapPressed = (frame.actions & kDemoMinimapPressedBit) != 0 ? 1 : 0;
    // A frame does not record focus, so a replayed input counts as focused; otherwise
    // DemoFrameFromInput would discard its keys.
    input.focused = 1;
    input.turn = frame.turn;
}

// Returns the length written, newline included, with no terminating zero. `previous` must be the
// frame written on the line before, or one without actions for the first line, since the reader
// starts with no keys down and derives a plain name's pressed bit from that history.
size_t FormatDemoLine(DemoFrame frame, DemoFrame previous, char* line) {
    size_t at = 0;
    for (int32_t action = 0; action < kInputActionCount; ++action) {
        const bool down = Holds(frame, action);
        const bool isMinimap = action == kActionMinimap;
        const bool pressed = isMinimap && (frame.actions & kDemoMinimapPressedBit) != 0;
        if (!down && !pressed) {
            continue;
        }
        if (at != 0) {
            line[at++] = ' ';
        }
        at = Append(line, at, kDemoKeyNames[kActionKey[action]]);
        // Only the minimap reads the pressed bit; for the others a plain name says it all.
        const bool ruleGivesPressed = down && !Holds(previous, action);
        // With M down now but not before, a pressed frame is written "M" and an unpressed one
        // "M:down". With M down in both frames, unpressed is "M" and pressed is "M:down+pressed".
        if (isMinimap && (!down || pressed != ruleGivesPressed)) {
            at = Append(line, at, !down ? ":pressed" : pressed ? ":down+pressed" : ":down");
        }
    }
    if (frame.turn != 0) {
        if (at != 0) {
            line[at++] = ' ';
        }
        at = Append(line, at, "Turn:");
        at = AppendNumber(line, at, frame.turn);
    }
    // A frame without keys or turn becomes an empty line, which reads back as such a frame.
    line[at++] = '\n';
    return at;
}

void StartDemoReader(const char* text, size_t size, DemoReader& reader) {
    reader = DemoReader{text, size, 0, 0, 0};
}

// Reads up to the next frame, skipping lines that start with '#'; a blank line is a frame with
// nothing held. False means either the end of the text or an error, told apart by error.reason.
bool ReadDemoFrame(DemoReader& reader, DemoFrame& frame, DemoParseError& error) {
    error.reason = nullptr;
    const char* const text = reader.text;
    while (reader.at < reader.size) {
        ++reader.line;
        const size_t lineStart = reader.at;
        const void* newline = std::memchr(text + lineStart, '\n', reader.size - lineStart);
        const size_t lineEnd =
            newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - text)
                               : reader.size;
        // When the last line has no newline this lands one past the size, which the loop condition
        // still takes as the end. A final newline adds no extra frame.
        reader.at = lineEnd + 1;
        size_t first = lineStart;
        while (first < lineEnd && IsBlank(text[first])) {
            ++first;
        }
        if (first < lineEnd && text[first] == '#') {
            continue;
        }
        KeyBits keys = 0;
        KeyBits named = 0;  // keys already on this line
        int32_t turn = 0;
        bool turnNamed = false;
        size_t word = first;
        while (word < lineEnd) {
            size_t wordEnd = word;
            while (wordEnd < lineEnd && !IsBlank(text[wordEnd])) {
                ++wordEnd;
            }
            const char* reason = nullptr;
            if (IsTurnWord(text + word, wordEnd - word)) {
                if (turnNamed) {
                    reason = "turn written twice";
                } else if (!ParseTurn(text + word, wordEnd - word, turn)) {
                    reason = "turn is not a whole number of 32 bits";
                }
                turnNamed = true;
            } else {
                int32_t key = 0;
                bool down = true;
                bool pressed = false;
                bool explicitForm = false;
                const bool known =
                    ParseKeyWord(text + word, wordEnd - word, key, down, pressed, explicitForm);
                if (known && !explicitForm) {
                    // The pressed rule for a plain name: "W" on two successive lines is pressed on
                    // the first only. After "W:pressed" the key does not count as down, so a
                    // following "W" is pressed again.
                    pressed = !IsDownIn(reader.previousKeys, key);
                }
                // Masks both bits of this key, so the clash test compares its whole state: "W
                // W:down" clashes if W was up on the previous frame and agrees if it was down.
                const KeyBits keyBits = Bits(key, true, true);
                // A key written twice the same way is what a plain keys file allows.
                const bool clash =
                    known && IsDownIn(named, key) && (keys & keyBits) != Bits(key, down, pressed);
                if (!known) {
                    reason = "unknown key";
                } else if (clash) {
                    reason = "key written twice in different states";
                } else {
                    named |= Bits(key, true, false);
                    keys |= Bits(key, down, pressed);
                }
            }
            if (reason != nullptr) {
                // The column counts bytes from 1, so the second word of "W foo" is at column 3;
                // the next field is the word's offset in the whole text.
                error = DemoParseError{reader.line, static_cast<uint32_t>(word - lineStart + 1),
                                       word, wordEnd - word, reason};
                // Ends the reading. Another call would clear the reason and look like a normal
                // end, so the error must be examined first.
                reader.at = reader.size;
                return false;
            }
            word = wordEnd;
            while (word < lineEnd && IsBlank(text[word])) {
                ++word;
            }
        }
        frame = FrameFromKeys(keys, turn);
        // Set only when a frame is produced, so a comment line between two frames does not disturb
        // the pressed rule.
        reader.previousKeys = keys;
        return true;
    }
    return false;
}

bool ParseDemoText(const char* text, size_t size, DemoFrame* frames, size_t capacity,
                   size_t& count, DemoParseError& error) {
    count = 0;
    DemoReader reader;
    StartDemoReader(text, size, reader);
    DemoFrame frame = kDemoNoKeys;
    while (ReadDemoFrame(reader, frame, error)) {
        // Frames beyond the capacity are still parsed and counted, so a null `frames` measures the
        // text and a count above `capacity` shows that some were not stored. On an error, `count`
        // is the number of frames before the bad line.
        if (frames != nullptr && count < capacity) {
            frames[count] = frame;
        }
        ++count;
    }
    return error.reason == nullptr;
}
