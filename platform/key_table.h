// key_table.h -- the keys the player may name: one row each, its virtual-key code and its name
#pragma once

#include <cstdint>

#include "platform/winapi.h"

struct KeyTableRow {
    int32_t virtualKey;
    const char* name;  // as the config file and the keys files spell it, matched in any case
    // Whether an action may be bound to it, so that the layers report it as a key state; F11 and
    // F12 reach the shell as key-down messages only, for fullscreen and screenshots.
    bool bindable;
};

// The letters follow the keyboard layout, as virtual keys do on Windows; either Shift, Ctrl or
// Alt key is the one virtual key.
inline constexpr KeyTableRow kKeyTable[] = {
    {'0', "0", true},
    {'1', "1", true},
    {'2', "2", true},
    {'3', "3", true},
    {'4', "4", true},
    {'5', "5", true},
    {'6', "6", true},
    {'7', "7", true},
    {'8', "8", true},
    {'9', "9", true},
    {'A', "A", true},
    {'B', "B", true},
    {'C', "C", true},
    {'D', "D", true},
    {'E', "E", true},
    {'F', "F", true},
    {'G', "G", true},
    {'H', "H", true},
    {'I', "I", true},
    {'J', "J", true},
    {'K', "K", true},
    {'L', "L", true},
    {'M', "M", true},
    {'N', "N", true},
    {'O', "O", true},
    {'P', "P", true},
    {'Q', "Q", true},
    {'R', "R", true},
    {'S', "S", true},
    {'T', "T", true},
    {'U', "U", true},
    {'V', "V", true},
    {'W', "W", true},
    {'X', "X", true},
    {'Y', "Y", true},
    {'Z', "Z", true},
    {VK_F1, "F1", true},
    {VK_F1 + 1, "F2", true},
    {VK_F1 + 2, "F3", true},
    {VK_F1 + 3, "F4", true},
    {VK_F1 + 4, "F5", true},
    {VK_F1 + 5, "F6", true},
    {VK_F1 + 6, "F7", true},
    {VK_F1 + 7, "F8", true},
    {VK_F1 + 8, "F9", true},
    {VK_F1 + 9, "F10", true},
    {VK_F1 + 10, "F11", false},
    {VK_F1 + 11, "F12", false},
    {VK_UP, "Up", true},
    {VK_DOWN, "Down", true},
    {VK_LEFT, "Left", true},
    {VK_RIGHT, "Right", true},
    {VK_SPACE, "Space", true},
    {VK_SHIFT, "Shift", true},
    {VK_ESCAPE, "Esc", true},
    {VK_TAB, "Tab", true},
    {VK_RETURN, "Enter", true},
    {VK_BACK, "Backspace", true},
    {VK_CONTROL, "Ctrl", true},
    {VK_MENU, "Alt", true},
    {VK_NUMPAD0, "Keypad0", true},
    {VK_NUMPAD0 + 1, "Keypad1", true},
    {VK_NUMPAD0 + 2, "Keypad2", true},
    {VK_NUMPAD0 + 3, "Keypad3", true},
    {VK_NUMPAD0 + 4, "Keypad4", true},
    {VK_NUMPAD0 + 5, "Keypad5", true},
    {VK_NUMPAD0 + 6, "Keypad6", true},
    {VK_NUMPAD0 + 7, "Keypad7", true},
    {VK_NUMPAD0 + 8, "Keypad8", true},
    {VK_NUMPAD0 + 9, "Keypad9", true},
    {VK_MULTIPLY, "Keypad*", true},
    {VK_ADD, "Keypad+", true},
    {VK_SUBTRACT, "Keypad-", true},
    {VK_DECIMAL, "Keypad.", true},
    {VK_DIVIDE, "Keypad/", true},
};

inline constexpr int32_t kVirtualKeyCount = 256;

struct KeyRowIndex {
    int8_t rowOf[kVirtualKeyCount];  // -1: no row
};

constexpr KeyRowIndex IndexKeyRows() {
    KeyRowIndex index{};
    for (int8_t& row : index.rowOf) {
        row = -1;
    }
    for (int32_t row = 0; row < static_cast<int32_t>(sizeof kKeyTable / sizeof kKeyTable[0]);
         ++row) {
        index.rowOf[kKeyTable[row].virtualKey] = static_cast<int8_t>(row);
    }
    return index;
}

// Looked up on every key query, so by index rather than by search.
inline constexpr KeyRowIndex kKeyRowIndex = IndexKeyRows();

// The row of `virtualKey`; null for a key without a name.
constexpr const KeyTableRow* FindKeyRow(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount || kKeyRowIndex.rowOf[virtualKey] < 0) {
        return nullptr;
    }
    return &kKeyTable[kKeyRowIndex.rowOf[virtualKey]];
}

constexpr bool IsBindableKey(int32_t virtualKey) {
    const KeyTableRow* row = FindKeyRow(virtualKey);
    return row != nullptr && row->bindable;
}
