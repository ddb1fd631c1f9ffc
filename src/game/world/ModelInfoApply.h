#pragma once
// Applies the entries of a model-information member, as the reader hands
// them on, to the model descriptions, the model-index globals and the
// streaming index blocks.
#include "formats/ModelInfoFile.h"

class ModelInfoApply final : public formats::ModelInfoSink {
public:
    // file names the member in messages.
    explicit ModelInfoApply(const char* file) : m_file(file) {}

    void Object(const formats::ModelInfoObject& e) override;
    void Named(uint32_t tag, const formats::ModelInfoNamed& e) override;
    void Weapon(const formats::ModelInfoWeapon& e) override;
    void Vehicle(const formats::ModelInfoVehicle& e) override;
    void Ped(const formats::ModelInfoPed& e) override;
    void Effect(const formats::ModelInfoEffect& e) override;
    void PAnim(const formats::ModelInfoPAnim& e) override;
    void Range(int32_t first, int32_t last) override;

private:
    const char* m_file;
};
