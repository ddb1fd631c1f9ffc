/*
 * Runs a combination lock whose dial is turned by circling the stick. After Start the dial spins
 * down by itself from a random angle while the picture grows; then the smoothed stick angle turns
 * it, and three numbers have to be met in alternating directions. m_nStage counts the numbers met
 * and m_fSweep measures turning since the last one, with the wrong way positive. The third number
 * starts m_fOpenTimer, whose animation takes over Update until it clears m_bRunning. Start sets a
 * default combination, so SetCombo has to be called after it.
 */
#include "game/minigames/MGLock.h"

#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"

namespace {

const Minigame::TexDef kLockTextures[] = {{0, "LockDial", "LockDial_x"},
                                          {1, "LockBody", "LockBody_x"},
                                          {2, "LockArm", "LockArm_x"},
                                          {3, "LockArrowR", "LockArrowR_x"}};
const Minigame::SndDef kLockSounds[] = {{0, "LckNumClick"}, {1, "Tumbler1"}, {2, "LckOpen"}};
constexpr int kClick = 0, kTumbler = 1, kOpen = 2;
constexpr int kLockBody = 1, kLockHasp = 2, kLockArrow = 3;

constexpr float kPi = CMaths::PI, kTwoPi = CMaths::TWO_PI;
constexpr float kStartSpin = kPi / 8.0f;
const CRGBA kColLock(200, 200, 200, 255);
const CRGBA kColDirIcon(40, 220, 40, 200);
constexpr float kfHaspXoff = 0.0f, kfBodyXoff = 0.0f;

// Gives the shortest signed turn between two angles: from -3 to 3 the difference is 6, which
// becomes about -0.28 and not almost a full circle.
float Wrap(float a) {
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

}  // namespace

MGLock::MGLock() {
    m_Category = kOther;
    m_Name = LOCK;
}

void MGLock::Start() {
    m_bRunning = true;
    m_bHUD = false;
    ResetStickDirBuf(0.0f);
    LoadTextures(4, kLockTextures, "MG_Lock");
    LoadSounds(3, kLockSounds, "LckPick");
    m_nDialTexture = 0;
    m_bStickEngaged = false;
    SetCombo(16, 30, 36);
    m_nStage = 0;
    m_fDialAngle = -kPi + kTwoPi * (1.0f - base::RandomReal());
    m_fFreeSpin = kStartSpin;
    m_fSweep = 0.0f;
    m_fHaspOffset = -96.0f;
    m_fScale = 0.0f;
    m_fOpenTimer = 0.0f;
}

void MGLock::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadTextures();
    UnloadSounds();
}

void MGLock::SetCombo(int first, int second, int third) {
    m_anCombo[0] = first;
    m_anCombo[1] = second;
    m_anCombo[2] = third;
}

// A number covers pi/20, or 9 degrees, so a turn has 40 of them. An angle of -1 becomes 5.283 and
// gives 33. The upper clamp catches a tiny negative angle that rounds to a full turn.
int MGLock::NumberAt(float angle) {
    if (angle < 0.0f) angle += kTwoPi;
    const int n = int(std::floor(angle / (kPi / 20.0f)));
    return n < 0 ? 0 : n >= kNumbers ? kNumbers - 1 : n;
}

// Filling the whole buffer makes the first smoothed angle equal to the raw one, so the dial does
// not jump when the stick is taken up.
void MGLock::ResetStickDirBuf(float angle) {
    for (float& sample : m_afDirBuf) sample = angle;
    m_nDirIndex = 0;
}

float MGLock::StickDirBuf(float angle) {
    m_afDirBuf[m_nDirIndex] = angle;
    m_nDirIndex = ValidIndex(m_nDirIndex + 1);
    // m_nDirIndex names the oldest sample now.
    float sum = 0.0f;
    for (int k = 0; k < kBuffer - 1; ++k) {
        // Wrapping the differences one by one keeps the sum right when the samples cross from pi
        // to -pi.
        sum += Wrap(m_afDirBuf[ValidIndex(m_nDirIndex + k + 1)] - m_afDirBuf[ValidIndex(m_nDirIndex + k)]);
    }
    const float mean = sum * 0.125f;
    const float oldest = m_afDirBuf[m_nDirIndex];
    const float d = Wrap(angle - oldest);
    // The result lies between the oldest and newest samples, so it trails the stick. If the buffer
    // holds zeros and 0.8 arrives, the mean is 0.1, d is 0.8 and the result is 0.45.
    return Wrap(oldest + (mean + d) * 0.5f);
}

void MGLock::Play(int slot) {
    if (gpScreamer != nullptr) gpScreamer->PlaySoundWii(SoundId(slot), 1, 0);
}

void MGLock::Update() {
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    // A zero time step gives a rate of 0 instead of a division by zero; the stick speed is then 0
    // and the dial stays put.
    const float fps = CTimer::ms_fTimeStep != 0.0f ? 50.0f / CTimer::ms_fTimeStep : 0.0f;
    if (m_fOpenTimer != 0.0f) {
        // The timer falls from 0.5. Down to 0.2 the hasp slides from -96, its offset since Start,
        // to -121, which is upwards on screen; in the last 0.2 seconds the picture shrinks from
        // 0.5 to nothing. Input is ignored meanwhile.
        if (m_fOpenTimer > 0.2f) {
            const float u = (m_fOpenTimer - 0.2f) / 0.3f;
            m_fHaspOffset = -121.0f + 25.0f * u * u;
        } else {
            const float u = m_fOpenTimer / 0.2f;
            m_fScale = 0.5f * u * u;
        }
        m_fOpenTimer -= seconds;
        if (m_fOpenTimer <= 0.0f) {
            m_fOpenTimer = 0.0f;
            m_bRunning = false;
        }
        return;
    }
    if (Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_A, 0)) m_bRunning = false;

    if (m_fFreeSpin > 0.0f) {
        const float step = CTimer::ms_fTimeStep;
        m_fDialAngle = CGeneral::LimitRadianAngle(m_fDialAngle - m_fFreeSpin * step);
        // Raising 0.9 to the time step makes the slowdown independent of the frame rate. From pi/8
        // to the cut-off takes about 79 units, some 1.6 seconds, and the scale reaches exactly 0.5
        // when the spin is set to 0.
        m_fFreeSpin *= std::pow(0.9f, step);
        if (m_fFreeSpin < 0.0001f) m_fFreeSpin = 0.0f;
        m_fScale = 0.5f * (1.0f - m_fFreeSpin / kStartSpin);
        const int n = NumberAt(m_fDialAngle);
        if (n != ms_nSpinClicked) {
            Play(kClick);
            ms_nSpinClicked = n;
        }
        return;
    }

    m_fScale = 0.5f;
    const float vx = Platform_GetUserInputState(UserInput::INPUT_STICK_X, 0);
    const float vy = Platform_GetUserInputState(UserInput::INPUT_STICK_Y, 0);
    m_fPrevStickAngle = m_fStickAngle;
    // The square of 0.9: the stick has to be pushed almost to its rim before its angle counts.
    if (vx * vx + vy * vy > 0.81f) {
        const float raw = CMaths::ATan2(vx, vy);
        if (!m_bStickEngaged) {
            ResetStickDirBuf(raw);
            m_fPrevStickAngle = m_fTurnStart = raw;
            m_fTurnTime = m_fTurns = m_fTurnSweep = 0.0f;
        }
        m_fStickAngle = StickDirBuf(raw);
        const float delta = Wrap(m_fStickAngle - m_fPrevStickAngle);
        const float oldSpeed = m_fStickSpeed;
        m_fStickSpeed = delta * fps;
        const float turned = std::fabs(delta);
        if (m_nStage == 0) {
            m_fSweep = 0.0f;
        } else if (m_nStage % 2 == 1) {
            // Stage 1 wants positive speed and stage 2 negative, and turning as wanted lowers the
            // sweep. Turning 7 radians the right way in stage 1 gives about -7, past the full turn
            // of -6.28 that the second number needs.
            m_fSweep += m_fStickSpeed < 0.0f ? turned : -turned;
        } else {
            m_fSweep += m_fStickSpeed > 0.0f ? turned : -turned;
        }
        const bool reversed = (m_fStickSpeed > 0.0f && oldSpeed < 0.0f) || (m_fStickSpeed < 0.0f && oldSpeed > 0.0f);
        if (reversed || m_fStickSpeed == 0.0f) {
            m_fTurnStart = m_fStickAngle;
            m_fTurnTime = m_fTurns = m_fTurnSweep = 0.0f;
        } else {
            m_fTurnTime += seconds;
            m_fTurnSweep += turned;
            m_fTurns = m_fTurnSweep / kTwoPi;
            m_fDialAngle = Wrap(m_fDialAngle + delta);
        }
        m_bStickEngaged = true;
    } else {
        m_fStickAngle = m_fStickSpeed = m_fTurnStart = m_fTurnTime = 0.0f;
        m_bStickEngaged = false;
    }

    const int n = NumberAt(m_fDialAngle);
    if (ms_nLastNumber < 0) ms_nLastNumber = n;
    const int last = ms_nLastNumber;
    int d = n - last;
    // Undoes the jump at the dial's seam: from 2 to 38 the difference is 36, which becomes -4.
    if (d > 30) d -= kNumbers;
    if (d < -30) d += kNumbers;
    int c = m_nStage < 3 ? m_anCombo[m_nStage] : -1;
    bool passed = false;
    if (m_nStage % 2 == 1) {
        passed = d > 0 && m_fSweep < -kTwoPi && ((n - d < c && c < n) || (last < c && c < last + d));
    } else if (m_nStage < 3) {
        // A fast turn can skip the number between two updates, so the span crossed is searched as
        // well. The two ranges cover both sides of the seam: going from 2 down to 38, the first
        // finds 39 and the second 0 and 1.
        passed = d < 0 && ((n < c && c < n - d) || (last + d < c && c < last));
    }
    if (n != last) {
        Play(kClick);
        ms_nLastNumber = n;
    }
    // More than half a turn the wrong way starts again.
    if (m_fSweep > kPi) {
        // What was passed was the old stage's number: start from the first.
        m_nStage = 0;
        m_fSweep = 0.0f;
        c = m_anCombo[0];
        passed = false;
    }
    // The stick must be engaged, so a dial that merely comes to rest on the number does not count.
    if (m_bStickEngaged && m_nStage < 3 && (n == c || passed) && (m_nStage != 1 || m_fSweep < -kTwoPi)) {
        Play(kTumbler);
        Platform_PadStartVibration(0, 150, 0, true);
        m_fSweep = 0.0f;
        ++m_nStage;
    }
    const float stick2 = std::sqrt(Platform_GetUserInputState(UserInput::INPUT_STICK2_X, 0) *
                                       Platform_GetUserInputState(UserInput::INPUT_STICK2_X, 0) +
                                   Platform_GetUserInputState(UserInput::INPUT_STICK2_Y, 0) *
                                       Platform_GetUserInputState(UserInput::INPUT_STICK2_Y, 0));
    m_fPrevStick2 = m_fStick2;
    m_fStick2 = stick2;
    m_fStick2Rate = (m_fStick2 - m_fPrevStick2) * fps;
    if (m_nStage == 3) {
        m_bSuccess = true;
        // m_bRunning stays set while the lock opens; the timer branch at the top clears it.
        m_fOpenTimer = 0.5f;
        Play(kOpen);
    }
}

void MGLock::Render2D() {
    if (!m_bHUD) return;
    const float s = m_fScale;
    const float px = CSprite2d::s_gPAR_x;
    const CVector2D anchor =
        CSprite2d::CreatePointBasedOnAlignment(-100.0f, 80.0f, HorizontalEnum::RIGHT, VerticalEnum::CENTRE);
    const auto square = [&](int texture, float cx, float cy, float half, const CRGBA& colour, bool mirrored) {
        const float hx = half * s * px, hy = half * s;
        const CVector2D uv0(mirrored ? 1.0f : 0.0f, 0.0f), uv1(mirrored ? 0.0f : 1.0f, 1.0f);
        CSprite2d::DrawRect(cx - hx, cy - hy, cx + hx, cy + hy, GameTexture(texture), colour, uv0, uv1);
    };
    // The hasp is drawn first so that the body covers its lower part. Offsets and sizes all scale
    // by s, so the lock grows and shrinks about its anchor.
    square(kLockHasp, anchor.x + kfHaspXoff * s * px, anchor.y + m_fHaspOffset * s, 85.0f, kColLock, false);
    square(kLockBody, anchor.x + kfBodyXoff * s * px, anchor.y - 6.0f * s, 87.5f, kColLock, false);
    // The dial turned with its angle: four corners a quarter turn apart.
    const float r = 64.0f * s * std::sqrt(2.0f);
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        // At angle 0 corner 0 lies at the lower right and the others follow clockwise; the radius
        // is half the diagonal of a square 128 wide. DrawSkewed therefore gets corners 2, 3, 1, 0
        // as top-left, top-right, bottom-left and bottom-right.
        const float a = m_fDialAngle + 0.746128f + float(k) * CMaths::HALF_PI;
        x[k] = anchor.x + r * std::cos(a) * px;
        y[k] = anchor.y + r * std::sin(a);
    }
    CSprite2d::DrawSkewed(x[2], y[2], x[3], y[3], x[1], y[1], x[0], y[0], GameTexture(m_nDialTexture), kColLock,
                          CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    // The exact comparison works because Update assigns 0.5 itself once the spin is over, so the
    // arrow stays hidden while the lock grows.
    if (s == 0.5f && m_nStage < 3) {
        const bool left = m_nStage == 1;
        square(kLockArrow, anchor.x + (left ? -96.0f : 96.0f) * s * px, anchor.y - 64.0f * s, 32.0f, kColDirIcon, left);
    }
}
