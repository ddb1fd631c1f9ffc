#pragma once
// A one-line message the game shows while it blocks on a load (the
// collision store's "LOADCOL"): the screen draws a whole frame of its own
// each time it is drawn, over black when asked, since the game's own frame
// does not run meanwhile.
#include <cstdint>

#include "game/frontend/FrontEndScreen.h"

// The frame's start and end, which the game loop above owns; game/flow
// installs them. Without a start, or when it reports that no frame could
// be started, the message screen draws nothing.
struct FEMessageFrameHooks {
    bool (*start)(bool background) = nullptr;
    void (*end)() = nullptr;
};

class FEMessage : public FrontEndScreen {
public:
    FEMessage() : FrontEndScreen(FrontEndScreenEnum::MESSAGE) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override {}
    void OnExit() override {}
    void OnInput() override {}
    void OnUpdateActive() override;

    // Keys longer than 254 characters are cut.
    static void SetMessage(const char* key, bool background);
    static const char* Key() { return ms_key; }
    static bool Background() { return ms_bBackground; }

    static inline FEMessageFrameHooks ms_Frame;

private:
    static inline char ms_key[255] = {};
    static inline bool ms_bBackground = false;
};
