#pragma once
// The front end's sample content: the layout file checked from
// "data/frontend/Frontend.HDT", and its pictures, all drawn here: the
// title set (logo, the two pointers), the menu set (icons, frames, the
// dotted leader's period, the pause menus' background) and the four title
// pictures in their own dictionaries, normal and wide.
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

bool GenerateSampleFrontEnd(DiscBuild& build);

}  // namespace tools
