// The weapon's first-person tracks: the player kept facing the view, the
// pointer aiming tuned by the field of view, the track ending when the
// view or the weapon changes and leaving the camera's input as it was; the
// render track's place in the weapons' drawing list.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/FirstPersonTracks.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEffects.h"

namespace {

// The camera type that the update track accepts as first person; the tests use type 1 as a view
// that is not.
constexpr int kFirstPersonView = 2;
constexpr int kHeldModel = 300, kOtherModel = 303;

// A player holding a weapon, the camera in first person, a photo element
// in the HUD's table; everything put back afterwards.
struct FirstPersonRig {
    FirstPersonRig() {
        CPools::Initialise();
        player = new CPed;
        player->m_nPedType = PedTypeEnum::PLAYER1;
        weapon = new CWeapon;
        weapon->SetModelIndex(kHeldModel);
        player->m_pWeapon = weapon;
        context.m_Ped = player;
        // The old entry is kept before the slot is overwritten, since photo lives inside the rig
        // and the table must not point to it once the rig is gone.
        savedPhoto = CHud::m_HUDComponentPtrArray[CHud::kPhoto];
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &photo;
        g_CameraManager.m_CurrentCameraType = kFirstPersonView;
        g_CameraManager.m_ZoomMode = CameraManager::ZOOM_OFF;
        // Half of the 60 degree reference view, which makes the expected turn speed easy to work
        // out.
        g_CameraManager.m_fFOV = 30.0f;
        g_CameraManager.m_fHeading = 0.5f;
    }
    ~FirstPersonRig() {
        // Unhooked before the deletes, so that the player is not destroyed while pointing to a
        // freed weapon.
        player->m_pWeapon = nullptr;
        delete weapon;
        delete player;
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = savedPhoto;
        g_CameraManager.m_CurrentCameraType = savedType;
        g_CameraManager.m_fFOV = savedFov;
        g_CameraManager.m_fHeading = savedHeading;
        g_CameraManager.m_ControlScheme = savedScheme;
        g_CameraManager.SetControlStickRate(savedPitchRate, savedYawRate);
        g_CameraManager.m_fMaxRate = savedMaxRate;
        CWeaponEffects::ClearCrossHair();
    }
    CPed* player = nullptr;
    CWeapon* weapon = nullptr;
    HUDPhoto photo;
    HUDComponent* savedPhoto = nullptr;
    ActionContext context;
    // These initialisers run before the constructor's body, so they catch the camera's values
    // before the rig changes them. Setting them at the end of the body would save the test's own
    // values instead.
    int savedType = g_CameraManager.m_CurrentCameraType;
    float savedFov = g_CameraManager.m_fFOV;
    float savedHeading = g_CameraManager.m_fHeading;
    int savedScheme = g_CameraManager.m_ControlScheme;
    float savedPitchRate = g_CameraManager.m_fPitchRate, savedYawRate = g_CameraManager.m_fYawRate;
    float savedMaxRate = g_CameraManager.m_fMaxRate;
};

TEST(FirstPersonTracks, TheAimingPlayerFacesTheViewAndTheTurnFollowsTheFieldOfView) {
    FirstPersonRig rig;
    UpdateFirstPersonTrack track;
    track.Reset();
    track.m_bStickAim = 1;
    track.m_bPointerAim = 0;
    track.m_fTurnExponent = 0.5f;
    ASSERT_TRUE(track.Begin(&rig.context));
    EXPECT_EQ(g_CameraManager.m_ControlScheme, 2) << "stick aiming alone";
    EXPECT_EQ(track.m_WeaponModel, kHeldModel);

    ASSERT_TRUE(track.Update(0.02f));
    // The player's heading has the opposite sign to the camera's: 0.5 becomes -0.5.
    EXPECT_FLOAT_EQ(rig.player->m_fCurrentHeading, -0.5f);
    // Half the reference view: half the turn speed.
    EXPECT_FLOAT_EQ(g_CameraManager.m_fMaxRate, 0.5f * 5.0f);
    // The test chose just the turn exponent; the other figures are expected with the track as
    // Reset leaves it.
    EXPECT_FLOAT_EQ(g_CameraManager.m_fAcceleration, 3.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.m_fTurnExponent, 0.5f);
    EXPECT_FLOAT_EQ(g_CameraManager.m_fMagnitudeExponent, -1.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.m_fPitchScale, 0.004f);

    // While the picture is held frozen the view does not turn.
    rig.photo.m_bPictureFreeze = true;
    // The frozen picture is noticed by the next update, through the photo element the rig put in
    // the HUD's table.
    ASSERT_TRUE(track.Update(0.02f));
    EXPECT_EQ(g_CameraManager.m_fMaxRate, 0.0f);
    rig.photo.m_bPictureFreeze = false;

    // Nine is a marker: End must replace both rates, and the checks ask that it is gone, not which
    // values return.
    g_CameraManager.SetControlStickRate(9.0f, 9.0f);
    track.End();
    EXPECT_EQ(g_CameraManager.m_ControlScheme, 1);
    EXPECT_NE(g_CameraManager.m_fYawRate, 9.0f) << "the player's stick rates come back";
    EXPECT_NE(g_CameraManager.m_fPitchRate, 9.0f);
}

TEST(FirstPersonTracks, TheUpdateEndsWhenTheViewTheOwnerOrTheWeaponChanges) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each change gets its
        // rig as an argument.
        void (*change)(FirstPersonRig&);
    };
    const Case cases[] = {
        {"the view leaves first person", [](FirstPersonRig&) { g_CameraManager.m_CurrentCameraType = 1; }},
        {"another weapon is drawn", [](FirstPersonRig& r) { r.weapon->SetModelIndex(kOtherModel); }},
        {"the owner is gone", [](FirstPersonRig& r) { r.context.m_Ped = nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so one change cannot cause the next case to end.
        FirstPersonRig rig;
        UpdateFirstPersonTrack track;
        track.Reset();
        ASSERT_TRUE(track.Begin(&rig.context)) << c.what;
        // A first update that succeeds shows that the later refusal comes from the change alone.
        ASSERT_TRUE(track.Update(0.02f)) << c.what;
        c.change(rig);
        EXPECT_FALSE(track.Update(0.02f)) << c.what;
        // End must put the control scheme back even when the context has no owner any more. The
        // rig keeps its own pointer to the player, so it can still delete it.
        track.End();
        EXPECT_EQ(g_CameraManager.m_ControlScheme, 1) << c.what;
    }
}

TEST(FirstPersonTracks, BegunOutsideFirstPersonItDoesNothingAndEndsAtOnce) {
    FirstPersonRig rig;
    // Set after the rig is built, because its constructor switches the camera to first person.
    g_CameraManager.m_CurrentCameraType = 1;
    g_CameraManager.m_ControlScheme = 3;
    UpdateFirstPersonTrack track;
    track.Reset();
    // Begin succeeds even here; it is the first update that reports the end.
    ASSERT_TRUE(track.Begin(&rig.context));
    EXPECT_EQ(g_CameraManager.m_ControlScheme, 3) << "no aiming set up";
    const float heading = rig.player->m_fCurrentHeading;
    EXPECT_FALSE(track.Update(0.02f));
    // The camera's heading is 0.5, so an update that still turned the player would have left -0.5
    // here.
    EXPECT_EQ(rig.player->m_fCurrentHeading, heading);
    track.End();
    // End sets scheme 1 although Begin left the scheme at 3; it does not bring back the earlier
    // one.
    EXPECT_EQ(g_CameraManager.m_ControlScheme, 1);
}

TEST(FirstPersonTracks, TheRenderTrackDrawsFromBeginToEndAndAnEleventhDrawsNothing) {
    FirstPersonRig rig;
    // Counts are compared with this start value, but the test still needs exactly ten free places:
    // a drawing callback left behind by another test would make it fail.
    const int before = CWeapon::GetNumCallbacks();
    RenderFirstPersonTrack tracks[11];
    for (RenderFirstPersonTrack& t : tracks) {
        t.Reset();
        // The eleventh track finds the list full, yet its Begin and Update succeed like the
        // others; the refusal shows in the count alone.
        ASSERT_TRUE(t.Begin(&rig.context));
        EXPECT_TRUE(t.Update(0.02f));
    }
    EXPECT_EQ(CWeapon::GetNumCallbacks(), before + 10);
    // The refused one ending takes nobody else's place off the list.
    tracks[10].End();
    EXPECT_EQ(CWeapon::GetNumCallbacks(), before + 10);
    // The eleventh is ended a second time here, and the count must still come back exactly to
    // where it began.
    for (RenderFirstPersonTrack& t : tracks) t.End();
    EXPECT_EQ(CWeapon::GetNumCallbacks(), before);
}

}  // namespace
