// murvo_pack_web_test.cpp -- murvo-pack web end to end: a small game page and game made one document
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/asset_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the murvo-pack program's web command on a small page and game, and judges the single HTML
// document it writes. The fixture lays out page/ and game/ in a scratch directory, Publish starts
// the tool there, and each test reads the result back by its relative path. Tests of a good page
// look for exact pieces of text, with payloads as base64; tests of a bad page or game expect exit
// code 1, a message naming the culprit, and no document at all.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A game page as the real one is laid out: a preload of the engine's code, preloaded modules (the
// second imports the first), the icon, the loader's line and the page's own module.
const std::string kIndex =
    "<!doctype html>\n"
    "<link rel=\"icon\" href=\"icon.svg\" type=\"image/svg+xml\">\n"
    "<link rel=\"preload\" href=\"murvo3d.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n"
    "<link rel=\"modulepreload\" href=\"a.js\">\n"
    "<link rel=\"modulepreload\" href=\"b.js\">\n"
    "<script src=\"murvo3d.js\"></script>\n"
    "<script type=\"module\">\n"
    "import { a } from './a.js';\n"
    "import { b } from './b.js';\n"
    "</script>\n";

class MurvoPackWebTest : public ::testing::Test {
protected:
    // The refusal tests also call this directly to put back what a case removed or overwrote. It
    // only writes files, so anything extra that a case adds under page/ or game/ stays.
    void SetUp() override {
        WritePage("index.html", kIndex);
        // Three bytes make base64 without padding: Man becomes TWFu. The two bytes of murvo3d.wasm
        // become TWE= and so cover the padded form.
        WritePage("icon.svg", "Man");
        WritePage("a.js", "export const a = 1;\n");
        WritePage("b.js", "import { a } from './a.js';\nexport const b = a;\n");
        WritePage("murvo3d.js", "var createMurvoEngine;\n");
        WritePage("murvo3d.wasm", "Ma");
        dir_.WriteFile("game/assets/map.dat", MapFileBytes(ValidMapHeader()));
    }

    void WritePage(const std::string& name, const std::string& text) {
        dir_.WriteFile("page/" + name, Bytes(text));
    }

    // The paths are relative, so the tool looks for game and page in the scratch directory and
    // writes `out` beside them.
    ToolRun Publish(const std::string& out = "GAME.html") {
        return RunTool(MURVO_PACK_PATH, {"web", "game", "--page", "page", "-o", out}, "web");
    }

    ScratchDir dir_;
};

TEST_F(MurvoPackWebTest, PageCarriesTheEngineTheModulesAndTheGameInline) {
    const ToolRun run = Publish();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadWholeFile("GAME.html");
    // Traces of separate files that may not survive. The quote in '. / matters: it catches
    // relative imports in the page's own module, while the import inside b.js is hidden by base64
    // and is checked through its expected text below.
    for (const char* gone : {"modulepreload", "rel=\"preload\"", "'./", "src=\"murvo3d.js\""}) {
        EXPECT_EQ(page.find(gone), std::string::npos) << gone;
    }
    const std::vector<std::string> present = {
        "<link rel=\"icon\" href=\"data:image/svg+xml;base64,TWFu\" type=\"image/svg+xml\">\n",
        "<script src=\"data:text/javascript;base64,dmFyIGNyZWF0ZU11cnZvRW5naW5lOwo=\"></script>\n",
        // a.js as it stands; b.js importing it by its bare name.
        "\"murvo-page/a.js\":\"data:text/javascript;base64,ZXhwb3J0IGNvbnN0IGEgPSAxOwo=\"",
        "\"murvo-page/b.js\":\"data:text/javascript;base64,"
        "aW1wb3J0IHsgYSB9IGZyb20gJ211cnZvLXBhZ2UvYS5qcyc7CmV4cG9ydCBjb25zdCBiID0gYTsK\"",
        "<script type=\"application/octet-stream\" data-path=\"murvo3d.wasm\">TWE=</script>\n",
        "<script type=\"application/octet-stream\" data-path=\"assets/map.dat\">",
        "import { a } from 'murvo-page/a.js';\nimport { b } from 'murvo-page/b.js';\n",
    };
    for (const std::string& text : present) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    // The import map comes before the page's module, which needs it.
    EXPECT_LT(page.find("<script type=\"importmap\">"), page.find("<script type=\"module\">"));
}

TEST_F(MurvoPackWebTest, GameFilesGoInByAssetPathInTheOrderOfTheirNames) {
    // Written before the file that sorts ahead of it, so the order in which the files were made
    // cannot pass for the order of their names.
    dir_.WriteFile("game/assets/sounds/z.wav", Bytes("M"));
    // An empty file must still get its element, with nothing between the tags, and its name holds
    // characters that have to be escaped inside an attribute.
    dir_.WriteFile("game/assets/sounds/a&\"b\".wav", Bytes(""));
    ASSERT_EQ(Publish().exitCode, 0);
    const std::string page = ReadWholeFile("GAME.html");
    // Not checked for npos by itself: npos is the largest size_t, so a missing map fails the first
    // comparison below.
    const size_t map = page.find("data-path=\"assets/map.dat\"");
    const size_t quoted = page.find("data-path=\"assets/sounds/a&amp;&quot;b&quot;.wav\"></script>");
    const size_t z = page.find("data-path=\"assets/sounds/z.wav\">TQ==</script>");
    ASSERT_NE(quoted, std::string::npos);
    ASSERT_NE(z, std::string::npos);
    EXPECT_LT(map, quoted);
    EXPECT_LT(quoted, z);
}

TEST_F(MurvoPackWebTest, SamePageAndGameGiveTheSameBytesWhateverTheLineEnds) {
    ASSERT_EQ(Publish("one.html").exitCode, 0);
    ASSERT_EQ(Publish("two.html").exitCode, 0);
    EXPECT_EQ(ReadWholeFile("one.html"), ReadWholeFile("two.html"));
    std::string crlf;
    for (char c : kIndex) {
        // Both arms are made strings because the conditional operator needs one common type.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Only the index changes its line ends; the modules keep theirs.
    WritePage("index.html", crlf);
    ASSERT_EQ(Publish("crlf.html").exitCode, 0);
    EXPECT_EQ(ReadWholeFile("crlf.html"), ReadWholeFile("one.html"));
}

struct BrokenPage {
    const char* what;
    const char* file;  // written with `text`; removed when `text` is null
    const char* text;
    const char* named;  // the message names this
};

TEST_F(MurvoPackWebTest, PageThatCannotBePublishedIsRefusedWithItsFile) {
    const BrokenPage cases[] = {
        {"no engine code", "murvo3d.wasm", nullptr, "murvo3d.wasm': "},
        {"no loader line", "index.html", "<link rel=\"icon\" href=\"icon.svg\" type=\"image/svg+xml\">\n",
         "index.html': no line <script src=\"murvo3d.js\"></script>"},
        {"an import the page does not preload", "b.js", "import { c } from './c.js';\n",
         "b.js': imports 'c.js', which index.html does not name"},
    };
    for (const BrokenPage& broken : cases) {
        SCOPED_TRACE(broken.what);
        // Makes the page whole again, so that each case is refused for its own fault and not for
        // the one before it.
        SetUp();
        if (broken.text == nullptr) {
            fs::remove(fs::path("page") / broken.file);
        } else {
            WritePage(broken.file, broken.text);
        }
        const ToolRun run = Publish();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(broken.named), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("GAME.html"));
    }
}

TEST_F(MurvoPackWebTest, GameThatCannotBeReadWholeIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        // A lambda without captures converts to this pointer. It returns void, as ASSERT_EQ inside
        // it requires; a failure there leaves the lambda, not the test.
        void (*make)();
        const char* named;
    };
    const Case cases[] = {
        {"no assets folder", [] { fs::remove_all("game/assets"); }, "'game': no assets folder"},
        {"a FIFO among the assets", [] { ASSERT_EQ(mkfifo("game/assets/pipe.dat", 0600), 0); },
         "'game/assets/pipe.dat': "},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.what);
        // SetUp would not take away a pipe left among the assets, so the whole folder goes first.
        fs::remove_all("game");
        SetUp();
        broken.make();
        const ToolRun run = Publish();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(broken.named), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("GAME.html"));
    }
}

}  // namespace
