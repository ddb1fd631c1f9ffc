#pragma once
// The match's animation group, "DodgeBall": a throw, a catch, a duck and a
// dodge for the humanoid, streamed from the image while a match runs.
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveDirectory.h"

namespace formats {

constexpr const char* kDodgeballAnimGroup = "DodgeBall";
// The clips' names, as the participants' tree plays them.
constexpr const char* kDodgeballThrowAnim = "DB_Throw";
constexpr const char* kDodgeballCatchAnim = "DB_Catch";
constexpr const char* kDodgeballDuckAnim = "DB_Duck";
constexpr const char* kDodgeballDodgeAnim = "DB_Dodge";

// Appends the group and its four clips to the humanoid's hierarchy.
void AddSampleDodgeballAnimGroup(HxdHierarchy& hierarchy);
// The group's file as a member of the stream image ("DodgeBall.AGR").
StreamFile SampleDodgeballAnimGroupFile();

}  // namespace formats
