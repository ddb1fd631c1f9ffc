#pragma once
// The sample town's generated pictures: ground (asphalt, road with its
// centre line, kerb, paving, grass, water), walls with window patterns in
// several styles and two window kinds, a shop front of its own for every
// shop (its trade and its keeper's name painted on, its goods in the
// window), doors, roofs, trims, the props' surfaces, the street-name
// plates and the interior's (with its paintings and rug). Every picture
// tiles and is made from a fixed seed, so the disc is the same each build.
#include <string>
#include <vector>

#include "formats/TexDictionary.h"

namespace formats {

// The wall styles buildings choose from; each names "town_wall_<style>"
// and "town_wall_<style>_b" pictures.
constexpr int kTownWallStyles = 6;
const char* TownWallStyle(int style);
// The trades and keepers a shop front is painted with.
constexpr int kTownTrades = 12;
constexpr int kTownKeepers = 16;
const char* TownTrade(int trade);
const char* TownKeeper(int keeper);
// The name of a shop front's picture: it carries the wall style, the
// trade and the keeper, from which the picture is made.
std::string TownShopTexture(int style, int trade, int keeper);
// The street names on the finger posts' plates (the picture holds them one
// above the other, kTownStreetNames bands).
constexpr int kTownStreetNames = 4;
// The paintings hung in the hall.
constexpr int kTownPaintings = 4;
// The dartboard's picture spans this many of the darts game's board units
// from its middle to each edge (688.2592 units to the metre).
constexpr float kTownDartboardUnits = 150.0f;

// A picture by its texture name (an unknown name gives a plain grey one).
TplPicture TownTexture(const std::string& name);
// A dictionary holding the named pictures.
std::vector<uint8_t> TownDictionary(const std::vector<std::string>& names);

}  // namespace formats
