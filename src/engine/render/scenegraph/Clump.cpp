/*
 * Keeps a model's atomics in a circular, doubly linked list and runs drawing, copying, fix-ups and
 * teardown over it. The head's previous link is the tail, and null links mark an atomic that is in
 * no list, so walks end on meeting the head again, not on null. Clone copies the frame tree first,
 * then the atomics, and ends with InitAnim, which hands the hierarchy it finds to the atomics.
 * CClumpList is a separate, singly linked ring that does not own its clumps.
 */
#include "engine/render/scenegraph/Clump.h"

#include <cstring>
#include <new>

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/TexDictionary.h"

CClump::~CClump() {
    // Atomics still listed lose their clump (Destroy has taken them all).
    while (m_pHead != nullptr) RemoveAtomic(m_pHead);
}

// The atomic must not be in a list yet, as its links are overwritten. A lone atomic points to
// itself both ways, so the head's previous link gives the tail even then.
void CClump::AddAtomic(CAtomic* atomic) {
    if (m_pHead == nullptr) {
        atomic->m_pNext = atomic->m_pPrev = atomic;
        m_pHead = atomic;
    } else {
        CAtomic* tail = m_pHead->m_pPrev;
        atomic->m_pPrev = tail;
        atomic->m_pNext = m_pHead;
        tail->m_pNext = atomic;
        m_pHead->m_pPrev = atomic;
    }
    atomic->m_pClump = this;
}

// Taking A out of the ring A, B, C joins C to B and makes B the head. The links are nulled at the
// end, so a second removal stops at the test for null.
void CClump::RemoveAtomic(CAtomic* atomic) {
    atomic->m_pClump = nullptr;
    if (atomic->m_pNext == nullptr) return;  // not in a list
    if (atomic->m_pNext == atomic) {
        if (m_pHead == atomic) m_pHead = nullptr;
    } else {
        atomic->m_pPrev->m_pNext = atomic->m_pNext;
        atomic->m_pNext->m_pPrev = atomic->m_pPrev;
        if (m_pHead == atomic) m_pHead = atomic->m_pNext;
    }
    atomic->m_pNext = atomic->m_pPrev = nullptr;
}

CClump* CClump::ForAllAtomics(CAtomic* (*fn)(CAtomic*, void*), void* data) {
    CAtomic* a = m_pHead;
    if (a == nullptr) return this;
    // The list may change under the callback: the end is the last atomic
    // as it was, and the next link is read before the call.
    CAtomic* last = m_pHead->m_pPrev;
    for (;;) {
        CAtomic* next = a->m_pNext;
        // Noted before the call, because the callback may destroy the atomic it is given. It must
        // not destroy the following one, whose address is already held in next.
        const bool wasLast = a == last;
        if (fn(a, data) == nullptr || wasLast || m_pHead == nullptr) break;
        a = next;
    }
    return this;
}

int CClump::CountAtomics() const {
    int n = 0;
    if (m_pHead == nullptr) return 0;
    const CAtomic* a = m_pHead;
    do {
        ++n;
        a = a->m_pNext;
    } while (a != m_pHead);
    return n;
}

void CClump::WipeAtomicList() {
    while (CAtomic* a = m_pHead) {
        // Unlinked first, so the loop moves on even when Destroy only drops one of several
        // references and the atomic survives.
        RemoveAtomic(a);
        CAtomic::Destroy(a);
    }
}

// Clone also hands over half-built copies, whose frame may still be null. The answer is 1 in every
// case, a null clump included.
int CClump::Destroy(CClump* clump) {
    if (clump == nullptr) return 1;
    CFrame::DestroyHierarchy(clump->m_pFrame);
    clump->m_pHierarchy = nullptr;
    clump->m_pFrame = nullptr;
    clump->WipeAtomicList();
    delete clump;
    return 1;
}

namespace {
// Depth first: a frame, then its children, then its next sibling.
CFrame* FindNamed(CFrame* f, const char* name) {
    // When several frames share the name, the first in this order is returned.
    for (; f != nullptr; f = f->m_pNext) {
        if (std::strcmp(f->m_name, name) == 0) return f;
        if (CFrame* below = FindNamed(f->m_pChild, name)) return below;
    }
    return nullptr;
}

// Writes to found only on a hit, so the caller must preset it to null.
void FindHierarchy(CFrame* f, CAnimHierarchy** found) {
    for (; f != nullptr; f = f->m_pNext) {
        if (f->m_pAnimHierarchy != nullptr) {
            *found = f->m_pAnimHierarchy;
            return;
        }
        FindHierarchy(f->m_pChild, found);
    }
}
}  // namespace

CClump* CClump::Clone() const {
    CClump* copy = new (std::nothrow) CClump;
    if (copy == nullptr) return nullptr;
    if (g_bCloneGeometry) copy->m_flags |= PRIVATE_FRESH_CLONE;
    if (m_pFrame != nullptr) {
        copy->m_pFrame = m_pFrame->CloneHierarchy();
        if (copy->m_pFrame == nullptr) {
            Destroy(copy);
            return nullptr;
        }
    }
    if (m_pHead != nullptr) {
        const CAtomic* a = m_pHead;
        do {
            CAtomic* c = a->Clone();
            if (c == nullptr) {
                // The atomics added so far hold one reference each, so Destroy deletes them along
                // with the copy.
                Destroy(copy);
                return nullptr;
            }
            copy->AddAtomic(c);
            CFrame* own = c->m_pFrame;
            if (own != nullptr && own->m_pFirstAtomic == c) {
                // The clone joins the list of its namesake in the new tree;
                // an atomic is listed by one frame only.
                if (CFrame* target = FindNamed(copy->m_pFrame, own->m_name)) {
                    own->m_pFirstAtomic = nullptr;
                    target->AddObject(c);
                }
            }
            if (own != nullptr) {
                SetupNodeFlags(own, own->m_name);
                // Copied after SetupNodeFlags, so the source frame's hash is the value that stays.
                if (!g_bCloneGeometry && a->m_pFrame != nullptr) own->m_nHash = a->m_pFrame->m_nHash;
            }
            a = a->m_pNext;
        } while (a != m_pHead);
    }
    copy->InitAnim();
    if (m_pFrame != nullptr) m_pFrame->ResetRoot();
    return copy;
}

void CClump::InitAnim() {
    CAnimHierarchy* found = nullptr;
    // The search starts below the root, so a hierarchy on the root frame itself is not picked up.
    if (m_pFrame != nullptr) FindHierarchy(m_pFrame->m_pChild, &found);
    m_pHierarchy = found;
    if (found == nullptr) return;
    if (m_pHead != nullptr) {
        CAtomic* a = m_pHead;
        do {
            // CAtomic::Clone does not copy the hierarchy pointer, so this is where the atomics of
            // a cloned clump get theirs.
            a->SetHierarchy(found);
            a = a->m_pNext;
        } while (a != m_pHead);
    }
    if (found->m_nNodes > 0 && found->m_pFrame != nullptr)
        found->RebuildAnimNodeInfo(found->m_pNodeInfo, found->m_pFrame->m_pRoot);
}

void CClump::Render(bool lit, bool) {
    TraceDrawStates("CClump::Render", m_pHead);
    if (lit) {
        // One light choice at the root serves the whole clump, since CAtomic::Render makes none
        // for an atomic that has a clump.
        if (CAtomic::ms_pfnLightSetup != nullptr && m_pFrame != nullptr)
            CAtomic::ms_pfnLightSetup(m_pFrame->GetLTM().pos, 1, 255);
    } else {
        QvlRenderStateSet(QVLRS_LIGHTING, 0);
    }
    if (m_pHead == nullptr) return;
    CAtomic* a = m_pHead;
    do {
        a->Render(false);
        // Atomics that only hang on the frame are drawn after it; one that
        // is in this clump's list is drawn in its own turn, not twice.
        for (CAtomic* f = a->m_pFrameNext; f != nullptr; f = f->m_pFrameNext) {
            if (f->m_pClump != this) f->Render(false);
        }
        a = a->m_pNext;
    } while (a != m_pHead);
}

void CClump::FixUp() {
    if (m_pHead == nullptr) return;
    CAtomic* a = m_pHead;
    do {
        a->FixUp();
        a = a->m_pNext;
    } while (a != m_pHead);
}

// The materials belong to the geometry, so other atomics that share it see the new textures too.
void CClump::SetupTexturePtrs(CAtomic* atomic, CTexDictionary* dictionary) {
    if (atomic == nullptr || dictionary == nullptr || atomic->m_pGeometry == nullptr) return;
    CMaterialList& list = atomic->m_pGeometry->m_materials;
    for (uint32_t i = 0; i < list.m_numMaterials; ++i) {
        CMaterial& m = list.m_pMaterials[i];
        const CTexture* resolved = m.GetTexture();
        // A material that already has a texture is looked up by that texture's name, so it can
        // move to this dictionary's texture of the same name.
        const char* name = resolved != nullptr ? resolved->GetName() : m.GetTextureName();
        if (name == nullptr) continue;
        CTexture* tex = dictionary->FindNamedTexture(name);
        // A name the dictionary lacks leaves the material as it was, so several dictionaries can
        // be tried in turn.
        if (tex == nullptr) continue;
        m.SetTexture(tex);
        m.m_flags = CMaterial::FlagTextureResolved;
    }
}

CClumpList::~CClumpList() {
    if (m_pHead == nullptr) return;
    Node* n = m_pHead->next;
    // Cuts the ring so the walk can end on null. For A, B, C it deletes B, then C, then A, whose
    // next is now null; a lone node is reached through its own link. The clumps themselves are not
    // deleted.
    m_pHead->next = nullptr;
    while (n != nullptr) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    m_pHead = nullptr;
}

bool CClumpList::Append(CClump* clump) {
    // Allocated before the ring is touched, so a failure leaves the list unchanged.
    Node* n = new (std::nothrow) Node{nullptr, clump};
    if (n == nullptr) return false;
    if (m_pHead == nullptr) {
        n->next = n;
        m_pHead = n;
        return true;
    }
    // No tail is stored, so each append walks the whole ring.
    Node* last = m_pHead;
    while (last->next != m_pHead) last = last->next;
    last->next = n;
    n->next = m_pHead;
    return true;
}

CClump* CClumpList::GetFirst() const { return m_pHead != nullptr ? m_pHead->clump : nullptr; }

void CClumpList::FixUp() {
    if (m_pHead == nullptr) return;
    Node* n = m_pHead;
    do {
        if (n->clump != nullptr) n->clump->FixUp();
        n = n->next;
    } while (n != m_pHead);
}

// Looks at the first atomic's geometry only, but a hierarchy on the clump also counts. A clump
// without atomics answers false even if it has a hierarchy.
bool IsClumpSkinned(CClump* clump) {
    if (clump == nullptr) return false;
    CAtomic* first = clump->GetFirstAtomic();
    if (first == nullptr) return false;
    return (first->m_pGeometry != nullptr && first->m_pGeometry->GetSkin() != nullptr) || clump->m_pHierarchy != nullptr;
}

CAtomic* GetFirstAtomic(CClump* clump) { return clump != nullptr ? clump->GetFirstAtomic() : nullptr; }
CAtomic* GetFirstObject(CFrame* frame) { return frame != nullptr ? frame->m_pFirstAtomic : nullptr; }

CTexture* GetFirstTexture(CTexDictionary* dictionary) {
    return dictionary != nullptr ? dictionary->FindTextureAt(0) : nullptr;
}

// The data must point to a CTexture pointer, which is overwritten with whatever Read returns. By
// the convention of ForAllAtomics, the null answer ends the walk after one texture.
CTexture* LoadFirstTexture(CTexture* texture, void* data) {
    *static_cast<CTexture**>(data) = CTexture::Read(texture->GetName());
    return nullptr;
}
