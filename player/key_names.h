// key_names.h -- the names of the keys an action can be bound to, and their virtual-key codes
#pragma once

#include <cstddef>
#include <cstdint>

// The names of the platform's key table (W, Up, Space, Shift, Esc, F1-F12, Keypad0, Keypad+,
// ...), case-insensitive; kNoKey for a name that is none of them.
int32_t KeyFromName(const char* name, size_t length);
// The name KeyFromName reads back to `virtualKey`; null for a key without a name.
const char* KeyName(int32_t virtualKey);
// Whether the `length` characters at `word` are `name`, ignoring the case of ASCII letters.
bool SameName(const char* word, size_t length, const char* name);
