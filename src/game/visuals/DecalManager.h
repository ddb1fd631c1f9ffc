#pragma once
// interim(game/visuals): impact decals.

class DecalManager {
public:
    static void StartUp();
    static void RemoveAllDecals();
};
