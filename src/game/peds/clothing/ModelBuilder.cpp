#include "game/peds/clothing/ModelBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "base/Hash.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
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

}  // namespace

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

namespace {

// A composed texture is kept, so its draws are made even in a run that
// draws no pictures.
struct KeptDraws {
    KeptDraws() { GXHostBeginKeptDraws(); }
    ~KeptDraws() { GXHostEndKeptDraws(); }
    KeptDraws(const KeptDraws&) = delete;
    KeptDraws& operator=(const KeptDraws&) = delete;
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
    ReleaseUnusedTextures();
    if (dictionary == nullptr || partCount < 0) return nullptr;
    std::unique_ptr<CAtomic*[]> atomics(new (std::nothrow) CAtomic*[size_t(partCount > 0 ? partCount : 1)]());
    if (!atomics) return nullptr;
    ConstructGeometryArray(atomics.get(), geometryHashes, partCount);
    auto dropAtomics = [&] {
        for (int i = 0; i < partCount; ++i) CAtomic::Destroy(atomics[i]);
    };
    int built = 0;
    for (int i = 0; i < partCount; ++i) built += atomics[i] != nullptr ? 1 : 0;
    // Without a single part's model the entity would lose its whole body:
    // it keeps the look it has.
    if (templateClump != nullptr && built == 0) {
        static std::atomic<bool> said{false};
        SayOnce(said, "ModelBuilder: no clothing model of the worn items is on the disc; the look is kept");
        return nullptr;
    }
    // The textures are composed under one hold (the lock is recursive):
    // when it cannot be had, the old look stays untouched.
    if (!HoldGraphicsBounded()) {
        const BlockedRendering::Owner owner = BlockedRendering::getInstance().getOwner();
        std::fprintf(stderr, "ModelBuilder: the graphics lock is held (%s:%lu) past %d ms; the player's model is "
                             "built later\n",
                     owner.file != nullptr ? owner.file : "?", owner.line, ms_lockWaitMs);
        m_bLockRefused = true;
        dropAtomics();
        return nullptr;
    }
    // The old clump and every instance of it still draw with the old
    // textures: they go when the last of those has gone.
    if (*dictionary != nullptr) Retire(*dictionary, templateClump);
    *dictionary = CTexDictionary::Create();
    if (*dictionary != nullptr) ConstructTextures(*dictionary, textureHashes, partCount, tattooHashes, tattooCount);
    BlockedRendering::getInstance().releaseGraphics();

    CClump* clone = AssembleClump(templateClump, atomics.get(), partCount, *dictionary);
    // Atomics no clump took (no template) go with their last reference.
    dropAtomics();
    return clone;
}

void ModelBuilder::Retire(CTexDictionary* dictionary, CClump* usedBy) {
    RetiredTextures kept{dictionary, {}};
    if (usedBy != nullptr) {
        usedBy->ForAllAtomics(
            [](CAtomic* atomic, void* list) {
                CGeometry* geometry = atomic->m_pGeometry;
                auto& geometries = *static_cast<std::vector<CGeometry*>*>(list);
                if (geometry != nullptr && std::find(geometries.begin(), geometries.end(), geometry) == geometries.end()) {
                    ++geometry->m_nRefCount;
                    geometries.push_back(geometry);
                }
                return atomic;
            },
            &kept.geometries);
    }
    m_retired.push_back(std::move(kept));
    ReleaseUnusedTextures();
}

void ModelBuilder::ReleaseUnusedTextures() {
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        const bool used = std::any_of(it->geometries.begin(), it->geometries.end(),
                                      [](const CGeometry* geometry) { return geometry->m_nRefCount > 1; });
        if (used) {
            ++it;
            continue;
        }
        for (CGeometry* geometry : it->geometries) CGeometry::DestroyDisplayList(geometry);
        CTexDictionary::Destroy(it->dictionary);
        it = m_retired.erase(it);
    }
}

CClump* ModelBuilder::AssembleClump(const CClump* templateClump, CAtomic** atomics, int count,
                                    CTexDictionary* dictionary) {
    CClump* clone = templateClump != nullptr ? templateClump->Clone() : nullptr;
    if (clone == nullptr) return nullptr;
    // The template's own atomics go with the frame copies the clone gave
    // them; the frames of the tree stay.
    while (CAtomic* old = clone->GetFirstAtomic()) {
        clone->RemoveAtomic(old);
        old->MoveToFrame(nullptr);
        CAtomic::Destroy(old);
    }
    CFrame::CleanHeadAtomicPtrs(clone->GetFrame());
    for (int i = 0; i < count; ++i) {
        if (atomics[i] == nullptr) continue;
        clone->AddAtomic(atomics[i]);
        // An item's atomic leaves the frame copy its model's clone gave it.
        atomics[i]->MoveToFrame(clone->GetFrame());
        atomics[i] = nullptr;
    }
    clone->ForAllAtomics(
        [](CAtomic* atomic, void* dict) {
            CClump::SetupTexturePtrs(atomic, static_cast<CTexDictionary*>(dict));
            return atomic;
        },
        dictionary);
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
        const int partSlot = SlotOfHash(hashes[slot]);
        // A tank top is the skin itself; a part without a dictionary adds
        // nothing.
        if (partSlot < 0 || tankTop) continue;
        const BuilderTxd part(partSlot);
        const CTexture* texture = part.First();
        if (texture == nullptr) continue;
        CTexture* made = nullptr;
        bool composed = false;
        if (slot == ClothingEnum::TORSO) {
            // Skin, tattoos and garment are drawn one over the next in a
            // single pass: the same picture as composing them pairwise,
            // with one copy out instead of one per layer.
            const BuilderTxd skin(SlotOfHash(CClothModelInfo::s_SkinBaseTXDHash));
            std::vector<std::unique_ptr<BuilderTxd>> tattoos;
            std::vector<const CTexture*> layers;
            if (const CTexture* base = skin.First(); base != nullptr) {
                layers.push_back(base);
                CollectTattoos(tattooHashes, tattooCount, tattoos, layers);
            }
            layers.push_back(texture);
            composed = layers.size() > 1;
            if (composed) made = ComposeLayers(layers.data(), int(layers.size()));
        }
        // Without a skin under it the part's texture is copied as it is.
        if (!composed) {
            made = new (std::nothrow) CTexture();
            if (made != nullptr && !made->CopyTexture(texture)) {
                DestroyLooseTexture(made);
                made = nullptr;
            }
            if (made != nullptr) made->SetName(texture->GetName());
        }
        if (made != nullptr && !dictionary->AddTexture(made)) DestroyLooseTexture(made);
    }
    if (saved != nullptr) RestoreFramebuffer(&saved);
}

void ModelBuilder::CollectTattoos(const unsigned int* tattooHashes, int count,
                                  std::vector<std::unique_ptr<BuilderTxd>>& loaded,
                                  std::vector<const CTexture*>& layers) {
    for (int i = 0; i < count && tattooHashes != nullptr; ++i) {
        // A tattoo whose dictionary the disc lacks is left out.
        const int slot = SlotOfHash(tattooHashes[i]);
        if (slot < 0) continue;
        loaded.push_back(std::make_unique<BuilderTxd>(slot));
        if (const CTexture* overlay = loaded.back()->First(); overlay != nullptr) layers.push_back(overlay);
    }
}

CTexture* ModelBuilder::ApplyTattoosToBase(const CTexture* base, const unsigned int* tattooHashes, int count) {
    if (base == nullptr) return nullptr;
    std::vector<std::unique_ptr<BuilderTxd>> tattoos;
    std::vector<const CTexture*> layers{base};
    CollectTattoos(tattooHashes, count, tattoos, layers);
    return layers.size() > 1 ? ComposeLayers(layers.data(), int(layers.size())) : nullptr;
}

CTexture* ModelBuilder::PlaceTextureOnTopOfTexture(const CTexture* lower, const CTexture* upper, bool, bool) {
    if (lower == nullptr || upper == nullptr) return nullptr;
    const CTexture* layers[2] = {lower, upper};
    return ComposeLayers(layers, 2);
}

CTexture* ModelBuilder::ComposeLayers(const CTexture* const* layers, int count) {
    if (count < 1) return nullptr;
    if (!HoldGraphicsBounded()) {
        m_bLockRefused = true;
        return nullptr;
    }
    // Each composed texture has pixels of its own.
    uint8_t* pixels = new (std::nothrow) uint8_t[compositeBufferSize];
    CTexture* texture = nullptr;
    if (pixels != nullptr) {
        DrawLayersAndCopy(layers, count, pixels);
        texture = MakeComposedTexture(pixels, compositeBufferSize, layers[count - 1]->GetName());
    }
    BlockedRendering::getInstance().releaseGraphics();
    return texture;
}

void ModelBuilder::CopySkinTextureOnClothing(const CTexture* lower, const CTexture* upper, uint8_t* pixels) {
    const CTexture* layers[2] = {lower, upper};
    DrawLayersAndCopy(layers, 2, pixels);
}

void ModelBuilder::DrawLayersAndCopy(const CTexture* const* layers, int count, uint8_t* pixels) {
    const KeptDraws kept;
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

    // The lowest layer replaces the corner; each next one goes over it by
    // its alpha.
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    DrawCornerQuad(layers[0]);
    NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
    for (int i = 1; i < count; ++i) DrawCornerQuad(layers[i]);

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
    const KeptDraws kept;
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
        const KeptDraws kept;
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
