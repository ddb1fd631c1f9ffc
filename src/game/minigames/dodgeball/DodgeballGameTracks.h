/*
 * Gives the trees one class per action, built on a common pattern: stored parameters from offset
 * 24 on, then run-time state that the stored field tables leave out. Reset fills the parameters
 * with defaults, Begin acts on them, Update returns false in the tracks that have nothing to do
 * over time, and End undoes or completes the work where needed. Member initialisers mostly give
 * zero and often differ from what Reset sets, so a track that skipped Reset behaves differently.
 */
#pragma once
// The tracks through which the match's trees run it: the message, the
// count-down on the HUD's second line, freeing or resetting the ball,
// turns, game and participant flags, what the arena camera frames, the
// player's marker, switching to a team mate and how far a ped ducks.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// Each track states its stored size by hand, with pointers counted as four bytes. The final
// declaration has no semicolon, so the use has to supply it.
#define MF_DODGEBALL_TRACK_STATICS(bytes)          \
    static constexpr uint32_t kStoredSize = bytes; \
    static ActionTreeName m_MembersClassName;      \
    static const StoredLayout s_StoredLayout

class DodgeballSetMessageTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0, m_Message.SetString(nullptr); }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    ActionTreeString m_Message;             // 24
    ActionContext* m_pContext = nullptr;    // 28, run time
    MF_DODGEBALL_TRACK_STATICS(32);
};

// Runs on the game clock and stands still while the match is paused.
class DodgeballGameTimerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    ActionTreeString m_Format;            // 24
    // In a count-down, the highest number shown as well as the length.
    float m_fDuration = 0.0f;             // 28, seconds
    int32_t m_bCountDown = 0;             // 32
    int32_t m_bWholeSeconds = 0;          // 36
    int32_t m_bClearLine = 0;             // 40
    ActionContext* m_pContext = nullptr;  // 44, run time
    int32_t m_nStartMs = 0;               // 48, run time
    // Holds the milliseconds run before a pause; -1 means not paused.
    int32_t m_nPausedMs = -1;             // 52, run time
    // Closes the stored size: 56 + 100 * 2 = 256. Update formats into a buffer of the same length,
    // so the two should change together.
    char16_t m_Text[100] = {};            // 56, run time
    MF_DODGEBALL_TRACK_STATICS(256);

    // Where the HUD's second line is shown (null text empties it); the
    // dodgeball HUD installs it.
    static void (*s_pShowSecondLine)(const char16_t* text);
};

class DodgeballResetTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1, m_bReset = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    int32_t m_bReset = 0;                 // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    MF_DODGEBALL_TRACK_STATICS(32);
};

// Keeps no context, because a turn concerns the teams' leads and not the ped running the node.
class DodgeballSetTurnTrack : public Track {
public:
    // The numeric values are what m_nTurn holds in stored data, so the order must not change.
    enum Turn { Switch, First, Second, None, All };
    void Reset() { m_bKeepNodeAlive = 1, m_nTurn = Switch; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    int32_t m_nTurn = 0;  // 24
    MF_DODGEBALL_TRACK_STATICS(32);
};

class DodgeballPedSetDuckTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0, m_fDuck = 0.0f; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    float m_fDuck = 0.0f;                 // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    MF_DODGEBALL_TRACK_STATICS(32);
};

// Sets eight bits of the camera's track mask, one for each entry of m_bView, and can put the old
// mask back at its end.
class DodgeballCameraViewTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override;
    int32_t m_bView[8] = {};              // 24 to 52
    int32_t m_bRestore = 0;               // 56
    ActionContext* m_pContext = nullptr;  // 60, run time
    uint32_t m_nSavedMask = 0;            // 64, run time
    // Lies outside the 68 stored bytes. It tells a saved mask of zero from no saved mask.
    bool m_bSaved = false;
    MF_DODGEBALL_TRACK_STATICS(68);

    // The arena camera's track mask while that camera exists; it installs
    // this.
    static uint32_t* (*s_pArenaTrackMask)();
};

// Keeps a cross hair on the ped for as long as he is the player's lead; End takes it away.
class CDodgeballPedMarkerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_nSlot = 0;                  // 24
    int32_t m_nRed = 0;                   // 28
    int32_t m_nGreen = 0;                 // 32
    int32_t m_nBlue = 0;                  // 36
    float m_fSize = 0.0f;                 // 40
    float m_fAngle = 0.0f;                // 44
    float m_fHeight = 0.0f;               // 48
    ActionContext* m_pContext = nullptr;  // 52, run time
    MF_DODGEBALL_TRACK_STATICS(60);
};

// Moves the choice within one team, so m_nFirst and m_nCurrent are members 0 to 3 and need m_nTeam
// to become participant indices.
class CDodgeballChangePlayerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    // Nonzero leaves the owner's targeting as Select set it; zero empties it on each selection.
    int32_t m_bKeepTarget = 0;            // 24
    // Nonzero lets players who are out be chosen as well.
    int32_t m_bAllowOut = 0;              // 28
    // Nonzero makes the chosen mate the lead within Begin, with no preview.
    int32_t m_bMakeLead = 0;              // 32
    // Nonzero leaves the first choice to the stick, where zero steps to the next mate in Begin.
    int32_t m_bByStick = 0;               // 36
    ActionContext* m_pContext = nullptr;  // 40, run time
    int32_t m_nTeam = 0;                  // 44, run time
    int32_t m_nFirst = 0;                 // 48, run time
    int32_t m_nCurrent = 0;               // 52, run time
    MF_DODGEBALL_TRACK_STATICS(56);

private:
    bool Finished() const;
    void Select(bool finishing);
};

class CDodgeballSetGameFlagTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1, m_nBit = 0, m_bValue = 1; }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    int32_t m_nBit = 0;                   // 24
    int32_t m_bValue = 0;                 // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    MF_DODGEBALL_TRACK_STATICS(36);
};

// Begin, Update and End all reach the ped through Subject, so a derived track can redirect the
// writes by overriding that alone.
class CDodgeballSetPedFlagTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0, m_nBit = 0, m_bValue = 1, m_bRepeat = 0, m_bInvertAtEnd = 0; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    int32_t m_nBit = 0;                   // 24
    int32_t m_bValue = 0;                 // 28
    int32_t m_bRepeat = 0;                // 32
    // At the end writes the opposite of m_bValue; the earlier state is not remembered.
    int32_t m_bInvertAtEnd = 0;           // 36
    ActionContext* m_pContext = nullptr;  // 40, run time
    MF_DODGEBALL_TRACK_STATICS(44);

protected:
    // The ped whose flag the track writes.
    virtual CPed* Subject() const;
};

// Inherits Reset and End, so the defaults and the inversion at the end work as in the base, only
// on the target.
class CDodgeballTargetSetPedFlagTrack : public CDodgeballSetPedFlagTrack {
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // Hides the base's statics, giving this track its own name and layout entry although the
    // fields are the same.
    MF_DODGEBALL_TRACK_STATICS(44);

protected:
    CPed* Subject() const override;
};

// Does nothing, but its Update returns true each time, so it never finishes of its own accord.
class DodgeballGameIdleTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1, m_nUnused = 0; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }
    bool Update(float) override { return true; }
    bool End() override { return true; }
    int32_t m_nUnused = 0;                // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    MF_DODGEBALL_TRACK_STATICS(32);
};
