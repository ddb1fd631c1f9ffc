#pragma once
// The per-ped cover part. Cover points and their choice live in the cover
// manager; a ped keeps here only what the projectile-cover track marks on
// it, and the part keeps its place in the ped's update order.
#include <cstdint>

class PedCover {
public:
    void Init() {}
    void Update() {}

    // Set while the ped fights from cover (its projectile-cover track runs).
    bool m_bInProjectileCover = false;
    // How many peds fight this one from cover; never below 0.
    uint8_t m_nCoverAttackers = 0;
};
