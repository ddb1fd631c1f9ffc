#pragma once
// The crowd of a sports event or a finish line: two looping beds, a low
// murmur and a high roar, whose balance and pitch follow the crowd's level,
// and one-shot reactions. Scripts load and unload it and set the level;
// action trees excite and relax it. Updated every frame by the audio
// façade once its bank is loaded.
#include <cstdint>

class SFXItem;

class CrowdModule {
public:
    static constexpr int kStartLevel = 200;
    static constexpr float kFloor = 200.0f;
    static constexpr float kStep = 64.0f;
    static constexpr float kRandomRise = 50.0f;
    static constexpr float kDecay = 0.95f;

    static void InitCrowd();
    static void KillCrowd();
    // The level 0 to 1024 (higher values are held at 1024).
    static void SetController(int level);
    static void ExciteCrowd();
    static void RelaxCrowd();
    // "Oh", "Oh" or "Yeah" at random, which excites the crowd; "Boo".
    static void CrowdOh();
    static void CrowdBoo();
    static void UpdateCrowd();
    // Back to the start: no beds, nothing loaded, the level at 200.
    static void Reset();

    static bool Active();
    static int Level();
    static float Excitement();
    static SFXItem* LowBed();
    static SFXItem* HighBed();
};
