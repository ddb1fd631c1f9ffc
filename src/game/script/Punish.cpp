/*
 * Turns stimuli into punishment points on the ped that caused them. The three stimulus entry
 * points lead to ProcessStimulus, which finds the offender, picks a tuning record with
 * GetButesForStimulus, adjusts its points for weapon and victim, and hands them to
 * ProcessPunishmentPoints to be limited, shown and added. Settings, thresholds and the named
 * records live in one shared instance, and the static accessors fall back to defaults or do
 * nothing while it does not exist. ReInitialise brings that instance back to its starting state
 * and makes it if needed.
 */
#include "game/script/Punish.h"

#include "base/Trace.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDDetention.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"

namespace {

// Also what GetThreshold answers while there is no instance.
constexpr int kDefaultThresholds[3] = {100, 200, 300};
constexpr StimulusEnum kStimulusWeaponShown = 0;
constexpr StimulusEnum kStimulusHitObject = 60;
constexpr StimulusEnum kStimulusExemptA = 61;
constexpr StimulusEnum kStimulusExemptB = 72;
// Only a run-over less recent than this counts in full.
constexpr float kRunOverSeconds = 0.5f;
// The hit kind the fire extinguisher is punished in full for.
constexpr int kExtinguisherFullHit = 1;

ActionTreeNamePath PunishmentPath() {
    // Static, so the name is made once and outlives each path built from it.
    static ActionTreeName s_Name[1] = {ActionTreeName("Punishment")};
    return ActionTreeNamePath(1, s_Name);
}

bool IsWeaponModel(int model) {
    // Both ends of the range count as weapons. While the first index is negative no model does.
    return model >= 0 && MI_FIRSTWEAPON >= 0 && model >= MI_FIRSTWEAPON && model <= MI_LASTWEAPON;
}

// A negative global matches nothing, so a model of -1 is not taken for an item whose index is
// unset.
bool IsModel(int model, int32_t global) { return global >= 0 && model == global; }

// Hitting these (snow, garden gnomes, flowers, two plants) is fair game.
bool IsHarmlessTarget(const CEntity* entity) {
    if (entity == nullptr) return false;
    const int m = entity->m_nModelIndex;
    for (int32_t global : {MI_WEAPON_SNOWBALL, MI_ITEM_GARDEN_GNOMEA, MI_ITEM_GARDEN_GNOMEB, MI_ITEM_GARDEN_GNOMEC,
                           MI_ITEM_GARDEN_GNOMED, MI_ITEM_GARDEN_GNOMEE, MI_ITEM_GARDEN_GNOMEF, MI_ITEM_FLOWER,
                           MI_ITEM_FLOWERBUND, MI_PLANT4, MI_PLANT5})
        if (IsModel(m, global)) return true;
    // The snow wall, pile and blob have no model-index globals; the
    // snowball stands for snow.
    return false;
}

}  // namespace

bool Punish::IsFemale(const CPed* ped) {
    const CPedModelInfo* info = ped->GetPedModelInfo();
    // A ped without model info counts as not female.
    return info != nullptr && info->IsFemale();
}

void Punish::Initialise() {
    MARROWFEN_TRACE("Punish::Initialise");
    CreateInstance();
    ReInitialise();
}

void Punish::CreateInstance() {
    // Makes repeated calls harmless, which ReInitialise relies on when it calls this each time.
    if (m_spInstance != nullptr) return;
    m_spInstance = new Punish();
    m_spInstance->FindNamedRecords();
}

void Punish::Shutdown() {
    delete m_spInstance;
    // Cleared so that the accessors see no instance and a later CreateInstance makes a new one.
    m_spInstance = nullptr;
}

void Punish::FindNamedRecords() {
    const ActionTreeNamePath path = PunishmentPath();
    auto find = [&path](const char* name) {
        // The cast relies on the class name passed along with the lookup.
        return static_cast<PunishmentButes*>(
            GlobalButes::Find(path, ActionTreeName(name), PunishmentButes::m_MembersClassName));
    };
    m_pTrespassing = find("Trespassing");
    m_pLateForClass = find("LateForClass");
    m_pSkippingClass = find("SkippingClass");
    m_pCurfew = find("Curfew");
    m_pMisconduct = find("Misconduct");
}

void Punish::ReInitialise() {
    CreateInstance();
    Punish* self = m_spInstance;
    // The tuning tree may have been built again since the records were
    // found.
    self->FindNamedRecords();
    ms_bDisabled = false;
    ms_bRespondToPlayerOnly = false;
    self->m_bHighRisk = false;
    self->m_nPedCursor = 0;
    self->m_pSchoolArea = self->m_pBoysDorm = self->m_pGirlsDorm = self->m_pAsylum = nullptr;
    self->m_pMostWanted = nullptr;
    self->m_fPunishmentScale = 1.0f;
    self->m_fPulseAngle = 0.0f;
    self->m_nClassSkipCount = 0;
    // Undoes thresholds set through Override, and shares the defaults with the peds again.
    InitAlertLevels();
    InitPedTypes();
    self->m_nLastPunishmentType = kNoPunishmentType;
}

void Punish::SetLastPunishmentType(int type) {
    if (type != -1 && m_spInstance != nullptr) m_spInstance->m_nLastPunishmentType = type;
}
int Punish::GetLastPunishmentType() {
    return m_spInstance != nullptr ? m_spInstance->m_nLastPunishmentType : kNoPunishmentType;
}
int Punish::GetClassSkipCount() { return m_spInstance != nullptr ? m_spInstance->m_nClassSkipCount : 0; }
void Punish::SetClassSkipCount(int count) {
    if (m_spInstance != nullptr) m_spInstance->m_nClassSkipCount = count;
}

void Punish::SetPedType(int area, int pedType) {
    if (m_spInstance != nullptr && area >= 0 && area < kNumAreas) m_spInstance->m_aAuthorityTypes[area] = pedType;
}
int Punish::GetPedType(int area) {
    return m_spInstance != nullptr && area >= 0 && area < kNumAreas ? m_spInstance->m_aAuthorityTypes[area]
                                                                     : kNoAuthority;
}

void Punish::InitPedTypes() {
    if (m_spInstance == nullptr) return;
    // The fill must come first, as the lines after it set only some areas: 0, 2 to 19 and 35. Area
    // 1, 20 to 34 and 36 to 63 keep kNoAuthority.
    for (int& type : m_spInstance->m_aAuthorityTypes) type = kNoAuthority;
    m_spInstance->m_aAuthorityTypes[0] = PedTypeEnum::COP;
    for (int area = 2; area <= 19; ++area) m_spInstance->m_aAuthorityTypes[area] = PedTypeEnum::PREFECT;
    m_spInstance->m_aAuthorityTypes[35] = PedTypeEnum::TEACHER;
}

// The ped's own points operations clamp and warn by the same thresholds.
void Punish::ShareThresholds() {
    for (int i = 0; i < 3; ++i) CPed::ms_PunishmentTuning.alertThresholds[i] = m_aThresholds[i];
}

void Punish::InitAlertLevels() {
    if (m_spInstance == nullptr) return;
    for (int i = 0; i < 3; ++i) m_spInstance->m_aThresholds[i] = kDefaultThresholds[i];
    m_spInstance->ShareThresholds();
}

// The array must hold at least three entries, though the first is not read. Passing {5, 150, 250}
// over the defaults gives {100, 150, 250}.
void Punish::Override(const int* thresholds) {
    if (m_spInstance == nullptr || thresholds == nullptr) return;
    m_spInstance->m_aThresholds[1] = thresholds[1];
    m_spInstance->m_aThresholds[2] = thresholds[2];
    m_spInstance->ShareThresholds();
}

void Punish::SetPunishmentScale(float scale) {
    if (m_spInstance != nullptr) m_spInstance->m_fPunishmentScale = scale;
}
void Punish::SetHighRisk(bool on) {
    if (m_spInstance != nullptr) m_spInstance->m_bHighRisk = on;
}
int Punish::GetThreshold(int i) {
    // An index outside 0 to 2 gives 0, not an end threshold.
    if (i < 0 || i > 2) return 0;
    return m_spInstance != nullptr ? m_spInstance->m_aThresholds[i] : kDefaultThresholds[i];
}

bool Punish::ButeMatchesPedType(const PunishmentButes* butes, CPed* victim) {
    if (butes == nullptr) return false;
    const int victimClass = butes->m_nVictimClass;
    // Tested before the null check, so a record for anybody also matches when there is no ped.
    if (victimClass == kVictimAnybody) return true;
    if (victim == nullptr) return false;
    switch (victimClass) {
    case kVictimSchoolBoy: return victim->IsSchoolKid() && !IsFemale(victim);
    case kVictimSchoolGirl: return victim->IsSchoolKid() && IsFemale(victim);
    case kVictimTownsperson:
        return victim->GetPedType() == PedTypeEnum::TOWNPERSON || victim->GetPedType() == PedTypeEnum::SHOPKEEP;
    case kVictimAuthority: return victim->IsAuthority();
    case kVictimElderly: return victim->IsElderly();
    case kVictimSmallKid: return victim->IsSmallSchoolKid();
    default: return false;
    }
}

// Walks the records in tuning order and returns the first that fits, so where two fit, their order
// decides. High risk, stimulus kind and the authority flag must all agree before the victim is
// looked at.
PunishmentButes* Punish::GetButesForStimulus(CStimulus* stimulus) {
    if (stimulus == nullptr) return nullptr;
    const ActionTreeNamePath path = PunishmentPath();
    const int count = GlobalButes::FindGetCount(path);
    if (m_spInstance != nullptr) m_spInstance->m_nPunishmentCount = count;
    const int highRisk = m_spInstance != nullptr && m_spInstance->m_bHighRisk ? 1 : 0;
    const int flag = stimulus->m_bRegisteredByAuthority ? 1 : 0;
    CEntity* objectEntity = stimulus->m_pObject.Get();
    CPed* object = stimulus->GetPedObject();
    for (int i = 0; i < count; ++i) {
        auto* butes = static_cast<PunishmentButes*>(GlobalButes::Find(path, i, PunishmentButes::m_MembersClassName));
        if (butes == nullptr || butes->m_nHighRisk != highRisk || butes->m_nStimulusKind != stimulus->m_nKind ||
            butes->m_nStimulusFlag != flag)
            continue;
        // A vehicle as the object is enough: the record's victim class is not compared.
        if (objectEntity != nullptr && objectEntity->GetType() == ENTITY_TYPE_VEHICLE) return butes;
        // With a ped as the object, the victim class is tested on that ped; without one it is
        // tested on the subject, the ped that did it.
        if (object != nullptr) {
            // Skips the record whatever its victim class, so an offence against a dog or a rat
            // finds none and costs nothing.
            if (object->IsDog() || object->m_bIsRat || IsModel(object->m_nModelIndex, MI_RATPED)) continue;
            if (ButeMatchesPedType(butes, object)) return butes;
        } else if (ButeMatchesPedType(butes, stimulus->GetPedSubject())) {
            return butes;
        }
    }
    return nullptr;
}

void Punish::OnStimulusCreation(CStimulus* stimulus) { ProcessStimulus(stimulus); }
void Punish::OnStimulusSeen(CStimulus* stimulus) { ProcessStimulus(stimulus); }

void Punish::OnStimulusRegistered(CStimulus* stimulus) {
    // An offence already charged is not charged again when an authority sees it later.
    if (stimulus == nullptr || stimulus->m_bReported) return;
    const PunishmentButes* butes = GetButesForStimulus(stimulus);
    CPed* subject = stimulus->GetPedSubject();
    // A ped at exactly the limit stops here too: with a limit of 200, 199 points go on and 200 do
    // not.
    if (butes == nullptr || subject == nullptr || subject->m_nPunishmentPoints >= butes->m_nPointLimit) return;
    OnStimulusSeen(stimulus);
}

// Works the points out in stages: the record's value, then the weapon's factor, then caps at the
// second threshold, then the cases that cost nothing. The order matters, since a cap taken before
// the factor could be exceeded again.
void Punish::ProcessStimulus(CStimulus* stimulus) {
    if (ms_bDisabled || stimulus == nullptr) return;
    MARROWFEN_TRACE("Punish::ProcessStimulus", stimulus->m_nKind);
    CPed* offender = stimulus->GetPedSubject();
    CPed* victim = stimulus->GetPedObject();
    if (offender == nullptr) {
        // When the subject is a vehicle, the blame goes to whoever sits in seat 0; an empty seat
        // ends it.
        CEntity* subject = stimulus->m_pSubject.Get();
        if (subject != nullptr && subject->GetType() == ENTITY_TYPE_VEHICLE)
            offender = static_cast<CVehicle*>(subject)->m_seatList.GetOccupant(0);
        if (offender == nullptr) return;
    }
    // Authorities collect no points from stimuli, nor does a ped whose victim is itself.
    if (offender == victim || offender->IsAuthority()) return;

    const PunishmentButes* butes = GetButesForStimulus(stimulus);
    if (butes == nullptr) return;
    int points = butes->m_nPoints;
    bool weaponViolence = false;
    const int second = GetThreshold(1);
    const StimulusEnum kind = stimulus->m_nKind;

    if (victim != nullptr) {
        const HitRecord* hit = victim->GetHitRecord();
        // Starts as the offender's own model, so a hit without a weapon takes its factor from that
        // model's record, or 1 if it has none. A hit record whose damage type is a weapon model
        // replaces it.
        int weapon = offender->m_nModelIndex;
        if (hit != nullptr && IsWeaponModel(hit->m_DamageType)) weapon = hit->m_DamageType;
        const ObjectButes* weaponButes = CModelInfo::Butes(weapon);
        const float factor = weaponButes != nullptr ? weaponButes->m_fHitPunishmentFactor : 1.0f;
        if (kind == kStimulusPedHit) {
            // The cast drops the fraction: 25 points at a factor of 0.5 give 12.
            points = static_cast<int>(static_cast<float>(points) * factor);
            CVehicle* vehicle = victim->m_pMyVehicle;
            if (vehicle != nullptr && vehicle->m_vehicleType == 0) points = 0;  // a car
            // A bike hit 0.2 seconds old is capped below, while one 0.8 seconds old keeps its full
            // points.
            const bool runOver = hit != nullptr && hit->m_CollisionFlag == ActionTreeName("BIKERUNOVER") &&
                                 hit->WasHit(kRunOverSeconds) && hit->m_fTimeSinceHit < kRunOverSeconds;
            const bool extinguisher =
                IsModel(weapon, MI_FIREEXTING) && (hit == nullptr || hit->m_nHitByte != kExtinguisherFullHit);
            // Only lowers: with the default second threshold of 200, 300 points become 200 and 150
            // stay 150.
            if ((runOver || extinguisher) && points > second) points = second;
        } else if (kind == kStimulusHitObject) {
            points = static_cast<int>(static_cast<float>(points) * factor);
        }
        if (IsWeaponModel(weapon)) {
            // Changes only the crime name shown to the player, not the points. A factor of exactly
            // 1 does not set it.
            weaponViolence = factor > 1.0f;
        } else if ((IsFemale(victim) || victim->IsSmallSchoolKid()) && points > second) {
            // Reached only without a weapon, so a weapon hit on these victims is not capped here.
            points = second;
        }
    } else if (kind == kStimulusWeaponShown) {
        // No weapon in hand gives -1, which is no weapon model, so the points come to 0 and the
        // offence is dropped further down.
        const int held = offender->HasWeaponEquiped() ? offender->m_pWeapon->GetModelIndex() : -1;
        const ObjectButes* heldButes = IsWeaponModel(held) ? CModelInfo::Butes(held) : nullptr;
        points = heldButes != nullptr
                     ? static_cast<int>(static_cast<float>(points) * heldButes->m_fShowPunishmentFactor)
                     : 0;
    }
    if (offender->m_bPunishmentExempt && (kind == kStimulusExemptA || kind == kStimulusExemptB)) points = 0;
    // Tested ahead of the zero-points return, so the offender's stimuli are cleared even when this
    // one would have cost nothing.
    if (IsHarmlessTarget(stimulus->m_pObject.Get())) {
        CStimulusBuffer::ClearStimuliInvolvingPed(offender);
        // The stimulus itself may be gone now.
        return;
    }
    // Leaves before the message and the reported mark, so a held offender's stimulus stays
    // uncharged.
    if (offender->IsInHold() || points == 0) return;
    ProcessPunishmentPoints(offender, points, butes, true, weaponViolence);
    // The call above takes the points by reference and may have cut them to 0 at the record's
    // limit; the stimulus then stays unreported and can still count once the ped's points have
    // fallen.
    if (points > 0) stimulus->m_bReported = true;
}

void Punish::ProcessPunishmentPoints(CPed* ped, int& points, const PunishmentButes* butes, bool showMessage,
                                     bool weaponViolence) {
    if (ped == nullptr) return;
    // Comes before the message so that the player is shown the points really added. Without a
    // record there is no limit.
    if (butes != nullptr) ProcessPointLimiter(ped, points, butes->m_nPointLimit);
    if (showMessage && ped->IsPlayer()) {
        // The message goes out even when the limit left 0 points. With neither weapon violence nor
        // a record, the name is null.
        const char* name = weaponViolence ? "CRIME_WEAPONVIOLENCE"
                                          : (butes != nullptr ? butes->m_sCrimeName.GetString() : nullptr);
        HUDDetention::Get().SetPunishmentPointsAddedMessage(name, points, true);
    }
    if (points > 0) ped->IncPunishmentPoints(points);
}

void Punish::ProcessPointLimiter(CPed* ped, int& points, const int& limit) {
    if (ped == nullptr) return;
    // Needed apart from the next case: a ped at 250 with a limit of 200 would otherwise get -50.
    if (ped->m_nPunishmentPoints > limit) {
        points = 0;
    } else if (ped->m_nPunishmentPoints + points > limit) {
        // Fills up to the limit exactly: at 150 with a limit of 200, 100 points become 50, and at
        // 200 they become 0.
        points = limit - ped->m_nPunishmentPoints;
    }
}
