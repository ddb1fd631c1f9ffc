/*
 * Runs the save folder as a state machine that takes one step per Update call. A screen puts it
 * into a choosing state, DoFileAction turns that into Loading, Saving or Deleting, and the
 * matching card method does the file work and leaves the next state behind. Saves and deletes pass
 * through SaveWritten or SlotCleared, where UpdateFileTable stores the slot table after the slot
 * file. Slot records being built or inspected live in one shared scratch record, while a load
 * fills the game's own GameData instance. File failures are turned into states and flags by
 * HandleError and SetError, and the text keys are chosen from those.
 */
#include "game/frontend/WiiLoadSave.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ByteReader.h"
#include "base/Trace.h"
#include "game/core/PhotoGalleryService.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameData.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/radar/HUDRadar.h"
#include "host/SaveStore.h"

using NSaveDataStructures::GameData;
using NSaveDataStructures::Verdict;

namespace {

constexpr uint32_t kGeneralChapter = 105, kGeneralPosition = 48, kGeneralPlayed = 92;
// Evaluates to byte 124 of the script block, where InitWithGameData reads one big-endian word.
constexpr uint32_t kScriptLastMission = 12 + 4 * 28;
constexpr uint32_t kBannerTag = 0x4D46424E;  // "MFBN"

// The record being saved is built here, apart from the loaded one.
GameData& WorkRecord() {
    // Allocated on first use and shared by SlotUsed, WriteSlotRecord and RepairGameDirectory. Each
    // of them overwrites it, so its contents hold only until the next of these calls.
    static const std::unique_ptr<GameData> record = std::make_unique<GameData>();
    return *record;
}

// An all-zero slot file is how a free slot is stored: FreshFile and DeleteFromCard write one, and
// SlotUsed recognises it through this test.
bool IsZero(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// Contents for a file that has to be made, at its full fixed size because CheckForGameDirectory
// compares sizes. Slot files match neither name below and stay all zero, which makes them free.
std::vector<uint8_t> FreshFile(const savestore::SaveFileKind& file) {
    std::vector<uint8_t> bytes(file.size, 0);
    if (std::strcmp(file.name, "PhotoGallery") == 0) {
        // An empty album: no photo, every position free.
        for (int s = 0; s < kPhotoSlots; ++s) bytes[16 + size_t(s)] = 0xFF;
    } else if (std::strcmp(file.name, "banner.bin") == 0) {
        ByteReader::PutBE32(bytes.data(), kBannerTag);
    }
    return bytes;
}

}  // namespace

// Copies the values without checking their ranges. ReadTable calls this on a slot known only to be
// readable and not all zero, so nothing here may rely on an earlier CheckCompatibility.
void InfoStruct::InitWithGameData(const GameData& data, float completion) {
    const uint8_t* general = data.At(GameData::kGeneral);
    m_bUsed = true;
    m_fCompletion = completion;
    m_nChapter = general[kGeneralChapter];
    const CVector position(std::bit_cast<float>(ByteReader::BE32(general + kGeneralPosition)),
                           std::bit_cast<float>(ByteReader::BE32(general + kGeneralPosition + 4)),
                           std::bit_cast<float>(ByteReader::BE32(general + kGeneralPosition + 8)));
    m_nArea = HUDRadar::GetBlipZone(position);
    m_nLastMission = int32_t(ByteReader::BE32(data.At(GameData::kScript) + kScriptLastMission));
    m_nHours = int32_t(ByteReader::BE32(general + kGeneralPlayed));
    m_nMinutes = int32_t(ByteReader::BE32(general + kGeneralPlayed + 4));
    m_nSeconds = int32_t(ByteReader::BE32(general + kGeneralPlayed + 8));
}

// Byte 0 is the used flag, bytes 1 to 3 stay zero, the completion is at 4 and twelve words follow
// from 8, ending at 8 + 4 * 12 = 56, which is kSize. The order of the words must match the indices
// in Read.
void InfoStruct::Write(uint8_t* out) const {
    std::memset(out, 0, kSize);
    out[0] = m_bUsed ? 1 : 0;
    ByteReader::PutBE32(out + 4, std::bit_cast<uint32_t>(m_fCompletion));
    const int32_t words[] = {m_nChapter, m_nArea,  m_nLastMission, m_nHours, m_nMinutes, m_nSeconds,
                             m_nYear,    m_nMonth, m_nDay,         m_nHour,  m_nMinute,  m_nSecond};
    for (size_t i = 0; i < 12; ++i) ByteReader::PutBE32(out + 8 + 4 * i, uint32_t(words[i]));
}

// Everything is checked before anything is assigned, and the entry is cleared first, so a refused
// entry is left empty and not half filled.
bool InfoStruct::Read(const uint8_t* in) {
    Clear();
    if (in[0] > 1 || in[1] != 0 || in[2] != 0 || in[3] != 0) return false;
    int32_t w[12];
    for (size_t i = 0; i < 12; ++i) w[i] = int32_t(ByteReader::BE32(in + 8 + 4 * i));
    const float pct = std::bit_cast<float>(ByteReader::BE32(in + 4));
    // The finite test is needed for NaN, which would slip through both range comparisons because
    // each is false for it.
    if (!std::isfinite(pct) || pct < 0.0f || pct > 100.0f) return false;
    // Area, last mission and year are accepted with any value; hours only have to be non-negative.
    if (w[0] < 0 || w[0] > 6 || w[3] < 0 || w[4] < 0 || w[4] > 59 || w[5] < 0 || w[5] > 59) return false;
    // Months count from 0. Day 0 has to pass because a cleared entry is written as all zeros and
    // must read back, and second 60 leaves room for a leap second.
    if (w[7] < 0 || w[7] > 11 || w[8] < 0 || w[8] > 31 || w[9] < 0 || w[9] > 23 || w[10] < 0 || w[10] > 59 ||
        w[11] < 0 || w[11] > 60)
        return false;
    m_bUsed = in[0] == 1;
    m_fCompletion = pct;
    m_nChapter = w[0], m_nArea = w[1], m_nLastMission = w[2], m_nHours = w[3], m_nMinutes = w[4];
    m_nSeconds = w[5], m_nYear = w[6], m_nMonth = w[7], m_nDay = w[8], m_nHour = w[9], m_nMinute = w[10];
    m_nSecond = w[11];
    return true;
}

FESaveSummary InfoStruct::Summary() const {
    FESaveSummary s;
    s.completion = m_fCompletion;
    s.chapter = m_nChapter;
    s.lastMissionHash = uint32_t(m_nLastMission);
    s.hours = m_nHours, s.minutes = m_nMinutes, s.seconds = m_nSeconds;
    s.year = m_nYear, s.month = m_nMonth, s.day = m_nDay, s.hour = m_nHour, s.minute = m_nMinute;
    s.second = m_nSecond;
    return s;
}

// A second call resets the existing object in place, so pointers already taken from Instance stay
// valid while the state returns to Initial.
void CWiiLoadSave::Init() {
    if (ms_pInstance == nullptr) ms_pInstance = new CWiiLoadSave;
    *ms_pInstance = CWiiLoadSave{};
}

int CWiiLoadSave::GetNumUsedSlots() const {
    int n = 0;
    for (const InfoStruct& e : m_aTable) n += e.m_bUsed ? 1 : 0;
    return n;
}

void CWiiLoadSave::Update() {
    CWiiLoadSave* s = ms_pInstance;
    if (s == nullptr) return;
    switch (s->m_eState) {
        case Loading: s->LoadFromCard(); break;
        case Saving: s->SaveToCard(); break;
        case Deleting: s->DeleteFromCard(); break;
        case FormatRequested: s->m_eState = FormatDone; break;
        case ChooseLoadSlot:
        case ChooseSaveSlot:
        case ChooseDeleteSlot:
            // ProcessCard marks the table stale, so the folder is read once on entering a choosing
            // state and not on every frame. FillFileTable may replace the choosing state with
            // NoSaveData or DataDamaged.
            if (s->m_bTableStale) s->FillFileTable();
            s->ProcessCard();
            break;
        case SaveWritten:
        case SlotCleared: s->UpdateFileTable(); break;
        case Initial:
            // Passing through Refresh makes ProcessCard take its reset branch, so Initial becomes
            // Ready within this one call.
            s->m_eState = Refresh;
            s->ProcessCard();
            break;
        case DeleteAllRequested: s->DeleteAllSavedData(); break;
        case 0:
        case 1:
        case SaveUnavailable:
        case NotReady:
        case Ready:
        case 13:
        case Refresh:
        case 29:
        case 30:
        case NoSaveData:
        case DataDamaged:
        case DeleteAllDone: s->ProcessCard(); break;
        default: break;
    }
    // Writing ends with every state but the working ones.
    switch (s->m_eState) {
        case Loading:
        case Saving:
        case Deleting:
        case SaveWritten:
        case SlotCleared:
        case FormatRequested:
        case DeleteAllRequested: break;
        // The state tested here is the one left by the step above, so when UpdateFileTable turns
        // SaveWritten into SaveDone the flag drops in the same call.
        default: g_bIsSaveSystemWriting = false;
    }
}

// The first call, and later any call in Refresh, resets to Ready with a stale table and no data
// damage. Other states pass through unchanged, and Error is not left this way.
void CWiiLoadSave::ProcessCard() {
    if (m_eState != Error && (!m_bProcessed || m_eState == Refresh)) {
        m_eState = Ready;
        m_bTableStale = true;
        m_bDataDamaged = false;
    }
    m_bProcessed = true;
}

void CWiiLoadSave::EnterSavingScreen() {
    if (m_eState == Error) return;
    if (!m_bProcessed) ProcessCard();
    m_eState = m_bProcessed ? ChooseSaveSlot : NotReady;
}

void CWiiLoadSave::DoFileAction(int slot) {
    // Makes the card method spend its first call only setting this flag, so the working state is
    // visible for a step before the file work blocks the frame.
    m_bActionStarted = false;
    // A slot outside 0 to 5 falls back to slot 0, which keeps the later m_aTable[slot] accesses in
    // range.
    m_iSelectedSlot = slot < 0 || slot >= kSlots ? 0 : slot;
    if (m_eState == ChooseSaveSlot) m_eState = Saving;
    else if (m_eState == ChooseLoadSlot) m_eState = Loading;
    else if (m_eState == ChooseDeleteSlot) m_eState = Deleting;
    else if (m_eState == DataDamaged) m_eState = DeleteAllRequested;
}

void CWiiLoadSave::StartFormat() {
    m_eState = FormatRequested;
    m_bActionStarted = false;
}

// The first error wins: while the state is Error, a later failure cannot replace its code.
void CWiiLoadSave::SetError(int code) {
    if (m_eState == Error) return;
    m_eState = Error;
    m_iError = code;
}

// Damage sets the state directly, even over Error, and also a flag. The flags outlast the state
// and take precedence over the error code in ErrorKey.
void CWiiLoadSave::HandleError(int result) {
    switch (result) {
        case savestore::kDamaged:
            m_eState = NandDamaged;
            m_bNandDamaged = true;
            break;
        case savestore::kUnreadable:
        case savestore::kNotAFile:
            m_eState = DataDamaged;
            m_bDataDamaged = true;
            break;
        case savestore::kNoRoom: SetError(kErrorNoRoom); break;
        default: SetError(kErrorOther);
    }
}

// False has two ordinary meanings, told apart by m_bDataDamaged: clear when none of the files
// exists, set when some exist but one is absent or has the wrong size. Only sizes are compared
// here; contents are checked by QuickLoad and RepairGameDirectory. A failed listing goes through
// HandleError instead.
bool CWiiLoadSave::CheckForGameDirectory() {
    std::vector<std::string> names;
    if (const int r = savestore::List(names); r != savestore::kOk) {
        HandleError(r);
        return false;
    }
    // Only the nine names count; anything else in the folder is not ours.
    int present = 0;
    for (const savestore::SaveFileKind& f : savestore::kFiles)
        for (const std::string& n : names) present += n == f.name ? 1 : 0;
    if (present == 0) {
        m_bDataDamaged = false;
        return false;
    }
    for (const savestore::SaveFileKind& f : savestore::kFiles) {
        uint64_t size = 0;
        if (savestore::SizeOf(f.name, size) != savestore::kOk || size != f.size) {
            m_bDataDamaged = true;
            return false;
        }
    }
    m_bDataDamaged = false;
    return true;
}

bool CWiiLoadSave::CheckForAvailableSpace(uint32_t* blocksNeeded) {
    if (blocksNeeded != nullptr) *blocksNeeded = 0;
    // A complete folder already has every file at full size, so saving into it rewrites files and
    // needs no further room.
    if (CheckForGameDirectory()) return true;
    // Room for the files still to be made.
    uint64_t want = 0;
    for (const savestore::SaveFileKind& f : savestore::kFiles) {
        uint64_t size = 0;
        if (savestore::SizeOf(f.name, size) != savestore::kOk || size != f.size) want += f.size;
    }
    uint64_t room = 0;
    // When the free space cannot be measured the answer is yes, and the write itself reports a
    // failure.
    if (savestore::FreeSpace(room) != savestore::kOk) return true;
    if (room >= want) return true;
    // Rounds the whole requirement up to blocks, whatever part of it is already present: 1785856 /
    // 131072 is 13.625, so 14 blocks.
    if (blocksNeeded != nullptr) *blocksNeeded = (kRequiredBytes + kBlockBytes - 1) / kBlockBytes;
    return false;
}

// Leaves the slot's bytes in the work record, which ReadTable uses straight afterwards. An
// unreadable slot also returns false, so a caller that must tell it from a free one has to pass
// readable.
bool CWiiLoadSave::SlotUsed(int slot, bool* readable) {
    GameData& g = WorkRecord();
    const int r = savestore::Read(savestore::SlotName(slot), g.m_Bytes, GameData::kFileSize);
    if (readable != nullptr) *readable = r == savestore::kOk;
    return r == savestore::kOk && !IsZero(g.m_Bytes, GameData::kFileSize);
}

void CWiiLoadSave::ReadTable() {
    const bool tableRead =
        savestore::Read("GrispTable", m_aTableImage, kTableSize) == savestore::kOk;
    // Six entries of 56 bytes fill 0 to 335, the last saved slot is the word at 336, and the 12
    // bytes from 340 must be zero. One refused entry condemns the whole table, and all entries are
    // then rebuilt from the slots.
    bool tableSound = tableRead && IsZero(m_aTableImage + 340, 12);
    for (int i = 0; i < kSlots && tableSound; ++i)
        tableSound = m_aTable[i].Read(m_aTableImage + InfoStruct::kSize * size_t(i));
    int32_t last = tableSound ? int32_t(ByteReader::BE32(m_aTableImage + 336)) : -1;
    if (!tableSound)
        for (InfoStruct& e : m_aTable) e.Clear();
    // The slots have the last word: an entry is rebuilt from its slot when
    // they disagree.
    for (int i = 0; i < kSlots; ++i) {
        bool readable = false;
        const bool used = SlotUsed(i, &readable);
        if (!readable) continue;  // left for the load to find damaged
        InfoStruct& e = m_aTable[i];
        if (!used) {
            e.Clear();
            continue;
        }
        InfoStruct fromSlot;
        // The work record still holds slot i from SlotUsed; another use of it in between would
        // describe the wrong game.
        fromSlot.InitWithGameData(WorkRecord(), WorkRecord().TailCompletion());
        // Chapter and played time serve as the fingerprint of a save. When they match, the table's
        // entry is kept with its own date; otherwise the date comes from the slot file's
        // modification time.
        const bool agrees = e.m_bUsed && e.m_nChapter == fromSlot.m_nChapter &&
                            e.m_nHours == fromSlot.m_nHours && e.m_nMinutes == fromSlot.m_nMinutes &&
                            e.m_nSeconds == fromSlot.m_nSeconds;
        if (agrees) continue;
        savestore::Calendar when{};
        savestore::ModifiedAt(savestore::SlotName(i), when);
        fromSlot.m_nYear = when.year, fromSlot.m_nMonth = when.month, fromSlot.m_nDay = when.day;
        fromSlot.m_nHour = when.hour, fromSlot.m_nMinute = when.minute, fromSlot.m_nSecond = when.second;
        e = fromSlot;
        // If several entries are rebuilt, the highest slot index wins, since the loop runs
        // upwards.
        last = i;  // the newest write may be the one the table missed
    }
    if (last < 0 || last >= kSlots || !m_aTable[last].m_bUsed) {
        last = 0;
        // Counting down leaves the lowest used slot: with slots 2 and 5 used, last becomes 5 and
        // then 2. With none used it stays 0.
        for (int i = kSlots - 1; i >= 0; --i)
            if (m_aTable[i].m_bUsed) last = i;
    }
    m_iLastSlotSaved = last;
    // Only the image in memory is brought up to date; UpdateFileTable or RepairGameDirectory
    // writes it to the file.
    WriteTableImage();
}

void CWiiLoadSave::WriteTableImage() {
    std::memset(m_aTableImage, 0, kTableSize);
    for (int i = 0; i < kSlots; ++i) m_aTable[i].Write(m_aTableImage + InfoStruct::kSize * size_t(i));
    ByteReader::PutBE32(m_aTableImage + 336, uint32_t(m_iLastSlotSaved));
}

void CWiiLoadSave::FillFileTable() {
    m_bTableStale = false;
    m_eOperation = OpLoad;
    // The folder check can change the state through HandleError, so an unprocessed manager gets
    // its earlier state back below.
    const int remembered = m_eState;
    if (CheckForGameDirectory() && m_bProcessed) {
        ReadTable();
        m_eState = remembered;
        return;
    }
    for (InfoStruct& e : m_aTable) e.Clear();
    m_iLastSlotSaved = 0;
    WriteTableImage();
    if (!m_bProcessed) {
        m_eState = remembered;
        return;
    }
    // ChooseSaveSlot survives an empty folder because SaveToCard can create the files, while
    // loading or deleting has nothing to work on and becomes NoSaveData.
    if (m_bDataDamaged) m_eState = DataDamaged;
    else if (m_eState != Error && m_eState != ChooseSaveSlot) m_eState = NoSaveData;
}

// Runs after the slot file has been written, so a failure here costs only the table, which
// ReadTable can rebuild.
void CWiiLoadSave::UpdateFileTable() {
    WriteTableImage();
    if (const int r = savestore::Write("GrispTable", m_aTableImage, kTableSize); r != savestore::kOk)
        HandleError(r);
    if (m_eState == SaveWritten) m_eState = SaveDone;
    else if (m_eState == SlotCleared) m_eState = DeleteDone;
    else if (m_eState != Error) m_eState = Refresh;
}

bool CWiiLoadSave::WriteSlotRecord(int slot) {
    GameData& g = WorkRecord();
    // The scratch record may still hold another slot's game from an earlier read; clearing it
    // keeps those bytes out of this save.
    std::memset(g.m_Bytes, 0, sizeof(g.m_Bytes));
    const float completion =
        FrontEnd::ms_Hooks.completionPct != nullptr ? FrontEnd::ms_Hooks.completionPct() : 0.0f;
    NSaveDataStructures::FillGameDataStructure(g);
    // Stored inside the slot as well, because ReadTable needs the percentage when it rebuilds an
    // entry without the table.
    g.SetTailCompletion(completion);
    const int r = savestore::Write(savestore::SlotName(slot), g.m_Bytes, GameData::kFileSize);
    if (r != savestore::kOk) {
        HandleError(r);
        return false;
    }
    // Has to be read before InitWithGameData marks the entry used. The entry changes only once the
    // slot file is written, so a failed write leaves the old line standing.
    m_bOverwrote = m_aTable[slot].m_bUsed;
    InfoStruct& e = m_aTable[slot];
    e.InitWithGameData(g, completion);
    const savestore::Calendar now = savestore::Now();
    e.m_nYear = now.year, e.m_nMonth = now.month, e.m_nDay = now.day;
    e.m_nHour = now.hour, e.m_nMinute = now.minute, e.m_nSecond = now.second;
    m_iLastSlotSaved = slot;
    return true;
}

// False asks for another call; true means the attempt is over, successful or not, and the state
// tells which.
bool CWiiLoadSave::SaveToCard() {
    if (!m_bActionStarted) {
        m_bActionStarted = true;
        return false;
    }
    m_eOperation = OpSave;
    const int slot = m_iSelectedSlot;
    // A full disk stops only a save into a free slot; an occupied one may still be tried.
    if (!CheckForAvailableSpace(nullptr) && !m_aTable[slot].m_bUsed) {
        SetError(kErrorNoRoom);
        return true;
    }
    if (!CheckForGameDirectory() && !CreateNewGameDirectory(true)) return true;
    m_eState = Saving;
    m_bOverwrote = false;
    if (WriteSlotRecord(slot)) m_eState = SaveWritten;
    return true;
}

bool CWiiLoadSave::LoadFromCard() {
    m_eOperation = OpLoad;
    const int slot = m_iSelectedSlot;
    if (m_aTable[slot].m_bUsed) {
        if (!m_bActionStarted) {
            m_bActionStarted = true;
            return false;
        }
        // The record is read and accepted here but not yet applied; the flags set below announce
        // it. GetPhotoHeader runs in between because it can still change the state.
        if (QuickLoad(slot)) {
            int count = 0;
            GetPhotoHeader(&count, true);
            if (m_eState != Error) {
                FrontEnd::m_bWantsToLoad = true;
                FrontEnd::m_bRestartRequested = true;
                ms_bSavedGameRead = true;
                gAlbum.SetKnownCount(count);
            }
        }
    }
    // Failures stay in place to be shown. Everything else, including an empty slot and a
    // successful load, goes to Refresh so that the folder is looked at afresh.
    if (m_eState != Error && m_eState != DataDamaged && m_eState != NandDamaged) m_eState = Refresh;
    return true;
}

bool CWiiLoadSave::QuickLoad(int slot) {
    m_eOperation = OpLoad;
    if (slot < 0 || slot >= kSlots || !m_aTable[slot].m_bUsed) return false;
    GameData& g = GameData::getInstance();
    // Reads straight into the game's record, so that record is overwritten even when the check
    // below refuses the save.
    if (const int r = savestore::Read(savestore::SlotName(slot), g.m_Bytes, GameData::kFileSize);
        r != savestore::kOk) {
        HandleError(r);
        return false;
    }
    const NSaveDataStructures::CheckResult check = NSaveDataStructures::CheckCompatibility(g);
    if (check.verdict == Verdict::kOtherMissionTable) {
        std::fprintf(stderr, "%s: saved with another mission table; not loaded, and kept\n",
                     savestore::SlotName(slot));
        // The damage flag is left alone here, unlike in the branch below, because the file is
        // intact and only belongs to a different mission table.
        SetError(kErrorOther);
        return false;
    }
    if (check.verdict != Verdict::kSound) {
        std::fprintf(stderr, "%s: %s is damaged\n", savestore::SlotName(slot), check.block);
        SetError(kErrorOther);
        m_bDataDamaged = true;
        return false;
    }
    return true;
}

bool CWiiLoadSave::DeleteFromCard() {
    m_eOperation = OpDelete;
    const int slot = m_iSelectedSlot;
    if (m_aTable[slot].m_bUsed) {
        if (!m_bActionStarted) {
            m_bActionStarted = true;
            return false;
        }
        m_eState = Deleting;
        // A freed slot holds nothing of the game it held.
        static const std::vector<uint8_t> zeros(GameData::kFileSize, 0);
        // The slot is overwritten with zeros and not removed, since a missing file would make
        // CheckForGameDirectory report the folder as damaged.
        if (const int r = savestore::Write(savestore::SlotName(slot), zeros.data(), zeros.size());
            r != savestore::kOk) {
            HandleError(r);
        } else {
            m_aTable[slot].Clear();
            if (m_iLastSlotSaved == slot) {
                m_iLastSlotSaved = 0;
                for (int i = kSlots - 1; i >= 0; --i)
                    if (m_aTable[i].m_bUsed) m_iLastSlotSaved = i;
            }
        }
    }
    // Choosing an empty slot also ends in SlotCleared, so the next Update rewrites the table and
    // finishes as a normal delete.
    if (m_eState != Error && m_eState != DataDamaged && m_eState != NandDamaged) m_eState = SlotCleared;
    return true;
}

int CWiiLoadSave::GetLastFileSaved() {
    FillFileTable();
    int answer = m_iLastSlotSaved;
    uint32_t latest = 0;
    for (int i = 0; i < kSlots; ++i) {
        const InfoStruct& e = m_aTable[i];
        if (!e.m_bUsed) continue;
        // Every month counts as 31 days (2678400 s) and a year as twelve of them (32140800 s).
        // These are weights for comparing, not real time: 31 January gives 2678400 and 1 February
        // 2764800, so the later day has the larger value.
        const uint32_t t = uint32_t(e.m_nSecond) + 60u * uint32_t(e.m_nMinute) + 3600u * uint32_t(e.m_nHour) +
                           86400u * uint32_t(e.m_nDay) + 2678400u * uint32_t(e.m_nMonth) +
                           32140800u * uint32_t(e.m_nYear);
        // The strict comparison gives a tie to the lower slot, and the table's own last slot
        // remains the answer if no entry beats zero.
        if (t > latest) {
            latest = t;
            answer = i;
        }
    }
    return answer;
}

bool CWiiLoadSave::CreateNewGameDirectory(bool continueSaving) {
    if (!RepairGameDirectory()) return false;
    // The repair may report success for each file it touched, so the complete folder is confirmed
    // before a save goes on.
    if (!CheckForGameDirectory()) return false;
    if (continueSaving) m_eState = Saving;
    return true;
}

bool CWiiLoadSave::RepairGameDirectory() {
    bool ok = true;
    // The table is rebuilt from the slots that stay.
    bool tableWanted = false;
    for (const savestore::SaveFileKind& f : savestore::kFiles) {
        uint64_t size = 0;
        const int r = savestore::SizeOf(f.name, size);
        // A file whose size can be read but is wrong counts as damaged and is moved aside first; a
        // failed size query counts as missing and the file is simply written.
        bool damaged = r == savestore::kOk && size != f.size;
        bool missing = r != savestore::kOk;
        // The nine letters match the slot files and leave out GrispTable, which is probed
        // separately below.
        if (!damaged && !missing && std::strncmp(f.name, "GrispFile", 9) == 0) {
            // A slot that cannot be read, or whose game fails its checks,
            // is damaged; one of another mission table is kept.
            GameData& g = WorkRecord();
            const int read = savestore::Read(f.name, g.m_Bytes, GameData::kFileSize);
            damaged = read != savestore::kOk ||
                      (!IsZero(g.m_Bytes, GameData::kFileSize) &&
                       NSaveDataStructures::CheckCompatibility(g).verdict == Verdict::kDamaged);
        }
        if (!damaged && !missing && std::strcmp(f.name, "GrispTable") == 0) {
            uint8_t image[kTableSize];
            InfoStruct probe;
            damaged = savestore::Read(f.name, image, kTableSize) != savestore::kOk;
            for (int i = 0; i < kSlots && !damaged; ++i) damaged = !probe.Read(image + InfoStruct::kSize * size_t(i));
        }
        if (!damaged && !missing) continue;
        if (damaged && savestore::MoveAside(f.name) != savestore::kOk) {
            std::fprintf(stderr, "save folder: %s is damaged and could not be moved aside\n", f.name);
            ok = false;
            // A damaged file that could not be moved is not overwritten; the repair goes on with
            // the other files and returns false at the end.
            continue;
        }
        if (std::strcmp(f.name, "GrispTable") == 0) {
            // The table is put off until the loop is done because its contents come from the slot
            // files, which must be in their final condition first.
            tableWanted = true;
            continue;
        }
        const std::vector<uint8_t> fresh = FreshFile(f);
        if (const int w = savestore::Write(f.name, fresh.data(), fresh.size()); w != savestore::kOk) {
            std::fprintf(stderr, "save folder: %s could not be written (%s)\n", f.name, savestore::ResultText(w));
            HandleError(w);
            ok = false;
        }
    }
    for (InfoStruct& e : m_aTable) e.Clear();
    ReadTable();
    if (tableWanted) {
        // Written only when the table was missing or damaged; ReadTable has just rebuilt the image
        // from the slots.
        if (const int w = savestore::Write("GrispTable", m_aTableImage, kTableSize); w != savestore::kOk) {
            std::fprintf(stderr, "save folder: GrispTable could not be written (%s)\n", savestore::ResultText(w));
            HandleError(w);
            ok = false;
        }
    }
    return ok;
}

// Despite the name, slots that pass their checks are kept: the work is done by
// RepairGameDirectory. The done state is set only if no failure has moved the state elsewhere.
void CWiiLoadSave::DeleteAllSavedData() {
    g_bIsSaveSystemWriting = true;
    m_eOperation = OpDelete;
    const bool ok = RepairGameDirectory();
    if (!ok) SetError(kErrorOther);
    if (m_eState == DeleteAllRequested) m_eState = DeleteAllDone;
    m_bDataDamaged = false;
    g_bIsSaveSystemWriting = false;
}

bool CWiiLoadSave::GetPhotoHeader(int* count, bool checkDirectory) {
    m_eOperation = OpLoad;
    if (count != nullptr) *count = 0;
    if (checkDirectory && !CheckForGameDirectory()) {
        m_eState = m_bDataDamaged ? DataDamaged : NoSaveData;
        return false;
    }
    std::vector<uint8_t> bytes(savestore::kGallerySize);
    if (savestore::Read("PhotoGallery", bytes.data(), bytes.size()) != savestore::kOk) {
        // Returning true keeps an unreadable gallery from blocking a game: LoadFromCard stops only
        // on Error, so it goes on with a count of 0.
        m_eState = Refresh;
        return true;
    }
    PhotoGalleryFile::Header header;
    PhotoGalleryFile::ParseHeader(bytes, header);
    if (count != nullptr) *count = header.count;
    return true;
}

const char* CWiiLoadSave::StatusKey() const {
    switch (m_eState) {
        case SaveUnavailable: return "FES_NOC";
        case NotReady: return "SLONNF";
        case Loading: return "FELD_WR";
        case Saving:
        case SaveWritten: return "FESZ_WR";
        case FormatRequested: return "FES_CFM";
        case Deleting:
        case SlotCleared: return "FEDL_WR";
        case Error: return ErrorKey();
        case NoSaveData: return "FELD_ND";
        case DataDamaged: return "NAND_07_WII";
        case NandDamaged: return "NAND_08_WII";
        case DeleteAllRequested: return "RECRE_P";
        default: return nullptr;
    }
}

// Damage to the medium outranks damaged data, and both outrank the stored code, so an old m_iError
// cannot hide them.
const char* CWiiLoadSave::ErrorKey() const {
    if (m_bNandDamaged) return "NAND_08_WII";
    if (m_bDataDamaged) return m_eOperation == OpFormat ? "ERR_FORMAT" : "ERR_CORRUPT";
    return m_iError == kErrorNoRoom ? "ERR_FULL_P" : "ERR_CHANGE";
}

const char* CWiiLoadSave::OperationKey() const {
    switch (m_eOperation) {
        case OpFormat: return "FR_FAIL";
        case OpSave: return "SV_FAIL";
        case OpDelete: return "DL_FAIL";
        default: return "LD_FAIL";
    }
}
