/*
 * Paints flat-coloured pictures for five animals and packs each animal's into three texture
 * dictionaries. Sets() holds the data: per animal a skin colour, the split counts and a list of
 * entries. AppendSampleDissectionAnimalTextures walks that list in order, lets Paint() choose the
 * painter for an entry's kind, adds a mask beside each cut-out shape and writes the dictionaries.
 * Organs take their shape from the dissection traces, so the place and scale in an organ's entry
 * must agree with its trace.
 */
#include "writers/formats/SampleDissectionAnimals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/DissectionAnimalTraces.h"
#include "formats/DissectionOutlines.h"
#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace dissection_animal_pictures {

using paint::Filled;
using paint::MaskOf;

// Colours hold red, green, blue and alpha from the high byte down. Zero alpha marks a texel as
// lying outside a shape, which FlapPicture relies on.
constexpr uint32_t kClear = 0u, kBoard = 0xB08A5CFFu, kTray = 0x9A7448FFu;

// A new kind needs a decision in Masked() and a case in Paint(), whose default paints a plain
// blob.
enum Kind { kPicture, kGuts, kFlap, kFlapOpen, kOrgan, kBlob };

// One texture of an animal's set: an organ with a close-up names the cut
// stage whose loop outlines it and where the close-up lies.
struct Entry {
    std::string name;
    Kind kind;
    uint32_t colour;
    // The trace stage to look up; -1 for entries that have no loop.
    int stage = -1;
    // The close-up's origin is subtracted from the loop's nodes and the scale divides them, so the
    // scale must not be zero.
    float x = 0.0f, y = 0.0f, scale = 1.0f;
    // An organ falls back to this size too when it has no closed trace.
    int width = 64, height = 64;  // a blob's or a flap's size
};

struct AnimalSet {
    int animal;
    const char* dictionary;  // the three are this with 1, 2 and 3
    // These count entries, not textures, since masks come on top; whatever is left after both goes
    // to the third dictionary.
    int firstCount, secondCount;
    uint32_t skin;
    std::vector<Entry> entries;
};

// The board pictures fill their whole rectangle, so they need no mask; the other kinds are shapes
// on a clear ground.
bool Masked(Kind kind) { return kind != kPicture && kind != kGuts; }

// The board with the animal lying on it; opened, its inside shows.
TplPicture BoardPicture(uint32_t skin, bool guts) {
    TplPicture pic = Filled(128, 96, kBoard);
    paint::Box(pic, 0, 88, 128, 96, kTray);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Texel centres are mapped so that the outline's unit square covers 96 by 88 texels
            // around (64, 46): x = 16 gives (16.5 - 64) / 48, about -0.99.
            const float u = (float(x) + 0.5f - 64.0f) / 48.0f, v = (float(y) + 0.5f - 46.0f) / 44.0f;
            if (!InsideOutline(dissection::kRoundBody, dissection::kRoundBodyPoints, u, v)) continue;
            // Enlarging the coordinates shrinks the shape that passes the test: the inside shows
            // in the middle 1/1.3 (77%) of the body's width and 1/1.2 (83%) of its height, leaving
            // a border of skin.
            const bool inner = guts && InsideOutline(dissection::kRoundBody, dissection::kRoundBodyPoints, u * 1.3f,
                                                     v * 1.2f);
            pic.rgba[size_t(y) * 128 + size_t(x)] = inner ? 0x8C2A2AFFu : skin;
        }
    }
    return pic;
}

// A filled outline in the unit square with a darker rim.
TplPicture OutlinePicture(int width, int height, const OutlinePoint* points, int count, uint32_t colour) {
    TplPicture pic = Filled(width, height, kClear);
    // Halves each colour channel in one step. The mask drops the bit that slides in from the
    // channel above, and full alpha is put back: 0xD88C8CFF becomes 0x6C4646FF.
    const uint32_t rim = ((colour >> 1) & 0x7F7F7F00u) | 0xFFu;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Texel centres run over -1 to 1: in a width of 64, x = 0 gives -0.984 and x = 63
            // gives 0.984.
            const float u = (float(x) + 0.5f) / float(width) * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / float(height) * 2.0f - 1.0f;
            if (!InsideOutline(points, count, u, v)) continue;
            // A texel is rim when it passes the first test but not this one, which leaves roughly
            // the outer 11% of the distance from the picture's centre to the outline.
            const bool inner = InsideOutline(points, count, u * 1.12f, v * 1.12f);
            pic.rgba[size_t(y) * size_t(width) + size_t(x)] = inner ? colour : rim;
        }
    }
    return pic;
}

// An oval made of 24 corners 15 degrees apart. The radius of 0.95 keeps it off the picture's edge,
// by 1.6 texels in a width of 64.
TplPicture Blob(int width, int height, uint32_t colour) {
    OutlinePoint ring[24];
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 6.2831853f / 24.0f;
        ring[i] = {0.95f * std::cos(a), 0.95f * std::sin(a)};
    }
    return OutlinePicture(width, height, ring, 24, colour);
}

// The organ as its close-up's loop draws it: the loop brought back into the
// texture's square at the close-up's scale, the texture just big enough.
TplPicture OrganPicture(int animal, const Entry& e) {
    const dissection::TraceRow* row = dissection::FindAnimalTrace(animal, 0, e.stage);
    // Without a trace, or with one that is not a closed loop, there is nothing to fill, so an oval
    // of the entry's own size stands in.
    if (row == nullptr || row->closed == 0) return Blob(e.width, e.height, e.colour);
    const OutlinePoint* nodes = dissection::CachedAnimalTraceNodes(*row);
    // Holds kMaxTraceNodes points, so a row's count must stay within that.
    OutlinePoint rel[kMaxTraceNodes];
    // The largest reach from the centre on each axis; starting at 1 keeps the picture from
    // shrinking to nothing.
    float ex = 1.0f, ey = 1.0f;
    for (int i = 0; i < row->count; ++i) {
        // A row with a positive outlineScale has its nodes multiplied by it and already centred,
        // so no origin is taken off; otherwise the nodes are in the close-up's coordinates.
        const float k = row->outlineScale > 0.0f ? row->outlineScale : 1.0f;
        const float cx = row->outlineScale > 0.0f ? 0.0f : e.x, cy = row->outlineScale > 0.0f ? 0.0f : e.y;
        // For the gills at (3.5, -14) with scale 1.32, a node at (36.5, -14) of a row without
        // outlineScale comes to (25, 0).
        rel[i] = {(nodes[i].x * k - cx) / e.scale, (nodes[i].y * k - cy) / e.scale};
        ex = std::max(ex, std::fabs(rel[i].x));
        ey = std::max(ey, std::fabs(rel[i].y));
    }
    // Half the width: the reach plus 4%, rounded up to an even number and held to 128. A reach of
    // 30 gives 31.2, then 32, so a picture 64 wide; a loop reaching past 128 is cut at the edge.
    const int hx = std::min(128, int(std::ceil(ex * 1.04f / 2.0f)) * 2);
    const int hy = std::min(128, int(std::ceil(ey * 1.04f / 2.0f)) * 2);
    // Dividing by the half size gives OutlinePicture its -1 to 1 range, and since the picture is
    // twice that size, one texel equals one unit of the scaled loop.
    for (int i = 0; i < row->count; ++i) rel[i] = {rel[i].x / float(hx), rel[i].y / float(hy)};
    return OutlinePicture(2 * hx, 2 * hy, rel, row->count, e.colour);
}

TplPicture FlapPicture(const Entry& e, bool open) {
    TplPicture pic = Blob(e.width, e.height, e.colour);
    // Halving a channel and adding 0x40 keeps it between 0x40 and 0xBF, so nothing carries into
    // its neighbour: 0xF0B8B0FF turns to 0xB89C98FF. Clear texels are skipped, so the outline and
    // its mask stay the same as the closed flap's.
    if (open) {
        // The flap's underside shows once it is turned back.
        for (uint32_t& t : pic.rgba)
            if ((t & 0xFFu) != 0) t = ((t >> 1) & 0x7F7F7F00u) + 0x40404000u + 0xFFu;
    }
    return pic;
}

TplPicture Paint(const AnimalSet& set, const Entry& e) {
    switch (e.kind) {
        case kPicture:
            return BoardPicture(set.skin, false);
        case kGuts:
            return BoardPicture(set.skin, true);
        case kFlap:
            return FlapPicture(e, false);
        case kFlapOpen:
            return FlapPicture(e, true);
        case kOrgan:
            return OrganPicture(set.animal, e);
        default:
            return Blob(e.width, e.height, e.colour);
    }
}

constexpr uint32_t kHeartRed = 0xB02A30FFu, kLiverBrown = 0x6E2A1EFFu, kStomachPink = 0xD88C8CFFu,
                   kGutsPink = 0xE0A0A0FFu, kLungsPink = 0xE07C88FFu;

// Each animal's entries in the order its lesson loads them.
std::vector<AnimalSet> Sets() {
    // The colour is left at 0 because BoardPicture takes the set's skin instead.
    const auto board = [](const std::string& name, Kind kind) { return Entry{name, kind, 0u}; };
    const auto flap = [](const std::string& name, bool open, uint32_t colour) {
        return Entry{name, open ? kFlapOpen : kFlap, colour, -1, 0.0f, 0.0f, 1.0f, 48, 96};
    };
    // Width and height keep their default of 64, used only if the trace cannot be drawn.
    const auto organ = [](const char* name, uint32_t colour, int stage, float x, float y, float scale) {
        return Entry{name, kOrgan, colour, stage, x, y, scale};
    };
    const auto blob = [](const char* name, uint32_t colour, int width, int height) {
        return Entry{name, kBlob, colour, -1, 0.0f, 0.0f, 1.0f, width, height};
    };
    // Adds eight entries, right before left within each state. The last of the four states is the
    // one painted as open, so the order of the names matters.
    const auto flaps = [&](std::vector<Entry>& e, const char* prefix, const char* const states[4], bool sideFirst,
                           uint32_t colour) {
        for (int s = 0; s < 4; ++s) {
            for (const char* side : {"r", "l"}) {
                // Gives "pig_flap_r_close" with the side first and "bird_flap_closed_r" without.
                const std::string name = sideFirst ? std::string(prefix) + side + "_" + states[s]
                                                   : std::string(prefix) + states[s] + "_" + side;
                e.push_back(flap(name, s == 3, colour));
            }
        }
    };
    std::vector<AnimalSet> sets;

    // The counts 4 and 3 put four boards in the first dictionary, the last board, the eye and the
    // skin flap in the second, and the remaining three organs in the third.
    sets.push_back({2, "MG_BioPerch", 4, 3, 0x7A8A4AFFu,
                    {board("perch_long", kPicture), board("perch_close", kPicture), board("perch_guts", kGuts),
                     board("perch_long_2p", kPicture), board("perch_guts_2p", kGuts),
                     organ("perch_eye", 0xE8E0A0FFu, 2, 0.0f, 0.0f, 1.415f),
                     organ("perch_skinflap", 0x9AA86AFFu, 4, -37.5f, 38.5f, 0.715f),
                     organ("perch_gills", 0xC04050FFu, 7, 3.5f, -14.0f, 1.32f),
                     organ("perch_liver", kLiverBrown, 10, 14.0f, -1.0f, 1.45f),
                     organ("perch_stomach", kStomachPink, 13, 11.5f, 4.0f, 1.39f)}});

    {
        // The split runs through the flaps: the second dictionary's eight entries end with the
        // right flap pulled, and the left one pulled opens the third. Inserting an entry shifts
        // every later one.
        AnimalSet pig{4, "MG_BioPig", 4, 8, 0xE8A8A0FFu,
                      {board("pig_long", kPicture), board("pig_close", kPicture), board("pig_guts", kGuts),
                       board("pig_2p_long", kPicture), board("pig_2p_guts", kGuts),
                       organ("pig_snout", 0xF0B0B0FFu, 2, 35.0f, -5.0f, 1.45f),
                       organ("pig_cord", 0xD8B8A8FFu, 5, 0.0f, -13.5f, 1.2f)}};
        // The pig's first state is "close", where the bird and the rat have "closed".
        static const char* const kStates[4] = {"close", "pinch", "pull", "open"};
        flaps(pig.entries, "pig_flap_", kStates, true, 0xF0B8B0FFu);
        pig.entries.push_back(organ("pig_heart", kHeartRed, 13, 6.0f, 2.0f, 1.26f));
        pig.entries.push_back(organ("pig_lungs", kLungsPink, 16, 20.0f, -13.0f, 1.17f));
        // Comes before the stomach although its stage number is higher: the place in this list
        // decides the dictionary, not the stage.
        pig.entries.push_back(organ("pig_intes", kGutsPink, 22, 22.5f, -1.0f, 1.12f));
        pig.entries.push_back(organ("pig_stomach", kStomachPink, 19, 23.0f, -10.0f, 1.506f));
        sets.push_back(pig);
    }
    {
        // Twenty entries in all: three, then six up to the pinched left flap, then eleven.
        AnimalSet bird{3, "MG_BioPigeon", 3, 6, 0x9098A8FFu,
                       {board("bird_long", kPicture), board("bird_close", kPicture), board("bird_guts", kGuts),
                        board("bird_2p_long", kPicture), board("bird_2p_guts", kGuts)}};
        static const char* const kStates[4] = {"closed", "pinch", "pull", "open"};
        flaps(bird.entries, "bird_flap_", kStates, false, 0xB0B8C8FFu);
        bird.entries.push_back(organ("bird_heart", kHeartRed, 7, 0.0f, 0.0f, 1.0f));
        bird.entries.push_back(organ("bird_liver", kLiverBrown, 10, 26.0f, 3.0f, 1.0f));
        // The gizzard is cut open along a line: painted to cover it.
        bird.entries.push_back(blob("bird_gizz_open", 0x8C3A3AFFu, 80, 200));
        bird.entries.push_back(blob("bird_gizz_closed", 0xA85A4AFFu, 80, 200));
        bird.entries.push_back(blob("bird_pebble_a", 0x9A9A90FFu, 24, 20));
        bird.entries.push_back(blob("bird_pebble_b", 0x8A8478FFu, 24, 20));
        bird.entries.push_back(blob("bird_pebble_c", 0xA8A498FFu, 24, 20));
        sets.push_back(bird);
    }
    {
        // The second dictionary ends with the right flap pinched, so the two pinched flaps lie in
        // different dictionaries.
        AnimalSet rat{1, "MG_BioRat", 3, 5, 0xA89888FFu,
                      {board("rat_long", kPicture), board("rat_close", kPicture), board("rat_guts", kGuts),
                       board("rat_2p_long", kPicture), board("rat_2p_guts", kGuts)}};
        static const char* const kStates[4] = {"closed", "pinch", "pull", "open"};
        flaps(rat.entries, "rat_flap_", kStates, false, 0xC0B0A0FFu);
        rat.entries.push_back(organ("rat_heart", kHeartRed, 7, 9.5f, -8.5f, 0.985f));
        rat.entries.push_back(organ("rat_liver", kLiverBrown, 10, 22.0f, -6.0f, 1.23f));
        rat.entries.push_back(organ("rat_intes", kGutsPink, 13, 13.5f, 0.5f, 1.04f));
        rat.entries.push_back(organ("rat_testes", 0xE8D0C0FFu, 16, 12.0f, -66.0f, 1.505f));
        sets.push_back(rat);
    }
    sets.push_back({6, "MG_BioTurtle", 4, 4, 0x6A8A4AFFu,
                    {board("turtle_long", kPicture), board("turtle_close", kPicture), board("turtle_guts", kGuts),
                     board("turtle_2p_long", kPicture), board("turtle_2p_guts", kGuts),
                     blob("turtle_belly", 0xD8C878FFu, 160, 128),
                     organ("turtle_heart", kHeartRed, 7, 3.5f, -14.0f, 2.5f),
                     organ("turtle_liver", kLiverBrown, 16, 2.0f, -5.0f, 1.15f),
                     organ("turtle_lungs", kLungsPink, 4, 4.0f, -14.0f, 1.5f),
                     organ("turtle_stomach", kStomachPink, 10, 6.0f, -75.0f, 1.65f),
                     organ("turtle_intes", kGutsPink, 13, 20.0f, 1.5f, 1.65f)}});
    return sets;
}

}  // namespace dissection_animal_pictures

void AppendSampleDissectionAnimalTextures(std::vector<NamedBytes>& members) {
    using namespace dissection_animal_pictures;
    for (const AnimalSet& set : Sets()) {
        std::vector<TexDictEntry> parts[3];
        for (int i = 0; i < int(set.entries.size()); ++i) {
            const Entry& e = set.entries[size_t(i)];
            // For the pig, with counts 4 and 8, entries 0 to 3 go to part 0, 4 to 11 to part 1 and
            // the rest to part 2.
            const int part = i < set.firstCount ? 0 : i < set.firstCount + set.secondCount ? 1 : 2;
            const TplPicture pic = Paint(set, e);
            parts[part].push_back({e.name, WriteTplImage(pic)});
            // The mask is made from the finished picture and goes straight after it into the same
            // dictionary, under the name with "_x" added.
            if (Masked(e.kind)) parts[part].push_back({e.name + "_x", WriteTplImage(MaskOf(pic))});
        }
        for (int part = 0; part < 3; ++part)
            members.push_back({std::string(set.dictionary) + std::to_string(part + 1) + ".txd",
                               WriteTexDictionary(parts[part])});
    }
}

}  // namespace formats
