#pragma once
// The save manager: the one object through which the game touches its save
// folder (host/SaveStore.h), which holds nine files: the banner, the slot
// table "GrispTable", the six slot files "GrispFile1" to "GrispFile6" and
// the photo gallery. It saves the running game into a slot, loads one back,
// frees one, checks the folder, repairs it, and tells the save, load and
// album screens what to show through a state number they read each frame.
// Work is done one step a frame by Update.
//
// The table follows the slot files: an entry that disagrees with its slot,
// or a table that cannot be read, is rebuilt from the slots, so a crash
// between the slot's write and the table's loses nothing. A repair rebuilds
// only the files that are missing or damaged (a damaged one is moved aside
// first); good slots, the gallery and stray files stay.
#include <atomic>
#include <cstdint>

#include "game/frontend/FEDraw.h"

// Set while the save system writes: a power-off or a closed window waits.
inline std::atomic<bool> g_bIsSaveSystemWriting{false};

namespace NSaveDataStructures {
class GameData;
}

class CWiiLoadSave;

// How the start-up check shows a frame and hears the player: game/flow
// installs it. Without it a question is not asked and the game starts with
// nothing loaded.
struct StartupCheckHooks {
    // Shows one frame of the check and reads pad 0; false while the
    // controller is not ready (the check waits).
    bool (*frame)(CWiiLoadSave& manager, bool* a, bool* up, bool* down) = nullptr;
    // The check is over (what the frames held is let go).
    void (*finish)() = nullptr;
};

// One slot's line of the table (56 bytes in the file).
struct InfoStruct {
    static constexpr uint32_t kSize = 56;
    bool m_bUsed = false;
    float m_fCompletion = 0.0f;
    int32_t m_nChapter = 0, m_nArea = 0, m_nLastMission = 0;
    int32_t m_nHours = 0, m_nMinutes = 0, m_nSeconds = 0;
    int32_t m_nYear = 0, m_nMonth = 0, m_nDay = 0, m_nHour = 0, m_nMinute = 0, m_nSecond = 0;

    void Clear() { *this = InfoStruct{}; }
    // From a record just saved (or a slot read back); the calendar time is
    // the caller's.
    void InitWithGameData(const NSaveDataStructures::GameData& data, float completion);
    void Write(uint8_t* out) const;
    // False for an entry whose values cannot be a table's.
    bool Read(const uint8_t* in);
    FESaveSummary Summary() const;
};

class CWiiLoadSave {
public:
    enum State : int {
        SaveUnavailable = 2,
        NotReady = 3,
        Ready = 4,
        Loading = 5,
        Saving = 6,
        FormatRequested = 7,
        Deleting = 15,
        Error = 16,
        Refresh = 17,
        ChooseLoadSlot = 18,
        ChooseSaveSlot = 19,
        ChooseDeleteSlot = 20,
        SaveWritten = 27,
        SlotCleared = 28,
        SaveDone = 31,
        FormatDone = 32,
        DeleteDone = 33,
        Initial = 34,
        NoSaveData = 35,
        DataDamaged = 36,
        NandDamaged = 37,
        DeleteAllRequested = 39,
        DeleteAllDone = 40,
    };
    enum Operation : int { OpFormat, OpLoad, OpSave, OpDelete };
    static constexpr int kSlots = 6;
    static constexpr uint32_t kTableSize = 352;
    static constexpr int kErrorNoRoom = -3;
    static constexpr int kErrorConfirmMenu = -9;
    static constexpr int kErrorOther = -20;
    static constexpr uint32_t kRequiredBytes = 1785856;
    static constexpr uint32_t kBlockBytes = 131072;
    // Frames the working message stays up after the work (2 s at 60 Hz).
    static constexpr int kHoldFrames = 120;

    static void Init();
    static CWiiLoadSave* Instance() { return ms_pInstance; }
    static void Update();
    static int GetState() { return ms_pInstance != nullptr ? ms_pInstance->m_eState : 0; }

    void SetState(int state) { m_eState = state; }
    void EnterSavingScreen();
    void DoFileAction(int slot);
    void StartFormat();
    InfoStruct* GetTableElement(int i) { return i >= 0 && i < kSlots ? &m_aTable[i] : nullptr; }
    int GetNumUsedSlots() const;
    bool CheckFileTable() const { return GetNumUsedSlots() > 0; }
    int GetLastFileSaved();
    // The text key of the state's message; null when it has none.
    const char* StatusKey() const;
    // The key of the current error's text and the operation's name key.
    const char* ErrorKey() const;
    const char* OperationKey() const;

    // The start-up check (at program start, and from the story entry with a
    // save present): loads the slot saved last, or leaves the game new;
    // questions on failure.
    static void MemCardOnGameStart();
    static void MemCardOnStoryModeRestart();
    // One step of the check with the player's answer (a = A pressed this
    // frame, up/down held); true when it is finished.
    bool QueryInitialMemCardState(bool a, bool up, bool down);
    // What the check shows now: the message key, and whether it asks yes/no.
    const char* StartupMessageKey() const;

    void ProcessCard();
    void FillFileTable();
    void UpdateFileTable();
    bool SaveToCard();
    bool LoadFromCard();
    bool DeleteFromCard();
    bool QuickLoad(int slot);
    // The damaged-data answer: repairs the folder (see above).
    void DeleteAllSavedData();
    bool RepairGameDirectory();
    bool CheckForGameDirectory();
    bool CreateNewGameDirectory(bool continueSaving);
    bool CheckForAvailableSpace(uint32_t* blocksNeeded);
    void SetError(int code);
    void HandleError(int result);
    // The gallery's photo count into count; false only when the folder is
    // incomplete (with the check asked for). A gallery that cannot be read
    // counts no photo and asks for the folder to be looked at again.
    bool GetPhotoHeader(int* count, bool checkDirectory);

    // The state and flags, read by the screens, the start-up and tests.
    uint8_t m_aTableImage[kTableSize] = {};
    InfoStruct m_aTable[kSlots];
    int32_t m_iLastSlotSaved = 0;
    int32_t m_iError = 0;
    int m_eState = Initial;
    bool m_bActionStarted = false;
    bool m_bTableStale = true;
    int32_t m_iSelectedSlot = 0;
    bool m_bProcessed = false;
    bool m_bDataDamaged = false;
    bool m_bNandDamaged = false;
    int m_eOperation = OpLoad;
    bool m_bOverwrote = false;
    int m_nHoldFrames = 0;
    // Start-up check.
    int m_nStartOption = 0;
    int m_nStartPrevState = -1;
    bool m_bStartDelayFrame = false;
    uint32_t m_nNeededBlocks = kNoMeasure;
    static constexpr uint32_t kNoMeasure = 13371337;

    // A saved game has been read and accepted, and waits to be distributed.
    static inline bool ms_bSavedGameRead = false;
    static inline StartupCheckHooks ms_StartupHooks;

private:
    static inline CWiiLoadSave* ms_pInstance = nullptr;
    void ReadTable();
    void WriteTableImage();
    bool WriteSlotRecord(int slot);
    bool SlotUsed(int slot, bool* readable);
    void EndWork(int doneState);
};
