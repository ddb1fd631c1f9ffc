/*
 * Provides the stored layouts of the track and condition bases and of the engine's own classes,
 * plus the start behaviour of two tracks. Each derived layout links to its base, so a reader
 * following the chain reaches the inherited fields as well.
 */
#include "engine/actiontree/registry/EngineTracks.h"

#include "engine/actiontree/ActionContext.h"
#include "base/Random.h"

namespace {
// Offsets are positions in the stored image, not in the host object, whose layout may differ.
const StoredField kTrackFields[] = {
    AT_STORED_FIELD(Track, m_bKeepNodeAlive, 8, S32),
    AT_STORED_FIELD(Track, m_fTimeStart, 12, F32),
    AT_STORED_FIELD(Track, m_fTimeEnd, 16, F32),
};
const StoredField kPrintFields[] = {
    AT_STORED_FIELD(PrintTrack, m_Unused, 24, S32),
    AT_STORED_FIELD(PrintTrack, m_Text, 28, String),
};
const StoredField kDiceFields[] = {
    AT_STORED_FIELD(RandomDiceRollTrack, m_SlotIndex, 24, S32),
};
}  // namespace

// The size covers the whole image, so the fields of derived tracks start at 24.
const StoredLayout Track::s_StoredLayout = {nullptr, kTrackFields, 3, 24};
const StoredLayout Condition::s_StoredLayout = {nullptr, nullptr, 0, 4};

ActionTreeName PrintTrack::m_MembersClassName("PrintTrack");
// The two fields end at 32; the size of 36 also covers the run-time context word, which has no
// field entry and is therefore not loaded.
const StoredLayout PrintTrack::s_StoredLayout = {&Track::s_StoredLayout, kPrintFields, 2, 36};
ActionTreeName RandomDiceRollTrack::m_MembersClassName("RandomDiceRollTrack");
const StoredLayout RandomDiceRollTrack::s_StoredLayout = {&Track::s_StoredLayout, kDiceFields, 1, 28};
ActionTreeName ConditionFalse::m_MembersClassName("ConditionFalse");
const StoredLayout ConditionFalse::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4};
ActionTreeName ConditionNOT::m_MembersClassName("ConditionNOT");
const StoredLayout ConditionNOT::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4};
ActionTreeName ConditionOR::m_MembersClassName("ConditionOR");
const StoredLayout ConditionOR::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4};

void PrintTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Unused = 0;
}

bool PrintTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// With m_SlotIndex 1, the draw goes to m_RandomSlots[1]. A null context or an index out of range
// draws no number at all.
bool RandomDiceRollTrack::Begin(ActionContext* context) {
    // Only slots 0 to 2 exist; other stored indexes are not valid data and
    // are ignored rather than written past the context.
    if (context && m_SlotIndex >= 0 && m_SlotIndex < 3) context->m_RandomSlots[m_SlotIndex] = base::RandomReal();
    return false;
}
