/*
 * Turns the ".txt" files of one source folder into binary sets on the disc, each under its own
 * name without the extension. A file goes from text to records to bytes, and the bytes are read
 * back before they are written, so a set the reader refuses does not reach the disc. A bad file is
 * reported and skipped, and the result is false once the others have had their turn.
 */
#include "writers/formats/MusicActionSetWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/MusicActionSet.h"
#include "writers/DiscBuilder.h"

namespace tools {

bool GenerateMusicActionSets(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path folder = build.Src() / formats::kMusicActionSetFolder;
    std::error_code ec;
    // A source tree without the folder has nothing to build, which counts as success.
    if (!fs::is_directory(folder, ec)) return true;
    bool ok = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        const std::string source = std::string(formats::kMusicActionSetFolder) + entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<formats::MusicActionText> records;
        std::string error;
        if (!in || !formats::ParseMusicActionSetText(text.str(), source.c_str(), records, error)) {
            build.Error(error.empty() ? source + ": cannot be read" : error);
            ok = false;
            continue;
        }
        const std::string target = std::string(formats::kMusicActionSetFolder) + entry.path().stem().string();
        const std::vector<uint8_t> bytes = formats::WriteMusicActionSet(records);
        formats::MusicActionSet set;
        // The empty test must come first, as back() needs a record.
        if (records.empty() || records.back().type != "END" ||
            !formats::ReadMusicActionSet(bytes.data(), bytes.size(), target.c_str(),
                                         size_t(formats::kMusicTrackRecords), set, error)) {
            build.Error(source + ": " + (error.empty() ? "the last record is not END" : error));
            ok = false;
            continue;
        }
        ok = build.WriteFile(target, bytes) && ok;
    }
    return ok;
}

}  // namespace tools
