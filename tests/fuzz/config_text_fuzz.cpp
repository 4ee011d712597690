// config_text_fuzz.cpp -- feeds arbitrary text to the config reader; a refusal names its line in
// one line, and what is read prints back to a config file that reads to the same settings
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "player/settings.h"
#include "player/settings_text.h"

namespace {

bool ReadsBackTo(const GameSettingsRecord& settings, bool comments) {
    char text[kConfigTextCapacity];
    const size_t length = FormatConfigText(settings, comments, text);
    GameSettingsRecord read = kDefaultGameSettings;
    int32_t lineOfRow[kSettingCount];
    char message[kSettingMessageCapacity];
    return length + 1 < sizeof text &&
           ReadConfigText(text, length, read, nullptr, lineOfRow, message) &&
           std::memcmp(&read, &settings, sizeof read) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxConfigBytes) {
        return 0;
    }
    GameSettingsRecord settings = kDefaultGameSettings;
    int32_t lineOfRow[kSettingCount];
    char message[kSettingMessageCapacity];
    if (!ReadConfigText(reinterpret_cast<const char*>(data), size, settings, nullptr, lineOfRow,
                        message)) {
        if (std::strncmp(message, "line ", 5) != 0 || std::strchr(message, '\n') != nullptr) {
            __builtin_trap();
        }
        return 0;
    }
    for (int32_t row = 0; row < kSettingCount; ++row) {
        if (lineOfRow[row] < 0) {
            __builtin_trap();
        }
    }
    if (!ReadsBackTo(settings, true) || !ReadsBackTo(settings, false)) {
        __builtin_trap();
    }
    return 0;
}
