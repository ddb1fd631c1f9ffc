#pragma once
// Models drawn as a clump (peds, vehicles, weapons, accessories, animated
// props, the clothing model), with their animation groups and animation
// model.
#include <cstdint>

#include "engine/render/scenegraph/Frame.h"
#include "formats/VehicleFrames.h"
#include "game/streaming/BaseModelInfo.h"

class CAtomic;
class CClump;
class CFrame;
class CMatrix;
struct AM_Model;

// Frame-id tables: entries up to the one with a null name; an entry with
// bit 0 of its flags is skipped.
using QvlObjectNameIdAssocation = formats::vehicleframes::FrameName;

class CClumpModelInfo : public CBaseModelInfo {
public:
    CClumpModelInfo() : CBaseModelInfo(MODELINFO_CLUMP) {}
    ~CClumpModelInfo() override;

    // Keeps the clump; it holds a reference on the dictionary and the
    // animation groups. A skinned clump's first atomic takes the clump's
    // animation hierarchy. A clump already held is destroyed first.
    virtual void SetClump(CClump* clump, bool);
    void DeleteQvlObject() override;
    // As DeleteQvlObject without destroying the clump.
    void RemoveQvlObject();
    NrBase* CreateInstance() override;
    // An instance whose frame takes the matrix; null while not loaded.
    virtual NrBase* CreateInstance(CMatrix* m);
    NrBase* GetQvlObject() override;
    CClump* GetClump() const { return m_pClump; }

    // "null" (any case) leaves the file as it is; an unknown name gives -1.
    void SetAnimFile(const char* name) override;
    int GetAnimFileIndex() override { return m_animFile; }

    void SetFrameIds(const QvlObjectNameIdAssocation* table);
    static CFrame* GetFrameFromId(CClump* clump, int id);
    // frames[id] for every frame below the root with an id above 0; the
    // array must hold the largest id.
    static void FillFrameArray(CClump* clump, CFrame** frames);
    static void SetAtomicRendererCB(CAtomic* atomic, void* callback);

    CClump* m_pClump = nullptr;
    int32_t m_animFile = -1;
    AM_Model* m_pAnimModel = nullptr;

protected:
    explicit CClumpModelInfo(ModelInfoType type) : CBaseModelInfo(type) {}
    // The animation-group index of a name, -1 for "null" or an unknown name.
    static int AnimFileIndexOf(const char* name, int current);
    // Every atomic of the clump held draws through the game's ped draw
    // callback (peds and what they carry or wear).
    void UsePedRenderCallback();
};

// Depth-first below (not including) the frame; stops at the first frame fn
// accepts. The depth is bounded so that a corrupt, cyclic tree cannot hang.
template <typename Fn>
CFrame* FindFrameBelow(CFrame* frame, Fn fn, int depth = 0) {
    if (frame == nullptr || depth > 256) return nullptr;
    for (CFrame* child = frame->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (fn(child)) return child;
        if (CFrame* found = FindFrameBelow(child, fn, depth + 1)) return found;
    }
    return nullptr;
}

// A frame's hash is worked out when its model is first cloned; before that
// it comes from the name.
uint32_t FrameNameHash(const CFrame* f);
