/*
 * Keeps the table of sound banks and decides which are in memory. Reading the bank list fills the
 * table; from then on a bank is known by its index, and a reference count says how many holders
 * want it. Loads are made at once or marked pending, and Service starts the pending ones singly by
 * priority, ends timed holds and unloads what nobody holds. A bank's slot ties it to the engine's
 * record through LoadedBankList, from the start of a load until its unload or failure.
 * AreaTransition waits for running work, unloads the banks in use except the static ones and loads
 * the new area's set.
 */
#include "game/audio/SfxBankManager.h"

#include "game/audio/EmitterQueue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/BankInfoFile.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "formats/BankSetFiles.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundMessages.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"
#include "game/physics/Object.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "host/OSThread.h"
#include "host/OSTime.h"
#include "host/PrintableText.h"

namespace {

// The bank list's most bytes (its table's bound in lines of 256).
constexpr int kMaxListBytes = int(formats::kBankInfoMaxBanks) * 256;

// The name's path with slashes for back slashes, without a real extension,
// upper-cased: what two bank names are compared by.
std::string BankKey(const char* name) {
    std::string key(formats::BankPathStem(std::string_view(name, std::min<size_t>(std::strlen(name), 256))));
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    for (char& c : key) {
        c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

ScreamScriptMgrType* Engine() { return ScreamScriptMgrType::getInstance(); }

// Each table entry's key, made once as the table is read.
std::vector<std::string> s_BankKeys;

// The game's clock, which the timed loads are measured by. WaitForCurrentAsync uses the OS clock
// instead, since this one does not move while it blocks.
uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }

}  // namespace

// ---- BitmapType ------------------------------------------------------------------

void BitmapType::Init(int width, int height) {
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nWidth = std::max(0, width);
    m_nHeight = std::max(0, height);
    // The extra byte takes the bits left over by the division: 10 by 3 is 30 bits, 30 / 8 gives 3,
    // and 4 bytes hold them. An empty grid still gets one byte.
    const size_t bytes = size_t(m_nWidth) * size_t(m_nHeight) / 8 + 1;
    m_pBits = new uint8_t[bytes]();
}

void BitmapType::SetValue(int x, int y, bool value) {
    if (m_pBits == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    // Bits run row by row. With a width of 10, cell (3, 2) is bit 23, which is bit 7 of byte 2.
    // GetValue must count in the same way.
    const size_t n = size_t(x) + size_t(y) * size_t(m_nWidth);
    const uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    if (value) m_pBits[n / 8] |= bit;
    else m_pBits[n / 8] &= static_cast<uint8_t>(~bit);
}

bool BitmapType::GetValue(int x, int y) const {
    // Cells outside the grid read as false, so a bank or area beyond the bitmap counts as not
    // wanted.
    if (m_pBits == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return false;
    const size_t n = size_t(x) + size_t(y) * size_t(m_nWidth);
    return (m_pBits[n / 8] >> (n % 8)) & 1u;
}

// ---- BankInfo ----------------------------------------------------------------------

void BankInfo::Init() {
    m_bLoaded = 0;
    m_bLevelOfDetail = 0;
    m_bFailed = 0;
    m_szShortName[0] = '\0';
    m_nType = 0;
    m_nRefCount = 0;
    // -1 means that the engine holds no slot for the bank. A slot with m_bLoaded still 0 means
    // that a load is under way.
    m_nSlot = -1;
    m_nPending = 0;
    m_nPriority = 50;
}

// ---- the table -------------------------------------------------------------------

void cSfxBankManager::Reset() {
    // A new number tells each CachedBankIndex that its index is out of date. The count wraps to 1,
    // so 0 is never the number of a table made here.
    m_nTableGeneration = m_nTableGeneration == UINT32_MAX ? 1 : m_nTableGeneration + 1;
    s_BankKeys.clear();
    delete[] m_pBanks;
    m_pBanks = nullptr;
    m_BanksInGame = 0;
    m_nCrowdBank = -1;
    m_nWeatherBank = -1;
    // These entries point into the table just deleted and have to go with it.
    for (LoadedBank& l : LoadedBankList) l = LoadedBank{};
    for (TimedLoad& t : m_aTimed) t = TimedLoad{};
    m_nCurrentArea = kNoArea;
    m_bAreaTransition = false;
}

bool cSfxBankManager::InitBankArrayFromText(std::string_view text, const char* fileName) {
    CMemIdScope id(41);
    Reset();
    std::vector<std::string> errors;
    const std::vector<formats::BankInfoLine> lines = formats::ReadBankInfo(text, fileName, errors);
    // A bad line gets no entry, so bank indices count the good lines and not the lines of the
    // file.
    for (const std::string& e : errors) SaySoundProblemOnce(e, e + " (the line is left out)");
    m_BanksInGame = static_cast<int>(lines.size());
    // At least one element is allocated, so the pointer is not null even for an empty list.
    m_pBanks = new BankInfo[lines.empty() ? 1 : lines.size()];
    for (size_t i = 0; i < lines.size(); ++i) {
        BankInfo& b = m_pBanks[i];
        b.Init();
        std::strncpy(b.m_szPath, lines[i].path.c_str(), sizeof b.m_szPath - 1);
        std::strncpy(b.m_szShortName, lines[i].shortName.c_str(), sizeof b.m_szShortName - 1);
        b.m_nType = lines[i].type;
        b.m_nPriority = lines[i].priority;
        // Pushed in table order, because GetBankIndex uses the key's place as the bank's index.
        s_BankKeys.push_back(BankKey(b.m_szPath));
    }
    // Has to follow the loop, since the search goes through the keys made there. It is -1 if the
    // list does not name the bank.
    m_nCrowdBank = GetBankIndex("MISSION\\Crowd.bnk");
    return true;
}

bool cSfxBankManager::InitBankArray() {
    std::vector<char> text(kMaxListBytes + 1);
    const int size = CFileMgr::LoadFile(formats::kBankInfoFile, reinterpret_cast<unsigned char*>(text.data()),
                                        kMaxListBytes, "r");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(formats::kBankInfoFile);
        SaySoundProblemOnce(formats::kBankInfoFile,
                            std::string(formats::kBankInfoFile) + ": " +
                                (why.empty() ? std::string("larger than a bank list may be") : why) +
                                "; no sound bank is known");
        // Reading an empty text leaves a valid table without banks: names then give -1 and loads
        // are ignored, and the game runs on.
        InitBankArrayFromText("", formats::kBankInfoFile);
        return true;
    }
    InitBankArrayFromText(std::string_view(text.data(), static_cast<size_t>(size)), formats::kBankInfoFile);
    return true;
}

bool cSfxBankManager::LoadStaticBanks() {
    for (int i = 0; i < m_BanksInGame; ++i) {
        // Loaded at once and with a reference, which keeps the sweep at the end of Service from
        // unloading them.
        if (m_pBanks[i].m_nType == formats::kBankStatic) LoadManualBank(i, true, false);
    }
    return true;
}

int cSfxBankManager::GetBankIndex(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    const std::string key = BankKey(name);
    const int n = std::min(m_BanksInGame, static_cast<int>(s_BankKeys.size()));
    for (int i = 0; i < n; ++i) {
        // The first match wins if the list names a bank twice.
        if (s_BankKeys[static_cast<size_t>(i)] == key) return i;
    }
    return -1;
}

int CachedBankIndex::Get() {
    const uint32_t table = cSfxBankManager::TableGeneration();
    // A failed search is kept as well: -1 stays the answer until the table is read again.
    if (m_nTable != table) {
        m_nIndex = cSfxBankManager::GetBankIndex(m_pName);
        m_nTable = table;
    }
    return m_nIndex;
}

bool cSfxBankManager::IsBankLoaded(int bank) {
    // -1 stands for no bank, and nothing has to be waited for then. Other indices outside the
    // table count as not loaded.
    if (bank == -1) return true;
    const BankInfo* b = GetBankInfo(bank);
    return b != nullptr && b->m_bLoaded;
}

// The pointer leads into the table itself and is valid until the next Reset.
const BankInfo* cSfxBankManager::GetBankInfo(int bank) {
    return bank >= 0 && bank < m_BanksInGame ? &m_pBanks[bank] : nullptr;
}

std::string cSfxBankManager::BankPath(int bank) {
    const BankInfo* b = GetBankInfo(bank);
    return b != nullptr ? b->m_szPath : "";
}

// ---- loads ---------------------------------------------------------------------

bool cSfxBankManager::LoadBank(int bank) {
    if (bank < 0 || bank >= m_BanksInGame) return false;
    BankInfo& b = m_pBanks[bank];
    // True is also returned while an earlier load is still running, so it does not promise that
    // the bank can be played; IsBankLoaded tells that.
    if (b.m_bLoaded || b.m_nSlot != -1) return true;
    // A failed bank is not tried again until BankInfo::Init clears the mark, when the table is
    // next read.
    if (b.m_bFailed) return false;
    ScreamSoundBank* engine = Engine()->LoadSoundBank(bank, false);
    if (engine == nullptr) return false;
    const int slot = Engine()->GetSoundBankIndex(engine);
    b.m_nSlot = static_cast<int8_t>(slot);
    b.m_bLoaded = 1;
    LoadedBankList[slot] = {&b, engine};
    return true;
}

bool cSfxBankManager::LoadBank_ASYNC(int bank) {
    if (bank < 0 || bank >= m_BanksInGame) return false;
    BankInfo& b = m_pBanks[bank];
    MARROWFEN_TRACE("cSfxBankManager::LoadBank_ASYNC", b.m_szPath);
    if (b.m_bLoaded || b.m_nSlot != -1) return true;
    if (b.m_bFailed) return false;
    ScreamSoundBank* engine = Engine()->LoadSoundBank(bank, true);
    if (engine == nullptr) return false;
    const int slot = Engine()->GetSoundBankIndex(engine);
    b.m_nSlot = static_cast<int8_t>(slot);
    // The slot is taken now, but the bank counts as loaded only after BankLoadCallBack. In
    // between, the slot number keeps a second load from being started.
    b.m_bLoaded = 0;
    LoadedBankList[slot] = {&b, engine};
    return true;
}

void cSfxBankManager::BankLoadCallBack(int bank) {
    if (bank < 0 || bank >= m_BanksInGame) return;
    MARROWFEN_TRACE("cSfxBankManager::BankLoadCallBack", m_pBanks[bank].m_szPath);
    m_pBanks[bank].m_bLoaded = 1;
}

void cSfxBankManager::BankLoadFailed(int bank) {
    if (bank < 0 || bank >= m_BanksInGame) return;
    BankInfo& b = m_pBanks[bank];
    // The entry is cleared before the slot number is, as the number is needed to find it. The
    // reference count is left alone, so the holders' later releases still balance.
    if (b.m_nSlot >= 0 && b.m_nSlot < kEngineSlots) LoadedBankList[b.m_nSlot] = LoadedBank{};
    b.m_nSlot = -1;
    b.m_bLoaded = 0;
    b.m_nPending = 0;
    b.m_bFailed = 1;
}

void cSfxBankManager::SBAsyncCallback(int32_t result, DVDFileInfo* file) {
    // The disc's thread: the slot is found by its record's address only and
    // takes the result; the engine acts on it in its next Process.
    if (ScreamSoundBank* slot = Engine()->SlotOfFile(file)) slot->PostReadResult(result);
}

void cSfxBankManager::UnLoadBank(int bank, bool) {
    if (bank < 0 || bank >= m_BanksInGame) return;
    BankInfo& b = m_pBanks[bank];
    // A bank that is pending or still loading is passed over. It is let go later by the sweep in
    // Service, if nobody holds it once it is loaded.
    if (!b.m_bLoaded) return;
    if (b.m_nSlot >= 0 && b.m_nSlot < kEngineSlots) {
        if (ScreamSoundBank* engine = LoadedBankList[b.m_nSlot].bank) Engine()->UnloadSoundBank(engine);
        LoadedBankList[b.m_nSlot] = LoadedBank{};
    }
    b.m_bLoaded = 0;
    b.m_nPending = 0;
    b.m_nSlot = -1;
    b.m_nRefCount = 0;
}

void cSfxBankManager::LoadManualBank(int bank, bool addRef, bool async) {
    MARROWFEN_TRACE("cSfxBankManager::LoadManualBank", bank);
    // Banks 0 and 1 are never loaded by hand.
    if (static_cast<unsigned>(bank) <= 1u || bank == -1) return;
    if (bank >= m_BanksInGame) return;
    BankInfo& b = m_pBanks[bank];
    // Stops at 127 so that the counter does not run over.
    if (addRef && b.m_nRefCount < 127) ++b.m_nRefCount;
    if (async && !b.m_bLoaded) {
        // Only a mark is set here; Service picks the bank up when its turn comes. Failed banks and
        // those already loading are not marked.
        if (!b.m_bFailed && b.m_nSlot == -1) b.m_nPending = 1;
    } else {
        LoadBank(bank);
    }
}

void cSfxBankManager::UnLoadManualBank(int bank, bool release, bool) {
    MARROWFEN_TRACE("cSfxBankManager::UnLoadManualBank", bank);
    if (bank < 0 || bank >= m_BanksInGame) return;
    BankInfo& b = m_pBanks[bank];
    // The count does not go below 0, so one release too many does no harm to later holders. With
    // release false, the bank goes only if nobody holds it.
    if (release && b.m_nRefCount > 0) --b.m_nRefCount;
    if (b.m_nRefCount == 0) UnLoadBank(bank);
}

void cSfxBankManager::StartDVDLoadingMusic() { MARROWFEN_TRACE("cSfxBankManager::StartDVDLoadingMusic"); }


// ---- timed loads ---------------------------------------------------------------

void cSfxBankManager::TimedBankLoad(int bank, int ms, bool immediate) {
    MARROWFEN_TRACE("cSfxBankManager::TimedBankLoad", bank, ms);
    if (bank < 0 || bank >= m_BanksInGame) return;
    const uint32_t until = Now() + static_cast<uint32_t>(ms);
    for (TimedLoad& t : m_aTimed) {
        if (t.active && t.bank == bank) {
            // The end time is only ever moved later. With an end at 12000, a request made at 9000
            // for 2000 ms would end at 11000 and leaves 12000 standing.
            t.expiry = std::max(t.expiry, until);
            // An area change can take the reference and leave the slot active, so it is taken
            // again here.
            if (m_pBanks[bank].m_nRefCount == 0) LoadManualBank(bank, true, !immediate);
            return;
        }
    }
    for (int i = kTimedSlots - 1; i >= 0; --i) {
        TimedLoad& t = m_aTimed[i];
        if (t.active) continue;
        LoadManualBank(bank, true, !immediate);
        t.bank = static_cast<int16_t>(bank);
        t.active = 1;
        t.expiry = until;
        return;
    }
    SaySoundProblemOnce("timed-bank-slots", "the timed sound bank loads are all in use; a request is dropped");
}

void cSfxBankManager::RemoveTimedBankImmediately(int bank) {
    for (TimedLoad& t : m_aTimed) {
        if (!t.active || t.bank != bank) continue;
        UnLoadManualBank(bank, true, true);
        // One match is enough, since TimedBankLoad does not give a bank a second slot.
        t = TimedLoad{};
        return;
    }
}

void cSfxBankManager::RemoveTimedBankLoadsForAreaTransition() {
    const uint32_t soon = Now() + 6000;
    for (TimedLoad& t : m_aTimed) {
        if (!t.active) continue;
        UnLoadManualBank(t.bank, true, true);
        // References are given up for all slots, but entries with at least 6000 ms to run stay and
        // regain theirs at the next request. At time 10000 an entry ending at 15000 is cleared and
        // one ending at 17000 stays.
        if (t.expiry < soon) t = TimedLoad{};
    }
}

// ---- the frame -----------------------------------------------------------------

bool cSfxBankManager::WaitForCurrentAsync(bool, bool, bool) {
    const OSTime start = OSGetTime();
    for (;;) {
        bool done = !g_bUsingBuffer;
        for (int i = 0; i < m_BanksInGame; ++i) {
            const BankInfo& b = m_pBanks[i];
            if (b.m_nSlot < 0 || b.m_nSlot >= kEngineSlots) continue;
            if (!b.m_bLoaded) done = false;
            const ScreamSoundBank* engine = LoadedBankList[b.m_nSlot].bank;
            if (engine != nullptr && engine->m_nState == ScreamSoundBank::kUnloadRequested) done = false;
        }
        // The engine's own records are searched too: UnLoadBank clears the table's slot at once,
        // so a bank on its way out can no longer be found through the table.
        for (const ScreamSoundBank& engine : Engine()->m_aBanks) {
            if (engine.m_bInUse && engine.m_nState == ScreamSoundBank::kUnloadRequested) done = false;
        }
        // Runs even when nothing is outstanding, so each call gives the engine at least one pass.
        Engine()->Process();
        AudioWii::UpdateAudioDevice();
        if (done) return true;
        // Bounded: a load that never ends is given up, named once.
        if (OSTicksToMilliseconds(OSGetTime() - start) > ms_nWaitLimitMs) {
            for (int i = 0; i < m_BanksInGame; ++i) {
                BankInfo& b = m_pBanks[i];
                if (b.m_nSlot < 0 || b.m_bLoaded) continue;
                if (ScreamSoundBank* engine = LoadedBankList[b.m_nSlot].bank) {
                    SaySoundProblemOnce(std::string("bank-wait:") + b.m_szPath,
                                        platform::PrintableText(b.m_szPath) + ": its load did not end; given up");
                    // Must come before BankLoadFailed, which clears the list entry through which
                    // the engine's record is reached.
                    engine->Kill();
                }
                BankLoadFailed(i);
            }
            for (ScreamSoundBank& engine : Engine()->m_aBanks) {
                if (engine.m_bInUse && engine.m_nState == ScreamSoundBank::kUnloadRequested) engine.Kill();
            }
            return true;
        }
        // Lets the disc complete its reads (headless, they complete on this
        // thread at its next sleep) without moving the game's clock.
        OSSleepTicks(OSMillisecondsToTicks(1));
    }
}

void cSfxBankManager::Service() {
    const bool menu = SoundServices().FrontEndUp() || (gpScreamer != nullptr && gpScreamer->m_bScriptPaused);
    // Before the first area is set there is nothing to look after, unless a menu or a script's
    // pause needs banks.
    if (m_nCurrentArea == kNoArea && !menu) return;
    MascotBankHandler();
    UpdateWeather(false, false);
    // No loads are started and no holds are ended in the first 1.5 seconds of game time.
    if (Now() < 1500) return;
    ExpireWeaponBanks();
    if (!CHomeButtonMenu::getInstance()->isActive()) {
        bool loading = false;
        // One load at a time: while the engine is still busy with one, the pending banks wait for
        // a later frame, which lets priority decide again.
        for (const ScreamSoundBank& engine : Engine()->m_aBanks) {
            if (engine.m_bInUse && (engine.m_nState == ScreamSoundBank::kLoading ||
                                    engine.m_nState == ScreamSoundBank::kLoadRequested))
                loading = true;
        }
        if (!loading && !g_bUsingBuffer) {
            int best = -1;
            for (int i = 0; i < m_BanksInGame; ++i) {
                if (m_pBanks[i].m_nPending != 1) continue;
                // The strict comparison gives ties to the lower index: with priorities 50, 80 and
                // 80 the second bank is taken.
                if (best < 0 || m_pBanks[i].m_nPriority > m_pBanks[best].m_nPriority) best = i;
            }
            if (best >= 0) {
                // Cleared before the start, so a load that cannot begin is not tried again each
                // frame.
                m_pBanks[best].m_nPending = 0;
                LoadBank_ASYNC(best);
            }
        }
    }
    const uint32_t now = Now();
    for (TimedLoad& t : m_aTimed) {
        // A hold lasts through the millisecond it ends on and is dropped after it.
        if (!t.active || !(t.expiry < now)) continue;
        if (t.bank != -1) UnLoadManualBank(t.bank, true, true);
        t = TimedLoad{};
    }
    CheckBankTriggers();
    // Comes last, so that references given up earlier in this call take effect in the same frame.
    // It also catches loads that finished after their last holder had left.
    for (int i = 0; i < m_BanksInGame; ++i) {
        if (m_pBanks[i].m_bLoaded && m_pBanks[i].m_nRefCount == 0) UnLoadBank(i);
    }
}

void cSfxBankManager::AreaTransition() {
    MARROWFEN_TRACE("cSfxBankManager::AreaTransition", CGameState::currArea);
    const int area = CGameState::currArea;
    if (m_nCurrentArea == area) return;
    m_bAreaTransition = true;
    EmitterQueue::SetEmittersOff(true);
    // Slots and counts are rewritten below, so no read may still be running into them.
    WaitForCurrentAsync(false, false, false);
    RemoveTimedBankLoadsForAreaTransition();
    UpdateWeather(true, false);
    ClearBankTriggers(m_nCurrentArea);
    ClearBankTriggers(area);
    CObject::FreeAllSoundBanks();
    // The steps since the first wait may have asked for unloads; these must end before the lists
    // are drawn up.
    WaitForCurrentAsync(false, false, false);

    // List 0 holds what is to be unloaded, and lists 1 to 5 what is to be loaded, in that order.
    // They are filled before anything is unloaded, because lists 2, 4 and 5 depend on the loaded
    // flags and counts that the unloading clears.
    std::vector<int> lists[6];
    for (int i = 0; i < m_BanksInGame; ++i) {
        const BankInfo& b = m_pBanks[i];
        switch (b.m_nType) {
            case formats::kBankStatic:
                // Skips list 0 as well, so static banks keep their memory and their references
                // through the change.
                continue;
            case formats::kBankAreaForceLoad:
                if (m_AreaBitmap.GetValue(i, area)) lists[1].push_back(i);
                break;
            case formats::kBankMissionForceLoad:
                if (b.m_bLoaded || b.m_nRefCount != 0) lists[2].push_back(i);
                break;
            case formats::kBankArea:
                if (m_AreaBitmap.GetValue(i, area)) lists[3].push_back(i);
                break;
            case formats::kBankMission:
                if (b.m_bLoaded || b.m_nRefCount != 0) lists[4].push_back(i);
                break;
            case formats::kBankManual:
                if (b.m_bLoaded || b.m_nRefCount != 0) lists[5].push_back(i);
                break;
            default:
                break;
        }
        if (b.IsUsed()) lists[0].push_back(i);
    }
    for (int i : lists[0]) {
        BankInfo& b = m_pBanks[i];
        if (b.m_nSlot != -1) {
            b.m_bLoaded = 1;  // so that an unfinished load is let go too
            UnLoadBank(i);
        }
        b.m_nSlot = -1;
        b.m_nRefCount = 0;
    }
    // Lets the engine act on the unloads before the loads below ask it for room.
    Engine()->Process();
    for (int list = 1; list <= 5; ++list) {
        for (int i : lists[list]) {
            BankInfo& b = m_pBanks[i];
            b.m_nRefCount = 0;
            // The forced lists 1 and 2 are loaded here and now, and the others are left pending
            // for Service. The count starts again from 0, so each of these banks carries one
            // reference afterwards.
            LoadManualBank(i, true, list >= 3);
        }
    }
    m_nCurrentArea = area;
    UpdateWeather(false, true);
    EmitterQueue::SetEmittersOff(false);
}
