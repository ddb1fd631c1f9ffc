#include "game/core/VisibleArea.h"

#include "game/core/EnumValue.h"

const char* const VisibleAreaStrings[VisibleAreaEnum::kNumAreas] = {
    "MainMap",         "Everywhere",      "School_Hallways", "X_Caf_Kitchen",  "Chem_Lab",
    "Principal",       "Bio_Lab",         "X_Infirmary",     "Janitors_Room",  "Library",
    "X_Bathroom_1st_Floor", "X_Bathroom_2nd_Floor", "X_Wrestling_Gym", "Pool", "Boys_Dorm",
    "classroom",       "Trailer",         "Art_Room",        "Auto_Shop",      "Auditorium",
    "Chem_Plant",      "X_Nerd_Fortress", "Island_3",        "Staff_Room",     "X_Attic",
    "X_Funhouse",      "GroceryStore",    "BoxingRing",      "Fire_Works",     "Bike_Shop_Rich",
    "Comic_Shop_Rich", "Test_Area",       "Prep_House",      "Rich_Cloth",     "Poor_Cloth",
    "Girls_Dorm",      "Tenement",        "HouseOfMirrors",  "Asylum",         "Barber",
    "Observatory",     "X_IGOKart",       "TGOKart",         "JunkYard",       "iLPstore",
    "Midway",          "Hair_Salon",      "X_Underwater",    "X_GoKart2",      "X_Gift_Shop",
    "Souvenir",        "iMGRaceA",        "iMGRaceB",        "iMGRaceC",       "WareHouse",
    "Freak_Show",      "Poor_Hair",       "iDropS",          "X_iNerdS",       "iJockS",
    "iPrepS",          "iGrsrS",          "BMXTrack",        "X_Library2",
};

// Outdoors: the main map, everywhere, the island, the test area, the
// go-kart track and the junk yard.
const uint8_t g_OutSideAreaTable[VisibleAreaEnum::kNumAreas] = {
    1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

int VisibleAreaEnum::GetType(const char* name) {
    return GetEnumValue(VisibleAreaStrings, kNumAreas, name, -1, 0);
}

const char* VisibleAreaEnum::GetName(int code) {
    return code < 0 || code >= kNumAreas ? "INVALID" : VisibleAreaStrings[code];
}
