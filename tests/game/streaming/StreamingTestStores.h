#pragma once
// A double of the stores behind the streaming records: model descriptions
// with their dictionary, animation files, type and users, dictionaries with
// their users, all set by the test.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"

struct FakeModel {
    int type = 1;
    int txd = -1;
    int anim[4] = {-1, -1, -1, -1};
    int refs = 0;
    int deletes = 0;
};

struct FakeStores {
    static inline std::map<int, FakeModel> models;
    static inline std::map<std::string, int> modelNames;
    static inline std::map<std::string, int> txdNames;
    static inline std::map<int, int> txdRefs;
    static inline std::map<int, bool> txdLoaded;
    static inline int txdRemoved = 0;
    static inline std::vector<int> released;  // models and dictionaries, in order
    // Hierarchies: each a list of group names.
    static inline std::map<void*, std::vector<const char*>> hierarchies;

    static StreamingStores Table() {
        StreamingStores s = DefaultStreamingStores();
        s.modelType = [](int i) { return models.count(i) ? models[i].type : -1; };
        s.modelIndexFromName = [](const char* n) { return modelNames.count(n) ? modelNames[n] : -1; };
        s.modelTxdSlot = [](int i) { return models.count(i) ? models[i].txd : -1; };
        s.modelAnimFile = [](int i, int w) { return models.count(i) ? models[i].anim[w] : -1; };
        s.modelRefs = [](int i) { return models.count(i) ? models[i].refs : 0; };
        s.modelDeleteObject = [](int i) {
            ++models[i].deletes;
            released.push_back(i);
        };
        s.txdFind = [](const char* n) { return txdNames.count(n) ? txdNames[n] : -1; };
        s.txdAdd = [](const char* n) {
            const int slot = static_cast<int>(txdNames.size());
            txdNames[n] = slot;
            return slot;
        };
        s.txdHasDictionary = [](int slot) { return txdLoaded.count(slot) && txdLoaded[slot]; };
        s.txdRefs = [](int slot) { return txdRefs.count(slot) ? txdRefs[slot] : 0; };
        s.txdRemove = [](int slot) {
            ++txdRemoved;
            released.push_back(12200 + slot);
        };
        s.hierarchyGroupCount = [](void* h) { return hierarchies.count(h) ? unsigned(hierarchies[h].size()) : 0u; };
        s.hierarchyGroupName = [](void* h, unsigned g) {
            return hierarchies.count(h) && g < hierarchies[h].size() ? hierarchies[h][g] : nullptr;
        };
        return s;
    }
    static void Install() {
        models.clear();
        modelNames.clear();
        txdNames.clear();
        txdRefs.clear();
        txdLoaded.clear();
        txdRemoved = 0;
        released.clear();
        hierarchies.clear();
        SetStreamingStores(Table());
    }
    static void Uninstall() { SetStreamingStores(DefaultStreamingStores()); }
};
