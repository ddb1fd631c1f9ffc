/*
 * Carries a geometry's three data blocks from raw bytes to a drawable actor, and into copies.
 * InitActor runs FixUp to read the blocks into records held in the object, then creates the actor
 * from those records; Render and GetBindPose work on that actor. A copy is made in steps:
 * ConstructEmpty places an object and notes its room, then CloneInto assigns fields and blocks and
 * builds a separate actor. Two static matrix arrays are shared by all instances, so their contents
 * last only until the next Render.
 */
#include "engine/render/scenegraph/WiiGeometry.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <new>

#include "base/Matrix.h"
#include "engine/render/character/Controls.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/scenegraph/Geometry.h"

Mtx CWiiGeometry::s_aBoneMatrices[CWiiGeometry::kMaxMatrices];
Mtx CWiiGeometry::s_aBoneInvTransposes[CWiiGeometry::kMaxMatrices];

namespace {

// Adding 31 and clearing the low five bits rounds up but leaves multiples alone: 33 becomes 64, 64
// stays 64 and 0 stays 0.
uint32_t Round32(uint32_t n) { return (n + 31u) & ~31u; }

uint8_t* Align32(uint8_t* p) {
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((v + 31u) & ~uintptr_t(31));
}

}  // namespace

CWiiGeometry::~CWiiGeometry() { Destroy(); }

uint32_t CWiiGeometry::RoomFor(uint32_t layoutSize, uint32_t paletteSize, uint32_t skinSize) {
    // The extra 32 bytes cover the gap before the first block when the fixed part does not end on
    // a 32-byte boundary. Sizes 100, 0 and 40 give 32 + 128 + 0 + 64 = 224.
    return 32 + Round32(layoutSize) + Round32(paletteSize) + Round32(skinSize);
}

void CWiiGeometry::SetBlocks(const uint8_t* layout, uint32_t layoutSize, const uint8_t* palette,
                             uint32_t paletteSize, const uint8_t* skin, uint32_t skinSize) {
    // Pointer and size are kept in step: if either is zero, both are stored as empty. The bytes
    // are borrowed, so their owner must keep them alive while this object points at them.
    m_pLayout = layoutSize ? layout : nullptr;
    m_uLayoutSize = m_pLayout ? layoutSize : 0;
    m_pPalette = paletteSize ? palette : nullptr;
    m_uPaletteSize = m_pPalette ? paletteSize : 0;
    m_pSkin = skinSize ? skin : nullptr;
    m_uSkinSize = m_pSkin ? skinSize : 0;
}

CWiiGeometry& CWiiGeometry::operator=(const CWiiGeometry& src) {
    if (this == &src) return *this;
    // The actor belongs to the source: the copy builds its own.
    Destroy();
    // m_uSize and m_uRoom are not copied, because they describe this object's own allocation and
    // the room limits the block copies below.
    std::memcpy(m_auWords, src.m_auWords, sizeof m_auWords);
    m_boundingSphere = src.m_boundingSphere;
    std::memcpy(m_afFloats4, src.m_afFloats4, sizeof m_afFloats4);
    m_uWord = src.m_uWord;
    std::memcpy(m_afFloats3, src.m_afFloats3, sizeof m_afFloats3);
    m_fExtra = src.m_fExtra;
    std::memcpy(m_szName, src.m_szName, sizeof m_szName);
    m_uLayoutSize = src.m_uLayoutSize;
    m_uPaletteSize = src.m_uPaletteSize;
    m_uSkinSize = src.m_uSkinSize;
    // Cleared first, so a block that is skipped or does not fit ends as null with size 0 and does
    // not keep an old address.
    m_pLayout = m_pPalette = m_pSkin = nullptr;
    uint8_t* start = reinterpret_cast<uint8_t*>(this) + GetSize();
    uint8_t* end = start + m_uRoom;
    uint8_t* at = start;
    const uint8_t* sources[3] = {src.m_pLayout, src.m_pPalette, src.m_pSkin};
    uint32_t* sizes[3] = {&m_uLayoutSize, &m_uPaletteSize, &m_uSkinSize};
    const uint8_t** targets[3] = {&m_pLayout, &m_pPalette, &m_pSkin};
    for (int i = 0; i < 3; ++i) {
        if (*sizes[i] == 0 || !sources[i]) {
            *sizes[i] = 0;
            continue;
        }
        at = Align32(at);
        // Aligning can push the position past the end, so that is tested first: the negative
        // difference would turn into a huge size_t and let the copy through.
        if (at > end || *sizes[i] > size_t(end - at)) {
            std::fprintf(stderr, "%s: no room for its %u-byte data block; copy left without it\n",
                         m_szName, unsigned(*sizes[i]));
            *sizes[i] = 0;
            continue;
        }
        std::memcpy(at, sources[i], *sizes[i]);
        *targets[i] = at;
        at += *sizes[i];
    }
    return *this;
}

bool CWiiGeometry::FixUp() {
    const char* what = m_szName;
    // The pointer is dropped without a release, so a caller that still holds an actor must call
    // Destroy first, as InitActor does.
    m_pActor = nullptr;
    m_bHasPalette = m_bHasSkin = false;
    if (!formats::ActorLayoutFixup(m_layout, m_pLayout, m_uLayoutSize, what)) return false;
    if (m_layout.paletteName) {
        // An empty palette block is not an error: the model loads without palette and skin. The
        // skin is read only behind a palette that was read.
        if (m_uPaletteSize != 0) {
            if (!formats::LoadGeoPaletteFixup(m_palette, m_pPalette, m_uPaletteSize, what)) return false;
            m_bHasPalette = true;
            if (m_uSkinSize != 0) {
                if (!formats::SKNLoadFixup(m_skin, m_pSkin, m_uSkinSize, what)) return false;
                m_bHasSkin = true;
            }
        }
    }
    return true;
}

bool CWiiGeometry::InitActor() {
    Destroy();
    if (!FixUp()) return false;
    m_pActor = ACTKmrCreate(m_layout, m_bHasPalette ? &m_palette : nullptr, m_bHasSkin ? &m_skin : nullptr,
                            m_szName);
    return m_pActor != nullptr;
}

void CWiiGeometry::SetName(const char* name) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "native geometry");
}

uint32_t CWiiGeometry::GetCloneSize() const {
    return Round32(GetSize()) + Round32(m_uLayoutSize) + Round32(m_uPaletteSize) + Round32(m_uSkinSize);
}

NativeGeometry* CWiiGeometry::ConstructEmpty(void* where) const {
    // The target's data is 32-byte aligned and GetCloneSize bytes long.
    CWiiGeometry* copy = new (where) CWiiGeometry;
    // GetCloneSize rounds the fixed part up to 32, so the padding behind it counts as room and the
    // blocks still fit after alignment.
    copy->SetRoom(GetCloneSize() - copy->GetSize());
    std::memcpy(copy->m_szName, m_szName, sizeof m_szName);
    return copy;
}

void CWiiGeometry::Clone(CGeometry* target) const {
    if (!target) return;
    CWiiGeometry* native = dynamic_cast<CWiiGeometry*>(target->GetNative());
    if (!native) return;
    const CSkin* skin = target->GetSkin();
    std::vector<CMatrix> matrices;
    if (skin) {
        for (int i = 0; i < skin->GetNumMatrices(); ++i) matrices.push_back(*skin->GetMatrix(i));
    }
    CloneInto(*native, matrices.empty() ? nullptr : matrices.data(), uint32_t(matrices.size()));
}

bool CWiiGeometry::GetBindPose(CMatrix* bones, int count) const {
    // On failure nothing is written to bones; on success the caller's array must hold count
    // entries.
    if (!m_pActor || !m_pActor->bindInverse || count < 0 || count > int(m_pActor->numBones)) return false;
    for (int i = 0; i < count; ++i) {
        Mtx bind;
        chrmtx::Inverse(m_pActor->bindInverse[i], bind);
        // GX rows hold the matrix's columns.
        CMatrix& m = bones[i];
        m = CMatrix();
        m.right = CVector(bind[0][0], bind[1][0], bind[2][0]);
        m.forward = CVector(bind[0][1], bind[1][1], bind[2][1]);
        m.up = CVector(bind[0][2], bind[1][2], bind[2][2]);
        m.pos = CVector(bind[0][3], bind[1][3], bind[2][3]);
    }
    return true;
}

void CWiiGeometry::SetWorldMatrix(const CMatrix& world) {
    if (!m_pActor || !m_pActor->skinObject) return;
    Mtx m;
    world.TransposeTo(m);
    DOSetWorldMatrix(*m_pActor->skinObject, m);
}

void CWiiGeometry::Render(CMaterialList& materials, int count, CMatrix* bones, CMatrix* boneInvTransposes, bool) {
    Render(static_cast<const CMaterialList&>(materials), count, bones, boneInvTransposes);
}

void CWiiGeometry::Render(const CMaterialList& materials, int count, const CMatrix* bones,
                          const CMatrix* boneInvTransposes) {
    // Checked before the loop because the shared arrays have a fixed length; a refused call draws
    // nothing and leaves them as they were.
    if (count > kMaxMatrices || count < 0) {
        std::fprintf(stderr, "%s: %d bone matrices refused (at most %d)\n", m_szName,
                     count, kMaxMatrices);
        return;
    }
    for (int i = 0; i < count; ++i) {
        bones[i].TransposeTo(s_aBoneMatrices[i]);
        boneInvTransposes[i].TransposeTo(s_aBoneInvTransposes[i]);
    }
    if (m_pActor) {
        ACTKmrRender(*m_pActor, *QvlGetViewMatrix(), 1, s_aBoneMatrices, s_aBoneInvTransposes, &materials);
    }
    // Reached without an actor too, but not after a refused count.
    QvlSetWorldMatrix(CMatrix(), 0);
}

void CWiiGeometry::Destroy() {
    if (m_pActor) ACTKmrRelease(m_pActor);
}

bool CWiiGeometry::CloneInto(CWiiGeometry& target, const CMatrix* skinMatrices, uint32_t skinCount) const {
    target.Destroy();
    // The assignment copies the blocks into target's own room, so InitActor reads those bytes and
    // not this object's.
    target = *this;
    target.m_pActor = nullptr;
    if (!target.InitActor()) return false;
    ACTActor& actor = *target.m_pActor;
    if (skinMatrices && actor.forward) {
        // Stops at the shorter of the two counts; forward matrices beyond it keep what the actor's
        // creation gave them.
        for (uint32_t i = 0; i < skinCount && i < actor.numBones; ++i) skinMatrices[i].TransposeTo(actor.forward[i]);
    }
    return true;
}
