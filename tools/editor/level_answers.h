// level_answers.h -- the editor modules' answers to the page, and the page's level, as JSON in
// murvo-level's words
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "tools/level/level_image.h"

// An answer is written straight into its text with RapidJSON's writer, which keeps the modules
// small. (RAPIDJSON_HAS_STDSTRING is defined for every user, so it takes std::string.)
using AnswerWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Where the last answer's text is kept, until the next answer.
rapidjson::StringBuffer& AnswerText();

// The text of the answer that `write` writes with the writer it is handed.
template <typename Write>
const char* Reply(const Write& write) {
    rapidjson::StringBuffer& text = AnswerText();
    text.Clear();
    AnswerWriter writer(text);
    write(writer);
    return text.GetString();
}

// `lines` as a JSON list of texts.
void WriteLines(AnswerWriter& writer, const std::vector<std::string>& lines);

// A line as murvo-level prints it on stderr: its name first, control characters escaped, cut to
// a message's length.
std::string ToolLine(const std::string& message);

// { ok: false, error } with the tool's line of `message`.
const char* Refusal(const std::string& message);

// { ok: true, level, notes }: the level as the page edits it (sprites in whole world units,
// whatever the file's version) and the lines the tool prints while reading it.
const char* Opened(const LevelImage& level, const std::vector<std::string>& notes = {});

// The level of the page's record, the one Opened gives: grid, startX, startY, angle, ceiling,
// floor, sprites (x, y, texture, scale, kind), and its goals: marks (a mark per cell), name, next
// and par, which may be left out for a level without them. False, with `level` unusable, when
// the text is not such a record.
bool LevelOfJson(const std::string& text, LevelImage& level);
