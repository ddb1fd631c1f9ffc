#include "game/flow/TrafficPedAnswers.h"

#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/vehicles/Vehicle.h"

namespace {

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
    void HeldUpByPed(CEntity* e, CEntity* driver) override {
        CPed* ped = AsPed(e);
        if (ped == nullptr) return;
        CStimulusBuffer::AddStimulus(kStimulusBlockingAuthorityVehicle, ped, driver, nullptr, -1.0f, -1.0f);
        ped->SetPunishmentHoldTimer(5000);
    }
};

}  // namespace

ITrafficPeds& GameTrafficPeds() {
    static TrafficPedAnswers answers;
    return answers;
}
