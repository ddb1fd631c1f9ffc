/*
 * Holds the table of area names and finds a name by comparing it with the entries in turn, the
 * matching index being the area code.
 */
#include "formats/AreaNames.h"

#include <cstring>

namespace formats {

// Position is the code, so entries must keep their order: "MainMap" is 0 and "X_Library2" is 63. A
// shorter list would still compile and leave null entries at the end, which strcmp in AreaOfName
// cannot take.
const char* const kAreaNames[kAreaCount] = {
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

// The null test comes first since strcmp needs a real string. The match is exact, so "mainmap"
// gives -1.
int AreaOfName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kAreaCount; ++i)
        if (std::strcmp(name, kAreaNames[i]) == 0) return i;
    return -1;
}

}  // namespace formats
