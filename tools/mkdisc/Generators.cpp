// The format generators of the disc, run in this order after the source
// tree is copied. A new disc format adds one line here.
#include "Generators.h"

#include "SourceChecks.h"

#include "writers/DiscLayout.h"
#include "writers/actiontree/SampleActionTrees.h"
#include "writers/formats/CutsceneWriter.h"
#include "writers/formats/EffectsWriter.h"
#include "writers/formats/SampleArcadeGames.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleCharacter.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/SampleControlsPictures.h"
#include "writers/formats/SampleFrontEnd.h"
#include "writers/formats/SampleHud.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleLevel.h"
#include "writers/formats/SampleLoadingScreens.h"
#include "writers/formats/SampleMissions.h"
#include "writers/formats/SampleMotionControl.h"
#include "writers/formats/MovieWriter.h"
#include "writers/formats/PedPopWriter.h"
#include "writers/formats/SamplePlacements.h"
#include "writers/formats/SampleSpeech.h"
#include "writers/formats/SampleStream.h"
#include "writers/formats/SampleWorldData.h"
#include "writers/formats/TownPropRigs.h"
#include "writers/formats/GridsWriter.h"
#include "writers/formats/SampleScripts.h"
#include "writers/formats/SampleFont.h"
#include "writers/formats/SampleTexts.h"
#include "writers/formats/CheatTablesWriter.h"
#include "writers/formats/ExcluderWriter.h"
#include "writers/formats/MeshLinkWriter.h"
#include "writers/formats/PickupColoursWriter.h"
#include "writers/formats/SoundBankWriter.h"
#include "writers/formats/StreamWriter.h"
#include "writers/formats/MusicActionSetWriter.h"
#include "writers/formats/MusicConfigWriter.h"
#include "writers/formats/ParticleConfigWriter.h"
#include "writers/formats/SampleSky.h"
#include "writers/formats/SampleMowerPlacement.h"

// BuildDisc walks these rows from the top with one DiscBuild, after CopyDiscSources has succeeded.
// A row that fails does not stop the ones below it: its errors stay in the DiscBuild and fail the
// build at the end. The name appears in the message BuildDisc adds when a row returns false
// without having recorded an error, so it has to tell the reader which step failed. The surface,
// object, ped, progress, colour and handling checks read copied text tables from the output folder
// and write nothing, so they depend on the copy and not on the rows before them.
const tools::DiscGeneratorEntry kDiscGenerators[] = {
    {"layout", tools::GenerateDiscLayout},
    {"sample level", tools::GenerateSampleLevel},
    {"sample action trees", tools::GenerateSampleActionTrees},
    {"surface tables", tools::CheckSurfaceTables},
    {"sample collision", tools::GenerateSampleCollision},
    {"sample character", tools::GenerateSampleCharacter},
    {"sample humanoid", tools::GenerateSampleHumanoid},
    {"sample cutscenes", tools::GenerateSampleCutscenes},
    {"camera flights", tools::GenerateSampleCameraFlights},
    {"motion-control driver", tools::GenerateSampleMotionControl},
    {"sample bikes", tools::GenerateSampleBikes},
    {"town prop rigs", tools::GenerateTownPropRigs},
    {"object data", tools::CheckObjectData},
    {"bare town's population", tools::GenerateBareTownPopulation},
    {"ped tables", tools::CheckPedTables},
    {"progress tables", tools::CheckProgressTables},
    {"streaming archive", tools::GenerateSampleStreamArchive},
    {"sample placement store", tools::GenerateSamplePlacementStore},
    {"sample world data", tools::GenerateSampleWorldData},
    {"sample path graphs", tools::GenerateSampleGrids},
    {"sample movies", tools::GenerateSampleMovies},
    {"vehicle colours", tools::CheckCarCols},
    {"vehicle handling", tools::CheckHandling},
    {"loading screens", tools::GenerateSampleLoadingScreens},
    {"sample scripts", tools::GenerateSampleScripts},
    {"mission dictionaries", tools::GenerateSampleMissionDictionaries},
    {"exclusion zones", tools::GenerateSampleExcluder},
    {"cheat lists", tools::GenerateSampleCheatLists},
    {"sample fonts", tools::GenerateSampleFonts},
    {"sample texts", tools::GenerateSampleTexts},
    {"walkable mesh links", tools::GenerateSampleMeshLinks},
    {"pickup colours", tools::GenerateSamplePickupColours},
    {"sample sound banks", tools::GenerateSampleAudio},
    {"stream containers", tools::GenerateStreamContainers},
    {"sample speech", tools::GenerateSampleSpeech},
    {"music and ambience configuration", tools::GenerateMusicConfig},
    {"music lesson action sets", tools::GenerateMusicActionSets},
    {"effects", tools::GenerateSampleEffects},
    {"HUD layout and textures", tools::GenerateSampleHud},
    {"radar tables", tools::CheckRadarTables},
    {"front-end layout and pictures", tools::GenerateSampleFrontEnd},
    {"controls pictures", tools::GenerateSampleControlsPictures},
    {"older particles", tools::GenerateParticleConfig},
    {"sky dome", tools::GenerateSampleSky},
    {"lawn-mowing lawns", tools::GenerateSampleMowerPlacement},
    {"arcade cabinet dictionaries", tools::GenerateSampleArcadeDictionaries},
};

// The header declares the array without a bound, so other files cannot apply sizeof to it and need
// this count, computed here where the initialiser has fixed the length. Dividing the whole size by
// one element's size keeps the count in step with the rows: with two 8-byte pointers to a row, 46
// rows take 736 bytes, and 736 / 16 is 46. A const at namespace scope is private to its file by
// default in C++; the extern declarations in the included header are what let other files link to
// both names.
const size_t kDiscGeneratorCount = sizeof(kDiscGenerators) / sizeof(kDiscGenerators[0]);
