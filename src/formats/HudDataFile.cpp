/*
 * Turns the HUD's layout from its text form into the binary archive and tests such an archive's
 * directory. ParseHudDataText makes named blocks from text, WriteHudDataFile lays named blocks out
 * as a file, and CheckHudDataFile walks the directory of a finished file. The parser and the check
 * share one path: a name gives a component number, and HudBlockSize turns that number into a
 * record size. The parser wants that size exactly, while the check asks only that so many bytes
 * lie between the block's start and the file's end.
 */
#include "formats/HudDataFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/ByteReader.h"
#include "formats/ArchiveWriters.h"
#include "formats/LoaderLine.h"

namespace formats {

// A name's place is its component number, and the cases of HudBlockSize are written against these
// places: "Radar" stands at 11 and "Social" at 37. Moving or inserting a name shifts the ones
// after it away from their sizes.
const char* const kHudComponentNames[kHudComponentCount + 1] = {
    "Detention",        "BigText_ForScript", "SmallText_ForScript", "Mission_Timer",   "Health_Meter",
    "Entity_Health",    "Time_Cycle",        "Newspaper",           "Generic_Counter", "Generic_Text",
    "Racing_Hud",       "Radar",             "Secondary_Bar",       "Money",           "Clothing",
    "Clock_Warnings",   "Photography",       "Struggle_Button",     "Barber",          "Tattoo",
    "Weapons",          "Button_History",    "Dodgeball",           "Social_Apologize", "Social_SmoothTalk",
    "Social_Flirt",     "Social_Kiss",       "Social_Follow",       "Social_Taunt",    "Social_Shove",
    "Social_Humiliate", "Social_Stop",       "Social_Gift",         "Social_Dismiss",  "Social_Join",
    "Social_Greet",     "Social_Burn",       "Social",              "Tagging_Meter",   "Monitor",
    "Tutorial",         "2DSigns",           "Text",                "Screen_Fade",     "Diary",
    "TwoPlayer",        "Inventory",         "Social_Errands",      "Tasks",           "PrankSystem",
    "",
};

int HudComponentOfName(const char* name) {
    if (name == nullptr) return -1;
    // Stops before the closing empty entry, so an empty name gives -1 and not 50.
    for (int i = 0; i < kHudComponentCount; ++i)
        if (std::strcmp(name, kHudComponentNames[i]) == 0) return i;
    return -1;
}

// Takes the number HudComponentOfName gives. Its -1 falls to the default and yields 0, as do
// components without a fixed record, such as 14 ("Clothing") or 48 ("Tasks"); callers read 0 as no
// size to hold the block to.
size_t HudBlockSize(int component) {
    switch (component) {
        case 0: return kHudDetentionBlockSize;
        case 1: return kHudBigScriptTextBlockSize;
        case 2: return kHudSmallScriptTextBlockSize;
        case 3: return kHudMissionTimerBlockSize;
        case 4: return kHudHealthMeterBlockSize;
        case 5: return kHudEntityHealthBlockSize;
        case 6: return kHudTimeCycleBlockSize;
        case 7: return kHudNewspaperBlockSize;
        case 8: return kHudGenericCounterBlockSize;
        case 9: return kHudGenericTextBlockSize;
        case 10: return kHudRacingBlockSize;
        case 11: return kHudRadarBlockSize;
        case 13: return kHudMoneyBlockSize;
        case 15: return kHudClockWarningsBlockSize;
        case 16: return kHudPhotographyBlockSize;
        case 21: return kHudButtonHistoryBlockSize;
        case 22: return kHudDodgeballBlockSize;
        case 39: return kHudMonitorBlockSize;
        case 20: return kHudWeaponsBlockSize;
        case 38: return kHudTaggingMeterBlockSize;
        case 40: return kHudTutorialBlockSize;
        case 44: return kHudDiaryBlockSize;
        case 12: return kHudSecondaryBarBlockSize;
        case 17: return kHudStruggleButtonBlockSize;
        case 47: return kHudSocialErrandsBlockSize;
        // Numbers 23 to 37 are the fourteen social actions and "Social" itself, so those names
        // must stay together in the table.
        default: return component >= 23 && component <= 37 ? kHudSocialBlockSize : 0;
    }
}

// Works out the layout before building anything, so out is left alone on failure. Names are tested
// here for length only, not against the component table.
bool WriteHudDataFile(const std::vector<NamedBytes>& blocks, std::vector<uint8_t>& out, std::string& error) {
    // The running offset of the next block, starting after the 8-byte header and the 24-byte
    // entries: with two blocks the first starts at 56.
    size_t end = 8 + 24 * blocks.size();
    for (const NamedBytes& b : blocks) {
        if (b.name.empty() || b.name.size() > kHudBlockNameMax) {
            error = "block name \"" + b.name + "\" is empty or longer than 21 characters";
            return false;
        }
        // Tested before the block's own size is added, because only its start has to fit the
        // 16-bit entry. The last block may therefore reach beyond 65,535.
        if (end > 0xFFFF) {
            error = "block " + b.name + " starts past the 16-bit offsets";
            return false;
        }
        end += b.bytes.size();
    }
    if (end > kHudDataMaxSize) {
        error = "the file would be " + std::to_string(end) + " bytes, more than 114688";
        return false;
    }
    out = BuildBinArchive(blocks);
    return true;
}

bool CheckHudDataFile(const uint8_t* data, size_t size, std::string& error) {
    if (size > kHudDataMaxSize) {
        error = std::to_string(size) + " bytes, more than 114688";
        return false;
    }
    ByteReader r(data, size);
    r.U32();
    const uint32_t count = r.U32();
    // Dividing what remains, and not multiplying count by 24, keeps a huge count from wrapping
    // round. Once this passes, the entries read below all lie inside the data.
    if (!r.Ok() || count > r.Remaining() / 24) {
        error = "the directory does not fit the file";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // One byte more than the 22 read, left zero, so the name is terminated even when it fills
        // its whole field.
        char name[23] = {};
        r.Bytes(name, 22);
        const uint16_t offset = r.U16();
        const int component = HudComponentOfName(name);
        if (component < 0) {
            error = std::string("block \"") + name + "\" names no HUD component";
            return false;
        }
        // The offset is compared first because size - offset is unsigned and would wrap for an
        // offset past the end. A component without a fixed size needs only an offset within the
        // file.
        if (offset > size || size - offset < HudBlockSize(component)) {
            error = std::string("block ") + name + " runs past the end of the file";
            return false;
        }
    }
    return true;
}

namespace {

bool ReadWhole(const std::string& word, long lo, long hi, long& out) { return LoaderWordWhole(word, lo, hi, out); }

bool ReadDecimal(const std::string& word, float& out) { return LoaderWordDecimal(word, out); }

}  // namespace

// Reads line by line into a local list and hands it to blocks only at the end, so a failed parse
// leaves the caller's blocks as they were.
bool ParseHudDataText(const std::string& text, const std::string& file, std::vector<NamedBytes>& blocks,
                      std::string& error) {
    std::vector<NamedBytes> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Returns false in each case, so a caller can set the message and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    // Holds the latest block to its record size, which can be judged only once its fields have
    // ended. The fault is therefore reported at the next "block" line, or at the last line read.
    // "Time_Cycle" wants 24 bytes, which twelve i16 values fill.
    auto closeBlock = [&]() {
        if (out.empty()) return true;
        const size_t want = HudBlockSize(HudComponentOfName(out.back().name.c_str()));
        if (want != 0 && out.back().bytes.size() != want)
            return fail("block " + out.back().name + " holds " + std::to_string(out.back().bytes.size()) +
                        " bytes, its record " + std::to_string(want));
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        // The cut comes before the split into words, so a comment may follow values on the same
        // line; a line left blank is skipped but still counted.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string type;
        if (!(words >> type)) continue;
        std::vector<std::string> values;
        for (std::string w; words >> w;) values.push_back(w);
        if (type == "block") {
            if (values.size() != 1) return fail("a block takes one name");
            if (HudComponentOfName(values[0].c_str()) < 0) return fail("no HUD component is named " + values[0]);
            // Must run before the new block is added, since closeBlock looks at the last one in
            // the list.
            if (!closeBlock()) return false;
            out.push_back({values[0], {}});
            continue;
        }
        if (out.empty()) return fail("a field before the first block");
        if (values.empty()) return fail("a " + type + " line without values");
        ByteWriter w;
        for (const std::string& v : values) {
            long whole = 0;
            float decimal = 0.0f;
            if (type == "i16") {
                if (!ReadWhole(v, -32768, 32767, whole)) return fail("\"" + v + "\" is not a 16-bit number");
                w.u16(static_cast<uint16_t>(whole));
            } else if (type == "i32") {
                // The lower bound is written as a subtraction because 2147483648 does not fit a
                // 32-bit long.
                if (!ReadWhole(v, -2147483647L - 1, 2147483647L, whole)) return fail("\"" + v + "\" is not a 32-bit number");
                w.u32(static_cast<uint32_t>(whole));
            } else if (type == "u8") {
                if (!ReadWhole(v, 0, 255, whole)) return fail("\"" + v + "\" is not a byte");
                w.u8(static_cast<uint8_t>(whole));
            } else if (type == "float") {
                if (!ReadDecimal(v, decimal)) return fail("\"" + v + "\" is not a decimal");
                w.f32(decimal);
            } else if (type == "rgba") {
                // Counts the whole line, so eight values make two colours and six are refused.
                if (values.size() % 4 != 0) return fail("colours take four channels each");
                if (!ReadWhole(v, 0, 255, whole)) return fail("\"" + v + "\" is not a channel 0 to 255");
                w.u8(static_cast<uint8_t>(whole));
            } else if (type == "text8") {
                // Seven characters leave one byte of the 8-byte field over.
                if (v.size() > 7) return fail("\"" + v + "\" is longer than 7 characters");
                w.fixed(v, 8);
            } else {
                return fail("unknown field type " + type);
            }
        }
        const std::vector<uint8_t>& bytes = w.data();
        out.back().bytes.insert(out.back().bytes.end(), bytes.begin(), bytes.end());
    }
    // No "block" line follows the last block, so its size is checked here.
    if (!closeBlock()) return false;
    blocks = std::move(out);
    return true;
}

}  // namespace formats
