// The stores' conversion calls that the load pipeline reaches through the
// stores' interface.
#include <atomic>

#include "base/SayOnce.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/ModelFileReaders.h"
#include "game/core/PlacementStreaming.h"
#include "engine/actiontree/ActionNode.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"

namespace {

// A model description that holds a clump after a load.
bool ModelHoldsClump(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi != nullptr && mi->GetQvlObject() != nullptr;
}

}  // namespace

bool DefaultStreamingStores::modelLoadAtomic(int index, BufferedStream* stream, const char* name) {
    return ModelFileReaders().LoadAtomicFile(stream, static_cast<unsigned>(index), name);
}

bool DefaultStreamingStores::modelLoadClump(int index, BufferedStream* stream, const char* name) {
    return ModelFileReaders().LoadClumpFile(stream, static_cast<unsigned>(index), name);
}

// The loader answers false both for a clump complete in one step and for a
// file that yielded none; only the description tells them apart.
bool DefaultStreamingStores::modelStartLoadClump(int index, BufferedStream* stream, const char* name, bool* secondStage) {
    const bool more = ModelFileReaders().StartLoadClumpFile(stream, static_cast<unsigned>(index), name);
    if (secondStage != nullptr) *secondStage = more;
    return more || ModelHoldsClump(index);
}

bool DefaultStreamingStores::modelFinishLoadClump(int index, BufferedStream* stream, const char* name) {
    return ModelFileReaders().FinishLoadClumpFile(stream, static_cast<unsigned>(index), name);
}

// A simple or time model loaded without the no-fade-in flag starts
// transparent; the render lists raise its fade level.
void DefaultStreamingStores::modelStartFadeIn(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi != nullptr && mi->IsSimple()) static_cast<CSimpleModelInfo*>(mi)->m_alpha = 0;
}

void DefaultStreamingStores::modelRemoveRef(int index) {
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) mi->RemoveRef();
}

void DefaultStreamingStores::txdAddRef(int slot) { CTxdStore::AddRef(slot); }
void DefaultStreamingStores::txdRemoveRefWithoutDelete(int slot) { CTxdStore::RemoveRefWithoutDelete(slot); }
void DefaultStreamingStores::txdSetCurrent(int slot) { CTxdStore::SetCurrentTxd(slot); }
bool DefaultStreamingStores::txdLoad(int slot, BufferedStream* stream) { return CTxdStore::LoadTxd(slot, stream); }
bool DefaultStreamingStores::txdStartLoad(int slot, BufferedStream* stream, bool* more) { return CTxdStore::StartLoadTxd(slot, stream, more); }
bool DefaultStreamingStores::txdFinishLoad(int slot, BufferedStream* stream) { return CTxdStore::FinishLoadTxd(slot, stream); }

bool DefaultStreamingStores::colLoad(int slot, uint8_t* data, int bytes) { return CollisionStreaming().ColLoad(slot, data, bytes); }

// Until the game installs its stores (with the animation system's groups)
// no group is loaded and none can be read; a model that needs one stays
// unloaded, which is said once.
namespace {
std::atomic<bool> s_bSaidNoAnimGroups{false};
void SayNoAnimGroups() {
    SayOnce(s_bSaidNoAnimGroups,
            "streaming: no animation system installed; animation groups do not load, and models that use one "
            "stay unloaded");
}
}  // namespace
bool DefaultStreamingStores::animGroupLoaded(void*, unsigned) {
    SayNoAnimGroups();
    return false;
}
void DefaultStreamingStores::animAddRef(void*, unsigned) {}
void DefaultStreamingStores::animRemoveRef(void*, unsigned) {}
bool DefaultStreamingStores::animLoadGroup(void*, unsigned, BufferedStream*) {
    SayNoAnimGroups();
    return false;
}

bool DefaultStreamingStores::iplLoad(int slot, uint8_t* data, int bytes, bool wait) { return PlacementStreaming().IplLoad(slot, data, bytes, wait); }
// Without the game's stores (installed at start-up) no speech channel takes
// lip-sync data.
void DefaultStreamingStores::lipSetBuffer(int, const uint8_t*, int) {}

// The props of the slot then find their nodes in the tree.
bool DefaultStreamingStores::actionTreeLoad(int slot, const uint8_t* data, int bytes) {
    if (ActionNode::LoadFromMemory(bytes, data, nullptr) == nullptr) return false;
    CModelInfo::SetupPropActionTree(slot);
    return true;
}

// Without the game's stores there is no streamed-script slot to fill.
bool DefaultStreamingStores::scriptLoad(int, const uint8_t*, int) { return false; }

