/*
 * Puts the sound tables on the disc as they stand once they have been checked, and compiles the
 * interactive music's text into its binary form. The music parser works line by line and carries
 * the event opened last from one line to the next, since intensity lines do not say which event
 * they belong to. What it gathers is built into bytes and read back before it is written. A bad
 * table lets the remaining files go on, while a bad music source ends the run at once.
 */
#include "writers/formats/MusicConfigWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "formats/AmbienceFiles.h"
#include "formats/BankSetFiles.h"
#include "formats/LoaderLine.h"
#include "formats/ReverbFile.h"
#include "formats/SoundIndexFile.h"
#include "writers/DiscBuilder.h"

namespace tools {
namespace {

// The position in this list is the event number stored in the data, so the order must not change:
// "OnBikeDay" is 0, "Default" is 29 and "Terminate" is 30.
constexpr const char* kEventNames[formats::kIMusicEventCount] = {
    "OnBikeDay",     "OnBikeNight",    "OnBikeInBikePark", "InCarnivalArea",    "PlayingCarnivalMinigame",
    "InFunhouse",    "OnGirlMissionNight", "OnGirlMissionDay", "GoKartRaceTrack", "GoKartRaceStreet",
    "FightingGrisp", "FightingPreppy", "FightingJock",     "FightingNerd",      "FightingGreaser",
    "FightingStudent", "FightingDropout", "BeingChased",   "BeingChasedOnBike", "StealthPedNearby",
    "InStealthObject", "Misbehaving",  "StealthMode",      "InTrouble",         "Action",
    "Fear",          "Running",        "ScriptControl",    "Tired",             "Default",
    "Terminate"};

// ok is taken right after opening, before the read runs into the end of the file, so an empty file
// still counts as read.
std::string ReadFileText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the next word off the line, so two calls in a row read a pair. When the line has no word
// left, out keeps its old value and the result is false.
bool Number(std::istringstream& words, long lo, long hi, long& out) {
    std::string w;
    return static_cast<bool>(words >> w) && formats::LoaderWordWhole(w, lo, hi, out);
}

}  // namespace

// Names are tried first, without regard to case, and then a whole number within the table, so
// "default" and "29" both give 29.
int IMusicEventOfName(std::string_view name) {
    for (int i = 0; i < formats::kIMusicEventCount; ++i)
        if (formats::EqualNoCase(name, kEventNames[i])) return i;
    long n = -1;
    return formats::LoaderWordWhole(std::string(name), 0, formats::kIMusicEventCount - 1, n) ? int(n) : -1;
}

// Stops at the first bad line and leaves in out whatever was read up to there, so out counts only
// when the result is true. Fields are stored before their number is judged, which does no harm
// because a bad one fails the whole read a few lines later.
bool ReadIMusicSource(std::string_view text, const char* fileName, formats::IMusicData& out, std::string& why) {
    out = formats::IMusicData{};
    // Points at the newest entry of out.events. Adding an event can move the vector's storage, so
    // the pointer is taken anew right after each addition. A bridge line leaves it alone, so
    // intensities after a bridge still go to the event before it.
    formats::IMusicEvent* event = nullptr;
    int number = 0;
    size_t at = 0;
    std::string_view raw;
    auto fail = [&](const std::string& what) {
        why = formats::LineMessage(fileName, number, what);
        return false;
    };
    while (formats::NextTextLine(text, at, number, raw)) {
        std::string line(raw);
        // A "#" cuts the line wherever it stands, even inside a word, so no name on these lines
        // can hold one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) continue;
        if (head == "event") {
            std::string name;
            words >> name;
            const int e = IMusicEventOfName(name);
            if (e < 0) return fail("no event is called \"" + name + "\"");
            out.events.emplace_back();
            event = &out.events.back();
            event->event = static_cast<int8_t>(e);
            std::string key;
            long a = 0, b = 0;
            while (words >> key) {
                bool good = true;
                if (key == "priority") {
                    good = Number(words, 0, 255, a);
                    event->priority = uint8_t(a);
                } else if (key == "fade" || key == "on" || key == "off") {
                    // These three keys share one shape, two numbers of 16 bits. The references
                    // below pick the pair of fields that the key fills: "on 500 2000" sets
                    // onDelayMin to 500 and onDelayMax to 2000.
                    good = Number(words, 0, 65535, a) && Number(words, 0, 65535, b);
                    uint16_t& x = key == "fade" ? event->fadeIn : key == "on" ? event->onDelayMin : event->offDelayMin;
                    uint16_t& y = key == "fade" ? event->fadeOut : key == "on" ? event->onDelayMax : event->offDelayMax;
                    x = uint16_t(a);
                    y = uint16_t(b);
                } else if (key == "minplay") {
                    good = Number(words, 0, 65535, a);
                    event->minPlayTime = uint16_t(a);
                } else if (key == "scale") {
                    good = Number(words, 0, 255, a);
                    event->volumeScale = uint8_t(a);
                    // The flag records that a scale was given, which the number alone could not
                    // tell for every value.
                    event->flags |= formats::kIMusicScaleVolume;
                } else {
                    return fail("unknown word \"" + key + "\"");
                }
                if (!good) return fail("a bad number after \"" + key + "\"");
            }
            continue;
        }
        if (head == "bridge") {
            std::string fromName, toName;
            words >> fromName >> toName;
            // "any" becomes kIMusicNoEvent, which must not be negative, because the test below
            // takes a negative number for an unknown name.
            const int from = fromName == "any" ? formats::kIMusicNoEvent : IMusicEventOfName(fromName);
            const int to = toName == "any" ? formats::kIMusicNoEvent : IMusicEventOfName(toName);
            if (from < 0 || to < 0) return fail("a bridge needs its from and to events (or \"any\")");
            formats::IMusicBridge b;
            b.fromEvent = static_cast<int8_t>(from);
            b.toEvent = static_cast<int8_t>(to);
            b.use = formats::kBridgeTransition;
            // Set by "seamless" or "delay". The stored delay cannot stand in for it, since "delay
            // 0" is a valid choice and leaves the same zero as no delay at all.
            bool how = false;
            std::string key;
            long a = 0;
            while (words >> key) {
                bool good = true;
                if (key == "seamless") {
                    b.behaviour |= formats::kBridgeSeamless;
                    how = true;
                } else if (key == "delay") {
                    good = Number(words, 0, 65535, a);
                    b.bridgeOrDelay = uint16_t(a);
                    how = true;
                } else if (key == "fade") {
                    // The lower bound is 1 here, so a bridge that names a fade has one. The flag
                    // below marks that it was given, and is added to the transition use rather
                    // than replacing it.
                    good = Number(words, 1, 65535, a);
                    b.fadeTime = uint16_t(a);
                    b.use |= formats::kBridgeFadeOverride;
                } else if (key == "stop") {
                    b.behaviour |= formats::kBridgeStopSearch;
                } else {
                    return fail("unknown word \"" + key + "\"");
                }
                if (!good) return fail("a bad number after \"" + key + "\"");
            }
            if (!how) return fail("a bridge without \"seamless\" or \"delay\"");
            // The test looks at the delay's value, so "seamless delay 0" passes and "seamless
            // delay 100" does not.
            if ((b.behaviour & formats::kBridgeSeamless) != 0 && b.bridgeOrDelay != 0)
                return fail("a bridge both seamless and delayed");
            out.bridges.push_back(b);
            continue;
        }
        const int k = head == "low" ? 0 : head == "mid" ? 1 : head == "high" ? 2 : -1;
        if (k < 0) return fail("expected event, bridge, low, mid or high");
        if (event == nullptr) return fail("an intensity before its event");
        formats::IMusicIntensity& in = event->intensities[k];
        std::string key;
        long a = 0, b = 0;
        bool pieces = false;
        while (words >> key) {
            // The colon has to stand as a word of its own: in "low volume 80 : a b" it ends the
            // settings and leaves a and b as pieces, while ":a" would be refused as an unknown
            // word.
            if (key == ":") {
                pieces = true;
                break;
            }
            bool good = true;
            if (key == "volume") {
                good = Number(words, 0, 255, a);
                in.volume = uint8_t(a);
            } else if (key == "time") {
                good = Number(words, 0, 65535, a);
                in.variationTime = uint16_t(a);
            } else if (key == "repeat") {
                // The smaller count comes first: "repeat 2 4" is taken and "repeat 4 2" is refused
                // with the bad number message.
                good = Number(words, 0, 255, a) && Number(words, 0, 255, b) && a <= b;
                in.repeatMin = uint8_t(a);
                in.repeatMax = uint8_t(b);
            } else if (key == "fade") {
                good = Number(words, 0, 65535, a);
                in.volumeFadeTime = uint16_t(a);
            } else {
                return fail("unknown word \"" + key + "\"");
            }
            if (!good) return fail("a bad number after \"" + key + "\"");
        }
        if (!pieces) return fail("an intensity without \":\" and its pieces");
        // All intensities share one piece list, and each keeps its start and its count. If the
        // first one has three pieces it starts at 0, and the next one read starts at 3. The start
        // must be taken before this line's pieces are added.
        in.firstPiece = static_cast<uint16_t>(out.pieces.size());
        std::string piece;
        while (words >> piece) {
            if (in.variations == 255) return fail("more than 255 pieces");
            // The list holds the hash of the item's name, not the name, so the spelling cannot be
            // recovered from the data.
            out.pieces.push_back(formats::SoundIdHash(piece.c_str(), piece.size()));
            ++in.variations;
        }
        if (in.variations == 0) return fail("an intensity without pieces");
    }
    return true;
}

bool GenerateMusicConfig(DiscBuild& build) {
    namespace fs = std::filesystem;
    // The folder lies beside the source folder, under their common parent, not inside it.
    const fs::path folder = build.Src().parent_path() / "audio" / "config";
    if (!fs::is_directory(folder)) return true;
    bool ok = true;
    struct Table {
        const char* name;
        const char* disc;
        int kind;  // 0 reverb, 1 area, 2 trigger
    };
    const Table tables[] = {{"rev.txt", "Audio/Config/rev.txt", 0},
                            {"AreaAmbi.txt", "Audio/Config/AreaAmbi.txt", 1},
                            {"Triggers.txt", "Audio/Config/Triggers.txt", 2}};
    for (const Table& t : tables) {
        const fs::path path = folder / t.name;
        if (!fs::exists(path)) continue;
        bool read = false;
        const std::string text = ReadFileText(path, read);
        std::vector<std::string> errors;
        // The readers serve as checkers here: what they return is not used, and a table passes
        // when they add nothing to errors.
        if (t.kind == 0) {
            formats::ReadReverbLines(text, path.string().c_str(), errors);
        } else {
            formats::ReadAmbienceLines(text, path.string().c_str(), t.kind == 1, errors);
        }
        for (const std::string& e : errors) build.Error(e);
        if (!read || !errors.empty()) {
            ok = false;
            continue;
        }
        // Writes the text that was read, byte for byte. The write stands before "&& ok" so that an
        // earlier failure does not keep this file from being written.
        ok = build.WriteFile(t.disc, std::vector<uint8_t>(text.begin(), text.end())) && ok;
    }
    const fs::path source = folder / "imusic.txt";
    if (fs::exists(source)) {
        bool read = false;
        const std::string text = ReadFileText(source, read);
        formats::IMusicData data;
        std::string why;
        if (!read || !ReadIMusicSource(text, source.string().c_str(), data, why)) {
            build.Error(read ? why : "cannot read " + source.string());
            return false;
        }
        const std::vector<uint8_t> bytes = formats::BuildIMusic(data);
        formats::IMusicData check;
        // ReadIMusic gives null when the bytes hold together and otherwise the reason, which goes
        // into the message.
        if (const char* bad = formats::ReadIMusic(bytes.data(), bytes.size(), check)) {
            build.Error(source.string() + ": the data does not check: " + bad);
            return false;
        }
        ok = build.WriteFile("Audio/Config/IMusic.bin", bytes) && ok;
    }
    return ok;
}

}  // namespace tools
