#pragma once
// The sample disc's ride-on lawn mower, the park's mowing errand's vehicle:
// a small car (on the "mower" handling line) the game knows as a mower by
// its name. A red deck over the blades, the driver's seat on it with the
// engine hood in front, a steering column and four small tyres on the
// body (it has no wheel model, as the go-kart has none). It drives in no
// traffic: only the errand puts it on the lawn.
#include <cstdint>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveWriters.h"
#include "formats/ModelImage.h"
#include "formats/ModelInfoFile.h"

namespace formats {

constexpr int32_t kSampleMowerIndex = 358;
constexpr const char* kSampleMower = "Mower";
constexpr const char* kSampleMowerHandling = "mower";
// Where its driver sits (the front-seat frame and the seat socket).
inline constexpr float kSampleMowerSeat[3] = {0.0f, -0.25f, 0.55f};

// The mower: its body on "bonnet_dummy" as an intact ("bonnet_ok") and a
// battered ("bonnet_dam") part, two front wheel frames and the seat.
ModelClump SampleMowerClump();
MxdModel SampleMowerAnimModel();
// Its dictionary and model, for the streaming archive.
std::vector<NamedBytes> SampleMowerArchiveMembers();
void AddSampleMowerRecord(ModelInfoMember& member);

}  // namespace formats
