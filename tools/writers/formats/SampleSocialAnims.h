#pragma once
// The social animation groups the sample's townsfolk (medium-sized
// authority figures) choose: their social groups by mood, their victim and
// humiliator groups, and the first kissing group; each group one short
// clip, streamed from the image.
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveDirectory.h"

namespace formats {

// The groups, in the order they follow the humanoid's own.
const std::vector<const char*>& SampleSocialAnimGroupNames();
// Appends the groups and their clips to the humanoid's hierarchy.
void AddSampleSocialAnimGroups(HxdHierarchy& hierarchy);
// The groups' files as members of the stream image ("<group>.AGR").
std::vector<StreamFile> SampleSocialAnimGroupFiles();

}  // namespace formats
