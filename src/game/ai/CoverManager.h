#pragma once
// Cover for peds with ranged weapons: the named cover profiles read once
// from "Config/Dat/PedCover.dat", and the cover points that mission scripts
// place while they run (at most 50). A ped asks for the best free point
// near it, facing its target, away from enemies and inside its tether.
#include <cstddef>
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "game/ai/CoverProfile.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class LuaScript;

struct CoverPoint {
    explicit CoverPoint(LuaScript* owner) : m_pOwnerScript(owner) {}
    CoverPoint(const CoverPoint&) = delete;
    CoverPoint& operator=(const CoverPoint&) = delete;

    // The user takes the point for a second from now; choosing it again
    // renews that, and the manager frees the point once it runs out.
    void Occupy(CPed* ped);

    LuaScript* m_pOwnerScript;
    int m_nPointCount = 0;  // 1: one place given, 2: a second one too
    CVector m_vecPosition;
    CVector m_vecSecondPosition;
    float m_fHeading = 0.0f;  // the way the cover faces, a game heading
    CoverProfile m_Profile;
    float m_fWeight = 1.0f;
    CPedPtr m_pOccupant;
    TimeTracker m_ReleaseTimer;
};

class CoverManager {
public:
    static constexpr uint32_t kMaxCoverPoints = 50;
    static constexpr int kMemId = 44;
    // The search's reach from the ped, and from its target.
    static constexpr float kMaxPointDistance = 20.0f;
    static constexpr float kHoldSeconds = 1.0f;

    CoverManager() = default;
    CoverManager(const CoverManager&) = delete;
    CoverManager& operator=(const CoverManager&) = delete;
    ~CoverManager();

    // Loads the profiles (the game's start).
    void Init();
    // False, with the table left empty and a message naming the file, when
    // it does not open or read.
    bool LoadPedCoverData(const char* file = formats::kPedCoverFile);
    // From a text already read; replaces any profiles held.
    void LoadPedCoverData(const char* text, size_t size, const char* file);

    int GetNumProfiles() const { return m_nNumProfiles; }
    // The first profile of that name, in file order; null for none.
    const CoverProfile* GetPedCoverProfile(const char* name) const;
    // Copies the named profile into out; a name no profile bears leaves
    // out as it was (the defaults, for a fresh one) and says so.
    bool ApplyPedCoverProfile(const char* name, CoverProfile& out) const;

    // Null, said once, when the 50 points are all in use.
    CoverPoint* CreateCoverPoint(LuaScript* owner);
    // A script's points go with it.
    void OnLuaScriptDelete(LuaScript* script);
    // Frees the points whose holders have not renewed them.
    void Update();
    // The drawn best point for the ped, or null; never one another ped
    // holds.
    CoverPoint* FindCoverPoint(CPed* ped);
    // Still in the list (its script has not ended); the ped is not asked.
    bool IsValidCoverPoint(const CoverPoint* point, const CPed* ped) const;

    uint32_t GetNumCoverPoints() const { return m_CoverPoints.GetSize(); }
    CoverPoint* GetCoverPoint(uint32_t i) const { return i < m_CoverPoints.GetSize() ? m_CoverPoints[i] : nullptr; }
    // Every point and profile gone (tests, the game's end).
    void Reset();

private:
    void ReleaseProfiles();
    float ScorePoint(const CoverPoint& point, CPed& ped, const CEntity* target) const;

    int m_nNumProfiles = 0;
    CoverProfile* m_pProfiles = nullptr;
    FixedSizedVector<CoverPoint*, kMaxCoverPoints> m_CoverPoints;
    bool m_bSaidFull = false;
};

extern CoverManager gCoverManager;
