/*
 * Builds one text archive per language folder from its source files. GenerateSampleTexts walks the
 * folders, ParseTextSource turns each source into pairs of key and UTF-16 text through Widen, and
 * each set of pairs becomes a table in the archive. The speech subtitles join the "general" table,
 * and the string-test table is made here unless the language supplied one. Keys are compared by
 * hash throughout, and a bad source is reported while the rest are still built.
 */
#include "writers/formats/SampleTexts.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "base/Hash.h"

#include "formats/ArchiveDirectory.h"
#include "formats/ByteWriter.h"
#include "formats/TextTableFile.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleSpeech.h"

namespace formats {

namespace {
// UTF-8 into UTF-16 units (characters of the basic plane only).
bool Widen(const std::string& in, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < in.size();) {
        const uint8_t b = uint8_t(in[i]);
        // The lead byte gives the number of bytes that follow. Four-byte forms and stray
        // continuation bytes give -1 and are refused, since one UTF-16 unit could not hold the
        // former.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
        if (extra < 0 || i + size_t(extra) >= in.size()) return false;
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : (b & 0x0F);
        for (int k = 1; k <= extra; ++k) {
            const uint8_t n = uint8_t(in[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            c = (c << 6) | (n & 0x3F);
        }
        out += char16_t(c);
        i += size_t(extra) + 1;
    }
    return true;
}
}  // namespace

bool ParseTextSource(const std::string& text, TextPairs& out, std::string& error) {
    // Filled apart from `out`, which is replaced only when the whole source is good.
    TextPairs pairs;
    std::set<uint32_t> hashes;  // keys are told apart only by their hashes
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // A key holding spaces is written in double quotes.
        const bool quoted = line[start] == '"';
        // In `"A B" text` the quotes are at 0 and 4, so the key is the 3 characters from 1 and
        // keyEnd is 5.
        const size_t closing = quoted ? line.find('"', start + 1) : std::string::npos;
        if (quoted && closing == std::string::npos)
            return error = "line " + std::to_string(lineNo) + ": a quoted key without its closing quote", false;
        const size_t keyEnd = quoted ? (closing + 1 < line.size() ? closing + 1 : std::string::npos)
                                     : line.find_first_of(" \t", start);
        // A key that ends its line is an error, but a key followed only by blanks passes and gets
        // an empty text.
        if (keyEnd == std::string::npos) return error = "line " + std::to_string(lineNo) + ": a key without a text", false;
        const std::string key = quoted ? line.substr(start + 1, closing - start - 1) : line.substr(start, keyEnd - start);
        const size_t textStart = line.find_first_not_of(" \t", keyEnd);
        std::u16string wide;
        if (key.size() > 127 || !Widen(line.substr(textStart == std::string::npos ? line.size() : textStart), wide))
            return error = "line " + std::to_string(lineNo) + ": a key over 127 characters or text that is not UTF-8", false;
        // The insert fails when the hash is already there, so two different keys with one hash are
        // refused as well.
        if (!hashes.insert(HashUCstring(key.c_str())).second)
            return error = "line " + std::to_string(lineNo) + ": the key " + key + " again (or one of the same hash)", false;
        pairs.emplace_back(key, wide);
    }
    out = std::move(pairs);
    return true;
}

TextPairs StringTestTexts() {
    TextPairs texts;
    for (int row = 0; row < kStringTestRows; ++row) {
        std::u16string line;
        // Row 0 covers the codes 32 to 63 and row 7 covers 256 to 287. Row 2, 96 to 127, holds '~'
        // (126) and so has 31 characters.
        for (int code = 32 + row * 32; code < 64 + row * 32; ++code)
            if (code != '~') line += char16_t(code);
        texts.emplace_back(kStringTestKey + std::to_string(row + 1), line);
    }
    return texts;
}

}  // namespace formats

namespace tools {

bool GenerateSampleTexts(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path root = build.Src().parent_path() / "text";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        build.Error(root.string() + ": no text folder");
        return false;
    }
    bool ok = true;
    std::vector<fs::path> languages;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.is_directory()) languages.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting here and for the sources keeps the output
    // the same on every machine.
    std::sort(languages.begin(), languages.end());
    for (const fs::path& language : languages) {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(language, ec)) {
            if (entry.path().extension() == ".txt") sources.push_back(entry.path());
        }
        std::sort(sources.begin(), sources.end());
        std::vector<formats::NamedBytes> members;
        for (const fs::path& source : sources) {
            std::vector<uint8_t> bytes;
            formats::TextPairs texts;
            std::string error;
            if (!formats::ReadHostFile(source.string(), bytes) ||
                !formats::ParseTextSource(std::string(bytes.begin(), bytes.end()), texts, error)) {
                build.Error(source.string() + ": " + (error.empty() ? "cannot be read" : error));
                // The failure is remembered and the loop goes on, so one run reports every bad
                // source.
                ok = false;
                continue;
            }
            // The speech lines' subtitles are general texts; a language
            // gives its own in their place.
            if (source.stem() == "general") {
                formats::SampleSpeech speech;
                if (!formats::LoadSampleSpeech(build.Src().parent_path().string(), speech, error)) {
                    build.Error(error);
                    ok = false;
                }
                // The hashes of the language's own keys: a source that gives "S1" itself keeps its
                // text, and the spoken line's subtitle is added only where no such key exists.
                std::set<uint32_t> own;
                for (const auto& [key, text] : texts) own.insert(HashUCstring(key.c_str()));
                for (const auto& subtitle : speech.subtitles)
                    if (own.count(HashUCstring(subtitle.first.c_str())) == 0) texts.push_back(subtitle);
            }
            members.push_back({source.stem().string() + ".bin", formats::WriteTextTable(texts)});
        }
        // Every language prints the string-test card from the same glyphs.
        const std::string stringTest = std::string(formats::kStringTestTable) + ".bin";
        if (std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.name == stringTest; }))
            members.push_back({stringTest, formats::WriteTextTable(formats::StringTestTexts())});
        const std::string base = std::string(formats::kTextFolder) + language.filename().string();
        // WriteArchive stands before `ok`, so that an earlier failure does not skip the writing of
        // this language.
        ok = build.WriteArchive(base + ".dir", base + ".img", formats::BuildDirImage(members)) && ok;
    }
    return ok;
}

}  // namespace tools
