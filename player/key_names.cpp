// key_names.cpp -- key names to virtual-key codes and back, through the platform's key table
#include "player/key_names.h"

#include "platform/key_table.h"
#include "player/settings.h"

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameName(const char* word, size_t length, const char* name) {
    size_t i = 0;
    for (; i < length && name[i] != '\0'; ++i) {
        if (Upper(word[i]) != Upper(name[i])) {
            return false;
        }
    }
    return i == length && name[i] == '\0';
}

int32_t KeyFromName(const char* name, size_t length) {
    // A letter or a digit is its own virtual-key code: found by index, not by search.
    if (length == 1) {
        const KeyTableRow* row = FindKeyRow(static_cast<unsigned char>(Upper(name[0])));
        return row != nullptr && row->name[1] == '\0' ? row->virtualKey : kNoKey;
    }
    for (const KeyTableRow& row : kKeyTable) {
        if (SameName(name, length, row.name)) {
            return row.virtualKey;
        }
    }
    return kNoKey;
}

const char* KeyName(int32_t virtualKey) {
    const KeyTableRow* row = FindKeyRow(virtualKey);
    return row != nullptr ? row->name : nullptr;
}
