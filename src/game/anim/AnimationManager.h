#pragma once
// The animation manager. The records, files, key frames, groups, registries
// and tracks are its own files (AnimResources, AnimFileLoad, KeyFrameSchemes,
// AnimGroups, AnimRegistry, AnimTrack, AnimSampling); model instances
// (AnimInstances), the frame update (AnimFrameUpdate) and attachments with
// socket queries (AnimAttachments) too.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/IKEffector.h"

class CAtomic;
class CFrame;
struct CAnimInterpolator;

// The root joint of an animation: joint 2 when it moves its root (flag bit
// 9), else joint 1; joint 1 without an animation.
int GetAMRootNode(const AM_Animation* animation);

// Copies the pose in interp (one frame per joint) into the hierarchy's local
// key frames, from which its joint matrices are built.
void AM_AnimHierarchyUpdateMatrices_Apply(class CAnimHierarchy* hierarchy, CAnimInterpolator* interp);

class RV_AnimationManager {
public:
    // Attachments, IK effectors and sockets (AnimAttachments.cpp), from
    // pools of 250 each. Results: 0, 22 null arguments (or nothing to
    // attach), 11 no model, 18 no hierarchy, 16 none free, 29 not in a
    // list (or an empty one), 2 no such socket.
    static constexpr int kAttachments = 250;
    static constexpr int kEffectors = 250;
    int AddAttachment(AM_RenObj* object, unsigned int socketIndex, CFrame* frame, AM_Attachment** out,
                      const AM_Socket* offsetSocket, AM_RenObj* child, CMatrix* matrix);
    int RemoveAttachment(AM_RenObj* object, AM_Attachment* attachment);
    int RemoveAttachment(AM_RenObj* object, AM_RenObj* child);
    int AddIKEffector(AM_RenObj* object, unsigned int chainIndex, AM_IKEffector** out);
    int RemoveIKEffector(AM_RenObj* object, AM_IKEffector* effector);
    int FreeAttachments();
    int FreeEffectors();
    // Where a socket (the one given, else the model's socketIndex) is in the
    // world now: before the object's pre-render step of the frame, the
    // hierarchy's first joint.
    int GetCurSocketOrientation(const AM_RenObj* object, int socketIndex, CMatrix* out, const AM_Socket* socket);
    int GetCurSocketPos(const AM_RenObj* object, int socketIndex, CVector* out, const AM_Socket* socket);
    int GetCurSocketDir(const AM_RenObj* object, int socketIndex, CVector* out, const AM_Socket* socket);
    // Play control (AnimPlayControl.cpp). Results: 0, or 22 null object,
    // track or weight set, or a layer outside -1 to 6, 14 no free layer, 2
    // a weight outside 0 to 1 (-1 is 0), a time outside the animation or an
    // animation the hierarchy lacks, 11 no model, 18 no hierarchy, 16 no free
    // track, 36 a track blending out, 4 a slot above 1, 30 an empty slot.
    // Layer -1 takes the lowest empty layer; layer 0 always plays the
    // hierarchy's first weight set with no blend-in.
    int AddAnimTrackToRenObj(AM_RenObj* object, AM_WeightSet* weightSet, AM_AnimTrack** out, float blendTime,
                             float weight, int layer);
    // Without a track, the lowest layer's (one made on layer 0 when none).
    int ConfirmTrackLayer(AM_RenObj* object, AM_AnimTrack*& track, int slot);
    int PlayAnimBlend(AM_RenObj* object, int anim, AM_AnimTrack* track, uint32_t flags, float weight, int slot,
                      float rate, float blendTime);
    int PlayAnimExclusive(AM_RenObj* object, int anim, AM_AnimTrack* track, uint32_t flags, float rate,
                          float blendTime);
    int PlayTrack(AM_RenObj* object, AM_AnimTrack* track, unsigned int layer);
    int RemoveAnimTrackFromRenObj(AM_RenObj* object, AM_AnimTrack* track, float blendTime);
    int SetAnimTime(AM_RenObj* object, AM_AnimTrack* track, int slot, float time, int = 0, int = 0);
    int GetAnimTime(AM_RenObj* object, AM_AnimTrack* track, int slot, float* out);
    int SetAnimPlayRate(AM_RenObj* object, AM_AnimTrack* track, int slot, float rate);
    int StopAnimation(AM_RenObj* object, AM_AnimTrack* track, int slot);
    int ContinueAnimation(AM_RenObj* object, AM_AnimTrack* track, int slot);
    // The pools and the key-frame schemes, once.
    void Init();

    // The registries (AnimRegistry.cpp). Results: 0, or the codes of the
    // animation system (22 null argument, 24 wrong extension, 25 name too
    // long, 8 not registered, 12 / 13 no free model / hierarchy record, 29 no
    // file, 30 not loaded, 38 no hierarchy file, 10 too new, 1 corrupt).
    static constexpr int kModelRecords = 820;
    static constexpr int kHierarchyRecords = 200;
    enum AM_FileExt { kExtMXD = 0, kExtHXD = 2, kExtIFA = 4, kExtDFF = 5 };
    // Upper-cased, the kind's extension cut off; out holds 64 characters
    // and may be name itself.
    int ProcessAMFileName(const char* name, char* out, int kind);
    bool FindModel(uint32_t hash, const char* name, AM_Model** out);
    bool FindHierarchy(uint32_t hash, const char* name, AM_Hierarchy** out);
    int RegisterHierarchy(uint32_t hash, const char* name, void** out, class BufferedStream* stream);
    int LoadHierarchy(const char* name, uint32_t hash, int cached, AM_Hierarchy** inout);
    int CacheHierarchy(const char* name);
    int IsHierarchyLoaded(const char* name, void** out, uint32_t hash);
    void DecrementHierarchyRefCount(AM_Hierarchy* hierarchy);
    int LoadMGRFile(const char* path);
    int LoadMXDFile(const char* path);
    // Binds a registered model to its ".DFF" clump (the name's model file)
    // and loads its hierarchy: 0, 22, 12 / 29 for a model no list
    // registered, 1 when the clump does not load, or the hierarchy's error.
    int LoadModel(const char* name, uint32_t hash, int cached, AM_Model** inout);
    // Loads a model (and its hierarchy) to stay.
    int CacheModel(const char* path);
    // Forgets every registered model and hierarchy (tests and restarts of
    // the registries).
    void ResetRegistries();
    int RegisteredModels();
    int RegisteredHierarchies();
    // Animation groups (AnimGroups.cpp): 0, 22 null hierarchy, 2 bad index,
    // 6 no memory, 29 no file, 30 no reference held, 31 the group's size
    // does not hold its animations, 1 when some animations failed.
    int LoadAnimGroup(AM_Hierarchy* hierarchy, unsigned int group, class BufferedStream* stream);
    int LoadGroupMemory(AM_Hierarchy* hierarchy, unsigned int group, class BufferedStream* stream);
    int LoadAnimMemory(AM_Hierarchy* hierarchy, unsigned int group, class BufferedStream* stream);
    int UnLoadAnimGroup(AM_Hierarchy* hierarchy, unsigned int group);
    int AddRefToAnimGroup(AM_Hierarchy* hierarchy, unsigned int group);
    int RemoveRefFromAnimGroup(AM_Hierarchy* hierarchy, unsigned int group, int keep);
    int SetAnimGroupResident(AM_Hierarchy* hierarchy, unsigned int group, int on);
    // One animation of a group file into memory (its header, then the key
    // frames its scheme reads), bounded by size bytes; null when refused.
    CAnimAnimation* LoadAnim(const char* name, void* memory, uint32_t size, class BufferedStream* stream);
    // Groups held as one block up to this size; larger ones a block per
    // animation.
    static constexpr uint32_t kMaxGroupBlock = 50000;
    // The animation being read or sampled, the joint and the joints'
    // resting translations (null while a motion joint is evaluated).
    static inline const AM_Animation* g_pCurAnim = nullptr;
    static inline unsigned int g_uCurJoint = 0;
    static inline const CVector* g_pCurSkeletonTrans = nullptr;
    // A clump its owner keeps (never destroyed here) for a model, null to
    // take it back: 0, 22 no model, 7 already has one, 17 none to take back,
    // or the error of loading the model's hierarchy.
    int SetDFF(AM_Model* model, class CClump* clump);
    // A model from its ".MXD" on stream (always a new record), or without
    // one the registered model of the path: 8 when no model list or model
    // file registered it.
    int RegisterModel(const char* path, AM_Model** model, class BufferedStream* stream);
    // Sampling (AnimSampling.cpp): the pose of one animation at a time (0
    // to its length) into an interpolator of the model's node count; 22, 18
    // no hierarchy, 30 not loaded, 2 when the interpolator or the key frames
    // do not cover the nodes.
    int SetCurPose(struct CAnimInterpolator* interp, const AM_Animation* anim, float time, const AM_Model* model);
    int GetAnimFrame(const AM_Animation* anim, float time, int node, const AM_Model* model, CVector* outTranslation,
                     CQuaternion* outRotation);
    // Blends a towards b node by node into out, by weight and the weight
    // set's weight of each node.
    void AnimInterpolatorBlend(struct CAnimInterpolator* out, struct CAnimInterpolator* a, struct CAnimInterpolator* b,
                               float weight, const AM_WeightSet* set);
    // The events trackers passed in this update, with their animations (at
    // most kMaxEvents; later ones are not queued).
    static constexpr int kMaxEvents = 20;
    void AddEvent(const AM_Event* event, const AM_Animation* animation);
    int EventCount();
    const AM_Event* QueuedEvent(int index);
    const AM_Animation* QueuedEventAnimation(int index);
    void ClearEvents();
    // Delivers the queued events of type 0 to the object's event callback
    // (others are not delivered), then empties the queue.
    void InvokeEvents(AM_RenObj* object);
    // Counts the groups' timed references down by the frame's step.
    void UpdateAnimGroups();
    // Model instances (AnimInstances.cpp): 0, 22, 9 already holds one, 15
    // when 200 exist, 30 none to destroy, or the error of loading the model.
    static constexpr int kRenderObjects = 200;
    int CreateModelInstance(AM_RenObj* object, int animIndex, AM_Model* model, bool shareClump, bool playFirst);
    int DestroyModelInstance(AM_RenObj* object, bool keepClump);
    int RenderObjectCount();
    // The pools render objects' attachment and effector lists share.
    RV::BaseList* AttachmentPool();
    RV::BaseList* EffectorPool();
    // Clears a model record and returns it to the free pool.
    void FreeActiveModel(AM_Model* model);
    // Registered hierarchy n (in registration order), null past the end.
    AM_Hierarchy* RegisteredHierarchyAt(int n);
    // One instance fewer of the model; at none (and not cached) its clump
    // goes and an unregistered record returns to the pool.
    int CheckModel(AM_Model* model);
    // As RegisterModel, but the model's hierarchy is only named (64
    // characters into hierarchyName), for the cutscene loader.
    int RegisterCutsceneModel(const char* name, AM_Model** out, class BufferedStream* stream, char* hierarchyName);
    // Working poses: slot 0 names the pose being blended, 1 to 5 are 64-joint
    // interpolators made once.
    CAnimInterpolator* ScratchInterpolator(int slot);
    // Compacts the groups' memory on the main heap: everything, or ten
    // steps resumed where the last call stopped.
    void MoveMemory(bool full);
    // Moves one group's memory (its block whole, or each animation's own
    // block) and re-points its animations; the blocks moved.
    int MoveGroupMemory(AM_Hierarchy* hierarchy, unsigned int group);

    // The frame update (AnimFrameUpdate.cpp). dt in seconds; an object
    // without its 0x1 flag counts as off screen.
    void Update(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset);
    void UpdateAnim(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset);
    void UpdatePreRender(AM_RenObj* object, float dt, int onScreen, const CVector* rootOffset);
    int PreRender(AM_RenObj* object, float dt, const CVector* rootOffset, bool blend, bool force);
    // The layers blended into the object's pose (layer order is blend
    // order), root motion out, matrices marked for building.
    int BlendAnimTracks(AM_RenObj* object, float dt, const CVector* rootOffset);
    // Root motion alone, for an object nobody sees.
    int BlendAnimTracksOffScreen(AM_RenObj* object, float dt);
    // Clears the per-frame flags of every object with a model instance.
    void EndOfFrameUpdate();
    // Gives every atomic of the object's clump the sphere (centre, radius).
    void UpdateVisSphere(AM_RenObj* object, const CVector& centre, float radius);
    // The sphere callbacks: keep the atomic of the largest radius; give an
    // atomic a sphere (its world centre through its frame).
    static CAtomic* GetBiggestSphereCB(CAtomic* atomic, void* biggest);
    static CAtomic* SetBiggestSphereCB(CAtomic* atomic, void* sphere);

    // For each of count name hashes, the index of the animation of that name
    // hash in the hierarchy (given, or registered under name or hash), -1
    // where it has none; 22 without hashes and output or without any
    // hierarchy, 8 when it is not registered (all -1).
    int GetAnimIndex(const char* name, const unsigned* hashes, int* indices, unsigned count,
                     const AM_Hierarchy* hierarchy, unsigned hierarchyHash);

    // The one animation manager the game uses; its parts are made on first
    // use (Init makes them all) and kept for the program's life.
    static RV_AnimationManager gAnimationManager;

    // The manager's parts, each defined beside the operations that use it:
    // the model and hierarchy registries; the render-object list with the
    // scratch poses; the attachment and effector pools.
    struct Registries;
    struct Instances;
    struct Pools;
    Registries& Regs();
    Instances& Insts();
    Pools& AttachmentPools();

private:
    Registries* m_pRegistries = nullptr;
    Instances* m_pInstances = nullptr;
    Pools* m_pPools = nullptr;
};
