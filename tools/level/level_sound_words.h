// level_sound_words.h -- a level's own sound as words: the sound's name and the synthesiser's six
// numbers, as the text level's sound lines and a Tiled map's sound properties write them
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/map_file.h"

// The slot a sound's name stands for (an event's name or "music"), or -1.
int32_t LevelSoundSlotOf(std::string_view name);
// Every name a sound may have, for messages: "footstep, bump, ... or music".
std::string LevelSoundNameList();

// Where the words of a recipe are wrong: the word (0-based; the count of words when one is
// missing) and why.
struct SoundWordsError {
    size_t word = 0;
    std::string message;
};

// WAVE START-HZ END-HZ LENGTH-MS ATTACK-MS VOLUME, the wave by its name (sine, square, triangle,
// noise): a recipe the game accepts, or nothing with `error` set. Words past the sixth are the
// caller's to refuse.
std::optional<LevelSoundRecipe> ParseSoundWords(const std::vector<std::string_view>& words,
                                                SoundWordsError& error);
// The recipe of `text`, its words split at blanks, with nothing after the sixth; or nothing, with
// the reason in `reason`.
std::optional<LevelSoundRecipe> SoundOfWords(std::string_view text, std::string& reason);
// The six words of a set recipe, blank-separated.
std::string FormatSoundWords(const LevelSoundRecipe& recipe);
