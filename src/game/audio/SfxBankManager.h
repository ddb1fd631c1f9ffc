#pragma once
// The bank manager: which sound banks are in memory. It keeps the table of
// every bank of the game from the bank list "audio/config/bankinfo.txt"
// (formats/BankInfoFile.h) with each bank's type, references and load
// state; serves manual loads (counted references), timed loads that lapse
// and background loads (one at a time, by priority, from Service); and at
// an area change unloads what is not static and reloads what the new area
// and the running missions need. There is one manager, reached through its
// class.
#include <cstdint>
#include <string>
#include <string_view>

class ScreamSoundBank;
struct DVDFileInfo;

// A bit table (bank × area); cell (x, y) is bit x + y × width, counted from
// the least significant bit of each byte. Cells outside it read false.
class BitmapType {
public:
    void Init(int width, int height);
    void SetValue(int x, int y, bool value);
    bool GetValue(int x, int y) const;
    ~BitmapType() { delete[] m_pBits; }

    int m_nWidth = 0;
    int m_nHeight = 0;
    uint8_t* m_pBits = nullptr;
};

struct BankInfo {
    char m_szShortName[16] = {};
    char m_szPath[50] = {};
    int8_t m_nSlot = -1;
    int8_t m_nRefCount = 0;
    uint8_t m_bLoaded : 1 = 0;
    uint8_t m_bLevelOfDetail : 1 = 0;
    // A load of it failed (its file missing or damaged, or a read error):
    // it is not asked for again.
    uint8_t m_bFailed : 1 = 0;
    int8_t m_nType = 0;
    int32_t m_nPending = 0;
    int32_t m_nPriority = 50;

    void Init();
    bool IsUsed() const { return m_bLoaded || m_nSlot != -1; }
};

// An engine slot's bank: its table entry and the slot.
struct SfxLoadedBank {
    BankInfo* info = nullptr;
    ScreamSoundBank* bank = nullptr;
};

// A timed load: the bank (-1 free), whether it runs and until when (ms).
struct SfxTimedLoad {
    int16_t bank = -1;
    uint8_t active = 0;
    uint32_t expiry = 0;
};

// A bank's table index looked up by name once and kept until the bank table
// is read again: the audio's per-frame code names its banks every frame.
class CachedBankIndex {
public:
    explicit constexpr CachedBankIndex(const char* name) : m_pName(name) {}
    int Get();
    const char* Name() const { return m_pName; }

private:
    const char* m_pName;
    int m_nIndex = -1;
    uint32_t m_nTable = 0;
};

class cSfxBankManager {
public:
    static constexpr int kEngineSlots = 48;
    static constexpr int kTimedSlots = 20;
    static constexpr int kNoArea = 64;
    // How long WaitForCurrentAsync waits before it gives the loads up.
    static inline int ms_nWaitLimitMs = 10000;

    using LoadedBank = SfxLoadedBank;
    using TimedLoad = SfxTimedLoad;

    // The manager as constructed: no table, no timed loads, no area.
    static void Reset();
    // Reads the bank list into the table (bad lines are named and left
    // out; a missing list leaves the table empty, said once).
    static bool InitBankArray();
    // The table from a bank list's text (fileName names it in messages).
    static bool InitBankArrayFromText(std::string_view text, const char* fileName);
    // Each STATIC bank loaded with one reference.
    static bool LoadStaticBanks();

    // The table index of a bank name, -1 for none. The name's slashes of
    // either kind and letter case do not matter, nor a real extension (a
    // final "." after the last slash); the rest must be the whole path.
    static int GetBankIndex(const char* name);
    // True for -1; else the bank's loaded bit.
    static bool IsBankLoaded(int bank);
    static int BanksInGame() { return m_BanksInGame; }
    // Changes whenever the table is cleared or read again (never 0), so
    // that an index found by name is looked up anew.
    static uint32_t TableGeneration() { return m_nTableGeneration; }
    static const BankInfo* GetBankInfo(int bank);
    // The table's path of a bank ("" for none).
    static std::string BankPath(int bank);

    static bool LoadBank(int bank);
    static bool LoadBank_ASYNC(int bank);
    // The engine's word that a background load is ready.
    static void BankLoadCallBack(int bank);
    // The engine's word that a load failed: the slot is let go and the bank
    // marked failed.
    static void BankLoadFailed(int bank);
    // The disc's completion of a bank read: it only posts the result to the
    // slot, which the engine takes up in its next Process.
    static void SBAsyncCallback(int32_t result, DVDFileInfo* file);
    static void UnLoadBank(int bank, bool flag = false);
    static void LoadManualBank(int bank, bool addRef, bool async);
    static void UnLoadManualBank(int bank, bool release, bool flag);
    static void TimedBankLoad(int bank, int ms, bool immediate);
    static void RemoveTimedBankImmediately(int bank);
    static void RemoveTimedBankLoadsForAreaTransition();
    // Waits (a bounded time) until no background load or unload runs.
    static bool WaitForCurrentAsync(bool, bool, bool);
    static void AreaTransition();
    static void Service();
    // The loading music is empty.
    static void StartDVDLoadingMusic();
    static void StopDVDLoadingMusic() {}

    // The bank sets of areas, missions, weather, triggers and weapons
    // (SfxBankSets.cpp): the four configuration files, read once at
    // start-up, and the rules that apply them every frame.
    static void LoadAreaBankFile();
    static void LoadMissionBankFile();
    static void LoadWeatherBankFile();
    static void LoadTriggerBankFile();
    // The same from the files' texts (fileName names them in messages).
    static void LoadAreaBankText(std::string_view text, const char* fileName);
    static void LoadMissionBankText(std::string_view text, const char* fileName);
    static void LoadWeatherBankText(std::string_view text, const char* fileName);
    static void LoadTriggerBankText(std::string_view text, const char* fileName);
    static void ClearBankTriggerList();
    static void MascotBankHandler();
    static void UpdateWeather(bool keep, bool immediate);
    static void CheckBankTriggers();
    static void ClearBankTriggers(int area);
    static void ExpireWeaponBanks();
    static int GetWeaponBankIndex(int model);
    static bool IsBankValidForCurArea(int bank);
    static bool AreTriggerBanksLoaded(uint32_t hash);
    static void LoadMissionBanks(int mission);
    static void UnLoadMissionBanks(int mission);
    // The banks a trigger of an area ties (tests, the world emitters).
    static int TriggerBankCount(int area);
    static int MissionBankRecords();
    static bool TransferPropToWeaponUnload(int bank, int model);

    static int CurrentArea() { return m_nCurrentArea; }
    static bool AreaTransitionFlag() { return m_bAreaTransition; }
    static void ClearAreaTransitionFlag() { m_bAreaTransition = false; }
    static const TimedLoad& GetTimedLoad(int i) { return m_aTimed[i]; }
    static const LoadedBank& GetLoadedBank(int slot) { return LoadedBankList[slot]; }

    static inline int m_BanksInGame = 0;
    static inline int m_nCrowdBank = -1;
    static inline int m_nWeatherBank = -1;
    static inline BitmapType m_AreaBitmap;

private:
    static void SayMissingList();

    static inline BankInfo* m_pBanks = nullptr;
    static inline uint32_t m_nTableGeneration = 1;
    static inline LoadedBank LoadedBankList[kEngineSlots];
    static inline TimedLoad m_aTimed[kTimedSlots];
    static inline int m_nCurrentArea = kNoArea;
    static inline bool m_bAreaTransition = false;
};
