// interim(game/actiontree): the tuning classes are registered with their stored
// sizes and the track base fields only; their own fields, defaults and readers
// come with the tuning records.
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tuning/GlobalButes.h"
#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

namespace {

// One C++ type serves all the rows below; what tells the registered classes apart is the name,
// name object and layout passed with the row.
class InterimButes : public Butes {
public:
    static ActionTreeName m_MembersClassName;
};
ActionTreeName InterimButes::m_MembersClassName;

struct ButesClass {
    const char* m_pName;
    uint32_t m_StoredSize;
};

// Row order is registration order, and the index also pairs a class with its layout and name
// object.
constexpr ButesClass kButesClasses[] = {
    {"FightCamButes", 216}, {"CoasterCamButes", 136}, {"VehicleCamButes", 136},
    {"FollowCam3Butes", 272}, {"DodgeballCamButes", 64}, {"DodgeballPhysicsButes", 84},
    {"DodgeballAIButes", 188}, {"DodgeballAIRampButes", 40}, {"DodgeballGameButes", 108},
    {"AIButes", 168}, {"FightCollisionButes", 72}, {"ButtonTriggerButes", 40},
    {"TimePeriodButes", 56}, {"TimeCycleButes", 44}, {"DodgeballArenaButes", 52},
    {"DebugPlayerButes", 108}, {"PlayerButes", 292}, {"FrisbeeButes", 64},
    {"FirstPersonCamButes", 60}, {"OffsetCamButes", 168}, {"ProjectileButes", 368},
    {"CrosshairButes", 68}, {"ActionMapButes", 104}, {"PickupButes", 52},
    {"ObjectButes", 196}, {"CinematicButes", 92}, {"MenuButes", 148},
    {"CinematicShotButes", 84}, {"CinematicShotGroupButes", 64}, {"StimulusButes", 64},
    {"PunishmentButes", 52}, {"PropButes", 180}, {"PropExtraButes", 68},
    {"PickupListButes", 80}, {"BikeButes", 140}, {"PhotoButes", 136},
    {"TaggingButes", 64}, {"SurfaceSoundRangeButes", 288}, {"AreaTransitionButes", 40},
    {"TrafficButes", 40}, {"PlayerAwarenessButes", 56}, {"StoreCamButes", 52},
    {"SoccerPButes", 92}, {"RadarButes", 48}, {"ArmWrestlingButes", 40},
    {"MiscGameButes", 28}, {"ArcadeRaceCameraButes", 36}, {"GlobalSpineControlButes", 124},
    {"SpineControlWeightButes", 72},
};
constexpr uint32_t kButesCount = sizeof(kButesClasses) / sizeof(kButesClasses[0]);
// Stops the build when a row is added or dropped without updating the count, which the header's
// comment also gives.
static_assert(kButesCount == 49);

// Owns the layouts and name objects whose addresses go into the rows. Copying or moving it would
// leave rows pointing into the old object, so it has to stay in one place.
struct ButesRows {
    StoredLayout m_Layouts[kButesCount];
    ActionTreeName m_Names[kButesCount];
    TrackRegistrationRow m_Rows[kButesCount] = {};

    ButesRows() {
        for (uint32_t i = 0; i < kButesCount; ++i) {
            // Chains to the track base layout and adds no fields of its own, just the size: entry
            // 0 gives FightCamButes 216 bytes.
            m_Layouts[i] = StoredLayout{&Track::s_StoredLayout, nullptr, 0, kButesClasses[i].m_StoredSize};
            m_Rows[i] = MakeRegistrationRow<InterimButes>(kButesClasses[i].m_pName, &m_Names[i], &m_Layouts[i]);
        }
    }
};

ButesRows& Rows() {
    // Built on the first call and kept until the program exits, so pointers handed to the registry
    // stay valid and repeated calls give the same rows.
    static ButesRows s_Rows;
    return s_Rows;
}

}  // namespace

void GlobalButes::RegisterClasses(TrackRegistry& registry) {
    registry.RegisterTable(TrackRegistrationTable{Rows().m_Rows, kButesCount});
}

void GlobalButes::Init() { MARROWFEN_TRACE("GlobalButes::Init"); }
