/*
 * Ties a model description to the clump it is drawn from. SetClump takes references on the texture
 * dictionary and the animation groups and hands the clump to the animation model; RemoveQvlObject
 * undoes these steps, and DeleteQvlObject destroys the clump as well. CreateInstance gives out
 * clones, so the held clump stays as the template. The frame functions search the tree below the
 * clump's root frame by name hash or by id.
 */
#include "game/streaming/ClumpModelInfo.h"

#include <strings.h>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/ModelDrawCallbacks.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

CClumpModelInfo::~CClumpModelInfo() { RemoveQvlObject(); }

namespace {

CAtomic* SetHierarchyOfFirst(CAtomic* atomic, void* hierarchy) {
    atomic->SetHierarchy(static_cast<CAnimHierarchy*>(hierarchy));
    return nullptr;  // the first atomic only
}

}  // namespace

void CClumpModelInfo::SetClump(CClump* clump, bool) {
    // Without this test, setting the held clump again would destroy it and then store the dead
    // pointer.
    if (clump == m_pClump) return;
    DeleteQvlObject();
    m_pClump = clump;
    if (clump == nullptr) return;
    if (m_txdSlot != -1) CTxdStore::AddRef(m_txdSlot);
    AddRefToAllAnimFiles();
    if (IsClumpSkinned(clump)) {
        clump->ForAllAtomics(SetHierarchyOfFirst, clump->m_pHierarchy);
        if (CFrame* frame = clump->GetFrame()) frame->UpdateElements();
    }
    AnimModelRegistry().SetAnimModelClump(m_pAnimModel, clump);
}

void CClumpModelInfo::DeleteQvlObject() {
    if (m_pClump == nullptr) return;
    // RemoveQvlObject nulls the pointer, so the clump has to be destroyed first.
    CClump::Destroy(m_pClump);
    RemoveQvlObject();
}

void CClumpModelInfo::RemoveQvlObject() {
    if (m_pClump == nullptr) return;
    m_pClump = nullptr;
    if (m_txdSlot != -1) CTxdStore::RemoveRef(m_txdSlot);
    RemoveRefToAllAnimFiles();
    AnimModelRegistry().SetAnimModelClump(m_pAnimModel, nullptr);
}

NrBase* CClumpModelInfo::CreateInstance() {
    if (m_pClump == nullptr) return nullptr;
    gMainHeap.PushMemId(31);
    CClump* clone = m_pClump->Clone();
    gMainHeap.PopMemId();
    return clone;
}

NrBase* CClumpModelInfo::CreateInstance(CMatrix* m) {
    if (m_pClump == nullptr) return nullptr;
    // Goes through the virtual CreateInstance, so an override in a derived class must also return
    // a CClump for this cast to hold.
    auto* clone = static_cast<CClump*>(CreateInstance());
    if (clone == nullptr || m == nullptr) return clone;
    if (CFrame* frame = clone->GetFrame()) {
        frame->GetLocal() = *m;
        frame->UpdateElements();
    }
    return clone;
}

NrBase* CClumpModelInfo::GetQvlObject() { return m_pClump; }

int CClumpModelInfo::AnimFileIndexOf(const char* name, int current) {
    if (name == nullptr || strcasecmp(name, "null") == 0) return current;
    return CStreaming::GetIndexFromAGRName(name);
}

void CClumpModelInfo::SetAnimFile(const char* name) { m_animFile = AnimFileIndexOf(name, m_animFile); }

void CClumpModelInfo::SetFrameIds(const QvlObjectNameIdAssocation* table) {
    if (m_pClump == nullptr || table == nullptr) return;
    for (const QvlObjectNameIdAssocation* e = table; e->name != nullptr; ++e) {
        if ((e->flags & 1u) != 0) continue;
        const uint32_t hash = HashUCstring(e->name);
        // Only frames still at -1 match, so a repeated name numbers the next frame of that name:
        // two entries "door" with ids 4 and 5 go to the first and the second such frame.
        CFrame* frame = FindFrameBelow(m_pClump->GetFrame(),
                                       [hash](CFrame* f) { return f->m_nId == -1 && FrameNameHash(f) == hash; });
        if (frame != nullptr) frame->m_nId = e->id;
    }
}

CFrame* CClumpModelInfo::GetFrameFromId(CClump* clump, int id) {
    if (clump == nullptr) return nullptr;
    return FindFrameBelow(clump->GetFrame(), [id](CFrame* f) { return f->m_nId == id; });
}

void CClumpModelInfo::FillFrameArray(CClump* clump, CFrame** frames) {
    if (clump == nullptr || frames == nullptr) return;
    FindFrameBelow(clump->GetFrame(), [frames](CFrame* f) {
        // Ids serve as subscripts, so ids 3 and 7 need an array of eight; the other elements are
        // left unwritten, and of two frames with one id the later wins.
        if (f->m_nId > 0) frames[f->m_nId] = f;
        return false;
    });
}

void CClumpModelInfo::SetAtomicRendererCB(CAtomic* atomic, void* callback) {
    if (atomic != nullptr) atomic->SetRenderCallback(reinterpret_cast<CAtomic::RenderCallback>(callback));
}

uint32_t FrameNameHash(const CFrame* f) {
    const uint32_t hash = GetFrameHash(f);
    return hash != 0 ? hash : HashUCstring(f->GetName());
}

void CClumpModelInfo::UsePedRenderCallback() {
    if (m_pClump == nullptr) return;
    m_pClump->ForAllAtomics(
        [](CAtomic* atomic, void*) {
            atomic->SetRenderCallback(ModelDrawCallbacks().PedCallback());
            // A non-null return carries the walk on to the next atomic.
            return atomic;
        },
        nullptr);
}
