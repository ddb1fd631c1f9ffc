#pragma once
// A set of attitudes towards each faction (AttitudeEnum values), indexed
// by faction id; a ped may hold its own (from the "AttitudeSet" pool),
// which takes precedence over its faction's in the global table.
#include <cstdint>

namespace formats {
struct AttitudeLine;
}

class CAttitudeSet {
public:
    // Faction ids 0..11 are the ped types PREFECT..GRISP, 12 the player.
    static constexpr int kNumFactionIds = 13;
    // The id of types without a faction (DEFAULT, PLAYER2, anything else).
    static constexpr int kNoFaction = 13;
    // The attitude meaning "none set here".
    static constexpr int kNoOwnAttitude = 5;
    static constexpr int kDispassionate = 2;
    static int GetFactionId(int pedType);

    CAttitudeSet() { Clear(); }
    virtual ~CAttitudeSet() = default;
    void Clear();
    // Nothing for a type without a faction.
    virtual void SetAttitudeTo(int pedType, int attitude);
    // Dispassionate towards a type without a faction.
    virtual int GetAttitudeTo(int pedType) const;

    int32_t m_attitudes[kNumFactionIds];
};

// A faction's loaded defaults: provocation lowers them for a while. Three
// steps of deterioration cost one attitude step; each step recovers a
// minute after the last.
class CVariableAttitudeSet : public CAttitudeSet {
public:
    static constexpr uint32_t kRecoveryMs = 60000;
    void SetAttitudeTo(int pedType, int attitude) override;
    int GetAttitudeTo(int pedType) const override;
    void DeteriorateAttitudeTo(int pedType);
    void Update();
    // One data line's thirteen names; unknown or missing names keep what
    // the name table answers for an unknown name.
    void LoadAttitudes(const formats::AttitudeLine& line, const char* file);
    void ResetDeterioration();

    int32_t m_deterioration[kNumFactionIds] = {};
    uint32_t m_lastUpdateTime = 0;  // ms
};
