#pragma once
// The sample TV programme: one clip's dictionary ("TestC0") of a few
// slides, each named after the clip and its frame ("TestC0_00", ...), as
// the TVs look their frames up.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"
#include "formats/TexDictionary.h"

namespace formats {

constexpr const char* kTownTVClipTxd = "TestC0";
constexpr int kTownTVFrames = 3;

// The frame's picture (0 .. kTownTVFrames-1): each slide a plain shape on
// its own colour, so that one tells them apart at a glance.
TplPicture TownTVFrame(int frame);
std::vector<uint8_t> TownTVClipDictionary();
// The streaming archive's members for the town's TV: its clip's dictionary
// when the town has a TV, none otherwise.
std::vector<NamedBytes> TownTVArchiveMembers();

}  // namespace formats
