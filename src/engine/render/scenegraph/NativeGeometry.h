#pragma once
// What the scene graph asks of a geometry's console-native half (the data
// blocks the character pipeline draws from and the actor built over them).
// The native geometry class derives from this; it is constructed inside its
// CGeometry's data (CGeometry::Create) and destroyed with it.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

class CGeometry;
class CMaterialList;

struct CBoundingSphere {
    CVector center;
    float radius = 0.0f;
};

class NativeGeometry {
public:
    // The most matrices one draw hands over.
    static constexpr int kMaxBones = 65;

    NativeGeometry() = default;
    NativeGeometry(const NativeGeometry&) = delete;
    NativeGeometry& operator=(const NativeGeometry&) = delete;
    virtual ~NativeGeometry() = default;

    // Bytes a copy of this object needs: its fixed part and each data block
    // rounded up to a multiple of 32.
    virtual uint32_t GetCloneSize() const = 0;
    // A constructed, empty native object of this kind placed at where.
    virtual NativeGeometry* ConstructEmpty(void* where) const = 0;
    // Copies this object and its data into target's native object (made by
    // ConstructEmpty in target's data) and makes it drawable.
    virtual void Clone(CGeometry* target) const = 0;

    // Display data (the actor); without it nothing is drawn.
    virtual bool HasDisplayData() const = 0;
    virtual int GetBoneCount() const = 0;
    // The display data declares skinning data.
    virtual bool IsSkinned() const = 0;
    virtual bool HasSkeleton() const = 0;
    // The pose a skinned geometry stands in without an animation
    // hierarchy: each of the first count bones at its bind matrix, in the
    // model's own space. False when there is none to give (no actor, no
    // skin, or fewer bones than count).
    virtual bool GetBindPose(CMatrix* bones, int count) const = 0;
    // The display object's world matrix for the next draw (kept in its
    // transposed GPU form).
    virtual void SetWorldMatrix(const CMatrix& world) = 0;
    // count is at most kMaxBones.
    virtual void Render(CMaterialList& materials, int count, CMatrix* bones, CMatrix* boneInvTransposes,
                        bool unused) = 0;
    // Releases the display data.
    virtual void Destroy() = 0;

    virtual const CBoundingSphere& GetBoundingSphere() const = 0;
    virtual void SetBoundingSphere(const CBoundingSphere& sphere) = 0;
};
