// The HUD's play components: the tagging meter painted stroke by stroke,
// the weapons wheel stepped and equipped, the tutorial box; each frame by
// frame through a scripted pad.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDPadInput.h"
#include "game/hud/HUDScreenFade.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/hud/HUDTutorial.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"

namespace {

// Packs one record into an archive in memory and has the component read it back by name. Tests
// with a short record ignore the result and ask HasRecord instead.
bool ReadBlock(HUDComponent& component, const char* name, std::vector<uint8_t> record) {
    BinArchive archive;
    if (!archive.LoadFromMemory(formats::BuildBinArchive({{name, std::move(record)}}), "hud_test.htb")) return false;
    return archive.Read(&component, name);
}

// A pad whose states the test sets; a press counts as new for one frame.
class ScriptedPad final : public HUDPadInput {
public:
    float State(UserInput::Type type) const override {
        const auto it = held.find(type);
        return it == held.end() ? 0.0f : it->second;
    }
    bool NewlyPressed(UserInput::Type type) const override { return pressed.count(type) != 0; }
    bool Enabled() const override { return true; }
    bool Locked(UserInput::Type type) const override { return locked.count(type) != 0; }
    // Sets the press and the hold together. Tick ends only the press, so a button stays held until
    // ReleaseAll, or until the test overwrites its state.
    void Press(UserInput::Type type) {
        pressed.insert(type);
        held[type] = 1.0f;
    }
    void ReleaseAll() {
        pressed.clear();
        held.clear();
    }
    std::map<UserInput::Type, float> held;
    std::set<UserInput::Type> pressed;
    std::set<UserInput::Type> locked;
};

// Frames of 1/50 s on a clock the test owns; the pad and the HUD's table
// entries it touches are put back afterwards.
class PlayFrames : public ::testing::Test {
protected:
    // A time step of 1.0 is one frame of 1/50 s, and Tick adds the matching 20 ms. The two must
    // agree, because some components count by the step and others by the clock.
    void SetUp() override {
        m_fStep = CTimer::ms_fTimeStep;
        m_nNow = CTimer::m_snTimeInMilliseconds;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 10000;
        HUDPadInput::Install(&pad);
        for (int i = 0; i < CHud::kComponents; ++i) m_saved[i] = CHud::m_HUDComponentPtrArray[i];
    }
    void TearDown() override {
        HUDPadInput::Install(nullptr);
        for (int i = 0; i < CHud::kComponents; ++i) CHud::m_HUDComponentPtrArray[i] = m_saved[i];
        CTimer::ms_fTimeStep = m_fStep;
        CTimer::m_snTimeInMilliseconds = m_nNow;
    }
    // Runs after the draw, so a press is new for exactly one drawn frame.
    void Tick() {
        CTimer::m_snTimeInMilliseconds += 20;
        pad.pressed.clear();
    }
    ScriptedPad pad;

private:
    float m_fStep = 0.0f;
    uint32_t m_nNow = 0;
    HUDComponent* m_saved[CHud::kComponents] = {};
};

// ---- The tagging meter ---------------------------------------------------------------

std::vector<uint8_t> TagRecord(const char* horizontal = "Center", const char* vertical = "Center") {
    formats::ByteWriter b;
    // Six 16-bit values come first, then two alignment words of 8 bytes each, 28 bytes in all. The
    // order must match what the meter reads.
    for (int16_t v : {200, 200, 0, 0, 32, 32}) b.u16(uint16_t(v));
    b.fixed(horizontal, 8);
    b.fixed(vertical, 8);
    return b.data();
}

class TaggingMeter : public PlayFrames {
protected:
    void SetUp() override {
        // The base runs first because it saves the component table before the two entries below
        // are overwritten; TearDown goes the other way round.
        PlayFrames::SetUp();
        meter.Reset();
        ASSERT_TRUE(ReadBlock(meter, "Tagging_Meter", TagRecord()));
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = &weapons;
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TAGGING_METER] = &meter;
        // A tag is under way throughout, whoever installed the answer before.
        savedUnderWay_ = HUDTaggingMeter::s_pTagUnderWay;
        HUDTaggingMeter::s_pTagUnderWay = [] { return true; };
    }
    void TearDown() override {
        HUDTaggingMeter::s_pTagUnderWay = savedUnderWay_;
        PlayFrames::TearDown();
    }
    bool (*savedUnderWay_)() = nullptr;
    // The stick pushed the way the current stroke runs on the screen (the
    // stick's x grows to the left, its y upwards), turned by `turn` radians
    // and of length `length`.
    void PushAlongStroke(float length, float turn = 0.0f) {
        const PowerMeter& path = meter.PathMeter(meter.m_nStroke);
        const float p = meter.m_fProgress;
        // The direction is taken from two points 0.01 either side of the progress. At the ends of
        // the stroke one of them is held at 0 or 1, so it becomes a one-sided difference.
        const CVector2D a = path.PathPoint(std::max(p - 0.01f, 0.0f)), b = path.PathPoint(std::min(p + 0.01f, 1.0f));
        float dx = b.x - a.x, dy = b.y - a.y;
        const float n = std::hypot(dx, dy);
        dx /= n;
        dy /= n;
        const float c = std::cos(turn), s = std::sin(turn);
        // A plain rotation: a stroke running right, (1, 0), turned by 1.5708 becomes (0, 1).
        const float rx = dx * c - dy * s, ry = dx * s + dy * c;
        // Both signs are flipped to go from the screen to the stick: a stroke running right needs
        // a stick x of -1.
        pad.held[UserInput::INPUT_STICK_X] = -rx * length;
        pad.held[UserInput::INPUT_STICK_Y] = -ry * length;
    }
    void Frame() {
        meter.Draw();
        Tick();
    }
    // Starts the shape and draws one frame with A newly pressed, then lets go, so the stroke has
    // begun and the pad is at rest on return.
    void StartAndPressA(int shape) {
        meter.m_bVisible = true;
        meter.StartDrawing(shape);
        pad.Press(UserInput::INPUT_A);
        Frame();
        pad.ReleaseAll();
    }
    HUDTaggingMeter meter;
    HUDWeapons weapons;
};

TEST_F(TaggingMeter, OnlyAStickTurnedAlongTheStrokePastHalfWayPaints) {
    struct Case {
        const char* what;
        float length, turn;
        bool paints;
    };
    // The cases lie on both sides of the two limits: 0.75 deflection at 45 degrees still paints,
    // while exactly 0.5 along the stroke or a full push at a right angle does not.
    const Case cases[] = {
        {"full, along", 1.0f, 0.0f, true},
        {"three quarters, 45 degrees off", 0.75f, 0.785f, true},
        {"half deflection", 0.5f, 0.0f, false},
        {"a right angle off", 1.0f, 1.5708f, false},
        {"against the stroke", 1.0f, 3.1416f, false},
    };
    for (const Case& c : cases) {
        StartAndPressA(0);
        ASSERT_GT(meter.m_fProgress, 0.0f) << c.what << ": A starts the stroke";
        const float before = meter.GetDrawProgress();
        PushAlongStroke(c.length, c.turn);
        Frame();
        // The small margin keeps rounding from counting as paint.
        EXPECT_EQ(meter.GetDrawProgress() > before + 1e-4f, c.paints) << c.what;
        // The meter is cleared and its record read again, so no progress reaches the next case.
        meter.Clear();
        ASSERT_TRUE(ReadBlock(meter, "Tagging_Meter", TagRecord()));
        pad.ReleaseAll();
    }
}

TEST_F(TaggingMeter, ATagPaintedStrokeByStrokeReachesTheEndAndBringsTheWeaponsBack) {
    StartAndPressA(7);
    const int strokes = HUDTaggingMeter::StrokeCount(7);
    float last = 0.0f;
    int frames = 0;
    // Runs until the finish timer starts. The bound of 2000 frames ends the loop if a stroke gets
    // stuck, and the checks below then fail.
    while (meter.m_bActive && meter.m_fFinishTimer == 0.0f && frames++ < 2000) {
        // A stroke with a button waits at its start for A; one whose button is -1 begins without a
        // press, so the stick is pushed at once.
        if (meter.m_fProgress == 0.0f && HUDTaggingMeter::ShapeStroke(7, meter.m_nStroke).button != -1) {
            pad.ReleaseAll();
            pad.Press(UserInput::INPUT_A);
        } else {
            PushAlongStroke(1.0f);
        }
        Frame();
        const float now = meter.GetDrawProgress();
        EXPECT_GE(now, last - 1e-5f) << "the progress never goes back";
        last = now;
    }
    // After the last stroke the index is one past the end, equal to the stroke count.
    EXPECT_EQ(meter.m_nStroke, strokes);
    EXPECT_FLOAT_EQ(meter.GetDrawProgress(), 1.0f);
    EXPECT_EQ(meter.m_fFinishTimer, HUDTaggingMeter::kFinishSeconds);
    EXPECT_TRUE(weapons.GetVisibility());
    EXPECT_GT(meter.m_nSpotCount, 0);
}

TEST_F(TaggingMeter, WaitingAtAStrokeOrIdlingWithTheStickEndsTheTag) {
    meter.m_bVisible = true;
    meter.StartDrawing(1);
    for (int i = 0; i < 95; ++i) Frame();  // 1.9 s at the start
    EXPECT_EQ(meter.m_fFinishTimer, 0.0f);
    // These frames bring the wait from 1.9 s to 2.1 s. The timer may have run for about 0.1 s by
    // then, which the tolerance of 0.2 allows for.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(meter.m_fFinishTimer, HUDTaggingMeter::kFinishSeconds, 0.2f) << "2 s without A";

    meter.Clear();
    ASSERT_TRUE(ReadBlock(meter, "Tagging_Meter", TagRecord()));
    StartAndPressA(1);
    PushAlongStroke(1.0f);
    for (int i = 0; i < 10; ++i) Frame();
    pad.ReleaseAll();
    // Once a stroke is under way the limit is 3 s: 145 frames are 2.9 s, and ten more take it past
    // the end.
    for (int i = 0; i < 145; ++i) Frame();
    EXPECT_EQ(meter.m_fFinishTimer, 0.0f);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(meter.m_fFinishTimer, HUDTaggingMeter::kFinishSeconds, 0.2f) << "3 s with the stick at rest";
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_FALSE(meter.m_bActive);
    EXPECT_FALSE(meter.GetVisibility());
}

TEST_F(TaggingMeter, WetSpotsStopAtTheirLimitAndAStillStickGrowsADrip) {
    StartAndPressA(7);
    pad.ReleaseAll();
    Frame();
    ASSERT_EQ(meter.m_nSpotCount, 1);
    for (int i = 0; i < 25; ++i) Frame();
    // The frame that made the spot counts as well, so 26 frames of 0.02 s give an age of 0.52 s.
    EXPECT_NEAR(meter.Spot(0).age, 26 * 0.02f, 1e-3f) << "the drip grows while the stick rests";
    for (int i = 0; i < 400 && meter.m_nSpotCount < HUDTaggingMeter::kMaxSpots && meter.m_bActive; ++i) {
        // Pushing against the stroke moves the stick without painting, and each rest after it
        // starts a new spot. The spots can therefore reach their limit before the stroke ends.
        if (i % 2 == 0) PushAlongStroke(1.0f, 3.1416f);
        else pad.ReleaseAll();
        Frame();
    }
    EXPECT_EQ(meter.m_nSpotCount, HUDTaggingMeter::kMaxSpots);
    // One more rest after a push would add a spot if the limit did not hold.
    pad.ReleaseAll();
    Frame();
    PushAlongStroke(1.0f, 3.1416f);
    Frame();
    EXPECT_EQ(meter.m_nSpotCount, HUDTaggingMeter::kMaxSpots) << "no spot past the limit";
}

TEST_F(TaggingMeter, HidingMidDrawingFadesThePaintOverASecond) {
    StartAndPressA(3);
    PushAlongStroke(1.0f);
    for (int i = 0; i < 5; ++i) Frame();
    meter.SetVisibility(false);
    EXPECT_TRUE(meter.GetVisibility()) << "still shown while the paint fades";
    EXPECT_EQ(meter.m_fFinishTimer, HUDTaggingMeter::kFinishSeconds);
    const float progress = meter.m_fProgress;
    // 45 frames are 0.9 s of the fade; the ten further down take it to 1.1 s, past its end.
    for (int i = 0; i < 45; ++i) Frame();
    EXPECT_TRUE(meter.GetVisibility());
    // The stick is still held along the stroke, since Tick releases nothing, so it is the meter
    // that ignores it.
    EXPECT_EQ(meter.m_fProgress, progress) << "nothing more is painted";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(meter.GetVisibility());
    EXPECT_FALSE(meter.m_bActive);
}

TEST_F(TaggingMeter, ARecordShortOrMissingLeavesTheMeterUndrawnAndAShapeOutOfRangeIsRefused) {
    HUDTaggingMeter bare;
    formats::ByteWriter shortRecord;
    // Three values are 6 of the 28 bytes.
    for (int16_t v : {200, 200, 0}) shortRecord.u16(uint16_t(v));
    ReadBlock(bare, "Tagging_Meter", shortRecord.data());
    EXPECT_FALSE(bare.HasRecord());
    bare.m_bVisible = true;
    bare.StartDrawing(0);
    pad.Press(UserInput::INPUT_A);
    bare.Draw();
    EXPECT_EQ(bare.m_fProgress, 0.0f) << "without its record the meter takes no input";

    HUDTaggingMeter odd;
    // Alignment words that are not known must still give a finite position, and the record still
    // counts as read.
    ASSERT_TRUE(ReadBlock(odd, "Tagging_Meter", TagRecord("Middle", "Sideways")));
    EXPECT_TRUE(std::isfinite(odd.m_Position.x) && std::isfinite(odd.m_Position.y));
    // Shape 7 is drawn in other tests, so 8 and -1 lie just outside the range.
    odd.StartDrawing(8);
    EXPECT_FALSE(odd.m_bActive);
    odd.StartDrawing(-1);
    EXPECT_FALSE(odd.m_bActive);
}

// ---- The weapons wheel -----------------------------------------------------------------

// The player's pockets: models 10 (a bat), 11 (balls, three to a clip),
// 12 (fireworks, five), 13 (the skateboard), 14 (a slingshot).
class Pockets final : public HUDWeaponsWorld {
public:
    Facts WeaponFacts(int model) const override {
        Facts f;
        // Each weapon is its own ammunition, so Count for the model decides whether it can be
        // used. Models outside 10 to 14 leave before hasRecord is set.
        f.ammoModel = model;
        if (model < 10 || model > 14) return f;
        f.hasRecord = true;
        f.wheelKind = 1;
        f.clipSize = model == 11 ? 3 : model == 12 ? 5 : 1;
        f.usableRiding = model == 14;
        f.description = model == 10 ? "WPN_BAT_D" : nullptr;
        return f;
    }
    int Count(int model) const override {
        const auto it = counts.find(model);
        return it == counts.end() ? 0 : it->second;
    }
    int HeldModel() const override { return held; }
    // The request is granted at once, and it is also listed, so a test can tell how often and in
    // which order weapons were asked for.
    void RequestWeapon(int model) override {
        requests.push_back(model);
        held = model;
    }
    bool OnVehicle() const override { return onVehicle; }
    bool Riding() const override { return onVehicle; }
    bool DrivesBarredVehicle() const override { return false; }
    bool InWater() const override { return false; }
    bool WearsMascot() const override { return false; }
    int MinigameNumber() const override { return 0; }
    float SlingshotCharge() const override { return 0.0f; }
    float RespawnPct() const override { return 1.0f; }
    void FrontEndSound(int sound) override { sounds.push_back(sound); }

    std::map<int, int> counts;
    // -1 is the fist, the same value the wheel uses for its first entry.
    int held = -1;
    bool onVehicle = false;
    std::vector<int> requests;
    std::vector<int> sounds;
};

std::vector<uint8_t> WeaponsRecord() {
    formats::ByteWriter b;
    // The record is 50 bytes: 8 zeros, ten 16-bit values, 6 zeros and two alignment words of 8.
    // The short-record test gives only 20.
    b.zeros(8);
    for (int16_t v : {40, -60, 64, 64, 40, -60, 32, 32, 0, 0}) b.u16(uint16_t(v));
    b.zeros(6);
    b.fixed("Left", 8);
    b.fixed("Bottom", 8);
    return b.data();
}

class WeaponsWheel : public PlayFrames {
protected:
    void SetUp() override {
        PlayFrames::SetUp();
        m_nFirst = MI_FIRSTWEAPON;
        m_nLast = MI_LASTWEAPON;
        m_nSkate = MI_WEAPON_SKATEBOARD;
        // The model range must be in place before InitializeWheel, which fills the wheel from it.
        // These are globals, so TearDown puts the old ones back.
        MI_FIRSTWEAPON = 10;
        MI_LASTWEAPON = 14;
        MI_WEAPON_SKATEBOARD = 13;
        HUDWeaponsWorld::Install(&pockets);
        // Model 14 has no entry and so counts as 0: the slingshot is on the wheel but not usable.
        pockets.counts = {{10, 1}, {11, 3}, {12, 5}, {13, 1}};
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = &weapons;
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::HEALTH_METER] = &health;
        health.m_bVisible = true;
        ASSERT_TRUE(ReadBlock(weapons, "Weapons", WeaponsRecord()));
        weapons.InitializeWheel();
        weapons.Reset();
    }
    void TearDown() override {
        HUDWeaponsWorld::Install(nullptr);
        MI_FIRSTWEAPON = m_nFirst;
        MI_LASTWEAPON = m_nLast;
        MI_WEAPON_SKATEBOARD = m_nSkate;
        PlayFrames::TearDown();
    }
    void Frame() {
        weapons.Draw();
        Tick();
    }
    // Draws one frame with the button newly pressed, then releases everything held on the pad.
    void Press(UserInput::Type type) {
        pad.Press(type);
        Frame();
        pad.ReleaseAll();
    }
    Pockets pockets;
    HUDWeapons weapons;
    HUDScreenFade health;  // any component stands for the health meter's visibility

private:
    int m_nFirst = -1, m_nLast = -1, m_nSkate = -1;
};

TEST_F(WeaponsWheel, TheWheelOffersTheFistFirstAndAtMostNineteenWeapons) {
    // The fist and the five models from 10 to 14, which take entries 1 to 5.
    ASSERT_EQ(weapons.WheelCount(), 6);
    EXPECT_EQ(weapons.WheelWeapon(0), -1);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(weapons.WheelWeapon(i), 9 + i);
    // Thirty more models would overfill the wheel; those past the limit are dropped.
    for (int model = 100; model < 130; ++model) weapons.AddWeaponToWheel(model, 1);
    EXPECT_EQ(weapons.WheelCount(), HUDWeapons::kMaxWheel);
    // Model 10 is on the wheel already and the wheel is full, so the count must not move.
    weapons.AddWeaponToWheel(10, 1);
    EXPECT_EQ(weapons.WheelCount(), HUDWeapons::kMaxWheel);
    EXPECT_STREQ(HUDWeapons::GetWeaponDescription(10), "WPN_BAT_D");
    EXPECT_EQ(HUDWeapons::GetWeaponDescription(-1), nullptr);
}

TEST_F(WeaponsWheel, MinusAndPlusStepThroughTheUsableWeaponsAndEquipTheChoiceNextFrame) {
    // Fist, bat, balls, fireworks, skateboard usable; the slingshot is not
    // held.
    Press(UserInput::INPUT_MINUS);
    EXPECT_TRUE(weapons.m_bWheelOpen);
    EXPECT_EQ(weapons.GetFocusWeapon(), 10);
    EXPECT_EQ(pockets.sounds, std::vector<int>{HUDWeapons::kSoundNext});
    // Entry 2 of the view is the focus, and the others are its usable neighbours. Two steps back
    // from the bat go over the fist to wheel index 4, the skateboard, because index 5 is not
    // usable.
    EXPECT_EQ(weapons.ViewEntry(2), 1);
    EXPECT_EQ(weapons.ViewEntry(3), 2);
    EXPECT_EQ(weapons.ViewEntry(4), 3);
    EXPECT_EQ(weapons.ViewEntry(0), 4) << "wrapping back past the fist";
    Frame();
    // The step itself only moves the focus; the weapon is requested in the following frame.
    EXPECT_EQ(pockets.requests, std::vector<int>{10}) << "equipped the frame after";
    Press(UserInput::INPUT_PLUS);
    Press(UserInput::INPUT_PLUS);
    // The first plus goes from the bat to the fist, the second wraps round to the last usable
    // weapon.
    EXPECT_EQ(weapons.GetFocusWeapon(), 13) << "back past the fist to the skateboard";
    EXPECT_EQ(pockets.sounds.back(), HUDWeapons::kSoundPrevious);

    // The wheel closes 500 ms after the last press.
    for (int i = 0; i < 23; ++i) Frame();
    EXPECT_TRUE(weapons.m_bWheelOpen);
    Frame();
    Frame();
    EXPECT_FALSE(weapons.m_bWheelOpen);

    // Fireworks spent drop out of the wheel.
    pockets.counts[12] = 0;
    weapons.CalculateWheel();
    EXPECT_FALSE(weapons.m_abUsable[3]);
    // The fist, bat, balls and skateboard are left; entry 3 was the fireworks.
    EXPECT_EQ(weapons.m_nUsableCount, 4);
}

TEST_F(WeaponsWheel, WithFewerThanTwoUsableWeaponsTheButtonsOnlyRecalculate) {
    // With empty pockets only the fist is usable, so there is nothing to step to.
    pockets.counts.clear();
    weapons.CalculateWheel();
    ASSERT_EQ(weapons.m_nUsableCount, 1);
    Press(UserInput::INPUT_MINUS);
    Press(UserInput::INPUT_PLUS);
    EXPECT_TRUE(pockets.sounds.empty());
    EXPECT_FALSE(weapons.m_bWheelOpen);
    EXPECT_EQ(weapons.GetFocusWeapon(), -1);
}

TEST_F(WeaponsWheel, BothButtonsTogetherToggleTheSkateboardButAVehicleOnlyLetsItGo) {
    pad.Press(UserInput::INPUT_MINUS);
    pad.Press(UserInput::INPUT_PLUS);
    Frame();
    pad.ReleaseAll();
    // The request was for the skateboard at once, in the frame of the press, without opening a
    // choice.
    EXPECT_EQ(pockets.held, 13);
    EXPECT_EQ(weapons.GetFocusWeapon(), 13);
    EXPECT_TRUE(pockets.sounds.empty()) << "the combo steps no wheel";

    pockets.onVehicle = true;
    // The buttons come one frame apart here. Minus is no longer new but still held when plus is
    // pressed, and that counts as both together.
    pad.Press(UserInput::INPUT_MINUS);
    Frame();
    pad.Press(UserInput::INPUT_PLUS);
    Frame();
    pad.ReleaseAll();
    EXPECT_EQ(pockets.held, -1) << "put away on the vehicle";
    // Waits 0.6 s, longer than the wheel's 500 ms, before the second combination.
    for (int i = 0; i < 30; ++i) Frame();
    pad.Press(UserInput::INPUT_MINUS);
    pad.Press(UserInput::INPUT_PLUS);
    Frame();
    pad.ReleaseAll();
    EXPECT_NE(pockets.held, 13) << "not taken out on the vehicle";
}

TEST_F(WeaponsWheel, TheElementFadesOutThreeSecondsAfterTheLastShowAtHalfAnAlphaASecond) {
    Press(UserInput::INPUT_MINUS);
    EXPECT_FLOAT_EQ(weapons.Alpha(), 1.0f);
    // The wheel open keeps it shown; from its close the hold runs 3 s.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_FALSE(weapons.m_bWheelOpen);
    // The end of the hold is read after the wheel has closed, because an open wheel keeps the
    // element shown.
    const uint32_t shownUntil = weapons.m_nAlphaHoldUntil;
    while (CTimer::m_snTimeInMilliseconds < shownUntil) Frame();
    Frame();
    // With the frame before, this makes 50 frames, or one second, at 0.01 alpha a frame: from 1.0
    // down to 0.5.
    for (int i = 0; i < 49; ++i) Frame();
    EXPECT_NEAR(weapons.Alpha(), 0.5f, 0.03f);
    // Sixty frames would take off another 0.6, so this also shows that the alpha stops at 0.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(weapons.Alpha(), 0.0f);
    Press(UserInput::INPUT_MINUS);
    Frame();
    EXPECT_GT(weapons.Alpha(), 0.0f) << "a press shows it again";
}

TEST_F(WeaponsWheel, AShortRecordLeavesTheElementUndrawnAndDeafToTheButtons) {
    HUDWeapons bare;
    formats::ByteWriter b;
    b.zeros(20);
    ReadBlock(bare, "Weapons", b.data());
    EXPECT_FALSE(bare.HasRecord());
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = &bare;
    // The wheel is prepared just as in the fixture, so only the missing record can explain why the
    // buttons do nothing.
    bare.InitializeWheel();
    bare.Reset();
    pad.Press(UserInput::INPUT_MINUS);
    bare.Draw();
    EXPECT_FALSE(bare.m_bWheelOpen);
    EXPECT_TRUE(pockets.sounds.empty());
}

// ---- The tutorial box ------------------------------------------------------------------

TEST_F(PlayFrames, TheTutorialBoxCutsItsKeyAndKeepsItsTextForItsTime) {
    HUDTutorial box;
    formats::ByteWriter b;
    for (int16_t v : {40, 60, 300, 60}) b.u16(uint16_t(v));
    b.fixed("Left", 8);
    b.fixed("Top", 8);
    ASSERT_TRUE(ReadBlock(box, "Tutorial", b.data()));
    box.Reset();
    // The key is cut to its first 15 characters.
    box.SetText("TUT_A_VERY_LONG_KEY_NAME");
    EXPECT_STREQ(box.GetText(), "TUT_A_VERY_LONG");
    // A negative time is stored as -1, which means no limit.
    box.SetTimeToDisplayMS(-5);
    EXPECT_EQ(box.m_nDisplayMs, -1);
    // Draws without Tick: the box counts its time by the frame step, and 200 draws are 4 s.
    for (int i = 0; i < 200; ++i) box.Draw();
    EXPECT_STREQ(box.GetText(), "TUT_A_VERY_LONG") << "kept until cleared";

    box.SetTimeToDisplayMS(100);
    // Five draws are exactly 100 ms and the text is still there; the sixth goes past the time and
    // clears it.
    for (int i = 0; i < 5; ++i) box.Draw();
    EXPECT_STREQ(box.GetText(), "TUT_A_VERY_LONG");
    box.Draw();
    EXPECT_STREQ(box.GetText(), "") << "past its 100 ms";
    box.m_bOpenFlag = true;
    box.SetText("TUT_B");
    // The box is shown first, so that hiding it is a real change and clears the flag set by hand
    // above.
    box.SetVisibility(true);
    box.SetVisibility(false);
    EXPECT_FALSE(box.m_bOpenFlag) << "closing clears the shower's flag";
    box.SetText("");
    EXPECT_STREQ(box.GetText(), "");
}

}  // namespace
