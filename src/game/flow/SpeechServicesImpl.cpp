/*
 * Answers the speech code's questions about peds, the player, clothes, groups and missions by
 * reading the live game each time, and keeps nothing between calls. Ped gathers what is asked
 * about one ped into a single record, while the other methods answer one question each. Since the
 * player, the clothing manager, a group or the ped pool can be absent, the methods that use them
 * test for null and answer a neutral value such as 0, -1, false or null.
 */
#include "game/flow/SpeechServicesImpl.h"

#include "engine/render/BlockedRendering.h"
#include "game/ai/POIGroup.h"
#include "game/ai/PedGroup.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/Pools.h"
#include "game/core/CameraService.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/peds/clothing/ClothingTypes.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

constexpr int kFlagPatrolStealth = 33;
constexpr int kFlagSpeechRefused = 113;
constexpr int kFlagNoAmbientSpeech = 129;

// A ped's vehicle as the bump handler tells them apart: 1 a bike, 2 a car,
// 3 another kind.
int VehicleKind(const CPed& ped) {
    const CVehicle* vehicle = ped.GetMyVehicle();
    // Both tests are needed for a ped to count as riding: a vehicle pointer alone is not taken as
    // proof that the ped sits in it. Every other ped gets 0.
    if (vehicle == nullptr || !ped.IsInVehicle()) return 0;
    // The two numberings cross over, so the appearance must not be passed on raw: appearance 1
    // becomes kind 2, and appearance 2 becomes kind 1.
    switch (vehicle->GetVehicleAppearance()) {
        case 1: return 2;
        case 2: return 1;
        default: return 3;
    }
}

// Lets the const methods below use GetEntityAsPed, which takes a plain pointer. The class has a
// member of the same name that hides this function, so calls from inside the class must be written
// ::AsPed.
const CPed* AsPed(const CEntity* e) { return GetEntityAsPed(const_cast<CEntity*>(e)); }

class GameSpeechServices final : public ISpeechServices {
public:
    // Fills the record from the ped as it stands at this call. When the entity is not a ped the
    // answer is false and the record is left untouched, so callers must check the result before
    // they read it.
    bool Ped(const CEntity* entity, SpeechPed* out) const override {
        const CPed* c = ::AsPed(entity);
        if (c == nullptr) return false;
        CPed* ped = const_cast<CPed*>(c);
        SpeechPed& p = *out;
        p.player = ped->IsPlayer();
        p.model = ped->m_nModelIndex;
        p.pedType = ped->GetPedType();
        const CPedModelInfo* info = ped->GetPedModelInfo();
        // A ped whose model info is missing counts as not female.
        p.female = info != nullptr && info->IsFemale();
        p.schoolKid = ped->IsSchoolKid();
        p.createdBy = ped->m_nCreatedBy;
        p.socialBusy = ped->m_PedSocial.GetSocialPartner() != nullptr;
        p.reacting = ped->m_PedSocial.IsReacting();
        p.speechRefused = ped->m_PedFlags.Get(kFlagSpeechRefused);
        p.noAmbientSpeech = ped->m_PedFlags.Get(kFlagNoAmbientSpeech);
        p.stealthPatrol = ped->m_PedFlags.Get(kFlagPatrolStealth);
        // The sense is turned round here: the ped knows whether it is on screen, the record says
        // whether it is off it.
        p.offScreen = !ped->GetIsOnScreen();
        p.position = ped->GetPosition();
        p.forward = ped->GetForwardVector();
        p.target = ped->GetTarget();
        p.inFight = ped->m_PedCombat.IsInFight();
        p.onTurf = CPopulation::IsPedOnTurf(ped);
        p.vehicle = VehicleKind(*ped);
        p.cheap = ped->m_bCheap;
        p.cheering = ped->m_PedFlags.Get(kPedFlagCheering);
        return true;
    }
    bool EntityValid(const CEntity* entity) const override {
        return entity != nullptr && CEntity::IsEntityPointerValid(const_cast<CEntity*>(entity));
    }
    CEntity* Player() const override { return FindPlayerPed(); }
    CPed* AsPed(CEntity* entity) const override { return GetEntityAsPed(entity); }
    int AttitudeTo(const CEntity* ped, const CEntity* other) const override {
        const CPed* a = ::AsPed(ped);
        const CPed* b = ::AsPed(other);
        // When either entity is not a ped the answer is 2, the same number a real attitude could
        // have, so callers cannot tell the two cases apart.
        return a != nullptr && b != nullptr ? a->GetAttitudeTo(b) : 2;
    }
    bool PlayerInFight() const override {
        const CPed* player = FindPlayerPed();
        return player != nullptr && player->m_PedCombat.IsInFight();
    }
    CVector CameraPosition() const override { return CameraService().Position(); }
    int Chapter() const override { return g_SeasonManager.GetChapter(); }
    int FindMission(const char* name) const override { return g_MissionMgr.FindMission(name); }
    int MissionSuccesses(int mission) const override {
        // A negative mission number answers 0 successes without reaching State.
        return mission < 0 ? 0 : g_MissionMgr.State(mission).m_nSuccesses;
    }
    int PlayerWeaponModel() const override {
        const CPed* player = FindPlayerPed();
        // -1 stands for both no player and a player with empty hands.
        return player != nullptr && player->m_pWeapon != nullptr ? player->m_pWeapon->GetModelIndex() : -1;
    }
    int PlayerClothingStyle() const override {
        const CClothingManager* clothes = CClothingManager::getInstance();
        return clothes != nullptr ? clothes->GetAverageClothingStyleType() : 0;
    }
    bool RenderingBlocked() const override { return BlockedRendering::getInstance().isHeld(); }
    // Counts what the ped's type thinks of each clothing slot and of the tattoos, then says
    // whether the asked opinion, 0 or 2, is at least as common as its opposite. Other opinions
    // found are not counted on either side.
    bool ClothingMajority(const CEntity* ped, int opinion) const override {
        const CPed* p = ::AsPed(ped);
        const CClothingManager* clothes = CClothingManager::getInstance();
        if (p == nullptr || clothes == nullptr) return false;
        int likes = 0, dislikes = 0;
        // The loop runs one round past the last clothing slot, and that extra round asks about the
        // tattoos. The test inside keeps kCount from being used as a slot number.
        for (int slot = 0; slot <= ClothingEnum::kCount; ++slot) {
            const int o = slot < ClothingEnum::kCount
                              ? clothes->GetClothingOpinionByPedType(static_cast<ClothingEnum::Enum>(slot),
                                                                     p->GetPedType())
                              : clothes->GetTattooOpinionByPedType(p->GetPedType());
            likes += o == 0 ? 1 : 0;
            dislikes += o == 2 ? 1 : 0;
        }
        // A tie satisfies both sides: with 3 likes and 3 dislikes, opinions 0 and 2 both answer
        // true, as they do when nothing was counted. Asking for any other opinion answers false.
        return opinion == 0 ? likes >= dislikes : (opinion == 2 && dislikes >= likes);
    }
    bool ClothingSlotOpinion(const CEntity* ped, int slot, int opinion) const override {
        // The caller's slot numbers 0 to 3 index this table, so its order is part of the
        // interface.
        static const ClothingEnum::Enum kSlots[] = {ClothingEnum::HEAD, ClothingEnum::TORSO, ClothingEnum::LEGS,
                                                    ClothingEnum::FEET};
        const CPed* p = ::AsPed(ped);
        const CClothingManager* clothes = CClothingManager::getInstance();
        // The range test must come before kSlots is read, as the table has just four entries.
        if (p == nullptr || clothes == nullptr || slot < 0 || slot > 3) return false;
        // A head showing the hair carries no style of its own: what peds
        // think of it is what they think of the haircut, so that the
        // haircut's lines can be said at all.
        if (slot == 0 && clothes->IsWearingHaircut()) return clothes->GetHairOpinionByPedType(p->GetPedType()) == opinion;
        return clothes->GetClothingOpinionByPedType(kSlots[slot], p->GetPedType()) == opinion;
    }
    int GroupCount(const CPedGroup* group) const override {
        return group != nullptr ? group->GetCurrentSize() : 0;
    }
    CEntity* GroupMember(const CPedGroup* group, int index) const override {
        return group != nullptr ? group->GetMember(index) : nullptr;
    }
    // A hang-out's group keeps its conversation's last line.
    int GroupLastLine(const CPedGroup* group) const override {
        // The type test guards the cast below: only a group of this type may be read as a
        // CPOIGroup.
        if (group == nullptr || group->m_nGroupType != CPOIGroup::kGroupTypePOI) return -1;
        const auto* chat = static_cast<const CPOIGroup*>(group);
        // The stored line counts only while the conversation runs; afterwards the answer is -1,
        // whatever the field holds.
        return chat->m_bConversationRunning ? chat->m_LastSpeech.event : -1;
    }
    bool PlayerHeadIsHaircut() const override {
        const CClothingManager* clothes = CClothingManager::getInstance();
        return clothes != nullptr && clothes->IsWearingHaircut();
    }
    bool PlayerTattooShown() const override {
        const CClothingManager* clothes = CClothingManager::getInstance();
        return clothes != nullptr && clothes->AreTattoosVisible();
    }
    int PlayerNearbyPeds(CEntity** out, int max) const override {
        const CPed* player = FindPlayerPed();
        if (player == nullptr) return 0;
        int n = 0;
        // Stops at whichever limit comes first: with 7 peds nearby and room for 4, four are
        // written and 4 is returned. Entries of out past the returned count are not touched.
        for (int i = 0; i < player->GetNumNearbyPeds() && n < max; ++i) out[n++] = player->GetNearbyPed(i);
        return n;
    }
    bool AnyPedCheering() const override {
        if (CPools::ms_pPedPool == nullptr) return false;
        // Walks the pool slot by slot, passing over empty ones, and stops at the first cheering
        // ped. With none cheering it visits the whole pool.
        for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
            const CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
            if (ped != nullptr && ped->m_PedFlags.Get(kPedFlagCheering)) return true;
        }
        return false;
    }
    bool CutsceneRunning() const override { return CCutsceneMgr::ms_running; }
};

}  // namespace

ISpeechServices& TheSpeechServices() {
    static GameSpeechServices s_Services;
    return s_Services;
}
