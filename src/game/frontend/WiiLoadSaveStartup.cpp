// The start-up check of the save folder: the slot saved last is loaded at
// once; with nothing saved and room for the files the game starts new; a
// full disk, damaged data or a failure asks the player.
#include <cstdio>

#include "game/core/GameState.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/photo/AlbumInfo.h"

namespace {

// The check gives up waiting for an answer after this many frames without
// a way to ask (no frame hook): the game then starts with nothing loaded.
constexpr int kMaxFrames = 100;

void RunCheck() {
    if (CWiiLoadSave::Instance() == nullptr) CWiiLoadSave::Init();
    CWiiLoadSave& s = *CWiiLoadSave::Instance();
    CWiiLoadSave::ms_bSavedGameRead = false;
    const StartupCheckHooks& hooks = CWiiLoadSave::ms_StartupHooks;
    for (int frame = 0;; ++frame) {
        // A closed window or the quit answer ends the check at once.
        if (g_bIsReturnToWiiMenu || g_bIsShutdown) break;
        bool a = false, up = false, down = false;
        if (hooks.frame != nullptr && !hooks.frame(s, &a, &up, &down)) continue;
        if (s.QueryInitialMemCardState(a, up, down)) break;
        if (hooks.frame == nullptr && frame >= kMaxFrames) {
            const char* key = s.StartupMessageKey();
            std::fprintf(stderr, "save folder: %s; the game starts without a saved game\n",
                         key != nullptr ? key : "no answer");
            break;
        }
    }
    if (hooks.finish != nullptr) hooks.finish();
    s.SetState(CWiiLoadSave::Refresh);
}

}  // namespace

void CWiiLoadSave::MemCardOnGameStart() { RunCheck(); }

void CWiiLoadSave::MemCardOnStoryModeRestart() { RunCheck(); }

const char* CWiiLoadSave::StartupMessageKey() const {
    if (m_bNandDamaged) return "NAND_08_WII";
    if (m_iError == kErrorNoRoom && m_nNeededBlocks != kNoMeasure)
        return m_nNeededBlocks != 0 ? "ERR_FULL" : "ERR_FULL_P";
    if (m_iError == kErrorConfirmMenu) return "CONF_WM_WII";
    if (m_bDataDamaged) return "NAND_07_WII";
    return m_eState == Error ? ErrorKey() : nullptr;
}

bool CWiiLoadSave::QueryInitialMemCardState(bool a, bool up, bool down) {
    ProcessCard();
    if (m_bStartDelayFrame) {
        m_bStartDelayFrame = false;
        return false;
    }
    if (m_eState != m_nStartPrevState) {
        m_nStartOption = 0;
        m_nStartPrevState = m_eState;
    }
    switch (m_eState) {
        case Ready:
            m_nNeededBlocks = kNoMeasure;
            if (CheckForGameDirectory()) {
                FillFileTable();
                if (CheckFileTable()) m_eState = Loading;
            } else if (m_bDataDamaged) {
                m_eOperation = OpLoad;
                m_eState = Error;
            } else if (!CheckForAvailableSpace(&m_nNeededBlocks)) {
                SetError(kErrorNoRoom);
            } else {
                m_eState = NoSaveData;
            }
            return false;
        case Loading: {
            if (!CheckForGameDirectory() || !CheckFileTable()) {
                if (m_eState != Error) m_eState = m_bDataDamaged ? Error : NoSaveData;
                return false;
            }
            const int slot = GetLastFileSaved();
            int count = 0;
            const bool header = GetPhotoHeader(&count, true);
            if (header && QuickLoad(slot)) {
                ms_bSavedGameRead = true;
                gAlbum.SetKnownCount(count);
                return true;
            }
            m_eState = Error;
            return false;
        }
        case NotReady:
        case NoSaveData: return true;
        default: break;
    }
    // The questions; up is taken last, so holding both chooses the upper line.
    auto choose = [&] {
        if (down) m_nStartOption = 0;
        if (up) m_nStartOption = 1;
    };
    if (m_bNandDamaged) {
        // The damaged medium offers only to quit.
        if (a) {
            g_bIsReturnToWiiMenu = true;
            return true;
        }
        return false;
    }
    if (m_iError == kErrorNoRoom && m_nNeededBlocks != kNoMeasure) {
        choose();
        if (a && m_nStartOption == 0) m_iError = kErrorConfirmMenu;
        else if (a) return true;  // on without saving
        return false;
    }
    if (m_iError == kErrorConfirmMenu) {
        choose();
        if (a && m_nStartOption == 0) m_iError = kErrorNoRoom;
        else if (a) {
            g_bIsReturnToWiiMenu = true;
            return true;
        }
        return false;
    }
    if (m_bDataDamaged) {
        if (up || down) m_nStartOption = 0;
        if (a) {
            RepairGameDirectory();
            m_bDataDamaged = false;
            m_iError = 0;
            m_eState = Refresh;
            m_bStartDelayFrame = true;
        }
        return false;
    }
    choose();
    if (a && m_nStartOption == 1) {
        m_iError = 0;
        m_eState = Refresh;
        m_bStartDelayFrame = true;
    } else if (a) {
        return true;
    }
    return false;
}
