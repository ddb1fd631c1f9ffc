/*
 * Answers what traffic asks about the peds it meets and carries out the reactions it wants from
 * them, such as diving aside or being pushed. Entities are turned into peds first. For one that is
 * not a ped, the questions give false or -1 and the actions do nothing, except that CarPassesPed
 * answers true. No state is kept here; what changes is stored in the ped or in the stimulus
 * buffer.
 */
#include "game/flow/TrafficPedAnswers.h"

#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "engine/actiontree/ActionController.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Unlike a const lookup, this returns a ped that can be changed, because several methods below act
// on it.
CPed* AsPed(const CEntity* e) { return GetEntityAsPed(const_cast<CEntity*>(e)); }

class TrafficPedAnswers final : public ITrafficPeds {
public:
    bool CreatedByPopulation(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->m_nCreatedBy == 1;
    }
    bool IsAuthority(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->IsAuthority();
    }
    bool IsDivingFromVehicle(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        return ped != nullptr && ped->m_pDiveVehicle.Get() != nullptr;
    }
    void ApproachingCar(CEntity* e, CVehicle*) override {
        if (CPed* ped = AsPed(e)) ped->m_PedSocial.ApproachingCar();
    }
    void SetEvasiveDive(CEntity* e, CVehicle* vehicle) override {
        if (CPed* ped = AsPed(e)) ped->SetEvasiveDive(vehicle);
    }
    // Does two things: records a stimulus that links the ped with the driver, then sets the ped's
    // punishment hold timer to 5000.
    void HeldUpByPed(CEntity* e, CEntity* driver) override {
        CPed* ped = AsPed(e);
        if (ped == nullptr) return;
        CStimulusBuffer::AddStimulus(kStimulusBlockingAuthorityVehicle, ped, driver, nullptr, -1.0f, -1.0f);
        ped->SetPunishmentHoldTimer(5000);
    }
    // True means the car ignores the ped. A ped in a vehicle, or one whose collision with this car
    // is switched off, is passed whether or not they touch.
    bool CarPassesPed(const CEntity* e, CVehicle* car, bool touching) const override {
        const CPed* ped = AsPed(e);
        if (ped == nullptr) return true;
        if (ped->m_pMyVehicle.Get() != nullptr || ped->SwitchOffCollisionBetweenPedAndObjectiveVehicle(car)) return true;
        // Without contact the answer is false, so the exceptions below matter only once the car
        // touches the ped.
        if (!touching) return false;
        // The test for a non-negative MI_RATPED keeps an unset, negative index from matching a ped
        // whose own model index is negative.
        return (MI_RATPED >= 0 && ped->m_nModelIndex == MI_RATPED) || !ped->GetUsesCollision();
    }
    bool PushPed(CEntity* e, CEntity* mover, CColModel* model, CMatrix& matrix, CVector& move,
                 float reach) override {
        CPed* ped = AsPed(e);
        return ped != nullptr && ped->CollideWithPedAndPush(mover, model, matrix, move, reach);
    }
    float PedLineLift(float normalZ) const override { return CPed::AdjustCollisionLineUpwardAsSphere(normalZ); }
    bool HitRecentlyBy(const CEntity* e, const CEntity* hitter, uint32_t ms) const override {
        const CPed* ped = AsPed(e);
        const HitRecord* record = ped != nullptr ? ped->GetHitRecord() : nullptr;
        // The hit must come from the hitter asked about; a record naming another ped gives false,
        // however fresh it is.
        if (record == nullptr || static_cast<const CEntity*>(GetPedAsEntity(record->m_Hitter.Get())) != hitter) {
            return false;
        }
        // The window arrives in milliseconds and the record counts in seconds, so 500 becomes 0.5.
        // The comparison is strict: a hit 0.3 seconds old counts, one exactly 0.5 seconds old does
        // not.
        return record->WasHit(0.001f * static_cast<float>(ms)) &&
               record->m_fTimeSinceHit < 0.001f * static_cast<float>(ms);
    }
    bool IsReactingToHit(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        ActionController* controller = ped != nullptr ? ped->GetActionController() : nullptr;
        // Either action tree is enough to count as reacting.
        return controller != nullptr &&
               (controller->IsPlaying("HitTree", true, false) || controller->IsPlaying("Hits", true, false));
    }
    bool IsSwimming(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        // Being in liquid is not enough; the swimming action must be playing as well.
        return ped != nullptr && ped->IsInLiquid() && ped->IsActionPlaying("Swimming");
    }
    int HeldWeaponModel(const CEntity* e) const override {
        const CPed* ped = AsPed(e);
        // -1 stands for no weapon as well as for an entity that is not a ped.
        return ped != nullptr && ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1;
    }
};

}  // namespace

// Returns the same object each time, so callers may keep the reference.
ITrafficPeds& GameTrafficPeds() {
    static TrafficPedAnswers answers;
    return answers;
}
