#pragma once
// The stores' own calls behind the streaming records: model descriptions
// and texture dictionaries, and the model files' readers, collision and
// placement through their services (none without them). Lip-sync data, streamed
// scripts and the animation hierarchies answer "none" here; the game's
// implementation (installed at start-up) adds them.
#include "game/core/StreamingStores.h"

class DefaultStreamingStores : public StreamingStores {
public:
    int modelType(int index) override;
    int modelIndexFromName(const char* name) override;
    int modelTxdSlot(int index) override;
    void modelSetTxdSlot(int index, int slot) override;
    int modelAnimFile(int index, int which) override;
    int modelRefs(int index) override;
    void modelDeleteObject(int index) override;
    void modelShowFully(int index) override;
    int modelActionTreeSlot(int index) override;
    void modelRemoveActionTree(int slot) override;
    bool modelIsNamed(int index, const char* name) override;
    void modelRename(int index, const char* name) override;
    void modelSetTexDictionary(int index, const char* name) override;
    bool modelStreamInfo(int index, ModelStreamInfo& out) override;
    int txdFind(const char* name) override;
    int txdAdd(const char* name) override;
    bool txdHasDictionary(int slot) override;
    int txdRefs(int slot) override;
    void txdRemove(int slot) override;
    int colSlot(const char* name) override;
    void colRemove(int slot) override;
    int iplSlot(const char* name) override;
    void iplRemove(int slot) override;
    int lipIndex(const char* name) override;
    int scriptSlot(const char* name) override;
    void scriptRemove(int slot) override;
    unsigned hierarchyGroupCount(void* hierarchy) override;
    const char* hierarchyGroupName(void* hierarchy, unsigned group) override;
    int animGroupRefs(void* hierarchy, unsigned group) override;
    void animUnloadGroup(void* hierarchy, unsigned group) override;
    bool modelLoadAtomic(int index, BufferedStream* stream, const char* name) override;
    bool modelLoadClump(int index, BufferedStream* stream, const char* name) override;
    bool modelStartLoadClump(int index, BufferedStream* stream, const char* name, bool* secondStage) override;
    bool modelFinishLoadClump(int index, BufferedStream* stream, const char* name) override;
    void modelStartFadeIn(int index) override;
    void modelRemoveRef(int index) override;
    void txdAddRef(int slot) override;
    void txdRemoveRefWithoutDelete(int slot) override;
    void txdSetCurrent(int slot) override;
    bool txdLoad(int slot, BufferedStream* stream) override;
    bool txdStartLoad(int slot, BufferedStream* stream, bool* morePartsFollow) override;
    bool txdFinishLoad(int slot, BufferedStream* stream) override;
    bool colLoad(int slot, uint8_t* data, int bytes) override;
    bool animGroupLoaded(void* hierarchy, unsigned group) override;
    void animAddRef(void* hierarchy, unsigned group) override;
    void animRemoveRef(void* hierarchy, unsigned group) override;
    bool animLoadGroup(void* hierarchy, unsigned group, BufferedStream* stream) override;
    bool iplLoad(int slot, uint8_t* data, int bytes, bool wait) override;
    void lipSetBuffer(int index, const uint8_t* data, int bytes) override;
    bool actionTreeLoad(int slot, const uint8_t* data, int bytes) override;
    bool scriptLoad(int slot, const uint8_t* data, int bytes) override;
};

// The stores in use: the one installed, else the stores' own calls.
StreamingStores& GetStreamingStores();
// Installs stores (kept by the caller while installed); null puts back the
// stores' own calls.
void SetStreamingStores(StreamingStores* stores);
