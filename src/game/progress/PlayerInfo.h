#pragma once
// interim(game/progress): the player's record, holding only the button lock that
// scripts set; the rest comes with the mission system.
#include <cstdint>

class CPed;
class CVehicle;

class CPlayerInfo {
public:
    // interim(game/progress): errands are not counted yet; none has been
    // completed.
    int GetErrandCompletions(int type) const {
        (void)type;
        return 0;
    }
    static constexpr int kButtonTypes = 22;

    // The player ped (SetupPlayerPed makes it); null before.
    CPed* m_pPed = nullptr;
    uint8_t m_ButtonLock = 0;                      // lock every button not allowed
    uint8_t m_ButtonAllowed[kButtonTypes] = {};    // per UserInput::Type

    // Why the player must be restarted (GameLogic): 0 playing, 1 knocked
    // out, 2 arrested, 3 to 6 a failed mission, 7 passed out.
    uint8_t m_nRestartReason = 0;
    // How rested the player is: 0, 1 or 2; his sprint and unarmed blows
    // follow it.
    uint8_t m_nPhysicalState = 0;
    void SetPhysicalState(char state) { m_nPhysicalState = static_cast<uint8_t>(state); }
    // Dying during a mission does not show the mission-failed display.
    bool m_bSuppressFailDisplay = false;
    // interim(game/progress): making the player safe only keeps the flag.
    void MakePlayerSafe(bool safe);
    bool m_bInterimSafe = false;

    // The class progress: a counter per class subject.
    static constexpr int kNumClassCounters = 10;
    int32_t m_aClassProgress[kNumClassCounters] = {};
    // Mini-objectives by number, done or not.
    static constexpr int kNumMiniObjectives = 32;
    bool GetIsMiniObjectiveComplete(int objective) const {
        return objective >= 0 && objective < kNumMiniObjectives && (m_nMiniObjectives >> objective & 1u) != 0;
    }
    void SetIsMiniObjectiveComplete(int objective, bool done) {
        if (objective < 0 || objective >= kNumMiniObjectives) return;
        const uint32_t bit = 1u << objective;
        m_nMiniObjectives = done ? (m_nMiniObjectives | bit) : (m_nMiniObjectives & ~bit);
    }
    uint32_t m_nMiniObjectives = 0;
    // interim(game/progress): the script save slots of the player's
    // upgrades are plain words (20 to 22 the yearbook's masks, 27 the
    // girlfriends); the save record comes with the scripts' data.
    static constexpr int kNumUpgradeSlots = 32;
    int32_t GetUnlockPlayerUpgrade(int slot) const {
        return slot >= 0 && slot < kNumUpgradeSlots ? m_aUpgrades[slot] : 0;
    }
    void SetUnlockPlayerUpgrade(int slot, int32_t value) {
        if (slot >= 0 && slot < kNumUpgradeSlots) m_aUpgrades[slot] = value;
    }
    int32_t m_aUpgrades[kNumUpgradeSlots] = {};

    static void Clear();
    // interim(game/progress): the player's per-frame step only names itself.
    void Process();
};

// interim(game/progress): whether the player rides a vehicle over the speed
// limit; the vehicles are not there yet, so it is what was set (tests).
inline bool g_bInterimPlayerMovingTooFast = false;
inline bool FindPlayerIsMovingTooFast() { return g_bInterimPlayerMovingTooFast; }

// interim(game/progress): the vehicle the player drives is the one the player
// ped sits in (the ped given, or the player ped); null when none.
CVehicle* FindPlayerVehicle(CPed* ped = nullptr);
