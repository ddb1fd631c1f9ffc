#include "game/peds/clothing/ModelBuilder.h"

#include <cstdio>
#include <new>

#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/ModelIndices.h"
#include "game/peds/clothing/ClothingTypes.h"
#include "game/streaming/AccessoryModelInfo.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "host/OSSystem.h"
#include "host/OSThread.h"
#include "host/gx/GX.h"

ModelBuilder* ModelBuilder::g_pModelBuilder = nullptr;
int ModelBuilder::ms_lockWaitMs = 2000;

namespace {

constexpr int kModelBuilderRequestFlags = 9;

// A dictionary of the store streamed in at once for the builder. Only what
// this build loaded is removed again: a dictionary something else had
// loaded stays for its user.
class BuilderTxd {
public:
    explicit BuilderTxd(int slot) : m_slot(slot) {
        if (slot < 0) return;
        m_wasLoaded = CTxdStore::GetDictionary(slot) != nullptr;
        if (!m_wasLoaded) {
            CStreaming::RequestTxd(slot, kModelBuilderRequestFlags);
            CStreaming::LoadAllRequestedModels(true);
        }
    }
    ~BuilderTxd() {
        if (m_slot >= 0 && !m_wasLoaded) CStreaming::RemoveTxd(m_slot);
    }
    BuilderTxd(const BuilderTxd&) = delete;
    BuilderTxd& operator=(const BuilderTxd&) = delete;

    CTexture* First() const { return m_slot >= 0 ? GetFirstTexture(CTxdStore::GetDictionary(m_slot)) : nullptr; }

private:
    int m_slot;
    bool m_wasLoaded = false;
};

int SlotOfHash(unsigned int hash) { return hash != 0 ? CTxdStore::FindTxdSlot(hash, -1) : -1; }

float ScreenWidth() { return cGu::smWidth != 0 ? float(cGu::smWidth) : 640.0f; }
float ScreenHeight() { return cGu::smHeight != 0 ? float(cGu::smHeight) : 480.0f; }

// A texture over pixels it owns (new[]), described as a 256 x 256 RGBA8
// image with clamped addressing and linear filtering.
CTexture* MakeComposedTexture(uint8_t* pixels, uint32_t size, const char* name) {
    CTexture* texture = new (std::nothrow) CTexture();
    if (texture == nullptr) {
        delete[] pixels;
        return nullptr;
    }
    GXTexObj* obj = texture->GetTexObj(0);
    GXInitTexObj(obj, pixels, ModelBuilder::kSize, ModelBuilder::kSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    texture->SetPixelDataSize(size);
    texture->SetPixelData(pixels, CTexture::PixelDataOwnership::Adopted);
    texture->SetName(name);
    texture->SetWidth(ModelBuilder::kSize);
    texture->SetHeight(ModelBuilder::kSize);
    texture->SetDepth(1);
    texture->SetFormat(GX_TF_RGBA8);
    DCFlushRange(pixels, size);
    return texture;
}

void DestroyLooseTexture(CTexture* texture) {
    if (texture == nullptr) return;
    texture->Destroy();
    delete texture;
}

// The corner quad of one texture, full size, white and opaque.
void DrawCornerQuad(const CTexture* texture) {
    NrRenderer::DrawQuad2d(0.0f, 0.0f, float(ModelBuilder::kSize) / ScreenWidth(),
                           float(ModelBuilder::kSize) / ScreenHeight(), 255, 255, 255, 255,
                           const_cast<CTexture*>(texture), false, 0, 0);
}

}  // namespace

ModelBuilder::ModelBuilder() {
    compositeBufferSize = GXGetTexBufferSize(kSize, kSize, GX_TF_RGBA8, GX_FALSE, 0);
}

ModelBuilder* ModelBuilder::getInstance() {
    if (g_pModelBuilder == nullptr) g_pModelBuilder = new ModelBuilder();
    return g_pModelBuilder;
}

bool ModelBuilder::HoldGraphicsBounded() {
    BlockedRendering& lock = BlockedRendering::getInstance();
    for (int waited = 0;; ++waited) {
        if (lock.holdGraphics("ModelBuilder.cpp", __LINE__)) return true;
        if (waited >= ms_lockWaitMs) return false;
        OSSleepMilliseconds(1);
    }
}

CAtomic* NrAtomicAdcSkinPipeAttachCB(CAtomic* atomic, void*) { return atomic; }

CClump* ModelBuilder::CreateSkinnedClump(CClump* templateClump, CTexDictionary** dictionary,
                                         unsigned int* geometryHashes, unsigned int* textureHashes, char**,
                                         int partCount, const unsigned int* tattooHashes, int tattooCount, bool*,
                                         const CRGBA&) {
    MARROWFEN_TRACE("ModelBuilder::CreateSkinnedClump", partCount, tattooCount);
    m_bLockRefused = false;
    if (dictionary == nullptr || partCount < 0) return nullptr;
    // The whole composition runs under one hold (the lock is recursive):
    // when it cannot be had, the old look stays untouched.
    if (!HoldGraphicsBounded()) {
        const BlockedRendering::Owner owner = BlockedRendering::getInstance().getOwner();
        std::fprintf(stderr, "ModelBuilder: the graphics lock is held (%s:%lu) past %d ms; the player's model is "
                             "built later\n",
                     owner.file != nullptr ? owner.file : "?", owner.line, ms_lockWaitMs);
        m_bLockRefused = true;
        return nullptr;
    }
    CAtomic** atomics = new (std::nothrow) CAtomic*[size_t(partCount > 0 ? partCount : 1)]();
    if (atomics == nullptr) {
        BlockedRendering::getInstance().releaseGraphics();
        return nullptr;
    }
    if (*dictionary != nullptr) CTexDictionary::Destroy(*dictionary);
    *dictionary = CTexDictionary::Create();
    if (*dictionary != nullptr) ConstructTextures(*dictionary, textureHashes, partCount, tattooHashes, tattooCount);
    BlockedRendering::getInstance().releaseGraphics();
    ConstructGeometryArray(atomics, geometryHashes, partCount);

    CClump* clone = templateClump != nullptr ? templateClump->Clone() : nullptr;
    if (clone != nullptr) {
        // The template's own atomics leave their frames first: an atomic
        // destroyed while on a frame takes the frame with it.
        while (CAtomic* old = clone->GetFirstAtomic()) {
            clone->RemoveAtomic(old);
            old->SetFrame(nullptr);
            CAtomic::Destroy(old);
        }
        CFrame::CleanHeadAtomicPtrs(clone->GetFrame());
        for (int i = 0; i < partCount; ++i) {
            if (atomics[i] == nullptr) continue;
            clone->AddAtomic(atomics[i]);
            atomics[i]->SetFrame(clone->GetFrame());
            atomics[i] = nullptr;
        }
        clone->ForAllAtomics(
            [](CAtomic* atomic, void* dict) {
                CClump::SetupTexturePtrs(atomic, static_cast<CTexDictionary*>(dict));
                return atomic;
            },
            *dictionary);
    }
    // Atomics no clump took (no template) go with their last reference.
    for (int i = 0; i < partCount; ++i) CAtomic::Destroy(atomics[i]);
    delete[] atomics;
    return clone;
}

void ModelBuilder::ConstructGeometryArray(CAtomic** atomics, const unsigned int* hashes, int count) {
    for (int i = 0; i < count; ++i) {
        atomics[i] = nullptr;
        if (hashes == nullptr || hashes[i] == 0 || MI_FIRSTCLOTHING < 0) continue;
        CStreaming::RequestClothing(MI_FIRSTCLOTHING, hashes[i], kModelBuilderRequestFlags);
        CStreaming::LoadAllRequestedModels(true);
        CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(MI_FIRSTCLOTHING);
        CAtomic* atomic = info != nullptr ? GetFirstAtomic(info->GetClump()) : nullptr;
        // One reference more, so that the atomic outlives its model.
        if (atomic != nullptr) ++atomic->m_nRefCount;
        // The model's clump goes, and with it the atomic's frame and its
        // place in the clump.
        CStreaming::RemoveModel(MI_FIRSTCLOTHING);
        atomics[i] = atomic;
    }
}

void ModelBuilder::ConstructTextures(CTexDictionary* dictionary, const unsigned int* hashes, int count,
                                     const unsigned int* tattooHashes, int tattooCount) {
    CTexture* saved = nullptr;
    if (count > 0) SaveFramebuffer(&saved);
    for (int slot = 0; slot < count; ++slot) {
        if (hashes == nullptr || hashes[slot] == 0) continue;
        const bool tankTop = hashes[slot] == CClothModelInfo::s_TankTopTXDHash;
        const bool torso = slot == ClothingEnum::TORSO;
        const BuilderTxd skin(
            torso ? SlotOfHash(tankTop ? CClothModelInfo::s_TankTopTXDHash : CClothModelInfo::s_SkinBaseTXDHash) : -1);
        const CTexture* base = skin.First();
        CTexture* tattooed = nullptr;
        if (base != nullptr && tattooCount > 0) {
            tattooed = ApplyTattoosToBase(base, tattooHashes, tattooCount);
            if (tattooed != nullptr) base = tattooed;
        }
        const int partSlot = SlotOfHash(hashes[slot]);
        if (partSlot >= 0 && !tankTop) {
            const BuilderTxd part(partSlot);
            CTexture* made = nullptr;
            if (const CTexture* texture = part.First(); texture != nullptr) {
                if (base == nullptr) {
                    made = new (std::nothrow) CTexture();
                    if (made != nullptr && !made->CopyTexture(texture)) {
                        DestroyLooseTexture(made);
                        made = nullptr;
                    }
                    if (made != nullptr) made->SetName(texture->GetName());
                } else {
                    made = PlaceTextureOnTopOfTexture(base, texture, false, false);
                }
            }
            if (made != nullptr && !dictionary->AddTexture(made)) DestroyLooseTexture(made);
        }
        DestroyLooseTexture(tattooed);
    }
    if (saved != nullptr) RestoreFramebuffer(&saved);
}

CTexture* ModelBuilder::ApplyTattoosToBase(const CTexture* base, const unsigned int* tattooHashes, int count) {
    CTexture* result = nullptr;
    for (int i = 0; i < count && tattooHashes != nullptr; ++i) {
        if (tattooHashes[i] == 0) continue;
        // A tattoo whose dictionary the disc lacks is left out.
        const int slot = SlotOfHash(tattooHashes[i]);
        if (slot < 0) continue;
        const BuilderTxd tattoo(slot);
        const CTexture* overlay = tattoo.First();
        if (overlay == nullptr) continue;
        CTexture* next = PlaceTextureOnTopOfTexture(result != nullptr ? result : base, overlay, false, false);
        if (next == nullptr) continue;
        DestroyLooseTexture(result);
        result = next;
    }
    return result;
}

CTexture* ModelBuilder::PlaceTextureOnTopOfTexture(const CTexture* lower, const CTexture* upper, bool, bool) {
    if (lower == nullptr || upper == nullptr) return nullptr;
    if (!HoldGraphicsBounded()) {
        m_bLockRefused = true;
        return nullptr;
    }
    // Each composed texture has pixels of its own.
    uint8_t* pixels = new (std::nothrow) uint8_t[compositeBufferSize];
    CTexture* texture = nullptr;
    if (pixels != nullptr) {
        CopySkinTextureOnClothing(lower, upper, pixels);
        texture = MakeComposedTexture(pixels, compositeBufferSize, upper->GetName());
    }
    BlockedRendering::getInstance().releaseGraphics();
    return texture;
}

void ModelBuilder::CopySkinTextureOnClothing(const CTexture* lower, const CTexture* upper, uint8_t* pixels) {
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(kSize, kSize, GX_TF_RGBA8, GX_FALSE);

    NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHATEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    NrRenderer::PushAndSetRenderState(QVLRS_DSTALPHA, QvlRSValue(0));
    NrRenderer::PushRenderStateBlend();
    QvlScreenSpaceBegin();

    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    DrawCornerQuad(lower);
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    DrawCornerQuad(upper);

    QvlScreenSpaceEnd();
    GXCopyTex(pixels, GX_TRUE);
    GXPixModeSync();
    GXInvalidateTexAll();
    NrRenderer::PopRenderStateBlend();
    for (int i = 0; i < 6; ++i) NrRenderer::PopRenderState();
}

void ModelBuilder::SaveFramebuffer(CTexture** saved) {
    *saved = nullptr;
    uint8_t* pixels = new (std::nothrow) uint8_t[compositeBufferSize];
    if (pixels == nullptr) return;
    GXSetTexCopySrc(0, 0, kSize, kSize);
    GXSetTexCopyDst(kSize, kSize, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(pixels, GX_FALSE);
    GXPixModeSync();
    *saved = MakeComposedTexture(pixels, compositeBufferSize, "Restore EFB");
}

void ModelBuilder::RestoreFramebuffer(CTexture** saved) {
    if (saved == nullptr || *saved == nullptr) return;
    // Called under the builder's hold; the recursive lock is taken at once.
    if (HoldGraphicsBounded()) {
        GXInvalidateTexAll();
        NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(0));
        NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
        NrRenderer::PushAndSetRenderState(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        NrRenderer::PushRenderStateBlend();
        QvlScreenSpaceBegin();
        NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
        DrawCornerQuad(*saved);
        QvlScreenSpaceEnd();
        GXDrawDone();
        NrRenderer::PopRenderStateBlend();
        for (int i = 0; i < 3; ++i) NrRenderer::PopRenderState();
        BlockedRendering::getInstance().releaseGraphics();
    }
    DestroyLooseTexture(*saved);
    *saved = nullptr;
}
