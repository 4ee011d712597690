// web_page.h -- a published game: the game page, the engine and the game's files in one HTML document
#pragma once

#include <string>
#include <vector>

#include "tools/pack/zip_writer.h"

// A file of the page by the name the page knows it ("devices.js") and its bytes.
struct PageFile {
    std::string name;
    std::string bytes;
};

// What the game page is made of, as its folder holds it: index.html, the icon and the modules
// the page names in its <link> lines, the engine's loader murvo3d.js and its code murvo3d.wasm.
struct GamePage {
    std::string folder;
    std::string html;
    std::string icon;
    std::string engineLoader;
    std::string engineCode;
    std::vector<PageFile> modules;
};

// The page in `folder`; a ToolInputError names the file that is missing or the line index.html
// lacks.
GamePage ReadGamePage(const std::string& folder);

// The page as one document that fetches nothing: the engine's loader and the modules as data:
// URLs (the modules through an import map), the engine's code and `gameFiles` as base64 in
// <script type="application/octet-stream" data-path="NAME"> elements where the module preloads
// stood, which the page reads before it would fetch. The same page and files give the same bytes.
std::string PublishGamePage(const GamePage& page, const std::vector<ZipFileToWrite>& gameFiles);

// The folder the game page is read from when none is given: web/ beside the program (a build
// tree, and the Windows package), else share/murvo3d/web/ beside the program's bin/ (an installed
// Linux package). A ToolInputError names both places when neither holds index.html.
std::string FindGamePageFolder();

// The page in `webDir` published with `files`, as ReadGamePage and PublishGamePage make it; false
// with the line that names what is missing in `error`.
bool BuildOneFilePage(const std::string& webDir, const std::vector<ZipFileToWrite>& files,
                      std::string& html, std::string& error);
