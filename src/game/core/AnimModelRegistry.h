#pragma once
// The animation models the model descriptions register with the animation
// manager (game/anim): one registered by path (0 when registered, as the
// manager answers), a socket's index by name hash and its joint and pose
// (false when the model has none), the indices of the animations of name
// hashes in the model's hierarchy (-1 each where it has none) and the
// clump a model animates. game/flow installs the manager's answer once at
// start-up (tests through the streaming services); until then nothing
// registers and no model has a socket or an animation.
#include <cstdint>

class CClump;
class CQuaternion;
class CVector;
struct AM_Model;

class IAnimModelRegistry {
public:
    virtual ~IAnimModelRegistry() = default;
    // Without the animation manager nothing registers: any answer but 0.
    virtual int RegisterAnimModel(const char* path, AM_Model** model) {
        (void)path, (void)model;
        return 1;
    }
    // A null model has no socket and animates no clump.
    bool AnimModelSocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) {
        return model != nullptr && SocketIndex(model, hash, index);
    }
    bool AnimModelSocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                             CVector* translation) {
        return model != nullptr && SocketPose(model, hash, joint, rotation, translation);
    }
    void AnimModelAnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) {
        for (unsigned i = 0; i < count; ++i) indices[i] = -1;
        AnimIndices(model, hashes, indices, count);
    }
    void SetAnimModelClump(AM_Model* model, CClump* clump) {
        if (model != nullptr) SetClump(model, clump);
    }

protected:
    // Asked for a model that is not null (AnimIndices: of any model, with
    // every index already -1).
    virtual bool SocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) {
        (void)model, (void)hash, (void)index;
        return false;
    }
    virtual bool SocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                            CVector* translation) {
        (void)model, (void)hash, (void)joint, (void)rotation, (void)translation;
        return false;
    }
    virtual void AnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) {
        (void)model, (void)hashes, (void)indices, (void)count;
    }
    virtual void SetClump(AM_Model* model, CClump* clump) { (void)model, (void)clump; }
};

// Null puts the resting answer back.
void SetAnimModelRegistry(IAnimModelRegistry* registry);
IAnimModelRegistry& AnimModelRegistry();
