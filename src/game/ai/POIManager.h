#pragma once
// interim(game/ai): points of interest. The point-of-interest section of a
// DAT file is passed over ("POI" blocks) and nothing is kept.
class Archive;


class POIManager {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    static void LoadDAT(Archive& archive, int count, const char* unused);
    static void UnloadDAT(int kind, bool all) { (void)kind; (void)all; }
};
