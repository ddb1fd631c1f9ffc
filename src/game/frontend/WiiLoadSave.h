#pragma once
// interim(game/frontend): the save system; nothing is saved or read yet.
// Set while the save system writes a file.
#include <atomic>
inline std::atomic<bool> g_bIsSaveSystemWriting{false};

class CWiiLoadSave {
public:
    static void Init();
    static void Update();
    static void MemCardOnGameStart();
    // A saved game has been read from flash memory.
    static inline bool ms_bSavedGameRead = false;
};
