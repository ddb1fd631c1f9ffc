#include "game/camera/controllers/ShotBlend.h"

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/tuning/GlobalButes.h"

void BlendTuningRecords(Butes& out, const Butes& a, const Butes& b, float wa, float wb, const StoredLayout& layout,
                        WholeFieldsFrom whole) {
    const bool wholeFromB = whole == WholeFieldsFrom::Second || wa <= wb;
    auto* pa = const_cast<Butes*>(&a);
    auto* pb = const_cast<Butes*>(&b);
    for (uint32_t i = 0; i < layout.m_FieldCount; ++i) {
        const StoredField& f = layout.m_pFields[i];
        if (f.m_Type == StoredType::F32) {
            const float va = *static_cast<float*>(f.m_pMember(pa));
            const float vb = *static_cast<float*>(f.m_pMember(pb));
            *static_cast<float*>(f.m_pMember(&out)) = wa * va + wb * vb;
        } else if (f.m_Type == StoredType::S32) {
            const int32_t v = *static_cast<int32_t*>(f.m_pMember(wholeFromB ? pb : pa));
            *static_cast<int32_t*>(f.m_pMember(&out)) = v;
        }
    }
}

Butes* FindShotRecord(const char* branch, const char* name, const ActionTreeName& className) {
    if (branch == nullptr || name == nullptr) return nullptr;
    ActionTreeName path[2] = {ActionTreeName(branch), ActionTreeName(name)};
    return GlobalButes::Find(ActionTreeNamePath(2, path), className);
}
