// The stores' conversion calls that the load pipeline reaches through the
// store table.
#include "engine/actiontree/ActionNode.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/IplStore.h"

namespace {

// A model description that holds a clump after a load.
bool ModelHoldsClump(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi != nullptr && mi->GetQvlObject() != nullptr;
}

bool ModelLoadAtomic(int index, BufferedStream* stream, const char* name) {
    return CFileLoader::LoadAtomicFile(stream, static_cast<unsigned>(index), name);
}

bool ModelLoadClump(int index, BufferedStream* stream, const char* name) {
    return CFileLoader::LoadClumpFile(stream, static_cast<unsigned>(index), name);
}

// The loader answers false both for a clump complete in one step and for a
// file that yielded none; only the description tells them apart.
bool ModelStartLoadClump(int index, BufferedStream* stream, const char* name, bool* secondStage) {
    const bool more = CFileLoader::StartLoadClumpFile(stream, static_cast<unsigned>(index), name);
    if (secondStage != nullptr) *secondStage = more;
    return more || ModelHoldsClump(index);
}

bool ModelFinishLoadClump(int index, BufferedStream* stream, const char* name) {
    return CFileLoader::FinishLoadClumpFile(stream, static_cast<unsigned>(index), name);
}

// interim(game/streaming): the descriptions have no fade level yet.
void ModelStartFadeIn(int) {}

void ModelRemoveRef(int index) {
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) mi->RemoveRef();
}

void TxdAddRef(int slot) { CTxdStore::AddRef(slot); }
void TxdRemoveRefWithoutDelete(int slot) { CTxdStore::RemoveRefWithoutDelete(slot); }
void TxdSetCurrent(int slot) { CTxdStore::SetCurrentTxd(slot); }
bool TxdLoad(int slot, BufferedStream* stream) { return CTxdStore::LoadTxd(slot, stream); }
bool TxdStartLoad(int slot, BufferedStream* stream, bool* more) { return CTxdStore::StartLoadTxd(slot, stream, more); }
bool TxdFinishLoad(int slot, BufferedStream* stream) { return CTxdStore::FinishLoadTxd(slot, stream); }

bool ColLoad(int slot, uint8_t* data, int bytes) { return CColStore::LoadCol(slot, data, bytes); }

// Until the animation system installs its entries (InstallAnimGroupStores)
// no group is loaded and none can be read.
bool AnimGroupLoaded(void*, unsigned) { return false; }
void AnimAddRef(void*, unsigned) {}
void AnimRemoveRef(void*, unsigned) {}
bool AnimLoadGroup(void*, unsigned, BufferedStream*) { return false; }

bool IplLoad(int slot, uint8_t* data, int bytes, bool wait) { return CIplStore::LoadIpl(slot, data, bytes, wait); }
// interim(game/audio): no speech manager to keep lip-sync data.
void LipSetBuffer(int, const uint8_t*, int) {}

// The props of the slot then find their nodes in the tree.
bool ActionTreeLoad(int slot, const uint8_t* data, int bytes) {
    if (ActionNode::LoadFromMemory(bytes, data, nullptr) == nullptr) return false;
    CModelInfo::SetupPropActionTree(slot);
    return true;
}

// Without the script runtime's hooks there is no slot to fill.
bool ScriptLoad(int, const uint8_t*, int) { return false; }

}  // namespace

void AddDefaultLoadStores(StreamingStores& s) {
    s.modelLoadAtomic = ModelLoadAtomic;
    s.modelLoadClump = ModelLoadClump;
    s.modelStartLoadClump = ModelStartLoadClump;
    s.modelFinishLoadClump = ModelFinishLoadClump;
    s.modelStartFadeIn = ModelStartFadeIn;
    s.modelRemoveRef = ModelRemoveRef;
    s.txdAddRef = TxdAddRef;
    s.txdRemoveRefWithoutDelete = TxdRemoveRefWithoutDelete;
    s.txdSetCurrent = TxdSetCurrent;
    s.txdLoad = TxdLoad;
    s.txdStartLoad = TxdStartLoad;
    s.txdFinishLoad = TxdFinishLoad;
    s.colLoad = ColLoad;
    s.animGroupLoaded = AnimGroupLoaded;
    s.animAddRef = AnimAddRef;
    s.animRemoveRef = AnimRemoveRef;
    s.animLoadGroup = AnimLoadGroup;
    s.iplLoad = IplLoad;
    s.lipSetBuffer = LipSetBuffer;
    s.actionTreeLoad = ActionTreeLoad;
    s.scriptLoad = ScriptLoad;
}
