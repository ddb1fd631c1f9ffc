// The arcade cabinet: its dictionary and sound tables, layers and sprites,
// rotations, collisions and the callbacks a cabinet script binds, the
// frame's texts, the quit input and the commands' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/TexDictionary.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/minigames/arcade/MGArcade.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/commands/ArcadeCommands.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "support/CommandCall.h"
#include "support/PadPress.h"
#include "support/RenderTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/TempDir.h"

namespace {

// Drives the arcade minigame the way a cabinet script does, through its script commands, and
// checks the results on the game object. Each test gets a newly created and started game; commands
// go through one shared call object, whose numbers belong to the latest call and must be read
// before the next. Two tests load a Lua script whose functions are bound as callbacks and run from
// the game's Update. A second fixture further down draws a whole screen and reads its pixels back.
class Arcade : public ::testing::Test {
protected:
    void SetUp() override {
        // Movement per update follows from this step: a speed of 200 carries a sprite 10 units.
        CTimer::ms_fTimeStep = 2.5f;  // 50 ms
        ASSERT_TRUE(Minigame::Create(Minigame::ARCADE));
        game = MGArcade::Current();
        ASSERT_NE(game, nullptr);
        game->Start();
        // The flag is static, so each test starts it from a known value. Update sets it again
        // according to whether anything moves.
        MGArcade::g_bArcadeSplashScreen = false;
    }
    void TearDown() override {
        Minigame::Destroy(false);
        // Lets go of the pad even when a test stopped in the middle of a press, so the next test
        // does not begin with a button held.
        padpress::ReleasePad0();
    }
    // A layer with n sprites, all sized w × h.
    int LayerWith(int n, float w = 16.0f, float h = 16.0f) {
        // Sprites of a new layer count from zero, so the loop variable serves as the sprite's
        // index. Their positions are left at the default, the origin.
        call(cmdMGArcade_CreateLayer, {640.0, 480.0});
        const int layer = int(call.Number(0));
        for (int i = 0; i < n; ++i) {
            call(cmdMGArcade_Layer_AddSprite, {layer});
            call(cmdMGArcade_Sprite_SetSize, {layer, i, double(w), double(h)});
        }
        return layer;
    }
    MGArcade* game = nullptr;
    CommandCall call;
};

TEST_F(Arcade, TexturesComeOncePerNameFromTheCabinetsDictionaryAndNamesStayInTheArchive) {
    // The mounted disc is shared by the whole test program, so its root is remembered and mounted
    // again at the end.
    const std::string before = platform::DiscRoot();
    const TempDir disc;
    formats::TplPicture dot;
    dot.width = dot.height = 4;
    // Sixteen white pixels fill the 4 × 4 picture.
    dot.rgba.assign(16, 0xFFFFFFFFu);
    const std::vector<uint8_t> image =
        formats::WriteTexDictionary({{"drop", formats::WriteTplImage(dot)}, {"bucket", formats::WriteTplImage(dot)}});
    disc.Write("TXD/Arcade/Catch.txd", std::string(image.begin(), image.end()));
    // This file exists but holds no dictionary, while the name "Absent" used below is never
    // written, so both ways of failing are covered.
    disc.Write("TXD/Arcade/Broken.txd", "TDCT not a dictionary");
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    CFileMgr::Initialise();
    CTxdStore::Initialise();

    call(cmdMGArcade_GetTextureID, {"drop"});
    EXPECT_EQ(call.Number(0), -1) << "no dictionary yet";
    call(cmdMGArcade_LoadTextures, {"Catch"});
    // Asking again gives the same id: "drop" is 0 on all three asks, also after a name the
    // dictionary lacks has given -1.
    struct {
        const char* name;
        int id;
    } const asks[] = {{"drop", 0}, {"drop", 0}, {"bucket", 1}, {"missing", -1}, {"drop", 0}};
    for (const auto& a : asks) {
        call(cmdMGArcade_GetTextureID, {a.name});
        EXPECT_EQ(call.Number(0), a.id) << a.name;
    }
    EXPECT_NE(game->TableTexture(1), nullptr);

    // A dictionary that is no dictionary, or none at all: every picture is
    // a plain rectangle.
    for (const char* name : {"Broken", "Absent"}) {
        // The failed load must report the path it tried, so the message is caught and searched for
        // the folder and name.
        testing::internal::CaptureStderr();
        call(cmdMGArcade_LoadTextures, {name});
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string("TXD/Arcade/") + name), std::string::npos);
        // "drop" had id 0 before, so -1 here shows that a failed load also drops the dictionary
        // loaded earlier.
        call(cmdMGArcade_GetTextureID, {"drop"});
        EXPECT_EQ(call.Number(0), -1) << name;
    }
    // Names that would leave the archive's folder load nothing.
    call(cmdMGArcade_LoadTextures, {"Catch"});
    // The failed loads left nothing to look in, so "Catch" is loaded again and "drop" asked before
    // "bucket", the order of the first part. "bucket" is then expected at 1.
    call(cmdMGArcade_GetTextureID, {"drop"});
    for (const char* name : {"../Catch", "/etc/Catch", "Arcade\\Catch", ""}) {
        // Catching the output here just keeps it out of the test log; its text is not checked.
        testing::internal::CaptureStderr();
        call(cmdMGArcade_LoadTextures, {name});
        testing::internal::GetCapturedStderr();
        call(cmdMGArcade_GetTextureID, {"bucket"});
        EXPECT_EQ(call.Number(0), 1) << name << ": the loaded dictionary stays";
    }
    // Ended by hand so that the slot can be looked up afterwards; TearDown still destroys the
    // game.
    game->End();
    EXPECT_EQ(CTxdStore::FindTxdSlot("agscrtex", false), -1) << "the slot goes with the game's end";
    if (!before.empty()) platform::DiscMount(before);
    CFileMgr::Initialise();
}

TEST_F(Arcade, SoundNamesKeepTheirIndexAndBothTablesStopAtTwoHundred) {
    call(cmdMGArcade_GetSoundID, {"Catch_Hit"});
    EXPECT_EQ(call.Number(0), -1) << "no bank yet";
    call(cmdMGArcade_LoadSounds, {"Catch"});
    for (int frame = 0; frame < 3; ++frame) {
        call(cmdMGArcade_GetSoundID, {"Catch_Hit"});
        EXPECT_EQ(call.Number(0), 0) << "asked every frame, one entry";
        call(cmdMGArcade_GetSoundID, {"Catch_Miss"});
        EXPECT_EQ(call.Number(0), 1);
    }
    // Two names already hold 0 and 1, so the filling starts at 2. Each new name takes the next
    // index in the order of asking.
    for (int i = 2; i < MGArcade::kMaxSounds; ++i) {
        EXPECT_EQ(game->Script_GetSoundID(("S" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(game->Script_GetSoundID("OneTooMany"), -1);
    EXPECT_EQ(game->Script_GetSoundID("Catch_Miss"), 1) << "a full table still answers what it holds";
}

TEST_F(Arcade, LayersAndSpritesCountFromZeroAndRefuseWhatTheyCannotHold) {
    EXPECT_EQ(LayerWith(0), 0);
    EXPECT_EQ(LayerWith(0), 1);
    // Layer 1 is filled to its last place, so the next sprite is refused while indices 0 to 199
    // stay valid.
    for (int i = 0; i < MGArcade::kMaxSprites; ++i) {
        call(cmdMGArcade_Layer_AddSprite, {1});
        ASSERT_EQ(call.Number(0), i);
    }
    call(cmdMGArcade_Layer_AddSprite, {1});
    EXPECT_EQ(call.Number(0), -1) << "the 201st sprite";
    call(cmdMGArcade_Layer_AddSprite, {7});
    EXPECT_EQ(call.Number(0), -1) << "no such layer";
    const MGArcade::GameSprite& fresh = *game->Sprite(1, 0);
    EXPECT_FALSE(fresh.visible);
    EXPECT_EQ(fresh.texture, -1);

    // Setters on nothing set nothing; getters on nothing read 0.
    call(cmdMGArcade_Sprite_SetPos, {1, 200, 5.0, 6.0});
    call(cmdMGArcade_Sprite_SetPos, {9, 0, 5.0, 6.0});
    call(cmdMGArcade_Sprite_GetPos, {1, 200});
    EXPECT_EQ(call.Number(0), 0.0);
    call(cmdMGArcade_Sprite_GetTexture, {9, 0});
    EXPECT_EQ(call.Number(0), 0.0);
    // A negative sprite index is refused like one that is too large. On a real sprite the command
    // returns the parameter's place, so the first one gives 0.
    call(cmdMGArcade_Sprite_AddTextParam, {1, -1, 2.0});
    EXPECT_EQ(call.Number(0), -1);
    call(cmdMGArcade_Sprite_AddTextParam, {1, 0, 2.0});
    EXPECT_EQ(call.Number(0), 0);
    call(cmdMGArcade_Sprite_AddTextParam, {1, 0, 3.0});
    call(cmdMGArcade_Sprite_AddTextParam, {1, 0, 4.0});
    EXPECT_EQ(call.Number(0), -1) << "two parameters at most";

    // 32 texts a frame; the 33rd is refused.
    for (int i = 0; i < MGArcade::kMaxTexts + 1; ++i) call(cmdMGArcade_DrawText, {0.0, 0.0, "CATCH_SCORE", i});
    EXPECT_EQ(game->m_Screen.textCount, MGArcade::kMaxTexts);
    EXPECT_EQ(game->m_Screen.texts[MGArcade::kMaxTexts - 1].GetParam(0), 31.0f);

    // Another game current: the rows leave it alone.
    Minigame::Create(Minigame::DUNKTANK);
    call(cmdMGArcade_CreateLayer, {10.0, 10.0});
    EXPECT_EQ(call.Number(0), -1);
    call(cmdMGArcade_Sprite_GetPos, {0, 0});
    EXPECT_EQ(call.Number(0), 0.0);
}

TEST_F(Arcade, RotationsFoldIntoAHalfTurnEitherWaySpeedsDoNot) {
    const int layer = LayerWith(1);
    const struct {
        double set, get;
    } rows[] = {{450.0, 90.0}, {-270.0, 90.0}, {180.0, 180.0}, {-190.0, 170.0}, {1080.0, 0.0}};
    for (const auto& r : rows) {
        call(cmdMGArcade_Sprite_SetRot, {layer, 0, r.set});
        call(cmdMGArcade_Sprite_GetRot, {layer, 0});
        EXPECT_NEAR(call.Number(0), r.get, 1e-3) << r.set;
    }
    call(cmdMGArcade_Sprite_SetRotSpeed, {layer, 0, 720.0});
    // The command takes degrees and the sprite keeps radians, so two turns a second are 4π. Folded
    // like an angle, 720 would have become 0 and the sprite would stand still.
    EXPECT_NEAR(game->Sprite(layer, 0)->rotationSpeed, 4.0 * 3.1415927, 1e-4);
    call(cmdMGArcade_Sprite_GetRotSpeed, {layer, 0});
    EXPECT_NEAR(call.Number(0), 720.0, 1e-3);
}

TEST_F(Arcade, CirclesAndBoxesByTheirSizes) {
    // A sprite sized w × h at (x, y), a box unless round; scaled evenly.
    struct Shape {
        float x, y, w, h;
        bool round;
        float scale = 1.0f;
    };
    const auto make = [](MGArcade::GameSprite& s, const Shape& shape) {
        s.SetSize(shape.w, shape.h);
        // A collision height of zero marks a circle whose width is its diameter. It is set after
        // SetSize, because SetSize fills in the collision size as well.
        if (shape.round) s.collisionSize.y = 0.0f;
        s.position = CVector2D(shape.x, shape.y);
        s.scale = CVector2D(shape.scale, shape.scale);
    };
    // Circles 16 wide touch at 8 + 8 = 16 apart, but at (12, 12) the centres are about 17 apart
    // and they miss, while boxes overlap there since 12 is under 16 on both axes. Against a box
    // the circle counts as its square: 15 is under 16, though a true circle would miss that
    // corner. Scaled by 2, the radii add up to 16 + 8 = 24, which reaches 23. The thin boxes need
    // 1 + 1 = 2 and are 8 apart.
    const struct Row {
        const char* what;
        Shape a, b;
        bool hit;
    } rows[] = {
        {"circles touching", {0, 0, 16, 16, true}, {16, 0, 16, 16, true}, true},
        {"circles' corners apart", {0, 0, 16, 16, true}, {12, 12, 16, 16, true}, false},
        {"boxes' corners meet", {0, 0, 16, 16, false}, {12, 12, 16, 16, false}, true},
        {"boxes a hair apart", {0, 0, 16, 16, false}, {16.01f, 0, 16, 16, false}, false},
        {"a circle as its square against a box", {0, 0, 16, 16, true}, {15, 15, 16, 16, false}, true},
        {"the larger scale widens a circle", {0, 0, 16, 16, true, 2.0f}, {23, 0, 16, 16, true}, true},
        {"thin boxes one above the other", {0, 0, 40, 2, false}, {0, 8, 40, 2, false}, false},
    };
    for (const Row& r : rows) {
        MGArcade::GameSprite a, b;
        make(a, r.a);
        make(b, r.b);
        // Asked both ways because some pairs differ in shape or scale, and the answer must not
        // depend on which sprite does the asking.
        EXPECT_EQ(a.TestCollision(b), r.hit) << r.what;
        EXPECT_EQ(b.TestCollision(a), r.hit) << r.what << ", the other way";
    }
    // New sprites collide as circles of 16 about their corner-based centres.
    MGArcade::GameSprite fresh, other;
    other.position = CVector2D(16.0f, 0.0f);
    EXPECT_TRUE(fresh.TestCollision(other));
    other.position = CVector2D(12.0f, 12.0f);
    EXPECT_FALSE(fresh.TestCollision(other));
}

// A cabinet script: sprite 0 of layer 0 falls onto sprite 1; both report
// touching, sprite 0 counts its updates, the layer and the screen count
// their calls.
const char* const kCatcher =
    "hits = 0 updates = 0 layerCalls = 0 screenCalls = 0 lastDt = 0 pair = 0\n"
    "function OnHit(l, i, l2, j) hits = hits + 1 pair = pair * 10 + i * 2 + j end\n"
    "function OnUpdate(dt, l, i) updates = updates + 1 lastDt = dt end\n"
    "function OnLayer(dt, l) layerCalls = layerCalls + 1 end\n"
    "function OnScreen(dt) screenCalls = screenCalls + 1 end\n"
    "function Hits() return hits end function Updates() return updates end\n"
    "function Pair() return pair end function LayerCalls() return layerCalls end\n"
    "function ScreenCalls() return screenCalls end function DtMs() return lastDt * 1000 end\n"
    "function main()\n"
    "  MGArcade_InitScreen(0, 0, 40, OnScreen)\n"
    "  local layer = MGArcade_CreateLayer(640, 480, 0, OnLayer)\n"
    "  local drop = MGArcade_Layer_AddSprite(layer, OnUpdate, OnHit)\n"
    "  local bucket = MGArcade_Layer_AddSprite(layer, nil, OnHit)\n"
    "  MGArcade_Sprite_SetSize(layer, drop, 8, 8) MGArcade_Sprite_SetPos(layer, drop, 0, -25)\n"
    "  MGArcade_Sprite_SetVel(layer, drop, 0, 200)\n"
    "  MGArcade_Sprite_SetSize(layer, bucket, 40, 10) MGArcade_Sprite_SetPos(layer, bucket, 0, 0)\n"
    "  MGArcade_InitScreen(0, 0, 50)\n"
    "  while true do Wait(0) end\n"
    "end\n";

TEST_F(Arcade, CallbacksRunInTheirScriptAndStopWhenItEnds) {
    ScriptTestRuntime runtime({{"Cabinet.lua", kCatcher}});
    SetScriptEvents(&TheScriptEvents());
    LuaScript* script = ScriptManager::LoadScript("Cabinet.lua", true);
    // Runs the script's main as far as its Wait loop, so the layer, both sprites and the callbacks
    // exist before the first Update.
    NextScriptFrame();
    ASSERT_NE(game->Sprite(0, 1), nullptr);
    EXPECT_EQ(game->m_Screen.background.blue, 50) << "the colour changes";
    // With no current script, the callbacks can work only if the game makes their own script
    // current around each call. The null set here is what must be back afterwards.
    ScriptManager::SetCurrentScript(nullptr);

    // The sprites are 8 and 10 high, so they meet once their centres are within 4 + 5 = 9 of each
    // other. At 15 apart they do not; after the next update, at 5 apart, they do.
    game->Update();  // the drop at -15: its box and the bucket's apart
    EXPECT_EQ(script->ExecuteFunctionCall("Hits", 0, false), 0);
    // Only the drop was given an update callback; the bucket passed nil, so one update adds one
    // call.
    EXPECT_EQ(script->ExecuteFunctionCall("Updates", 0, false), 1);
    EXPECT_EQ(script->ExecuteFunctionCall("DtMs", 0, false), 50);
    EXPECT_EQ(script->ExecuteFunctionCall("LayerCalls", 0, false), 1);
    EXPECT_EQ(script->ExecuteFunctionCall("ScreenCalls", 0, false), 1)
        << "three arguments to InitScreen leave the callback bound";
    EXPECT_EQ(ScriptManager::GetCurrentScriptNoAssert(), nullptr) << "the current script is restored";

    game->Update();  // at -5: the boxes meet, reported from both sides
    EXPECT_EQ(script->ExecuteFunctionCall("Hits", 0, false), 2);
    // Each hit appends the digit i * 2 + j. The pair (0, 1) gives 1 and (1, 0) gives 2, so 12
    // records both the calls and their order.
    EXPECT_EQ(script->ExecuteFunctionCall("Pair", 0, false), 12) << "(0, 1) then (1, 0)";

    // Once the script has ended its callbacks must no longer be called, but movement belongs to
    // the game: two more updates take the drop from -5 to 15.
    script->Terminate(false);
    NextScriptFrame();
    game->Update();
    game->Update();
    EXPECT_EQ(game->Sprite(0, 0)->position.y, 15.0f) << "the sprites move on without their script";
    SetScriptEvents(nullptr);
}

TEST_F(Arcade, ACallbackThatEndsTheGameStopsTheUpdateThere) {
    ScriptTestRuntime runtime({{"Quit.lua", "calls = 0\n"
                                            "function OnUpdate() calls = calls + 1 MinigameDestroy(false) end\n"
                                            "function Calls() return calls end\n"
                                            "function main()\n"
                                            "  local layer = MGArcade_CreateLayer(640, 480)\n"
                                            "  MGArcade_Layer_AddSprite(layer, OnUpdate)\n"
                                            "  MGArcade_Layer_AddSprite(layer, OnUpdate)\n"
                                            "  MGArcade_CreateLayer(640, 480, 0, OnUpdate)\n"
                                            "  while true do Wait(0) end\n"
                                            "end\n"}});
    SetScriptEvents(&TheScriptEvents());
    LuaScript* script = ScriptManager::LoadScript("Quit.lua", true);
    NextScriptFrame();
    // The first sprite's callback destroys the game in the middle of this call, so Update must
    // stop before it reaches the second sprite or the other layer. The game pointer is dead
    // afterwards, and the test asks the static current game instead.
    game->Update();
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr);
    // The script outlives the game it ended, so it can still be asked for its count.
    EXPECT_EQ(script->ExecuteFunctionCall("Calls", 0, false), 1) << "nothing of the gone game runs after";
    SetScriptEvents(nullptr);
}

TEST_F(Arcade, ATextQueuedOnceIsDrawnInOneFrame) {
    game->m_bHUD = true;
    call(cmdMGArcade_DrawText, {-100.0, 50.0, "CATCH_SCORE", 12.0});
    ASSERT_EQ(game->m_Screen.textCount, 1);
    EXPECT_STREQ(game->m_Screen.texts[0].key, "CATCH_SCORE");
    // Drawing empties the queue, so a script has to queue its texts again for each frame it wants
    // them shown.
    game->Render2D();
    EXPECT_EQ(game->m_Screen.textCount, 0);
    EXPECT_EQ(game->m_Screen.texts[0].key[0], '\0');
    // A key past 15 characters is cut.
    call(cmdMGArcade_DrawText, {0.0, 0.0, "ABCDEFGHIJKLMNOPQRST"});
    EXPECT_STREQ(game->m_Screen.texts[0].key, "ABCDEFGHIJKLMNO");
}

TEST_F(Arcade, AStillScreenQuitsOnBAMovingOneOnOneAndTheQuestionComesFirst) {
    const int layer = LayerWith(1);
    remote::ScriptPlayer pad;
    game->Update();
    // SetUp cleared the flag, so it is this Update that found the one sprite at rest and set it.
    ASSERT_TRUE(MGArcade::g_bArcadeSplashScreen) << "nothing moved";
    padpress::PressOnPad0(pad, "B");
    game->Update();
    // Released before the question is answered, so the same press is not there for the next
    // Update.
    padpress::ReleasePad0();
    ASSERT_TRUE(game->m_Dialog.IsOpen()) << "the exit question";
    EXPECT_STREQ(game->m_Dialog.MessageKey(), "EXIT_QUESTION");
    game->m_Dialog.Answer(1);
    game->Update();
    EXPECT_TRUE(game->m_bRunning) << "no: the game goes on";

    // Speed is still zero here; an acceleration alone is enough for the screen to count as moving.
    call(cmdMGArcade_Sprite_SetAcc, {layer, 0, 0.0, 10.0});
    game->Update();
    EXPECT_FALSE(MGArcade::g_bArcadeSplashScreen) << "an acceleration moves the sprite";
    // With the confirmation off a quit would end the game without a dialog, so a game still
    // running after B shows that the press was ignored.
    call(cmdMGArcade_SetCancelConfirm, {false});
    padpress::PressOnPad0(pad, "B");
    game->Update();
    padpress::ReleasePad0();
    EXPECT_TRUE(game->m_bRunning) << "B is not the quit input while something moves";
    // 1 counts once held a moment.
    padpress::PressOnPad0(pad, "1");
    // Up to 100 frames of 20 ms give the held button two seconds to count. The limit keeps the
    // test from looping forever if the game never quits.
    for (int frame = 0; frame < 100 && game->m_bRunning; ++frame) {
        pad.AdvanceBy(20);
        // The pad is read after its time has moved on and before the game looks at it, so each
        // Update sees how long the button has been held by then.
        CPads::GetPad(0)->Update();
        game->Update();
    }
    padpress::ReleasePad0();
    EXPECT_FALSE(game->m_bRunning) << "without the question it quits at once";
    EXPECT_FALSE(game->m_Dialog.IsOpen());
}

TEST_F(Arcade, ThePlaceIsQuietWhileTheCabinetRunsAndItsNoiseGoesWithIt) {
    // The game was started in SetUp, so the ambience and the emitters are already stopped and the
    // noise raster made. End has to undo all three.
    EXPECT_TRUE(cSfxAudioManager::Ambience().m_bStoppedByScript);
    EXPECT_TRUE(EmitterQueue::ms_bStopped);
    ASSERT_NE(MGArcade::gpEffectRaster, nullptr);
    EXPECT_EQ(MGArcade::gpEffectRaster->GetWidth(), 64u);
    const int layer = LayerWith(1);
    game->End();
    EXPECT_FALSE(cSfxAudioManager::Ambience().m_bStoppedByScript);
    EXPECT_FALSE(EmitterQueue::ms_bStopped);
    EXPECT_EQ(MGArcade::gpEffectRaster, nullptr);
    EXPECT_FALSE(game->m_bRunning);
    EXPECT_NE(game->Sprite(layer, 0), nullptr) << "layers stay until the game goes";
}

TEST_F(Arcade, DistancesAndDirectionsBetweenSpritePositions) {
    const int layer = LayerWith(2);
    // Sprite 0 stays at the origin, so the distance is the square root of 900 + 1600, which is 50,
    // and the direction is 30 / 50 = 0.6 and -40 / 50 = -0.8.
    call(cmdMGArcade_Sprite_SetPos, {layer, 1, 30.0, -40.0});
    call(cmdMGArcade_GetDistanceBetweenSprites, {layer, 0, layer, 1});
    EXPECT_NEAR(call.Number(0), 50.0, 1e-4);
    call(cmdMGArcade_GetOrientationBetweenSprites, {layer, 0, layer, 1});
    EXPECT_NEAR(call.Number(0), 0.6, 1e-5);
    EXPECT_NEAR(call.Number(1), -0.8, 1e-5);
    // Two sprites at the same place have no direction between them. The command then answers (1,
    // 0), so a script gets a usable unit vector instead of a division by zero.
    call(cmdMGArcade_GetOrientationBetweenSprites, {layer, 1, layer, 1});
    EXPECT_EQ(call.Number(0), 1.0);
    EXPECT_EQ(call.Number(1), 0.0);
    call(cmdMGArcade_GetDistanceBetweenSprites, {layer, 1, layer, 1});
    EXPECT_EQ(call.Number(0), 0.0);
}

}  // namespace

namespace {

// The cabinet's screen on the software GPU: the background, a layer's
// rectangle, plain and turned sprites, the edge rules and the noise over it
// all. With MARROWFEN_DUMP_PICTURES set the picture is written as
// "arcade-screen.png".
class ArcadeScreen : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        ASSERT_TRUE(Minigame::Create(Minigame::ARCADE));
        game = MGArcade::Current();
        game->Start();
        // The HUD switch must be on for Render2D in these tests; the text test sets it for the
        // same call.
        game->m_bHUD = true;
    }
    void TearDown() override { Minigame::Destroy(false); }
    // A visible sprite of the layer, w × h at (x, y) in a colour.
    int Box(int layer, float x, float y, float w, float h, CRGBA colour, float degrees = 0.0f) {
        // The index is read before any other command replaces the result. New sprites start
        // hidden, so the box is made visible last, and it is opaque whatever alpha the colour
        // carries.
        call(cmdMGArcade_Layer_AddSprite, {layer});
        const int s = int(call.Number(0));
        call(cmdMGArcade_Sprite_SetSize, {layer, s, double(w), double(h)});
        call(cmdMGArcade_Sprite_SetPos, {layer, s, double(x), double(y)});
        call(cmdMGArcade_Sprite_SetCol, {layer, s, colour.red, colour.green, colour.blue, 255});
        call(cmdMGArcade_Sprite_SetRot, {layer, s, double(degrees)});
        call(cmdMGArcade_Sprite_SetVisible, {layer, s, true});
        return s;
    }
    // The margin of 40 per channel absorbs the noise, yet is small enough to tell the boxes, the
    // layer and the background apart.
    static bool Near(GXColor c, int r, int g, int b) {
        return std::abs(c.r - r) <= 40 && std::abs(c.g - g) <= 40 && std::abs(c.b - b) <= 40;
    }
    MGArcade* game = nullptr;
    CommandCall call;
};

TEST_F(ArcadeScreen, SpritesDrawOverTheirLayerAndTheEdgesClipOrHideThem) {
    rendertest::SetUpFlatDrawing();
    call(cmdMGArcade_InitScreen, {0, 0, 96});
    call(cmdMGArcade_CreateLayer, {400.0, 300.0});
    const int layer = int(call.Number(0));
    call(cmdMGArcade_Layer_SetCol, {layer, 30, 60, 30, 255});
    // Positions count from the middle of the 640 × 480 display, so this box is centred on pixel
    // (320 - 100, 240) = (220, 240), where it is probed.
    Box(layer, -100.0f, 0.0f, 60.0f, 60.0f, CRGBA(220, 40, 40, 255));
    Box(layer, 100.0f, 0.0f, 60.0f, 60.0f, CRGBA(40, 220, 40, 255), 45.0f);
    // Its centre is at pixel 630 and it spans 600 to 660, so the edge at 640 cuts it. An unturned
    // sprite is clipped there and keeps its visible part, while the turned one below is left out
    // whole.
    Box(layer, 310.0f, -200.0f, 60.0f, 60.0f, CRGBA(240, 240, 40, 255));       // over the right edge, unturned
    Box(layer, 310.0f, 200.0f, 60.0f, 60.0f, CRGBA(240, 240, 40, 255), 10.0f);  // over the edge, turned
    call(cmdMGArcade_CreateLayer, {100.0, 100.0});
    const int gone = int(call.Number(0));
    // The layer is 100 wide and centred 500 from the middle, so it starts at 450, well past the
    // display's edge at 320.
    call(cmdMGArcade_Layer_SetPos, {gone, 500.0, 0.0});
    // Its sprite is placed back on the display, but its layer is off it.
    const int hidden = Box(gone, -500.0f, 150.0f, 40.0f, 40.0f, CRGBA(250, 250, 250, 255));
    EXPECT_EQ(hidden, 0);
    // Switched on before drawing, so the probes read the finished picture with the noise over it.
    call(cmdMGArcade_SetRasteryEffect, {true});
    game->Render2D();
    rendertest::DumpEfbPicture("arcade-screen");

    // Rows with match false name a colour that must not be found. The turned box's corner is
    // probed 25 from its centre on both axes: inside the square unturned, but outside it at 45
    // degrees, where the two offsets may add up to about 42 at most. The hidden sprite would stand
    // at (320 - 500 + 500, 240 + 150) = (320, 390).
    const struct {
        const char* what;
        int x, y, r, g, b;
        bool match;
    } probes[] = {
        {"the background", 20, 240, 0, 0, 96, true},
        {"the layer", 320, 140, 30, 60, 30, true},
        {"the box", 220, 240, 220, 40, 40, true},
        {"the turned box's corner is turned away", 395, 215, 40, 220, 40, false},
        {"the turned box's middle", 420, 240, 40, 220, 40, true},
        {"the clipped box", 636, 40, 240, 240, 40, true},
        {"no turned box over the edge", 636, 440, 240, 240, 40, false},
        {"no sprite of a layer off the display", 320, 390, 250, 250, 250, false},
    };
    for (const auto& p : probes) {
        const GXColor c = rendertest::EfbPixel(p.x, p.y);
        // The noise moves each pixel a little.
        EXPECT_EQ(Near(c, p.r, p.g, p.b), p.match)
            << p.what << ": " << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
}

}  // namespace
