#pragma once
// A clump is a drawable model: a frame tree and a list of atomics.
#include <cstdint>

#include "engine/render/scenegraph/NrBase.h"

class CAtomic;
class CFrame;
class CAnimHierarchy;
class CTexDictionary;

class CClump : public NrBase {
public:
    enum : uint16_t { PRIVATE_FRESH_CLONE = 0x1 };  // made by a fresh model's first clone

    CClump() { m_type = NRTYPE_CLUMP; }
    CClump(const CClump&) = delete;
    CClump& operator=(const CClump&) = delete;
    // Leaves the atomics and the frame alone (Destroy takes them).
    ~CClump() override;

    void SetFrame(CFrame* frame) { m_pFrame = frame; }
    CFrame* GetFrame() const { return m_pFrame; }

    void AddAtomic(CAtomic* atomic);
    void RemoveAtomic(CAtomic* atomic);
    // fn(atomic, data) in list order; stops at the first null answer. The
    // next link is read before the call.
    CClump* ForAllAtomics(CAtomic* (*fn)(CAtomic*, void*), void* data);
    CAtomic* GetFirstAtomic() const { return m_pHead; }
    int CountAtomics() const;
    void WipeAtomicList();

    // Destroys the frame tree, every atomic, then the clump. Answers 1.
    static int Destroy(CClump* clump);
    // A copy with its own frame tree and atomic clones; null when memory is
    // short.
    CClump* Clone() const;
    // Finds the animation hierarchy below the root and hands it to the atomics.
    void InitAnim();
    void Render(bool lit, bool unused);
    void FixUp();
    static void SetupTexturePtrs(CAtomic* atomic, CTexDictionary* dictionary);

    CFrame* m_pFrame = nullptr;
    uint32_t m_aReserved[2] = {};
    CAnimHierarchy* m_pHierarchy = nullptr;  // not owned
    uint32_t m_alpha = 255;

private:
    CAtomic* m_pHead = nullptr;  // circular through the atomics' links
};

// The clumps of a model image, in order.
class CClumpList {
public:
    CClumpList() = default;
    CClumpList(const CClumpList&) = delete;
    CClumpList& operator=(const CClumpList&) = delete;
    ~CClumpList();
    // False when memory is short.
    bool Append(CClump* clump);
    CClump* GetFirst() const;
    void FixUp();

private:
    struct Node {
        Node* next;
        CClump* clump;
    };
    Node* m_pHead = nullptr;  // circular; the last node links to the first
};

bool IsClumpSkinned(CClump* clump);
CAtomic* GetFirstAtomic(CClump* clump);
CAtomic* GetFirstObject(CFrame* frame);
