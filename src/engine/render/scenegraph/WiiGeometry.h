#pragma once
// The console-side half of a scene-graph geometry: the character pipeline's
// three data blocks (actor layout, geometry palette, skin data), the actor
// built over them, and the operations that prepare, copy, draw and release
// it. The blocks follow the fixed part of the object in the geometry's own
// allocation, or lie in a loaded model image.
#include <cstdint>

#include "base/Vector.h"
#include "engine/render/character/Actor.h"
#include "formats/CharacterImage.h"
#include "engine/render/scenegraph/NativeGeometry.h"
#include "host/gx/GX.h"

class CMaterialList;
class CMatrix;

class CWiiGeometry : public NativeGeometry {
public:
    static constexpr int kMaxMatrices = kMaxBones;

    CWiiGeometry() = default;
    CWiiGeometry(const CWiiGeometry&) = delete;
    virtual uint32_t GetSize() const { return m_uSize; }
    ~CWiiGeometry() override;

    // NativeGeometry: the fixed part rounded up to 32 and each block rounded
    // up to 32.
    uint32_t GetCloneSize() const override;
    NativeGeometry* ConstructEmpty(void* where) const override;
    // The copy (CloneInto) into target's native object, with target's skin
    // matrices.
    void Clone(CGeometry* target) const override;
    bool HasDisplayData() const override { return m_pActor != nullptr; }
    int GetBoneCount() const override { return m_pActor ? m_pActor->numBones : 0; }
    // The layout declares a skin display object.
    bool IsSkinned() const override { return m_pActor && m_pActor->skinObject; }
    bool HasSkeleton() const override { return m_pActor && m_pActor->rootBone; }
    // The inverse of each bone's bind inverse.
    bool GetBindPose(CMatrix* bones, int count) const override;
    void SetWorldMatrix(const CMatrix& world) override;
    void Render(CMaterialList& materials, int count, CMatrix* bones, CMatrix* boneInvTransposes,
                bool unused) override;
    void Destroy() override;
    const CBoundingSphere& GetBoundingSphere() const override { return m_boundingSphere; }
    void SetBoundingSphere(const CBoundingSphere& sphere) override { m_boundingSphere = sphere; }

    // Copies every fixed field and each non-empty block into the room behind
    // this object (32-byte aligned, in the order layout, palette, skin). A
    // destination without room for them (SetRoom) gets no blocks and a
    // message instead of a write past its allocation.
    CWiiGeometry& operator=(const CWiiGeometry& src);

    // Bytes a geometry needs behind its fixed part to take these blocks.
    static uint32_t RoomFor(uint32_t layoutSize, uint32_t paletteSize, uint32_t skinSize);
    // The bytes its allocation holds behind GetSize().
    void SetRoom(uint32_t bytes) { m_uRoom = bytes; }
    // Points at blocks held elsewhere (a model image); nothing is copied.
    void SetBlocks(const uint8_t* layout, uint32_t layoutSize, const uint8_t* palette, uint32_t paletteSize,
                   const uint8_t* skin, uint32_t skinSize);
    // Names the model in messages (copied, cut to 31 characters; copies
    // keep it).
    void SetName(const char* name);

    // Reads the blocks (the layout, and when it names a palette the palette
    // and skin blocks) and drops any actor pointer. False, with a message
    // naming the model, when a block is corrupt or of the wrong version.
    bool FixUp();
    // FixUp, then an actor from the general heap; false (no actor) when the
    // model is rejected.
    bool InitActor();
    ACTActor* GetActor() const { return m_pActor; }
    // The skin block, or null when its size is 0.
    const uint8_t* GetSKNData() const { return m_uSkinSize ? m_pSkin : nullptr; }
    // count matrices of each array (at most 65; more are refused).
    void Render(const CMaterialList& materials, int count, const CMatrix* bones, const CMatrix* boneInvTransposes);
    // Copies this into target (whose room must hold the blocks), builds its
    // actor and, with skin matrices, writes them into the actor's forward
    // array. False when the copy is rejected.
    bool CloneInto(CWiiGeometry& target, const CMatrix* skinMatrices, uint32_t skinCount) const;

    // The two shared skinning arrays, refilled by every Render.
    static Mtx s_aBoneMatrices[kMaxMatrices];
    static Mtx s_aBoneInvTransposes[kMaxMatrices];

    uint32_t m_uSize = sizeof(CWiiGeometry);
    uint32_t m_auWords[3] = {};
    CBoundingSphere m_boundingSphere;  // the bounding centre, and the radius
    float m_afFloats4[4] = {};
    uint32_t m_uWord = 0;
    float m_afFloats3[3] = {};
    uint32_t m_uLayoutSize = 0;
    const uint8_t* m_pLayout = nullptr;
    uint32_t m_uPaletteSize = 0;
    const uint8_t* m_pPalette = nullptr;
    uint32_t m_uSkinSize = 0;
    const uint8_t* m_pSkin = nullptr;
    float m_fExtra = 0.0f;
    ACTActor* m_pActor = nullptr;

private:
    uint32_t m_uRoom = 0;
    char m_szName[32] = "native geometry";
    // The blocks read into host records.
    formats::ACTLayout m_layout;
    formats::GEOPalette m_palette;
    formats::SKHeader m_skin;
    bool m_bHasPalette = false;
    bool m_bHasSkin = false;
};
