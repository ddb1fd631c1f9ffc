#pragma once
// The stream containers of the sample disc ("MUSICAMB" and "CUTS"), built
// from the list "data/audio/streams.txt": each item's samples are made from
// its source, a bed made by code ("bed:<name>") or a score rendered with
// FluidSynth ("score:<path under data/audio>", writers/formats/MusicScore.h).
#include <cstdint>
#include <string>
#include <vector>

#include "formats/StreamContainer.h"

namespace tools {

class DiscBuild;

// The rate the stream items are made at.
constexpr int kStreamRate = 32000;

// The ambience beds made by code: "street_day", "street_night", "park"
// (wind in the trees and birds) and "hall"; mono at kStreamRate, each a
// seamless loop of some seconds. Empty for an unknown name.
std::vector<int16_t> MakeAmbienceBed(const std::string& name);

// The samples of one list entry, its sources read below folder. False,
// with why, when the source is unknown, missing or does not render.
bool MakeStreamItem(const formats::StreamListEntry& entry, const std::string& folder, formats::StreamItem& out,
                    std::string& why);

// Writes every container of the list and checks each with the reader.
bool GenerateStreamContainers(DiscBuild& build);

}  // namespace tools
