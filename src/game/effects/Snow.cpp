#include "game/effects/Snow.h"

#include <atomic>

#include "base/SayOnce.h"

bool Snow::IsOnSnow(const CPed*) { return false; }

bool Snow::FindSnow(const CPed*, float, CVector&) {
    static std::atomic<bool> said{false};
    SayOnce(said, "Snow::FindSnow: no snow is laid yet; nothing is found");
    return false;
}

bool Snow::FindSurface(const CPed*, int, float, CVector&, bool) {
    static std::atomic<bool> said{false};
    SayOnce(said, "Snow::FindSurface: the ground probe is not built; nothing is found");
    return false;
}
