// golden_picture.h -- compares a picture with a reviewed PNG under tests/data, exactly
#pragma once

#include <cstdint>
#include <string>

// The golden file holds the picture enlarged `scale` times. With MURVO_UPDATE_GOLDEN=1 in the
// environment the file is rewritten instead: look at it and review the diff before committing.
void ExpectMatchesGoldenPicture(const std::string& fileName, const uint32_t* pixels, int32_t width,
                                int32_t height, int32_t scale);
