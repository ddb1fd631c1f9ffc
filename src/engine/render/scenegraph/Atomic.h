#pragma once
// An atomic is one drawable piece of a model: a geometry bound to a frame,
// with flags, bounding spheres, an optional animation hierarchy (skinned
// models) and an optional render callback.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/NrBase.h"

class CFrame;
class CClump;
class CAnimHierarchy;

enum : uint32_t {
    ATOMIC_RENDER = 0x1,          // drawn only when set
    ATOMIC_DEFAULT = 0x2,         // set on construction
    ATOMIC_OWNFRAME = 0x4,        // draw with its own frame, not the clump's root
    ATOMIC_OWNFRAME2 = 0x8,       // the same
    ATOMIC_TEXKINDS = 0x10,       // the texture kinds below are collected
    ATOMIC_HAS_MASKED = 0x20,     // some material has a two-image texture
    ATOMIC_HAS_OPAQUE = 0x40,     // some material has a single-image texture
    ATOMIC_NODE2 = 0x100,         // skinned: skeleton root to node 2; rigid: offset by node 2
    ATOMIC_NO_NODE1 = 0x1000,     // skinned: do not move the skeleton root to node 1
};

class CAtomic : public NrBase {
public:
    using RenderCallback = CAtomic* (*)(CAtomic*);
    // Chooses the hardware lights for a world position (flags, limit).
    using LightSetup = void (*)(const CVector& position, uint32_t flags, int limit);

    CAtomic();
    CAtomic(const CAtomic&) = delete;
    CAtomic& operator=(const CAtomic&) = delete;
    // With no references left: releases the display list and deletes its
    // frame. Always leaves its clump's list.
    ~CAtomic() override;

    // The two shared arrays of kMaxBones matrices every draw uses.
    static void Init();
    static void Shutdown();
    static CMatrix* GetForwardMatrices() { return ms_pForward; }
    static CMatrix* GetInverseMatrices() { return ms_pInverse; }

    // Leaves the old frame's atomic list and joins the new one's.
    void SetFrame(CFrame* frame);
    // SetFrame for a clone: the free-standing frame copy it was given (no
    // parent, no children, no other atomic, not its clump's root) is its
    // own and goes, rather than being stranded.
    void MoveToFrame(CFrame* frame);
    CFrame* GetFrame() const { return m_pFrame; }
    void SetGeometry(CGeometry* geometry) { m_pGeometry = geometry; }
    CGeometry* GetGeometry() const { return m_pGeometry; }
    void SetHierarchy(CAnimHierarchy* hierarchy) { m_pHierarchy = hierarchy; }
    CAnimHierarchy* GetHierarchy() const { return m_pHierarchy; }
    void SetFlags(uint32_t flags) { m_nFlags = flags; }
    uint32_t GetFlags() const { return m_nFlags; }
    CClump* GetClump() const { return m_pClump; }
    void SetRenderCallback(RenderCallback cb) { m_pRenderCallback = cb; }

    // Centre into the local sphere, radius into both.
    void SetBoundingSphere(const CVector& sphere);
    void SetBoundingSphere(const CBoundingSphere& sphere);

    // A copy sharing (or, for a fresh model, owning) the geometry, with a
    // free-standing copy of the frame; null when memory is short.
    CAtomic* Clone() const;
    // Leaves its frame, drops its reference and deletes it when none is left.
    static int Destroy(CAtomic* atomic);
    static int DestroyDisplayList(CAtomic* atomic);

    void CollectAlphaTextureInfo();
    bool isGoingToRender();
    void Render(bool unused);
    void FixUp();

    // The light choice for free-standing atomics (the scene lights install it).
    static void SetLightSetup(LightSetup fn) { ms_pfnLightSetup = fn; }

    CAtomic* m_pNext = nullptr;  // the owning clump's atomic list
    CAtomic* m_pPrev = nullptr;
    CFrame* m_pFrame = nullptr;
    CGeometry* m_pGeometry = nullptr;
    CClump* m_pClump = nullptr;
    CAnimHierarchy* m_pHierarchy = nullptr;  // not owned
    uint32_t m_nFlags = ATOMIC_RENDER | ATOMIC_DEFAULT;
    uint32_t m_nUser = 0;  // model index, or a vehicle part's marks
    CAtomic* m_pFrameNext = nullptr;  // the frame's atomic list
    CAtomic* m_pFramePrev = nullptr;
    CVector m_bsphere;       // local centre, radius in w
    CVector m_worldBsphere;  // world centre, radius in w
    RenderCallback m_pRenderCallback = nullptr;
    int32_t m_nRefCount = 0;
    uint32_t m_nSpare = 0;

    static LightSetup ms_pfnLightSetup;

private:
    bool PassesTextureSwitches();
    static CMatrix* ms_pForward;
    static CMatrix* ms_pInverse;
};

// The U and V texture offsets of the current draw.
extern float gUVAnimOfs[2];

// Trace point of a draw: its name and the states it sees (depth write,
// blend, alpha compare, UV offsets, the first material's alpha).
void TraceDrawStates(const char* name, const CAtomic* firstAtomic);
