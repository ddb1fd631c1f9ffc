#pragma once
// The one record of the player's progress and of a few per-frame facts
// about the player character (CWorld::Player): the player ped, the values
// scripts keep between missions, class grades, respect, errands,
// mini-objectives, the pending reward, the button lock, the fatigue state
// and a movement sample. The FindPlayer functions answer the rest of the
// game's questions about where the player is.
#include <cstdint>

#include "base/Vector.h"
#include "game/collision/ColModel.h"
#include "game/core/ScriptFunction.h"

class CPed;
class CVehicle;
class CEntity;

class CPlayerInfo {
public:
    static constexpr int kNumScriptSaveSlots = 29;
    static constexpr int kNumClasses = 10;
    static constexpr int kNumPedTypes = 15;
    static constexpr int kNumErrandTypes = 50;
    static constexpr int kNumMiniObjectives = 20;
    static constexpr int kNumButtonExemptions = 42;
    static constexpr int kNumRewardFlags = 4;

    // Physical states and flag bits of m_nFlags.
    enum : int8_t { kStateNormal = 0, kStateFatigued = 1, kStateTired = 2 };
    static constexpr int8_t kStateNotEntered = -1;
    static constexpr uint8_t kFlagSuppressFailDisplay = 0x10;
    static constexpr uint8_t kFlagCollapseStarted = 0x40;
    static constexpr uint8_t kFlagRefreshed = 0x80;
    // Restart reason when the player passes out outside a mission.
    static constexpr uint8_t kRestartPassedOut = 7;

    CPlayerInfo() = default;
    CPlayerInfo(const CPlayerInfo&) = delete;
    CPlayerInfo& operator=(const CPlayerInfo&) = delete;

    // Game start-up and around every restart: the values of a new game; the
    // reward store is left as it is.
    void Clear();
    // Once a frame from the world's processing; without a player ped it
    // does nothing.
    void Process();

    bool GetIsMiniObjectiveComplete(int type) const;
    // Setting one to true calls the callback every time (also when it was
    // already true); false never does.
    void SetIsMiniObjectiveComplete(int type, bool done);
    // The script function called with the objective's number when one is
    // completed; an empty one clears it.
    void SetMiniObjectiveCallback(ScriptFunction callback);

    // Errand counters are 16 bits: larger values wrap.
    int GetErrandAttempts(int type) const;
    void SetErrandAttempts(int type, int value);
    int GetErrandCompletions(int type) const;
    void SetErrandCompletions(int type, int value);

    int GetRespectPct(int pedType) const;
    void SetRespectPct(int pedType, int value);
    int GetClassGrade(int subject) const;
    void SetClassGrade(int subject, int grade);
    void SetClassFailed(int subject, bool failed);
    bool GetClassFailed(int subject) const;

    // The script save slots; -1 for a slot outside 0..28, where a write is
    // ignored.
    int GetUnlockPlayerUpgrade(int slot) const;
    void SetUnlockPlayerUpgrade(int slot, int value);

    // The pending reward back to none (the reward tracks and the script
    // command that clears it).
    void ResetRewardStore();

    // Takes script control away from the player (true) or gives it back;
    // both release the button lock.
    void MakePlayerSafe(bool safe);
    // The script command's lock: locking clears every exemption, allows the
    // listed inputs and always 30 and 31.
    void LockButtons(bool lock, const int* allowed, int count);
    // Whether a locked input is kept from its readers.
    bool IsButtonLocked(int input) const {
        return m_ButtonLock && !(input >= 0 && input < kNumButtonExemptions && m_ButtonAllowed[input]);
    }

    // Fatigue (PlayerFatigue.cpp).
    void SetPhysicalState(char state);
    bool RefreshPhysicalState();
    void SetCheatTiredEffect(bool, int, int) { RefreshPhysicalState(); }
    void UpdatePhysicalState();
    int GetPhysicalState() const { return m_nPhysicalState; }

    bool GetSuppressFailDisplay() const { return (m_nFlags & kFlagSuppressFailDisplay) != 0; }
    void SetSuppressFailDisplay(bool on) { SetFlag(kFlagSuppressFailDisplay, on); }
    bool GetFlag(uint8_t mask) const { return (m_nFlags & mask) != 0; }
    void SetFlag(uint8_t mask, bool on) { m_nFlags = on ? uint8_t(m_nFlags | mask) : uint8_t(m_nFlags & ~mask); }

    CPed* m_pPed = nullptr;
    // Automobiles flagged to do so collide with this model instead of their
    // own.
    CColModel m_ColModel;
    // Why the player must be restarted: 0 playing, 1 or 2 killed, 3 to 6 a
    // failed mission, 7 passed out off a mission.
    uint8_t m_nRestartReason = 0;
    // Set when the player's fall-through guard killed him.
    uint8_t m_nFellThrough = 0;

    int8_t m_nPhysicalState = kStateNormal;
    int8_t m_nEnteredState = kStateNotEntered;
    uint32_t m_nNormalTimer = 0;
    uint32_t m_nFatiguedTimer = 0;
    uint32_t m_nTiredTimer = 0;
    uint8_t m_nFlags = 0;

    CVector m_vecLastPosition;
    CVector m_vecMoveDirection;
    float m_fMoveAmount = 0.0f;

    bool m_ButtonLock = false;
    bool m_ButtonAllowed[kNumButtonExemptions] = {};

    int32_t m_nRewardItem = 0;
    int32_t m_nRewardSlot = 0;
    int32_t m_nRewardClothingKind = 0;
    bool m_bRewardFlags[kNumRewardFlags] = {};

    int32_t m_aScriptSaveData[kNumScriptSaveSlots] = {};
    int32_t m_aClassGrades[kNumClasses] = {};
    uint8_t m_nFailedClasses = 0;
    int32_t m_aRespect[kNumPedTypes] = {};
    uint16_t m_aErrands[kNumErrandTypes][2] = {};  // attempts, completions
    bool m_aMiniObjectives[kNumMiniObjectives] = {};
    bool m_bPhotoColour = false;
    bool m_bPhotoSaveLevel1 = false;
    bool m_bPhotoSaveLevel2 = false;

private:
    void SampleMovement();
    // The tired timer ran out: the collapse, then passing out.
    void StartCollapse(CPed& ped);
    void PassOut(CPed& ped);

    ScriptFunction m_MiniObjectiveCallback;
};

// Model-independent answers about the player: the ped's vehicle when the ped
// (the player ped when null) is a player-type ped in one, else null.
CVehicle* FindPlayerVehicle(CPed* ped = nullptr);
// The player's vehicle, else the player ped.
CEntity* FindPlayerEntity();
// Where the player is (his vehicle's position when he has one); the origin
// without a player.
CVector FindPlayerCoors();
// The move speed of the player's vehicle or ped; a zero vector without a
// player.
const CVector& FindPlayerSpeed();
const CVector& FindPlayerCentreOfWorld(CPed* ped = nullptr);
const CVector& FindPlayerCentreOfWorld_NoSniperShift();
// The heading of the player's vehicle, or of the ped (turned round when it
// rides a skateboard goofy-foot); 0 without a player.
float FindPlayerHeading();
// In a vehicle and moving more than the least amount a frame.
bool FindPlayerIsMovingTooFast();
