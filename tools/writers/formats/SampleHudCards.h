#pragma once
// The HUD's streamed pictures in the sample disc's streaming archive, each
// dictionary loaded only while its element is shown: the two-player
// display's clock frame and portraits ("HudTwoP"), the globe's and the
// fortune machine's cards ("GlobeCard", "FortuneCard"), the notice board's
// card and the store screens' arrows ("HudCloth", "HudBarber",
// "HUDTattoo"); and the diary's page and the monitor's frame, dictionary
// files of their own under "TXD/". Plain drawn pictures, each its own colours.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// The notice board's card dictionary (a script names it to the board).
inline constexpr const char* kSampleBulletinTxd = "NoticeCard";

// "<name>.txd" members of the streaming archive, in a fixed order.
std::vector<NamedBytes> SampleHudCardMembers();
// The diary's page (formats::kDiaryFile).
std::vector<uint8_t> SampleDiaryDictionary();
// The monitor's frame (formats::kMonitorFile): a bezel round a clear
// screen, so that the noise and the picture show through.
std::vector<uint8_t> SampleMonitorDictionary();

}  // namespace formats
