/*
 * Turns the player record into four fixed-size byte images and back. Each writer checks the
 * buffer, stamps the record's form (header words and reserved block) and then puts its fields at
 * fixed offsets; the matching loader checks the same form before it changes the player. One form
 * constant serves both directions, so editing it changes what is written and what is accepted
 * together, and images with the old form no longer load. Several fields are loaded through the
 * player's setters, whose side effects then happen as well.
 */
#include "game/progress/PlayerSaveRecords.h"

#include "base/ByteReader.h"
#include "game/core/SaveRecord.h"
#include "game/progress/PlayerInfo.h"

namespace playersave {
namespace {

// The header words (version, size, counts) and the reserved block.
struct RecordForm {
    // Total bytes. In each of the four forms the reserved block ends exactly here: 244 + 30 * 4 =
    // 364 for the general record.
    size_t size;
    // Room for the longest header; headerWords tells how many entries are used.
    uint32_t header[5];
    size_t headerWords;
    // A byte offset, whereas reservedWords counts words of four bytes.
    size_t reservedAt;
    size_t reservedWords;
};

// The 10 and 15 equal kNumClasses and kNumPedTypes but are plain numbers, so they and the offsets
// behind them must be changed by hand along with those constants.
constexpr RecordForm kGeneralForm{kGeneralSize, {3, kGeneralSize, 10, 15, 4}, 5, 244, 30};
constexpr RecordForm kScriptForm{kScriptSize, {1, kScriptSize, 29}, 3, 128, 15};
constexpr RecordForm kErrandForm{kErrandSize, {1, kErrandSize, 50}, 3, 212, 50};
// One byte for each objective after the 12-byte header: 12 + 20 = 32, where the reserved block
// starts.
constexpr RecordForm kMiniObjectiveForm{kMiniObjectiveSize, {2, kMiniObjectiveSize, 20}, 3, 32, 10};

// Does not check the buffer, so the writers compare its size first.
void WriteForm(const RecordForm& form, uint8_t* out) {
    WriteSaveRecordWords(out, form.header, form.headerWords, form.reservedAt, form.reservedWords);
}

bool CheckForm(const RecordForm& form, const uint8_t* in, size_t size) {
    // A longer buffer passes; a null or short one is refused before anything is read from it.
    if (in == nullptr || size < form.size) return false;
    return SaveRecordWordsValid(in, size, form.header, form.headerWords, form.reservedAt, form.reservedWords);
}

// Byte offsets: ten grades from 108 end at 148, and the fifteen respect values there end at 208.
constexpr size_t kGeneralState = 104, kGeneralFailed = 106, kGeneralFlags = 107, kGeneralGrades = 108,
                 kGeneralRespect = 148;
constexpr uint8_t kSaveLevel1Bit = 0x80, kSaveLevel2Bit = 0x40, kColourBit = 0x20, kCheatUsedBit = 0x10;

}  // namespace

bool SaveGeneral(const CPlayerInfo& player, bool cheatUsed, uint8_t* out, size_t size) {
    if (out == nullptr || size < kGeneralSize) return false;
    WriteForm(kGeneralForm, out);
    out[kGeneralState] = uint8_t(player.m_nPhysicalState);
    out[kGeneralFailed] = player.m_nFailedClasses;
    // Photo level 1 and colour together give 0xA0. The low four bits are written as 0, which
    // LoadGeneral insists on.
    out[kGeneralFlags] = uint8_t((player.m_bPhotoSaveLevel1 ? kSaveLevel1Bit : 0) |
                                 (player.m_bPhotoSaveLevel2 ? kSaveLevel2Bit : 0) |
                                 (player.m_bPhotoColour ? kColourBit : 0) | (cheatUsed ? kCheatUsedBit : 0));
    // The cast to unsigned keeps the bit pattern, so negative grades come back unchanged on
    // loading.
    for (int i = 0; i < CPlayerInfo::kNumClasses; ++i)
        ByteReader::PutBE32(out + kGeneralGrades + 4 * size_t(i), uint32_t(player.m_aClassGrades[i]));
    for (int i = 0; i < CPlayerInfo::kNumPedTypes; ++i)
        ByteReader::PutBE32(out + kGeneralRespect + 4 * size_t(i), uint32_t(player.m_aRespect[i]));
    return true;
}

bool LoadGeneral(CPlayerInfo& player, bool* cheatUsed, const uint8_t* in, size_t size) {
    if (!CheckForm(kGeneralForm, in, size)) return false;
    const uint8_t flags = in[kGeneralFlags];
    // Tested before the first assignment, so a refused record leaves the player untouched.
    if ((flags & 0x0F) != 0) return false;
    // The setter clamps a stored 7 to 2 and starts the state afresh, since the timers and the
    // refreshed flag are not in the record.
    player.SetPhysicalState(static_cast<char>(in[kGeneralState]));
    player.m_nFailedClasses = in[kGeneralFailed];
    player.m_bPhotoSaveLevel1 = (flags & kSaveLevel1Bit) != 0;
    player.m_bPhotoSaveLevel2 = (flags & kSaveLevel2Bit) != 0;
    player.m_bPhotoColour = (flags & kColourBit) != 0;
    // A caller that does not want the bit passes null.
    if (cheatUsed != nullptr) *cheatUsed = (flags & kCheatUsedBit) != 0;
    for (int i = 0; i < CPlayerInfo::kNumClasses; ++i)
        player.m_aClassGrades[i] = int32_t(ByteReader::BE32(in + kGeneralGrades + 4 * size_t(i)));
    for (int i = 0; i < CPlayerInfo::kNumPedTypes; ++i)
        player.SetRespectPct(i, int32_t(ByteReader::BE32(in + kGeneralRespect + 4 * size_t(i))));
    return true;
}

bool SaveScript(const CPlayerInfo& player, uint8_t* out, size_t size) {
    if (out == nullptr || size < kScriptSize) return false;
    WriteForm(kScriptForm, out);
    // The last slot, 28, lies at 12 + 112 = 124 and ends at 128, where the reserved block starts.
    for (int i = 0; i < CPlayerInfo::kNumScriptSaveSlots; ++i)
        ByteReader::PutBE32(out + 12 + 4 * size_t(i), uint32_t(player.m_aScriptSaveData[i]));
    return true;
}

bool LoadScript(CPlayerInfo& player, const uint8_t* in, size_t size) {
    if (!CheckForm(kScriptForm, in, size)) return false;
    for (int i = 0; i < CPlayerInfo::kNumScriptSaveSlots; ++i)
        player.SetUnlockPlayerUpgrade(i, int32_t(ByteReader::BE32(in + 12 + 4 * size_t(i))));
    return true;
}

bool SaveErrands(const CPlayerInfo& player, uint8_t* out, size_t size) {
    if (out == nullptr || size < kErrandSize) return false;
    WriteForm(kErrandForm, out);
    // Two 16-bit counters share each four-byte step: errand 2 has its attempts at 20 and its
    // completions at 22.
    for (int i = 0; i < CPlayerInfo::kNumErrandTypes; ++i) {
        ByteReader::PutBE16(out + 12 + 4 * size_t(i), player.m_aErrands[i][0]);
        ByteReader::PutBE16(out + 14 + 4 * size_t(i), player.m_aErrands[i][1]);
    }
    return true;
}

bool LoadErrands(CPlayerInfo& player, const uint8_t* in, size_t size) {
    if (!CheckForm(kErrandForm, in, size)) return false;
    for (int i = 0; i < CPlayerInfo::kNumErrandTypes; ++i) {
        // The stored values are 16 bits wide, so the setters' cast back to 16 bits loses nothing.
        player.SetErrandAttempts(i, ByteReader::BE16(in + 12 + 4 * size_t(i)));
        player.SetErrandCompletions(i, ByteReader::BE16(in + 14 + 4 * size_t(i)));
    }
    return true;
}

bool SaveMiniObjectives(const CPlayerInfo& player, uint8_t* out, size_t size) {
    if (out == nullptr || size < kMiniObjectiveSize) return false;
    WriteForm(kMiniObjectiveForm, out);
    for (int i = 0; i < CPlayerInfo::kNumMiniObjectives; ++i) out[12 + i] = player.m_aMiniObjectives[i] ? 1 : 0;
    return true;
}

bool LoadMiniObjectives(CPlayerInfo& player, const uint8_t* in, size_t size) {
    if (!CheckForm(kMiniObjectiveForm, in, size)) return false;
    // Any nonzero byte counts as done, and zeros are applied too, so flags set before loading are
    // cleared. The flags go in by index, so a callback for objective 3 still finds the old values
    // from 4 upwards.
    for (int i = 0; i < CPlayerInfo::kNumMiniObjectives; ++i) player.SetIsMiniObjectiveComplete(i, in[12 + i] != 0);
    return true;
}

}  // namespace playersave
