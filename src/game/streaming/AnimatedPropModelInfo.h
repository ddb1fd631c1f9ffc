#pragma once
// Animated props: doors, gates, lockers, breakable and damageable objects and
// proxy props (names beginning "px"). Besides the clump a prop description
// keeps its tuning records, the animation of each damage state, the effects
// its events fire, the action tree that drives it and the streamed tree file
// that tree lives in, a secondary collision model and the ped animation
// group used with it.
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "game/streaming/ClumpModelInfo.h"

class ActionNode;
class CColModel;
class CMatrix;
class CEntity;
class PickupListButes;
class PropButes;
class PropExtraButes;

namespace DamageState {
// 0 idle, 1-10 the damage levels, 11 the last (destroyed) state.
enum Type : int {
    IDLE = 0,
    DAMAGE01 = 1,
    DAMAGE10 = 10,
    DAMAGE_MAX = 11,
    NUM_STATES = 12,
};
}  // namespace DamageState

class CPAnimModelInfo : public CClumpModelInfo {
public:
    static constexpr int kPoolSize = 252;
    static constexpr int kNumEffects = 3;
    static constexpr int kNumSyncs = 5;

    CPAnimModelInfo() : CClumpModelInfo(MODELINFO_PANIM) {}

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    // Names the model, marks a "px" proxy, registers its animation model and
    // looks its records up.
    void SetModelName(const char* name) override;
    // The prop, extra and pickup-list records and the effects the prop record
    // names; a prop without its own record takes "_default" (or
    // "defaultProxy" for a proxy).
    void FindPropButes();
    // Once at start-up: the tuning tree's reload callback, the joint offsets
    // of proxy sockets and the sync-point name hashes.
    static void InitPropButes();

    PropButes* GetPropButes() const { return m_pPropButes; }
    // Whether a prop of this model stands in the season (0 to 3), by its
    // record's four season flags; a model without a record, or another
    // season, always.
    bool AppearsInSeason(int season) const;
    PropExtraButes* GetPropExtraButes() const { return m_pPropExtraButes; }
    PickupListButes* GetPickupList() const { return m_pPickupList; }
    // The kind the prop record names; false without a record.
    bool IsDoor() const;
    bool IsGate() const;
    bool IsDamageable() const;
    static bool IsDoor(const CBaseModelInfo& info) {
        return info.m_type == MODELINFO_PANIM && static_cast<const CPAnimModelInfo&>(info).IsDoor();
    }
    bool IsProxyProp() const { return m_bProxy != 0; }

    // Keeps up to 8 characters and looks the twelve damage animations up in
    // the animation model (255 for one it lacks, or without a model).
    void SetAnimDirectory(const char* directory);
    // 255 for a state outside 0-11.
    int GetAnimationIndex(DamageState::Type state) const;
    // The extra record's threshold for states 1-10, else the prop record's
    // own (0 without one).
    int GetDamageThreshold(DamageState::Type state) const;
    // Null or "null" (exactly) gives -1.
    void SetPedAnimFile(const char* name);
    int GetPedAnimGroup() const { return m_pedAnimGroup; }
    // Kinds 1-6 take one of the shared prop collision models; any other
    // value clears it.
    void SetSecondaryColModel(int kind);
    CColModel* GetSecondaryColModel() const { return m_pSecondaryColModel; }
    // The pickup list of that name until the next Reset (none for an unknown
    // name).
    void OverridePickupList(const char* name);
    void Reset();

    static int GetNumSyncs() { return kNumSyncs; }
    // 0 outside 0-4.
    static uint32_t GetSyncHashName(int i);
    float GetStartFadingDistance() const;
    float GetFinishFadingDistance() const;

    int GetActionTreeStreamIndex() override { return m_actionTreeSlot; }
    // The slot of the tree file the prop record names, found once.
    void SetupActionTreeStreamIndex();
    // The prop action-tree slot of a file path ("Act\Props\Locker.act" names
    // Locker); -1 for a null path, one without '/' or '\', or a name with no
    // slot.
    static int FindActionTreeStreamIndex(const char* file, CPAnimModelInfo* prop);

    // m = m x the socket's matrix (its rotation, its offset plus its joint's
    // position); false, m untouched, without the socket or for a joint other
    // than 0 or 1.
    bool GetProxySocketMat(unsigned socketHash, CMatrix* m) const;
    // One pickup from the prop's list at its pickup socket (or 0.2 above it).
    void GeneratePickups(const CEntity* prop) const;
    // One pickup of the list, chosen by weight; none when the weights add up
    // to less than the draw.
    static void GeneratePickups(PickupListButes* list, const CVector& position);
    // Fires the effects bound to the event at their sockets, else at the
    // position (event 2) or the prop; each ends after 5 seconds.
    void PlayEffects(const CEntity* prop, signed char event, const CVector& position) const;

    uint8_t m_damageAnims[DamageState::NUM_STATES] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    char m_animDirectory[9] = {};
    struct Effect {
        uint16_t id = 0xFFFF;
        uint8_t event = 0;
    };
    Effect m_effects[kNumEffects];
    PropButes* m_pPropButes = nullptr;
    PropExtraButes* m_pPropExtraButes = nullptr;
    PickupListButes* m_pPickupList = nullptr;
    PickupListButes* m_pPickupListFound = nullptr;
    CColModel* m_pSecondaryColModel = nullptr;
    int16_t m_actionTreeSlot = -1;
    ActionNode* m_pActionTreeNode = nullptr;
    int16_t m_pedAnimGroup = -1;
    uint8_t m_bProxy = 0;
    // From the object tables; read by the props.
    bool m_bFirstProp = false;
    bool m_bTargetable = false;

    static uint32_t sSyncHashNames[kNumSyncs];
    static CVector sJointPositions[2];
    static const char* const sDefaultDoorFile;
    static const char* const sDefaultDamageFile;
    static const char* const sDefaultDoorRoot;
    static const char* const sDefaultDamageRoot;
    static ActionNode* sDamageableRootAN;
    static ActionNode* sDoorRootAN;
    static ActionNode* sDoorFunctionOpenAN;
    static ActionNode* sDoorFunctionCloseImmediateAN;
    static ActionNode* sPedUseDoorAN;
    static ActionNode* sParametricAnimationAN;
};
