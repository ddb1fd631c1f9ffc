#pragma once
// The stop zones of the level: each trigger of "StopSigns.dat" becomes an
// intersection at level start, and an AI vehicle asks, while it drives,
// whether it has to halt now. A car that enters a zone waits 800 ms, a
// bike pauses 1.2 to 3.2 s; then it drives on and is not stopped again
// until it has left that zone.
#include <cstdint>

class CVehicle;
class Trigger;

// One stop zone: the trigger whose area it is.
struct Intersection {
    Trigger* m_pTrigger = nullptr;
};

class StopSignManager {
public:
    static constexpr uint32_t kCarWaitMs = 800;
    static constexpr uint32_t kBikePauseMinMs = 1200;
    static constexpr uint32_t kBikePauseSpreadMs = 2000;

    // Loads "StopSigns.dat" and makes one intersection per stop trigger
    // (a trigger with no usable outline is skipped and named). Level start
    // and restart: the previous intersections are freed first.
    static void Init();
    // Frees the intersections (the end of a run, and tests).
    static void Shutdown();
    // Whether the vehicle must halt now; true also gives it its wait.
    static bool DoesVehicleNeedToStop(CVehicle* vehicle);

    static uint32_t GetCount() { return ms_nCount; }
    static const Intersection* GetIntersection(uint32_t i) { return i < ms_nCount ? &ms_pIntersections[i] : nullptr; }

private:
    static inline Intersection* ms_pIntersections = nullptr;
    static inline uint32_t ms_nCount = 0;
};
