/*
 * Each Begin keeps the context and looks up the ped through it; with no ped the meters are left
 * alone. Most tracks here do all their work in Begin by writing a ped field or calling a ped
 * method, and return false. The sprint increase can instead work from Update, a share at a time.
 * The charge tracks share one Begin and End, which reach the right meter through the virtual Rate,
 * so End must follow Begin for the old rate to return.
 */
#include "game/actiontree/tracks/MeterTracks.h"

#include "base/Timer.h"
#include "game/actiontree/conditions/ConditionPeds.h"

namespace {

// These tables list only the stored settings. Run-time members such as m_pContext and the saved
// rate are left out, and each offset must agree with the one noted in the header.
const StoredField kComboSetFields[] = {AT_STORED_FIELD(ComboCounterSetTrack, m_fValue, 0x18, F32)};
const StoredField kComboAddFields[] = {AT_STORED_FIELD(ComboCounterAddTrack, m_fValue, 0x18, F32)};
const StoredField kSpecialPointsFields[] = {AT_STORED_FIELD(SpecialPointsAddTrack, m_nPoints, 0x18, S32)};
const StoredField kSpecialIncreaseFields[] = {AT_STORED_FIELD(SpecialIncreaseTrack, m_nAmount, 0x18, S32)};
const StoredField kSprintIncreaseFields[] = {
    AT_STORED_FIELD(SprintIncreaseTrack, m_nAmount, 0x18, S32),
    AT_STORED_FIELD(SprintIncreaseTrack, m_bSpread, 0x1C, S32),
};
const StoredField kChargeFields[] = {AT_STORED_FIELD(IncrementChargeTrack, m_fRate, 0x18, F32)};
const StoredField kPunishmentFields[] = {AT_STORED_FIELD(SetPunishmentPointsTrack, m_nPoints, 0x18, S32)};

}  // namespace

// Written out by hand because the track has no stored fields of its own: a null table with count
// 0, chained to the base Track layout.
const StoredLayout TransferComboToSpecialTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(ComboCounterSetTrack, kComboSetFields);
AT_TRACK_LAYOUT(ComboCounterAddTrack, kComboAddFields);
AT_TRACK_LAYOUT(SpecialPointsAddTrack, kSpecialPointsFields);
AT_TRACK_LAYOUT(SpecialIncreaseTrack, kSpecialIncreaseFields);
AT_TRACK_LAYOUT(SprintIncreaseTrack, kSprintIncreaseFields);
// One layout serves both charge tracks, since neither derived class adds a stored field; they
// differ only in name and in Rate.
AT_TRACK_LAYOUT(IncrementChargeTrack, kChargeFields);
AT_TRACK_LAYOUT(SetPunishmentPointsTrack, kPunishmentFields);

ActionTreeName TransferComboToSpecialTrack::m_MembersClassName("TransferComboToSpecialTrack");
ActionTreeName ComboCounterSetTrack::m_MembersClassName("ComboCounterSetTrack");
ActionTreeName ComboCounterAddTrack::m_MembersClassName("ComboCounterAddTrack");
ActionTreeName SpecialPointsAddTrack::m_MembersClassName("SpecialPointsAddTrack");
ActionTreeName SpecialIncreaseTrack::m_MembersClassName("SpecialIncreaseTrack");
ActionTreeName SprintIncreaseTrack::m_MembersClassName("SprintIncreaseTrack");
ActionTreeName SprintIncrementChargeTrack::m_MembersClassName("SprintIncrementChargeTrack");
ActionTreeName SpecialIncrementChargeTrack::m_MembersClassName("SpecialIncrementChargeTrack");
ActionTreeName SetPunishmentPointsTrack::m_MembersClassName("SetPunishmentPointsTrack");

bool TransferComboToSpecialTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) {
        // The payment must come before the clearing, or the special meter would be given 0.
        ped->IncreaseSpecial(ped->m_fComboCounter, false);
        ped->m_fComboCounter = 0.0f;
    }
    return false;
}

bool ComboCounterSetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->m_fComboCounter = m_fValue;
    return false;
}

bool ComboCounterAddTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->m_fComboCounter += m_fValue;
    return false;
}

bool SpecialPointsAddTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->AddSpecialPoints(m_nPoints);
    return false;
}

bool SpecialIncreaseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->IncreaseSpecial(static_cast<float>(m_nAmount), false);
    return false;
}

bool SprintIncreaseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // When spread is set, nothing is added here and Update does all the adding.
    if (m_bSpread == 0) {
        if (CPed* ped = conditionpeds::Ped(context)) ped->IncreaseSprint(static_cast<float>(m_nAmount));
    }
    return false;
}

bool SprintIncreaseTrack::Update(float) {
    // Begin has already added the whole amount in this case, so adding here would count it twice.
    if (m_bSpread == 0) return false;
    // So much per second of game time: the game's step counts 20 ms units.
    if (CPed* ped = conditionpeds::Ped(m_pContext))
        ped->IncreaseSprint(static_cast<float>(m_nAmount) * (CTimer::ms_fTimeStep / 50.0f));
    return true;
}

bool IncrementChargeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // Leaving before m_bSaved is set keeps End from writing back a rate that was not taken.
    if (ped == nullptr) return false;
    // A reference to the ped's own field, so the old rate has to be copied out before the
    // assignment below overwrites it.
    float& rate = Rate(*ped);
    m_fSavedRate = rate;
    m_bSaved = true;
    rate = m_fRate;
    return false;
}

bool IncrementChargeTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // The ped is looked up again, and nothing is written if it is no longer found. Clearing the
    // flag afterwards makes a second End harmless to a rate set since.
    if (m_bSaved && ped != nullptr) Rate(*ped) = m_fSavedRate;
    m_bSaved = false;
    return false;
}

float& SprintIncrementChargeTrack::Rate(CPed& ped) const { return ped.m_fSprintRate; }
float& SpecialIncrementChargeTrack::Rate(CPed& ped) const { return ped.m_fSpecialRate; }

bool SetPunishmentPointsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* ped = conditionpeds::Ped(context)) ped->SetPunishmentPoints(m_nPoints);
    return false;
}
