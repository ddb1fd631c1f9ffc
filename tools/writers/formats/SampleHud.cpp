#include "writers/formats/SampleHud.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "formats/ByteWriter.h"
#include "formats/HudDataFile.h"
#include "formats/HudTextures.h"
#include "formats/RadarTables.h"
#include "formats/TexDictionary.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/RadarMapWriter.h"
#include "writers/formats/SampleHudCards.h"
#include "writers/formats/SampleTown.h"

namespace tools {

namespace {

constexpr int kMarkSize = 16;

// A mark of its own colour for each name (a ring on a clear ground), so
// that two textures never look alike in a picture.
std::vector<uint8_t> Mark(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
    const uint32_t colour = (hash & 0xFFFFFF00u) | 0xFFu;
    formats::TplPicture pic;
    pic.width = kMarkSize;
    pic.height = kMarkSize;
    pic.rgba.assign(size_t(kMarkSize) * kMarkSize, 0u);
    for (int y = 0; y < kMarkSize; ++y) {
        for (int x = 0; x < kMarkSize; ++x) {
            const int dx = 2 * x - kMarkSize + 1, dy = 2 * y - kMarkSize + 1;
            if (dx * dx + dy * dy < kMarkSize * kMarkSize) pic.rgba[size_t(y) * kMarkSize + x] = colour;
        }
    }
    return formats::WriteTplImage(pic);
}

formats::TplPicture Blank(int width, int height) {
    formats::TplPicture pic;
    pic.width = uint16_t(width);
    pic.height = uint16_t(height);
    pic.rgba.assign(size_t(width) * size_t(height), 0u);
    return pic;
}

}  // namespace

// The round frame is clear inside, so that the map shows through it on the
// mini-map. A hand is drawn on a quad twice the dial's size, turned about
// the dial's centre with its tip towards the picture's top: each hand's
// picture is clear but for the hand from the middle row up, short of the
// quarter of its height where the dial's rim lies.

// A prank's gesture: on a dark disc, the controller it asks of (the
// remote a tall bar with its button, the nunchuk a short round one, both
// side by side) and a yellow arrow the way to move it (a shake is an arrow
// both ways, a twist or a tilt a slanted one). Big enough to read at a
// glance in the slowed moment it is shown.
bool PrankGesturePicture(const std::string& name, formats::TplPicture& pic) {
    bool known = false;
    for (const char* gesture : formats::kPrankGestureTextures) known = known || name == gesture;
    if (!known) return false;
    constexpr int kSide = 128;
    pic = Blank(kSide, kSide);
    const bool both = name.rfind("Both", 0) == 0;
    const bool nunchuk = name.rfind("icon_nun", 0) == 0;
    // The move: what follows "icon_rem_" or "icon_nun_" ("u", "sh_rl",
    // "twi_l", ...), or "Both_"; then the arrow's way (y down the picture)
    // and whether it points both ways.
    const std::string move = name.substr(both ? 5 : 9);
    auto is = [&](const char* m) { return move == m; };
    auto starts = [&](const char* m) { return move.rfind(m, 0) == 0; };
    float ax = 0.0f, ay = -1.0f;
    const bool shake = starts("sh_") || is("Shake");
    if (is("d")) ay = 1.0f;
    if (is("l") || is("r") || starts("r_") || is("sh_rl")) ax = is("l") ? -1.0f : 1.0f, ay = 0.0f;
    if (starts("twi_") || starts("t_")) ax = move.back() == 'l' ? -0.7f : 0.7f, ay = -0.7f;
    auto arrow = [&](float x, float y) {
        // Distance along the arrow's way from the middle, and across it.
        const float along = x * ax + y * ay, across = std::fabs(x * ay - y * ax);
        const float head = 40.0f - std::fabs(along);
        if (shake) return head >= 0.0f && (std::fabs(along) < 26.0f ? across < 5.0f : across < head * 0.9f);
        return along > -40.0f && along < 40.0f && (along < 18.0f ? across < 5.0f : across < (40.0f - along) * 0.9f);
    };
    auto controller = [&](float x, float y, bool remote) {
        const float halfW = remote ? 9.0f : 11.0f, halfH = remote ? 30.0f : 18.0f;
        const float dx = std::max(std::fabs(x) - (halfW - 6.0f), 0.0f), dy = std::max(std::fabs(y) - (halfH - 6.0f), 0.0f);
        return dx * dx + dy * dy < 36.0f;
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = float(x) + 0.5f - 0.5f * kSide, dy = float(y) + 0.5f - 0.5f * kSide;
            uint32_t colour = 0;
            if (dx * dx + dy * dy < 62.0f * 62.0f) colour = 0x202028B0u;
            bool body = false;
            // The remote (or the nunchuk) left of the middle, the nunchuk
            // beside the remote for both; the arrow on the right.
            const float remoteX = both ? dx + 40.0f : dx + 30.0f;
            if (both) {
                body = controller(remoteX, dy, true) || controller(dx + 14.0f, dy + 8.0f, false);
            } else {
                body = controller(remoteX, dy, !nunchuk);
            }
            if (body) colour = 0xF0F0F0FFu;
            // The remote's button.
            if (!nunchuk && remoteX * remoteX + (dy + 16.0f) * (dy + 16.0f) < 16.0f) colour = 0x3060C0FFu;
            if (arrow(dx - (both ? 28.0f : 18.0f), dy)) colour = 0xF8D030FFu;
            pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
        }
    }
    return true;
}

bool SampleHudPicture(const std::string& name, formats::TplPicture& pic) {
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    if (PrankGesturePicture(name, pic)) return true;
    if (name == "HUD_circleoutline" || name == "HUD_clock") {
        constexpr int kSide = 64;
        pic = Blank(kSide, kSide);
        const bool ring = name == "HUD_circleoutline";
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = float(x) + 0.5f - 0.5f * kSide, dy = float(y) + 0.5f - 0.5f * kSide;
                const float r = std::sqrt(dx * dx + dy * dy) / (0.5f * kSide);
                bool on = ring ? r >= 0.9f && r < 1.0f : r < 1.0f;
                if (!ring && r >= 0.78f && r < 0.92f) {
                    // An hour tick every 30 degrees.
                    const float a = std::atan2(dy, dx) * 6.0f / 3.14159265f;
                    if (std::fabs(a - std::round(a)) < 0.12f) on = false;
                }
                if (on) pic.rgba[size_t(y) * kSide + size_t(x)] = kWhite;
            }
        }
        return true;
    }
    if (name == "HUD_ArmMinute" || name == "HUD_ArmHour") {
        constexpr int kWidth = 8, kHeight = 64;
        pic = Blank(kWidth, kHeight);
        const bool minute = name == "HUD_ArmMinute";
        const int tip = minute ? 19 : 23, x0 = minute ? 3 : 2, x1 = minute ? 4 : 5;
        for (int y = tip; y <= kHeight / 2; ++y)
            for (int x = x0; x <= x1; ++x) pic.rgba[size_t(y) * kWidth + size_t(x)] = kWhite;
        return true;
    }
    if (name == formats::kTargetCrosshairTexture || name == kSampleSightTexture) {
        // The aiming sight: a white ring with four ticks pointing in at a
        // clear middle, so that what it marks shows through; the target
        // marks' picture is the same ring without the ticks.
        constexpr int kSide = 32;
        pic = Blank(kSide, kSide);
        const bool ticks = name == kSampleSightTexture;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = float(x) + 0.5f - 0.5f * kSide, dy = float(y) + 0.5f - 0.5f * kSide;
                const float r = std::sqrt(dx * dx + dy * dy) / (0.5f * kSide);
                bool on = r >= 0.8f && r < 1.0f;
                if (ticks && r >= 0.35f && r < 0.8f && (std::fabs(dx) < 1.0f || std::fabs(dy) < 1.0f)) on = true;
                if (on) pic.rgba[size_t(y) * kSide + size_t(x)] = kWhite;
            }
        }
        return true;
    }
    if (name == kSampleItemIcons[0] || name == kSampleItemIcons[1]) {
        // A ticket: an amber stub with a notch out of each end and a
        // dashed tear line; a soda can: a red can with a silver lid and rim.
        constexpr int kSide = 32;
        pic = Blank(kSide, kSide);
        const bool ticket = name == kSampleItemIcons[0];
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                uint32_t colour = 0;
                if (ticket && y >= 9 && y < 23 && x >= 2 && x < 30) {
                    const float dy = float(y) + 0.5f - 16.0f;
                    const bool notch = (x < 5 || x >= 27) && std::fabs(dy) < 3.0f;
                    const bool tear = x == 22 && (y / 2) % 2 == 0;
                    colour = notch ? 0u : tear ? 0x805010FFu : 0xF0B030FFu;
                } else if (!ticket && x >= 9 && x < 23 && y >= 3 && y < 29) {
                    colour = y < 6 || y >= 26 ? 0xC8C8D0FFu : x == 12 ? 0xF08080FFu : 0xC02020FFu;
                }
                pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
            }
        }
        return true;
    }
    for (int w = 0; w < 4; ++w) {
        if (name != kSampleWeaponIcons[w]) continue;
        // Each weapon as a plain shape on a clear ground, the slot's disc
        // showing round it: a wooden fork with its band, a red ball with a
        // white seam, a rocket with a lit tip on its stick, and a bat laid
        // corner to corner.
        constexpr int kSide = 64;
        pic = Blank(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float fx = float(x) + 0.5f - 32.0f, fy = float(y) + 0.5f - 32.0f;
                uint32_t colour = 0;
                if (w == 0) {
                    const bool handle = std::fabs(fx) < 4.0f && fy > 0.0f && fy < 26.0f;
                    const bool arms = fy > -22.0f && fy <= 2.0f && std::fabs(std::fabs(fx) - 12.0f - 0.5f * fy) < 4.0f;
                    const bool band = fy > -22.0f && fy < -18.0f && std::fabs(fx) < 22.0f;
                    colour = band ? 0xD04040FFu : handle || arms ? 0xA0703CFFu : 0u;
                } else if (w == 1) {
                    const float r = std::sqrt(fx * fx + fy * fy);
                    if (r < 22.0f) colour = std::fabs(fx + 0.35f * fy) < 2.0f ? 0xF8F8F8FFu : 0xD83028FFu;
                } else if (w == 2) {
                    const bool tube = std::fabs(fx) < 7.0f && fy > -16.0f && fy < 12.0f;
                    const bool cone = fy > -26.0f && fy <= -16.0f && std::fabs(fx) < 0.7f * (fy + 26.0f);
                    const bool stick = std::fabs(fx) < 1.5f && fy >= 12.0f && fy < 28.0f;
                    const bool stripe = tube && std::fabs(fy + 2.0f) < 2.5f;
                    colour = cone ? 0xF8D040FFu : stripe ? 0xF8F8F8FFu : tube ? 0x3060D0FFu : stick ? 0xC8A070FFu : 0u;
                } else {
                    // Along the diagonal, thin at the handle and thick at the
                    // barrel, a dark grip at the handle's end.
                    const float along = (fx - fy) * 0.70710678f, across = (fx + fy) * 0.70710678f;
                    const float half = along < -8.0f ? 3.0f : 3.0f + 0.25f * (along + 8.0f);
                    if (along > -26.0f && along < 26.0f && std::fabs(across) < half)
                        colour = along < -16.0f ? 0x503020FFu : 0xE0B878FFu;
                }
                pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
            }
        }
        return true;
    }
    if (name == "tagdraw" || name == "tagpaint") {
        // The tag's brushes: a soft round dab for the stencil, a wet splat
        // with a ragged edge for the paint; white, so the meter tints them.
        constexpr int kSide = 32;
        pic = Blank(kSide, kSide);
        const bool splat = name == "tagpaint";
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = float(x) + 0.5f - 0.5f * kSide, dy = float(y) + 0.5f - 0.5f * kSide;
                float r = std::sqrt(dx * dx + dy * dy) / (0.5f * kSide);
                if (splat) r *= 1.0f + 0.12f * std::sin(5.0f * std::atan2(dy, dx));
                if (r >= 1.0f) continue;
                const float edge = splat ? std::min(1.0f, (1.0f - r) * 6.0f) : 1.0f - r * r;
                pic.rgba[size_t(y) * kSide + size_t(x)] = 0xFFFFFF00u | uint32_t(255.0f * edge);
            }
        }
        return true;
    }
    if (name == "HUDIconBG" || name == "HUDIcon_fist") {
        // The wheel's slot: a disc with a brighter rim; the empty hand: a
        // rounded fist with three knuckle lines, on a clear ground.
        constexpr int kSide = 64;
        pic = Blank(kSide, kSide);
        const bool fist = name == "HUDIcon_fist";
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = float(x) + 0.5f - 0.5f * kSide, dy = float(y) + 0.5f - 0.5f * kSide;
                uint32_t colour = 0;
                if (!fist) {
                    const float r = std::sqrt(dx * dx + dy * dy) / (0.5f * kSide);
                    if (r < 1.0f) colour = r > 0.88f ? 0xFFFFFFFFu : 0x303030C0u;
                } else if (std::fabs(dx) < 16.0f && dy > -14.0f && dy < 16.0f &&
                           !(std::fabs(dx) > 12.0f && std::fabs(dy) > 12.0f)) {
                    const bool knuckle = dy < -2.0f && (std::fabs(dx + 8.0f) < 0.8f || std::fabs(dx) < 0.8f ||
                                                        std::fabs(dx - 8.0f) < 0.8f);
                    colour = knuckle ? 0x806040FFu : 0xE8C8A0FFu;
                }
                pic.rgba[size_t(y) * kSide + size_t(x)] = colour;
            }
        }
        return true;
    }
    if (name == "HUDIcon_scope") {
        // A quarter of the sight, its centre at the picture's top left: dark
        // past the lens's rim, a thin cross along the two inner edges.
        constexpr int kSide = 64;
        pic = Blank(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float u = (float(x) + 0.5f) / kSide, v = (float(y) + 0.5f) / kSide;
                const bool outside = u * u + v * v > 0.92f * 0.92f;
                const bool cross = (u < 0.02f || v < 0.02f) && u * u + v * v > 0.05f;
                if (outside || cross) pic.rgba[size_t(y) * kSide + size_t(x)] = 0x000000FFu;
            }
        }
        return true;
    }
    if (name == "radar_centre") {
        // An arrow pointing to the picture's top.
        constexpr int kSide = 16;
        pic = Blank(kSide, kSide);
        for (int y = 1; y < kSide - 1; ++y) {
            const float half = 0.5f * float(y);
            const bool notch = y > 11;
            for (int x = 0; x < kSide; ++x) {
                const float dx = std::fabs(float(x) + 0.5f - 0.5f * kSide);
                if (dx < half && !(notch && dx < float(y - 11))) pic.rgba[size_t(y) * kSide + size_t(x)] = 0xF0F0F0FFu;
            }
        }
        return true;
    }
    if (name == "Wii_pad") {
        // The direction pad: a light cross with a dark centre, on clear
        // ground so that the actions round it stand out.
        constexpr int kSide = 32;
        pic = Blank(kSide, kSide);
        for (int y = 2; y < kSide - 2; ++y) {
            for (int x = 2; x < kSide - 2; ++x) {
                const bool arm = (x >= 11 && x < 21) || (y >= 11 && y < 21);
                if (!arm) continue;
                const bool hub = x >= 13 && x < 19 && y >= 13 && y < 19;
                pic.rgba[size_t(y) * kSide + size_t(x)] = hub ? 0x505058FFu : 0xDCDCE4FFu;
            }
        }
        return true;
    }
    if (name.rfind("Social_", 0) == 0) {
        // A social action, gift or errand: a rounded badge in a colour of
        // its own, ringed in white, with a light dot off its middle.
        constexpr int kSide = 32;
        pic = Blank(kSide, kSide);
        uint32_t hash = 2166136261u;
        for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
        const uint32_t colour = (hash & 0xFFFFFF00u) | 0xFFu;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = std::fabs(float(x) + 0.5f - 16.0f), dy = std::fabs(float(y) + 0.5f - 16.0f);
                const float cx = std::max(dx - 9.0f, 0.0f), cy = std::max(dy - 9.0f, 0.0f);
                const float r = std::sqrt(cx * cx + cy * cy);
                if (r >= 6.0f) continue;
                const float ddx = float(x) + 0.5f - 12.0f, ddy = float(y) + 0.5f - 12.0f;
                const bool dot = ddx * ddx + ddy * ddy < 12.0f;
                pic.rgba[size_t(y) * kSide + size_t(x)] = r >= 4.5f ? 0xFFFFFFFFu : dot ? 0xF4F4F4FFu : colour;
            }
        }
        return true;
    }
    return false;
}

namespace {

void AddOnce(std::vector<formats::TexDictEntry>& entries, std::set<std::string>& seen, const char* name) {
    if (name == nullptr || name[0] == '\0' || !seen.insert(name).second) return;
    formats::TplPicture pic;
    entries.push_back({name, SampleHudPicture(name, pic) ? formats::WriteTplImage(pic) : Mark(name)});
}

bool ReadOut(DiscBuild& build, const char* discPath, std::string& text) {
    std::ifstream in(build.Out() / discPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) {
        build.Error(std::string(discPath) + ": missing from " + build.Src().string());
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace

std::vector<uint8_t> SampleHudElemsDictionary() {
    std::vector<formats::TexDictEntry> entries;
    std::set<std::string> seen;
    for (const char* name : formats::kHudTextureNames) AddOnce(entries, seen, name);
    for (const char* name : formats::kRadarIconTextures) AddOnce(entries, seen, name);
    for (const char* name : formats::kBigMapButtonTextures) AddOnce(entries, seen, name);
    for (const char* name : formats::kPrankGestureTextures) AddOnce(entries, seen, name);
    AddOnce(entries, seen, formats::kRadarPieceNames[0]);
    AddOnce(entries, seen, formats::kTargetCrosshairTexture);
    AddOnce(entries, seen, kSampleSightTexture);
    for (const char* name : kSampleItemIcons) AddOnce(entries, seen, name);
    for (const char* name : kSampleWeaponIcons) AddOnce(entries, seen, name);
    return formats::WriteTexDictionary(entries);
}

std::vector<uint8_t> SampleRadarItemsDictionary() {
    std::vector<formats::TexDictEntry> entries;
    std::set<std::string> seen;
    // Pieces 6 to 9 are the whole map in quarters, 10 to 13 the same in
    // winter, drawn from the town's plan; the rest are marks.
    constexpr int kFirstQuarter = 6, kQuarterTexels = 128;
    for (int i = 2; i < formats::kRadarPieceCount; ++i) {
        const char* name = formats::kRadarPieceNames[i];
        if (i < kFirstQuarter || !seen.insert(name).second) {
            AddOnce(entries, seen, name);
            continue;
        }
        const int quarter = (i - kFirstQuarter) % 4;
        const bool winter = i >= kFirstQuarter + 4;
        entries.push_back({name, formats::WriteTplImage(formats::RadarThumbnailQuarter(
                                     formats::SampleTownPlan(), quarter, winter, kQuarterTexels))});
    }
    return formats::WriteTexDictionary(entries);
}

bool GenerateSampleHud(DiscBuild& build) {
    const std::filesystem::path path = build.Src().parent_path() / "hud" / "hud_data.txt";
    std::vector<uint8_t> source;
    if (!formats::ReadHostFile(path.string(), source)) {
        build.Error(path.string() + ": cannot be read");
        return false;
    }
    std::vector<formats::NamedBytes> blocks;
    std::vector<uint8_t> layout;
    std::string error;
    if (!formats::ParseHudDataText(std::string(source.begin(), source.end()), path.string(), blocks, error) ||
        !formats::WriteHudDataFile(blocks, layout, error) ||
        !formats::CheckHudDataFile(layout.data(), layout.size(), error)) {
        build.Error(error);
        return false;
    }
    // The map's sections in the streaming archive are cut for the layout's
    // count of sections per side (the radar record's 16-bit word at 42).
    for (const formats::NamedBytes& block : blocks) {
        if (block.name != "Radar" || block.bytes.size() < 44) continue;
        const int sections = int16_t(uint16_t(block.bytes[42] << 8 | block.bytes[43]));
        if (sections != formats::kSampleRadarSections) {
            build.Error(path.string() + ": the radar's " + std::to_string(sections) +
                        " sections per side differ from the " + std::to_string(formats::kSampleRadarSections) +
                        " the map's sections are cut for");
            return false;
        }
    }
    bool ok = build.WriteFile(formats::kHudDataFile, layout);
    ok = build.WriteFile(formats::kHudElemsFile, SampleHudElemsDictionary()) && ok;
    ok = build.WriteFile(formats::kRadarItemsFile, SampleRadarItemsDictionary()) && ok;
    ok = build.WriteFile(formats::kDiaryFile, formats::SampleDiaryDictionary()) && ok;
    ok = build.WriteFile(formats::kMonitorFile, formats::SampleMonitorDictionary()) && ok;
    return ok;
}

bool CheckRadarTables(DiscBuild& build) {
    bool ok = true;
    auto check = [&](const char* file, auto read) {
        std::string text;
        if (!ReadOut(build, file, text)) {
            ok = false;
            return;
        }
        int faults = 0;
        read(text.data(), text.size(), file, &faults);
        if (faults > 0) {
            build.Error(std::string(file) + ": " + std::to_string(faults) + " lines not read (see above)");
            ok = false;
        }
    };
    check(formats::kAreaBoxFile, formats::ReadAreaBoxes);
    check(formats::kAreaExitFile, formats::ReadAreaExits);
    check(formats::kBlipExitFile, formats::ReadBlipExits);
    check(formats::kMapZoneFile, formats::ReadMapZones);
    return ok;
}

}  // namespace tools
