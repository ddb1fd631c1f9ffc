#pragma once
// interim: impact decals.

class DecalManager {
public:
    static void StartUp();
    static void RemoveAllDecals();
};
