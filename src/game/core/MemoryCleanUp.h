#pragma once
// What makes room when memory runs short (streaming's clean-up, an area
// transition): the main heap compacted and the peds and vehicles nothing
// holds on to deleted. game/flow answers and installs the answer once at
// start-up; until then nothing is compacted or deleted.
class IMemoryCleanUp {
public:
    virtual ~IMemoryCleanUp() = default;
    // Compacts the main heap (CGame::TidyUpMemory).
    virtual void TidyUpMemory(bool moveTextures, bool waitForGpu) { (void)moveTextures, (void)waitForGpu; }
    // Deletes the peds and vehicles nothing holds on to.
    virtual void DestroyUnheldPedsAndVehicles() {}
};

// Null puts the resting answer back.
void SetMemoryCleanUp(IMemoryCleanUp* cleanUp);
IMemoryCleanUp& MemoryCleanUp();
