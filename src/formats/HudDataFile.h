#pragma once
// "Config/hdt/hud_data.htb", the HUD's layout file: a binary archive (the
// layout of base/BinArchive) of one named block per HUD component, each
// the component's layout record. Big-endian: a word the HUD does not read,
// the block count N, N directory entries of 24 bytes (the name in bytes 0
// to 21, NUL-terminated, then the block's u16 offset from the file's
// start), then the blocks. At most 114,688 bytes.
//
// The block names are the components' names (kHudComponentNames). The
// sizes of the blocks whose records are built are fixed (HudBlockSize);
// a block shorter than that is not read.
//
// The sample file is written from text ("data/hud/hud_data.txt"): a block
// opens with "block NAME"; each line after it is a field type and its
// values, which append in order: "i16", "i32" and "u8" whole numbers,
// "float" decimals, "rgba" four channels 0 to 255, "text8" one word in a
// fixed 8-byte field (the alignment names). '#' starts a comment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"

namespace formats {

constexpr const char* kHudDataFile = "Config/hdt/hud_data.htb";
constexpr int kHudComponentCount = 50;
constexpr size_t kHudDataMaxSize = 0x1C000;
constexpr size_t kHudBlockNameMax = 21;

// The components' names by identifier, ended by an empty name.
extern const char* const kHudComponentNames[kHudComponentCount + 1];
// The identifier of a name (letter case counted), -1 for none.
int HudComponentOfName(const char* name);

// The radar's record ("Radar") and the clock face's ("Time_Cycle").
constexpr size_t kHudRadarBlockSize = 212;
constexpr size_t kHudTimeCycleBlockSize = 24;
constexpr size_t kHudButtonHistoryBlockSize = 32;
constexpr size_t kHudBigScriptTextBlockSize = 26;
constexpr size_t kHudSmallScriptTextBlockSize = 26;
constexpr size_t kHudGenericTextBlockSize = 28;
constexpr size_t kHudGenericCounterBlockSize = 36;
constexpr size_t kHudClockWarningsBlockSize = 44;
constexpr size_t kHudPhotographyBlockSize = 24;
constexpr size_t kHudRacingBlockSize = 44;
constexpr size_t kHudDodgeballBlockSize = 104;
constexpr size_t kHudDetentionBlockSize = 40;
constexpr size_t kHudMissionTimerBlockSize = 32;
constexpr size_t kHudHealthMeterBlockSize = 38;
constexpr size_t kHudEntityHealthBlockSize = 30;
constexpr size_t kHudMoneyBlockSize = 30;
constexpr size_t kHudMonitorBlockSize = 44;
constexpr size_t kHudNewspaperBlockSize = 40;
constexpr size_t kHudDiaryBlockSize = 32;
constexpr size_t kHudTaggingMeterBlockSize = 28;
constexpr size_t kHudWeaponsBlockSize = 50;
constexpr size_t kHudTutorialBlockSize = 24;
// The social pad and each of its fourteen actions share one record.
constexpr size_t kHudSocialBlockSize = 28;
constexpr size_t kHudSocialErrandsBlockSize = 36;
constexpr size_t kHudSecondaryBarBlockSize = 88;
constexpr size_t kHudStruggleButtonBlockSize = 44;
// The size of a component's block, 0 where the record is not fixed here.
size_t HudBlockSize(int component);

// The file of the blocks, in the given order; false with `error` for a
// name too long or a file past its limits (its size, or an offset past
// 16 bits).
bool WriteHudDataFile(const std::vector<NamedBytes>& blocks, std::vector<uint8_t>& out, std::string& error);

// Checks a file as the HUD reads it: the directory inside the file, every
// block's offset inside it, every block named after a component and at
// least its fixed size. On failure `error` names the fault.
bool CheckHudDataFile(const uint8_t* data, size_t size, std::string& error);

// The blocks of the text form; false with "<file>:<line>: <what>" for an
// unknown type or block, a value that does not read or is out of range, a
// field before the first block, or a block of a fixed size that the text
// does not fill exactly.
bool ParseHudDataText(const std::string& text, const std::string& file, std::vector<NamedBytes>& blocks,
                      std::string& error);

}  // namespace formats
