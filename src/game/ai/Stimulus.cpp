/*
 * Holds what happened, to whom, where and when, and answers who can perceive it and when it has
 * expired. Ranges are fixed at construction, while priority, vision range, lifetime and location
 * rules are looked up by kind in the buffer's tuning records at each use, so a reload affects live
 * stimuli too. The buffer drives it: Update drops or moves it, SensedByPed filters it for each
 * ped, and UpdateRegisteredByAuthority passes what an authority senses on to the punishment
 * service. Refresh restarts its lifetime when the same event is raised again.
 */
#include "game/ai/Stimulus.h"

#include "base/Timer.h"
#include "game/ai/PedSense.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/EntityTypes.h"
#include "game/core/PunishmentService.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"

CStimulus::CStimulus(StimulusEnum kind, CEntity* subject, CEntity* object, const CVector* location, float range,
                     float authorityRange)
    : m_nKind(kind), m_pSubject(subject), m_pObject(object) {
    const StimulusButes* butes = GetAttributes();
    if (location != nullptr) {
        m_vecLocation = *location;
    } else {
        // Relies on the kind, subject and object already set by the initialiser list.
        DetermineLocation();
    }
    // Only exactly -1 asks for the default; an explicit 0 is kept and means that nobody senses the
    // stimulus by this range.
    m_fRange = range == -1.0f && butes != nullptr ? butes->m_fDefaultRange : range;
    m_fAuthorityRange = authorityRange == -1.0f && butes != nullptr ? butes->m_fDefaultAuthorityRange : authorityRange;
    m_nTime = CTimer::m_snTimeInMilliseconds;
}

const StimulusButes* CStimulus::GetAttributes() const { return CStimulusBuffer::GetAttributes(m_nKind); }

int CStimulus::GetPriority() const {
    const StimulusButes* butes = GetAttributes();
    return butes != nullptr ? butes->m_nPriority : 0;
}

bool CStimulus::GetObjectPriority() const {
    const StimulusButes* butes = GetAttributes();
    return butes != nullptr && butes->m_bObjectPriority != 0;
}

CPed* CStimulus::GetPedSubject() const {
    CEntity* e = m_pSubject.Get();
    return e != nullptr && e->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(e) : nullptr;
}

CPed* CStimulus::GetPedObject() const {
    CEntity* e = m_pObject.Get();
    return e != nullptr && e->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(e) : nullptr;
}

// The order of the tests matters: the object always senses it, even when it is the subject as well
// or isn't a dog, while a ped that is only the subject never does.
bool CStimulus::SensedByPed(CPed* ped) const {
    if (ped == nullptr) return false;
    if (m_pObject.Get() == ped) return true;
    if (m_pSubject.Get() == ped) return false;
    if (m_nKind == kStimulusDogProjectile && !ped->IsDog()) return false;
    // Squared distances against ranges above 0 (a distance is never below
    // a range of 0 or less).
    const float d2 = (ped->GetPosition() - m_vecLocation).MagnitudeSqr();
    const float r = ped->IsAuthority() ? m_fAuthorityRange : m_fRange;
    if (r > 0.0f && d2 < r * r) return true;
    const StimulusButes* butes = GetAttributes();
    const float vision = butes != nullptr ? butes->m_fVisionRange : 0.0f;
    // Vision reaches past the plain range but needs the cone. With a range of 10 and a vision
    // range of 15, a ped at 12 senses it only if the location is in its vision cone.
    return vision > 0.0f && d2 < vision * vision && ped->m_PedSense.IsInVisionCone(m_vecLocation);
}

// One remaining entity is enough to keep it alive; losing both ends it before its time.
bool CStimulus::Obsolete(uint32_t now) const {
    if (m_bFinished || (m_pSubject.Get() == nullptr && m_pObject.Get() == nullptr)) return true;
    const StimulusButes* butes = GetAttributes();
    if (butes == nullptr) return true;
    // Whole milliseconds, truncated; a lifetime beyond the clock's range
    // (or not a number) is held to it rather than cast out of range.
    const float ms = butes->m_fLifetime * 1000.0f;
    const uint64_t lifetime = ms > 0.0f ? (ms < 4294967295.0f ? static_cast<uint64_t>(ms) : 0xFFFFFFFFull) : 0u;
    // The 64-bit sum can't wrap near the end of the clock. A lifetime of 2.5 raised at 1000 still
    // lives at 3500 and is obsolete at 3501.
    return uint64_t(now) > uint64_t(m_nTime) + lifetime;
}

bool CStimulus::Update() {
    if (Obsolete(CTimer::m_snTimeInMilliseconds)) return false;
    const StimulusButes* butes = GetAttributes();
    // For kinds that track, this also replaces a location given to the constructor.
    if (butes != nullptr && butes->m_bTrackLocation != 0) DetermineLocation();
    return true;
}

// The location and ranges stay as they were. Several raises within one millisecond count as one
// refresh.
void CStimulus::Refresh() {
    m_bRegisteredByAuthority = m_bReported = m_bFinished = false;
    if (m_nTime != CTimer::m_snTimeInMilliseconds) {
        m_nTime = CTimer::m_snTimeInMilliseconds;
        ++m_nRefreshCount;
    }
}

// The subject comes first only if the kind asks for it; otherwise the object does, then the
// subject as a fallback. With both gone, the last location is kept.
void CStimulus::DetermineLocation() {
    const StimulusButes* butes = GetAttributes();
    CEntity* subject = m_pSubject.Get();
    CEntity* object = m_pObject.Get();
    if (butes != nullptr && butes->m_bLocateAtSubject != 0 && subject != nullptr) {
        m_vecLocation = subject->GetPosition();
    } else if (object != nullptr) {
        m_vecLocation = object->GetPosition();
    } else if (subject != nullptr) {
        m_vecLocation = subject->GetPosition();
    }
}

// Only ever sets the flag; Refresh is what clears it. The punishment call comes last because it
// may clear stimuli from the buffer, so no member should be used after it.
void CStimulus::UpdateRegisteredByAuthority(CPed* authority) {
    CPed* subject = GetPedSubject();
    if (authority == nullptr || subject == nullptr) return;
    const float range2 = m_fAuthorityRange * m_fAuthorityRange;
    if ((authority->GetPosition() - m_vecLocation).MagnitudeSqr() < range2 || authority->m_PedSense.CanSee(subject))
        m_bRegisteredByAuthority = true;
    // Punishment weighs the offence the authority noticed: whether a record
    // applies and the subject is still below its limit.
    PunishmentService().StimulusSeen(this);
}
