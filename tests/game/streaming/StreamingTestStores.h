/*
 * Stands in for loaded models and texture dictionaries with plain maps, so streaming code can run
 * without game data. A test calls Install, fills the maps, runs the code under test and then reads
 * the delete counts and the release order. All state is static and outlives a test, which is why
 * Install empties it first. Queries not overridden here keep the behaviour of
 * DefaultStreamingStores.
 */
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

class FakeStores : public DefaultStreamingStores {
public:
    // The queries check count before operator[], so asking about an unknown index gives the
    // fallback and adds no entry.
    static inline std::map<int, FakeModel> models;
    static inline std::map<std::string, int> modelNames;
    static inline std::map<std::string, int> txdNames;
    static inline std::map<int, int> txdRefCounts;
    static inline std::map<int, bool> txdLoaded;
    static inline int txdRemoved = 0;
    static inline std::vector<int> released;  // models and dictionaries, in order
    // Hierarchies: each a list of group names.
    static inline std::map<void*, std::vector<const char*>> hierarchies;

    int modelType(int i) override { return models.count(i) ? models[i].type : -1; }
    int modelIndexFromName(const char* n) override { return modelNames.count(n) ? modelNames[n] : -1; }
    int modelTxdSlot(int i) override { return models.count(i) ? models[i].txd : -1; }
    int modelAnimFile(int i, int w) override { return models.count(i) ? models[i].anim[w] : -1; }
    int modelRefs(int i) override { return models.count(i) ? models[i].refs : 0; }
    void modelDeleteObject(int i) override {
        ++models[i].deletes;
        released.push_back(i);
    }
    int txdFind(const char* n) override { return txdNames.count(n) ? txdNames[n] : -1; }
    int txdAdd(const char* n) override {
        // The new slot is the number of names present: with two names it is 2. Names a test enters
        // itself should therefore be numbered from 0 without gaps.
        const int slot = static_cast<int>(txdNames.size());
        txdNames[n] = slot;
        return slot;
    }
    bool txdHasDictionary(int slot) override { return txdLoaded.count(slot) && txdLoaded[slot]; }
    int txdRefs(int slot) override { return txdRefCounts.count(slot) ? txdRefCounts[slot] : 0; }
    void txdRemove(int slot) override {
        ++txdRemoved;
        // The offset keeps dictionaries apart from models in the shared list: slot 3 is logged as
        // 12203. txdLoaded stays as the test set it.
        released.push_back(12200 + slot);
    }
    unsigned hierarchyGroupCount(void* h) override {
        return hierarchies.count(h) ? unsigned(hierarchies[h].size()) : 0u;
    }
    const char* hierarchyGroupName(void* h, unsigned g) override {
        return hierarchies.count(h) && g < hierarchies[h].size() ? hierarchies[h][g] : nullptr;
    }

    static void Install() {
        models.clear();
        modelNames.clear();
        txdNames.clear();
        txdRefCounts.clear();
        txdLoaded.clear();
        txdRemoved = 0;
        released.clear();
        hierarchies.clear();
        // Being static, the object outlives the test, so the registered pointer stays valid.
        static FakeStores stores;
        SetStreamingStores(&stores);
    }
    static void Uninstall() { SetStreamingStores(nullptr); }
};
