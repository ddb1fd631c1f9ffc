// Binding registered models to their scene-graph clumps.
#include <cstdio>

#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/render/DffLoad.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimModels.h"
#include "game/anim/AnimationManager.h"

namespace {

// The model's hierarchy loaded (cached with the model when asked) and
// referenced once more by the model.
int LoadModelsHierarchy(AM_Model* m, int cached) {
    if (m->m_nHierarchyHash == 0) return 0;
    AM_Hierarchy* h = const_cast<AM_Hierarchy*>(m->m_pHierarchy);
    const int error = RV_AnimationManager::gAnimationManager.LoadHierarchy(nullptr, m->m_nHierarchyHash, cached, &h);
    if (error != 0) return error;
    if (m->m_pHierarchy != h) {
        m->m_pHierarchy = h;
        ++h->m_nRefCount;
    }
    return 0;
}

bool RecordHierarchy(CFrame* frame, void* found) {
    if (frame->GetAnimHierarchy() != nullptr) {
        *static_cast<CAnimHierarchy**>(found) = frame->GetAnimHierarchy();
    } else {
        frame->ForAllChildren(RecordHierarchy, found);
    }
    return true;
}

}  // namespace

CAnimHierarchy* GetQvlHierarchy(CClump* clump) {
    CAnimHierarchy* found = nullptr;
    if (clump != nullptr && clump->GetFrame() != nullptr) clump->GetFrame()->ForAllChildren(RecordHierarchy, &found);
    return found;
}

int RV_AnimationManager::LoadModel(const char* name, uint32_t hash, int cached, AM_Model** inout) {
    AM_Model* m = inout != nullptr ? *inout : nullptr;
    if (name == nullptr && hash == 0 && m == nullptr) return 22;
    char normal[64] = {};
    if (name != nullptr) {
        const int error = ProcessAMFileName(name, normal, kExtMXD);
        if (error != 0) return error;
        if (hash == 0) hash = HashUCstring(normal);
    }
    if (m == nullptr && !FindModel(hash, nullptr, &m)) {
        // A model no list registered would need its ".MXD", which is only
        // read from a stream.
        return RegisteredModels() >= kModelRecords ? 12 : 29;
    }
    CClump* loaded = nullptr;
    if ((m->m_nFlags & AM_Model::kClumpLoaded) == 0 && name != nullptr) {
        if (cached != 0) m->m_nFlags |= AM_Model::kCached;
        char path[80];
        std::snprintf(path, sizeof path, "%s.DFF", normal);
        loaded = DffLoadSingleClump(path);
        if (loaded == nullptr) return 1;
        m->m_pClump = loaded;
    }
    const int error = LoadModelsHierarchy(m, cached);
    if (error != 0) {
        // The model stays registered, without its clump.
        if (loaded != nullptr) CClump::Destroy(loaded);
        if (loaded != nullptr) m->m_pClump = nullptr;
        return error;
    }
    m->m_nFlags |= AM_Model::kClumpLoaded;
    if (inout != nullptr) *inout = m;
    return 0;
}

int RV_AnimationManager::CacheModel(const char* path) {
    MARROWFEN_TRACE("RV_AnimationManager::CacheModel", path);
    AM_Model* m = nullptr;
    return LoadModel(path, 0, 1, &m);
}

int RV_AnimationManager::SetDFF(AM_Model* model, CClump* clump) {
    MARROWFEN_TRACE("RV_AnimationManager::SetDFF", clump != nullptr ? 1 : 0);
    if (model == nullptr) return 22;
    if (clump == nullptr) {
        if (model->m_pClump == nullptr) return 17;
        // The clump handed in is gone, so the model is the manager's again:
        // left marked, an unregistered model would never go back to the pool
        // and a later registration of its name would find it instead.
        model->m_nFlags &= ~(AM_Model::kClumpLoaded | AM_Model::kOutsideClump);
        model->m_pClump = nullptr;
        return 0;
    }
    if (model->m_pClump != nullptr || (model->m_nFlags & AM_Model::kClumpLoaded) != 0) return 7;
    const int error = LoadModelsHierarchy(model, 1);
    if (error != 0) return error;
    model->m_nFlags |= AM_Model::kClumpLoaded | AM_Model::kOutsideClump;
    model->m_pClump = clump;
    return 0;
}
