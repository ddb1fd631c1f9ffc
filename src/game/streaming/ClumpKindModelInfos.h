#pragma once
// The clump kinds of model description: weapons, accessories, the clothing
// model, vehicles and peds (each in its own files) and animated props.
// interim(game/streaming): the animated props hold what the level loader
// gives them; their tuning records are still to come.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Vector.h"
#include "game/streaming/AccessoryModelInfo.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/streaming/WeaponModelInfo.h"

class PickupListButes;
class ActionNode;
class CColModel;

class CPAnimModelInfo : public CClumpModelInfo {
public:
    static constexpr int kPoolSize = 252;
    CPAnimModelInfo() : CClumpModelInfo(MODELINFO_PANIM) {}

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    int GetActionTreeStreamIndex() override { return m_actionTreeSlot; }
    // interim(game/streaming): without prop records no prop names its tree
    // file; the slot stays as it is.
    void SetupActionTreeStreamIndex() {}
    // The prop action-tree slot of a file path ("Act\Props\Locker.act" names
    // Locker); -1 for a null path, one without '/' or '\', or a name with no
    // slot.
    static int FindActionTreeStreamIndex(const char* file, CPAnimModelInfo* prop);
    // Kinds 1-6 take one of the shared prop collision models; any other
    // value clears it.
    void SetSecondaryColModel(int kind);
    CColModel* GetSecondaryColModel() const { return m_pSecondaryColModel; }
    void SetAnimDirectory(const char* name);
    void SetPedAnimFile(const char* name);
    // interim(game/streaming): no prop records yet; a prop is a door or
    // damageable when its flags say so.
    bool IsDoor() const { return m_bInterimIsDoor; }
    bool IsDamageable() const { return m_bInterimIsDamageable; }
    static bool IsDoor(const CBaseModelInfo& info) {
        return info.m_type == MODELINFO_PANIM && static_cast<const CPAnimModelInfo&>(info).IsDoor();
    }
    void Reset() {}
    static void InitPropButes();
    // interim(game/streaming): the prop records' pickup lists come with the
    // props; generating only names itself.
    static void GeneratePickups(PickupListButes* list, const CVector& position);

    int32_t m_actionTreeSlot = -1;
    ActionNode* m_pActionTreeNode = nullptr;
    CColModel* m_pSecondaryColModel = nullptr;
    int16_t m_pedAnimGroup = -1;
    char m_animDirectory[9] = {};
    bool m_bFirstProp = false;
    bool m_bTargetable = false;
    bool m_bInterimIsDoor = false;
    bool m_bInterimIsDamageable = false;

    static ActionNode* sDamageableRootAN;
    static ActionNode* sDoorRootAN;
    static ActionNode* sDoorFunctionOpenAN;
    static ActionNode* sDoorFunctionCloseImmediateAN;
    static ActionNode* sPedUseDoorAN;
    static ActionNode* sParametricAnimationAN;
};
