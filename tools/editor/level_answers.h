// level_answers.h -- the editor modules' answers to the page, and the page's level, as JSON in
// murvo-level's words
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "tools/level/level_image.h"

using AnswerJson = nlohmann::json;

// `json` as text that stays valid until the next answer.
const char* Reply(const AnswerJson& json);

// A line as murvo-level prints it on stderr: its name first, control characters escaped, cut to
// a message's length.
std::string ToolLine(const std::string& message);

// { ok: false, error } with the tool's line of `message`.
const char* Refusal(const std::string& message);

// { ok: true, level, notes }: the level as the page edits it (sprites in whole world units,
// whatever the file's version) and the lines the tool prints while reading it.
const char* Opened(const LevelImage& level, const AnswerJson& notes = AnswerJson::array());

// The level of the page's record, the one Opened gives: grid, startX, startY, angle, ceiling,
// floor, sprites (x, y, texture, scale, kind), and its goals: marks (a mark per cell), name, next
// and par, which may be left out for a level without them. False, with `level` unusable, when
// the text is not such a record.
bool LevelOfJson(const std::string& text, LevelImage& level);
