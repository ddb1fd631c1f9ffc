/*
 * Runs the start-up warning as a loop of its own that returns once the steps are done or a picture
 * is lacking. StrapWarningSteps holds only timing and alpha values; DisplayWiimoteStrapWarning
 * feeds it the clock and the buttons, loads the pictures and draws what the steps answer. Picture
 * A is loaded before the loop, while B is loaded inside it when Update asks.
 */
#include "game/flow/StrapWarning.h"

#include <cstdio>

#include "base/BufferedStream.h"
#include "base/MemoryMgr.h"
#include "base/Rect.h"
#include "formats/LoadingScreens.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/DefinedState.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/flow/Game.h"
#include "game/flow/Resets.h"
#include "game/flow/Settings.h"
#include "host/OSTime.h"
#include "host/Settings.h"

const char* StrapLanguageCode(uint8_t consoleLanguage) {
    switch (consoleLanguage) {
        case SC_LANG_GERMAN: return "ge";
        case SC_LANG_FRENCH: return "fr";
        case SC_LANG_SPANISH: return "sp";
        case SC_LANG_ITALIAN: return "it";
        case SC_LANG_DUTCH: return "du";
        default: return "en";
    }
}

bool StrapImageName(char* out, size_t size, bool second, uint8_t consoleLanguage, bool wide) {
    // For instance, picture B in German on a wide screen becomes "strap_b_eu_ge_wide".
    const int n = std::snprintf(out, size, second ? "strap_b_%s_%s%s" : "strap_a_%s_%s%s", "eu",
                                StrapLanguageCode(consoleLanguage), wide ? "_wide" : "");
    // snprintf returns the length it wanted to write, so a result of size or more means the name
    // was cut short.
    return n > 0 && size_t(n) < size;
}

// Moves on by one step at most when a step's time is up, and starts the next step's clock at
// nowMs. A long gap between passes therefore lengthens the warning instead of dropping a picture.
bool StrapWarningSteps::Update(uint32_t nowMs, bool buttonPressed) {
    // The test for a step below 8 keeps a press during the closing fade from starting that fade
    // again.
    if (m_step < 8 && m_canSkip && buttonPressed && !m_skipped) {
        m_skipped = true;
        m_step = 8;
        m_stepStart = nowMs;
    }
    // Unsigned subtraction stays right when the millisecond count wraps: a start of 4294967290 and
    // a time of 4 give 10.
    const uint32_t t = nowMs - m_stepStart;
    bool loadSecond = false;
    switch (m_step) {
        case 0:
            // The time is capped at kFadeMs so that the alpha cannot pass 255. At 250 ms it is 255
            // * 250 / 500 = 127.
            m_alphaA = int(255u * (t < kFadeMs ? t : kFadeMs) / kFadeMs);
            if (t >= kFadeMs) Next(nowMs);
            break;
        case 1:
            m_alphaA = 255;
            // B is asked for only after A has reached full strength, so A is the picture on screen
            // while the load holds up the loop. The flag keeps the request to one.
            if (t >= kLoadSecondAfterMs && !m_secondRequested) {
                m_secondRequested = true;
                loadSecond = true;
            }
            if (t >= kSkipAfterMs) m_canSkip = true;
            if (t >= kShowMs) Next(nowMs);
            break;
        // Steps 2, 4 and 6 only swap the pictures and last a single pass; the odd step after each
        // does the waiting.
        case 2:
        case 6:
            m_alphaA = 0;
            m_alphaB = 255;
            Next(nowMs);
            break;
        case 4:
            m_alphaA = 255;
            m_alphaB = 0;
            Next(nowMs);
            break;
        case 3:
        case 5:
        case 7:
            if (t >= kShowMs) Next(nowMs);
            break;
        case 8:
            // The picture alphas are left as they were, so the black deepens over whichever
            // picture was up, also after a skip.
            m_fade = int(255u * (t < kFadeMs ? t : kFadeMs) / kFadeMs);
            if (t >= kFadeMs) Next(nowMs);
            break;
        default:
            break;
    }
    return loadSecond;
}

namespace {

uint32_t NowMs() { return uint32_t(OSTicksToMilliseconds(OSGetTime())); }

bool StrapPath(char* path, size_t size, const char* name) {
    const int n = std::snprintf(path, size, formats::kStrapWarningPathFormat, name);
    return n > 0 && size_t(n) < size;
}

// A disc without the warning's pictures starts without it, as it starts
// without intro movies it lacks.
bool StrapPictureOnDisc(const char* name) {
    char path[80];
    if (!StrapPath(path, sizeof path, name)) return false;
    // The file is opened only to learn whether it is there, and is closed at once.
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x800);
    if (stream == nullptr) return false;
    stream->Close();
    return true;
}

CTexDictionary* LoadStrapDictionary(const char* name, CTexture** texture) {
    char path[80];
    *texture = nullptr;
    if (!StrapPath(path, sizeof path, name)) return nullptr;
    CMemIdScope id(12);
    CTexDictionary* dict = TexDictLoad(path);
    *texture = dict != nullptr ? dict->FindNamedTexture(name) : nullptr;
    return dict;
}

void FullScreenQuad(CTexture* texture, uint8_t grey, int alpha, float uMax) {
    // Only part of the texture is stretched over the screen: up to uMax across and 0.9375 down. A
    // null texture gives a plain quad in the grey asked for.
    CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), texture,
                        CRGBA{grey, grey, grey, uint8_t(alpha)}, CVector2D(0.0f, 0.0f), CVector2D(uMax, 0.9375f));
}

}  // namespace

void CGame::DisplayWiimoteStrapWarning() {
    MARROWFEN_TRACE("CGame::DisplayWiimoteStrapWarning");
    const bool wide = g_Settings.m_WideScreen != 0;
    char nameA[51], nameB[51];
    if (!StrapImageName(nameA, sizeof nameA, false, SCGetLanguage(), wide) ||
        !StrapImageName(nameB, sizeof nameB, true, SCGetLanguage(), wide))
        return;
    if (!StrapPictureOnDisc(nameA)) return;
    CTexture* textureA = nullptr;
    CTexture* textureB = nullptr;
    CTexDictionary* dictA = LoadStrapDictionary(nameA, &textureA);
    // A picture that does not load (the loader has named the file) leaves
    // nothing to show: the game goes on rather than show black for 21 s.
    if (textureA == nullptr) {
        if (dictA != nullptr) CTexDictionary::Destroy(dictA);
        return;
    }
    CTexDictionary* dictB = nullptr;
    Platform_ClearPreviousState();
    // The used width is 640 / 1024 = 0.625 of the texture, or 853 / 1024, about 0.833, in wide
    // screen.
    const float uMax = (wide ? 853.0f : 640.0f) / 1024.0f;
    BlockedRendering& blocked = BlockedRendering::getInstance();
    StrapWarningSteps steps(NowMs());
    while (!steps.Done()) {
        Platform_UpdatePads();
        if (steps.Update(NowMs(), Platform_HasAnyNonShakeButtonBeenPressed())) dictB = LoadStrapDictionary(nameB, &textureB);
        // Without the graphics hold this pass draws nothing and has nothing to release. The steps
        // have already been updated, so their time runs on.
        if (!blocked.holdGraphics("Game.cpp", 4442)) continue;
        if (Scene.camera != nullptr && Scene.camera->BeginUpdate(true)) {
            DefinedState();
            NrRenderer::SetIngameInfoRenderStates(0);
            QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));
            QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));
            if (steps.AlphaA() > 0 && steps.AlphaB() > 0) FullScreenQuad(nullptr, 255, 255, uMax);
            FullScreenQuad(textureA, 255, steps.AlphaA(), uMax);
            // If B failed to load, its turns go by without a picture and the timing stays the
            // same.
            if (textureB != nullptr) FullScreenQuad(textureB, 255, steps.AlphaB(), uMax);
            // Drawn last so that the black lies over both pictures; its alpha is 0 until the
            // closing fade.
            FullScreenQuad(nullptr, 0, steps.FadeAlpha(), uMax);
            NrRenderer::SetIngameInfoRenderStates(1);
            Scene.camera->EndUpdate();
        }
        // The home menu and resets are served in this loop only from the moment a skip is allowed.
        if (steps.CanSkip()) {
            CHomeButtonMenu::getInstance()->Update();
            handleResets();
        }
        if (Scene.camera != nullptr) Scene.camera->ShowRaster();
        blocked.releaseGraphics();
    }
    CMemIdScope id(12);
    // A is known to be loaded here, since its texture was found before the loop; B may never have
    // been asked for or may have failed.
    CTexDictionary::Destroy(dictA);
    if (dictB != nullptr) CTexDictionary::Destroy(dictB);
}
