// The photo camera's iris and zoom tracks, and the HUD, cash and evaluated
// entity conditions.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/HudEntityConditions.h"
#include "game/actiontree/tracks/CameraIrisControlTrack.h"
#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/core/Pools.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/Ped.h"
#include "game/visuals/ChannelFilter.h"
#include "ConditionStoredSizes.h"

namespace {

// A photo and a weapons element in the HUD's table for one test.
struct PhotoHudRig {
    // The HUD's table holds plain pointers, so the previous entries are kept before the rig's own
    // elements take their slots. The pools are started here because a test may go on to create
    // peds.
    PhotoHudRig() {
        CPools::Initialise();
        savedPhoto = CHud::m_HUDComponentPtrArray[CHud::kPhoto];
        savedWeapons = CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot];
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &photo;
        CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = &weapons;
    }
    // This body runs before the photo and weapons members are destroyed, so the table stops
    // pointing at them in time. It also puts the time scale back and turns the filter off when a
    // failed assert leaves a test early.
    ~PhotoHudRig() {
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = savedPhoto;
        CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = savedWeapons;
        CTimer::ms_fTimeScale = savedScale;
        CChannelFilter::m_bMonochromeEnable = false;
    }
    HUDPhoto photo;
    HUDWeapons weapons;
    HUDComponent* savedPhoto = nullptr;
    HUDComponent* savedWeapons = nullptr;
    // Taken by the member initialiser, before the constructor body and before a test can change
    // the scale.
    float savedScale = CTimer::ms_fTimeScale;
    ActionContext context;
};

TEST(PhotoTracks, TheIrisClosesOverAFrozenGameAndOpens) {
    PhotoHudRig rig;
    // A scale other than 1 lets the check after End tell a restored value from a plain reset to
    // normal speed.
    CTimer::ms_fTimeScale = 0.75f;
    CameraIrisControlTrack iris;
    iris.Reset();
    iris.m_bPlayerDriven = 0;
    // A quarter of the opening per update, so a full close or a full open takes four updates.
    iris.m_fSpeed = 0.25f;
    ASSERT_TRUE(iris.Begin(&rig.context));
    EXPECT_TRUE(rig.photo.m_bPictureFreeze);
    EXPECT_EQ(CTimer::ms_fTimeScale, 0.0f);
    EXPECT_EQ(rig.weapons.m_fIrisOpen, 1.0f);

    std::vector<float> openings;
    // The cap of 100 ends the loop even if the track never finishes. An opening is stored only
    // after an update that returned true, so the final update leaves no entry.
    int updates = 0;
    while (iris.Update(0.02f) && ++updates < 100) openings.push_back(rig.weapons.m_fIrisOpen);
    // Shut in four steps, open in four, one more step past open, then done.
    const std::vector<float> expected = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    // Ten entries: four down to 0, one more at 0 before it turns, four up to 1 and one more at 1.
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(openings.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(openings[i], expected[i]) << i;

    iris.End();
    EXPECT_TRUE(rig.photo.m_bTakePhoto) << "the shutter asks for the photo";
    EXPECT_FALSE(rig.photo.m_bPictureFreeze);
    EXPECT_EQ(CTimer::ms_fTimeScale, 0.75f);
    EXPECT_EQ(rig.weapons.m_fIrisOpen, 1.0f);

    // Without the photo field nothing is asked for.
    rig.photo.m_bTakePhoto = false;
    CameraIrisControlTrack blink;
    blink.Reset();
    // The iris goes straight from Begin to End, so the request for a photo hangs on this field and
    // not on a finished blink.
    blink.m_bTakePhoto = 0;
    blink.Begin(&rig.context);
    blink.End();
    EXPECT_FALSE(rig.photo.m_bTakePhoto);
}

TEST(PhotoTracks, TheCameraZoomRaisesAndLowersTheViewfinder) {
    PhotoHudRig rig;
    CameraZoomControlTrack zoom;
    zoom.Reset();
    zoom.m_HudMode = 2;
    zoom.m_bAnalog = 1;
    zoom.Begin(&rig.context);
    EXPECT_EQ(rig.weapons.m_nFirstPersonMode, 2);
    EXPECT_FLOAT_EQ(rig.photo.m_fZoom, 0.0f);
    // The viewfinder is opened and drawn by hand to get the monochrome filter switched on. The
    // assert that follows matters, because a filter that was never on would make the check after
    // End pass for nothing.
    rig.photo.OpenFP();
    rig.photo.DrawFPEffects();
    ASSERT_TRUE(CChannelFilter::m_bMonochromeEnable);
    zoom.End();
    EXPECT_EQ(rig.weapons.m_nFirstPersonMode, 0);
    EXPECT_FALSE(rig.photo.m_bCameraMode);
    EXPECT_FALSE(CChannelFilter::m_bMonochromeEnable);
}

TEST(PhotoConditions, HudCashAndEvaluatedEntity) {
    ExpectConditionStoredSizes({{"HudComponentVisible", 8}, {"WeaponWheelOn", 4}, {"WeaponHudActive", 4},
                                {"WeaponHudLocked", 4}, {"IsTakingPictureFreeze", 4}, {"HasEnoughCash", 8},
                                {"EvaluatedEntityType", 12}, {"EntityIsModel", 12}, {"EntitySpeed", 12},
                                {"GetPassingPed", 8}, {"GetProjectileOwner", 4}});
    PhotoHudRig rig;
    ConditionHudComponentVisible visible;
    // An id of -1 would index in front of the table, so the number has to be checked before it is
    // used. The context can be null because this condition finds its component through the HUD's
    // global table.
    for (int id : {-1, 50, 1000}) {
        visible.m_Component = id;
        EXPECT_FALSE(visible.Match(nullptr)) << id;
    }
    visible.m_Component = CHud::kPhoto;
    rig.photo.SetVisibility(true);
    EXPECT_TRUE(visible.Match(nullptr));
    rig.photo.SetVisibility(false);
    EXPECT_FALSE(visible.Match(nullptr));

    ConditionIsTakingPictureFreeze freeze;
    EXPECT_FALSE(freeze.Match(nullptr));
    rig.photo.m_bPictureFreeze = true;
    EXPECT_TRUE(freeze.Match(nullptr));
    ConditionWeaponHudLocked locked;
    rig.weapons.m_bLocked = true;  // the HUD's own lock is not the script's
    EXPECT_FALSE(locked.Match(nullptr));
    // The lock set through this call is the one the condition reads; writing m_bLocked above did
    // not satisfy it.
    rig.weapons.SetLock(true);
    EXPECT_TRUE(locked.Match(nullptr));
    ConditionWeaponWheelOn wheel;
    EXPECT_FALSE(wheel.Match(nullptr));

    CPed* ped = new CPed;
    ASSERT_TRUE(ped);
    rig.context.m_Ped = ped;
    ConditionHasCash cash;
    // Reset leaves the asked amount at 0.25. The two sums below sit on either side of it: 24 cents
    // fall short, and exactly 25 are enough.
    cash.Reset();
    ped->m_nMoneyCents = 24;
    EXPECT_FALSE(cash.Match(&rig.context));
    ped->m_nMoneyCents = 25;
    EXPECT_TRUE(cash.Match(&rig.context)) << "0.25 asks for 25 cents";

    ConditionEntityIsModel model;
    model.Reset();
    static const char kUnknown[] = "nosuchmodelname";
    model.m_Name.SetString(kUnknown);
    EXPECT_FALSE(model.Match(&rig.context));
    EXPECT_EQ(model.m_Cached, -1) << "an unknown name stays unknown";
    ConditionEvaluatedEntityType type;
    // The ped's memory holds no evaluated entity or ped yet, so there is nothing whose type could
    // match.
    type.Reset();
    EXPECT_FALSE(type.Match(&rig.context));

    // A passing ped becomes the evaluated ped, and is forgotten when asked.
    CPed* passer = new CPed;
    ASSERT_TRUE(passer);
    ConditionGetPassingPed passing;
    // With this on, a match moves the passer over: it becomes the evaluated ped and the passing
    // slot is emptied. The first match fails because nobody has passed yet.
    passing.m_bConsume = 1;
    EXPECT_FALSE(passing.Match(&rig.context));
    ped->GetPedMemory()->SetPassingPed(passer);
    EXPECT_TRUE(passing.Match(&rig.context));
    EXPECT_EQ(ped->GetPedMemory()->GetEvaluatedPed(), passer);
    EXPECT_EQ(ped->GetPedMemory()->GetPassingPed(), nullptr);
    // The evaluated ped is what the entity conditions read without an
    // evaluated entity; a ped that stands still has no speed.
    ConditionEntitySpeed speed;
    // The passer has not moved, and 0 is not greater than 0.5.
    speed.m_fValue = 0.5f;
    speed.m_Op = 3;  // greater
    EXPECT_FALSE(speed.Match(&rig.context));
    ConditionGetProjectileOwner owner;
    ped->GetPedMemory()->SetEvaluatedEntity(passer);
    EXPECT_FALSE(owner.Match(&rig.context)) << "a ped is no projectile";
    // The memory still refers to the passer as both evaluated ped and evaluated entity, so it is
    // cleared before the passer is deleted.
    ped->GetPedMemory()->Clear();
    delete passer;
    delete ped;
}

}  // namespace
