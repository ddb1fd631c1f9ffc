#pragma once
// The effect system's root: start-up makes every effect manager afresh, in
// order, before the effect files are read.
class EffectSystem {
public:
    // The effect manager, value store, definition pools, resource pools,
    // particle pool, effect table, renderer, textures and lights, then the
    // texture table's and the manager's start, and the random generator
    // seeded with 0. Any effect running before is dropped.
    static void Startup();
    static bool IsStarted() { return ms_bStarted; }

private:
    static inline bool ms_bStarted = false;
};
