#pragma once
// The sample town's models, each with its collision model: 25-metre ground
// tiles (road, crossing, paving, grass, pond), buildings generated from a
// footprint, a storey count, a style and, for a shop, its trade, street
// props, the interior's room (with its paintings and rug) and furniture,
// and the skinned townsfolk figure.
#include <string>
#include <vector>

#include "formats/ColModelFile.h"
#include "formats/ModelImage.h"

namespace formats {

constexpr float kTownTile = 25.0f;
constexpr float kTownStorey = 3.0f;

enum class TownTileKind { Road, Crossing, Paving, Grass, Pond };
const char* TownTileModel(TownTileKind kind);

struct TownBuildingPlan {
    std::string name;
    float width = 12.0f, depth = 10.0f;  // along x and y, centred on the origin
    int storeys = 2;
    int style = 0;
    bool shop = false;   // shop fronts on the ground floor of the front
    bool gable = false;  // a pitched roof, else a flat one behind a parapet
    int front = 0;       // the side with the door: 0 -y, 1 +x, 2 +y, 3 -x
    bool shutters = false;  // the walls' second window kind (curtains, shutters, flowers)
    int trade = 0, keeper = 0;  // a shop's trade and keeper, painted on its front
};

// The street props and the interior's furniture, by model name.
extern const char* const kTownProps[];
extern const int kTownPropCount;
extern const char* const kTownFurniture[];
extern const int kTownFurnitureCount;
constexpr const char* kTownRoom = "town_gullhouse_hall";
constexpr const char* kTownShopRoom = "town_tailor_room";
constexpr const char* kTownFolk = "town_folk";
constexpr const char* kTownLetterbox = "town_letterbox";  // an animated prop on the street
// The animated props their triggers place: the Gullhouse's front door, the
// park's gate, the hall's lockers and the square's crate.
constexpr const char* kTownDoor = "town_door";
constexpr const char* kTownGate = "town_gate";
constexpr const char* kTownLocker = "town_locker";
constexpr const char* kTownCrate = "town_crate";
// The player's garage off the middle road: its shed, open to the east, and
// its door, a leaf hung from the top of the opening that tilts up and in
// (the model's name is the one the garages know their doors by).
constexpr const char* kTownGarage = "town_garage";
constexpr const char* kTownGarageDoor = "BikeGar";
// The park's strength tester: a pole with its bell on a wooden base.
constexpr const char* kTownStriker = "town_striker";
// The hall's readable props: the notice board, the fortune machine and the
// globe, each facing +x where its reader stands. Their names are the
// models the sign close-ups know them by.
constexpr const char* kTownNoticeBoard = "px2DSign";
constexpr const char* kTownFortuneMachine = "FortTell";
constexpr const char* kTownGlobe = "AniGlobe";
// The TV on the tailor's counter, its screen towards the door (+y); the
// model's name is the one the tagging knows TVs by.
constexpr const char* kTownTV = "pxDormTV";
// The TV is a proxy prop, drawing nothing of its own: the set's body is
// furniture placed where the TV's trigger puts it up.
constexpr const char* kTownTVSet = "town_tvset";
// A post with an arm and, hung on the arm's hook by the post's own tree, a
// small board: the board hangs by its "Hook" on the post's "SignHook".
constexpr const char* kTownHookPost = "town_hookpost";
constexpr const char* kTownHookSign = "town_hooksign";
// The hall's save book: an open book on a reading stand, facing +x where
// its reader stands; using it offers a save at its place.
constexpr const char* kTownSaveBook = "town_savebook";
// The hall's arcade cabinet, standing against a wall with its screen and
// controls towards +x, and its dartboard, hung by its middle on the wall
// facing +x.
constexpr const char* kTownCabinet = "town_cabinet";
constexpr const char* kTownDartboard = "town_darts";
// The lawn's goal, its mouth 5 m wide and 2.2 m high towards +x and its
// origin the middle of its goal line, and the ball on the grass before it.
constexpr const char* kTownGoal = "town_goal";
constexpr const char* kTownKickBall = "town_kickball";
// Where a reader stands before each ("Front"), and where the notice
// board's card starts from ("Sign"), in the prop's own space.
struct TownPropSocket {
    const char* name;
    float offset[3];
};
std::vector<TownPropSocket> TownPropSockets(const std::string& name);

struct TownModel {
    std::string name;
    ModelClump clump;
    ColModelDesc collision;
    size_t triangles = 0;
};

TownModel BuildTownTile(TownTileKind kind);
TownModel BuildTownBuilding(const TownBuildingPlan& plan);
// A prop or a piece of furniture by its name, the room, or the figure.
TownModel BuildTownProp(const std::string& name);
// A room model's floor: its half sizes along x and y (centred on its
// placement) and the wall its door is in (0 south, 1 east, 2 north, 3
// west); false for a model that is no room.
struct TownRoomFloor {
    float halfX = 0.0f, halfY = 0.0f;
    int doorWall = 0;
};
bool TownRoomFloorOf(const std::string& name, TownRoomFloor& floor);

// The textures a model uses, in the order of first use (its dictionary
// holds them).
std::vector<std::string> TownModelTextures(const TownModel& model);

}  // namespace formats
