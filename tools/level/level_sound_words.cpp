// level_sound_words.cpp -- reads and writes a level sound's name and six numbers
#include "tools/level/level_sound_words.h"

#include <algorithm>

#include "sound/sound_bank.h"
#include "tools/common/tool_text.h"

namespace {

// Turns a sound's name into its slot and its recipe words into six numbers, and writes a recipe
// back as words. The checking is in ParseSoundWords: it matches the first word against the
// synthesiser's wave names, then checks the other five in order against one table and stops at the
// first that fails. SoundOfWords splits a string, hands the words on and adds its own refusal of
// extra ones. FormatSoundWords writes the same order that the parser reads.
struct NumberWord {
    const char* what;
    uint16_t low;
    uint16_t high;
};

// The five numbers after the wave, in order; the attack's top is the length's value.
constexpr NumberWord kNumberWords[] = {
    {"start pitch", 1, kLevelSoundMaxHz}, {"end pitch", 1, kLevelSoundMaxHz},
    {"length", 1, kLevelSoundMaxMs},      {"attack", 0, kLevelSoundMaxMs},
    {"volume", 0, kLevelSoundMaxVolume},
};
// The wave word plus the entries of kNumberWords. It sizes numbers[], which is filled at table
// index plus one, so the two must change together.
constexpr size_t kRecipeWords = 6;

}  // namespace

int32_t LevelSoundSlotOf(std::string_view name) {
    for (int32_t slot = 0; slot < kLevelSoundSlots; ++slot) {
        const char* slotName = LevelSoundSlotName(slot);
        // The null test must come first, because comparing a string_view with a null pointer is
        // undefined.
        if (slotName != nullptr && name == slotName) {
            return slot;
        }
    }
    return -1;
}

std::string LevelSoundNameList() {
    std::string list;
    for (int32_t event = 0; event < kSoundEventCount; ++event) {
        list += std::string(kSoundEventNames[event]) + ", ";
    }
    return list.substr(0, list.size() - 2) + " or " + kMusicSoundName;
}

std::optional<LevelSoundRecipe> ParseSoundWords(const std::vector<std::string_view>& words,
                                                SoundWordsError& error) {
    if (words.size() < kRecipeWords) {
        static constexpr const char* kMissing[] = {"wave (sine, square, triangle or noise)",
                                                   "start pitch in Hz", "end pitch in Hz",
                                                   "length in ms", "attack in ms",
                                                   "volume 0-100"};
        // The count of words given is also the index of the first missing one: after three words,
        // kMissing[3] names the length.
        error = {words.size(), std::string("missing ") + kMissing[words.size()]};
        return std::nullopt;
    }
    uint16_t numbers[kRecipeWords] = {};
    bool waveKnown = false;
    for (int32_t wave = 0; wave < kWaveCount; ++wave) {
        if (words[0] == kSynthWaveNames[wave]) {
            numbers[0] = static_cast<uint16_t>(wave);
            waveKnown = true;
        }
    }
    if (!waveKnown) {
        error = {0, "wave " + Quoted(words[0]) + " is not sine, square, triangle or noise"};
        return std::nullopt;
    }
    for (size_t i = 0; i < std::size(kNumberWords); ++i) {
        const NumberWord& rule = kNumberWords[i];
        // Index 3 is the attack, and numbers[3] is the length, stored one turn earlier. With a
        // length of 100, an attack of 150 is refused as outside 0-100.
        const uint16_t high = i == 3 ? numbers[3] : rule.high;
        int64_t value = 0;
        if (ParseInteger(words[i + 1], rule.low, high, value) != NumberResult::kOk) {
            error = {i + 1, std::string(rule.what) + " " + Quoted(words[i + 1]) +
                                " is not a whole number " + std::to_string(rule.low) + "-" +
                                std::to_string(high) + (i == 3 ? " (up to the length)" : "")};
            return std::nullopt;
        }
        numbers[i + 1] = static_cast<uint16_t>(value);
    }
    return LevelSoundRecipe{numbers[0], numbers[1], numbers[2],
                            numbers[3], numbers[4], numbers[5]};
}

std::optional<LevelSoundRecipe> SoundOfWords(std::string_view text, std::string& reason) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        // The last word has no blank after it, so npos is cut down to the text's end.
        const size_t end = std::min(text.find(' ', at), text.size());
        // A run of blanks gives empty pieces, which are dropped here.
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    SoundWordsError error;
    const std::optional<LevelSoundRecipe> recipe = ParseSoundWords(words, error);
    if (!recipe) {
        reason = error.message;
        return std::nullopt;
    }
    if (words.size() > kRecipeWords) {
        reason = "unexpected " + Quoted(words[kRecipeWords]);
        return std::nullopt;
    }
    return recipe;
}

std::string FormatSoundWords(const LevelSoundRecipe& recipe) {
    // The wave indexes the name table directly, so it must be below kWaveCount.
    return std::string(kSynthWaveNames[recipe.wave]) + " " + std::to_string(recipe.startHz) + " " +
           std::to_string(recipe.endHz) + " " + std::to_string(recipe.lengthMs) + " " +
           std::to_string(recipe.attackMs) + " " + std::to_string(recipe.volume);
}
