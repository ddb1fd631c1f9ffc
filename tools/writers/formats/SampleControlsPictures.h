#pragma once
// The pause menu's controls pictures: for on foot, on a bike and in a
// vehicle, in the five languages and both screen shapes, a dictionary of its
// own under "TXD/Singles/" ("ctr_en.TXD", "wbctr_de.TXD" ... holding
// "cntr_en", "wbcntr_de" ...). Each shows the keyboard's and the
// controller's keys as the host maps them, with what they do in that kind
// of play, its words rasterised from the disc's sans typeface.
#include <string>

namespace tools {

class DiscBuild;

// Kind 0 on foot, 1 bike, 2 vehicle; language 0 English, 1 French, 2 German,
// 3 Italian, 4 Spanish. The file: "TXD/Singles/" + ("w") + ("b" or "v") +
// "ctr_" + code + ".TXD"; its texture the same with "cntr_".
std::string SampleControlsFile(int kind, int language, bool wide);
std::string SampleControlsTexture(int kind, int language, bool wide);

// All thirty, drawn with the face the font list names for font 0.
bool GenerateSampleControlsPictures(DiscBuild& build);

}  // namespace tools
