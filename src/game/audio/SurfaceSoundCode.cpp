/*
 * Maps a surface type to the small number that sound cues use to choose samples, through a single
 * switch that keeps no state. The numbers are grouped in tens by kind of material, such as 30 to
 * 39 for metal and 70 to 76 for natural ground, with gaps left between groups.
 */
#include "game/audio/SurfaceSoundCode.h"

#include "formats/SurfaceTables.h"

// The cues' grains pick samples by these values, so a number cannot be changed here alone. The
// results in this switch all differ and fit a uint8_t.
uint8_t SurfaceSoundCode(int surfaceType, SurfaceCodeUse use) {
    using namespace formats;
    switch (surfaceType) {
        case kSurface_PED: return 1;
        case kSurface_WOOD_SOLID: return 2;
        case kSurface_WOOD_CRATES: return 3;
        case kSurface_WOOD_STAIRS: return 4;
        case kSurface_POLE: return 5;
        case kSurface_BOARD: return 6;
        case kSurface_LINO: return 7;
        case kSurface_LINO_STAIRS: return 8;
        case kSurface_WOOD_DOCK: return 9;
        case kSurface_CARDBOARDBOX: return 10;
        case kSurface_NEWSPAPER: return 11;
        case kSurface_TRASH: return 12;
        case kSurface_GLASS: return 13;
        case kSurface_TARMAC: return 20;
        case kSurface_SIDEWALK: return 21;
        case kSurface_CURBING: return 22;
        case kSurface_CEMENT_STAIRS: return 23;
        case kSurface_CERAMIC: return 24;
        case kSurface_BRICK_WALL: return 25;
        case kSurface_CONCRETE_WALL: return 26;
        case kSurface_PLASTER_WALL: return 27;
        case kSurface_PAVEMENT: return 28;
        case kSurface_THICK_METAL_PLATE: return 30;
        case kSurface_CONTAINER: return 31;
        case kSurface_METAL_CHAIN_FENCE: return 32;
        case kSurface_METAL_STAIRS: return 33;
        case kSurface_SCAFFOLD_POLE: return 34;
        case kSurface_CAR: return 35;
        case kSurface_GIRDER: return 36;
        case kSurface_METAL_GATE: return 37;
        case kSurface_LAMP_POST: return 38;
        case kSurface_GARBAGE_CAN: return 39;
        case kSurface_ICE: return 40;
        case kSurface_SNOW: return 41;
        // The only case that looks at use; every other surface answers alike for a step and an
        // impact.
        case kSurface_SHALLOW_WATER: return use == SurfaceCodeUse::kFootstep ? 90 : 42;
        case kSurface_PUDDLE: return 43;
        case kSurface_PLASTIC: return 51;
        case kSurface_PLASTIC_HOLLOW: return 52;
        case kSurface_RUBBER: return 53;
        case kSurface_CARPET: return 60;
        case kSurface_CARPET_STAIRS: return 61;
        case kSurface_TRANSPARENT_CLOTH: return 62;
        case kSurface_BOXING_MAT: return 63;
        case kSurface_GRASS: return 70;
        case kSurface_GRAVEL: return 71;
        case kSurface_DIRT: return 72;
        case kSurface_MUD: return 73;
        case kSurface_SAND: return 74;
        case kSurface_VEGETATION: return 75;
        case kSurface_TREE_TRUNK: return 76;
        case kSurface_STEEPHILL: return 80;
        case kSurface_MIRROR: return 81;
        // No case above returns 0, so a caller can tell an unlisted surface from a listed one.
        default: return 0;
    }
}
