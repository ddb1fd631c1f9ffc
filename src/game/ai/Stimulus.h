#pragma once
// A stimulus: a short-lived record that something happened (a hit, a throw,
// a bump), raised into the stimulus buffer for peds to perceive and react to.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "game/core/Pools.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class StimulusButes;

// Kinds are numbers 0 to 86 given by data; 87 is none.
using StimulusEnum = int32_t;
constexpr StimulusEnum kStimulusNone = 87;
constexpr StimulusEnum kNumStimulusKinds = 87;
// Kinds the game raises itself.
constexpr StimulusEnum kStimulusProjectileLaunched = 0;
constexpr StimulusEnum kStimulusObjectHit = 2;
constexpr StimulusEnum kStimulusPedHit = 4;
constexpr StimulusEnum kStimulusKnockedOut = 7;
constexpr StimulusEnum kStimulusBump = 18;
constexpr StimulusEnum kStimulusDogProjectile = 48;
// A ped standing in the road holds up an authority's vehicle.
constexpr StimulusEnum kStimulusBlockingAuthorityVehicle = 77;

class CStimulus {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pStimulusPool->New(); }
    static void operator delete(void* p) { CPools::ms_pStimulusPool->Delete(static_cast<CStimulus*>(p)); }

    CStimulus() = default;
    // Null location: it follows the entities. A range of exactly -1 takes
    // the kind's default.
    CStimulus(StimulusEnum kind, CEntity* subject, CEntity* object, const CVector* location, float range,
              float authorityRange);
    CStimulus(const CStimulus&) = delete;
    CStimulus& operator=(const CStimulus&) = delete;

    const StimulusButes* GetAttributes() const;
    int GetPriority() const;
    bool GetObjectPriority() const;
    CPed* GetPedSubject() const;
    CPed* GetPedObject() const;

    bool SensedByPed(CPed* ped) const;
    // Finished, both entities gone, or older than the kind's lifetime.
    bool Obsolete(uint32_t now) const;
    // False when the stimulus should be deleted; otherwise tracks its
    // location when the kind asks for it.
    bool Update();
    // Raised again: flags cleared, the time and refresh count moved on
    // when the time differs.
    void Refresh();
    void DetermineLocation();
    void UpdateRegisteredByAuthority(CPed* authority);
    bool SameAs(StimulusEnum kind, const CEntity* subject, const CEntity* object) const {
        return m_nKind == kind && m_pSubject.Get() == subject && m_pObject.Get() == object;
    }

    StimulusEnum m_nKind = kStimulusNone;
    RefPtr<CEntity> m_pSubject;
    RefPtr<CEntity> m_pObject;
    CVector m_vecLocation;
    uint32_t m_nTime = 0;  // ms, created or last refreshed
    float m_fRange = 0.0f;
    float m_fAuthorityRange = 0.0f;  // also the loudness
    uint32_t m_nRefreshCount = 0;
    bool m_bRegisteredByAuthority = false;
    bool m_bReported = false;
    bool m_bFinished = false;
};
