#pragma once
// The collision store (game/world) as streaming reaches it: a file's slot
// by name (found, else added; -1 for none), its removal and its load
// (false: refused); the files around a point requested and, blocking,
// read in; and the slots' area codes read once the directory is. game/flow
// installs the store's answer once at start-up (tests through the
// streaming services); until then there are no collision files.
#include <cstdint>

#include "base/Vector.h"

class ICollisionStreaming {
public:
    virtual ~ICollisionStreaming() = default;
    virtual int ColSlot(const char* name) {
        (void)name;
        return -1;
    }
    virtual void ColRemove(int slot) { (void)slot; }
    virtual bool ColLoad(int slot, uint8_t* data, int bytes) {
        (void)slot, (void)data, (void)bytes;
        return false;
    }
    virtual void LoadCollision(const CVector2D& position) { (void)position; }
    virtual void EnsureCollisionInMemory(const CVector2D& position) { (void)position; }
    virtual void LoadColAreaCodes() {}
};

// Null puts the resting answer back.
void SetCollisionStreaming(ICollisionStreaming* collision);
ICollisionStreaming& CollisionStreaming();
