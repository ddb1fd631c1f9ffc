#pragma once
// The placement store (game/placement) as streaming reaches it: a file's
// slot by name (found, else added; -1 for none), its removal and its load
// (false: it loads in steps and is called again with wait); the files
// around a position requested (and waited for), all of them removed; and
// the slots whose rectangle the slot file did not give measured once the
// directory is read; the registered animated props made. game/flow installs the store's answer once at
// start-up (tests through the streaming services); until then there are
// no placement files.
#include <cstdint>

class CVector;

class IPlacementStreaming {
public:
    virtual ~IPlacementStreaming() = default;
    virtual int IplSlot(const char* name) {
        (void)name;
        return -1;
    }
    virtual void IplRemove(int slot) { (void)slot; }
    // Without a store there is nothing to read in steps: the file counts as
    // read.
    virtual bool IplLoad(int slot, uint8_t* data, int bytes, bool wait) {
        (void)slot, (void)data, (void)bytes, (void)wait;
        return true;
    }
    virtual void LoadIpls(const CVector& position, bool wait) { (void)position, (void)wait; }
    virtual void EnsureIplsInMemory(const CVector& position, bool wait) { (void)position, (void)wait; }
    virtual void RemoveAllIpls() {}
    virtual void MeasureUnboundedIpls() {}
    // The animated props registered for the placement file's triggers,
    // made once a whole scene is in.
    virtual void RegisterAnimProps() {}
};

// Null puts the resting answer back.
void SetPlacementStreaming(IPlacementStreaming* placement);
IPlacementStreaming& PlacementStreaming();
