/*
 * Runs the HOME button menu for two remotes: a HOME press opens the overlay or, when that is
 * refused, shows a sign that fades in and out. Update steps the speaker ramp, reads the remotes,
 * opens through CheckDisc and OnEnter, and feeds the open overlay until it answers a choice.
 * Render draws the result and also advances the sign's animation. OnEnter pauses the timer and the
 * game sound, and OnExit resumes them, so an opened menu must be closed through OnExit. Game-side
 * work goes through optional hooks, each tested before its call.
 */
#include "engine/render/homemenu/HomeButtonMenu.h"

#include <atomic>

#include "base/Timer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "host/Disc.h"
#include "host/OSThread.h"
#include "host/OSTime.h"
#include "host/Settings.h"
#include "host/remote/Kpad.h"

// Counts down the updates after a close during which HOME cannot reopen the menu.
int CHomeButtonMenu::g_sHomeButtonEnterMod = 0;

namespace {

HomeMenuHooks g_hooks;

uint32_t OsClockMs() { return uint32_t(OSTicksToMilliseconds(OSGetTime())); }
uint32_t (*g_clockMs)() = &OsClockMs;

// The file read to test the disc before the menu opens.
constexpr const char* kDiscProbeFile = "Audio/Wii/Marrowfen.txt";
// Atomic because the read's callback may run on another thread than the loop that waits for it.
std::atomic<bool> g_bProbeReading{false};
void ProbeReadDone(int32_t, DVDFileInfo*) { g_bProbeReading = false; }

bool ErrorOnScreen() { return g_hooks.errorMessageOnScreen && g_hooks.errorMessageOnScreen(); }

// A probe result that leaves the remote usable for the menu.
bool RemoteAnswers(int32_t probe) { return probe == 0 || probe == -2 || probe == -3 || probe == -4 || probe == -7; }

}  // namespace

CHomeButtonMenu* CHomeButtonMenu::getInstance() {
    static CHomeButtonMenu menu;
    return &menu;
}

void CHomeButtonMenu::SetHooks(const HomeMenuHooks& hooks) { g_hooks = hooks; }
const HomeMenuHooks& CHomeButtonMenu::GetHooks() { return g_hooks; }
// Null brings back the system clock.
void CHomeButtonMenu::SetClock(uint32_t (*clockMs)()) { g_clockMs = clockMs ? clockMs : &OsClockMs; }

bool CHomeButtonMenu::IsWideScreen() const { return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

bool CHomeButtonMenu::CanEnableHomeButton() const { return m_bEnabled && !ErrorOnScreen(); }

// Clears this object's state only. It does not resume the timer or the sound, which is the work of
// OnExit. Speaker state 5 is the idle one.
void CHomeButtonMenu::Reset() {
    m_bActive = false;
    m_bEnabled = true;
    m_uIconShown = 0;
    m_iIconPhase = 0;
    m_uIconAlpha = 0;
    m_iSpeakerState = 5;
    m_iRampVolume = 0;
    g_sHomeButtonEnterMod = 0;
    m_controllers = HomeMenuControllerData{};
}

void CHomeButtonMenu::CheckDisc() {
    DVDFileInfo file;
    if (!DVDOpen(kDiscProbeFile, &file)) return;
    // Disc reads need a 32-byte aligned buffer and a length that is a multiple of 32. The content
    // is not looked at; only the read itself matters.
    alignas(32) static uint8_t buffer[32];
    // Set before the read starts: set afterwards, it could overwrite the callback's false and the
    // loop would never end.
    g_bProbeReading = true;
    if (!DVDReadAsyncPrio(&file, buffer, 32, 0, &ProbeReadDone, 2)) g_bProbeReading = false;
    const RenderHooks& hooks = GetRenderHooks();
    // Blocks until ProbeReadDone clears the flag. The function cannot return earlier, because the
    // read still uses the local file.
    while (g_bProbeReading) {
        if (hooks.handleDiscErrors) hooks.handleDiscErrors();
        platform::DiscPump();
        if (g_bProbeReading) OSSleepTicks(OSMillisecondsToTicks(1));
    }
    DVDClose(&file);
}

// One step per update. Opening the menu runs states 2, 3, 4, 5 and lowers the volume; a choice in
// the overlay runs 0, 1, 5 and raises it.
void CHomeButtonMenu::StepSpeakers() {
    // The ramp's volume went to a sound sequencer nobody hears; the steps
    // are kept for the remotes' speakers.
    switch (m_iSpeakerState) {
        case 0:
            for (int32_t chan = 0; chan < 2; ++chan) WPADControlSpeaker(chan, WPAD_SPEAKER_ON);
            m_iRampVolume = 0;
            m_iSpeakerState = 1;
            break;
        case 1:
            m_iRampVolume += 53;
            if (m_iRampVolume >= m_iRampTarget) m_iSpeakerState = 5;
            break;
        case 2:
            m_iRampVolume = m_iRampTarget;
            m_iSpeakerState = 3;
            break;
        case 3:
            m_iRampVolume -= 53;
            // From a starting volume of 0 this takes 19 updates: 18 × 53 = 954 falls short and the
            // 19th step reaches -1007.
            if (m_iRampVolume <= -960) m_iSpeakerState = 4;
            break;
        case 4: m_iSpeakerState = 5; break;
        default: break;
    }
}

void CHomeButtonMenu::Update() {
    StepSpeakers();

    for (int i = 0; i < 2; ++i) {
        HomeMenuControllerData::Remote& r = m_controllers.remote[i];
        uint32_t type = 0;
        const int32_t probe = WPADProbe(i, &type);
        r.deviceType = type;
        r.present = RemoteAnswers(probe);
        const uint32_t before = r.input.held;
        // Cleared first, so that without a reader hook nothing counts as held.
        r.input = HomeMenuRemoteInput{};
        if (g_hooks.readRemote) g_hooks.readRemote(i, r.input);
        // Keeps only buttons that went down since the last update: held 0110 after 0010 gives
        // 0100. A button kept down counts once.
        r.pushed = r.input.held & ~before;
    }

    // While the menu or the sign is showing, presses are ignored and the reopen lock does not
    // count down.
    if (!m_bActive && m_uIconShown == 0) {
        bool pushed = false;
        for (const HomeMenuControllerData::Remote& r : m_controllers.remote) {
            if (r.pushed & WPAD_BUTTON_HOME) {
                pushed = true;
                break;
            }
        }
        // Done before OnEnter, which asks CanEnableHomeButton again and so notices an error
        // message that came up during the check.
        if (pushed && !ErrorOnScreen() && CanEnableHomeButton()) CheckDisc();
        if (pushed && g_sHomeButtonEnterMod == 0) OnEnter();
        else if (g_sHomeButtonEnterMod > 0) --g_sHomeButtonEnterMod;
    }

    if (m_bActive) {
        if (g_hooks.updateAudioDevice) g_hooks.updateAudioDevice();
        // A menu opened above gets its first Calc in this same update, with the HOME push still in
        // the controller data. A negative answer keeps it open.
        const int choice = m_overlay.Calc(m_controllers);
        if (choice >= 0) {
            m_bActive = false;
            m_iSpeakerState = 0;
            if (choice == HomeMenuOverlay::kLeave && g_hooks.requestReturnToMenu) g_hooks.requestReturnToMenu();
            if (choice == HomeMenuOverlay::kReset && g_hooks.requestReset) g_hooks.requestReset();
            OnExit();
        }
    }
}

void CHomeButtonMenu::OnEnter() {
    for (int32_t chan = 0; chan < 2; ++chan) {
        WPADControlMotor(chan, WPAD_MOTOR_STOP);
        KPADEnableDPD(chan);
    }
    // Refused: the sign starts its fade-in, and neither the timer nor the sound is paused.
    if (!CanEnableHomeButton()) {
        m_uIconShown = 1;
        m_iIconPhase = 0;
        m_uIconStart = g_clockMs();
        m_uIconAlpha = 0;
        return;
    }
    for (int32_t chan = 0; chan < 2; ++chan) WPADControlSpeaker(chan, WPAD_SPEAKER_OFF);
    if (g_hooks.pauseGameSound) g_hooks.pauseGameSound();
    CTimer::StartUserPause();
    m_overlay.Init();
    m_bActive = true;
    m_iSpeakerState = 2;
}

void CHomeButtonMenu::OnExit() {
    // Callers that close the menu directly come here too.
    m_bActive = false;
    const bool held = g_hooks.otherPauseHolder && g_hooks.otherPauseHolder();
    // Another holder still wants the pause, so the sound and the timer stay stopped for it.
    if (!held) {
        if (g_hooks.continueGameSound) g_hooks.continueGameSound();
        CTimer::EndUserPause();
    }
    if (g_hooks.cutsceneRunning && g_hooks.cutsceneRunning()) CTimer::EndUserPause();
    g_sHomeButtonEnterMod = kEnterLockFrames;
    WPADControlSpeaker(0, WPAD_SPEAKER_ON);
    WPADControlSpeaker(1, WPAD_SPEAKER_OFF);
    KPADDisableDPD(0);
    KPADDisableDPD(1);
    // The blending stages' constant selections back to what the game's
    // shaders expect.
    for (int stage = 0; stage < 16; ++stage) {
        GXSetTevKColorSel(static_cast<GXTevStageID>(stage), GX_TEV_KCSEL_1_4);
        GXSetTevKAlphaSel(static_cast<GXTevStageID>(stage), GX_TEV_KASEL_1);
    }
}

void CHomeButtonMenu::UpdateIcon() {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t elapsed = g_clockMs() - m_uIconStart;
    switch (m_iIconPhase) {
        case 0:
            if (elapsed >= kIconFadeMs) {
                m_iIconPhase = 1;
                m_uIconStart = g_clockMs();
                m_uIconAlpha = 255;
            } else {
                // Elapsed is below the fade time here, so the product stays under 255.9 and fits
                // the byte; halfway it gives 127.
                m_uIconAlpha = uint8_t(255.9f * float(elapsed) / float(kIconFadeMs));
            }
            break;
        case 1:
            if (elapsed >= kIconHoldMs) {
                m_iIconPhase = 2;
                m_uIconStart = g_clockMs();
            }
            break;
        default:
            if (elapsed >= kIconFadeMs) {
                m_uIconAlpha = 0;
                m_uIconShown = 0;
            } else {
                // The test above keeps elapsed below the fade time, so the unsigned difference
                // cannot wrap.
                m_uIconAlpha = uint8_t(255.9f * float(kIconFadeMs - elapsed) / float(kIconFadeMs));
            }
            break;
    }
}

void CHomeButtonMenu::Render() {
    if (m_bActive) {
        InitGX();
        m_overlay.Draw();
    } else if (m_uIconShown != 0) {
        InitGX();
        UpdateIcon();
        DrawBanIcon(m_uIconAlpha);
    }
    // Takes back the states pushed by InitGX, so the game's drawing does not inherit them.
    NrRenderer::PopRenderStateAll();
    QvlForceStateUpdate();
}

void CHomeButtonMenu::InitGX() {
    QvlForceStateUpdate();
    // The overlay draws flat over the picture: no depth, no fog, no culling,
    // blended by its alpha.
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    NrRenderer::PushAndSetRenderState(QVLRS_FOGENABLE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZCOMPARE, QvlRSValue(GX_LEQUAL));
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    NrRenderer::PushAndSetRenderState(QVLRS_TEXTURE, nullptr);
    NrRenderer::PushAndSetRenderState(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    NrRenderer::PushAndSetRenderState(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
}

void CHomeButtonMenu::DrawBanIcon(uint8_t alpha) {
    // A 56-unit sign in the menu's 608 × 456 (832 × 456 in 16:9) frame,
    // left edge at -256 (-341), from 132 to 188 below the centre.
    const bool wide = IsWideScreen();
    const float frameWidth = wide ? 832.0f : 608.0f;
    const float left = wide ? -341.0f : -256.0f;
    // On a 608 × 456 screen in 4:3 both scales are 1, and the centre lands at x = 304 - 228 = 76
    // and y = 228 + 160 = 388.
    const float sx = float(SCREEN_WIDTH) / frameWidth, sy = float(SCREEN_HEIGHT) / 456.0f;
    const float cx = float(SCREEN_WIDTH) * 0.5f + (left + 28.0f) * sx;
    const float cy = float(SCREEN_HEIGHT) * 0.5f + 160.0f * sy;
    const float radius = 28.0f * sy;
    const CVector2D centre(cx, cy);
    const CRGBA white(255, 255, 255, alpha), red(210, 30, 30, alpha);
    // CSprite2d scales x by the pixel aspect itself.
    CSprite2d::DrawCircle(centre, radius, white, 24);
    // A full turn makes a red ring just inside the edge of the white disc.
    CSprite2d::DrawArc(centre, radius * 0.72f, radius * 0.95f, red, 24, 0.0f, 2.0f * 3.14159265f);
    // The bar reaches half the radius along each axis, about 0.71 of it along the diagonal, so its
    // ends meet the ring's inner edge at 0.72.
    const float d = radius * 0.5f;
    const float px = CSprite2d::s_gPAR_x;
    // The end points carry the pixel aspect themselves, so that the bar matches the circle's
    // width.
    CSprite2d::Draw2DLine(CVector2D(cx - d * px, cy - d), CVector2D(cx + d * px, cy + d), radius * 0.12f, red);
}
