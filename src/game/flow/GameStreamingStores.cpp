/*
 * Forwards the streaming layer's requests about scripts, lip-sync data and animation groups to the
 * script manager, the speech channels and the animation manager. One adapter object overrides
 * these calls of DefaultStreamingStores and inherits the rest, and InstallGameStreamingStores
 * hands its address to the streaming code. The object has no fields, so slots, reference counts
 * and loaded flags live in the systems behind it. Hierarchies arrive as void pointers: the queries
 * accept null, while the calls that change a group pass the pointer on unchecked.
 */
#include "game/flow/GameStreamingStores.h"

#include "game/anim/AnimationManager.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/DefaultStreamingStores.h"

namespace {

// Streaming keeps hierarchies as untyped pointers.
AM_Hierarchy* H(void* hierarchy) { return static_cast<AM_Hierarchy*>(hierarchy); }

const AM_AnimGroup* Group(void* h, unsigned group) { return h != nullptr ? H(h)->GetAnimGroup(group) : nullptr; }

class GameStreamingStores final : public DefaultStreamingStores {
public:
    // A streamed script's slot, registered on first sight.
    int scriptSlot(const char* name) override {
        // Slot 0 is a valid answer, so only a negative one means that the name still has to be
        // added.
        const int slot = ScriptManager::FindStreamedScript(name);
        return slot >= 0 ? slot : ScriptManager::AddStreamedScript(name);
    }
    void scriptRemove(int slot) override { ScriptManager::RemoveStreamedScript(slot); }
    bool scriptLoad(int slot, const uint8_t* data, int bytes) override {
        return ScriptManager::LoadStreamedScript(slot, data, bytes);
    }

    // Lip-sync entries are named after their speech event; their bytes go
    // to the speech channels.
    int lipIndex(const char* name) override { return SpeechChannels::LipSyncIndex(name); }
    void lipSetBuffer(int event, const uint8_t* data, int bytes) override {
        SpeechChannels::SetLipSyncBuffer(event, data, bytes);
    }

    unsigned hierarchyGroupCount(void* h) override { return h != nullptr ? H(h)->m_numGroups : 0; }
    const char* hierarchyGroupName(void* h, unsigned group) override {
        const AM_AnimGroup* g = Group(h, group);
        return g != nullptr ? g->m_szName : nullptr;
    }
    // A null hierarchy or an absent group also gives 0, the same answer as a group nobody refers
    // to.
    int animGroupRefs(void* h, unsigned group) override {
        const AM_AnimGroup* g = Group(h, group);
        return g != nullptr ? g->m_nRefCount : 0;
    }
    void animUnloadGroup(void* h, unsigned group) override {
        RV_AnimationManager::gAnimationManager.UnLoadAnimGroup(H(h), group);
    }
    bool animGroupLoaded(void* h, unsigned group) override {
        const AM_AnimGroup* g = Group(h, group);
        return g != nullptr && (g->m_nFlags & AM_AnimGroup::kLoaded) != 0;
    }
    void animAddRef(void* h, unsigned group) override {
        RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(H(h), group);
    }
    void animRemoveRef(void* h, unsigned group) override {
        RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(H(h), group, 0);
    }
    // A group that reads only in part (some animations named and left out)
    // still counts as loaded.
    bool animLoadGroup(void* h, unsigned group, BufferedStream* stream) override {
        // Results 0 and 1 both count as success; anything else reports the load as failed.
        const int result = RV_AnimationManager::gAnimationManager.LoadAnimGroup(H(h), group, stream);
        return result == 0 || result == 1;
    }
};

// Static storage keeps the installed pointer valid while the game runs.
GameStreamingStores s_gameStores;

}  // namespace

void InstallGameStreamingStores() { SetStreamingStores(&s_gameStores); }
