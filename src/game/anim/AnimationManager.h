#pragma once
// interim(game/anim): the animation manager; hierarchies and models are named,
// not loaded.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"

class CFrame;

// interim(game/anim): a model's sockets by name hash, each with its update
// flag and the orientation it holds (no pose is worked out yet); an
// instance knows its model only.
struct AM_Socket {
    uint32_t m_hash = 0;
    bool m_bUpdate = false;
    CMatrix m_orientation;
    // Its place on its joint: offset, rotation and the joint's number.
    CVector m_offset;
    CQuaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t m_joint = 0;
};

struct AM_Hierarchy;

struct AM_Model {
    uint32_t m_nNameKey = 0;  // HashUCstring of the model's name
    const AM_Socket* m_pSockets = nullptr;
    int m_numSockets = 0;
    // interim(game/anim): the hierarchy the model file brings; no file is
    // read yet, so it is null unless set.
    const AM_Hierarchy* m_pHierarchy = nullptr;

    // Null when the model has no socket of that hash.
    const AM_Socket* GetSocket(uint32_t hash) const;
    // The socket's index in index; false, index untouched, when the model
    // has no socket of that hash.
    bool GetSocket(uint32_t hash, unsigned int* index) const;
    // The socket of an index, null outside the model.
    const AM_Socket* GetSocketAt(int index) const {
        return m_pSockets != nullptr && index >= 0 && index < m_numSockets ? &m_pSockets[index] : nullptr;
    }
};

// interim(game/anim): an animation is its flags (0x200 moving root) and the
// position of its root joint now; a hierarchy its animations and joint
// count. Nothing plays them.
struct AM_Animation {
    static constexpr uint32_t kMovingRoot = 0x200;
    uint32_t m_nFlags = 0;
    CVector m_rootTranslation;
    uint32_t m_nNameHash = 0;  // HashUCstring of the animation's name
};

struct AM_Hierarchy {
    const AM_Animation* m_pAnimations = nullptr;
    unsigned int m_numAnimations = 0;
    int m_numJoints = 0;
    // Null for an id outside the hierarchy.
    const AM_Animation* GetAnimation(unsigned int id) const;
};

// The current position of an animation's root joint.
CVector GetAMRootNode(const AM_Animation* animation);

// interim(game/anim): a track layer of a render object is its animation 0's
// time and length, set by whoever sets them; nothing advances them.
struct AM_AnimTrack {
    float m_fInterimTime = 0.0f;
    float m_fInterimLength = 0.0f;
    float GetAnimTime(int) const { return m_fInterimTime; }
    float GetAnimLength(int) const { return m_fInterimLength; }
};

struct AM_RenObj {
    AM_Model* m_pModel = nullptr;
    // interim(game/anim): the hierarchy it plays and its root frame (null
    // before the model instance is built).
    const AM_Hierarchy* m_pHierarchy = nullptr;
    CFrame* m_pRootFrame = nullptr;
    // The motion fields of the entity it is linked to (option 0x04).
    const void* m_pMotion = nullptr;
    // interim(game/anim): the option bits (0x04 linked to an entity's
    // motion, 0x10 and 0x20 set for cutscene objects); nothing reads them
    // yet.
    uint32_t m_nOptions = 0;
    // interim(game/anim): the current world matrix of each skeleton joint
    // is a settable array (no pose is worked out yet), and the track layers
    // are settable pointers.
    const CMatrix* m_pInterimJoints = nullptr;
    int m_nInterimJoints = 0;
    AM_AnimTrack* m_apInterimAnimTracks[2] = {};
    // Null for a joint outside the skeleton.
    const CMatrix* GetJointMatrix(int joint) const {
        return m_pInterimJoints != nullptr && joint >= 0 && joint < m_nInterimJoints ? &m_pInterimJoints[joint]
                                                                                      : nullptr;
    }
    // Null for an empty layer.
    AM_AnimTrack* GetAnimTrack(unsigned int layer) const { return layer < 2 ? m_apInterimAnimTracks[layer] : nullptr; }
};

// interim(game/anim): no hierarchy is walked for sockets yet; always false.
bool GetSocketPosFromHiarchy(CVector* out, const char* name, AM_RenObj* instance);

// interim(game/anim): an attachment of a matrix (or another animation
// object) to a socket of an animation object; the handle records what was
// attached, nothing follows the socket yet.
struct AM_Attachment {
    const AM_RenObj* m_pWearer = nullptr;
    const AM_Socket* m_pSocket = nullptr;
    CMatrix* m_pMatrix = nullptr;
    bool m_bInUse = false;
};

class RV_AnimationManager {
public:
    // interim(game/anim): removing an attachment names itself and frees the
    // handle.
    static void RemoveAttachment(AM_RenObj* host, AM_Attachment* attachment);
    // interim(game/anim): attaches a matrix to socket index of the wearer's
    // model and hands out a handle from a fixed set of 64; non-zero (no
    // handle) when refused: no wearer or model, a socket outside the model,
    // no handle left, or while ms_bInterimRefuseAttachments is set.
    static int AddAttachment(AM_RenObj* wearer, unsigned int socket, CFrame* frame, AM_Attachment** handle,
                             AM_Socket* socketRecord, AM_RenObj* attached, CMatrix* matrix);
    static inline bool ms_bInterimRefuseAttachments = false;
    // interim(game/anim): no pose moves a socket; its world position is the
    // position its stored orientation holds. False for a socket outside the
    // model.
    static bool GetCurSocketPos(const AM_RenObj* instance, int socketIndex, CVector* out, const AM_Socket* socket);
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
    // interim(game/anim): model files are not read. A path names one of 1,024
    // model slots (the same path, any case, the same model) keyed by its
    // name hash, with the sockets declared for the path (DeclareInterimModel,
    // for tests) or none. 0 on success (the model stored in *model when
    // asked for), 22 for a null path, 12 when no slot is free. A model has no
    // hierarchy until something sets it.
    static int RegisterModel(const char* path, AM_Model** model, class BufferedStream* stream);
    // The sockets a later registration of the path gets (the array must
    // outlive the models); ResetInterimModels forgets models and sockets.
    static void DeclareInterimModel(const char* path, const AM_Socket* sockets, int count);
    static void ResetInterimModels();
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

    // For each of count name hashes, the index of the animation of that name
    // hash in the hierarchy, -1 when it has none (all -1 without a
    // hierarchy).
    static void GetAnimIndex(char* unused, const unsigned* hashes, int* indices, unsigned count,
                             const AM_Hierarchy* hierarchy, unsigned flags);
};
