// web_page.h -- the game's page made into one HTML file that plays a game's files from disk
#pragma once

#include <string>
#include <vector>

#include "tools/pack/zip_writer.h"

// One self-contained page: the game's page `index.html` of `webDir` with the modules it imports
// inlined (each in a scope of its own, in the order they import each other), the engine's code
// (murvo3d.js, murvo3d.wasm) and `files` inline, so that it plays opened straight from disk. The
// engine finds `files` where it reads its assets, and the page's example level is the game's.
// False with `error` naming the file when a page file is missing or not of the form inlined.
bool BuildOneFilePage(const std::string& webDir, const std::vector<ZipFileToWrite>& files,
                      std::string& html, std::string& error);

// Base64 with padding, as the page's atob reads it.
std::string Base64(const std::string& bytes);
