#pragma once
// What the streaming records need of the stores that own the streamed
// resources: model descriptions, texture dictionaries, collision, placement,
// lip-sync data, streamed scripts and the animation hierarchies. The stores'
// owners implement it; the game installs its implementation once at start-up
// and tests install doubles.
#include <cstdint>

class BufferedStream;

// What decides whether the camera sweep requests a model.
struct ModelStreamInfo {
    int type = -1;
    uint32_t chapterMask = 0xFF;
    bool streamedBySpeed = false;  // skipped while the player moves too fast
    int timeOn = 0, timeOff = 24;  // hours of a time model
    bool proxyProp = false;
    float drawDistance = 0.0f;  // simple and time: lod distance; prop: start of fading
};

class StreamingStores {
public:
    virtual ~StreamingStores() = default;

    // Model descriptions (index 0-12199). Type: -1 when the index has no
    // description.
    virtual int modelType(int index) = 0;
    // The model index of a name; -1 when there is no description.
    virtual int modelIndexFromName(const char* name) = 0;
    virtual int modelTxdSlot(int index) = 0;
    virtual void modelSetTxdSlot(int index, int slot) = 0;
    // Animation file 0-3 as a streaming index, -1 when none.
    virtual int modelAnimFile(int index, int which) = 0;
    virtual int modelRefs(int index) = 0;
    virtual void modelDeleteObject(int index) = 0;
    // A simple or time model appears at full opacity.
    virtual void modelShowFully(int index) = 0;
    // A prop model's action-tree slot, set up on the way; -1 when none.
    virtual int modelActionTreeSlot(int index) = 0;
    virtual void modelRemoveActionTree(int slot) = 0;
    // Whether the description is named name.
    virtual bool modelIsNamed(int index, const char* name) = 0;
    virtual void modelRename(int index, const char* name) = 0;
    virtual void modelSetTexDictionary(int index, const char* name) = 0;
    // What the sweep around the camera asks of a model: false when the index
    // has no description.
    virtual bool modelStreamInfo(int index, ModelStreamInfo& out) = 0;

    // Texture dictionaries.
    virtual int txdFind(const char* name) = 0;
    virtual int txdAdd(const char* name) = 0;
    // Whether the slot exists and holds a dictionary.
    virtual bool txdHasDictionary(int slot) = 0;
    virtual int txdRefs(int slot) = 0;
    virtual void txdRemove(int slot) = 0;

    // Collision, placement, lip-sync and streamed-script slots: find, else
    // add; -1 when there is none to be had.
    virtual int colSlot(const char* name) = 0;
    virtual void colRemove(int slot) = 0;
    virtual int iplSlot(const char* name) = 0;
    virtual void iplRemove(int slot) = 0;
    virtual int lipIndex(const char* name) = 0;
    virtual int scriptSlot(const char* name) = 0;
    virtual void scriptRemove(int slot) = 0;

    // Animation hierarchies: the number of groups, a group's name (null
    // past the end), and releasing a loaded group.
    virtual unsigned hierarchyGroupCount(void* hierarchy) = 0;
    virtual const char* hierarchyGroupName(void* hierarchy, unsigned group) = 0;
    virtual int animGroupRefs(void* hierarchy, unsigned group) = 0;
    virtual void animUnloadGroup(void* hierarchy, unsigned group) = 0;

    // ----- Conversion of a streamed file (the load pipeline). Each takes
    // what it keeps out of the stream or the bytes before returning, since
    // the next read reuses the buffer; false when the file is refused.
    // A model's file name ("gokart.dff"; null when the directory gave none)
    // is what its messages call it.
    virtual bool modelLoadAtomic(int index, BufferedStream* stream, const char* name) = 0;
    virtual bool modelLoadClump(int index, BufferedStream* stream, const char* name) = 0;
    // The first stage of a clump read in two; secondStage is set when a
    // second stage must follow.
    virtual bool modelStartLoadClump(int index, BufferedStream* stream, const char* name, bool* secondStage) = 0;
    virtual bool modelFinishLoadClump(int index, BufferedStream* stream, const char* name) = 0;
    // A simple or time model starts invisible and fades in.
    virtual void modelStartFadeIn(int index) = 0;
    virtual void modelRemoveRef(int index) = 0;
    virtual void txdAddRef(int slot) = 0;
    virtual void txdRemoveRefWithoutDelete(int slot) = 0;
    virtual void txdSetCurrent(int slot) = 0;
    virtual bool txdLoad(int slot, BufferedStream* stream) = 0;
    // morePartsFollow is set when the dictionary's second part is to be read.
    virtual bool txdStartLoad(int slot, BufferedStream* stream, bool* morePartsFollow) = 0;
    virtual bool txdFinishLoad(int slot, BufferedStream* stream) = 0;
    virtual bool colLoad(int slot, uint8_t* data, int bytes) = 0;
    virtual bool animGroupLoaded(void* hierarchy, unsigned group) = 0;
    virtual void animAddRef(void* hierarchy, unsigned group) = 0;
    virtual void animRemoveRef(void* hierarchy, unsigned group) = 0;
    virtual bool animLoadGroup(void* hierarchy, unsigned group, BufferedStream* stream) = 0;
    // False: the file loads in steps and is called again with wait.
    virtual bool iplLoad(int slot, uint8_t* data, int bytes, bool wait) = 0;
    virtual void lipSetBuffer(int index, const uint8_t* data, int bytes) = 0;
    virtual bool actionTreeLoad(int slot, const uint8_t* data, int bytes) = 0;
    virtual bool scriptLoad(int slot, const uint8_t* data, int bytes) = 0;
};

