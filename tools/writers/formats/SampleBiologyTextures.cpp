/*
 * Paints small RGBA pictures from discs, thick lines and filled outlines, encodes them as TPL
 * images and packs them into texture dictionaries appended to the caller's member list. Discs,
 * lines and outlines all end in Put, which overwrites a pixel and does not blend, so the order of
 * drawing decides what shows. Tools, icons and guides share one dictionary. For the animals, an
 * AnimalLook drives Board, Flap and Organ, and AppendAnimal lines the results up in one list and
 * cuts it into three dictionaries by two counts. List order and counts belong together: adding or
 * moving a picture can push others into a different dictionary.
 */
#include "writers/formats/SampleBiologyTextures.h"

#include <cmath>
#include <string>

#include "formats/DissectionOutlines.h"
#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

// Named apart: the writers are built as one unit with the other pictures.
namespace biology_pictures {

using paint::Filled;

// Colours are packed as RGBA with alpha in the lowest byte, so 0 is fully transparent and an
// ending of FF is opaque.
constexpr uint32_t kClear = 0u, kTray = 0x5A6A78FFu, kTrayRim = 0x3A4652FFu, kSteel = 0xC8CCD4FFu,
                   kDark = 0x303038FFu, kGold = 0xEBC810FFu, kWhite = 0xF0F0F0FFu;

// Scales the three colour bytes by k and keeps alpha as it is. Results are cut to whole numbers
// and capped at 255, so a k above 1 cannot spill into the neighbouring byte. For example
// 0x6A9A3AFF at 0.6 gives 63, 92 and 34, that is 0x3F5C22FF.
uint32_t Shade(uint32_t c, float k) {
    auto ch = [&](int s) { return uint32_t(std::fmin(255.0f, float((c >> s) & 0xFFu) * k)) << s; };
    return ch(24) | ch(16) | ch(8) | (c & 0xFFu);
}

// Pixels outside the picture are dropped, so the shape painters may run over an edge without
// clipping first. The colour replaces what was there, alpha included.
void Put(TplPicture& pic, int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) pic.rgba[size_t(y) * pic.width + size_t(x)] = c;
}

// Fills an outline of the unit square stretched over the box (x0, y0) to
// (x1, y1), its rim a little darker.
void FillOutline(TplPicture& pic, const OutlinePoint* points, int count, float x0, float y0, float x1, float y1,
                 uint32_t colour) {
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            // Maps the pixel's centre into the outline's own range, -1 to 1 across the box. In a
            // box from 0 to 20, pixel 0 has its centre at 0.5 and lands on -0.95. The box needs a
            // width and height other than zero, as both are divisors.
            const float u = (float(x) + 0.5f - x0) / (x1 - x0) * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f - y0) / (y1 - y0) * 2.0f - 1.0f;
            if (!InsideOutline(points, count, u, v)) continue;
            // A pixel is rim when pushing it 12% further from the box's centre takes it out of the
            // outline. Where the outline reaches 1.0, a point at 0.90 moves to 1.008 and is rim,
            // while one at 0.89 moves to 0.997 and is not.
            const bool rim = !InsideOutline(points, count, u * 1.12f, v * 1.12f);
            Put(pic, x, y, rim ? Shade(colour, 0.6f) : colour);
        }
    }
}

// Tests pixel centres against the radius, giving a hard edge without smoothing. A smaller disc
// painted over a larger one leaves a ring, which several pictures below use for borders.
void Disc(TplPicture& pic, float cx, float cy, float r, uint32_t colour) {
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) < r) Put(pic, x, y, colour);
        }
    }
}

// Stamps discs along the segment, so the ends are round and reach half the width beyond the end
// points.
void Line(TplPicture& pic, float ax, float ay, float bx, float by, float width, uint32_t colour) {
    // The extra step keeps the stamps less than a pixel apart and avoids dividing by zero when
    // both ends coincide. From (8, 4) to (8, 44) the length is 40, giving 41 steps and 42 stamps.
    const int steps = int(std::hypot(bx - ax, by - ay)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        Disc(pic, ax + (bx - ax) * t, ay + (by - ay) * t, width * 0.5f, colour);
    }
}

// The lesson names a mask beside most pictures; the pictures carry their
// own alpha, which is what is drawn, so the masks are left out of the disc
// to keep it small.
void AddPicture(std::vector<TexDictEntry>& entries, const std::string& name, bool, const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
}

NamedBytes Dictionary(const std::string& name, const std::vector<TexDictEntry>& entries) {
    return {name + ".txd", WriteTexDictionary(entries)};
}

// The tools, the tray's icons, the guides and the dish.
std::vector<TexDictEntry> ClassTextures() {
    // Entries are stored in the order they are painted and added here. Backgrounds start out
    // clear, so only the painted shape is visible.
    std::vector<TexDictEntry> e;
    {
        TplPicture hand = Filled(32, 32, kClear);
        Disc(hand, 16.0f, 20.0f, 9.0f, 0xE8C8A0FFu);
        // Four fingers at x 9, 13.5, 18 and 22.5. They start at y 14, inside the palm, which
        // begins at y 11, so no gap shows between them.
        for (int f = 0; f < 4; ++f) Line(hand, 9.0f + 4.5f * float(f), 14.0f, 9.0f + 4.5f * float(f), 4.0f, 3.5f, 0xE8C8A0FFu);
        AddPicture(e, "hand2", true, hand);
    }
    {
        TplPicture glass = Filled(32, 32, kClear);
        Disc(glass, 13.0f, 13.0f, 10.0f, kDark);
        // The lens replaces the dark disc's middle, alpha included, so it really is see-through
        // and a dark ring 2.5 pixels wide remains round it.
        Disc(glass, 13.0f, 13.0f, 7.5f, 0xB0D8F0A0u);
        Line(glass, 20.0f, 20.0f, 29.0f, 29.0f, 4.0f, 0x7A5230FFu);
        AddPicture(e, "magnifying", true, glass);
    }
    // Paints one long tool and appends it to the list. A split tool gets a second leg that starts
    // apart at x 11 and meets the first at (8, 44). The head comes last so that it covers the
    // shaft.
    auto tool = [&](const char* name, uint32_t head, bool split) {
        TplPicture pic = Filled(16, 48, kClear);
        Line(pic, 8.0f, 4.0f, 8.0f, 44.0f, split ? 2.0f : 2.5f, kSteel);
        if (split) Line(pic, 11.0f, 6.0f, 8.0f, 44.0f, 2.0f, kSteel);
        Disc(pic, 8.0f, 40.0f, 4.0f, head);
        AddPicture(e, name, true, pic);
    };
    tool("pin_long", 0xD02020FFu, false);
    tool("forceps", kSteel, true);
    tool("scalpel", kDark, false);
    {
        TplPicture pin = Filled(16, 16, kClear);
        Disc(pin, 8.0f, 8.0f, 6.0f, 0xD02020FFu);
        Disc(pin, 6.5f, 6.5f, 2.0f, kWhite);
        AddPicture(e, "pin", true, pin);
    }
    // The loop below picks each icon's drawing by its position here, so the names and the index
    // tests must change together.
    const char* const icons[4] = {"icon_magnify", "icon_pin", "icon_forceps", "icon_scalpel"};
    for (int i = 0; i < 4; ++i) {
        TplPicture pic = Filled(64, 64, kClear);
        Disc(pic, 32.0f, 32.0f, 30.0f, 0x2E4A8AFFu);
        Disc(pic, 32.0f, 32.0f, 27.0f, 0x3E5A9AFFu);
        if (i == 0) {
            Disc(pic, 28.0f, 28.0f, 12.0f, kWhite);
            // Repaints the middle in the badge's inner colour to turn the white disc into a ring.
            // The two colours must stay equal or the lens shows as a patch.
            Disc(pic, 28.0f, 28.0f, 8.0f, 0x3E5A9AFFu);
            Line(pic, 36.0f, 36.0f, 46.0f, 46.0f, 5.0f, kWhite);
        } else {
            // The other three icons share this upright stroke and add one mark each: a second leg,
            // a red head or a slanted blade.
            Line(pic, 32.0f, 12.0f, 32.0f, 52.0f, 4.0f, kWhite);
            if (i == 2) Line(pic, 40.0f, 14.0f, 33.0f, 52.0f, 4.0f, kWhite);
            if (i == 1) Disc(pic, 32.0f, 14.0f, 6.0f, 0xD02020FFu);
            if (i == 3) Line(pic, 32.0f, 12.0f, 38.0f, 28.0f, 5.0f, kWhite);
        }
        AddPicture(e, icons[i], true, pic);
    }
    {
        TplPicture dot = Filled(8, 8, kClear);
        Disc(dot, 4.0f, 4.0f, 3.5f, kWhite);
        AddPicture(e, "cut_dot", true, dot);
    }
    {
        TplPicture arrow = Filled(32, 32, kClear);
        Line(arrow, 16.0f, 4.0f, 16.0f, 28.0f, 4.0f, kGold);
        Line(arrow, 16.0f, 28.0f, 8.0f, 20.0f, 4.0f, kGold);
        Line(arrow, 16.0f, 28.0f, 24.0f, 20.0f, 4.0f, kGold);
        AddPicture(e, "bio_arrow", true, arrow);
    }
    {
        TplPicture bonus = Filled(48, 48, kClear);
        Disc(bonus, 24.0f, 24.0f, 22.0f, kDark);
        Disc(bonus, 24.0f, 24.0f, 19.0f, kWhite);
        Line(bonus, 24.0f, 24.0f, 24.0f, 10.0f, 3.0f, kDark);
        Line(bonus, 24.0f, 24.0f, 34.0f, 24.0f, 3.0f, kDark);
        AddPicture(e, "bio_bonus", true, bonus);
    }
    {
        TplPicture target = Filled(24, 24, kClear);
        Line(target, 4.0f, 4.0f, 20.0f, 20.0f, 3.5f, kWhite);
        Line(target, 20.0f, 4.0f, 4.0f, 20.0f, 3.5f, kWhite);
        AddPicture(e, "x_target", true, target);
    }
    {
        TplPicture dish = Filled(96, 96, kClear);
        Disc(dish, 48.0f, 48.0f, 46.0f, 0xD8E8F0C0u);
        // The inner disc replaces the outer one's alpha of C0 with 80, so the dish's floor is
        // fainter than its 5 pixel rim. With blending it would come out denser instead.
        Disc(dish, 48.0f, 48.0f, 41.0f, 0xEAF4F880u);
        AddPicture(e, "petri_dish", true, dish);
    }
    return e;
}

// An animal's look: the body's colours and size on the one-player board,
// and its organs.
struct AnimalLook {
    const char* prefix;
    uint32_t skin, inside;
    // Measured in units of a 640 by 480 screen with the origin at its centre, as are the limb
    // ends. Board turns them into pixels.
    float halfWidth, halfHeight, centreY;
    bool wings;
    OutlinePoint limbs[4];
    // Flap names are "<prefix>_flap_<state>_<side>" or, for the frog,
    // "<prefix>_flap_<side>_<state>".
    bool sideFirst;
    // Filled from the front: the first null ends the list, and the colours below are matched by
    // position.
    const OrganShape* organs[4];
    uint32_t organColours[4];
};

// The board picture over the whole screen: the tray, and on it the animal
// (closed, opened or none) where the one-player guides lie.
TplPicture Board(const AnimalLook& a, int width, int height, int body, float bodyX, float bodyScale) {
    // The value of body chooses the picture: 0 is the empty tray, 1 the closed animal and 2 the
    // opened one.
    TplPicture pic = Filled(width, height, kTray);
    paint::Box(pic, 0, 0, width, 2, kTrayRim);
    paint::Box(pic, 0, height - 2, width, height, kTrayRim);
    if (body == 0) return pic;
    const float sx = float(width) / 640.0f, sy = float(height) / 480.0f;
    // Scales about the screen's centre, shifts to 0 to 640, then shrinks to the picture. With a
    // width of 80, sx is 0.125, so the frog's sides at -120 and 120 fall on pixels 25 and 55; at
    // half body scale they fall on 32.5 and 47.5.
    auto px = [&](float x) { return (bodyX + x * bodyScale + 320.0f) * sx; };
    auto py = [&](float y) { return (y * bodyScale + 240.0f) * sy; };
    for (const OutlinePoint& limb : a.limbs) {
        // A limb starts nearer the body's middle, at 0.3 of its end's x and 0.6 of its distance
        // from centreY. It is drawn before the body, which then covers whatever lies beneath it.
        Line(pic, px(limb.x * 0.3f), py(a.centreY + (limb.y - a.centreY) * 0.6f), px(limb.x), py(limb.y),
             10.0f * sx * bodyScale, Shade(a.skin, 0.85f));
    }
    if (a.wings) {
        for (float side : {-1.0f, 1.0f}) {
            for (int k = 0; k < 6; ++k) {
                // Six strokes fan out from one shoulder point on each side. Their tips are 45
                // units apart, from 140 above centreY to 85 below it.
                Line(pic, px(side * a.halfWidth * 0.5f), py(a.centreY - 60.0f), px(side * (a.halfWidth + 160.0f)),
                     py(a.centreY - 140.0f + 45.0f * float(k)), 5.0f * sx * bodyScale, Shade(a.skin, 0.7f));
            }
        }
    }
    FillOutline(pic, dissection::kRoundBody, dissection::kRoundBodyPoints, px(-a.halfWidth), py(a.centreY - a.halfHeight),
                px(a.halfWidth), py(a.centreY + a.halfHeight), a.skin);
    if (body == 2) {
        // The opening is 0.6 of the body's width and 0.85 of its height, so a border of skin stays
        // visible round it.
        FillOutline(pic, dissection::kRoundBody, dissection::kRoundBodyPoints, px(-a.halfWidth * 0.6f),
                    py(a.centreY - a.halfHeight * 0.85f), px(a.halfWidth * 0.6f), py(a.centreY + a.halfHeight * 0.85f),
                    a.inside);
    }
    return pic;
}

// A skin flap: closed, pinched (a fold at its grab), pulled (narrower) or
// open (wider, its inside showing); the right flap lies on the viewer's left.
TplPicture Flap(const AnimalLook& a, int state, bool right) {
    // States follow kStates in AppendAnimal: 0 closed, 1 pinched, 2 pulled, 3 open. Only the open
    // flap gets the wider picture.
    const int width = state == 3 ? 32 : 20, height = 112;
    TplPicture pic = Filled(width, height, kClear);
    const float w = state == 2 ? float(width) * 0.8f : float(width);
    // A pulled flap is 16 of its 20 pixels wide. The right one starts at x 4 and the left one at
    // 0, so each keeps its own outer edge of the picture and gives way at the other.
    const float x0 = right ? float(width) - w : 0.0f;
    FillOutline(pic, dissection::kFlapRight, dissection::kFlapRightPoints, x0, 0.0f, x0 + w, float(height),
                state == 3 ? Shade(a.inside, 1.2f) : a.skin);
    if (state == 1) Line(pic, float(width) / 2.0f, 50.0f, float(width) / 2.0f, 62.0f, 3.0f, Shade(a.skin, 0.6f));
    return pic;
}

// The picture has the shape's own size and the outline is stretched over all of it, so the pixels
// line up with the outline's points.
TplPicture Organ(const OrganShape& shape, uint32_t colour) {
    TplPicture pic = Filled(shape.width, shape.height, kClear);
    FillOutline(pic, shape.points, shape.pointCount, 0.0f, 0.0f, float(shape.width), float(shape.height), colour);
    return pic;
}

// Holds a finished picture until its place in the list is known, since organs and flaps can come
// in either order.
struct Entry {
    std::string name;
    bool mask;
    TplPicture picture;
};

// The pictures in the order of the lesson's texture table, split over the
// three dictionaries by its counts.
void AppendAnimal(std::vector<NamedBytes>& members, const AnimalLook& a, const char* const dictionaries[3],
                  int firstCount, int secondCount) {
    const std::string p = a.prefix;
    std::vector<Entry> order;
    order.push_back({p + "_long", false, Board(a, 80, 60, 1, 0.0f, 1.0f)});
    order.push_back({p + "_close", false, Board(a, 80, 60, 2, 0.0f, 1.0f)});
    order.push_back({p + "_guts", false, Board(a, 20, 15, 0, 0.0f, 1.0f)});
    order.push_back({p + "_2p_long", false, Board(a, 80, 60, 2, 0.0f, 0.5f)});
    order.push_back({p + "_2p_guts", false, Board(a, 20, 15, 0, 0.0f, 1.0f)});
    std::vector<Entry> organs, flaps;
    // Stops at the first null, so an animal may have fewer than four organs.
    for (int i = 0; i < 4 && a.organs[i] != nullptr; ++i) {
        organs.push_back({a.organs[i]->texture, true, Organ(*a.organs[i], a.organColours[i])});
    }
    static const char* const kStates[4] = {"closed", "pinch", "pull", "open"};
    for (int s = 0; s < 4; ++s) {
        for (bool right : {true, false}) {
            const std::string side = right ? "r" : "l";
            const std::string name =
                a.sideFirst ? p + "_flap_" + side + "_" + kStates[s] : p + "_flap_" + kStates[s] + "_" + side;
            flaps.push_back({name, true, Flap(a, s, right)});
        }
    }
    // The flag that sets the flap names also sets the order: organs before flaps when the side
    // comes first in the name, otherwise flaps before organs.
    const std::vector<Entry>* const parts[2] = {a.sideFirst ? &organs : &flaps, a.sideFirst ? &flaps : &organs};
    for (const std::vector<Entry>* part : parts) order.insert(order.end(), part->begin(), part->end());
    // Running ends of the three dictionaries, the last taking what remains. The frog has 5 boards,
    // 3 organs and 8 flaps; counts 3 and 4 give ends 3, 7 and 16, so the second holds both
    // two-player boards, the heart and the stomach. The two counts together must not exceed the
    // list's length, or the loop below reads past it.
    const int ends[3] = {firstCount, firstCount + secondCount, int(order.size())};
    int at = 0;
    for (int d = 0; d < 3; ++d) {
        std::vector<TexDictEntry> e;
        // The position carries on from one dictionary to the next, so each picture is stored once.
        for (; at < ends[d]; ++at) AddPicture(e, order[size_t(at)].name, order[size_t(at)].mask, order[size_t(at)].picture);
        members.push_back(Dictionary(dictionaries[d], e));
    }
}

}  // namespace biology_pictures

void AppendSampleBiologyTextures(std::vector<NamedBytes>& members) {
    using namespace biology_pictures;
    namespace d = dissection;
    members.push_back(Dictionary("MG_Biology", ClassTextures()));
    // The frog is the one animal with the side first in its flap names. Its fourth organ is null,
    // so the fourth colour is never read.
    const AnimalLook frog{"frog", 0x6A9A3AFFu, 0xB04A4AFFu, 120.0f, 170.0f, -6.0f, false,
                          {{-54.0f, -120.0f}, {61.0f, -124.0f}, {-32.0f, 135.0f}, {29.0f, 122.5f}}, true,
                          {&d::kFrogHeart, &d::kFrogStomach, &d::kFrogIntestines, nullptr},
                          {0xA82020FFu, 0xD0A070FFu, 0xD88898FFu, 0}};
    const char* frogDictionaries[3] = {"MG_BioFrog1", "MG_BioFrog2", "MG_BioFrog3"};
    AppendAnimal(members, frog, frogDictionaries, 3, 4);
    const AnimalLook alien{"alien", 0x8AB0A8FFu, 0x604A90FFu, 105.0f, 178.0f, -5.0f, false,
                           {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}}, false,
                           {&d::kAlienHeart, &d::kAlienKidney, &d::kAlienSpleen, &d::kAlienStomach},
                           {0x40C0E0FFu, 0xE0A030FFu, 0xA040C0FFu, 0x80D040FFu}};
    const char* alienDictionaries[3] = {"MG_BioAlien1", "MG_BioAlien2", "MG_BioAlien3"};
    // With 17 pictures, the first dictionary takes the boards and one closed flap, the second the
    // next six flaps, and the third the last open flap and four organs.
    AppendAnimal(members, alien, alienDictionaries, 6, 6);
    const AnimalLook bat{"bat", 0x5A4A40FFu, 0xA04848FFu, 105.0f, 178.0f, -5.0f, true,
                         {{-64.0f, -116.0f}, {70.0f, -115.0f}, {-75.0f, 115.0f}, {75.0f, 120.0f}}, false,
                         {&d::kBatHeart, &d::kBatLungs, &d::kBatLiver, nullptr},
                         {0xA82020FFu, 0xE8A0A8FFu, 0x7A2A2AFFu, 0}};
    const char* batDictionaries[3] = {"MG_BioBat1", "MG_BioBat2", "MG_BioBat3"};
    AppendAnimal(members, bat, batDictionaries, 4, 5);
}

}  // namespace formats
