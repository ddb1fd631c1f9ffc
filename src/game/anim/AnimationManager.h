#pragma once
// interim(game/anim): the animation manager; hierarchies and models are named,
// not loaded.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

// interim(game/anim): a model's sockets by name hash, each with its update
// flag and the orientation it holds (no pose is worked out yet); an
// instance knows its model only.
struct AM_Socket {
    uint32_t m_hash = 0;
    bool m_bUpdate = false;
    CMatrix m_orientation;
};

struct AM_Model {
    uint32_t m_nNameKey = 0;  // HashUCstring of the model's name
    const AM_Socket* m_pSockets = nullptr;
    int m_numSockets = 0;

    // Null when the model has no socket of that hash.
    const AM_Socket* GetSocket(uint32_t hash) const;
};

struct AM_RenObj {
    AM_Model* m_pModel = nullptr;
};

class RV_AnimationManager {
public:
    static void Init();
    static bool RegisterHierarchy(int kind, const char* name, void** hierarchy, void* unused);
    static void CacheHierarchy(const char* name);
    static bool IsHierarchyLoaded(const char* name, void** hierarchy, int unused);
    static void LoadMGRFile(const char* path);
    static void LoadMXDFile(const char* path);
    static void CacheModel(const char* path);
    static bool GetAnimGroup(void* hierarchy, const char* name, unsigned int* index);
    static void LoadAnimGroup(void* hierarchy, unsigned int index, void* unused);
    static void SetAnimGroupResident(void* hierarchy, unsigned int index, int resident);
    // interim(game/anim): group references and a model's loaded clump only
    // name themselves (group number; whether a clump is given).
    static void AddRefToAnimGroup(void* hierarchy, unsigned int group);
    static void RemoveRefFromAnimGroup(void* hierarchy, unsigned int group, bool unused);
    static void SetDFF(AM_Model* model, class CClump* clump);
    static void UpdateAnimGroups();
    static void EndOfFrameUpdate();
    static void MoveMemory(bool all);
    static void GetCurSocketOrientation(const AM_RenObj* instance, const AM_Socket* socket, CMatrix* out);
    // interim(game/anim): the animation steps and the visibility sphere only
    // name themselves with their step, update switch and root offset z (0
    // without an offset); no pose is advanced.
    static void Update(AM_RenObj* instance, float step, int update, const CVector* offset);
    static void UpdateAnim(AM_RenObj* instance, float step, int update, const CVector* offset);
    static void UpdatePreRender(AM_RenObj* instance, float step, int update, const CVector* offset);
    static void UpdateVisSphere(AM_RenObj* instance, const CVector& centre, float radius);
};
