/*
 * Lets action tree nodes drive the screen and the pad: radar blips, HUD components, the struggle
 * prompt, the completion display, the dizzy filter, overhead icons, vibration and the balance
 * meter. The stored fields are described by layout tables, Reset gives them defaults, and Begin
 * usually keeps the context for later calls. Several tracks do their work only in End, so their
 * effect appears when the track finishes, not when it starts. The tracks write to shared state
 * such as the HUD component array, the channel filter and the player's balance meter, so two
 * running at once can overwrite each other.
 */
#include "game/actiontree/tracks/HudTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/ColourTypes.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "engine/input/Pads.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/Pools.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDStruggleButton.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/ChannelFilter.h"
#include "game/world/World.h"

namespace {

const StoredField kRadarBlipFields[] = {
    AT_STORED_FIELD(AddRadarBlipTrack, m_bCoordFlag, 24, S32),
    AT_STORED_FIELD(AddRadarBlipTrack, m_Icon, 28, S32),
    AT_STORED_FIELD(AddRadarBlipTrack, m_Style, 32, S32),
    AT_STORED_FIELD(AddRadarBlipTrack, m_BlipType, 36, U32),
    AT_STORED_FIELD(AddRadarBlipTrack, m_TriggerName, 40, String),
    AT_STORED_FIELD(AddRadarBlipTrack, m_PointListName, 44, String),
    AT_STORED_FIELD(AddRadarBlipTrack, m_nPoint, 48, S32),
};
const StoredField kFlashingFields[] = {
    AT_STORED_FIELD(HUDComponentFlashingTrack, m_Component, 24, S32),
    AT_STORED_FIELD(HUDComponentFlashingTrack, m_bFlashing, 28, S32),
    AT_STORED_FIELD(HUDComponentFlashingTrack, m_bUndo, 32, S32),
};
const StoredField kVisibilityFields[] = {
    AT_STORED_FIELD(HUDComponentVisiblityTrack, m_Component, 24, S32),
    AT_STORED_FIELD(HUDComponentVisiblityTrack, m_bVisible, 28, S32),
};
const StoredField kStruggleOffFields[] = {AT_STORED_FIELD(StruggleButtonOffTrack, m_bKeepRunning, 24, S32)};
const StoredField kCompletionFields[] = {
    AT_STORED_FIELD(CompletionDisplayTrack, m_Heading, 24, String),
    AT_STORED_FIELD(CompletionDisplayTrack, m_bPassed, 28, S32),
    AT_STORED_FIELD(CompletionDisplayTrack, m_fAmount, 32, F32),
    AT_STORED_FIELD(CompletionDisplayTrack, m_Message, 36, String),
    AT_STORED_FIELD(CompletionDisplayTrack, m_bTopCompletion, 40, S32),
};
const StoredField kDizzyFields[] = {
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_FadeInMs, 24, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_HoldMs, 28, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_FadeOutMs, 32, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_fStrength, 36, F32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_Colour[0], 40, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_Colour[1], 44, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_Colour[2], 48, S32),
    AT_STORED_FIELD(ScreenFxDizzyTrack, m_Colour[3], 52, S32),
};
const StoredField kOverheadFields[] = {
    AT_STORED_FIELD(SetOverheadIconTrack, m_Icon, 24, S32),
    AT_STORED_FIELD(SetOverheadIconTrack, m_bOnTarget, 28, S32),
};
const StoredField kVibrationFields[] = {
    AT_STORED_FIELD(VibrationTrack, m_Mode, 24, S32),
    AT_STORED_FIELD(VibrationTrack, m_bPlayerOnly, 28, S32),
    AT_STORED_FIELD(VibrationTrack, m_Strength, 32, S32),
};

constexpr int kStruggleButton = 17;

HUDComponent* HudElement(int number) {
    // The number comes from stored data, so it is checked against the array. A slot may also be
    // empty, and callers have to test the result for null either way.
    return number >= 0 && number < CHud::kComponents ? CHud::m_HUDComponentPtrArray[number] : nullptr;
}

// A stored name that stands for nothing: null, empty or "NONE".
bool NamesNothing(const ActionTreeString& name) {
    // The comparison is case sensitive, so "none" in small letters counts as a real name.
    const char* text = name.GetString();
    return text == nullptr || text[0] == '\0' || std::strcmp(text, "NONE") == 0;
}

// The struggle prompt is the player's, or a running minigame's.
bool StrugglePromptIsOurs(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The null test matters: without it, a context with no ped would match a missing player.
    return (ped != nullptr && ped == FindPlayerPed()) || CMiniGameSystem::IsActive();
}

// Clamping comes before the narrowing cast, so 300 becomes 255 instead of wrapping to 44, and -5
// becomes 0 instead of 251.
uint8_t ColourByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

AT_TRACK_LAYOUT(AddRadarBlipTrack, kRadarBlipFields);
AT_TRACK_LAYOUT(HUDComponentFlashingTrack, kFlashingFields);
AT_TRACK_LAYOUT(HUDComponentVisiblityTrack, kVisibilityFields);
AT_TRACK_LAYOUT(StruggleButtonOffTrack, kStruggleOffFields);
AT_TRACK_LAYOUT(CompletionDisplayTrack, kCompletionFields);
AT_TRACK_LAYOUT(ScreenFxDizzyTrack, kDizzyFields);
AT_TRACK_LAYOUT(SetOverheadIconTrack, kOverheadFields);
AT_TRACK_LAYOUT(VibrationTrack, kVibrationFields);
ActionTreeName AddRadarBlipTrack::m_MembersClassName("AddRadarBlipTrack");
ActionTreeName HUDComponentFlashingTrack::m_MembersClassName("HUDComponentFlashingTrack");
ActionTreeName HUDComponentVisiblityTrack::m_MembersClassName("HUDComponentVisiblityTrack");
ActionTreeName StruggleButtonOffTrack::m_MembersClassName("StruggleButtonOffTrack");
ActionTreeName CompletionDisplayTrack::m_MembersClassName("CompletionDisplayTrack");
ActionTreeName ScreenFxDizzyTrack::m_MembersClassName("ScreenFxDizzyTrack");
ActionTreeName SetOverheadIconTrack::m_MembersClassName("SetOverheadIconTrack");
ActionTreeName VibrationTrack::m_MembersClassName("VibrationTrack");

void AddRadarBlipTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bCoordFlag = 0;
    m_Icon = 2;
    m_Style = 1;
    m_BlipType = 4;
    m_TriggerName.SetString(nullptr);
    m_PointListName.SetString(nullptr);
    m_nPoint = 0;
}

bool AddRadarBlipTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Stays -1 when no blip can be made, which tells End that there is nothing to clear.
    m_Blip = -1;
    const CRGBA colour(0, 114, 188, 255);
    switch (m_BlipType) {
        // These types mark a fixed place, taken from a point of a named list.
        case 4: case 5: case 8: case 9: case 10: {
            PointList* list = NamesNothing(m_PointListName) ? nullptr
                                                            : g_PointListManager.GetPointList(m_PointListName.GetString());
            WorldPoint* point = list != nullptr ? list->Begin() : nullptr;
            // Walks to the point by index and stops at the last one if the list is too short:
            // index 5 in a list of three gives the third point. An index of 0 or below gives the
            // first. The list keeps its own cursor, so nothing else may step through it during
            // this loop.
            for (int i = 0; point != nullptr && i < m_nPoint; ++i) {
                WorldPoint* next = list->Next();
                if (next == nullptr) break;
                point = next;
            }
            if (point != nullptr)
                m_Blip = HUDRadar::SetCoordBlipWithSprite(static_cast<int>(m_BlipType), point->m_vecPosition, colour,
                                                          m_Style, m_Icon, m_bCoordFlag != 0);
            break;
        }
        // These types follow the context's ped. The radar is given the ped's pool index, not a
        // pointer, so the pool has to exist.
        case 2: case 6: case 13: {
            CPed* ped = conditionpeds::Ped(context);
            if (ped != nullptr && CPools::ms_pPedPool != nullptr)
                m_Blip = HUDRadar::SetEntityBlip(static_cast<int>(m_BlipType),
                                                 CPools::ms_pPedPool->GetIndexFromPool(ped), colour, m_Style, m_Icon,
                                                 false);
            break;
        }
        // 7, the prop of a trigger, waits for props made from triggers.
        default: break;
    }
    return true;
}

bool AddRadarBlipTrack::End() {
    if (m_Blip != -1) HUDRadar::ClearBlip(m_Blip);
    // Forgetting the handle keeps a second End from clearing a blip that may by then belong to
    // someone else.
    m_Blip = -1;
    return false;
}

void HUDComponentFlashingTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Component = 0;
    m_bFlashing = 1;
    m_bUndo = 0;
}

bool HUDComponentFlashingTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (HUDComponent* component = HudElement(m_Component)) component->SetFlashing(m_bFlashing != 0);
    // The money display flashed on stays shown, as a script's toggle keeps it.
    if (auto* money = dynamic_cast<HUDMoney*>(HudElement(m_Component)); money != nullptr && m_bFlashing != 0)
        money->m_bLockedVisible = true;
    return false;
}

bool HUDComponentFlashingTrack::End() {
    if (m_bUndo == 0) return false;
    // Undoing sets the opposite of the stored flag, not the state found at Begin: a component that
    // was already flashing before a flash-on node is switched off here.
    if (HUDComponent* component = HudElement(m_Component)) component->SetFlashing(m_bFlashing == 0);
    // Only a flash-on locked the money display, so only that case releases the lock.
    if (auto* money = dynamic_cast<HUDMoney*>(HudElement(m_Component)); money != nullptr && m_bFlashing != 0)
        money->m_bLockedVisible = false;
    return false;
}

void HUDComponentVisiblityTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Component = 0;
    m_bVisible = 1;
}

bool HUDComponentVisiblityTrack::End() {
    // The visibility is applied as the track ends and is not restored here, so another track or
    // system has to change it back.
    if (HUDComponent* component = HudElement(m_Component)) component->SetVisibility(m_bVisible != 0);
    return false;
}

void StruggleButtonOffTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bKeepRunning = 0;
}

bool StruggleButtonOffTrack::Begin(ActionContext* context) {
    // The context is kept because End needs it to decide whether the prompt may be touched.
    m_pContext = context;
    return true;
}

bool StruggleButtonOffTrack::End() {
    HUDComponent* prompt = HudElement(kStruggleButton);
    if (prompt != nullptr && StrugglePromptIsOurs(m_pContext)) prompt->SetVisibility(false);
    return false;
}

void CompletionDisplayTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Heading.SetString(nullptr);
    m_bPassed = 1;
    m_fAmount = 0.0f;
    m_Message.SetString(nullptr);
    m_bTopCompletion = 0;
}

bool CompletionDisplayTrack::Begin(ActionContext* context) {
    m_pContext = context;
    Minigame::SetCompletion(m_Heading.GetString(), m_bPassed != 0, m_fAmount, m_Message.GetString(), nullptr, 0);
    // The flag is only ever raised here; a value of 0 leaves an earlier setting as it was.
    if (m_bTopCompletion != 0) Minigame::ms_bUberCompletion = true;
    return true;
}

void ScreenFxDizzyTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_FadeInMs = m_HoldMs = m_FadeOutMs = 1000;
    m_fStrength = 1000.0f;
    m_Colour[0] = 65;
    m_Colour[1] = 255;
    m_Colour[2] = 45;
    m_Colour[3] = 255;
}

bool ScreenFxDizzyTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CChannelFilter::m_bDizzynessEnable = true;
    for (int i = 0; i < 4; ++i) CChannelFilter::m_aDizzynessColour[i] = ColourByte(m_Colour[i]);
    // The fade starts from the strength already on screen, so a second dizzy effect blends on from
    // the first without a jump.
    m_fPhaseStartStrength = CChannelFilter::m_rDizzynessStrength;
    m_Phase = 0;
    m_PhaseStartMs = CTimer::m_snTimeInMilliseconds;
    return true;
}

// Advances one phase: 0 fades in, 1 holds, and anything later fades out. Returns false once the
// effect is over, and sets phaseChanged when the next phase should be run in the same update.
bool ScreenFxDizzyTrack::Step(uint32_t now, bool& phaseChanged) {
    // Unsigned subtraction keeps the elapsed time right even if the millisecond clock wraps round
    // between the two readings.
    const float elapsed = static_cast<float>(now - m_PhaseStartMs);
    phaseChanged = false;
    float& strength = CChannelFilter::m_rDizzynessStrength;
    switch (m_Phase) {
        case 0: {
            // Skips an empty fade-in, which would otherwise divide by zero.
            if (m_FadeInMs == 0) break;
            float t = elapsed / static_cast<float>(m_FadeInMs);
            const bool done = t >= 1.0f;
            if (done) t = 1.0f;
            // Linear blend from the starting strength to the target: from 0 towards 1000 with a
            // 1000 ms fade, 250 ms gives 250.
            strength = (1.0f - t) * m_fPhaseStartStrength + t * m_fStrength;
            if (!done) return true;
            m_fPhaseStartStrength = strength;
            break;
        }
        case 1:
            // A hold of 0 ms falls straight through, since an elapsed time of 0 is not below 0.
            if (elapsed < static_cast<float>(m_HoldMs)) return true;
            m_fPhaseStartStrength = strength;
            break;
        default: {
            // Without a fade-out the strength is left as it stands, and End then keeps the filter
            // enabled unless that strength is 0.
            if (m_FadeOutMs == 0) return false;
            const float t = std::min(elapsed / static_cast<float>(m_FadeOutMs), 1.0f);
            strength = (1.0f - t) * m_fStrength;
            return t < 1.0f;
        }
    }
    ++m_Phase;
    // The new phase counts from now, so time by which the old phase overran is not carried over; a
    // long frame makes the whole effect slightly longer.
    m_PhaseStartMs = now;
    phaseChanged = true;
    return true;
}

bool ScreenFxDizzyTrack::Update(float) {
    // With no durations at all the strength is set at once and the track finishes, leaving the
    // filter on for a strength other than 0.
    if (m_FadeInMs == 0 && m_HoldMs == 0 && m_FadeOutMs == 0) {
        CChannelFilter::m_rDizzynessStrength = m_fStrength;
        return false;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Starts as true so that the loop runs at least once. Only phases 0 and 1 report a change, so
    // it ends after three steps at most, and phases of no length pass within a single update.
    bool changed = true;
    bool running = true;
    while (running && changed) running = Step(now, changed);
    return running;
}

bool ScreenFxDizzyTrack::End() {
    // The filter is switched off only if the strength has reached exactly 0. A track ended in the
    // middle of a fade therefore leaves it enabled at its current strength.
    CChannelFilter::m_bDizzynessEnable = CChannelFilter::m_rDizzynessStrength != 0.0f;
    return false;
}

void SetOverheadIconTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Icon = 0;
    m_bOnTarget = 0;
}

bool SetOverheadIconTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* target = ped->GetTarget();
    // A missing target, or one that is not a ped, falls back to marking the owner. The type test
    // has to come before the cast.
    if (m_bOnTarget != 0 && target != nullptr && target->GetType() == ENTITY_TYPE_PED)
        static_cast<CPed*>(target)->SetOverheadMarker(m_Icon);
    else
        ped->SetOverheadMarker(m_Icon);
    return false;
}

void VibrationTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Mode = 0;
    m_bPlayerOnly = 1;
    m_Strength = 128;
}

bool VibrationTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The duration is the node's time window: a start of 0.5 and an end of 2 give 1.5. A negative
    // end means no end is set, and 300 is used instead.
    m_fTimeLeft = m_fTimeEnd >= 0.0f ? m_fTimeEnd - m_fTimeStart : 300.0f;
    return true;
}

bool VibrationTrack::Update(float dt) {
    if (m_fTimeLeft <= dt) return false;
    // The time is counted down before the player test, so the track also runs out for peds that do
    // not shake the pad.
    m_fTimeLeft -= dt;
    CPed* ped = conditionpeds::Ped(m_pContext);
    // For another ped, or none, the track keeps running without touching the pad.
    if (m_bPlayerOnly != 0 && (ped == nullptr || ped != FindPlayerPed())) return true;
    const auto strength = static_cast<unsigned char>(std::clamp(m_Strength, 0, 255));
    // Each update issues the pulse again, which keeps the pad shaking for as long as the track
    // lasts. An unknown mode does nothing but still uses up the time.
    switch (m_Mode) {
        case 0: Platform_PadStartVibration(0, 160, strength, false); break;
        case 1: Platform_PadStartVibration(0, 160, 0, true); break;
        case 2: Platform_PadStartVibration(0, 160, strength, true); break;
        case 3: Platform_PadStopVibration(0); break;
        default: break;
    }
    return true;
}

bool VibrationTrack::End() {
    // The last pulse could otherwise outlast the track.
    Platform_PadStopVibration(0);
    return false;
}

const StoredField kFlashBlipFields[] = {AT_STORED_FIELD(HUDFlashBlipTrack, m_Icon, 24, S32)};
const StoredField kWheelOffFields[] = {AT_STORED_FIELD(WeaponWheelOffTrack, m_bReequip, 24, S32)};
const StoredField kTagShapeFields[] = {AT_STORED_FIELD(HUDSetTagShapeTrack, m_Shape, 24, S32)};
const StoredField kScreenFadeFields[] = {
    AT_STORED_FIELD(HudScreenFadeTrack, m_bRestore, 24, S32),
    AT_STORED_FIELD(HudScreenFadeTrack, m_bSecond, 28, S32),
    AT_STORED_FIELD(HudScreenFadeTrack, m_Alpha, 32, S32),
};
AT_TRACK_LAYOUT(HUDFlashBlipTrack, kFlashBlipFields);
// Written out by hand because this track has no stored fields, and C++ does not allow the empty
// array that the macro would need.
const StoredLayout HudFlashMoneyTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
AT_TRACK_LAYOUT(WeaponWheelOffTrack, kWheelOffFields);
AT_TRACK_LAYOUT(HUDSetTagShapeTrack, kTagShapeFields);
AT_TRACK_LAYOUT(HudScreenFadeTrack, kScreenFadeFields);
ActionTreeName HUDFlashBlipTrack::m_MembersClassName("HUDFlashBlipTrack");
ActionTreeName HudFlashMoneyTrack::m_MembersClassName("HudFlashMoneyTrack");
ActionTreeName WeaponWheelOffTrack::m_MembersClassName("WeaponWheelOffTrack");
ActionTreeName HUDSetTagShapeTrack::m_MembersClassName("HUDSetTagShapeTrack");
ActionTreeName HudScreenFadeTrack::m_MembersClassName("HudScreenFadeTrack");

bool HUDFlashBlipTrack::End() {
    HUDRadar::SetBlipsFlashing(m_Icon);
    return false;
}

bool WeaponWheelOffTrack::End() {
    // The cast gives null for an empty slot as well as for a component of another type, so either
    // case is skipped.
    if (auto* weapons = dynamic_cast<HUDWeapons*>(HudElement(HUDWeapons::kSlot))) weapons->TurnOffWheel(m_bReequip != 0);
    return false;
}

bool HUDSetTagShapeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    HUDTaggingMeter::Get()->StartDrawing(m_Shape);
    return false;
}

const StoredField kPelvisFields[] = {
    AT_STORED_FIELD(usePelvisForHealthMeterTrack, m_fBlendIn, 24, F32),
    AT_STORED_FIELD(usePelvisForHealthMeterTrack, m_fBlendOut, 28, F32),
    AT_STORED_FIELD(usePelvisForHealthMeterTrack, m_Mode, 32, S32),
};
AT_TRACK_LAYOUT(usePelvisForHealthMeterTrack, kPelvisFields);
ActionTreeName usePelvisForHealthMeterTrack::m_MembersClassName("usePelvisForHealthMeterTrack");

void usePelvisForHealthMeterTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_fTimeEnd = -1.0f;
    m_fBlendIn = m_fBlendOut = -1.0f;
    m_Mode = 0;
}

bool usePelvisForHealthMeterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    // Mode 2 leaves the start alone and mode 1 leaves the end alone; any other mode, such as the
    // default 0, acts at both.
    if (ped == nullptr || m_Mode == 2) return true;
    // A negative blend-in puts the value at 1 immediately with no rate. Otherwise it starts at 0
    // with a rate of one over the time: 0.5 gives a rate of 2.
    if (m_fBlendIn < 0.0f) {
        ped->m_fBlendValue = 1.0f;
        ped->m_fBlendRate = 0.0f;
    } else {
        ped->m_fBlendValue = 0.0f;
        ped->m_fBlendRate = 1.0f / m_fBlendIn;
    }
    return true;
}

bool usePelvisForHealthMeterTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr || m_Mode == 1) return false;
    ped->m_fBlendValue = 0.0f;
    // The threshold catches zero and the default of -1, giving a rate of 0 instead of a division
    // by zero or a negative rate. A blend-out of 0.25 gives 4.
    ped->m_fBlendRate = m_fBlendOut < 1.19e-7f ? 0.0f : 1.0f / m_fBlendOut;
    return false;
}

const StoredField kStruggleOnFields[] = {
    AT_STORED_FIELD(StruggleButtonOnTrack, m_bFlag[0], 24, S32),
    AT_STORED_FIELD(StruggleButtonOnTrack, m_bFlag[1], 28, S32),
    AT_STORED_FIELD(StruggleButtonOnTrack, m_bFlag[2], 32, S32),
    AT_STORED_FIELD(StruggleButtonOnTrack, m_TextKey, 36, String),
    AT_STORED_FIELD(StruggleButtonOnTrack, m_Button, 40, S32),
    AT_STORED_FIELD(StruggleButtonOnTrack, m_Value, 44, S32),
};
AT_TRACK_LAYOUT(StruggleButtonOnTrack, kStruggleOnFields);
ActionTreeName StruggleButtonOnTrack::m_MembersClassName("StruggleButtonOnTrack");

void StruggleButtonOnTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bFlag[0] = m_bFlag[1] = m_bFlag[2] = 1;
    m_TextKey.SetString(nullptr);
    m_Button = 7;
    m_Value = 0;
}

bool StruggleButtonOnTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return false;
}

bool StruggleButtonOnTrack::End() {
    auto* prompt = dynamic_cast<HUDStruggleButton*>(HudElement(HUDStruggleButton::kSlot));
    // The prompt is shown only as the track ends, and only for the player or while a minigame is
    // running.
    if (prompt == nullptr || !StrugglePromptIsOurs(m_pContext)) return false;
    // The flags are, in order: show the caption, repeat the pulse, animate.
    prompt->Show(m_Button, NamesNothing(m_TextKey) ? "" : m_TextKey.GetString(), m_Value, m_bFlag[0] != 0,
                 m_bFlag[1] != 0, m_bFlag[2] != 0);
    return false;
}

namespace {

const StoredField kBalanceMeterFields[] = {
    AT_STORED_FIELD(BalanceMeterTrack, m_fTippingDegrees, 24, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_fInitialInstability, 28, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_fStartPush, 32, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_fKept, 36, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_fInstabilityGrowth, 40, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_fMaxInstability, 44, F32),
    AT_STORED_FIELD(BalanceMeterTrack, m_InputAxis, 48, S32),
    AT_STORED_FIELD(BalanceMeterTrack, m_bPublish, 52, S32),
    AT_STORED_FIELD(BalanceMeterTrack, m_bInvert, 56, S32),
};

// A jolt of the bike counts while both of its last two are this recent.
constexpr uint32_t kBalanceJoltMs = 400;
constexpr int kBalanceSteerControl = 16;
constexpr int kBalanceLeanControl = 17;

// Takes the larger minus the smaller because the times are unsigned: 100 - 300 would wrap to a
// huge number and fail the test, while the real gap of 200 passes.
bool Within(uint32_t a, uint32_t b, uint32_t span) { return (a > b ? a - b : b - a) <= span; }

}  // namespace

AT_TRACK_LAYOUT(BalanceMeterTrack, kBalanceMeterFields);
ActionTreeName BalanceMeterTrack::m_MembersClassName("BalanceMeterTrack");

void BalanceMeterTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTippingDegrees = 20.0f;
    m_fInitialInstability = 0.03f;
    m_fStartPush = 0.05f;
    m_fKept = 0.3f;
    m_fInstabilityGrowth = 0.03f;
    m_fMaxInstability = 0.1f;
    m_InputAxis = 1;
    m_bPublish = 0;
    m_bInvert = 0;
}

// Null for every ped but the player's, which is how the other methods tell whether there is a
// meter to drive.
CPlayerPed* BalanceMeterTrack::Player() const {
    CPed* ped = conditionpeds::Ped(m_pContext);
    return ped != nullptr && ped == FindPlayerPed() ? dynamic_cast<CPlayerPed*>(ped) : nullptr;
}

bool BalanceMeterTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPlayerPed* player = Player();
    if (player == nullptr) return true;
    BalanceMeter& meter = player->m_BalanceMeter;
    // The stored angle is in degrees and the meter takes radians: the default of 20 becomes about
    // 0.349.
    meter.m_balancedRange = m_fTippingDegrees * 3.14159265f / 180.0f;
    meter.m_fallStrength = m_fInitialInstability;
    meter.m_startKick = m_fStartPush;
    meter.m_fallStrengthRate = m_fInstabilityGrowth;
    meter.m_maxFallStrength = m_fMaxInstability;
    // The settings are written first, then the meter is reset, and the active flag is set last so
    // that the reset cannot undo it.
    meter.Reset();
    meter.m_isActive = true;
    return true;
}

// Against the lean while the bike has just been jolted, otherwise the pad;
// an axis other than the two steers nothing.
float BalanceMeterTrack::RiderInput(const CPlayerPed& player) const {
    const CBike* bike = dynamic_cast<const CBike*>(player.m_pMyVehicle.Get());
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (bike != nullptr) {
        // Both of the bike's last two pedal times have to lie within 400 ms of now. At 1000, times
        // of 900 and 700 count, but 900 and 500 do not, and the pad is read instead.
        const uint32_t a = bike->m_lastPedalTime, b = bike->m_prevPedalTime;
        if (Within(a, now, kBalanceJoltMs) && Within(b, now, kBalanceJoltMs) && Within(a, b, kBalanceJoltMs))
            return player.m_BalanceMeter.m_tiltAngle < 0.0f ? 1.0f : -1.0f;
    }
    if (m_InputAxis == 0) return Platform_GetUserInputState(static_cast<UserInput::Type>(kBalanceSteerControl), 0);
    // The sign is turned round for this axis only, so the two axes cannot be swapped by changing
    // the control number alone.
    if (m_InputAxis == 1) return -Platform_GetUserInputState(static_cast<UserInput::Type>(kBalanceLeanControl), 0);
    return 0.0f;
}

bool BalanceMeterTrack::Update(float) {
    float* parametric = m_pContext != nullptr ? m_pContext->m_pParametricValue : nullptr;
    CPlayerPed* player = Player();
    // Without the player there is no meter to read, so the parametric value sways gently on a sine
    // between 0.3 and 0.7, about once every 6.3 seconds, and the track keeps running.
    if (player == nullptr) {
        if (parametric != nullptr)
            *parametric = 0.5f + 0.2f * std::sin(static_cast<float>(CTimer::m_snTimeInMilliseconds) * 0.001f);
        return true;
    }
    BalanceMeter& meter = player->m_BalanceMeter;
    // The meter has to be updated before its balance is published, or the animation would show the
    // previous frame's lean.
    meter.Update(RiderInput(*player));
    if (m_bPublish != 0 && parametric != nullptr) {
        // Maps a balance of -1 to 1 onto 0 to 1, clamped in case the meter goes beyond that. A
        // balance of 0.5 gives 0.75, which is published as 0.25, or as 0.75 when the invert flag
        // is set.
        const float lean = std::clamp(0.5f + 0.5f * meter.GetBalance(), 0.0f, 1.0f);
        *parametric = m_bInvert != 0 ? lean : 1.0f - lean;
    }
    // The track runs for as long as the meter reports the player as balanced, so a fall ends it.
    return meter.GetIsBalanced();
}

bool BalanceMeterTrack::End() {
    // The player is looked up again here, so the meter is switched off only if the context's ped
    // is still the player.
    if (CPlayerPed* player = Player()) player->m_BalanceMeter.m_isActive = false;
    return true;
}
