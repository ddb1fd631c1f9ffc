#pragma once
// interim: the game object; only the memory tidy-up the memory manager calls exists.

class CGame {
public:
    // Compacts the main heap: moves the blocks that may be re-seated.
    static void TidyUpMemory(bool moveTextures, bool waitForGpu);
};
