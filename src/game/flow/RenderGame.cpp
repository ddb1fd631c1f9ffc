/*
 * Runs one pass of the main loop and draws its picture: the game step, the reflected scene, the
 * world, effects, filters, 2D layers, menus, fade and what lies over the fade. A frame opened with
 * the camera's BeginUpdate is normally left open and is ended and shown by DoQvlStuffEndOfFrame in
 * the next RenderGame call, after that call's game step. Drawing happens under the
 * BlockedRendering lock, so each way out must release it and pop the heap id pushed before. Render
 * states are shared by all stages, and several helpers leave them changed for the next one.
 */
#include "game/flow/RenderGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/StepStages.h"
#include "engine/render/BlockedRendering.h"
#include "game/flow/Credits.h"
#include "game/flow/Game.h"
#include "game/flow/GameLogic.h"
#include "game/flow/InputIgnoredDisplay.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/GameMain.h"
#include "base/MemoryMgr.h"
#include "base/Rect.h"
#include "game/flow/Settings.h"
#include "game/streaming/ModelInfo.h"
#include "game/flow/SplashScreen.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectRenderManager.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameData.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"
#include "game/hud/HUDEntityHealth.h"
#include "game/hud/Hud.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/classes/ClassMusic.h"
#include "game/visuals/Clouds.h"
#include "engine/render/DefinedState.h"
#include "game/render/FrameProfile.h"
#include "game/render/Renderer.h"
#include "engine/render/Sprite2d.h"
#include "game/render/VisibilityPlugins.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/progress/CheatCodeManager.h"
#include "game/progress/CheatDisplays.h"
#include "game/progress/CheatShowStatusBar.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/MissionMgr.h"
#include "game/script/ScriptManager.h"
#include "game/progress/SeasonManager.h"
#include "game/progress/Shop.h"
#include "game/visuals/Beams.h"
#include "game/visuals/ChannelFilter.h"
#include "engine/render/device/ColourRamp.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/Particle.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/ReflectionManager.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/SpecialFX.h"
#include "game/visuals/Weather.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/weapons/Coaster.h"
#include "game/weapons/Tagging.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponEffects.h"
#include "game/world/Entity.h"
#include "game/physics/Object.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/World.h"

// Raised while the home menu is drawn and lowered once a fade-only frame has been shown after it;
// until then RenderGame does not step the game.
bool bJustLeftHBM = false;
// The first pass has no earlier frame to end after its game step, so it ends its own frame at the
// bottom of RenderGame instead.
bool sbFirstFrame = true;
// Good for one call: DoFade clears it and draws nothing that time.
bool g_bSkipFade = false;

namespace {

constexpr int kBlendSrcAlpha = 5;
constexpr int kBlendInvSrcAlpha = 6;
// The five states the 2D overlay changes, in save order.
constexpr QvlRenderState kOverlayStates[5] = {QVLRS_ZTEST, QVLRS_ZWRITE, QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND,
                                              QVLRS_DESTBLEND};

// The state setter takes a pointer-sized argument, and integer states travel in it as if they were
// addresses. Float states such as the fog end pass a real address instead, so they don't go
// through here.
void* StateValue(intptr_t value) { return reinterpret_cast<void*>(value); }

// With depth test and depth writes off, 2D layers cover one another purely in the order they are
// drawn. Nothing is restored here: a caller that needs the old states must save them, as DoFade
// does, or reset with DefinedState. A state added here must join kOverlayStates too, or DoFade
// will leak it.
void Set2dOverlayStates() {
    QvlRenderStateSet(QVLRS_ZTEST, StateValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, StateValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, StateValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, StateValue(kBlendSrcAlpha));
    QvlRenderStateSet(QVLRS_DESTBLEND, StateValue(kBlendInvSrcAlpha));
}

void SetFog(bool on) { QvlRenderStateSet(QVLRS_FOGENABLE, StateValue(on ? 1 : 0)); }

// While the photo's dialog is up (the photo shown, saved or refused) the
// frozen picture stays and the world is not drawn again; the viewfinder
// itself (the dialog's state 0) looks at the world being drawn.
bool PhotoCameraMode() {
    const auto* photo = static_cast<const HUDPhoto*>(CHud::m_HUDComponentPtrArray[CHud::kPhoto]);
    return photo != nullptr && photo->m_bCameraMode && photo->m_State != HUDPhoto::kViewfinder;
}

// The field of view is a full angle in degrees; multiplying by pi/360 halves it and turns it into
// radians. For 70 degrees that is 0.611, whose tangent is about 0.70. forceNarrow keeps 4:3 even
// on a wide screen.
void SizeCameraFromManager(bool forceNarrow) {
    const bool wide = !forceNarrow && CHomeButtonMenu::getInstance()->IsWideScreen();
    const float half = std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f);
    CameraSize(Scene.camera, nullptr, half, wide ? 16.0f / 9.0f : 4.0f / 3.0f);
}

// After true the camera is open and must later get an EndUpdate; after false, also given when
// there is no camera, nothing may be drawn.
bool BeginCameraUpdate() { return Scene.camera != nullptr && Scene.camera->BeginUpdate(true); }

}  // namespace

bool IsMenuShowing() {
    return FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive || FrontEnd::m_bGameTitleMenuActive ||
           FrontEnd::m_bTitleScreenFlag || FrontEnd::ms_bMPPauseMenuActive;
}

// Folds the fade and the brightness setting into one rectangle's colour, with (256 - a) * b / 256
// as the share of the picture left. With red 255, a 100 and brightness 200, the divisor is 156,
// red becomes 163 and alpha 255 - 121 = 134. With a 0 only the dimming remains: black at alpha 55.
CRGBA ComputeFadeColour(int a, const uint8_t fadeColour[4], int brightness) {
    // The lower limit of 150 keeps a low setting from blacking out the picture.
    const int b = std::clamp(brightness, 150, 256);
    const int divisor = a + 256 - b;
    // Happens for no fade at full brightness (a 0, b 256): a clear colour comes back instead of a
    // division by zero.
    if (divisor == 0) return CRGBA{0, 0, 0, 0};
    CRGBA colour;
    colour.red = uint8_t(fadeColour[0] * a / divisor);
    colour.green = uint8_t(fadeColour[1] * a / divisor);
    colour.blue = uint8_t(fadeColour[2] * a / divisor);
    colour.alpha = uint8_t(std::max(0, 255 - ((256 - a) * b) / 256));
    return colour;
}

void DoFade() {
    if (g_bSkipFade) {
        g_bSkipFade = false;
        return;
    }
    const float f = g_CameraManager.m_fFadeAlpha;
    // No fade and nothing to dim, so the rectangle would change nothing.
    if (f == 0.0f && g_Settings.m_Brightness >= 256) return;
    LoadSplash(nullptr);
    // Menus are drawn before the fade, so it is held at 0 while one shows; otherwise it would hide
    // them. The brightness dimming still applies.
    const int a = IsMenuShowing() ? 0 : int(f);
    const CRGBA colour = ComputeFadeColour(a, g_CameraManager.m_FadeColour, g_Settings.m_Brightness);

    int32_t saved[5] = {};
    // DoFade runs between other drawing, so the states it is about to change are kept and put back
    // at the end.
    for (int i = 0; i < 5; ++i) QvlRenderStateGet(kOverlayStates[i], &saved[i]);
    Set2dOverlayStates();
    CSprite2d::DrawRect(CRect(0.0f, float(SCREEN_HEIGHT), float(SCREEN_WIDTH), 0.0f), colour);
    // A fully opaque rectangle has just covered the screen, so the loading icon is drawn again on
    // top.
    if (colour.alpha == 255) LoadIconRender();
    for (int i = 0; i < 5; ++i) QvlRenderStateSet(kOverlayStates[i], StateValue(saved[i]));
}

bool DoQvlStuffStartOfFrame(int16_t topRed, int16_t topGreen, int16_t topBlue, int16_t bottomRed,
                            int16_t bottomGreen, int16_t bottomBlue, int16_t alpha, bool forceNarrow, int16_t x,
                            int16_t y, int16_t width, int16_t height, bool allowWithLoadIcon) {
    // While the loading icon is up, frames are begun only for callers that ask for it.
    if (g_RenderLoadIconOn && !allowWithLoadIcon) return false;
    SizeCameraFromManager(forceNarrow);
    if (!BeginCameraUpdate()) return false;
    const bool allBlack = topRed == 0 && topGreen == 0 && topBlue == 0 && bottomRed == 0 && bottomGreen == 0 &&
                          bottomBlue == 0;
    // Alpha 0 or an all-black request paints nothing, but the camera is still opened and the
    // result is still true.
    if (alpha != 0 && !allBlack) {
        Set2dOverlayStates();
        // The rectangle takes left, bottom, right, top: x 10, y 20, width 100 and height 50 give
        // 10, 70, 110, 20.
        const CRect rect(float(x), float(y + height), float(x + width), float(y));
        CSprite2d::DrawRect(rect, CRGBA{uint8_t(topRed), uint8_t(topGreen), uint8_t(topBlue), uint8_t(alpha)});
    }
    return true;
}

namespace {

// The sky dome asked for at the frame's start, with the states it would
// have been drawn in there.
struct PendingSkyDome {
    bool pending = false;
    int32_t lighting = 0;
};
// Filled by DoQvlStuffStartOfFrame_Horizon and used up by RenderScene, which must follow it in the
// frame.
PendingSkyDome g_skyDome;

void RenderPendingSkyDome() {
    if (!g_skyDome.pending) return;
    // Cleared before drawing, so one request gives one dome. The mirror's RenderScene comes
    // earlier in the frame than the request and so normally finds none.
    g_skyDome.pending = false;
    // More states are kept than the three set below, so that the translucent pass that follows
    // gets them back just as the opaque pass left them.
    constexpr QvlRenderState kSaved[] = {QVLRS_ZWRITE,   QVLRS_ZTEST,    QVLRS_FOGENABLE, QVLRS_ALPHAUPDATE,
                                         QVLRS_SRCBLEND, QVLRS_DESTBLEND, QVLRS_ALPHATEST, QVLRS_LIGHTING};
    int32_t saved[std::size(kSaved)] = {};
    for (size_t i = 0; i < std::size(kSaved); ++i) QvlRenderStateGet(kSaved[i], &saved[i]);
    // The depth left by the opaque scene hides the dome where something stands in front of it.
    QvlRenderStateSet(QVLRS_ZTEST, StateValue(1));
    // No alpha test: the layers' clear texels add nothing or blend to
    // nothing, so the test would change no pixel, and without it the
    // layers take the rasterizer's fast two-stage loop.
    QvlRenderStateSet(QVLRS_ALPHATEST, StateValue(0));
    QvlRenderStateSet(QVLRS_LIGHTING, StateValue(g_skyDome.lighting));
    // As at the frame's start, where the layers belong: no pass filter, so
    // that the haze, whose alpha is a mask, is drawn with the other two.
    const bool opaqueOnly = Shader::m_bRenderOnlyOpaque;
    Shader::m_bRenderOnlyOpaque = false;
    Clouds::RenderSkyDome();
    Shader::m_bRenderOnlyOpaque = opaqueOnly;
    for (size_t i = 0; i < std::size(kSaved); ++i) QvlRenderStateSet(kSaved[i], StateValue(saved[i]));
}

}  // namespace

// Opens the world frame and lays down the sky. True means the camera is left open for the scene;
// false means nothing was begun, because the loading icon holds the screen or the camera could not
// start.
bool DoQvlStuffStartOfFrame_Horizon(bool reflectionDrawn, bool allowWithLoadIcon) {
    if (g_RenderLoadIconOn && !allowWithLoadIcon) return false;
    // The time cycle's sky, or white for both while lightning flashes over
    // a camera out in the rain.
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    short top[3] = {cycle.skyTop.red, cycle.skyTop.green, cycle.skyTop.blue};
    short bottom[3] = {cycle.skyBottom.red, cycle.skyBottom.green, cycle.skyBottom.blue};
    // Under cover, where the camera gets no rain, the flash must not whiten the sky colours.
    if (Weather::LightningFlash && !CCullZones::CamNoRain()) {
        for (short* c : {top, bottom}) c[0] = c[1] = c[2] = 255;
    }
    SizeCameraFromManager(false);
    cGu::Clear(true, true, GXColor{uint8_t(top[0]), uint8_t(top[1]), uint8_t(top[2]), 255}, 1.0f);
    if (!BeginCameraUpdate()) return false;
    g_CameraManager.UpdateViewMatrix();
    // With a reflection already in the picture, the background would paint over it, so the sky is
    // left out, the dome included.
    if (!reflectionDrawn) {
        Clouds::RenderBackground(top[0], top[1], top[2], bottom[0], bottom[1], bottom[2], 255);
        Clouds::RenderHorizon();
        // The dome's layers are drawn once the opaque scene is in, where the
        // sky still shows (the picture is the same: they only add to the
        // background, and the scene's opaque parts cover them).
        g_skyDome.pending = true;
        // Read before DefinedState resets the states, so the dome later gets the lighting it would
        // have had at this point.
        QvlRenderStateGet(QVLRS_LIGHTING, &g_skyDome.lighting);
        DefinedState();
        Clouds::RenderMoonAndStars();
    }
    return true;
}

// Closes the open frame and shows it, and also serves the pads and the home menu, which need their
// update even when nothing is shown.
void DoQvlStuffEndOfFrame(bool present) {
    CHomeButtonMenu* menu = CHomeButtonMenu::getInstance();
    // While the home menu is active, RenderGame has already updated the pads before drawing it; a
    // second update in the same pass is avoided.
    if (!menu->isActive()) Platform_UpdatePads();
    CHomeButtonMenu::EnableHomeButtonMenu(BlockedRendering::getInstance().getBlockCount() == 0);
    menu->Update();
    // The loading icon has the screen, so the frame is neither ended nor shown unless the caller
    // insists with present.
    if (g_RenderLoadIconOn && !present) return;
    if (Scene.camera != nullptr) {
        Scene.camera->EndUpdate();
        Scene.camera->ShowRaster();
    }
    if (g_SnaglogTakeScreenShot) {
        Snaglog::CreateBug(!CCutsceneMgr::ms_cutsceneProcessing);
        g_SnaglogTakeScreenShot = false;
    }
}

void Snaglog::CreateBug(bool) { std::fputs("Could Not Load Configuration Data from Memory Card!\n", stderr); }

// Draws the world into an open camera, for the normal view and for mirrors alike. The order
// carries the picture: the draw-first list, opaque parts, sky dome, translucent parts, then the
// boats and the entities fading in, which come last.
void RenderScene() {
    SetFog(true);
    CQvlLights::DeActivateDirectional();
    CQvlLights::SetWorldAmbientColors();
    CVisibilityPlugins::RenderDrawFirstList();
    // The visible list twice: its opaque parts without alpha test, then its
    // translucent parts with it.
    Shader::m_bRenderOnlyOpaque = true;
    QvlRenderStateSet(QVLRS_ALPHATEST, StateValue(0));
    CRenderer::RenderEverythingBarRoads();
    // Between the two passes on purpose: opaque depth already masks the dome, and translucent
    // parts must have the sky behind them to blend with.
    RenderPendingSkyDome();
    Shader::m_bRenderOnlyOpaque = false;
    Shader::m_bRenderOnlyAlpha = true;
    QvlRenderStateSet(QVLRS_ALPHATEST, StateValue(1));
    CRenderer::RenderEverythingBarRoads();
    // Both pass filters are off again from here, so the draws below come out whole, opaque and
    // translucent parts alike.
    Shader::m_bRenderOnlyAlpha = false;
    Coaster::Render();
    CRenderer::RenderBoats();
    CRenderer::RenderFadingInUnderwaterEntities();
    CRenderer::RenderFadingInEntities();
}

// Also called by the reflected pass with inMirror true. Entity health and beams are then left out.
void RenderEffects(bool inMirror) {
    Tagging::Render(inMirror);
    CSpecialFX::Render(inMirror);
    Shadows::RenderStaticShadows();
    Shadows::RenderStoredShadows();
    CProjectedShadows::render();
    Skidmarks::Render();
    if (!inMirror) HUDEntityHealth::Get().DrawIfVisible();
    CCoronas::Render();
    CParticle::Render();
    CWeaponEffects::Render();
    CPointLights::RenderFogEffect();
    CRenderer::RenderFirstPersonVehicle();
    FlashLights::Render();
    if (Beams::beamCount != 0 && !inMirror) {
        Beams::Render();
        // The queue is emptied only after the normal view has drawn it, so a mirror pass earlier
        // in the frame does not use the beams up.
        Beams::beamCount = 0;
    }
}

// The layers the fade will cover, drawn back to front: missions, wide-screen borders, then the HUD
// over the borders, the trigger menu, text, and the splash screen on top. Anything that must stay
// readable during a fade belongs in Render2dStuffAfterFade.
void Render2dStuff() {
    Set2dOverlayStates();
    g_MissionMgr.PrimInst().Render();
    g_MissionMgr.SecInst().Render();
    // The restart prompt after a failure the player may retry.
    g_MissionMgr.Render();
    if (g_CameraManager.RenderWideScreen()) g_CameraManager.RenderWideScreenBorders();
    CHud::Draw();
    CharacterTriggers::getInstance()->RenderTriggerMenu();
    CFont::DrawFonts();
    CSplashScreen::Render();
}

void Render2dStuffAfterFade() {
    GameLogic::getInstance()->Render();
    CFont::DrawUberText();
    CheatCodeManager::DrawCheatCodeMessages();
    CheatShowInputHistory::DrawIfIsActive();
    CheatShowStatusBar::DrawIfIsActive();
    CCutsceneMgr::DrawSubtitles();
    CFont::DrawFonts();
    // RenderWorldFrame draws the completion when this flag is off, so the two places don't draw it
    // twice. A paused game shows none here.
    if (Minigame::ms_bUberCompletion && !CTimer::m_UserPause && !CTimer::m_CodePause) Minigame::DrawCompletion();
    InputIgnoredDisplay::DrawInputIgnoredDisplay();
}

// Makes and shows a complete small frame at once, outside RenderGame: fade first, then the layers
// above it. It opens and closes the camera itself instead of leaving the frame for
// DoQvlStuffEndOfFrame.
void DrawTitleFrameNow() {
    // Only while the loading icon holds the game's frames back; otherwise
    // the title shows in the frame being made.
    if (VSyncTexture == nullptr) return;
    BlockedRendering& lock = BlockedRendering::getInstance();
    if (!lock.holdGraphics("RenderGame.cpp", __LINE__)) return;
    // The icon flag is lowered just for this frame and put back even if the camera could not
    // begin, so loading carries on as before.
    const bool icon = g_RenderLoadIconOn;
    g_RenderLoadIconOn = false;
    SizeCameraFromManager(false);
    if (BeginCameraUpdate()) {
        Set2dOverlayStates();
        DoFade();
        Render2dStuffAfterFade();
        Scene.camera->EndUpdate();
        Scene.camera->ShowRaster();
        // Shown a second time: the title stays up a further retrace before
        // the loading frames go on.
        cGu::SwapBuffers();
    }
    g_RenderLoadIconOn = icon;
    lock.releaseGraphics();
}

void RenderMenus() {
    if (IsMenuShowing()) FrontEnd::Draw();
}

namespace {

// The world frame of RenderGame (step 11) when the world is drawn. False
// when the frame could not begin.
bool RenderWorldFrame(bool preRendered, bool reflectionDrawn) {
    // Told whether a mirror already ran the PreRender(true) step this frame, so that it is asked
    // for once and not again for the normal view.
    CRenderer::PreRender(!preRendered);
    CQvlLights::SetLightsWithTimeOfDayColor();
    // Winter colours apply in area 0 alone; other areas keep the value 0 in that season too.
    const bool winter = CGame::currArea == 0 && g_SeasonManager.GetCurrentSeason() == SeasonManager::WINTER;
    gSeasonCPV = iActualSeasonCPV = winter ? 1 : 0;
    // An active music lesson keeps the time cycle's far plane off.
    if (Scene.camera != nullptr && !ClassMusic::TakeFarPlane(Scene.camera->m_fFarClip))
        Scene.camera->m_fFarClip = float(CTimeCycle::m_currentCycle.farClip);
    g_CameraManager.SetFogDistance(float(CTimeCycle::m_currentCycle.fogStart));
    // Stops before any world drawing; RenderGame then skips the menus, fade and credits as well,
    // since no camera is open for them.
    if (!DoQvlStuffStartOfFrame_Horizon(reflectionDrawn, false)) return false;

    DefinedState();
    float fogEnd = CTimeCycle::FogEnd(g_CameraManager.GetPosition().z);
    QvlRenderStateSet(QVLRS_FOGEND, &fogEnd);
    RenderScene();
    // Kept in a local because the minigame is drawn twice, in 3D here and in 2D after the HUD,
    // with fog off both times and put back after.
    Minigame* minigame = Minigame::ms_pCurMinigame;
    if (minigame != nullptr) {
        SetFog(false);
        Set2dOverlayStates();
        minigame->Render3D();
        SetFog(true);
    }
    if (!IsMenuShowing()) {
        EffectRenderManager::BeginRender(Scene.camera);
        EffectManager::Render(false);
    }
    WindowGlowManager::Render();
    const float blur = g_CameraManager.GetLenseBlurStrength();
    CChannelFilter::m_bOutofFocusEnable = g_CameraManager.m_CurrentCameraType == 2 && blur > 0.0f;
    // The strength is cut to a whole number: a blur of 0.5 turns the filter on with strength 0,
    // one of 3.7 gives 3.
    CChannelFilter::m_iOutofFocusStrength = CChannelFilter::m_bOutofFocusEnable ? int(blur) : 0;
    RenderEffects(false);
    // The filters run after the world and its effects but before Render2dStuff, so the HUD and
    // text stay unfiltered.
    CChannelFilter::Render();
    ColourRamp::Apply();
    // Comes at the point where the filtered world is complete and the HUD not yet on it.
    HUDPhoto::HandleTakingPhoto();
    if (g_CameraManager.m_CurrentCameraType == 2 && FindPlayerPed() != nullptr) CWeapon::CallbackFPRender();
    Render2dStuff();
    if (minigame != nullptr) {
        SetFog(false);
        Set2dOverlayStates();
        minigame->Render2D();
        if (!IsMenuShowing()) EffectManager::Render(true);
        SetFog(true);
    }
    Minigame::DrawGrades();
    if (!Minigame::ms_bUberCompletion) Minigame::DrawCompletion();
    cShop::getInstance().Draw();
    // Undoes the overlay states the 2D layers left behind, before the menus are drawn.
    DefinedState();
    FrontEnd::m_DisplaySplashScreen = true;
    return true;
}

}  // namespace

void RenderGame() {
    // Texture-coordinate animations advance once in each frame drawn.
    CSimpleModelInfo::ResetUpdatedUVAs();
    BlockedRendering& lock = BlockedRendering::getInstance();
    CHomeButtonMenu* menu = CHomeButtonMenu::getInstance();
    // The home menu takes over the whole pass: while it is active, and until one fade frame has
    // followed it, RenderGame returns here without stepping the game.
    if (lock.holdGraphics("Main.cpp", 6091)) {
        if (menu->isActive()) {
            bJustLeftHBM = true;
            Platform_UpdatePads();
            menu->Render();
            SizeCameraFromManager(false);
            BeginCameraUpdate();
            DoQvlStuffEndOfFrame(true);
            lock.releaseGraphics();
            return;
        }
        if (bJustLeftHBM) {
            if (BeginCameraUpdate()) {
                DoFade();
                DoQvlStuffEndOfFrame(true);
                // Cleared only when the frame could begin; otherwise the next pass tries again.
                bJustLeftHBM = false;
            }
            lock.releaseGraphics();
            return;
        }
        // Given back before the game step, which can take long; the lock is taken again for each
        // later stretch of drawing.
        lock.releaseGraphics();
    }

    if (CWiiLoadSave::ms_bSavedGameRead) {
        CMemIdScope id(30);
        // Two timer updates round a vertical blank: the first takes in the time spent reading the
        // save, so the scripts' update sees only the short step after it.
        CTimer::Update();
        WaitVBlank();
        CTimer::Update();
        ScriptManager::Update();
        NSaveDataStructures::DistributeGameDataStructure(NSaveDataStructures::GameData::getInstance());
        // Lowered once the data is handed out, so one read is distributed once.
        CWiiLoadSave::ms_bSavedGameRead = false;
    }
    CGame::ms_bSystemReady = true;
    // Reset before the game step, so that point lights don't pile up from frame to frame;
    // RenderEffects uses the count later.
    CPointLights::NumLights = 0;

    gMainHeap.PushMemId(21);
    {
        FrameProfile::Scope timing(FrameProfile::kGameStep);
        CGame::Process();
    }
    // Ends and shows the frame that the previous pass left open. If the lock can't be had, that
    // frame isn't closed here.
    if (!sbFirstFrame && lock.holdGraphics("Main.cpp", 6177)) {
        DoQvlStuffEndOfFrame(false);
        lock.releaseGraphics();
    }
    gMainHeap.PopMemId();

    if (gpScreamer != nullptr) {
        StepStages::Scope timing(StepStages::kAudio);
        gpScreamer->Service();
    }
    CObject::UpdateAll();

    // No drawing this pass, but the clock still moves on, so the next step doesn't take in this
    // one's time as well.
    if (!lock.holdGraphics("Main.cpp", 6200)) {
        CTimer::Update();
        return;
    }
    CFont::InitPerFrame();
    if (FrontEnd::m_bRestartRequested) {
        lock.releaseGraphics();
        return;
    }
    CQvlLights::SetLightsWithTimeOfDayColor();
    // Paired with a pop on the early return for loading and at the bottom; a new return in between
    // needs its own pop and lock release.
    gMainHeap.PushMemId(25);

    // Three things keep the world undrawn: a menu, the photo's dialog, and a fade with status 1
    // that hides the world and isn't marked to be drawn through.
    const bool drawWorld = !IsMenuShowing() && !PhotoCameraMode() &&
                           (g_CameraManager.GetScreenFadeStatus() != 1 || g_CameraManager.m_bDrawThroughFade ||
                            !g_CameraManager.FadeHidesWorld());
    bool preRendered = false;
    bool reflectionDrawn = false;
    if (drawWorld) {
        if (ReflectionManager::CheckForMirrors()) {
            // The mirror pass needs the normal view's list and lights first. It then builds its
            // own list from the mirrored camera, which is why the list is built again below for
            // the normal view.
            CRenderer::ConstructRenderList();
            CRenderer::PreRender(true);
            CQvlLights::SetLightsWithTimeOfDayColor();
            preRendered = true;
            if (!g_RenderLoadIconOn) reflectionDrawn = ReflectionManager::RenderReflectedScene();
        }
        CEntity::UpdateShoreFoam();
        if (!FrontEnd::m_bTitleScreenFlag && !FrontEnd::m_bGameTitleMenuActive) CRenderer::ConstructRenderList();
    }

    bool frameBegun = true;
    if (drawWorld) {
        frameBegun = RenderWorldFrame(preRendered, reflectionDrawn);
    } else {
        // The camera is still opened without a world, because menus, fade and credits need an open
        // frame to draw in.
        SizeCameraFromManager(false);
        frameBegun = BeginCameraUpdate();
        // Only the HUD goes over the frozen photo picture.
        if (frameBegun && PhotoCameraMode()) {
            Set2dOverlayStates();
            CHud::m_ForceFPHud = FindPlayerPed() != nullptr;
            CHud::Draw();
        }
    }

    if (frameBegun) {
        RenderMenus();
        if (FrontEnd::m_bTitleScreenFlag || FrontEnd::m_bGameTitleMenuActive) {
            Set2dOverlayStates();
            const bool otherMenu = FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
                                   FrontEnd::ms_bMPPauseMenuActive;
            if (!otherMenu) EffectManager::Render(true);
        }
        // Leaves before the fade and the end-of-frame steps, but gives back the heap id and the
        // lock that the normal way out would have released.
        if (FrontEnd::m_bWantsToLoad) {
            gMainHeap.PopMemId();
            lock.releaseGraphics();
            return;
        }
        // The order decides what the fade hides: world, HUD and menus lie under it, the texts
        // drawn next and the credits over it.
        DoFade();
        Render2dStuffAfterFade();
        Credits::Render();
    }

    // From the second pass on, the frame stays open here and is shown after the next game step.
    if (sbFirstFrame) {
        DoQvlStuffEndOfFrame(false);
        sbFirstFrame = false;
    }
    RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    CTimer::Update();
    gMainHeap.PopMemId();
    lock.releaseGraphics();
}
