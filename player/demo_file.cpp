// demo_file.cpp -- writes and parses demo lines; no allocation, caller-owned storage
#include "player/demo_file.h"

#include <cstring>

namespace {

constexpr int32_t kPressedShift = 16;

// The explicit forms after a key's name, and the two result bits each stands for.
struct ExplicitForm {
    const char* suffix;
    bool down;
    bool pressed;
};

constexpr ExplicitForm kExplicitForms[] = {
    {":down", true, false},
    {":pressed", false, true},
    {":down+pressed", true, true},
};

bool IsDownIn(DemoFrame frame, int32_t key) {
    return ((frame >> key) & 1u) != 0;
}

bool IsPressedIn(DemoFrame frame, int32_t key) {
    return ((frame >> (kPressedShift + key)) & 1u) != 0;
}

DemoFrame Bits(int32_t key, bool down, bool pressed) {
    return (down ? (1u << key) : 0u) | (pressed ? (1u << (kPressedShift + key)) : 0u);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(const char* word, size_t length, const char* name) {
    size_t i = 0;
    for (; i < length && name[i] != '\0'; ++i) {
        if (Lower(word[i]) != Lower(name[i])) {
            return false;
        }
    }
    return i == length && name[i] == '\0';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

size_t Append(char* line, size_t at, const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(line + at, text, length);
    return at + length;
}

// Reads one word as a key: sets `key` and the two bits it stands for.
bool ParseWord(const char* word, size_t length, int32_t& key, bool& down, bool& pressed,
               bool& explicitForm) {
    size_t nameLength = length;
    explicitForm = false;
    down = true;
    for (const ExplicitForm& form : kExplicitForms) {
        const size_t suffixLength = std::strlen(form.suffix);
        if (length > suffixLength &&
            SameWord(word + length - suffixLength, suffixLength, form.suffix)) {
            nameLength = length - suffixLength;
            explicitForm = true;
            down = form.down;
            pressed = form.pressed;
            break;
        }
    }
    for (int32_t k = 0; k < kKeyQueryCount; ++k) {
        if (SameWord(word, nameLength, kDemoKeyNames[k])) {
            key = k;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* const kDemoKeyNames[kKeyQueryCount] = {
    "W", "Up", "S", "Down", "A", "D", "Left", "Right", "E", "Space", "Shift", "M", "Esc",
};

DemoFrame DemoFrameFromKeys(const KeyQueryRecord& keys) {
    DemoFrame frame = kDemoNoKeys;
    for (int32_t k = 0; k < kKeyQueryCount; ++k) {
        const uint16_t result = static_cast<uint16_t>(keys.results[k]);
        frame |= Bits(k, (result & kKeyDownBit) != 0, (result & kKeyPressedBit) != 0);
    }
    return frame;
}

void KeysFromDemoFrame(DemoFrame frame, KeyQueryRecord& keys) {
    for (int32_t k = 0; k < kKeyQueryCount; ++k) {
        const uint16_t result = static_cast<uint16_t>((IsDownIn(frame, k) ? kKeyDownBit : 0) |
                                                      (IsPressedIn(frame, k) ? kKeyPressedBit : 0));
        keys.results[k] = static_cast<SHORT>(result);
    }
}

size_t FormatDemoLine(DemoFrame frame, DemoFrame previous, char* line) {
    size_t at = 0;
    for (int32_t k = 0; k < kKeyQueryCount; ++k) {
        const bool down = IsDownIn(frame, k);
        const bool pressed = IsPressedIn(frame, k);
        if (!down && !pressed) {
            continue;
        }
        if (at != 0) {
            line[at++] = ' ';
        }
        at = Append(line, at, kDemoKeyNames[k]);
        const bool ruleGivesPressed = down && !IsDownIn(previous, k);
        if (!down || pressed != ruleGivesPressed) {
            at = Append(line, at, !down ? ":pressed" : pressed ? ":down+pressed" : ":down");
        }
    }
    line[at++] = '\n';
    return at;
}

bool ParseDemoText(const char* text, size_t size, DemoFrame* frames, size_t capacity,
                   size_t& count, DemoParseError& error) {
    count = 0;
    DemoFrame previous = kDemoNoKeys;
    uint32_t lineNumber = 0;
    size_t at = 0;
    while (at < size) {
        ++lineNumber;
        const size_t lineStart = at;
        size_t lineEnd = at;
        while (lineEnd < size && text[lineEnd] != '\n') {
            ++lineEnd;
        }
        at = lineEnd + 1;
        size_t first = lineStart;
        while (first < lineEnd && IsBlank(text[first])) {
            ++first;
        }
        if (first < lineEnd && text[first] == '#') {
            continue;
        }
        DemoFrame frame = kDemoNoKeys;
        DemoFrame named = kDemoNoKeys;  // keys already on this line
        size_t word = first;
        while (word < lineEnd) {
            size_t wordEnd = word;
            while (wordEnd < lineEnd && !IsBlank(text[wordEnd])) {
                ++wordEnd;
            }
            int32_t key = 0;
            bool down = true;
            bool pressed = false;
            bool explicitForm = false;
            const bool known =
                ParseWord(text + word, wordEnd - word, key, down, pressed, explicitForm);
            if (known && !explicitForm) {
                pressed = !IsDownIn(previous, key);
            }
            const DemoFrame keyBits = Bits(key, true, true);
            // A key written twice the same way is what a plain keys file allows.
            const bool clash =
                known && IsDownIn(named, key) && (frame & keyBits) != Bits(key, down, pressed);
            if (!known || clash) {
                error = DemoParseError{lineNumber, static_cast<uint32_t>(word - lineStart + 1),
                                       word, wordEnd - word,
                                       known ? "key written twice in different states"
                                             : "unknown key"};
                return false;
            }
            named |= Bits(key, true, false);
            frame |= Bits(key, down, pressed);
            word = wordEnd;
            while (word < lineEnd && IsBlank(text[word])) {
                ++word;
            }
        }
        if (frames != nullptr && count < capacity) {
            frames[count] = frame;
        }
        ++count;
        previous = frame;
    }
    return true;
}
