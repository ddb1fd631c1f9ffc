// The arcade cabinet's car race: its full-screen screens and their texts,
// the exit question, the boost shake, the electric barriers and the wreck
// and repair of arcade cars.
#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "base/Rect.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/race/Race.h"
#include "game/minigames/race/RaceHelpers.h"
#include "game/peds/Ped.h"
#include "game/streaming/TxdStore.h"
#include "game/vehicles/Automobile.h"
#include "game/world/World.h"
#include "engine/input/Pads.h"

namespace {

constexpr int kArcadeCarVehicleClass = 10;
constexpr int kArcadeWreckedStatus = 5;
// Repair and guard both count from m_timeBlownUp, so a car repaired after 2.5 seconds has about
// 2.5 more before a barrier can blow it up again.
constexpr uint32_t kArcadeRepairMs = 2500, kArcadeBlowUpGuardMs = 5000, kArcadeShakeMs = 1000;
constexpr int kArcadeSplashMemId = 8;
constexpr float kArcadePi = 3.14159265358979f;

// One texture name serves both dictionaries; the alt flag of DisplayTransitionScreen picks between
// them.
struct ArcadeScreen {
    const char* dictionary;
    const char* alt;
    const char* texture;
};
// The index is the screen number that ExitInput and DrawScreenTexts test as well, so the order
// here must stay in step with both.
constexpr ArcadeScreen kArcadeScreens[9] = {
    {"Arcade1", "Arcade1b", "Arcade_end"},      {"Arcade2", "Arcade2b", "Arcade_intro"},
    {"Arcade3", "Arcade3b", "Arcade_load01"},   {"Arcade4", "Arcade4b", "Arcade_load02"},
    {"Arcade5", "Arcade5b", "Arcade_load03"},   {"Arcade6", "Arcade6b", "Arcade_main"},
    {"Arcade7", "Arcade7b", "Arcade_gameover"}, {"Arcade8", "Arcade8b", "Arcade_controls"},
    {"Arcade9", "Arcade9b", "Arcade_contine"},
};

const CRGBA kArcadeShadow(16, 16, 16, 255), kArcadeYellow(235, 235, 16, 255), kArcadeWhite(235, 235, 235, 255);

// The axes are stored as given, not normalised, so their lengths act as a scale. BarrierEffects
// uses this to grow its warning sparks.
CMatrix ArcadeAxes(const CVector& right, const CVector& forward, const CVector& up, const CVector& at) {
    CMatrix m;
    m.right = right;
    m.forward = forward;
    m.up = up;
    m.pos = at;
    return m;
}

// The arcade car a ped sits in, or null.
CAutomobile* ArcadeCarOfPed(const CPed* ped) {
    CVehicle* v = ped != nullptr && ped->IsInVehicle() ? ped->m_pMyVehicle.Get() : nullptr;
    if (v == nullptr || v->GetVehicleClass() != kArcadeCarVehicleClass) return nullptr;
    // The class number alone isn't enough: a vehicle of that class that isn't a CAutomobile also
    // gives null.
    return dynamic_cast<CAutomobile*>(v);
}

void ArcadePrint(float x, float y, const char* key) {
    // A key without text prints nothing.
    if (const char16_t* text = TextManager::Get(key)) CFont::PrintString(x, y, text);
}

// Eight shadow copies round the text, then the text in its colour.
void ArcadePrintOutlined(float x, float y, float o, const char* key, const CRGBA& colour) {
    const char16_t* text = TextManager::Get(key);
    if (text == nullptr) return;
    static constexpr float kAround[8][2] = {{-1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {1, -1}, {1, 0}, {0, 1}, {1, 1}};
    CFont::SetColor(kArcadeShadow);
    for (const auto& d : kAround) CFont::PrintString(x + d[0] * o, y + d[1] * o, text);
    CFont::SetColor(colour);
    // Printed last so that it covers the shadow copies. With o = 4.8 and x = 100, those start at
    // 95.2, 100 and 104.8.
    CFont::PrintString(x, y, text);
}

}  // namespace

// Only records the screen and loads its picture; Render2D draws it in later frames. A number
// outside 0 to 8 still becomes the active screen, but loads nothing.
int CRace::DisplayTransitionScreen(int screen, bool alt) {
    MARROWFEN_TRACE("CRace::DisplayTransitionScreen", screen, alt ? 1 : 0);
    m_bTransitionScreenActive = true;
    m_nTransitionScreen = screen;
    if (screen >= 0 && screen < 9) {
        const ArcadeScreen& s = kArcadeScreens[screen];
        LoadSplash(alt ? s.alt : s.dictionary, s.texture);
    }
    return 0;
}

// Keeps a single dictionary slot for all screens and fills it again only when the texture isn't in
// the one held. The result points to the member sprite and is never null, even after a failed
// load.
CSprite2d* CRace::LoadSplash(const char* dictionary, const char* texture) {
    // Allocations until PopMemId carry this id. The two calls must pair, so a return added between
    // them would leave the id pushed.
    gMainHeap.PushMemId(kArcadeSplashMemId);
    // -1 means no slot yet. The slot is kept across screens until DestroySplashScreen gives it up.
    if (m_nSplashTxdSlot == -1) m_nSplashTxdSlot = CTxdStore::AddTxdSlot("racescr");
    CTexDictionary* held = m_nSplashTxdSlot >= 0 ? CTxdStore::GetDictionary(m_nSplashTxdSlot) : nullptr;
    if (m_nSplashTxdSlot >= 0 && (held == nullptr || held->FindNamedTexture(texture) == nullptr)) {
        MARROWFEN_TRACE("CRace::LoadSplash", dictionary, texture);
        // The sprite lets go of its texture before the dictionary that owns it is removed. If the
        // load then fails, the sprite stays empty.
        m_Splash.Delete();
        if (held != nullptr) CTxdStore::RemoveTxd(m_nSplashTxdSlot);
        char path[64];
        std::snprintf(path, sizeof(path), "TXD/ARCADE/%s.txd", dictionary);
        if (CTxdStore::LoadTxd(m_nSplashTxdSlot, path)) {
            CTxdStore::AddRef(m_nSplashTxdSlot);
            // The texture is looked up in the current dictionary, so this one is made current for
            // the lookup and the caller's is put back afterwards.
            CTxdStore::PushCurrentTxd();
            CTxdStore::SetCurrentTxd(m_nSplashTxdSlot);
            m_Splash.SetTexture(texture);
            CTxdStore::PopCurrentTxd();
        }
    }
    gMainHeap.PopMemId();
    return &m_Splash;
}

// Resets both values that ExitInput reads to tell whether a screen is shown. A second call does no
// harm, since the slot is then -1.
void CRace::DestroySplashScreen() {
    m_Splash.Delete();
    if (m_nSplashTxdSlot != -1) CTxdStore::RemoveTxdSlot(m_nSplashTxdSlot);
    m_nSplashTxdSlot = -1;
    m_bTransitionScreenActive = false;
    m_nTransitionScreen = -1;
}

// True means a screen is up or the exit question has just been opened. With a screen the press is
// input 7; without one it is input 11, and only in the arcade race.
bool CRace::ExitInput() {
    const bool shown = m_nTransitionScreen != -1 || m_bTransitionScreenActive;
    const bool pressed = shown ? Platform_GetUserInputState_IsBeingPressed(UserInput::Type(7), 0)
                               : m_bArcade && Platform_GetUserInputState_IsBeingPressed(UserInput::Type(11), 0);
    if (pressed) {
        const int s = m_nTransitionScreen;
        // Screens 5 and 7 answer the press with a sound, and both go on to the question.
        if (shown && (s == 5 || s == 7) && gpScreamer != nullptr)
            gpScreamer->PlaySound(cSfxAudioManager::GetSfxID("BUMP02"), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr,
                                  nullptr, 6);
        // On these screens the press is swallowed: no question opens, yet the result is still true
        // because a screen is shown. Screens 1, 5 and 7 can be left.
        const bool refused = shown && (s == 0 || s == 2 || s == 3 || s == 4 || s == 6 || s == 8);
        if (!refused) {
            m_Dialog.SetDialog(1, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::Type(9), UserInput::Type(7));
            return true;
        }
    }
    return shown;
}

// Derives the shake afresh from the time of the last boost pad, so no state is kept between calls.
void CRace::BoostShake(const CRacerInfo& player) {
    CCameraOffset& offset = g_CameraManager.m_CameraOffset;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const uint32_t e = now - player.m_nBoostPadTime;
    // A pad time of 0 means no pad was hit, and needs its own test because the age would otherwise
    // just be the clock. The offset is switched off here so that the last wobble doesn't linger.
    if (player.m_nBoostPadTime == 0 || e >= kArcadeShakeMs || g_CameraManager.m_CurrentCameraType == CAMERA_ARCADE) {
        offset.SetEnabled(false);
        return;
    }
    // A 20 Hz wobble that swells over half a second and fades over the next.
    float t = static_cast<float>(e) / 500.0f;
    // Folds the second half back: 250 ms and 750 ms both give 0.5.
    if (t >= 1.0f) t = 2.0f - t;
    t = std::max(t, 0.0f);
    // One cycle lasts 50 ms. At a swell of 0.5 the offset stays within 0.05 units on x and y.
    const float amplitude = t * std::sin(2.0f * kArcadePi * 20.0f * static_cast<float>(e) / 1000.0f);
    offset.SetEnabled(true);
    offset.SetPositionOffset(CVector(0.1f, 0.1f, 0.0f) * amplitude);
    offset.SetRotationOffset(CVector(0.0f, 0.0f, 0.0f));
}

// Stores the two ends of a barrier. Their heights matter to the effects alone, as ProcessBarriers
// replaces them with the car's.
bool CRace::AddBarrier(const CVector& a, const CVector& b) {
    if (m_nNumBarriers >= kMaxBarriers) {
        // The flag is static, so it is shared by all races in the run, while the trace below is
        // written for each refusal.
        static std::atomic<bool> said{false};
        SayOnce(said, "race: a barrier past the 10th is refused");
        MARROWFEN_TRACE("CRace::AddBarrier refused");
        return false;
    }
    m_aBarriers[m_nNumBarriers][0] = a;
    m_aBarriers[m_nNumBarriers][1] = b;
    ++m_nNumBarriers;
    return true;
}

// Phase 0 shows nothing, phase 2 is the live barrier and other phases are the warning before it.
// ProcessBarriers blows cars up in phase 2 alone, so what is seen and what hurts must change
// together.
void CRace::BarrierEffects() {
    const CPed* player = FindPlayerPed();
    const CVehicle* vehicle = player != nullptr && player->IsInVehicle() ? player->m_pMyVehicle.Get() : nullptr;
    if (vehicle == nullptr || m_nBarrierPhase == 0) {
        // Stops the effects of every slot, used or not, when the player leaves the vehicle or the
        // barriers are off.
        for (EffectProxySetLocation& e : m_aBarrierEffects) e.KillEffect();
        return;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int i = 0; i < m_nNumBarriers; ++i) {
        const CVector a = m_aBarriers[i][0], b = m_aBarriers[i][1];
        // Four effects for each barrier: two end sparks, then two arcs. Barrier 2 has entries 8 to
        // 11.
        EffectProxySetLocation* fx = &m_aBarrierEffects[4 * i];
        if (m_nBarrierPhase == 2) {
            CVector m = 0.5f * (a + b);
            // The sound is placed at the height of the player's vehicle, so the barrier's own
            // height has no say in volume or pan.
            m.z = vehicle->GetPosition().z;
            int volume = 0, pan = 0;
            GetVolPan(m, 1, volume, pan);
            LoopSoundMgr::Play(&m_aBarrierSounds[i], cSfxAudioManager::GetSfxID("PlasmaSparks"), pan, 1, volume, 0,
                               false);
            racehelp::StartEffect(fx[0], "ElectrocuteLRG_Far");
            fx[0].SetLocation(a, false);
            racehelp::StartEffect(fx[1], "ElectrocuteLRG_Far");
            fx[1].SetLocation(b, false);
            CVector d = racehelp::Unit(a - b);
            d.z = 0.0f;
            // p lies flat and at right angles to the barrier. The two arcs share the axis d but
            // swap p and z, so one is turned a quarter about the barrier from the other.
            const CVector p(d.y, -d.x, 0.0f), z(0.0f, 0.0f, 1.0f), mid = 0.5f * (a + b);
            // An arc is placed only when it is started, unlike the end sparks, which are placed on
            // each call.
            if (fx[2].GetEffectContainerPtr() == nullptr) {
                racehelp::StartEffect(fx[2], "ElectrocuteArc");
                fx[2].SetMatrix(ArcadeAxes(d, p, z, mid), false);
            }
            if (fx[3].GetEffectContainerPtr() == nullptr) {
                racehelp::StartEffect(fx[3], "ElectrocuteArc");
                fx[3].SetMatrix(ArcadeAxes(d, z, p, mid), false);
            }
        } else {
            // The warning: sparks at both ends grow to full size.
            const float s = 0.1f + 0.9f * static_cast<float>(now - m_nBarrierPhaseTime) / 1800.0f;
            const CVector up(0.0f, 0.0f, 1.0f);
            racehelp::StartEffect(fx[0], "ElectrocuteLRG_Far");
            // The size s is carried by the axis lengths. It is 0.1 at the start of the phase, 0.55
            // after 900 ms and 1 after 1800 ms.
            fx[0].SetMatrix(ArcadeAxes(CVector(s, 0, 0), CVector(0, -s, 0), CVector(0, 0, s), a + up), false);
            racehelp::StartEffect(fx[1], "ElectrocuteLRG_Far");
            fx[1].SetMatrix(ArcadeAxes(CVector(s, 0, 0), CVector(0, -s, 0), CVector(0, 0, s), b + up), false);
            // Arcs belong to the live phase, so those left from an earlier one are stopped during
            // the warning.
            fx[2].KillEffect();
            fx[3].KillEffect();
        }
    }
}

// Called by UpdateRacer for each racer's ped, so opponents are hit as well as the player. Only
// arcade cars are affected.
void CRace::ProcessBarriers(CPed* ped) {
    if (m_nBarrierPhase != 2) return;
    CAutomobile* car = ArcadeCarOfPed(ped);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // The guard keeps a car from being blown up again just after its repair: one blown up at 10000
    // can be hit again from 15001. The unsigned difference also holds when the clock wraps.
    if (car == nullptr || car->GetStatus() == kArcadeWreckedStatus || now - car->m_timeBlownUp <= kArcadeBlowUpGuardMs) return;
    const CVector at = car->GetPosition();
    for (int i = 0; i < m_nNumBarriers; ++i) {
        CVector a = m_aBarriers[i][0], b = m_aBarriers[i][1];
        // Both ends take the car's height, which makes the test flat: a barrier stops a car at any
        // height within 2 units of its line.
        a.z = b.z = at.z;
        if (!CCollision::TestLineSphere(CColLine(a, b), CColSphere(at, 2.0f))) continue;
        MARROWFEN_TRACE("CRace::BarrierHit", i);
        car->BlowUpCar();
        // One hit is enough; going on could blow up the same car again at a crossing barrier.
        return;
    }
}

// Runs on each frame while the car's status is wrecked: explosions at intervals, a hover for
// opponents, and the repair that ends it.
void CRace::ProcessWreck(CPed* ped) {
    CAutomobile* car = ArcadeCarOfPed(ped);
    if (car == nullptr || car->GetStatus() != kArcadeWreckedStatus) return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVector at = car->GetPosition();
    // Limits how often a wreck gets a new explosion and sound, since this code is reached every
    // frame.
    if (ped->CheckInterval(16)) {
        EffectProxySetLocation once;
        racehelp::StartEffect(once, "CarDestroyed");
        once.SetMatrix(ArcadeAxes(CVector(1, 0, 0), CVector(0, 0, 1), CVector(0, 1, 0), at + CVector(0, 0, 1)), false);
        // Detaches the effect from the local proxy, which goes out of scope just below, so that
        // the explosion isn't tied to its lifetime.
        once.EffectManager_DropEffectContainerPointer();
        if (gpScreamer != nullptr) {
            int volume = 0, pan = 0;
            GetVolPan(at, 0, volume, pan);
            gpScreamer->PlaySoundManual(cSfxAudioManager::GetSfxID("Explosion"), volume, pan, 0, 0);
        }
    }
    const bool player = ped == FindPlayerPed();
    // The player's car is only repaired. An opponent's is also turned by its node and has its spin
    // stopped, because the hover below had set it turning.
    if (now - car->m_timeBlownUp > kArcadeRepairMs) {
        MARROWFEN_TRACE("CRace::Repair");
        car->UnBlowUpCar();
        if (!player) {
            if (const CRacerInfo* racer = FindRacer(ped)) {
                const CVector node = NodePosition(racer->m_Node);
                // The angle less half a turn lies between -2 pi and 0, and the loops bring it
                // within pi of zero: -1.5 pi becomes 0.5 pi.
                float heading = std::atan2(node.y - at.y, node.x - at.x) - kArcadePi;
                while (heading > kArcadePi) heading -= 2.0f * kArcadePi;
                while (heading < -kArcadePi) heading += 2.0f * kArcadePi;
                car->SetHeading(heading, false);
            }
            car->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        }
        return;
    }
    // The player's wreck is neither spun nor lifted.
    if (player) return;
    // Wrecked opponents spin above the track, each at its own height.
    car->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.2f);
    CColPoint point;
    // The roster index sets the height: index 0 hovers 9.1 above the ground and index 4 hovers
    // 9.5, which keeps wrecks at one spot apart. Without ground below, the car stays where it is.
    if (racehelp::GroundBelow(at, 5.0f, at.z + 100.0f, &point))
        car->SetPosition(at.x, at.y, point.m_point.z + 9.0f + 0.1f * static_cast<float>(GetRacerId(ped) + 1));
}

// Lets other sounds use the race's volume and pan. It works on the running race, and false leaves
// both outputs as they were, so the caller must have its own values ready.
bool CRace::ArcadeVolPan(const CVector& at, int volumeTable, int& volume, int& pan) {
    const CRace* race = GetRunning();
    if (race == nullptr || ArcadeCarOfPed(FindPlayerPed()) == nullptr) return false;
    race->GetVolPan(at, volumeTable, volume, pan);
    return true;
}

void CRace::Render2D() {
    if (m_Dialog.IsOpen()) {
        // An open question takes the whole frame; the screen behind it isn't drawn until it
        // closes.
        m_Dialog.DrawDialog();
        return;
    }
    if (!m_bTransitionScreenActive) return;
    const float w = static_cast<float>(SCREEN_WIDTH), h = static_cast<float>(SCREEN_HEIGHT);
    const float par = CSprite2d::s_gPAR_x;
    // Laid down first, so the parts the narrowed picture doesn't reach are black.
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, w, h), CRGBA(0, 0, 0, 255));
    if (CSprite2d::IsWideScreen()) {
        // Half the width that the aspect factor removes, for each side. With par at 0.75 a bar is
        // 12.5% of SCREEN_WIDTH_WIDE.
        const float bar = 0.5f * static_cast<float>(SCREEN_WIDTH_WIDE) * (1.0f - par);
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, bar, h), CRGBA(0, 0, 0, 255));
        CSprite2d::DrawRect(CRect(w - bar, 0.0f, w, h), CRGBA(0, 0, 0, 255));
    }
    const CVector2D centre =
        CSprite2d::CreatePointBasedOnAlignmentNoAspect(0.0f, 0.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    // Only the width is scaled; the picture keeps the full height and stays centred.
    const float pw = w * par;
    m_Splash.Draw(CRect(centre.x - 0.5f * pw, centre.y - 0.5f * h, centre.x + 0.5f * pw, centre.y + 0.5f * h),
                  CRGBA(215, 215, 215, 255));
    // Comes after the picture so that the texts lie on top of it.
    DrawScreenTexts();
}

// The font settings are shared state that each print picks up, so the order within a case matters.
// They are reset here first, so nothing set elsewhere shows through.
void CRace::DrawScreenTexts() const {
    CFont::Reset();
    CFont::SetFontStyle(kArcadeFont);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(1.0f);
    CFont::SetDropShadow(2, kArcadeShadow);
    // Offsets from the middle are multiplied by this, as the picture's width is, so the text
    // columns stay in place on it. Heights aren't scaled.
    const float p = CSprite2d::s_gPAR_x;
    CFont::SetCentreSize((static_cast<float>(SCREEN_WIDTH) - 120.0f) * p);
    const float x = 0.5f * static_cast<float>(SCREEN_WIDTH);
    // Changes scale and colour only; justification and drop shadow stay as last set.
    const auto style = [](float scale, const CRGBA& colour) {
        CFont::ActuallySetScale(scale);
        CFont::SetColor(colour);
    };
    // Left justification lasts for the rest of the case, so centred lines have to be printed
    // before it. The colour is the one from the last style call.
    const auto left = [&](float scale) {
        CFont::SetJustification(JustificationEnum::LEFT);
        CFont::ActuallySetScale(scale);
    };
    switch (m_nTransitionScreen) {
        case 0:
            // ArcadePrintOutlined makes its own shadow from eight copies, so the font's drop
            // shadow is turned off.
            CFont::SetDropShadow(0, kArcadeShadow);
            style(1.6f, kArcadeYellow);
            ArcadePrintOutlined(x, 50.0f, 4.8f, "RARC_END0", kArcadeYellow);
            style(1.0f, kArcadeWhite);
            ArcadePrintOutlined(x, 200.0f, 3.0f, "RARC_END1", kArcadeWhite);
            break;
        case 1:
            style(0.4f, kArcadeWhite);
            ArcadePrint(x, 400.0f, "RARC_NOTE");
            break;
        case 2:
        // The three loading screens differ in their picture but share this text.
        case 3:
        case 4:
            style(0.5f, kArcadeYellow);
            ArcadePrint(x, 380.0f, "RARC_LOADING");
            break;
        case 5:
            style(0.4f, kArcadeWhite);
            ArcadePrint(x, 390.0f, "RARC_LIC");
            left(0.7f);
            ArcadePrint(x - 20.0f * p, 300.0f, "RARC_SINST");
            ArcadePrint(x - 20.0f * p, 325.0f, "RARC_STOSTART");
            ArcadePrint(x - 20.0f * p, 350.0f, "RARC_STOEXIT");
            break;
        case 6:
            CFont::SetDropShadow(0, kArcadeShadow);
            style(1.6f, kArcadeWhite);
            ArcadePrintOutlined(x, 125.0f, 4.8f, "RARC_OVER", kArcadeWhite);
            // The outlined title is done, and the plain line after it gets the drop shadow back.
            CFont::SetDropShadow(2, kArcadeShadow);
            style(0.4f, kArcadeWhite);
            ArcadePrint(x, 390.0f, "RARC_COPR");
            break;
        case 7:
            style(0.7f, kArcadeYellow);
            ArcadePrint(x, 60.0f, "RARC_OBJ0");
            style(0.7f, kArcadeWhite);
            ArcadePrint(x, 100.0f, "RARC_OBJ1");
            style(0.7f, kArcadeYellow);
            ArcadePrint(x, 180.0f, "RARC_CTRL0");
            style(0.5f, kArcadeWhite);
            ArcadePrint(x - 100.0f * p, 380.0f, "RARC_ToCONT");
            ArcadePrint(x + 100.0f * p, 380.0f, "RARC_ToEXIT");
            // The two lines above are centred on their points 100 to either side; the four below
            // start at the left one.
            left(0.7f);
            ArcadePrint(x - 100.0f * p, 220.0f, "RARC_CTRL1");
            ArcadePrint(x - 100.0f * p, 250.0f, "RARC_CTRL2");
            ArcadePrint(x - 100.0f * p, 280.0f, "RARC_CTRL3");
            ArcadePrint(x - 100.0f * p, 310.0f, "RARC_CTRL4");
            break;
        case 8:
            CFont::SetDropShadow(3, kArcadeShadow);
            style(1.6f, kArcadeWhite);
            ArcadePrintOutlined(x, 125.0f, 4.8f, "RARC_LOSE", kArcadeWhite);
            style(1.0f, kArcadeYellow);
            ArcadePrintOutlined(x, 205.0f, 3.0f, "RARC_PAY", kArcadeYellow);
            CFont::SetDropShadow(2, kArcadeShadow);
            style(0.7f, kArcadeWhite);
            ArcadePrint(x - 40.0f * p, 315.0f, "RARC_NO");
            ArcadePrint(x - 40.0f * p, 345.0f, "RARC_YES");
            break;
        // An unknown number adds no text, but DrawFonts still runs.
        default:
            break;
    }
    // Called once after the switch, so it serves whichever case has printed.
    CFont::DrawFonts();
}
