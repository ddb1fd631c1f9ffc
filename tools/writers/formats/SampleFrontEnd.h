#pragma once
// The front end's sample content: the layout file checked from
// "data/frontend/Frontend.HDT", and its pictures, all drawn here: the
// title set (logo, the two pointers), the menu set (icons, frames, the
// dotted leader's period, the pause menus' background) and the four title
// pictures in their own dictionaries, normal and wide; the two-player
// tournament's pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class DiscBuild;

std::vector<uint8_t> SampleFrontEndTitleDictionary();
std::vector<uint8_t> SampleFrontEndMenuDictionary();
// Title picture 1 to 4, "cycle_bkgd_N" (or "cycle_bkgd_N_w" when wide), in
// a dictionary of its own.
std::vector<uint8_t> SampleTitlePictureDictionary(int picture, bool wide);
// "TXD/Singles/<picture name>.txd".
std::string SampleTitlePictureFile(int picture, bool wide);

// The two-player tournament's dictionaries: the game pictures, the
// trophies, the confirmation's and the status screen's backdrops and the
// two players' victory pictures ("Tobin" player 1, "Ossie" player 2),
// by file name; empty for a file not among them.
std::vector<uint8_t> SampleTournamentDictionary(const std::string& file);
const std::vector<std::string>& SampleTournamentFiles();

bool GenerateSampleFrontEnd(DiscBuild& build);

}  // namespace tools
