// The small state of a ped other parts read and write, and the forwarding
// of action-tree operations to the ped's companion.
#include <algorithm>
#include <cmath>

#include "game/audio/SpeechManager.h"
#include "base/Maths.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "game/ai/SimpleObjectives.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/MotionController.h"
#include "game/collision/ColModel.h"
#include "game/core/PlayerProgress.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/HudService.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/GameState.h"
#include "game/core/GiftRequirementTable.h"
#include "game/core/MissionProgress.h"
#include "game/core/PickupPlacement.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

// A gather position no ped stands at: the next collision pass gathers anew.
const CVector kPedStateFarGather(1000.0f, 1000.0f, 1000.0f);

// Weapons that take the place of stat 6 (its value reads 0 while one is out).
bool PedStateBlocksStat6(int model) {
    const int blocked[] = {MI_WEAPON_SLINGSHOT,   MI_WEAPON_CHERRYBOMB, MI_WEAPON_ROCKETLAUNCHER, MI_WEAPON_SPUDGUN,
                           MI_WEAPON_SUPERSPUDGUN, MI_WEAPON_SPUDCANNON, MI_WEAPON_STINKBOMB,      MI_WEAPON_BAT,
                           MI_WEAPON_CRICKET,      MI_SUPERSLINGSHOT,    MI_WEAPON_SLEDGEHAMMER,   MI_WEAPON_2X4};
    // Negative models, such as the -1 of an empty weapon, are refused before the search.
    return model >= 0 && std::find(std::begin(blocked), std::end(blocked), model) != std::end(blocked);
}

// A car (kind 0) other than a lawn mower (class 6) or a go-kart (class 7).
bool PedStateInClosedCar(const CPed* ped) {
    // A null ped, or one without a vehicle, counts as not being in a closed car.
    const CVehicle* v = ped != nullptr ? static_cast<CVehicle*>(ped->m_pMyVehicle) : nullptr;
    return v != nullptr && v->m_vehicleType == 0 && v->GetVehicleClass() != 6 && v->GetVehicleClass() != 7;
}

// The player's upgrade slot whose bits are the girlfriends he has won.
constexpr int kPedStateGirlfriendSlot = 27;

// The ped pool's slots: a pointer outside them is no ped.
constexpr int kPedStatePoolSlots = 24;

// Area 2, the school's halls.
constexpr int kPedStateSchoolHallways = 2;

// A weapon whose tuning gives points to whoever is seen holding it.
bool PedStateWeaponPunishedOnSight(int model) {
    // A model without tuning is not punished.
    const ObjectButes* butes = CModelInfo::Butes(model);
    return butes != nullptr && butes->m_fShowPunishmentFactor > 0.0f;
}

// Checks that the pointer falls on one of the pool's slots, 0 to 23. It does not tell whether the
// ped is in the world.
bool PedStatePoolSlotValid(const CPed* ped) {
    if (ped == nullptr || CPools::ms_pPedPool == nullptr) return false;
    const int slot = CPools::ms_pPedPool->GetIndexFromPool(ped);
    return slot >= 0 && slot < kPedStatePoolSlots;
}

}  // namespace

// Action-tree forwarding.

ActionContext* CPed::GetContext() { return m_pPedActionTree ? &m_pPedActionTree->m_ActionContext : nullptr; }
// The controllers live inside the ped's companion, so these accessors return null for a ped
// without one. The pointers are only good as long as the companion is.
ActionController* CPed::GetActionController() const {
    return m_pPedActionTree ? &m_pPedActionTree->m_ActionController : nullptr;
}
ActionController* CPed::GetTaskController() const {
    return m_pPedActionTree ? &m_pPedActionTree->m_TaskController : nullptr;
}
ActionController* CPed::GetFacialController() const {
    return m_pPedActionTree ? &m_pPedActionTree->m_FacialController : nullptr;
}
// The companion is itself the action intention, so the pointer is handed out directly.
ActionIntention* CPed::GetActionIntention() const { return m_pPedActionTree; }
HitRecord* CPed::GetHitRecord() const { return m_pPedActionTree ? &m_pPedActionTree->m_HitRecord : nullptr; }

// False without a companion, so the state queries built on it further down need no null check of
// their own.
bool CPed::IsActionPlaying(const char* name) const {
    ActionController* c = GetActionController();
    return c != nullptr && c->IsPlaying(name, true, false);
}
bool CPed::IsTaskPlaying(const char* name) const {
    ActionController* c = GetTaskController();
    return c != nullptr && c->IsPlaying(name, true, false);
}

// Like the forwards after it, this does nothing when the ped has no companion.
void CPed::InitActionTree() {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->Init(this);
}
void CPed::DeInitActionTree() {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->Term();
}
void CPed::ClearActionTree() {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->Clear();
}
void CPed::SetActionNode(ActionNode* node) {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->SetActionNode(node);
}
// False also means that there was no companion to take the node.
bool CPed::SetActionNode(const char* node, const char* file) {
    MARROWFEN_TRACE("CPed::SetActionNode", node, file);
    return m_pPedActionTree != nullptr && m_pPedActionTree->SetActionNode(node, file);
}
bool CPed::SetTaskNode(const char* node, const char* file) {
    return m_pPedActionTree != nullptr && m_pPedActionTree->SetTaskNode(node, file);
}
void CPed::SetActionTree(const char* name, const char* file) {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->SetActionTree(name, file);
}
void CPed::SetTaskTree(const char* name, const char* file) {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->SetTaskTree(name, file);
}
void CPed::ResetActionTree() {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->ResetActionTree(this);
}
void CPed::ResetPedTaskTree() {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->ResetPedTaskTree(this);
}
ActionNode* CPed::GetActionTreeRoot() const {
    return m_pPedActionTree ? m_pPedActionTree->GetActionTreeRoot() : nullptr;
}
ActionNode* CPed::GetTaskTreeRoot() const { return m_pPedActionTree ? m_pPedActionTree->GetTaskTreeRoot() : nullptr; }
float CPed::GetMotionSpeed() const { return m_pPedActionTree ? m_pPedActionTree->m_fThrottle : 0.0f; }
void CPed::SetMotionSpeed(float speed) {
    if (m_pPedActionTree != nullptr) m_pPedActionTree->m_fThrottle = speed;
}

void CPed::ResetMotionIntentionDirection() {
    if (m_pPedActionTree == nullptr) return;
    CVector forward = GetForwardVector();
    // Only the heading counts: the vertical part is dropped before normalising, so a tilted ped
    // still gets a horizontal direction of full length.
    forward.z = 0.0f;
    forward.Normalize();
    m_pPedActionTree->m_IntentionVectors[0] = forward;
}

// Stats and weapons.

int CPed::GetStat(int stat) const {
    if (stat < 0 || stat >= kNumStats) return 0;
    // Only the value read is masked. The stored stat stays, and shows again once the weapon is put
    // away.
    if (stat == 6 && m_pWeapon != nullptr && PedStateBlocksStat6(m_pWeapon->GetModelIndex())) return 0;
    return m_aStats[stat];
}

// Stores the value and copies it into the field that the rest of the ped works with for some
// stats. Writing m_aStats directly would leave those fields behind. Numbers out of range are
// ignored.
void CPed::SetStat(int stat, int value) {
    if (stat < 0 || stat >= kNumStats) return;
    m_aStats[stat] = value;
    const float v = static_cast<float>(value);
    switch (stat) {
    // The stat is in degrees and the field in radians: 90 becomes about 1.57.
    case 2: m_fVisionAngle = v * CMaths::PI / 180.0f; break;
    case 3: m_fVisionRange = v; break;
    case 4:
        m_fMaxHealth = v;
        // A lower maximum cuts the current health down, while a higher one does not heal. With a
        // health of 100 a value of 60 sets both health fields to 60; with a health of 40 they
        // stay, and so does the dead flag.
        if (m_fHealth > v) {
            m_fHealth = m_fPrevHealth = v;
            m_bIsDead = false;
        }
        break;
    case 5: m_fHealthRegenRate = v; break;
    case 16: m_fSprint = v; break;
    case 22: m_fSpecialCharge = v; break;
    case 23: m_nSpecialPoints = value; break;
    default: break;
    }
}

// A weapon object whose model is -1 counts as empty hands.
bool CPed::HasWeaponEquiped() const { return m_pWeapon != nullptr && m_pWeapon->GetModelIndex() != -1; }

// Reads the ped's weapons from groups of four stats starting at 45: the model, two numbers passed
// on with it, and the mission that unlocks it. Group 1 is therefore stats 49 to 52. A caller that
// wants the list must give room for kMaxStatWeapons entries; null only counts them.
int CPed::GetPedStatWeapons(PedWeapon* out) const {
    int count = 0;
    for (int group = 0; group < kMaxStatWeapons; ++group) {
        const int base = 45 + group * 4;
        const int model = m_aStats[base];
        const int gate = m_aStats[base + 3];
        if (model == -1) continue;
        // A gate of -1 means no mission is needed.
        if (gate != -1 && !MissionProgress().MissionCompleted(gate)) continue;
        // Entries are packed by count and not by group, so skipped groups leave no holes in the
        // list.
        if (out != nullptr) out[count] = PedWeapon{model, m_aStats[base + 1], m_aStats[base + 2]};
        ++count;
    }
    return count;
}

// Takes the first slot holding -1, the mark of a free one. False means all were in use and the
// handle was not stored.
bool CPed::AddDroppedPickup(int handle) {
    for (int32_t& slot : m_anDroppedPickups) {
        if (slot == -1) {
            slot = handle;
            return true;
        }
    }
    return false;
}

// Goes through the same list as the random choice, so a weapon still behind its mission counts as
// locked.
bool CPed::IsWeaponUnlocked(int model) const {
    PedWeapon weapons[kMaxStatWeapons];
    const int n = GetPedStatWeapons(weapons);
    return std::any_of(weapons, weapons + n, [model](const PedWeapon& w) { return w.model == model; });
}

// Draws one of the unlocked weapons with a chance that follows its weight. On false, model and
// value are left as the caller had them.
bool CPed::GetRandomWeaponFromStats(int& model, int& value) const {
    PedWeapon weapons[kMaxStatWeapons];
    const int n = GetPedStatWeapons(weapons);
    // Kept in 64 bits because the product with the random number below would overflow an int.
    int64_t total = 0;
    for (int i = 0; i < n; ++i) total += weapons[i].weight;
    if (total == 0) return false;
    // Scales the draw to the total: a draw of 2^30 with a total of 10 gives 5. With weights 3 and
    // 7 the running sums are 3 and 10, so 5 picks the second entry.
    const int64_t r = (static_cast<int64_t>(base::Random()) * total) >> 31;
    int64_t running = 0;
    // In the school's halls a weapon the prefects punish on sight is passed
    // over for the next entry: nobody carries one in there.
    const bool inHalls = CGameState::currArea == kPedStateSchoolHallways;
    for (int i = 0; i < n; ++i) {
        running += weapons[i].weight;
        if (running >= r) {
            // The running sum only has to stay at or above r, so the next entry qualifies at once.
            // If no allowed entry follows, the result is false.
            if (inHalls && PedStateWeaponPunishedOnSight(weapons[i].model)) continue;
            model = weapons[i].model;
            value = weapons[i].value;
            return true;
        }
    }
    return false;
}

// How the ped was made.

bool CPed::CanBeDeleted() const {
    // A ped in a vehicle is kept whatever its kind; on foot only kinds 2 and 3 are.
    if (IsInVehicle() || IsPlayer() || this == g_Controller0Ped) return false;
    return m_nCreatedBy != 2 && m_nCreatedBy != 3;
}

// Drops the vehicle test but protects kind 4 as well, which CanBeDeleted gives up once the ped is
// on foot.
bool CPed::CanBeDeletedEvenInVehicle() const {
    if (IsPlayer() || this == g_Controller0Ped) return false;
    return m_nCreatedBy != 2 && m_nCreatedBy != 3 && m_nCreatedBy != 4;
}

// Changes the kind of the ped and keeps the ambient population count, the script's knowledge of
// the ped and its default objective in step. Writing m_nCreatedBy directly would skip all of that.
void CPed::SetCharCreatedBy(uint8_t kind, int defaultObjective, bool releaseModel, bool giveGiftRequirement) {
    // The player can only be given kind 2.
    if (IsPlayer() && kind != 2) return;
    // Setting the same kind again must not count the ped twice or replace its objective.
    if (kind == m_nCreatedBy) return;
    // Taken before anything changes, because the answer depends on the old kind and decides
    // whether the population count moves.
    const bool couldBeDeleted = CanBeDeleted();
    if (kind == 1) {
        if (m_nCreatedBy == 2) {
            ScriptEvents().ForgetPed(this);
            if (releaseModel) CStreaming::SetMissionDoesntRequireModel(m_nModelIndex);
        }
        // Going from kind 2 to kind 1 adds the ped to the ambient count. A ped that could already
        // be deleted is not added again.
        if (!couldBeDeleted) CPopulation::IncAmbientPopulation(m_nModelIndex);
        // Left to itself, the ped idles or wanders.
        if (defaultObjective == kObjectiveIdle)
            m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(this));
        else
            m_ObjectiveQueue.SetDefaultObjective(new WanderObjective(this, 0.3f));
        if (giveGiftRequirement) SetGiftRequirementIndex(GiftRequirementTable().ActiveGiftRequirementForPed(this));
    } else if (couldBeDeleted) {
        // The opposite case: a ped on foot going from kind 1 to kind 2 leaves the ambient count.
        CPopulation::DecAmbientPopulation(m_nModelIndex);
    }
    // Stored last, as the steps above still compare with the old kind.
    m_nCreatedBy = kind;
}

// Gifts.

void CPed::SetGiftRequirementIndex(int index) {
    // A requirement of type 0 asks for no gift, so it is counted as soon as the ped first gets it.
    // Replacing an index the ped already has counts nothing here.
    if (m_nGiftRequirementIndex == -1 && GiftRequirementTable().GiftRequirementType(index) == 0)
        GiftRequirementTable().CountGiftRequirement(index);
    m_nGiftRequirementIndex = index;
}

bool CPed::IsNoGiftRequired() const {
    // Peds of kind 2 and scenario peds do not follow the gift requirements, whatever index they
    // hold.
    return m_nCreatedBy != 2 && m_nGiftRequirementIndex != -1 && !IsScenarioPed() &&
           GiftRequirementTable().GiftRequirementType(m_nGiftRequirementIndex) == 0;
}

namespace {

// The requirement's gift type when the ped follows one and the type is not
// held back by a running mission; 0 otherwise.
int PedStateRequiredGift(const CPed& ped) {
    if (ped.m_nCreatedBy == 2 || ped.m_nGiftRequirementIndex == -1 || ped.IsScenarioPed()) return 0;
    const int type = GiftRequirementTable().GiftRequirementType(ped.m_nGiftRequirementIndex);
    // Both 0, for no gift needed, and a negative type end up as 0, so callers only have to test
    // for nonzero.
    if (type <= 0) return 0;
    const bool missionRunning = MissionProgress().TopMissionKind() != -1;
    // Types below the restricted range are always asked for. Those from it upwards wait until no
    // mission runs, which TopMissionKind reports as -1.
    return type < CPed::kFirstMissionRestrictedGift || !missionRunning ? type : 0;
}

}  // namespace

int CPed::GetAcceptableGiftType() const {
    // A type set on the ped itself wins over the requirement, and a running mission does not hold
    // it back.
    return m_nAcceptableGiftType != 0 ? m_nAcceptableGiftType : PedStateRequiredGift(*this);
}

bool CPed::WillAcceptGift() const {
    // After one accepted gift the ped refuses more until SetAcceptedGift(false) clears the mark.
    if (m_bAcceptedGift) return false;
    return m_nAcceptableGiftType != 0 || PedStateRequiredGift(*this) != 0;
}

void CPed::SetAcceptedGift(bool accepted) {
    m_bAcceptedGift = accepted;
    // Taking the acceptance back undoes no count. A ped without a requirement also stops here and
    // keeps its blip.
    if (!accepted || m_nGiftRequirementIndex == -1) return;
    // An index that names no entry counts nothing.
    if (GiftRequirementTable().GiftRequirementType(m_nGiftRequirementIndex) >= 0)
        GiftRequirementTable().CountGiftRequirement(m_nGiftRequirementIndex);
    // The pool slot identifies the ped to the HUD, so a ped outside the pool has no blip to clear.
    if (const int slot = GetPoolIndex(); slot >= 0) HudService().ClearBlipForEntity(2, slot);
}

// Grapple.

void CPed::SetGrappleTarget(CPed* target) {
    // Cleared first, so that a refused target leaves the ped with none rather than with the old
    // one.
    m_pGrappleTarget = nullptr;
    // A closed car on either side rules a grapple out.
    if (target == nullptr || PedStateInClosedCar(this) || PedStateInClosedCar(target)) return;
    m_pGrappleTarget = target;
}

// Marks which of the two is the receiver. Making one ped the receiver takes the mark from its
// partner, so a pair does not have two.
void CPed::SetGrappleRCV(bool receiver, bool silence) {
    m_bGrappleRCV = receiver;
    // Also ends the call made on the partner below, which passes false, so the two peds do not
    // call each other in turn.
    if (!receiver) return;
    CPed* partner = m_pGrappleTarget;
    if (partner == nullptr) return;
    if (silence && !m_PedFlags.Get(kPedFlagInteractionsDisabled)) {
        // A grapple cuts what the held ped was saying.
        MARROWFEN_TRACE("CPed::CancelAllSpeech", 1, 25);
        SpeechManager::RemoveAllSpeechForPed(this, SpeechManager::kCancelGrappled, SpeechManager::Priority_Highest);
    }
    // Without this test a ped that is its own grapple target would clear the mark it has just set.
    if (partner != this) partner->SetGrappleRCV(false, true);
}

void CPed::ReleaseGrappleTarget() {
    // Only this ped lets go; the partner's own pointer to it is not touched.
    m_pGrappleTarget = nullptr;
    m_GrappleKind = 0;
    // Whom the partner was to be tossed at goes with him.
    if (m_pTargetingSystem != nullptr) m_pTargetingSystem->ClearDirTossTarget();
    // The grapple's drivers go with it, unless a held prop drives the body.
    if (m_pHeldAnimProp == nullptr && m_pMotionController != nullptr) m_pMotionController->RemoveAllDrivers();
}

// State queries read by the action trees' conditions.

bool CPed::IsInHold() const { return IsActionPlaying("RCV") || IsActionPlaying("HELD"); }

bool CPed::IsInGrapple() const {
    // Handling a prop and picking something up also play under the grapple actions, so the task
    // tree is asked to tell them apart from a real grapple.
    if (!IsActionPlaying("Grapples")) return false;
    ActionController* task = GetTaskController();
    return task == nullptr || (!task->IsPlayingFullPath("/GrapplesMoves/PropInteract", true) &&
                               !task->IsPlayingFullPath("/GrapplesMoves/Pickup", true));
}

bool CPed::IsInCombat() const { return IsTaskPlaying("Combat"); }
bool CPed::IsInLocker() const { return IsActionPlaying("StuffGrap"); }

bool CPed::IsOnGround() const {
    // Sitting on a wall counts as being on the ground too, so IsRunning is false there.
    return IsActionPlaying("BellyUp") || IsActionPlaying("BellyDown") || IsActionPlaying("SitOnWall") ||
           IsActionPlaying("FallDown");
}

bool CPed::IsStrafing() const {
    // The two flags work without any action playing, and the combat actions count as strafing even
    // when the ped stands still.
    return m_bStrafeLocomotion || m_bStrafeOverride || IsActionPlaying("StrafeMove") ||
           IsActionPlaying("CombatStrafe") || IsActionPlaying("CombatIdle") || IsActionPlaying("Combat");
}

bool CPed::IsJumping() const {
    // While the ped holds an animated prop, the jump actions do not count as a jump.
    return m_pHeldAnimProp == nullptr &&
           (IsActionPlaying("Jump") || IsActionPlaying("Jump2") || IsActionPlaying("WallClimb"));
}

// Judged by the throttle and not by real movement, so a ped pushing against a wall still counts as
// running.
bool CPed::IsRunning() const { return GetMotionSpeed() >= 0.45f && !IsOnGround() && !IsStrafing(); }

bool CPed::IsPedInControl() const { return !m_PedFlags.Get(kPedFlagInAir) && !m_bIsDead; }

bool CPed::G_PedNeverOffScreen(CEntity* entity) {
    // The type is checked before the cast, so null and entities that are no peds simply give
    // false.
    const CPed* ped = entity != nullptr && entity->IsType(GetCPed()) ? static_cast<CPed*>(entity) : nullptr;
    return ped != nullptr && ped->m_nNeverOffScreen > 0;
}

bool CPed::IsScenarioPed() const {
    return m_bScenarioPed || PointsOfInterest().PointType(m_pCurrentPOI) == POITypeEnum::Scenario;
}

bool CPed::IsRegisteredAsPlayersGirlfriend() const {
    // The cast also fails for a null player, which covers both cases with one test.
    const auto* player = dynamic_cast<const CPlayerPed*>(FindPlayerPed());
    if (player == nullptr) return false;
    // Starts at 0 so that a model for which no bit is filled in matches nothing. With a mask of 4
    // and an upgrade value of 5 the common bit is 4, and the answer is true.
    int mask = 0;
    player->GetGirlfriendMaskForModelID(m_nModelIndex, mask);
    return (PlayerProgress().PlayerUpgrade(kPedStateGirlfriendSlot) & mask) != 0;
}

// Targets.

CEntity* CPed::GetTargetByType(int kind, unsigned* index) const {
    switch (kind) {
    case kTargetCurrent: return GetTarget();
    case kTargetGrapple: return m_pGrappleTarget;
    case kTargetFocusPed: return m_PedMemory.m_pFocusPed.Get();
    case kTargetVehicle: return m_PedMemory.m_pRememberedVehicle.Get();
    case kTargetProp:
        // Only the prop target has a socket, so the caller's index is left untouched for every
        // other kind.
        if (index != nullptr) *index = m_nTargetPropSocket;
        return m_pTargetProp;
    case kTargetRemembered: return m_PedMemory.m_pRememberedEntity.Get();
    case kTargetBest: return m_pTargetingSystem != nullptr ? m_pTargetingSystem->GetBestTarget() : nullptr;
    case kTargetEvaluated: return m_PedMemory.m_pEvaluatedPed.Get();
    case kTargetDirToss: return m_pTargetingSystem != nullptr ? m_pTargetingSystem->GetDirTossTarget() : nullptr;
    case kTargetSpineControl: return m_pSpineControlTarget;
    // The const is cast away only because the lookup is not declared const.
    case kTargetOfObjective: return const_cast<PedTarget&>(m_PedTarget).GetTargetFromObjective(nullptr);
    case kTargetFurther: return m_pFurtherTarget;
    case kTargetAllyPartner:
        // The leader of a pair gets the follower; any other ped gets its leader, which is null for
        // a ped without an ally.
        if (m_PedAlly.IsAllyLeader()) return m_PedAlly.m_pAllyFollower.Get();
        return m_PedAlly.m_pAllyLeader.Get();
    case kTargetPickup: {
        // Null unless the objective being carried out right now is a pickup objective.
        const auto* pickup = ObjectiveCast<PickupObjective>(m_ObjectiveQueue.GetCurrentObjective());
        return pickup != nullptr ? PickupPlacement().PresentPickupEntity(static_cast<int>(pickup->m_nPickup)) : nullptr;
    }
    default:
        // 5, 11 and 14 (read by the tracks themselves) name none.
        return nullptr;
    }
}

// Position history, reserve spot, points of interest.

void CPed::ResetPositionHistory() {
    m_nPositionHistoryCount = 0;
    // -1 marks a history that is not yet full, which keeps IsHungUp from judging it.
    m_nPositionHistoryIndex = -1;
}

// Fills the array from the start and, once it is full, goes round it. From then on the index names
// the oldest entry, the one overwritten next.
void CPed::UpdatePositionHistory() {
    if (m_nPositionHistoryCount == kPositionHistory) {
        const int at = m_nPositionHistoryIndex < 0 ? 0 : m_nPositionHistoryIndex;
        m_aPositionHistory[at] = GetPosition();
        m_nPositionHistoryIndex = (at + 1) % kPositionHistory;
        return;
    }
    m_aPositionHistory[m_nPositionHistoryCount++] = GetPosition();
    if (m_nPositionHistoryCount == kPositionHistory) m_nPositionHistoryIndex = 0;
}

bool CPed::IsHungUp() const {
    // Answers only when the index has come to 3 in a full history. Entry 3 is then the oldest and
    // entry 0 was written after the last wrap, so the two lie a fixed number of updates apart.
    if (m_nPositionHistoryIndex != 3 || m_nPositionHistoryCount != kPositionHistory) return false;
    const CVector d = m_aPositionHistory[3] - m_aPositionHistory[0];
    // Less than 0.2 of horizontal movement counts as stuck. Both sides are squared to save the
    // root, and height is ignored, so a ped moving only up or down also counts.
    return d.Magnitude2DSqr() < 0.2f * 0.2f;
}

void CPed::SetOverheadMarker(int icon) {
    m_nOverheadIcon = icon;
    UpdateOverheadMarker();
}

void CPed::UpdateOverheadMarker() {
    // Cleared up front, so the early return for icons without a marker leaves it false.
    m_bOverheadMarkerPlaced = false;
    signed char type = 0;
    float size = 0.0f;
    if (m_nOverheadIcon == 1 || m_nOverheadIcon == 2) {
        // Icons 1 and 2 become marker types 2 and 3, and icons 3 to 5 below become 10 to 12 at a
        // larger size.
        type = static_cast<signed char>(m_nOverheadIcon + 1);
        size = 0.5f;
    } else if (m_nOverheadIcon >= 3 && m_nOverheadIcon <= 5) {
        type = static_cast<signed char>(m_nOverheadIcon + 7);
        size = 5.5f;
    } else {
        // Icon 6 is a request to clear: it falls back to 0 and places nothing.
        if (m_nOverheadIcon == 6) m_nOverheadIcon = 0;
        return;
    }
    // Over the head sphere, facing the way the ped faces.
    CVector head = GetCollisionSpherePos(2);
    const CVector forward = GetForwardVector();
    constexpr unsigned char kRed = 0, kGreen = 114, kBlue = 188;  // the mission arrow's colour
    C3dMarkers::PlaceMarker(type, 0, false, head, size, forward, 0, kRed, kGreen, kBlue, this, false, 5);
    m_bOverheadMarkerPlaced = true;
}

void CPed::SetReserveSpot(const CVector& spot) {
    m_bReserveSpotSet = true;
    m_vecReserveSpot = spot;
}

void CPed::SetPOI(void* poi) {
    // Null is ignored, so this cannot be used to leave a point; ClearPOI does that.
    if (poi == nullptr) return;
    // Only one earlier point is remembered. Setting the same point twice makes both pointers
    // equal, which ClearPOI allows for.
    m_pPreviousPOI = m_pCurrentPOI;
    m_pCurrentPOI = poi;
}

bool CPed::ClearPOI(bool release) {
    void* current = m_pCurrentPOI;
    void* previous = m_pPreviousPOI;
    // Worked out before the release, so the caller learns whether there was a point at all.
    const bool any = current != nullptr || previous != nullptr;
    // Releasing clears both pointers through the point itself; the copies
    // keep the second point to tell.
    if (release) {
        if (current != nullptr) PointsOfInterest().ReleasePed(current, this);
        // When both pointers name the same point it is released once.
        if (previous != nullptr && previous != current) PointsOfInterest().ReleasePed(previous, this);
    }
    m_pCurrentPOI = nullptr;
    m_pPreviousPOI = nullptr;
    return any;
}

void CPed::ClearStimulus(CStimulus* stimulus) {
    // Only the stimulus the ped is following now is dropped, so the end of an older one leaves a
    // newer one in place.
    if (m_pCurrentStimulus == stimulus) m_pCurrentStimulus = nullptr;
}

// Pointer validity.

bool CPed::IsPointerValid() const {
    if (!PedStatePoolSlotValid(this)) return false;
    // An entry in the world's lists shows that the ped has been added. The player passes even
    // while out of the world.
    return m_entryInfoList.m_pFirst != nullptr || this == FindPlayerPed();
}

bool CPed::IsPedPointerValid_NotInWorld(const CPed* ped) { return PedStatePoolSlotValid(ped); }

bool CPed::IsPedPointerValid(const CPed* ped) {
    // The slot check comes first because the lines below read the ped through the pointer.
    if (!IsPedPointerValid_NotInWorld(ped)) return false;
    // For a ped in a vehicle the vehicle's place in its pool is checked instead of the ped's own
    // world entry.
    if (const CVehicle* v = ped->m_pMyVehicle)
        return CPools::ms_pVehiclePool != nullptr && CPools::ms_pVehiclePool->GetIndexFromPool(v) >= 0;
    return ped->m_entryInfoList.m_pFirst != nullptr || ped == FindPlayerPed();
}

// Gravity and teleporting.

void CPed::SetEffectedByGravity(bool on, bool second) {
    const uint8_t bit = second ? 2 : 1;
    // Two independent bits: clearing the second of flags 3 leaves 1. Other bits are kept.
    m_nGravityFlags = static_cast<uint8_t>(on ? m_nGravityFlags | bit : m_nGravityFlags & ~bit);
    // Only the first bit affects the gathered collision, so only it forces a new gather.
    if (!second) m_vecGatherPosition = kPedStateFarGather;
}

void CPed::Teleport(CVector position) {
    // Taken out before the move and added again after it, so that the world's lists match the new
    // position.
    CWorld::Remove(this);
    SetPosition(position);
    UpdateQvlMatrix();
    // Both velocities are cleared so that movement from before does not carry on at the new place.
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecNewVelocity = CVector(0.0f, 0.0f, 0.0f);
    // What was gathered around the old place no longer applies.
    m_vecGatherPosition = kPedStateFarGather;
    CWorld::Add(this);
    // The driven locomotion walks towards where the ped now stands, not back
    // to where a push was sending it.
    m_vecPushTarget = position;
    m_SteeringBehaviour.CloseCurrentDoors();
    m_vecTeleportPosition = position;
}

// Geometry.

CVector CPed::GetCollisionSpherePos(int i) const {
    const CVector& pos = GetPosition();
    // Keeps the array reads below in range, while the next test still sees the index as it was
    // passed.
    const int k = std::clamp(i, 0, kNumAttackSpheres - 1);
    // Dogs, rats and indices past the collision spheres get one point over the ped's origin,
    // raised by the first sphere's radius.
    if (IsDog() || m_bIsRat || i >= kNumCollisionSpheres) return pos + CVector(0.0f, 0.0f, m_aCollisionRadii[0]);
    if (m_pAnimInstance != nullptr && m_aCollisionBones[k] >= 0) {
        if (const CMatrix* joint = m_pAnimInstance->GetJointMatrix(m_aCollisionBones[k])) return joint->pos;
    }
    // Without a posed joint the standing model's sphere serves. Its offset is added as it is,
    // without turning it by the ped's heading.
    const CColData* data = CTempColModels::ms_colModelPed1.m_pColData;
    if (data == nullptr || k >= data->m_numSpheres) return pos;
    const CVector& c = data->m_pSpheres[k].m_center;
    return pos + CVector(c.x, c.y, c.z);
}

// False means that there is no such sphere, and the outputs are then untouched. Either output may
// be null.
bool CPed::GetAttackSphere(int i, CVector* centre, float* radius) const {
    if (i < 0) return false;
    const CVector& pos = GetPosition();
    CVector at = pos;
    // Also the answer for dogs, rats and indices past the last attack sphere, which get the ped's
    // position with this common radius.
    float r = CTempColModels::ms_PedSphereRadius;
    if (!IsDog() && !m_bIsRat && i < kNumAttackSpheres) {
        const CMatrix* joint = m_pAnimInstance != nullptr && m_aCollisionBones[i] >= 0
                                   ? m_pAnimInstance->GetJointMatrix(m_aCollisionBones[i])
                                   : nullptr;
        if (joint != nullptr) {
            at = joint->pos;
            r = m_aCollisionRadii[i];
        } else {
            // The shared model's spheres 1, 2 and 0 stand for attack spheres
            // 1, 2 and 4; the others do not exist.
            const int shared = i == 1 ? 1 : i == 2 ? 2 : i == 4 ? 0 : -1;
            const CColData* data = CTempColModels::ms_colModelPed1.m_pColData;
            if (shared < 0 || data == nullptr || shared >= data->m_numSpheres) return false;
            const CVector& c = data->m_pSpheres[shared].m_center;
            // Only the position comes from the shared model; the radius stays the common one.
            at = pos + CVector(c.x, c.y, c.z);
        }
    }
    if (centre != nullptr) *centre = at;
    if (radius != nullptr) *radius = r;
    return true;
}

// The top of the highest sphere above the ped's origin, and not less than 0. A sphere 0.7 up with
// a radius of 0.25 reaches 0.95. As the spheres follow the joints, a crouching pose gives a
// smaller height.
float CPed::GetHeight() const {
    float height = 0.0f;
    const float z = GetPosition().z;
    for (int i = 0; i < kNumCollisionSpheres; ++i)
        height = std::max(height, GetCollisionSpherePos(i).z - z + m_aCollisionRadii[i]);
    return height;
}

float CPed::GetWidth() const { return 2.0f * CTempColModels::ms_PedSphereRadius; }

float CPed::GetAvoidRadius() const {
    if (const CVehicle* v = m_pMyVehicle) {
        // The vehicle's width across its collision box.
        const CColModel* model = v->GetColModel();
        // Half the width, as this is a radius: a box from -1 to 1 gives 1. A vehicle without a
        // collision model gives 0.
        return model != nullptr ? 0.5f * (model->m_boundingBox.m_max.x - model->m_boundingBox.m_min.x) : 0.0f;
    }
    return CTempColModels::ms_PedSphereRadius;
}

// The distance to the surface of the nearest collision sphere, negative inside one: 0.2 from the
// centre of a sphere of radius 0.35 gives -0.15.
float CPed::GetDistanceFromPoint(const CVector& point) const {
    float best = 1e8f;
    for (int i = 0; i < kNumCollisionSpheres; ++i)
        best = std::min(best, (point - GetCollisionSpherePos(i)).Magnitude() - m_aCollisionRadii[i]);
    return best;
}

float CPed::GetMyDistanceToPlayer() const {
    const CPed* player = FindPlayerPed();
    // With no player the answer is 0, the same as standing right on him.
    return player != nullptr ? (player->GetPosition() - GetPosition()).Magnitude() : 0.0f;
}

// Crouching is tested before crawling and wins when both flags are set. The models are shared by
// all peds, so the caller must not change or free them.
CColModel* CPed::GetPostureColModel() const {
    if (m_PedFlags.Get(kPedFlagCrouching)) return &CTempColModels::ms_colModelPed1_crouching;
    if (m_PedFlags.Get(kPedFlagCrawling)) return &CTempColModels::ms_colModelPed1_crawling;
    return &CTempColModels::ms_colModelPed1;
}

void CPed::UpdateColModel() {
    // The collision model is set on the model's info and not on this ped, so peds with the same
    // model index share the change.
    if (CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex)) info->SetColModel(*GetPostureColModel(), false);
}

void CPed::ResetToGround() {
    const CVector& at = GetPosition();
    bool found = false;
    // The search starts one unit above the ped, so that ground slightly over its origin is still
    // found, and looks at buildings only.
    const float ground = CWorld::FindGroundZForPed(at.x, at.y, at.z + 1.0f, &found, CWorld::QUERY_BUILDINGS);
    if (!found) return;
    // From the ped's origin down to the base of its model.
    const CColModel* model = GetColModel();
    // A box reaching down to -1 gives a base of 1, so ground at 5 puts the origin at 6. Without it
    // the ped would stand with its origin on the ground.
    const float base = model != nullptr ? -model->m_boundingBox.m_min.z : 0.0f;
    Teleport(CVector(at.x, at.y, ground + base));
}

void CPed::FlagToDestroyWhenNextProcessed() {
    // Only the ped's own seat: a passenger leaves the driver where he is.
    CVehicle* vehicle = m_pMyVehicle;
    // Seat 0 is the driver's.
    if (vehicle != nullptr && vehicle->m_seatList.GetOccupant(0) == this) vehicle->m_seatList.RemoveDriver();
}

// Attitudes.

void CPed::ResetAttitudes() {
    if (m_pAttitudeSet != nullptr) m_pAttitudeSet->Clear();
}

void CPed::SetAttitudeTo(int pedType, int attitude) {
    if (m_pAttitudeSet != nullptr) m_pAttitudeSet->SetAttitudeTo(pedType, attitude);
}

int CPed::GetAttitudeTo(int pedType) const {
    // Without a set of its own the ped is indifferent to everyone, and the general table is not
    // asked.
    if (m_pAttitudeSet == nullptr) return CAttitudes::kDispassionate;
    const int own = m_pAttitudeSet->GetAttitudeTo(pedType);
    // An attitude of its own wins; otherwise the table entry for the two ped types decides.
    return own != CAttitudeSet::kNoOwnAttitude ? own : CAttitudes::GetAttitude(GetPedType(), pedType);
}

int CPed::GetAttitudeTo(const CPed* other) const {
    // A null ped counts as someone the ped is indifferent to.
    return other != nullptr ? GetAttitudeTo(other->GetPedType()) : CAttitudes::kDispassionate;
}
