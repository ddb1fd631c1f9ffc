#pragma once
// The managed loops: a caller that wants a loop only while it keeps asking
// plays it every frame through its own SFXItemPtr; a loop not asked for in
// a frame is stopped at the frame's end (Update).
#include <cstdint>

#include "base/Vector.h"
#include "game/core/SFXItem.h"

class SFXItem;

class LoopSoundMgr {
public:
    static constexpr int kLoops = 48;

    static void Init();
    static void Update();
    // A positional loop with an explicit volume (0 to 1024) and pitch.
    static void Play(SFXItemPtr* ref, uint32_t id, const CVector* position, int curve, int volume, int pitch,
                     bool occlusion, bool trackDistance);
    // A positional loop whose volume follows its distance.
    static void Play(SFXItemPtr* ref, uint32_t id, const CVector* position, int curve, int pitch, bool occlusion,
                     bool trackDistance);
    // A loop at a fixed azimuth (degrees).
    static void Play(SFXItemPtr* ref, uint32_t id, int azimuth, int curve, int volume, int pitch, bool unused);
    static int LiveCount();

private:
    struct Entry {
        SFXItemPtr item;
        bool touched;
    };
    static int Find(const SFXItem* item);
    // The item the reference holds, once a reference holding another sound
    // has let it go (a loop plays one sound).
    static SFXItem* Held(SFXItemPtr* ref, uint32_t id);
    // Starts the loop in the first free slot; null when none is free or the
    // queue refuses it.
    static SFXItem* Start(SFXItemPtr* ref, uint32_t id, const struct SFXItemPrecalcType& record, int curve);
    // The slot of a held item, or -1 after letting go of one no slot keeps.
    static int Kept(SFXItemPtr* ref, SFXItem* item);
    static void Refresh(SFXItem* item, int volume, int pitch, float azimuth, int curve);
    static inline Entry LoopList[kLoops] = {};
};

// The managed loops' update callback: nothing.
void LoopSoundMgrDummyUpdateProc(float, float, class CEntity*, SFXItem*);
