#pragma once
// The sample disc's models of the clump kinds, one of each: a go-kart
// (vehicle), a prefect (the townsfolk's ped, the humanoid figure in his own
// colours), a slingshot (weapon), a backpack (accessory)
// and the clothing model, and the player's ped (the humanoid figure), with their texture dictionaries, their entries in
// the level's object tables and the vehicle colour file.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/AnimFiles.h"
#include "formats/ArchiveWriters.h"
#include "formats/ModelInfoFile.h"
#include "formats/ModelImage.h"

namespace formats {

// One untextured triangle, drawn by a one-bone actor in the colour of its
// one material; plain 4×4 textures of the colours as a dictionary.
using Rgba = std::array<uint8_t, 4>;
struct Corner {
    float x, y, z;
};
// The material colour the game paints in a vehicle's first colour.
inline constexpr Rgba kSamplePrimaryPaint{60, 255, 0, 255};
ModelGeometry SampleTriangle(const std::string& name, const std::array<Corner, 3>& corners, const Rgba& colour);
// Several triangles of one colour, three corners each, in one geometry.
ModelGeometry SampleTriangles(const std::string& name, const std::vector<Corner>& corners, const Rgba& colour);
std::vector<uint8_t> SampleDictionary(const std::vector<std::pair<const char*, uint32_t>>& textures);
// A frame at a position below its parent (-1 for the root).
ModelFrame SampleFrameAt(const std::string& name, int parent, float x, float y, float z);

// Model indices and names of the samples.
constexpr int32_t kSampleKartIndex = 350, kSamplePrefectIndex = 360, kSampleBackpackIndex = 370,
                  kSampleClothIndex = 380;
constexpr const char* kSampleKart = "gokart";
// The handling identifier the go-kart's description names
// ("Config/HANDLING.CFG").
constexpr const char* kSampleKartHandling = "kart";
constexpr const char* kSamplePrefect = "prefect";
constexpr const char* kSampleSlingshot = "slingshot";  // its description is in the sample level's weapons
// The other sample weapons, described beside the slingshot: a ball that
// bounces, a firework that bursts, and a bat that breaks into its stump.
constexpr const char* kSampleBall = "ball";
constexpr const char* kSampleFirework = "firework";
constexpr const char* kSampleBat = "bat";
constexpr const char* kSampleBatStump = "batstump";
// The weapons' model indices, one run from the slingshot's.
constexpr int32_t kSampleSlingshotIndex = 300, kSampleBallIndex = 301, kSampleFireworkIndex = 302,
                  kSampleBatIndex = 303, kSampleBatStumpIndex = 304;
// The photo camera the player raises to his eye, carried in the pockets
// like the bat; the name is the one the game knows the camera by.
constexpr const char* kSampleCamera = "WCamera";
constexpr int32_t kSampleCameraIndex = 305;
// The match's ball on the park's court: soft, light and bouncy, held and
// thrown like the ball but known to the match by its own name.
constexpr const char* kSampleDodgeball = "dodgeball";
constexpr int32_t kSampleDodgeballIndex = 306;
// The spray can a tag is sprayed with: held like the camera, its nozzle at
// its top; the name is the one the game knows the can by.
constexpr const char* kSampleSprayCan = "spraycan";
constexpr int32_t kSampleSprayCanIndex = 307;
// The darts game's dart: thrown by the hall's board script, it flies
// point first along the model's forward (+y) and sticks where it strikes.
constexpr const char* kSampleDart = "dart";
constexpr int32_t kSampleDartIndex = 308;
// How far ahead of its origin the dart's point is (m).
constexpr float kSampleDartTip = 0.13f;
// The dart's texture in the weapons' dictionary.
constexpr const char* kSampleDartTexture = "dart_body";
// The plain white texture of the weapons' and the wearables' dictionaries,
// under the one-piece models' coloured materials.
constexpr const char* kSampleWhiteTexture = "plain_white";
constexpr const char* kSampleBackpack = "backpack";
constexpr const char* kSampleCloth = "uniform";
// The player's ped: model 0, the humanoid figure in his own colours, its
// animation model in the ped model list.
constexpr int32_t kSamplePlayerIndex = 0;
constexpr const char* kSamplePlayer = "player";
constexpr const char* kSamplePlayerAnimModel = "MODELS/PEDS/PLAYER";
// The townsfolk's ped is the humanoid figure too, its animation model in
// the ped model list beside the player's.
constexpr const char* kSamplePrefectAnimModel = "MODELS/PEDS/PREFECT";
// The special characters' slots ("spfirst" to "splast") a cutscene's
// figures are loaded into.
constexpr int32_t kSampleFirstSpecialIndex = 390, kSampleSpecialChars = 5;
// The sample cutscene's figures in the streaming archive (each name's
// ".dff" with its own dictionary), in shirt and trouser colours.
struct SampleCutsceneFigure {
    const char* name;
    uint32_t shirt, trousers;
};
inline constexpr SampleCutsceneFigure kSampleCutsceneFigures[] = {
    {"crier", 0xC0A020FFu, 0x403020FFu},
    {"miller", 0xE8E0D0FFu, 0x305030FFu},
    {"CS_PLAYER", 0x3050C0FFu, 0x505860FFu},
};
// The stat profile the prefect's description names ("Config/Dat/PEDSTATS.DAT").
constexpr const char* kSamplePrefectProfile = "STAT_FEN_WARDEN";
// The town's other figures, beside the prefect: the townsfolk who drive
// its cars (a man and a woman, since some cars take a woman at the wheel)
// and its constable, who rides the police bike and drives the police car
// (the game knows the constable's model by its name). Each is the humanoid
// in its own colours, its animation model in the ped model list; at night
// they walk the town too, where its numbers want townsfolk and police.
struct SampleTownFigure {
    int32_t index;
    const char* name;
    const char* type;  // the ped type's name ("Config/Dat/PED.DAT")
    bool female;
    uint32_t coat, trousers, skin;
};
inline constexpr SampleTownFigure kSampleTownFigures[] = {
    {361, "townsman", "TOWNPERSON", false, 0x6A7F3AFFu, 0x3A3430FFu, 0xD8A888FFu},
    {362, "townswoman", "TOWNPERSON", true, 0x9C3C6CFFu, 0x2C3C5CFFu, 0xE8C0A0FFu},
    {363, "TO_Cop", "COP", false, 0x1C2A58FFu, 0x1C2230FFu, 0xC89A78FFu},
};
// The stat profile their descriptions name.
constexpr const char* kSampleTownFigureProfile = "STAT_MARSH_TOWNSFOLK";

// The go-kart: the body (tray, seat, steering wheel, engine and four tyres)
// on "bonnet_dummy" as an intact ("bonnet_ok", primary paint) and a damaged
// ("bonnet_dam", secondary paint) part, two wheel frames, the front-seat
// dummy at (0, -0.2, 0.5) and an extra part.
ModelClump SampleKart();
ModelClump SamplePrefect();
ModelClump SampleSlingshot();
ModelClump SampleBackpack();
ModelClump SampleCloth();
ModelClump SamplePlayer();

// The streaming archive's members of the samples: each dictionary, then the
// models that use it.
std::vector<NamedBytes> SampleKindArchiveMembers();

// The animation model a description of the given folder ("MODELS/WPROPS/")
// registers for a model name: the path in capitals.
std::string SampleAnimModelName(const std::string& folder, const std::string& model);
// A model without a skeleton: its sockets (name, offset from the model's
// root) are placed on its root frame.
struct SampleSocket {
    const char* name;
    float offset[3];
};
MxdModel SampleRigidAnimModel(const std::string& name, const std::vector<SampleSocket>& sockets);
// The model lists of the vehicles, objects and accessories with the
// samples' animation models: the go-kart with its seat, the slingshot, and
// the backpack held by either hand.
std::vector<std::pair<const char*, std::vector<MxdModel>>> SampleKindModelLists();

// The level's object-table records of the samples ("cars", "peds", "accs",
// "clth") added to a member.
void AddSampleKindRecords(ModelInfoMember& member);

}  // namespace formats
