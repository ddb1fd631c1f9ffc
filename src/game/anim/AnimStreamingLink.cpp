/*
 * Adapts the animation manager's group calls to the plain function pointers in the streaming store
 * table. Each adapter casts the untyped hierarchy back and then reads the group's fields or
 * forwards to RV_AnimationManager. The queries answer 0, null or false for a null hierarchy or a
 * group that isn't found.
 */
#include "game/anim/AnimStreamingLink.h"

#include "game/anim/AnimationManager.h"
#include "game/streaming/DefaultStreamingStores.h"

namespace {

// Valid only for a pointer that was an AM_Hierarchy* when it became void*; nothing checks the
// type.
AM_Hierarchy* H(void* hierarchy) { return static_cast<AM_Hierarchy*>(hierarchy); }

unsigned GroupCount(void* h) { return h != nullptr ? H(h)->m_numGroups : 0; }

const char* GroupName(void* h, unsigned group) {
    const AM_AnimGroup* g = h != nullptr ? H(h)->GetAnimGroup(group) : nullptr;
    return g != nullptr ? g->m_szName : nullptr;
}

int GroupRefs(void* h, unsigned group) {
    const AM_AnimGroup* g = h != nullptr ? H(h)->GetAnimGroup(group) : nullptr;
    return g != nullptr ? g->m_nRefCount : 0;
}

void UnloadGroup(void* h, unsigned group) { RV_AnimationManager::UnLoadAnimGroup(H(h), group); }

bool GroupLoaded(void* h, unsigned group) {
    const AM_AnimGroup* g = h != nullptr ? H(h)->GetAnimGroup(group) : nullptr;
    return g != nullptr && (g->m_nFlags & AM_AnimGroup::kLoaded) != 0;
}

void AddRef(void* h, unsigned group) { RV_AnimationManager::AddRefToAnimGroup(H(h), group); }
void RemoveRef(void* h, unsigned group) { RV_AnimationManager::RemoveRefFromAnimGroup(H(h), group, 0); }

// A group that reads only in part (some animations named and left out)
// still counts as loaded.
bool LoadGroup(void* h, unsigned group, BufferedStream* stream) {
    // Results 0 and 1 both count as loaded; any other code reports failure to streaming.
    const int result = RV_AnimationManager::LoadAnimGroup(H(h), group, stream);
    return result == 0 || result == 1;
}

}  // namespace

void InstallAnimGroupStores(StreamingStores& s) {
    s.hierarchyGroupCount = GroupCount;
    s.hierarchyGroupName = GroupName;
    s.animGroupRefs = GroupRefs;
    s.animUnloadGroup = UnloadGroup;
    s.animGroupLoaded = GroupLoaded;
    s.animAddRef = AddRef;
    s.animRemoveRef = RemoveRef;
    s.animLoadGroup = LoadGroup;
}
