/*
 * Chooses, loads and draws the splash picture, and frees it when loading is over. LoadingScreen
 * takes a name from GetCurrentSplash, passes it to LoadSplash, which swaps the texture dictionary
 * if it has to, and draws through RenderLoadingScreen. DestroySplashScreen frees the sprite's
 * texture and the slot and sets s_bSplashFinished, after which LoadingScreen returns at once until
 * it is given an image. The loading-screen thread may be drawing the same sprite, so its texture
 * and dictionary are replaced or removed only while the graphics are held.
 */
#include "game/flow/LoadingScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Rect.h"
#include "formats/LoadingScreens.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/DefinedState.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/camera/CameraManager.h"
#include "game/flow/Game.h"
#include "game/flow/RenderGame.h"
#include "game/flow/TxdPath.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "host/OSThread.h"

CSprite2d* g_pSplash = nullptr;

namespace {

constexpr int kNumberedPictures = 9;
constexpr uint32_t kSecondsPerPicture = 6;
const char* const kLevelSplashes[] = {nullptr, "splash1", "splash2", "splash3"};

// The sprite lives as long as the program: the loading-screen thread may
// draw with it until the very end.
CSprite2d& Splash() {
    static CSprite2d* sprite = new CSprite2d;
    return *sprite;
}
// The store's slot for the splash dictionary, -1 when there is none. IsThereSplashScreen tests
// only this, so a slot whose picture failed to load still counts as a splash screen.
int splashTxdId = -1;
bool s_bSplashFinished = false;

char s_SplashName[kMaxTxdNameLength + 1] = {};
// The current picture was asked for by name, not chosen by the rotation.
bool s_bSplashAskedFor = false;
// Counts from 0 and names the picture to show next: 0 stands for picture 1, and after 8 it wraps
// to 0.
int s_SplashNumber = 0;
uint32_t s_LastTime = 0;
bool s_bLastTimeSet = false;
// 0 until the first fade-in has begun, then 1 for good: DestroySplashScreen does not reset it, so
// later splash screens appear without a fade.
int fadeCount = 0;
// The last picture that did not load: asked for again, it is not tried (and
// named) again.
char s_FailedName[kMaxTxdNameLength + 1] = {};

bool Wide() { return CSprite2d::IsWideScreen(); }

CRect WholeScreen() { return CRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)); }

void SizeCamera() {
    const bool wide = CHomeButtonMenu::getInstance()->IsWideScreen();
    // Half the field of view in radians, hence 360 and not 180: 90 degrees gives tan(45 degrees) =
    // 1.
    const float half = std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f);
    CameraSize(Scene.camera, nullptr, half, wide ? 16.0f / 9.0f : 4.0f / 3.0f);
}

// One frame of its own: the camera update, the loading screen's states,
// the drawing, then the pads, the home-button menu and the picture shown.
template <class Draw>
void OwnFrame(Draw draw) {
    // Without a camera, or when the update cannot begin, the whole frame is skipped, the pad and
    // home-button updates included.
    if (Scene.camera == nullptr || !Scene.camera->BeginUpdate(true)) return;
    DefinedState();
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));
    draw();
    Scene.camera->EndUpdate();
    Platform_UpdatePads();
    CHomeButtonMenu::getInstance()->Update();
    Scene.camera->ShowRaster();
}

void DrawSplash(CSprite2d& sprite) { sprite.Draw(WholeScreen(), CRGBA{255, 255, 255, 255}); }

// The alpha is clamped before the cast, since a uint8_t would wrap: 256 would become 0 and draw
// nothing.
void DrawBlack(int alpha) {
    CSprite2d::DrawRect(CRect(0.0f, float(SCREEN_HEIGHT), float(SCREEN_WIDTH), 0.0f),
                        CRGBA{0, 0, 0, uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha)});
}

// The black disc under the icon while the screen fades.
void DrawIconBackdrop() {
    const float w = float(PHYSICAL_SCREEN_WIDTH), h = float(PHYSICAL_SCREEN_HEIGHT);
    const CVector2D centre(w - (std::floor(0.075f * w) + 16.0f) - 1.0f,
                           (h - (std::floor(0.075f * h) + 16.0f)) * invResolutionScaler);
    // The size comes to about 26: half the diagonal of a 32 by 32 square, 22.6, enlarged by 15
    // percent.
    CSprite2d::DrawCircle(centre, 1.15f * std::sqrt(2048.0f) / 2.0f, CRGBA{0, 0, 0, 255}, 32);
}

}  // namespace

const char* GetCurrentSplash(const char* name) {
    const uint32_t now = CTimer::GetCurrentTimeInMilleseconds() / 1000;
    // The first call only starts the clock, so without a name there is no picture, and the result
    // is null, until more than 6 seconds later.
    if (!s_bLastTimeSet) {
        s_LastTime = now;
        s_bLastTimeSet = true;
    }
    s_bSplashAskedFor = false;
    if (name != nullptr) {
        if (IsSafeTxdName(name)) {
            std::snprintf(s_SplashName, sizeof s_SplashName, "%s", name);
            // Makes the named picture look long overdue, so the next call without a name returns
            // to the rotation at once, provided the clock is past 6 seconds.
            s_LastTime = 0;
            s_bSplashAskedFor = true;
            return s_SplashName;
        }
        // A name that cannot be a disc file is refused (LoadSplash says why)
        // and the rotation goes on as without one.
        char unused[8];
        FormatTxdPath(unused, sizeof unused, "%s", name, "LoadingScreen");
    }
    // Whole seconds are compared with >, so a picture chosen at second 10 stays through second 16
    // and changes at 17.
    if (now - s_LastTime > kSecondsPerPicture) {
        s_LastTime = now;
        std::snprintf(s_SplashName, sizeof s_SplashName, formats::kSplashNameFormat[Wide() ? 1 : 0], s_SplashNumber + 1);
        s_SplashNumber = (s_SplashNumber + 1) % kNumberedPictures;
    }
    return s_SplashName[0] != '\0' ? s_SplashName : nullptr;
}

CSprite2d* LoadSplash(const char* name) {
    MARROWFEN_TRACE("LoadSplash", name);
    CSprite2d& sprite = Splash();
    if (name == nullptr) return &sprite;
    char path[96];
    if (!FormatTxdPath(path, sizeof path, formats::kSplashPathFormat[Wide() ? 1 : 0], name, "LoadSplash"))
        return &sprite;
    // Must be paired with IHaveUsedStreamingMemory below; the early returns all come before this
    // call.
    CStreaming::ImGonnaUseStreamingMemory();
    if (splashTxdId == -1) splashTxdId = CTxdStore::AddTxdSlot("splash");
    CTexDictionary* held = CTxdStore::GetDictionary(splashTxdId);
    // A name counts as failed only while the slot holds no dictionary. Repeated calls with it then
    // skip the disc, while a different name is still tried.
    const bool failedBefore = held == nullptr && std::strcmp(name, s_FailedName) == 0;
    if (splashTxdId >= 0 && !failedBefore && (held == nullptr || held->FindNamedTexture(name) == nullptr)) {
        // Unlike LoadingScreen, this waits for the graphics hold, asking again every 20 ms, and
        // then for the graphics to fall idle, because drawing may still be using the old texture.
        BlockedRendering& blocked = BlockedRendering::getInstance();
        while (!blocked.holdGraphics("Main.cpp", 3333)) OSSleepMilliseconds(20);
        cGu::WaitUntilIdle();
        // The sprite lets go of its texture before the dictionary that holds it is removed.
        sprite.Delete();
        CTexDictionary* previous = CTexDictionary::m_current;
        // If the splash dictionary itself was current it is about to go, so null is put back later
        // instead of a dangling pointer.
        if (previous == held) previous = nullptr;
        CTxdStore::RemoveTxd(splashTxdId);
        // A picture asked for by name is worth a line when it is missing; the
        // rotation's numbered ones are decoration.
        if (s_bSplashAskedFor ? LoadTxdNamingFailure(splashTxdId, path) : CTxdStore::LoadTxd(splashTxdId, path)) {
            CTxdStore::AddRef(splashTxdId);
            CTxdStore::SetCurrentTxd(splashTxdId);
            sprite.SetTexture(name);
            CTexDictionary::SetCurrent(previous);
            s_FailedName[0] = '\0';
        } else {
            std::snprintf(s_FailedName, sizeof s_FailedName, "%s", name);
        }
        blocked.releaseGraphics();
    }
    CStreaming::IHaveUsedStreamingMemory();
    return &sprite;
}

void LoadingScreen(const char* text1, const char* text2, const char* image) {
    MARROWFEN_TRACE("LoadingScreen", text1, text2, image);
    if (s_bSplashFinished && image == nullptr) return;
    // Cleared first, so that nothing is drawn when there is no name to show.
    g_pSplash = nullptr;
    if (image != nullptr) s_bSplashFinished = false;
    if (const char* name = GetCurrentSplash(image)) g_pSplash = LoadSplash(name);
    BlockedRendering& blocked = BlockedRendering::getInstance();
    // The hold is tried once; if it is refused, this frame is dropped and the caller's loading
    // goes on.
    if (g_pSplash != nullptr && blocked.holdGraphics("Main.cpp", 3833)) {
        RenderLoadingScreen(text1, text2);
        blocked.releaseGraphics();
    }
}

void RenderLoadingScreen(const char*, const char*) {
    CSprite2d* sprite = g_pSplash;
    if (sprite == nullptr || sprite->GetTexture() == nullptr) return;
    const bool icon = VSyncTexture != nullptr;
    SizeCamera();
    // The first drawing runs the whole fade in one call of 31 frames: 15 of black at alpha 68 with
    // the icon on top, one with the icon alone, then 15 of the splash under thinning black. That
    // black has alpha 255 * 14 / 15 = 238 at i = 1 and 0 at i = 15.
    if (fadeCount == 0) {
        fadeCount = 1;
        for (int i = 0; i < 15; ++i) {
            OwnFrame([icon] {
                DrawBlack(0x44);
                if (icon && g_RenderLoadIconOn) {
                    DrawIconBackdrop();
                    LoadIconRender();
                }
            });
        }
        OwnFrame([icon] {
            if (icon) LoadIconRender();
        });
        for (int i = 1; i <= 15; ++i) {
            OwnFrame([sprite, i] {
                DrawSplash(*sprite);
                DrawBlack(255 * (15 - i) / 15);
            });
        }
        return;
    }
    OwnFrame([sprite] { DrawSplash(*sprite); });
}

void LoadingIslandScreen(const char*) {
    if (!DoQvlStuffStartOfFrame(0, 0, 0, 0, 0, 0, 255, false, 0, 0, int16_t(SCREEN_WIDTH), int16_t(SCREEN_HEIGHT),
                                true))
        return;
    // Black goes down first, so the screen is covered even when there is no splash to draw.
    DrawBlack(255);
    if (FrontEnd::m_DisplaySplashScreen && g_pSplash != nullptr && g_pSplash->GetTexture() != nullptr)
        DrawSplash(*g_pSplash);
    CFont::DrawFonts();
    DoQvlStuffEndOfFrame(true);
}

const char* GetLevelSplashScreen(int n) {
    // Valid entries are 0 to 3. Entry 0 is itself null, so callers cannot tell it from a number
    // out of range.
    if (n < 0 || n >= int(sizeof kLevelSplashes / sizeof kLevelSplashes[0])) return nullptr;
    return kLevelSplashes[n];
}

bool IsThereSplashScreen() { return splashTxdId != -1; }

void DestroySplashScreen() {
    MARROWFEN_TRACE("DestroySplashScreen");
    // The loading-screen thread may be drawing the sprite.
    cGu::WaitAndHold();
    Splash().Delete();
    g_pSplash = nullptr;
    if (splashTxdId >= 0) {
        // The current dictionary must not go on pointing at the one removed with the slot.
        if (CTexDictionary::m_current == CTxdStore::GetDictionary(splashTxdId)) CTexDictionary::SetCurrent(nullptr);
        CTxdStore::RemoveTxdSlot(splashTxdId);
    }
    // With -1 the next LoadSplash adds a new slot, and with the failed name cleared a picture that
    // was missing before is tried again.
    splashTxdId = -1;
    s_FailedName[0] = '\0';
    s_bSplashFinished = true;
    cGu::Release();
}

void LoadingScreenLoadingFile(const char* path) {
    if (!IsThereSplashScreen() || path == nullptr) return;
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        // Both kinds of slash separate, so "a/b\c.bin" gives "c.bin". A path that ends in a slash
        // gives an empty name.
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Loading %s", base);
    LoadingScreen("Loading the Game", text, nullptr);
}
