#include "writers/formats/SampleStream.h"

#include "writers/DiscBuilder.h"
#include "writers/actiontree/SampleActionTrees.h"
#include "writers/formats/RadarMapWriter.h"
#include "writers/formats/SampleClothing.h"
#include "writers/formats/SampleDodgeballAnims.h"
#include "writers/formats/SampleCollision.h"
#include "writers/formats/SampleHudCards.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleMinigameTextures.h"
#include "writers/formats/SampleSkillGameTextures.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SamplePlacements.h"
#include "writers/formats/SampleBikes.h"
#include "writers/formats/SampleSocialAnims.h"
#include "writers/formats/SampleSpeech.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/SampleYearbook.h"
#include "writers/formats/TownTVShow.h"
#include "writers/formats/TownTags.h"
#include "formats/ArchiveDirectory.h"

namespace formats {

// Each model behind its dictionary, so that a model and its dictionary are
// read back to back.
StreamArchive BuildSampleStreamArchive(std::vector<StreamFile> last) {
    std::vector<StreamFile> files = {
        {"yard_shed.txd", SampleShedDictionary(), 0},
        {"yard_shed.dff", WriteModel({SampleShed()}), 0},
        {"props.txd", SamplePropsDictionary(), 0},
        {"trafficcone.dff", WriteModel({SampleCone()}), 0},
        {kSampleLockerTxd, SampleLockerDictionary(), 0},
        {kSampleLockerModel, WriteModel({SampleLocker()}), 0},
        {"campus.col", BuildSampleCollision().at(0).bytes, 0},
    };
    // The placement files, after the models.
    for (StreamFile& f : BuildSamplePlacementFiles()) files.push_back(std::move(f));
    for (NamedBytes& member : SampleKindArchiveMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    for (NamedBytes& member : SampleClothingArchiveMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    // The town last: its collision files follow the campus's in slot order.
    for (NamedBytes& member : SampleTownArchiveMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    for (StreamFile& f : SampleSocialAnimGroupFiles()) files.push_back(std::move(f));
    for (StreamFile& f : SampleBikeAnimGroupFiles()) files.push_back(std::move(f));
    files.push_back(SampleDodgeballAnimGroupFile());
    // The collision of the weapons and bikes, after every other collision
    // file so that the others keep their slots.
    files.push_back({std::string(kSampleMovablesSlot) + ".col", BuildSampleMovablesCollision(), 0});
    // The radar's map sections, drawn from the town's plan.
    for (NamedBytes& member : RadarSectionDictionaries(SampleTownPlan(), kSampleRadarSections))
        files.push_back({member.name, std::move(member.bytes), 0});
    // The HUD's pictures loaded while their elements show.
    for (NamedBytes& member : SampleHudCardMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    // The town TV's programme, after the others so that their slots stay.
    for (NamedBytes& member : TownTVArchiveMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    // The town's tag pictures, after the TV's.
    for (NamedBytes& member : TownTagArchiveMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    for (StreamFile& f : last) files.push_back(std::move(f));
    // The minigames' pictures after the rest, so that every other member
    // keeps its slot.
    for (NamedBytes& member : SampleMinigameTextureMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    // The yearbook's pictures after the minigames', so that every other
    // member keeps its slot.
    NamedBytes yearbook = SampleYearbookMember();
    files.push_back({yearbook.name, std::move(yearbook.bytes), 0});
    // The skill games' pictures after the yearbook's, so that every other
    // member keeps its slot.
    for (NamedBytes& member : SampleSkillGameTextureMembers()) files.push_back({member.name, std::move(member.bytes), 0});
    return BuildStreamArchive(files);
}

}  // namespace formats

namespace tools {

bool GenerateSampleStreamArchive(DiscBuild& build) {
    // The speech events' lip-sync entries come last.
    formats::SampleSpeech speech;
    std::string error;
    if (!formats::LoadSampleSpeech(build.Src().parent_path().string(), speech, error)) {
        build.Error(error);
        return false;
    }
    std::vector<formats::StreamFile> last;
    for (formats::NamedBytes& m : speech.lipSync) last.push_back({m.name, std::move(m.bytes), 0});
    // The props' streamed trees after them.
    std::vector<formats::NamedBytes> trees;
    const bool treesOk = SampleStreamedPropTrees(build, trees);
    for (formats::NamedBytes& m : trees) last.push_back({m.name, std::move(m.bytes), 0});
    const formats::StreamArchive archive = formats::BuildSampleStreamArchive(std::move(last));
    return build.WriteArchive(formats::kStreamDirectoryName, formats::kStreamImageName, archive) && treesOk;
}

}  // namespace tools
