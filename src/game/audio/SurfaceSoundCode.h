#pragma once
// The code a ground-dependent cue reads for a surface type (its grains pick
// their samples by it). Footsteps and projectile impacts share it but for
// shallow water (90 for a footstep, 42 for an impact).
#include <cstdint>

enum class SurfaceCodeUse { kFootstep, kImpact };

uint8_t SurfaceSoundCode(int surfaceType, SurfaceCodeUse use);

struct FootstepWalker;
// A walker's code: a liquid first (water 42, below height 0 90; mud 73;
// acid 81), then a dog (70), then its ground.
uint8_t FootstepSurfaceCode(const FootstepWalker& walker);
// 1.5 × 127 × k, k the speed × 4 (× 3 in a dodgeball game) held to 0.2 to
// 0.7; the player in socks at that ÷ 2.5.
int FootstepLevel(const FootstepWalker& walker, bool socks);
