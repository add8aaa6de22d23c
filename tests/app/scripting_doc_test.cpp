/*
 * Keeps the scripting guide honest by running its example. BlockAfter cuts the script and the
 * shown transcript out of the guide's Markdown, the script is played at the instant the guide
 * names, and Shows compares the real lines with the shown ones. The transcript is read once from
 * front to back, so it may hold extra lines between the shown ones, but not a different order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line/utc_instant.h"
#include "app/scripted_play/play_script.h"
#include "app/scripted_play/temporary_directory.h"
#include "bimbop/engine/platform/resources.h"

namespace app::testing {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The lines of the first fenced block after `marker` in the text, or none.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& marker) {
    std::vector<std::string> lines;
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) {
        return lines;
    }
    // Only a fence with nothing after the backticks is found, so the guide's block must carry no
    // language tag.
    const std::size_t open = text.find("```\n", at);
    // If no opening fence was found, open + 4 wraps round to a small index; the search is still
    // valid, and the check below discards its result.
    const std::size_t close = text.find("\n```", open + 4);
    if (open == std::string::npos || close == std::string::npos) {
        return lines;
    }
    // The 4 skips the fence and its newline. For a block holding "a" and "b", open is 0 and close
    // is 7, so the three characters "a\nb" are taken.
    std::istringstream block(text.substr(open + 4, close - open - 4));
    for (std::string line; std::getline(block, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// Whether the transcript line is the doc's line: equal, or, where the doc shortened it with
/// "…", holding each remaining piece in order.
bool Shows(const std::string& line, const std::string& shown) {
    static const std::string kEllipsis = "…";
    if (shown.find(kEllipsis) == std::string::npos) {
        return line == shown;
    }
    std::size_t from = 0;
    std::size_t piece = 0;
    while (true) {
        const std::size_t end = shown.find(kEllipsis, piece);
        const std::string text = shown.substr(piece, end == std::string::npos ? end : end - piece);
        // The size check keeps the last piece from reusing matched text: for the line "aba" and
        // "ab…ba" shown, the line does end with "ba", but 3 is less than 2 + 2, so it does not
        // match.
        if (end == std::string::npos) {
            // The last piece ends the line.
            return line.size() >= from + text.size() && line.ends_with(text);
        }
        const std::size_t found = line.find(text, from);
        // The first piece must start the line; later ones may stand anywhere after the piece
        // before them.
        if (found == std::string::npos || (piece == 0 && found != 0)) {
            return false;
        }
        from = found + text.size();
        // The ellipsis takes several bytes in UTF-8, so its size is added rather than 1.
        piece = end + kEllipsis.size();
    }
}

// The scripting guide's worked example, played as the guide says: every transcript line it
// shows comes out, in the order shown.
TEST(ScriptingGuideTest, TheWorkedExampleWritesTheLinesTheGuideShows) {
    const std::string guide = ReadText(std::filesystem::path(BIMBOP_DOCS_DIR) / "scripting.md");
    const std::vector<std::string> script = BlockAfter(guide, "`example.script`:");
    const std::vector<std::string> shown =
        BlockAfter(guide, "`bimbop script example.script --now 2024-10-27T09:30:00Z` writes");
    ASSERT_FALSE(script.empty()) << "no example script in the guide";
    // An empty list would let the loop at the end pass without comparing a single line.
    ASSERT_GT(shown.size(), 5u) << "no transcript in the guide";

    std::string text;
    for (const std::string& line : script) {
        text += line + "\n";
    }
    const TemporaryDirectory dataDir;
    LaunchSettings settings;
    settings.dataDir = dataDir.Path();
    settings.scene = engine::Resources::AssetsRoot() / "scenes" / "main.json";
    settings.start = *ParseUtcInstant("2024-10-27T09:30:00Z");
    std::ostringstream out;
    ASSERT_EQ(PlayScript(text, "example.script", settings, out), 0) << out.str();

    std::istringstream transcript(out.str());
    std::string line;
    for (const std::string& expected : shown) {
        bool found = false;
        // Each line read is used up, whether it matches or not, so one transcript line cannot
        // serve for two shown lines. A shown line that is missing or out of order runs the stream
        // to its end and fails.
        while (!found && std::getline(transcript, line)) {
            found = Shows(line, expected);
        }
        ASSERT_TRUE(found) << "the guide shows, after the lines before it:\n"
                           << expected << "\ntranscript:\n"
                           << out.str();
    }
}

}  // namespace
}  // namespace app::testing
