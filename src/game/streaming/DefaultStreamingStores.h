#pragma once
// What the streaming records need of the stores that own the streamed
// resources: model descriptions, texture dictionaries, collision, placement,
// lip-sync data, streamed scripts and the animation hierarchies. One table
// of functions, filled with the stores' own calls; tests install doubles.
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

struct StreamingStores {
    // Model descriptions (index 0-12199). Type: -1 when the index has no
    // description.
    int (*modelType)(int index);
    // The model index of a name; -1 when there is no description.
    int (*modelIndexFromName)(const char* name);
    int (*modelTxdSlot)(int index);
    void (*modelSetTxdSlot)(int index, int slot);
    // Animation file 0-3 as a streaming index, -1 when none.
    int (*modelAnimFile)(int index, int which);
    int (*modelRefs)(int index);
    void (*modelDeleteObject)(int index);
    // A simple or time model appears at full opacity.
    void (*modelShowFully)(int index);
    // A prop model's action-tree slot, set up on the way; -1 when none.
    int (*modelActionTreeSlot)(int index);
    void (*modelRemoveActionTree)(int slot);
    // Whether the description is named name.
    bool (*modelIsNamed)(int index, const char* name);
    void (*modelRename)(int index, const char* name);
    void (*modelSetTexDictionary)(int index, const char* name);
    // What the sweep around the camera asks of a model: false when the index
    // has no description.
    bool (*modelStreamInfo)(int index, ModelStreamInfo& out);

    // Texture dictionaries.
    int (*txdFind)(const char* name);
    int (*txdAdd)(const char* name);
    // Whether the slot exists and holds a dictionary.
    bool (*txdHasDictionary)(int slot);
    int (*txdRefs)(int slot);
    void (*txdRemove)(int slot);

    // Collision, placement, lip-sync and streamed-script slots: find, else
    // add; -1 when there is none to be had.
    int (*colSlot)(const char* name);
    void (*colRemove)(int slot);
    int (*iplSlot)(const char* name);
    void (*iplRemove)(int slot);
    int (*lipIndex)(const char* name);
    int (*scriptSlot)(const char* name);
    void (*scriptRemove)(int slot);

    // Animation hierarchies: the number of groups, a group's name (null
    // past the end), and releasing a loaded group.
    unsigned (*hierarchyGroupCount)(void* hierarchy);
    const char* (*hierarchyGroupName)(void* hierarchy, unsigned group);
    int (*animGroupRefs)(void* hierarchy, unsigned group);
    void (*animUnloadGroup)(void* hierarchy, unsigned group);

    // ----- Conversion of a streamed file (the load pipeline). Each takes
    // what it keeps out of the stream or the bytes before returning, since
    // the next read reuses the buffer; false when the file is refused.
    // A model's file name ("gokart.dff"; null when the directory gave none)
    // is what its messages call it.
    bool (*modelLoadAtomic)(int index, BufferedStream* stream, const char* name);
    bool (*modelLoadClump)(int index, BufferedStream* stream, const char* name);
    // The first stage of a clump read in two; secondStage is set when a
    // second stage must follow.
    bool (*modelStartLoadClump)(int index, BufferedStream* stream, const char* name, bool* secondStage);
    bool (*modelFinishLoadClump)(int index, BufferedStream* stream, const char* name);
    // A simple or time model starts invisible and fades in.
    void (*modelStartFadeIn)(int index);
    void (*modelRemoveRef)(int index);
    void (*txdAddRef)(int slot);
    void (*txdRemoveRefWithoutDelete)(int slot);
    void (*txdSetCurrent)(int slot);
    bool (*txdLoad)(int slot, BufferedStream* stream);
    // morePartsFollow is set when the dictionary's second part is to be read.
    bool (*txdStartLoad)(int slot, BufferedStream* stream, bool* morePartsFollow);
    bool (*txdFinishLoad)(int slot, BufferedStream* stream);
    bool (*colLoad)(int slot, uint8_t* data, int bytes);
    bool (*animGroupLoaded)(void* hierarchy, unsigned group);
    void (*animAddRef)(void* hierarchy, unsigned group);
    void (*animRemoveRef)(void* hierarchy, unsigned group);
    bool (*animLoadGroup)(void* hierarchy, unsigned group, BufferedStream* stream);
    // False: the file loads in steps and is called again with wait.
    bool (*iplLoad)(int slot, uint8_t* data, int bytes, bool wait);
    void (*lipSetBuffer)(int index, const uint8_t* data, int bytes);
    bool (*actionTreeLoad)(int slot, const uint8_t* data, int bytes);
    bool (*scriptLoad)(int slot, const uint8_t* data, int bytes);
};

// The table in use; the stores' own calls unless a test installed another.
const StreamingStores& GetStreamingStores();
void SetStreamingStores(const StreamingStores& stores);
// The stores' own calls.
StreamingStores DefaultStreamingStores();
// The stores' own conversion calls, filled into stores.
void AddDefaultLoadStores(StreamingStores& stores);
