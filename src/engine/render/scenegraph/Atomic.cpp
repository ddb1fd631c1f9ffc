/*
 * Draws one geometry at a time and manages what a drawable holds: its place in a frame's list, its
 * clump, its reference count and its geometry. Render tests the flags, the texture switches and
 * the callback, picks a frame, then takes one of three paths: animated skin, skin in its bind
 * pose, or rigid model. These paths share two static matrix arrays, so one draw overwrites the
 * last one's matrices. Init must run before the first draw, or Render returns early. Clone gives a
 * copy one reference, which Destroy takes away again.
 */
#include "engine/render/scenegraph/Atomic.h"

#include <new>

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Texture.h"

float gUVAnimOfs[2] = {0.0f, 0.0f};

CMatrix* CAtomic::ms_pForward = nullptr;
CMatrix* CAtomic::ms_pInverse = nullptr;
CAtomic::LightSetup CAtomic::ms_pfnLightSetup = nullptr;

void TraceDrawStates(const char* name, const CAtomic* firstAtomic) {
    int zwrite = 0, src = 0, dst = 0, cmp = 0;
    QvlRenderStateGet(QVLRS_ZWRITE, &zwrite);
    QvlRenderStateGet(QVLRS_SRCBLEND, &src);
    QvlRenderStateGet(QVLRS_DESTBLEND, &dst);
    QvlRenderStateGet(QVLRS_ALPHACOMPARE0, &cmp);
    int alpha = -1;
    if (firstAtomic != nullptr && firstAtomic->m_pGeometry != nullptr &&
        firstAtomic->m_pGeometry->m_materials.m_numMaterials > 0) {
        alpha = firstAtomic->m_pGeometry->m_materials.m_pMaterials[0].m_colour.alpha;
    }
    MARROWFEN_TRACE(name, zwrite, src, dst, cmp, gUVAnimOfs[0], gUVAnimOfs[1], alpha);
    (void)zwrite, (void)src, (void)dst, (void)cmp, (void)alpha;
}

CAtomic::CAtomic() { m_type = NRTYPE_ATOMIC; }

CAtomic::~CAtomic() {
    // Clone sets the count to 1 only at its end, so a copy given up half-way still has 0 and takes
    // its frame with it here. With references left, the frame is kept.
    if (m_nRefCount == 0) {
        if (m_pGeometry != nullptr) DestroyDisplayList(this);
        CFrame* frame = m_pFrame;
        if (frame != nullptr) {
            frame->RemoveObject(this);
            m_pFrame = nullptr;
            delete frame;
        }
    }
    if (m_pClump != nullptr) m_pClump->RemoveAtomic(this);
}

void CAtomic::Init() {
    MARROWFEN_TRACE("CAtomic::Init");
    if (ms_pForward == nullptr) ms_pForward = new CMatrix[NativeGeometry::kMaxBones];
    if (ms_pInverse == nullptr) ms_pInverse = new CMatrix[NativeGeometry::kMaxBones];
}

void CAtomic::Shutdown() {
    delete[] ms_pForward;
    delete[] ms_pInverse;
    // Null lets Init allocate afresh and makes Render return before it touches the arrays.
    ms_pForward = nullptr;
    ms_pInverse = nullptr;
}

void CAtomic::SetFrame(CFrame* frame) {
    if (m_pFrame != nullptr) m_pFrame->RemoveObject(this);
    m_pFrame = frame;
    if (frame != nullptr) frame->AddObject(this);
}

void CAtomic::MoveToFrame(CFrame* frame) {
    CFrame* old = m_pFrame;
    SetFrame(frame);
    // Tested after SetFrame, since only then has this atomic left the old frame's list. Before
    // that, its own entry in the list would keep the frame from being deleted.
    if (old == nullptr || old == frame || old->m_pParent != nullptr || old->m_pChild != nullptr ||
        old->m_pFirstAtomic != nullptr || (m_pClump != nullptr && m_pClump->GetFrame() == old))
        return;
    delete old;
}

void CAtomic::SetBoundingSphere(const CVector& sphere) {
    m_bsphere.x = sphere.x;
    m_bsphere.y = sphere.y;
    m_bsphere.z = sphere.z;
    m_bsphere.w = sphere.w;
    m_worldBsphere.w = sphere.w;
}

void CAtomic::SetBoundingSphere(const CBoundingSphere& sphere) {
    CVector v = sphere.center;
    v.w = sphere.radius;
    SetBoundingSphere(v);
}

CAtomic* CAtomic::Clone() const {
    CAtomic* copy = new (std::nothrow) CAtomic;
    if (copy == nullptr) return nullptr;
    if (m_pFrame != nullptr) {
        CFrame* frame = new (std::nothrow) CFrame;
        if (frame == nullptr) {
            delete copy;
            return nullptr;
        }
        *frame = *m_pFrame;
        copy->SetFrame(frame);
        copy->m_pFrameNext = copy->m_pFramePrev = nullptr;
    }
    if (m_pGeometry != nullptr) {
        copy->m_pGeometry = m_pGeometry->Clone();
        if (copy->m_pGeometry == nullptr) {
            // No geometry taken: the frame goes with the atomic.
            delete copy;
            return nullptr;
        }
        copy->SetBoundingSphere(copy->m_pGeometry->GetBoundingSphere());
    }
    // Texture kinds already collected are copied with the flags, so the clone does not scan its
    // materials again.
    copy->m_nFlags = m_nFlags;
    copy->m_pRenderCallback = m_pRenderCallback;
    copy->m_nUser = m_nUser;
    copy->m_nRefCount = 1;
    return copy;
}

int CAtomic::Destroy(CAtomic* atomic) {
    if (atomic == nullptr) return 1;
    if (atomic->m_pFrame != nullptr) atomic->m_pFrame->RemoveObject(atomic);
    DestroyDisplayList(atomic);
    // With one reference the count has just reached 0 and the atomic goes; with two it stands at 1
    // and the atomic lives on, though already out of its frame's list.
    if (atomic->m_nRefCount == 0) delete atomic;
    return 1;
}

int CAtomic::DestroyDisplayList(CAtomic* atomic) {
    // Compares the count before the decrement: 1 becomes 0 and releases the geometry, 2 becomes 1
    // and keeps it.
    if (atomic->m_nRefCount-- == 1 && atomic->m_pGeometry != nullptr) {
        CGeometry::DestroyDisplayList(atomic->m_pGeometry);
        atomic->m_pGeometry = nullptr;
    }
    return 1;
}

void CAtomic::CollectAlphaTextureInfo() {
    if (m_pGeometry == nullptr) return;
    const CMaterialList& list = m_pGeometry->m_materials;
    for (uint32_t i = 0; i < list.m_numMaterials; ++i) {
        const CTexture* tex = list.m_pMaterials[i].GetTexture();
        if (tex == nullptr) continue;
        m_nFlags |= tex->HasAlphaTexture() ? ATOMIC_HAS_MASKED : ATOMIC_HAS_OPAQUE;
    }
}

bool CAtomic::PassesTextureSwitches() {
    // The scan runs once, and ATOMIC_TEXKINDS marks it done even when no texture was found. After
    // a change of textures the old kinds stay until that bit and the kind bits are cleared.
    if (!(m_nFlags & ATOMIC_TEXKINDS)) {
        CollectAlphaTextureInfo();
        m_nFlags |= ATOMIC_TEXKINDS;
    }
    // An atomic without textures has neither kind bit, so it is dropped while either switch is on.
    if (Shader::m_bRenderOnlyAlpha && !(m_nFlags & ATOMIC_HAS_MASKED)) return false;
    if (Shader::m_bRenderOnlyOpaque && !(m_nFlags & ATOMIC_HAS_OPAQUE)) return false;
    return true;
}

// Not a pure query, as the first call may store the texture kinds in m_nFlags. The render callback
// is not asked, so Render can still skip an atomic accepted here.
bool CAtomic::isGoingToRender() {
    if (!(m_nFlags & ATOMIC_RENDER)) return false;
    return PassesTextureSwitches();
}

void CAtomic::FixUp() {
    if (m_pGeometry != nullptr) m_pGeometry->FixUp();
}

void CAtomic::Render(bool) {
    TraceDrawStates("CAtomic::Render", this);
    if (!(m_nFlags & ATOMIC_RENDER)) return;
    if (!PassesTextureSwitches()) return;
    // A null answer cancels the draw. The geometry is read afterwards, so one that the callback
    // swaps in is the one drawn.
    if (m_pRenderCallback != nullptr && m_pRenderCallback(this) == nullptr) return;
    CGeometry* geometry = m_pGeometry;
    if (geometry == nullptr) return;
    geometry->UpdateTimeStamp();
    CMaterial::sm_bApplyMatColor = (geometry->m_nFlags & CGeometry::FLAG_APPLY_MATCOLOR) != 0;

    CFrame* frame = nullptr;
    // The clump's root places its atomics unless a flag asks for their own frame. An atomic that
    // should use its own frame but has none falls back to the root.
    if (m_pClump == nullptr || (m_nFlags & (ATOMIC_OWNFRAME | ATOMIC_OWNFRAME2)))
        frame = m_pFrame;
    else
        frame = m_pClump->m_pFrame;
    if (frame == nullptr && m_pClump != nullptr) frame = m_pClump->m_pFrame;
    if (frame == nullptr) return;
    NativeGeometry* native = geometry->GetNative();
    if (native == nullptr || !native->HasDisplayData()) return;
    // The shared matrix arrays exist once the game has started the atomics.
    if (ms_pForward == nullptr || ms_pInverse == nullptr) return;

    // Atomics in a clump are left out because CClump::Render chooses the lights for the whole
    // clump.
    if (m_pClump == nullptr && ms_pfnLightSetup != nullptr) ms_pfnLightSetup(frame->GetLTM().pos, 1, 255);

    CAnimHierarchy* h = m_pHierarchy;
    // Stays 0 when there are no matrices, so the later tests on nodes also guard the reads through
    // h.
    const int nodes = h != nullptr && h->m_pMatrices != nullptr ? h->m_nNodes : 0;
    const bool skinned = native->IsSkinned() && native->HasSkeleton() && nodes > 0;

    if (skinned) {
        // More nodes than the shared arrays hold cannot be drawn.
        if (nodes > NativeGeometry::kMaxBones) return;
        CMatrix* mats = h->m_pMatrices;
        CVector offset;
        // Node 2 needs at least three nodes; with only two, ATOMIC_NODE2 falls through to the node
        // 1 test. With node 0 at x = 1 and node 1 at x = 4, the offset is 3 and the root is drawn
        // at 4.
        if ((m_nFlags & ATOMIC_NODE2) && nodes > 2)
            offset = mats[2].pos - mats[0].pos;
        else if (nodes >= 2 && !(m_nFlags & ATOMIC_NO_NODE1))
            offset = mats[1].pos - mats[0].pos;
        offset.w = 0.0f;
        mats[0].pos += offset;
        const CMatrix working = mats[0];
        native->SetWorldMatrix(working);
        // The root's inverse makes the other bones relative to the root, whose own placement is
        // already in the world matrix.
        CMatrix inverse;
        if (!inverse.FullInvert(&working)) inverse = CMatrix();
        for (int i = 1; i < nodes; ++i) {
            CMatrix::Multiply(ms_pForward[i], mats[i], inverse);
            CMatrix inv;
            if (!inv.FullInvert(&ms_pForward[i])) inv = CMatrix();
            // The transposed inverse is the usual matrix for normals, as it keeps them
            // perpendicular to the surface under uneven scale.
            inv.Transpose();
            ms_pInverse[i] = inv;
        }
        native->Render(geometry->m_materials, nodes, ms_pForward, ms_pInverse, false);
        // The matrices belong to the hierarchy, so the shift is undone; otherwise its next reader
        // would find the root moved.
        mats[0].pos -= offset;
        return;
    }

    if (native->IsSkinned() && native->HasSkeleton()) {
        // No animation drives this skin (a plain object's model): it stands
        // in its bind pose on the chosen frame. The bones are handed over
        // relative to the frame, as an animated skin's are relative to its
        // root, so its skin matrices come out as the identity and the frame
        // places it, lit and fogged as the frame's own geometry.
        const int bones = native->GetBoneCount();
        if (bones <= 0 || bones > NativeGeometry::kMaxBones) return;
        if (!native->GetBindPose(ms_pForward, bones)) return;
        for (int i = 0; i < bones; ++i) {
            CMatrix inv;
            if (!inv.FullInvert(&ms_pForward[i])) inv = CMatrix();
            inv.Transpose();
            ms_pInverse[i] = inv;
        }
        native->SetWorldMatrix(frame->GetLTM());
        native->Render(geometry->m_materials, bones, ms_pForward, ms_pInverse, false);
        return;
    }

    CMatrix working = frame->GetLTM();
    if (native->HasSkeleton()) {
        if ((m_nFlags & ATOMIC_NODE2) && nodes > 2) {
            working.pos.x = h->m_pMatrices[2].pos.x;
            working.pos.y = h->m_pMatrices[2].pos.y;
            working.pos.z = h->m_pMatrices[2].pos.z;
        }
        native->SetWorldMatrix(working);
    }
    const int bones = native->GetBoneCount();
    if (bones < 0 || bones > NativeGeometry::kMaxBones) return;
    for (int n = 0; n < bones; ++n) {
        if (h == nullptr || h->m_pMatrices == nullptr) {
            ms_pForward[n] = frame->GetLTM();
        } else if (n < nodes) {
            // With 3 nodes, 5 bones and ATOMIC_NODE2, bones 0 to 2 take their own node's matrix
            // and bones 3 and 4 repeat bone 2's. Without the flag, bones 3 and 4 get the chosen
            // frame's matrix, shifted by the local position of the atomic's own frame if it has
            // one.
            ms_pForward[n] = h->m_pMatrices[n];
        } else if ((m_nFlags & ATOMIC_NODE2) && n > 0) {
            ms_pForward[n] = ms_pForward[n - 1];
        } else {
            ms_pForward[n] = frame->GetLTM();
            if (m_pFrame != nullptr) {
                ms_pForward[n].pos.x += m_pFrame->m_local.pos.x;
                ms_pForward[n].pos.y += m_pFrame->m_local.pos.y;
                ms_pForward[n].pos.z += m_pFrame->m_local.pos.z;
            }
        }
    }
    // No inverses are worked out on this path; the forward array is passed for both.
    native->Render(geometry->m_materials, bones, ms_pForward, ms_pForward, false);
}
