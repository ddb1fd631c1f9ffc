#include "game/camera/controllers/ShotBlend.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/tuning/GlobalButes.h"

namespace {

// Where each blended field of a class lies in its host object, found once
// per layout so that a blend is a plain loop over offsets.
struct BlendPlan {
    const StoredLayout* m_pLayout = nullptr;
    // Byte offsets of the float fields and of the whole-number ones, apart
    // so that each blend loop runs without a test per field.
    std::vector<uint32_t> m_Floats, m_Whole;
};

const BlendPlan& PlanFor(Butes& probe, const StoredLayout& layout) {
    static std::vector<BlendPlan> plans;
    for (const BlendPlan& plan : plans) {
        if (plan.m_pLayout == &layout) return plan;
    }
    BlendPlan plan;
    plan.m_pLayout = &layout;
    auto* base = reinterpret_cast<uint8_t*>(&probe);
    for (uint32_t i = 0; i < layout.m_FieldCount; ++i) {
        const StoredField& f = layout.m_pFields[i];
        if (f.m_Type != StoredType::F32 && f.m_Type != StoredType::S32) continue;
        const auto offset = uint32_t(static_cast<uint8_t*>(f.m_pMember(&probe)) - base);
        (f.m_Type == StoredType::F32 ? plan.m_Floats : plan.m_Whole).push_back(offset);
    }
    plans.push_back(std::move(plan));
    return plans.back();
}

}  // namespace

void BlendTuningRecords(Butes& out, const Butes& a, const Butes& b, float wa, float wb, const StoredLayout& layout,
                        WholeFieldsFrom whole) {
    const bool wholeFromB = whole == WholeFieldsFrom::Second || wa <= wb;
    const BlendPlan& plan = PlanFor(out, layout);
    auto* po = reinterpret_cast<uint8_t*>(&out);
    const auto* pa = reinterpret_cast<const uint8_t*>(&a);
    const auto* pb = reinterpret_cast<const uint8_t*>(&b);
    for (const uint32_t offset : plan.m_Floats) {
        float va, vb;
        std::memcpy(&va, pa + offset, sizeof va);
        std::memcpy(&vb, pb + offset, sizeof vb);
        const float v = wa * va + wb * vb;
        std::memcpy(po + offset, &v, sizeof v);
    }
    const uint8_t* wholeSource = wholeFromB ? pb : pa;
    for (const uint32_t offset : plan.m_Whole) std::memcpy(po + offset, wholeSource + offset, sizeof(int32_t));
}

Butes* FindShotRecord(const char* branch, const char* name, const ActionTreeName& className) {
    if (branch == nullptr || name == nullptr) return nullptr;
    ActionTreeName path[2] = {ActionTreeName(branch), ActionTreeName(name)};
    return GlobalButes::Find(ActionTreeNamePath(2, path), className);
}
