/*
 * Paints small pictures texel by texel and appends them, packed as named texture dictionaries, to
 * a caller's member list. Each painter starts from a filled picture and lays shapes over it in
 * order, so a later shape covers an earlier one. AddArt turns a picture into one entry, or two
 * when a mask name is given, and ArtDictionary wraps the gathered entries as one archive member.
 * Colours are 32-bit values with red in the top byte and alpha in the lowest.
 */
#include "writers/formats/SampleArtTextures.h"

#include <cmath>
#include <string>

#include "formats/TexDictionary.h"
#include "writers/formats/PaintedPicture.h"

namespace formats {

namespace {

using paint::Box;
using paint::Filled;
using paint::MaskOf;

// Alpha is zero as well as colour, so texels that a painter leaves alone stay transparent around
// the sprite.
constexpr uint32_t kArtClear = 0u;
constexpr int kSprite = 16;

// The colour entry goes in first and its mask, made from the same picture, straight after it. An
// empty mask name adds the picture alone, as the paintings want.
void AddArt(std::vector<TexDictEntry>& entries, const std::string& name, const std::string& mask,
            const TplPicture& pic) {
    entries.push_back({name, WriteTplImage(pic)});
    if (!mask.empty()) entries.push_back({mask, WriteTplImage(MaskOf(pic))});
}

// A round sprite: fill inside, rim at its edge, on a clear ground.
TplPicture Blob(uint32_t fill, uint32_t rim) {
    TplPicture pic = Filled(kSprite, kSprite, kArtClear);
    const float c = kSprite * 0.5f;
    for (int y = 0; y < kSprite; ++y) {
        for (int x = 0; x < kSprite; ++x) {
            // The half-texel shift measures from the texel's middle, which keeps the disc
            // symmetric about c = 8. The corner texel (0, 0) lies about 10.6 away and stays clear.
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            // Texels from 6 up to 8 away take the rim colour, nearer ones the fill.
            if (r < c) pic.rgba[size_t(y) * kSprite + size_t(x)] = r >= c - 2.0f ? rim : fill;
        }
    }
    return pic;
}

// A soft disc fading out to its edge (glow, flash).
TplPicture Soft(uint32_t rgb) {
    TplPicture pic = Filled(kSprite, kSprite, kArtClear);
    const float c = kSprite * 0.5f;
    for (int y = 0; y < kSprite; ++y) {
        for (int x = 0; x < kSprite; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            // The colour comes in as 24 bits without alpha, and the shift makes room for the alpha
            // byte; a value that already had alpha would lose its red. The texels nearest the
            // centre have r of about 0.088 and get alpha 232, so even the middle is not fully
            // opaque.
            if (r < 1.0f) pic.rgba[size_t(y) * kSprite + size_t(x)] = rgb << 8 | uint32_t(255.0f * (1.0f - r));
        }
    }
    return pic;
}

// A crawler: a body of segments with eyes.
TplPicture Crawler(uint32_t body) {
    TplPicture pic = Filled(kSprite, kSprite, kArtClear);
    Box(pic, 2, 5, 14, 11, body);
    Box(pic, 4, 3, 6, 13, body);
    Box(pic, 10, 3, 12, 13, body);
    // The eye goes on last because it overlaps the front segment at column 11.
    Box(pic, 11, 6, 13, 8, 0xFFFFFFFFu);
    return pic;
}

// A pencil lying from its tip at the bottom left up to the right.
TplPicture Pencil(uint32_t wood) {
    TplPicture pic = Filled(kSprite, kSprite, kArtClear);
    // Each step moves a 3 by 3 block one texel right and one up, from the bottom left corner at i
    // = 0 to the top right at i = 13. Stopping at kSprite - 2 keeps the last block inside the
    // picture.
    for (int i = 0; i < kSprite - 2; ++i) Box(pic, i, kSprite - 3 - i, i + 3, kSprite - i, i < 3 ? 0x303030FFu : wood);
    return pic;
}

// A letter-like mark: a bar and a dot, for icons that need telling apart.
TplPicture Badge(uint32_t fill, uint32_t mark, bool cross) {
    TplPicture pic = Blob(fill, 0x202020FFu);
    Box(pic, 5, 7, 11, 9, mark);
    if (cross) Box(pic, 7, 5, 9, 11, mark);
    return pic;
}

// The deck's frame: a wooden border round a clear middle.
TplPicture Frame() {
    TplPicture pic = Filled(64, 48, kArtClear);
    Box(pic, 0, 0, 64, 2, 0x7A5230FFu);
    Box(pic, 0, 46, 64, 48, 0x7A5230FFu);
    Box(pic, 0, 0, 2, 48, 0x7A5230FFu);
    Box(pic, 62, 0, 64, 48, 0x7A5230FFu);
    return pic;
}

// A painting: a sky, a sun, a hill and a house, varied by its number.
TplPicture Painting(int n) {
    // Sky and hill are picked by separate remainders, so a pair of colours returns only after 12
    // numbers. Painting 12 has the colours of painting 0, but its sun sits at column 38 instead of
    // 10. n must not be negative, or the remainders would index before the arrays.
    const uint32_t skies[4] = {0x78B4E8FFu, 0xF0A878FFu, 0x9890D8FFu, 0x88D0C8FFu};
    const uint32_t hills[3] = {0x4C9A40FFu, 0xB09040FFu, 0x3C7858FFu};
    TplPicture pic = Filled(64, 48, skies[n % 4]);
    const float sx = 10.0f + float((n * 17) % 44), sy = 10.0f;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint32_t& t = pic.rgba[size_t(y) * 64 + size_t(x)];
            if (std::hypot(float(x) - sx, float(y) - sy) < 6.0f) t = 0xF8E040FFu;
            // The crest swings between rows 24 and 36 while the sun ends above row 16, so the hill
            // never covers it.
            const float hill = 30.0f + 6.0f * std::sin(float(x) * 0.12f + float(n));
            if (float(y) > hill) t = hills[n % 3];
        }
    }
    // hx stays between 8 and 47, so the 14-wide house ends by column 61. Its foot at row 38 is
    // below the lowest crest, so no sky shows under it.
    const int hx = 8 + (n * 11) % 40;
    Box(pic, hx, 26, hx + 14, 38, 0xE8D8C0FFu);
    Box(pic, hx + 2, 22, hx + 12, 26, 0xB03828FFu);
    Box(pic, hx + 5, 31, hx + 9, 38, 0x604028FFu);
    return pic;
}

// The grey copy a canvas shows before its capture.
TplPicture Grey(const TplPicture& colour) {
    TplPicture pic = colour;
    for (uint32_t& t : pic.rgba) {
        const uint32_t r = t >> 24, g = (t >> 16) & 0xFFu, b = (t >> 8) & 0xFFu;
        // The weights add up to 256, so the shift by 8 keeps the result within a byte: white stays
        // 255, and the sun's 0xF8E040 becomes 213.
        const uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;
        t = l << 24 | l << 16 | l << 8 | 0xFFu;
    }
    return pic;
}

NamedBytes ArtDictionary(const std::string& name, const std::vector<TexDictEntry>& entries) {
    return {name + ".txd", WriteTexDictionary(entries)};
}

}  // namespace

void AppendSampleArtTextures(std::vector<NamedBytes>& members) {
    {
        std::vector<TexDictEntry> e;
        AddArt(e, "Bouncer", "Bouncer_x", Blob(0xD04040FFu, 0x601818FFu));
        AddArt(e, "Clear", "Clear_x", Badge(0xF49AC1FFu, 0xFFFFFFFFu, false));
        AddArt(e, "Exploder", "Exploder_x", Blob(0x303030FFu, 0xF08020FFu));
        AddArt(e, "Exploder_Debris", "Exploder_Debris_x", Blob(0xF08020FFu, 0x803010FFu));
        AddArt(e, "Explosion_Flash", "Explosion_Flash_x", Soft(0xFFF0C0u));
        AddArt(e, "FastLineCrawler", "FastLineCrawler_x", Crawler(0xE0C020FFu));
        AddArt(e, "Freeze", "Freeze_x", Badge(0x6DCFF6FFu, 0xFFFFFFFFu, true));
        AddArt(e, "Glow", "Glow_x", Soft(0xFFFFFFu));
        AddArt(e, "Homer", "Homer_x", Blob(0x808080FFu, 0x404040FFu));
        AddArt(e, "LineCrawler", "LineCrawler_x", Crawler(0x40A040FFu));
        AddArt(e, "lives", "lives_x", Pencil(0xE8C040FFu));
        AddArt(e, "Mark_Particle", "Mark_Particle_x", Soft(0xC0E0FFu));
        AddArt(e, "Player", "Player_x", Pencil(0xE8C040FFu));
        AddArt(e, "player1_pencil", "player1_pencil_x", Pencil(0xEBC810FFu));
        AddArt(e, "player2_pencil", "player2_pencil_x", Pencil(0x50AFFFFFu));
        AddArt(e, "Player_Reversal", "Player_Reversal_x", Pencil(0xA3D39CFFu));
        AddArt(e, "Reversal", "Reversal_x", Badge(0xA3D39CFFu, 0x204020FFu, false));
        AddArt(e, "SmartLineCrawler", "SmartLineCrawler_x", Crawler(0x8040C0FFu));
        AddArt(e, "SpeedBoost", "SpeedBoost_x", Badge(0xEAAB5DFFu, 0xFFFFFFFFu, true));
        AddArt(e, "Frame", "Frame_x", Frame());
        // This mask's name does not follow the sprite's name plus "_x", which works because AddArt
        // takes the two names separately.
        AddArt(e, "skull", "art_skull_x", Badge(0xF0F0E0FFu, 0x202020FFu, true));
        members.push_back(ArtDictionary("MG_Art", e));
    }
    {
        std::vector<TexDictEntry> e;
        const TplPicture painting = Painting(0);
        AddArt(e, "BG_1", "", painting);
        AddArt(e, "BG_1_mono", "", Grey(painting));
        members.push_back(ArtDictionary("MG_Art_1", e));
    }
    // The two-player canvas is one grey ground under every painting.
    const TplPicture canvas = Grey(Painting(4));
    // Paintings 1 to 12 go to the letters A to L, and painting 0 stays with the one-player set.
    // For example, i = 3 gives "MG_Art_2P_D" with painting 4, the one the canvas was greyed from.
    for (int i = 0; i < 12; ++i) {
        const std::string letter(1, char('A' + i));
        std::vector<TexDictEntry> e;
        AddArt(e, "BG2P" + letter, "", Painting(1 + i));
        AddArt(e, "BG_5_mono", "", canvas);
        members.push_back(ArtDictionary("MG_Art_2P_" + letter, e));
    }
}

}  // namespace formats
