#include "writers/actiontree/SampleActionTrees.h"

#include <set>
#include <string>
#include <vector>

#include "writers/actiontree/CatText.h"
#include "writers/formats/ArchiveWriters.h"

namespace {

struct SampleTree {
    const char* name;  // the member name in the archive
    const char* text;
};

// A player tree that idles until it has played a second, then walks.
constexpr const char* kPlayerTree = R"(
condition settled ActionNodePlayTime f32 4 1.0 s32 8 5
track hello Print f32 12 0.0 text 28 "sample player tree"
bank Player {
  leaf Walk if settled
  leaf Idle play hello
}
)";

// A prop tree with a door that is closed unless opened.
constexpr const char* kDoorTree = R"(
condition never False
bank Door {
  leaf Open if never
  leaf Closed
}
)";

// The tuning tree: the globals node holds one record of every tuning class
// (a few with values of their own), and the groups that are read by index
// or by name hold theirs below it.
constexpr const char* kGlobalsTree = R"(
track fightcam FightCamButes f32 28 -2.75
track coastercam CoasterCamButes
track vehiclecam VehicleCamButes
track followcam FollowCam3Butes
track dodgecam DodgeballCamButes
track dodgephysics DodgeballPhysicsButes
track dodgeai DodgeballAIButes
track dodgeramp DodgeballAIRampButes
track dodgegame DodgeballGameButes
track ai AIButes s32 24 3
track fightcollision FightCollisionButes
track buttontrigger ButtonTriggerButes
track timeperiod TimePeriodButes
track timecycle TimeCycleButes
track arena DodgeballArenaButes
track debugplayer DebugPlayerButes
track player PlayerButes s32 108 65
track frisbee FrisbeeButes
track firstperson FirstPersonCamButes
track offsetcam OffsetCamButes
track projectile ProjectileButes
track crosshair CrosshairButes
track actionmap ActionMapButes s32 24 1 s32 28 2 s32 32 3 s32 36 4
track pickup PickupButes
track object ObjectButes
track cinematic CinematicButes
track menu MenuButes
track shot CinematicShotButes
track shotgroup CinematicShotGroupButes
track stimulus StimulusButes
track punishment PunishmentButes
track prop PropButes
track propextra PropExtraButes
track pickuplist PickupListButes
track bike BikeButes
track photo PhotoButes
track tagging TaggingButes
track surfaces SurfaceSoundRangeButes
track areatransition AreaTransitionButes
track traffic TrafficButes
track awareness PlayerAwarenessButes
track storecam StoreCamButes
track soccer SoccerPButes
track radar RadarButes
track armwrestling ArmWrestlingButes
track misc MiscGameButes
track arcadecam ArcadeRaceCameraButes
track spine GlobalSpineControlButes
track spineweight SpineControlWeightButes
track closeshot CinematicShotButes f32 56 20.0
track wideshot CinematicShotButes f32 56 45.0
track talkgroup CinematicShotGroupButes text 24 "Talk" text 28 "Close" text 32 "Wide"
track pebble ProjectileButes f32 24 0.3 s32 28 200
track pebbleobject ObjectButes text 104 "Pebble" text 116 "Health"
track health PickupButes s32 24 1
track morning TimePeriodButes text 24 "Morning" s32 36 8
track evening TimePeriodButes text 24 "Evening" s32 36 18
bank GlobalsBank {
  playable Globals play fightcam coastercam vehiclecam followcam dodgecam dodgephysics dodgeai dodgeramp dodgegame ai fightcollision buttontrigger timeperiod timecycle arena debugplayer player frisbee firstperson offsetcam projectile crosshair actionmap pickup object cinematic menu shot shotgroup stimulus punishment prop propextra pickuplist bike photo tagging surfaces areatransition traffic awareness storecam soccer radar armwrestling misc arcadecam spine spineweight {
    bank Cinematic {
      playable Shots {
        leaf Close play closeshot
        leaf Wide play wideshot
      }
      playable ShotGroups {
        leaf Talk play talkgroup
      }
    }
    bank Weapons {
      playable Projectiles {
        leaf Pebble play pebble
      }
      playable Items {
        leaf Slingshot play pebbleobject
      }
    }
    bank PickupData {
      leaf Health play health
    }
    bank TimeCycle {
      playable TimePeriods {
        leaf Morning play morning
        leaf Evening play evening
      }
    }
  }
}
)";

const SampleTree kTrees[] = {
    {"Player.cat", kPlayerTree},
    {"Door.cat", kDoorTree},
    {"Globals.cat", kGlobalsTree},
};

// The trees that start-up loads, by file name (the directory is flat): the
// ones not given above are small, but each present, with a root bank named
// after the file.
const char* const kStaticTrees[] = {
    "Globals", "Missions", "CameraActions", "Player", "PlayerAI", "GS_Female_A", "AI", "N_Striker_B",
    "N_Striker_A", "N_Ranged_A", "J_Striker_A", "J_Grappler_A", "J_Melee_A", "G_Striker_A", "G_Grappler_A",
    "G_Melee_A", "P_Striker_A", "P_Grappler_A", "P_Striker_B", "DO_Grappler_A", "DO_Striker_A", "Authority",
    "LE_Orderly_A", "TE_Female_A", "CV_Male_A", "GS_Male_A", "GS_Fat_A", "B_Striker_A", "CV_Female_A",
    "J_Mascot", "CV_OLD", "AN_RAT", "AI_Rat", "AN_DOG", "AI_Dog", "G_Rivuzo", "GlobalActions", "SimpleLoco",
    "HitTree", "Weapons", "Vehicles", "WProps", "Ambient", "Cameras", "PlayerFacial", "NPCFacial", "CutScene",
    "Basketball", "Bat", "BBGun", "Books", "FlashLight", "Gun", "KickMeSign", "JBroom", "NonWeapon",
    "Shields", "Slasher", "SledgeHammer", "SlingShot", "Spraycan", "SnowShovel", "Thrown", "Umbrella",
    "WCamera", "WFireExt", "WaterPipe", "ZorodShield",
};

std::string SmallTree(const std::string& name) {
    return "bank " + name + " {\n  leaf Idle\n}\n";
}

}  // namespace

namespace tools {

bool GenerateSampleActionTrees(DiscBuild& build) {
    std::vector<formats::NamedBytes> members;
    bool ok = true;
    std::set<std::string> names;
    auto add = [&](const std::string& name, const std::string& text) {
        formats::NamedBytes member{name, {}};
        std::string error;
        if (!names.insert(name).second || !actc::CompileCatText(text, &member.bytes, &error)) {
            build.Error(name + ": " + (error.empty() ? "two trees of that name" : error));
            ok = false;
            return;
        }
        members.push_back(std::move(member));
    };
    for (const SampleTree& tree : kTrees) add(tree.name, tree.text);
    for (const char* base : kStaticTrees) {
        if (names.count(std::string(base) + ".cat") == 0) add(std::string(base) + ".cat", SmallTree(base));
    }
    formats::DirImage archive = formats::BuildDirImage(members);
    return build.WriteArchive("Act/Act.DIR", "Act/Act.IMG", archive) && ok;
}

}  // namespace tools
