#pragma once
// The sample town's generated pictures: ground (asphalt, road with its
// centre line, kerb, paving, grass, water), walls with window patterns in
// several styles, shop fronts, doors, roofs, trims, the props' surfaces and
// the interior's. Every picture tiles and is made from a fixed seed, so the
// disc is the same each build.
#include <string>
#include <vector>

#include "writers/formats/TexDictWriter.h"

namespace formats {

// The wall styles buildings choose from; each names "town_wall_<style>"
// and "town_shop_<style>" pictures.
constexpr int kTownWallStyles = 6;
const char* TownWallStyle(int style);

// A picture by its texture name (an unknown name gives a plain grey one).
TplPicture TownTexture(const std::string& name);
// A dictionary holding the named pictures.
std::vector<uint8_t> TownDictionary(const std::vector<std::string>& names);

}  // namespace formats
