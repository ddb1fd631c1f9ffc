/*
 * Owns the live stimuli through a single instance and picks for each ped the one that matters
 * most. AddStimulus creates or refreshes, Update expires, and UpdatePedStimulus compares what a
 * ped senses with its present choice. Removal goes through DeleteAt, which moves the last entry
 * into the gap and clears the peds' pointers; loops that may delete therefore run from the end.
 * The tuning records live outside the instance, so they can be read without it and keep their
 * addresses across a reload.
 */
#include "game/ai/StimulusBuffer.h"

#include <new>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/core/PunishmentService.h"
#include "game/ai/ExclusionManager.h"
#include "game/peds/Ped.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"

CStimulusBuffer* CStimulusBuffer::m_spInstance = nullptr;

namespace {

// Copies of the kinds' records, so that a tuning tree dropped and built
// again never leaves the buffer pointing into it; a kind without a record
// keeps the record defaults.
StimulusButes gStimulusAttributes[kNumStimulusKinds];

// Copies just the fields named here; a field added to the record has to be added here as well to
// reach the buffer.
void CopyStimulusButes(StimulusButes& to, const StimulusButes& from) {
    to.m_nStimulusKind = from.m_nStimulusKind;
    to.m_nPriority = from.m_nPriority;
    to.m_fLifetime = from.m_fLifetime;
    to.m_fDefaultRange = from.m_fDefaultRange;
    to.m_fVisionRange = from.m_fVisionRange;
    to.m_fDefaultAuthorityRange = from.m_fDefaultAuthorityRange;
    to.m_fSpare = from.m_fSpare;
    to.m_bLocateAtSubject = from.m_bLocateAtSubject;
    to.m_bTrackLocation = from.m_bTrackLocation;
    to.m_bObjectPriority = from.m_bObjectPriority;
}

}  // namespace

// Loads directly because m_spInstance is still null while the constructor runs, and InitAttributes
// would do nothing.
CStimulusBuffer::CStimulusBuffer() {
    GlobalButes::RegisterCB(&ReloadButeCB, nullptr);
    LoadAttributes();
}

void CStimulusBuffer::Initialise() {
    MARROWFEN_TRACE("CStimulusBuffer::Initialise");
    if (m_spInstance == nullptr) m_spInstance = new CStimulusBuffer();
}

// Drops the stimuli but keeps the instance, its records and the reload callback.
void CStimulusBuffer::ReInitialise() {
    if (m_spInstance != nullptr) Flush();
}

void CStimulusBuffer::Shutdown() {
    if (m_spInstance == nullptr) return;
    // Has to run while m_spInstance is still set, since Flush works through it. The list holds
    // plain pointers, so deleting the instance alone would not free the stimuli.
    Flush();
    GlobalButes::UnRegisterCB(&ReloadButeCB, nullptr);
    delete m_spInstance;
    m_spInstance = nullptr;
}

void CStimulusBuffer::InitAttributes() {
    if (m_spInstance != nullptr) m_spInstance->LoadAttributes();
}

// Every kind goes back to its defaults first, so one that is gone from the reloaded tree doesn't
// keep old values. If two records name the same kind, the later one wins.
void CStimulusBuffer::LoadAttributes() {
    for (int kind = 0; kind < kNumStimulusKinds; ++kind) {
        gStimulusAttributes[kind].Reset();
        m_apAttributes[kind] = nullptr;
    }
    ActionTreeName stimuli[1] = {ActionTreeName("Stimuli")};
    const ActionTreeNamePath path(1, stimuli);
    const int count = GlobalButes::FindGetCount(path);
    for (int i = 0; i < count; ++i) {
        auto* butes = static_cast<StimulusButes*>(GlobalButes::Find(path, i, StimulusButes::m_MembersClassName));
        if (butes == nullptr || butes->m_nStimulusKind < 0 || butes->m_nStimulusKind >= kNumStimulusKinds) continue;
        CopyStimulusButes(gStimulusAttributes[butes->m_nStimulusKind], *butes);
        m_apAttributes[butes->m_nStimulusKind] = &gStimulusAttributes[butes->m_nStimulusKind];
    }
}

void CStimulusBuffer::ReloadButeCB(void*) { InitAttributes(); }

// Null depends on the kind's number alone, so a valid kind has a record even before anything was
// loaded.
const StimulusButes* CStimulusBuffer::GetAttributes(StimulusEnum kind) {
    if (kind < 0 || kind >= kNumStimulusKinds) return nullptr;
    return &gStimulusAttributes[kind];
}

uint32_t CStimulusBuffer::GetNumStimuli() { return m_spInstance != nullptr ? m_spInstance->m_Stimuli.GetSize() : 0u; }

// An index past the end gives null, so callers may walk on until then.
CStimulus* CStimulusBuffer::GetStimulus(uint32_t i) {
    return m_spInstance != nullptr && i < m_spInstance->m_Stimuli.GetSize() ? m_spInstance->m_Stimuli[i] : nullptr;
}

// The order is essential: the pointer is saved before the erase overwrites its place, and the peds
// let go before the memory is freed. Only m_pCurrentStimulus is cleared; a copy held elsewhere
// would be left dangling. Deleting index 2 of 5 moves entry 4 to 2, which a loop running backwards
// has already visited.
void CStimulusBuffer::DeleteAt(uint32_t i) {
    CStimulus* stimulus = m_Stimuli[i];
    m_Stimuli.QuickErase(i);
    if (CPools::ms_pPedPool != nullptr) {
        for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
            if (ped != nullptr && ped->m_pCurrentStimulus == stimulus) ped->m_pCurrentStimulus = nullptr;
        }
    }
    delete stimulus;
}

// At most one stimulus lives for each mix of kind, subject and object. Raising it again only
// refreshes it: the location and ranges passed in are then ignored, and the punishment service
// isn't told of a new one.
void CStimulusBuffer::AddStimulus(StimulusEnum kind, CEntity* subject, CEntity* object, const CVector* location,
                                  float range, float authorityRange) {
    MARROWFEN_TRACE("CStimulusBuffer::AddStimulus", kind);
    CStimulusBuffer* self = m_spInstance;
    if (self == nullptr || GetAttributes(kind) == nullptr) return;
    auto& list = self->m_Stimuli;
    for (uint32_t i = list.GetSize(); i-- > 0;) {
        if (list[i]->SameAs(kind, subject, object)) {
            list[i]->Refresh();
            return;
        }
    }
    if (list.IsFull()) {
        // Searches by time because DeleteAt disturbs the list order. The time is that of the last
        // refresh, so an old but often repeated stimulus survives; on a tie the lower index goes,
        // so times 300, 100, 100 lose index 1.
        uint32_t oldest = 0;
        for (uint32_t i = 1; i < list.GetSize(); ++i)
            if (list[i]->m_nTime < list[oldest]->m_nTime) oldest = i;
        self->DeleteAt(oldest);
    }
    auto* stimulus = new CStimulus(kind, subject, object, location, range, authorityRange);
    // The pool and the list share their capacity, so a slot is always free.
    if (stimulus == nullptr) return;
    // Listed before the punishment service hears of it, and not touched here afterwards.
    list.PushBack(stimulus);
    PunishmentService().StimulusCreated(stimulus);
}

void CStimulusBuffer::Update() {
    MARROWFEN_TRACE("CStimulusBuffer::Update");
    CStimulusBuffer* self = m_spInstance;
    if (self == nullptr) return;
    for (uint32_t i = self->m_Stimuli.GetSize(); i-- > 0;) {
        if (!self->m_Stimuli[i]->Update()) self->DeleteAt(i);
    }
}

// True means that the candidate replaces the current one. A stimulus aimed at this ped, of a kind
// with object priority, beats any that isn't aimed at it: priority 3 wins over 9. Otherwise the
// higher priority wins, then the nearer location. A full tie keeps the current one, so the choice
// doesn't flicker.
bool CStimulusBuffer::CompareStimuli(CStimulus* candidate, CStimulus* current, CPed* ped) {
    const bool candidateAboutPed = candidate->m_pObject.Get() == ped && candidate->GetObjectPriority();
    const bool currentAboutPed = current->m_pObject.Get() == ped && current->GetObjectPriority();
    if (candidateAboutPed && current->m_pObject.Get() != ped) return true;
    if (!candidateAboutPed && currentAboutPed) return false;
    const int a = candidate->GetPriority(), b = current->GetPriority();
    if (a != b) return a > b;
    const CVector& at = ped->GetPosition();
    return (candidate->m_vecLocation - at).MagnitudeSqr() < (current->m_vecLocation - at).MagnitudeSqr();
}

// The choice starts from what *current already holds, and that stimulus isn't tested again for
// being sensed; it stays until a better one is sensed or the pointer is cleared. Without a buffer
// *current is left as it is.
void CStimulusBuffer::UpdatePedStimulus(CPed* ped, CStimulus** current) {
    CStimulusBuffer* self = m_spInstance;
    if (ped == nullptr || current == nullptr) return;
    // A ped that ignores stimuli, or is passing through a door, perceives
    // none.
    if (ped->m_bIgnoreStimuli || ped->m_pDoorRef.Get() != nullptr) {
        *current = nullptr;
        return;
    }
    if (self == nullptr) return;
    const bool authority = ped->IsAuthority();
    for (uint32_t i = self->m_Stimuli.GetSize(); i-- > 0;) {
        CStimulus* stimulus = self->m_Stimuli[i];
        if (gExclusionManager.IsPointExcluded(ped, stimulus->m_vecLocation, false)) continue;
        if (!stimulus->SensedByPed(ped)) continue;
        if (authority) {
            const uint32_t before = self->m_Stimuli.GetSize();
            stimulus->UpdateRegisteredByAuthority(ped);
            // Punishment may have cleared stimuli (the offender of a
            // harmless hit): choose again among those left.
            if (self->m_Stimuli.GetSize() != before) {
                *current = nullptr;
                i = self->m_Stimuli.GetSize();
                continue;
            }
        }
        if (*current == nullptr || CompareStimuli(stimulus, *current, ped)) *current = stimulus;
    }
}

// Loudness is the authority range, for any kind of ped. Between equally loud ones the entry
// nearest the end of the list is kept.
CStimulus* CStimulusBuffer::GetLoudestNewStimulus(CPed* ped, int windowMs) {
    CStimulusBuffer* self = m_spInstance;
    if (self == nullptr || ped == nullptr || ped->m_bIgnoreStimuli) return nullptr;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    CStimulus* loudest = nullptr;
    for (uint32_t i = self->m_Stimuli.GetSize(); i-- > 0;) {
        CStimulus* s = self->m_Stimuli[i];
        // The unsigned difference stays right when the clock wraps: raised at 4294967290 and read
        // at 5, the age is 11. A negative window turns into a huge one and lets any age through.
        if (s->m_fAuthorityRange <= 0.0f || now - s->m_nTime > static_cast<uint32_t>(windowMs)) continue;
        if (!s->SensedByPed(ped)) continue;
        if (loudest == nullptr || s->m_fAuthorityRange > loudest->m_fAuthorityRange) loudest = s;
    }
    return loudest;
}

// Returns the first match from the end of the list, by position. The time to compare is that of
// the last refresh, so a time noted before a refresh no longer matches.
CStimulus* CStimulusBuffer::FindStimulus(CPed* subject, StimulusEnum kind, int time) {
    CStimulusBuffer* self = m_spInstance;
    if (self == nullptr) return nullptr;
    for (uint32_t i = self->m_Stimuli.GetSize(); i-- > 0;) {
        CStimulus* s = self->m_Stimuli[i];
        if (s->m_nKind != kind || s->m_pSubject.Get() != subject) continue;
        if (time == -1 || s->m_nTime == static_cast<uint32_t>(time)) return s;
    }
    return nullptr;
}

// The ped must not be null, which both callers check: null would match any stimulus whose subject
// or object is missing or gone.
bool CStimulusBuffer::ClearInvolving(CPed* ped, bool anyKind, StimulusEnum kind) {
    bool cleared = false;
    for (uint32_t i = m_Stimuli.GetSize(); i-- > 0;) {
        CStimulus* s = m_Stimuli[i];
        if (!anyKind && s->m_nKind != kind) continue;
        if (s->m_pSubject.Get() != ped && s->m_pObject.Get() != ped) continue;
        DeleteAt(i);
        cleared = true;
    }
    return cleared;
}

bool CStimulusBuffer::ClearStimuliInvolvingPed(CPed* ped) {
    // The kind passed here isn't read, because anyKind is true.
    return m_spInstance != nullptr && ped != nullptr && m_spInstance->ClearInvolving(ped, true, kStimulusNone);
}

bool CStimulusBuffer::ClearStimuliInvolvingPed(CPed* ped, StimulusEnum kind) {
    return m_spInstance != nullptr && ped != nullptr && m_spInstance->ClearInvolving(ped, false, kind);
}

// Deletes from the end, so no entry has to move, and through DeleteAt, so no ped in the pool keeps
// a freed stimulus as its current one.
void CStimulusBuffer::Flush() {
    MARROWFEN_TRACE("CStimulusBuffer::Flush");
    CStimulusBuffer* self = m_spInstance;
    if (self == nullptr) return;
    while (!self->m_Stimuli.IsEmpty()) self->DeleteAt(self->m_Stimuli.GetSize() - 1);
}
