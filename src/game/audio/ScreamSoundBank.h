#pragma once
// One of the 48 bank slots of the sound scripts: a ".sea" bank read (at
// once, or in the background through the disc and the staging buffer),
// checked whole, its cues' grain arrays built and its samples opened in the
// audio kit.
#include <atomic>
#include <cstdint>

#include "host/Disc.h"
#include "host/audio/AudioKit.h"

class ScreamCueScript;
class ScreamScriptInstance;
struct tagSFXParameter;

class ScreamSoundBank {
public:
    enum STATE : int32_t { kLoadRequested = 0, kLoading = 1, kReady = 2, kUnloadRequested = 3, kFree = 4 };
    static constexpr int kPathMax = 50;

    // Takes the bank of the bank table: synchronously reads and sets it up;
    // asynchronously only asks for the load (state 0). False when the
    // synchronous load fails.
    bool Init(int bankIndex, bool async);
    // Starts the background read (from state 0); false when the file does
    // not open or does not fit the staging buffer.
    bool InitAsync(int bankIndex);
    // Checks the image in the staging buffer and builds the cues; opens the
    // samples (waiting for the kit when async). False for a bank that does
    // not check (said once, naming the file and cue).
    bool SetupSEA(bool async);
    void UpdateState();
    void SetState(STATE state);
    void Kill();
    void UnLoadFMODBank();
    bool IsReady() const { return m_bInUse && m_nState == kReady; }
    int GetCueIndex(uint32_t cueId) const;
    ScreamCueScript* GetCue(int index) const;
    ScreamScriptInstance* Play(int cueIndex, const tagSFXParameter* parameters);
    // The disc read's completion, posted by the disc callback: the bytes
    // read, or -1.
    void PostReadResult(int32_t result) { m_nReadResult.store(result, std::memory_order_release); }
    DVDFileInfo* FileInfo() { return &m_FileInfo; }

    char m_szPath[kPathMax + 1] = {};
    DVDFileInfo m_FileInfo;
    bool m_bFileOpen = false;
    audiokit::Sound* m_pFMODBank = nullptr;
    int32_t m_nBankIndex = -1;
    bool m_bScriptReady = false;
    bool m_bSampleReady = false;
    uint8_t* m_pBuffer = nullptr;  // the staging buffer while it holds this bank's file
    uint8_t* m_pScript = nullptr;  // the bank's own copy of its script part
    uint32_t m_nFileSize = 0;
    bool m_bInUse = false;
    int32_t m_nCueCount = 0;
    ScreamCueScript* m_pCues = nullptr;
    int32_t m_nState = kFree;

private:
    // Nothing held, the bank of the table taken and its file's path made.
    void Prepare(int bankIndex);
    // Ends a load that failed: the staging buffer given back, the file
    // closed, the slot freed and the bank table told.
    void FailLoad(const char* why);
    void ReleaseBuffer();
    bool ReadyToFinish();

    std::atomic<int32_t> m_nReadResult{0};
    bool m_bReadPending = false;
};
