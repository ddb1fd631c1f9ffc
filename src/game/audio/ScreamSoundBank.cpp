/*
 * Loads a bank file, turns its script part into cues and grains and opens its samples from the
 * rest of the image. A synchronous Init does all this in one call; an asynchronous one only
 * records a request, and UpdateState carries it through disc read, SetupSEA and sample opening
 * over later frames. Both prefer one shared staging buffer guarded by g_bUsingBuffer, so each way
 * out must hand it back through ReleaseBuffer. Kill returns a slot to the free state and is also
 * the cleanup after a failed load.
 */
#include "game/audio/ScreamSoundBank.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "formats/BankInfoFile.h"
#include "formats/SeaBank.h"
#include "game/audio/AudioWii.h"
#include "game/audio/Grains.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "host/PrintableText.h"

namespace {

// Stands for a read that has not reported yet; no byte count can equal it.
constexpr int32_t kNoResult = INT32_MIN;

// The bank's ".sea" path: the sound bank folder and the file part of the
// bank table's path with its extension replaced.
void BankFilePath(int bankIndex, char (&out)[ScreamSoundBank::kPathMax + 1]) {
    std::string name = cSfxBankManager::BankPath(bankIndex);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::string path = std::string(formats::kSoundBankFolder) + std::string(formats::BankPathStem(name)) + ".sea";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::strncpy(out, path.c_str(), ScreamSoundBank::kPathMax);
    // strncpy writes no terminator when the path fills all kPathMax characters.
    out[ScreamSoundBank::kPathMax] = '\0';
}

float F32At(const uint8_t* p) {
    // The bytes are assembled big-endian and then copied into the float, which needs no alignment
    // of p.
    const uint32_t bits = ByteReader::BE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

void ScreamSoundBank::ReleaseBuffer() {
    // Only the holder of the shared buffer may clear the flag; a private buffer leaves it alone.
    // m_pBuffer is cleared too, so a second call cannot take the buffer away from a bank that has
    // claimed it since.
    if (m_pBuffer != nullptr && m_pBuffer == g_SoundBankLoadBuffer) g_bUsingBuffer = false;
    m_pBuffer = nullptr;
}

// The order matters: the message needs m_szPath, which Kill empties, and the file is closed before
// Kill gives the buffer back, or a queued read could write into another bank's data. m_bInUse is
// forced on because Kill does nothing for a slot not in use. The bank manager hears of the failure
// last, when the slot is already free.
void ScreamSoundBank::FailLoad(const char* why) {
    SaySoundProblemOnce(std::string("bank:") + m_szPath, platform::PrintableText(m_szPath) + ": " + why +
                                                             "; the bank is not loaded");
    if (m_bFileOpen) {
        DVDClose(&m_FileInfo);  // a read still queued is cancelled
        m_bFileOpen = false;
    }
    m_bReadPending = false;
    const int bank = m_nBankIndex;
    m_bInUse = true;
    Kill();
    cSfxBankManager::BankLoadFailed(bank);
}

void ScreamSoundBank::Prepare(int bankIndex) {
    m_bScriptReady = false;
    m_bSampleReady = false;
    m_pBuffer = nullptr;
    m_pScript = nullptr;
    m_pCues = nullptr;
    m_nCueCount = 0;
    m_nBankIndex = bankIndex;
    BankFilePath(bankIndex, m_szPath);
}

bool ScreamSoundBank::Init(int bankIndex, bool async) {
    Prepare(bankIndex);
    // True here means only that the request was noted; a later failure reaches the bank manager
    // through FailLoad.
    if (async) {
        m_bInUse = true;
        SetState(kLoadRequested);
        return true;
    }
    const int handle = CFileMgr::OpenFile(m_szPath, "r", 0x20000);
    if (handle < 1) {
        SaySoundProblemOnce(std::string("bank:") + m_szPath,
                            platform::PrintableText(m_szPath) + ": " + CFileMgr::OpenFailure(m_szPath) +
                                "; the bank is not loaded");
        cSfxBankManager::BankLoadFailed(bankIndex);
        return false;
    }
    const int size = CFileMgr::GetFileSize(handle);
    if (size < 0 || static_cast<uint32_t>(size) > AudioWii::kLoadBufferSize) {
        CFileMgr::CloseFile(handle);
        SaySoundProblemOnce(std::string("bank:") + m_szPath,
                            platform::PrintableText(m_szPath) + ": larger than the bank staging buffer (" +
                                std::to_string(AudioWii::kLoadBufferSize) + " bytes); the bank is not loaded");
        cSfxBankManager::BankLoadFailed(bankIndex);
        return false;
    }
    // A background load may hold the staging buffer: then this one reads
    // into a buffer of its own.
    std::vector<uint8_t> own;
    uint8_t* buffer = g_SoundBankLoadBuffer;
    if (g_bUsingBuffer || buffer == nullptr) {
        // The extra byte keeps data() usable for an empty file.
        own.resize(static_cast<size_t>(size) + 1);
        buffer = own.data();
    } else {
        g_bUsingBuffer = true;
        // Set before the read, so that ReleaseBuffer can clear the shared flag after a short read.
        // With a private buffer m_pBuffer stays null until the read has succeeded.
        m_pBuffer = buffer;
    }
    m_nFileSize = static_cast<uint32_t>(size);
    const int read = size > 0 ? CFileMgr::Read(handle, reinterpret_cast<char*>(buffer), size) : 0;
    CFileMgr::CloseFile(handle);
    if (read != size) {
        ReleaseBuffer();
        SaySoundProblemOnce(std::string("bank:") + m_szPath,
                            platform::PrintableText(m_szPath) + ": a short read; the bank is not loaded");
        cSfxBankManager::BankLoadFailed(bankIndex);
        return false;
    }
    m_pBuffer = buffer;
    // SetupSEA(false) drops m_pBuffer when it succeeds and the failure branch below does so
    // otherwise, so nothing in the slot points into the private buffer once it goes out of scope.
    const bool ok = SetupSEA(false);
    if (!ok) {
        ReleaseBuffer();
        // Lets Kill do its work; the earlier failures built nothing and leave the slot unclaimed.
        m_bInUse = true;
        Kill();
        cSfxBankManager::BankLoadFailed(bankIndex);
        return false;
    }
    m_bScriptReady = true;
    m_bInUse = true;
    SetState(kReady);
    return true;
}

bool ScreamSoundBank::InitAsync(int bankIndex) {
    Prepare(bankIndex);
    m_bInUse = true;
    if (!DVDOpen(m_szPath, &m_FileInfo)) {
        FailLoad(("cannot be opened (" + platform::DiscOpenFailure(m_szPath) + ")").c_str());
        return false;
    }
    m_bFileOpen = true;
    m_nFileSize = DVDGetLength(&m_FileInfo);
    if (m_nFileSize > AudioWii::kLoadBufferSize) {
        FailLoad(("larger than the bank staging buffer (" + std::to_string(AudioWii::kLoadBufferSize) + " bytes)").c_str());
        return false;
    }
    if (g_SoundBankLoadBuffer == nullptr) {
        FailLoad("no staging buffer");
        return false;
    }
    g_bUsingBuffer = true;
    m_pBuffer = g_SoundBankLoadBuffer;
    // Reset before the read starts, because its completion may arrive at any moment afterwards and
    // must not be overwritten.
    m_nReadResult.store(kNoResult, std::memory_order_relaxed);
    m_bReadPending = true;
    // An empty file needs no read, so its result is posted directly and UpdateState treats it like
    // any finished one.
    if (m_nFileSize == 0) {
        PostReadResult(0);
        return true;
    }
    if (!DVDReadAsyncPrio(&m_FileInfo, m_pBuffer, static_cast<int32_t>(m_nFileSize), 0, &cSfxBankManager::SBAsyncCallback,
                          DVD_PRIO_HIGHEST)) {
        FailLoad("its read could not be started");
        return false;
    }
    return true;
}

bool ScreamSoundBank::SetupSEA(bool async) {
    CMemIdScope id(41);
    const uint8_t* image = m_pBuffer;
    formats::SeaLayout layout;
    std::string why;
    // Everything below takes its counts and offsets from layout, so the image has to pass this
    // check first.
    if (const char* bad = formats::CheckSeaBank(image, m_nFileSize, layout, why)) {
        SaySoundProblemOnce(std::string("bank:") + m_szPath,
                            platform::PrintableText(m_szPath) + ": " + bad + "; the bank is not loaded");
        return false;
    }
    m_bScriptReady = true;
    // The scripts get a copy of their own because the staging buffer is given up for the next
    // bank, while the grains are built from addresses in this copy.
    m_pScript = new uint8_t[layout.scriptSize];
    std::memcpy(m_pScript, image, layout.scriptSize);
    m_nCueCount = static_cast<int32_t>(layout.cueCount);
    m_pCues = new ScreamCueScript[layout.cueCount > 0 ? layout.cueCount : 1];
    for (uint32_t c = 0; c < layout.cueCount; ++c) {
        const uint8_t* record = m_pScript + formats::kSeaHeaderSize + formats::kSeaCueRecordSize * c;
        ScreamCueScript& cue = m_pCues[c];
        cue.m_nGrainCount = layout.grainCount[c];
        cue.m_nCueId = ByteReader::BE32(record + formats::kCueId);
        std::memcpy(cue.m_szName, record + formats::kCueName, sizeof cue.m_szName);
        cue.m_szName[sizeof cue.m_szName - 1] = '\0';
        cue.m_nLiveCount = static_cast<int32_t>(ByteReader::BE32(record + formats::kCueLiveCount));
        cue.m_nMaxInstances = static_cast<int32_t>(ByteReader::BE32(record + formats::kCueMaxInstances));
        cue.m_nCyclePosition = record[formats::kCueCyclePosition];
        cue.m_fVolume = F32At(record + formats::kCueVolume);
        cue.m_pGrains = new unsigned char[size_t(cue.m_nGrainCount) * GrainType::kCellSize + 1];
        // Grains vary in length in the file but take one fixed cell each in memory. The offset
        // therefore grows by the length each grain reports: from 400, lengths of 12 and 20 put the
        // next grains at 412 and 432, while their cells are 0, 1 and 2.
        uint32_t at = layout.firstGrain[c];
        for (uint32_t g = 0; g < cue.m_nGrainCount; ++g) {
            const uint8_t* grain = m_pScript + at;
            GrainType* made = GrainType::Create(ByteReader::BE32(grain), grain,
                                                cue.m_pGrains + size_t(g) * GrainType::kCellSize);
            int length = 0;
            made->GetData(length);
            at += static_cast<uint32_t>(length);
        }
    }

    // The samples: every sub-sound described to the kit, opened from the
    // image after the scripts.
    std::vector<audiokit::SubSoundDesc> descs(layout.sounds.size());
    for (size_t i = 0; i < descs.size(); ++i) descs[i] = KitSubSound(layout.sounds[i]);
    audiokit::CreateSoundExInfo info;
    // The samples fill the file behind the scripts: 1000 bytes with 300 of script leave 700.
    info.length = m_nFileSize - layout.scriptSize;
    info.subSounds = descs.data();
    info.numSubSounds = static_cast<int>(descs.size());
    audiokit::Mode mode = audiokit::kOpenMemory | audiokit::kHardware;
    if (async) mode |= audiokit::kNonBlocking | audiokit::kIgnoreTags | audiokit::kLowMemory;
    // Stays null without an audio system. The bank still counts as loaded then, and its cues run
    // without samples.
    m_pFMODBank = nullptr;
    if (AudioWii::sm_System != nullptr) {
        AudioWii::sm_System->CreateSound(image + layout.scriptSize, mode, &info, &m_pFMODBank);
    }
    // A non-blocking open may still be reading the image, so an asynchronous load keeps the buffer
    // until ReadyToFinish sees the open end.
    if (!async) {
        ReleaseBuffer();
        m_bSampleReady = true;
        FMODMEM();
    }
    return true;
}

bool ScreamSoundBank::ReadyToFinish() {
    // The samples of a background load: ready (or failed: the bank is then
    // ready without them and its waves are skipped), the buffer given back.
    if (m_pFMODBank != nullptr && !m_bSampleReady) {
        audiokit::OpenState state = audiokit::kOpenLoading;
        // Any state but loading ends the wait, an error included; otherwise a failed open would
        // hold the staging buffer for good.
        if (m_pFMODBank->GetOpenState(&state) == audiokit::kOk && state != audiokit::kOpenLoading) {
            m_bSampleReady = true;
            if (m_pBuffer != nullptr) {
                ReleaseBuffer();
                FMODMEM();
            }
        }
    } else if (m_pFMODBank == nullptr && m_bScriptReady && !m_bSampleReady) {
        m_bSampleReady = true;
        ReleaseBuffer();
    }
    return m_bScriptReady && m_bSampleReady;
}

// One step per call, and none of them waits for a load: requested, loading, ready, and from an
// unload request back to free. The path with a finished read may go straight on to kReady in the
// same call if the samples are already open.
void ScreamSoundBank::UpdateState() {
    switch (m_nState) {
        case kLoadRequested:
            // One background read at a time through the staging buffer.
            if (g_bUsingBuffer) return;
            if (InitAsync(m_nBankIndex)) SetState(kLoading);
            return;
        case kLoading:
            if (m_bReadPending) {
                const int32_t result = m_nReadResult.load(std::memory_order_acquire);
                if (result == kNoResult) return;
                m_bReadPending = false;
                // Closed before the result is judged, with m_bFileOpen cleared, so FailLoad and
                // Kill do not close the file a second time.
                DVDClose(&m_FileInfo);
                m_bFileOpen = false;
                if (result < 0) return FailLoad("a read error");
                if (static_cast<uint32_t>(result) != m_nFileSize) return FailLoad("a short read");
                if (!SetupSEA(true)) return FailLoad("a damaged bank");
            }
            if (ReadyToFinish()) {
                // Set before the callback, so the bank is already kReady when the manager is told.
                SetState(kReady);
                cSfxBankManager::BankLoadCallBack(m_nBankIndex);
            }
            return;
        case kUnloadRequested:
            if (m_bReadPending) {
                // Unloaded while its file was still being read: the read is
                // cancelled (or waited for) before the buffer is given back.
                DVDClose(&m_FileInfo);
                m_bFileOpen = false;
                m_bReadPending = false;
                ReleaseBuffer();
                Kill();
                return;
            }
            // A bank whose scripts were never set up can go at once. Otherwise the samples must
            // have finished opening, since the kit may still be reading from the staging buffer.
            if (!m_bScriptReady || ReadyToFinish()) Kill();
            return;
        default:
            return;
    }
}

// A load request is taken only by a free slot, and kLoading only follows a request; other calls
// for these two are ignored without notice. The remaining states are accepted from anywhere, which
// lets a synchronous load go straight to kReady.
void ScreamSoundBank::SetState(STATE state) {
    if (state == kLoadRequested && m_nState != kFree) return;
    if (state == kLoading && m_nState != kLoadRequested) return;
    m_nState = state;
}

void ScreamSoundBank::UnLoadFMODBank() {
    if (m_pFMODBank != nullptr) m_pFMODBank->Release();
    m_pFMODBank = nullptr;
    m_bSampleReady = false;
}

void ScreamSoundBank::Kill() {
    if (!m_bInUse) return;
    if (m_pCues != nullptr) {
        // The cues are destroyed before m_pScript is freed, as their grains were built from it.
        for (int32_t c = 0; c < m_nCueCount; ++c) m_pCues[c].Kill();
        delete[] m_pCues;
    }
    m_pCues = nullptr;
    m_nCueCount = 0;
    delete[] m_pScript;
    m_pScript = nullptr;
    m_bScriptReady = false;
    UnLoadFMODBank();
    if (m_bFileOpen) {
        DVDClose(&m_FileInfo);
        m_bFileOpen = false;
    }
    m_bReadPending = false;
    // Comes after the file is closed, so no read is still filling the buffer when another bank may
    // claim it.
    ReleaseBuffer();
    m_szPath[0] = '\0';
    m_bInUse = false;
    m_nState = kFree;
}

// A halving search that needs the cues in ascending order of id. For ids 10, 20, 30, 40, 50 and a
// search for 40, step 2 probes index 2 and moves position there, then step 1 probes index 3 and
// finds it.
int ScreamSoundBank::GetCueIndex(uint32_t cueId) const {
    const int n = m_nCueCount;
    if (m_pCues == nullptr || n <= 0) return -1;
    int position = 0, step = n;
    for (;;) {
        step /= 2;
        const int probe = position + step;
        if (probe >= n) return -1;
        const uint32_t id = m_pCues[probe].m_nCueId;
        if (id == cueId) return probe;
        if (id < cueId) {
            // Once step has shrunk to 0 the search walks on one cue at a time. Looking for 45 in
            // the same list, it passes 40 at index 3, meets 50 at index 4 and gives -1.
            position += step > 0 ? step : 1;
            if (position >= n) return -1;
        } else if (step == 0) {
            return -1;
        }
    }
}

ScreamCueScript* ScreamSoundBank::GetCue(int index) const {
    if (m_pCues == nullptr || index < 0 || index >= m_nCueCount) return nullptr;
    return &m_pCues[index];
}

ScreamScriptInstance* ScreamSoundBank::Play(int cueIndex, const tagSFXParameter* parameters) {
    ScreamScriptMgrType* mgr = ScreamScriptMgrType::getInstance();
    ScreamScriptInstance* instance = mgr->CreateScriptInstance(mgr->GetSoundBankIndex(this), cueIndex, nullptr);
    // Applied after Init, replacing the silent starting parameters and the zeroed registers; with
    // null parameters those stay in force.
    if (instance != nullptr && parameters != nullptr) instance->SetAttributes(*parameters);
    return instance;
}
