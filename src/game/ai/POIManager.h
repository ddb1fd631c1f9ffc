#pragma once
// interim(game/ai): points of interest. The point-of-interest section of a
// DAT file is passed over ("POI" blocks) and nothing is kept.
#include <cstdint>

class Archive;


class POIManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    static void LoadDAT(Archive& archive, int count, const char* unused);
    static void UnloadDAT(int kind, bool all) { (void)kind; (void)all; }
    // interim(game/ai): no point of interest is kept, so none of a placement
    // slot's is there to remove.
    static void Remove(int8_t slot) { (void)slot; }
};
