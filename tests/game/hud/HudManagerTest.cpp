// The HUD's components and manager: flashing and locking, the factory's
// bounds, which rows the frame draws in each view, the help messages' fade,
// and the two visibility saves.
#include <gtest/gtest.h>

#include <array>

#include "base/Timer.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudMenus.h"
#include "game/hud/HUDComponentFactory.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"

namespace {

// The recording 2D stand-in: a component that counts its draws.
class RecordingComponent final : public HUDComponent {
public:
    void Draw() override { ++draws; }
    // Counts up for as long as the component lives, so a test must zero it or compare it with an
    // earlier reading to learn what one draw did.
    int draws = 0;
};

// Swaps the whole component table for recording components (all shown)
// and puts the HUD's own back afterwards.
class RecordingHud {
public:
    // The old pointer is kept before its slot is overwritten, since the destructor has no other
    // way back to it. The recording components are shown here because a fresh component starts
    // hidden and would not draw.
    RecordingHud() {
        for (int i = 0; i < CHud::kComponents; ++i) {
            saved[size_t(i)] = CHud::m_HUDComponentPtrArray[i];
            CHud::m_HUDComponentPtrArray[i] = &components[size_t(i)];
            components[size_t(i)].SetVisibility(true);
        }
    }
    // Puts the old pointers back before the recording components are destroyed, so the table is
    // not left pointing into a dead object. The forced first-person flag goes to false, not to a
    // saved value.
    ~RecordingHud() {
        for (int i = 0; i < CHud::kComponents; ++i) CHud::m_HUDComponentPtrArray[i] = saved[size_t(i)];
        g_CameraManager.m_CurrentCameraType = savedCamera;
        g_CameraManager.m_bBorderMode = savedBorders;
        CHud::m_ForceFPHud = false;
    }
    // The table holds addresses inside this object, so a copy would own components the table does
    // not point at, and its destructor would restore the table a second time.
    RecordingHud(const RecordingHud&) = delete;
    RecordingHud& operator=(const RecordingHud&) = delete;
    // The rows drawn by one frame, as a set of ids.
    std::array<bool, CHud::kComponents> DrawnRows() {
        // Zeroing the counts first means a count above zero afterwards can only come from this one
        // frame.
        for (RecordingComponent& c : components) c.draws = 0;
        CHud::Draw();
        std::array<bool, CHud::kComponents> drawn{};
        for (int i = 0; i < CHud::kComponents; ++i) drawn[size_t(i)] = components[size_t(i)].draws > 0;
        return drawn;
    }
    std::array<RecordingComponent, CHud::kComponents> components;
    std::array<HUDComponent*, CHud::kComponents> saved{};
    // The camera values are read as the object is built, so a test must create it before it
    // changes the camera.
    int savedCamera = g_CameraManager.m_CurrentCameraType;
    bool savedBorders = g_CameraManager.m_bBorderMode;
};

// Reads the clock when created and writes it back when it goes out of scope, also when a failed
// assertion leaves the test early. Create it before the clock is moved.
struct ClockGuard {
    ~ClockGuard() { CTimer::m_snTimeInMilliseconds = saved; }
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
};

TEST(HudComponent, FlashingHidesTheDarkQuartersAndEndsAfterASecond) {
    ClockGuard clock;
    RecordingComponent c;
    c.SetVisibility(true);
    CTimer::m_snTimeInMilliseconds = 10000;
    c.SetFlashing(true);
    // Times are milliseconds after the flash began. It hides for 250 ms, then shows for 250 ms:
    // 749 is 249 into the second round and hidden, 750 is shown. At 1000 a third dark quarter
    // would begin, but the flash is over, so the component draws.
    const struct {
        uint32_t after;
        bool drawn;
        bool flashing;
    } steps[] = {{0, false, true},    {249, false, true}, {250, true, true}, {499, true, true},
                 {500, false, true},  {749, false, true}, {750, true, true}, {999, true, true},
                 {1000, true, false}, {1200, true, false}};
    for (const auto& s : steps) {
        CTimer::m_snTimeInMilliseconds = 10000 + s.after;
        const int before = c.draws;
        c.DrawIfVisible();
        EXPECT_EQ(c.draws > before, s.drawn) << s.after;
        EXPECT_EQ(c.IsFlashing(), s.flashing) << s.after;
    }
    // The first flash has already run out at this point, so a new one is started to give the
    // hiding something to stop.
    c.SetFlashing(true);
    c.SetVisibility(false);
    EXPECT_FALSE(c.IsFlashing()) << "hiding stops a flash";
}

TEST(HudComponent, LockedOrHiddenComponentsNeverDraw) {
    RecordingComponent c;
    c.DrawIfVisible();
    EXPECT_EQ(c.draws, 0);
    c.SetVisibility(true);
    // The lock works beside the visibility and does not change it: once the lock is lifted the
    // component draws again with no second SetVisibility.
    c.m_bLocked = true;
    c.DrawIfVisible();
    EXPECT_EQ(c.draws, 0);
    c.m_bLocked = false;
    c.DrawIfVisible();
    EXPECT_EQ(c.draws, 1);
    // Both the lock and the visibility are set going into the reset, so the two checks after it
    // show that each is cleared.
    c.m_bLocked = true;
    c.Reset();
    EXPECT_FALSE(c.m_bLocked);
    EXPECT_FALSE(c.GetVisibility());
}

// Matches the plain function the factory takes as a maker. The object is new at each call and
// belongs to whoever asked for it.
HUDComponent* MakeRecording() { return new RecordingComponent; }

TEST(HudComponentFactory, EveryIdInRangeAndTheDodgeballThroughItsMaker) {
    // An id below or above the range gives null, not an assertion or a read outside the factory's
    // table.
    for (int id : {-1, 50, 4096}) EXPECT_EQ(CreateHUDComponent(id), nullptr) << id;
    SetHUDDodgeballMaker(nullptr);
    EXPECT_EQ(CreateHUDComponent(HUDComponentEnum::DODGEBALL), nullptr);
    SetHUDDodgeballMaker(MakeRecording);
    HUDComponent* dodgeball = CreateHUDComponent(HUDComponentEnum::DODGEBALL);
    // The cast succeeds only if the object came from MakeRecording, which shows that the factory
    // went through the maker set above.
    EXPECT_NE(dynamic_cast<RecordingComponent*>(dodgeball), nullptr);
    delete dodgeball;
    // The maker is shared state; left set, it would hand recording components to whatever asks for
    // a dodgeball next.
    SetHUDDodgeballMaker(nullptr);
    // The table's singletons come back as themselves; the others are new.
    EXPECT_EQ(CreateHUDComponent(HUDComponentEnum::RADAR), CreateHUDComponent(HUDComponentEnum::RADAR));
    EXPECT_EQ(CreateHUDComponent(HUDComponentEnum::TEXT), &CutsceneSubtitleText());
    for (int id = 0; id < HUDComponentEnum::COUNT; ++id) {
        // The maker is null again by now, so this id would give null and fail the assertion below.
        if (id == HUDComponentEnum::DODGEBALL) continue;
        HUDComponent* c = CreateHUDComponent(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->IsType(HUDComponent::GetHUDComponent())) << id;
        if (c != CreateHUDComponent(id)) delete c;
    }
    EXPECT_STREQ(HUDComponentEnum::GetName(HUDComponentEnum::RADAR), "Radar");
    EXPECT_STREQ(HUDComponentEnum::GetName(50), "INVALID");
}

class HudOff final : public IHudMenus {
public:
    bool HudSwitchedOn() const override { return false; }
};

// Which rows a frame draws: every row normally; the first-person rows in
// the first-person view; the framed rows with borders; none with the HUD
// switched off in the settings.
TEST(HudManager, RowsByView) {
    RecordingHud hud;
    // Works out the wanted set from the draw table with the given rule, then compares all ids. Ids
    // without a row stay false in `want`, so a component outside the table that drew would fail
    // here too.
    auto expect = [&](const char* view, auto rowDrawn) {
        const std::array<bool, CHud::kComponents> drawn = hud.DrawnRows();
        std::array<bool, CHud::kComponents> want{};
        for (const CHud::DrawRow& row : CHud::ms_DrawTable) want[size_t(row.id)] = rowDrawn(row);
        for (int i = 0; i < CHud::kComponents; ++i) EXPECT_EQ(drawn[size_t(i)], want[size_t(i)]) << view << " " << i;
    };
    g_CameraManager.m_CurrentCameraType = 0;
    g_CameraManager.m_bBorderMode = false;
    expect("plain", [](const CHud::DrawRow&) { return true; });
    g_CameraManager.m_CurrentCameraType = 2;
    expect("first person", [](const CHud::DrawRow& r) { return r.firstPerson; });
    g_CameraManager.m_CurrentCameraType = 0;
    // The camera is back at 0, so the flag alone has to bring about the first-person rows.
    CHud::m_ForceFPHud = true;
    expect("forced first person", [](const CHud::DrawRow& r) { return r.firstPerson; });
    CHud::m_ForceFPHud = false;
    g_CameraManager.m_bBorderMode = true;
    expect("borders", [](const CHud::DrawRow& r) { return r.framed; });
    g_CameraManager.m_bBorderMode = false;
    HudOff off;
    SetHudMenus(&off);
    expect("HUD off", [](const CHud::DrawRow&) { return false; });
    // Withdrawn before `off` goes out of scope, so that the HUD is not left with a pointer to a
    // dead local.
    SetHudMenus(nullptr);
    // Components outside the table (23 to 36) are never drawn by the frame.
    EXPECT_EQ(hud.components[30].draws, 0);
}

TEST(HudManager, HelpMessageFadesInHoldsAndFadesOut) {
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;  // one frame at 50 per second
    // Empties whatever message an earlier test left, so the fade measured below starts from
    // nothing.
    CHud::SetNewHelpMessage(nullptr);
    CHud::SetNewHelpMessage("HELP_A_VERY_LONG_KEY", 0.1f);  // five frames
    EXPECT_STREQ(CHud::GetNewHelpMessage(), "HELP_A_VERY_LON") << "cut to 15 characters";
    EXPECT_TRUE(CHud::DoesHudTextMatch("HELP_A_VERY_LON"));
    std::vector<float> alphas;
    for (int frame = 0; frame < 14; ++frame) {
        // The subtitle text is emptied before each update, so a help string found afterwards was
        // put there by this frame and not by an earlier one.
        CutsceneSubtitleText().Clear();
        CHud::UpdateNewHelpMessage();
        alphas.push_back(CHud::m_NewHelpMessageAlpha);
        const bool shown = !CutsceneSubtitleText().GetString(TextDisplayStyleEnum::HELP).empty();
        EXPECT_EQ(shown, CHud::m_NewHelpMessageAlpha > 0.0f) << frame;
    }
    EXPECT_NEAR(alphas[0], 0.025f, 1e-6f);
    // Index 4 is the fifth update: 5 x 0.02 s makes the 0.1 s asked for. Index 5 is the first one
    // past it, where the alpha must already have dropped.
    EXPECT_FLOAT_EQ(alphas[4], 1.0f) << "full within the five frames";
    EXPECT_LT(alphas[5], 1.0f) << "fading once its time is up";
    EXPECT_EQ(alphas.back(), 0.0f);
    CHud::SetNewHelpMessage_C("CENTRED", 1.0f);
    CHud::SetNewHelpMessage(nullptr);
    EXPECT_FALSE(CHud::DoesHudTextMatch("CENTRED")) << "null empties all three";
    CTimer::ms_fTimeStep = savedStep;
}

// The script's save and the full-screen displays' save keep their own
// stores: either restores what it saved, whatever the other did between.
TEST(HudManager, TheTwoVisibilitySavesKeepSeparateStores) {
    RecordingHud hud;
    // Even ids shown and odd ids hidden gives the script's save a pattern that the second save
    // cannot produce by chance.
    for (int i = 0; i < CHud::kComponents; ++i) hud.components[size_t(i)].SetVisibility(i % 2 == 0);
    CHud::SaveHudState();
    for (RecordingComponent& c : hud.components) c.SetVisibility(false);
    // Component 5 is odd, so it is hidden in the script's save and shown in this one; a shared
    // store would mix the two up.
    hud.components[5].SetVisibility(true);
    CHud::SaveHudComponentsVisibility(HUDComponentEnum::CLOTHING);
    for (RecordingComponent& c : hud.components) c.SetVisibility(true);
    CHud::RestoreHudComponentsVisibility(HUDComponentEnum::CLOTHING);
    for (int i = 0; i < CHud::kComponents; ++i) {
        // CLOTHING was hidden when the save was made and is still expected to be visible: the
        // component the restore is called for does not get its saved value back.
        const bool want = i == HUDComponentEnum::CLOTHING || i == 5;
        EXPECT_EQ(hud.components[size_t(i)].GetVisibility(), want) << i;
    }
    CHud::RestoreHudState();
    for (int i = 0; i < CHud::kComponents; ++i)
        EXPECT_EQ(hud.components[size_t(i)].GetVisibility(), i % 2 == 0) << i;
}

// A restore gives back what a save kept once: with no save pending (the
// two-player HUD's close, a script's second restore) nothing changes, so an
// old save's components do not come back.
TEST(HudManager, ARestoreWithNoSavePendingLeavesTheComponentsAlone) {
    RecordingHud hud;
    for (RecordingComponent& c : hud.components) c.SetVisibility(true);
    // This save holds everything as visible and is used up by the restore that follows. Were it
    // applied again further down, all the components hidden in between would reappear.
    CHud::SaveHudComponentsVisibility(HUDComponentEnum::CLOTHING);
    CHud::RestoreHudComponentsVisibility(HUDComponentEnum::CLOTHING);
    for (RecordingComponent& c : hud.components) c.SetVisibility(false);
    CHud::RestoreHudComponentsVisibility(HUDComponentEnum::TWO_PLAYER);
    for (int i = 0; i < CHud::kComponents; ++i) EXPECT_FALSE(hud.components[size_t(i)].GetVisibility()) << i;
}

TEST(HudManager, FullScreenStoresStopTheClock) {
    RecordingHud hud;
    for (RecordingComponent& c : hud.components) c.SetVisibility(false);
    EXPECT_FALSE(CHud::TimeShouldStop());
    EXPECT_FALSE(CHud::IsFullScreenHUDActive());
    for (int id : {HUDComponentEnum::CLOTHING, HUDComponentEnum::BARBER, HUDComponentEnum::TATTOO}) {
        hud.components[size_t(id)].SetVisibility(true);
        EXPECT_TRUE(CHud::TimeShouldStop()) << id;
        EXPECT_TRUE(CHud::IsFullScreenHUDActive()) << id;
        // Hidden again before the next id, so that each store has to stop the clock by itself.
        hud.components[size_t(id)].SetVisibility(false);
    }
    hud.components[HUDComponentEnum::RADAR].SetVisibility(true);
    EXPECT_FALSE(CHud::TimeShouldStop());
}

}  // namespace
