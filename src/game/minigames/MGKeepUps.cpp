/*
 * Plays a list of timed input prompts, one at a time, and reports hits and misses through two
 * script callbacks. Start empties the sequences, AddAction fills them and StartSeq picks one, in
 * that order. Update then runs the clock of the current prompt, tests its input, moves on when its
 * window closes and leaves pending flags for Callbacks to deliver. Render2D draws the current and
 * previous prompts from the same clock, and it also consumes m_bFailMarker and counts down the
 * glow of a miss, so drawing changes state too.
 */
#include "game/minigames/MGKeepUps.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"

namespace {

const Minigame::TexDef kKeepUpsTextures[] = {
    {0, "HRbutton_L3", "HRbutton_x"},          {1, "HRbutton_R3", "HRbutton_x"},
    {2, "Wii_ctrl_stick", "Wii_ctrl_stick_x"}, {3, "HRbutton_R3a", "HRbutton_x"},
    {4, "HRanalog_arrow", "HRanalog_arrow_x"}, {5, "HRbutton_glow", "HRbutton_glow_x"},
    {6, "HRbutton_sucess", "HRbutton_sucess_x"}, {7, "HRbutton_fail", "HRbutton_fail_x"},
    {8, "Wii_pad", "Wii_pad_x"}};
constexpr int kTextureCount = 9;
constexpr int kStickTexture = 2, kArrowTexture = 4, kGlowTexture = 5, kFailTexture = 7, kPadTexture = 8;
constexpr float kStickDeadZone = 0.3f;

const CRGBA kColAction(192, 192, 192, 192);
const CRGBA kColGoodAction(255, 255, 255, 255);
constexpr float kfIconX = 0.0f;

// The time step counts fiftieths of a second, so a step of 1 is 0.02 seconds.
float FrameSeconds() { return CTimer::ms_fTimeStep / 50.0f; }

// The arrow's quarter turns per prompt: 0 up, 1 right, 2 down, 3 left.
int ArrowTurns(int action) {
    // Indexed by the Action values. The stick prompts list right before left and the button
    // prompts left before right, so the two halves differ in their last two entries.
    static constexpr int kTurns[8] = {0, 2, 1, 3, 0, 2, 3, 1};
    return action >= 0 && action < 8 ? kTurns[action] : 0;
}

CRGBA WithAlpha(CRGBA colour, float f) {
    // The clamp keeps the product within a byte before the cast; alpha 192 at f = 0.25 becomes 48.
    colour.alpha = uint8_t(std::clamp(float(colour.alpha) * f, 0.0f, 255.0f));
    return colour;
}

}  // namespace

MGKeepUps::MGKeepUps() {
    m_Category = kOther;
    m_Name = KEEPUPS;
}

MGKeepUps::~MGKeepUps() {
    m_FinishedFunc.Release();
    m_FailedFunc.Release();
}

void MGKeepUps::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_nCurSeq = -1;
    m_nCurEntry = -1;
    m_fTime = 0.0f;
    // Zeroed counts make the old entries unreachable, so prompts have to be added after this call.
    std::fill(std::begin(m_anCounts), std::end(m_anCounts), 0);
    m_bFailPending = m_bFinishPending = false;
    m_fSpeedScale = 1.0f;
    LoadTextures(kTextureCount, kKeepUpsTextures, "MG_KpUps");
}

void MGKeepUps::End() {
    m_bRunning = false;
    m_bHUD = false;
    UnloadTextures();
}

bool MGKeepUps::AddAction(int sequence, int action, float start, float length) {
    if (sequence < 0 || sequence >= kSequences || m_anCounts[sequence] >= kEntries) return false;
    // Times are measured from the moment the prompt becomes current, not from the start of the
    // sequence. A start of 0.5 and a length of 1 store a window that ends at 1.5. The action is
    // not range-checked here; one that TestAction does not know ends as a miss.
    m_aSequences[sequence][m_anCounts[sequence]++] = Entry{action, start, start + length};
    return true;
}

bool MGKeepUps::StartSeq(int sequence) {
    if (sequence < 0 || sequence >= kSequences) return false;
    m_nCurSeq = sequence;
    m_nCurEntry = 0;
    m_fTime = 0.0f;
    m_fHitTime = 0.0f;
    m_bDone = m_bFailMarker = false;
    m_fFailGlow = 0.0f;
    return true;
}

void MGKeepUps::EndSeq(bool success) {
    m_bSuccess = success;
    // A sequence of -1 makes Running() false, which stops Update, Callbacks and the drawing of
    // prompts.
    m_nCurSeq = -1;
    m_bRunning = false;
}

bool MGKeepUps::TestAction(int action) {
    switch (action) {
        case kStickUp: return Platform_GetStickData_Raw(UserInput::INPUT_STICK_Y, 0, kStickDeadZone) > kStickDeadZone;
        case kStickDown: return Platform_GetStickData_Raw(UserInput::INPUT_STICK_Y, 0, kStickDeadZone) < -kStickDeadZone;
        case kStickRight: return Platform_GetStickData_Raw(UserInput::INPUT_STICK_X, 0, kStickDeadZone) > kStickDeadZone;
        case kStickLeft: return Platform_GetStickData_Raw(UserInput::INPUT_STICK_X, 0, kStickDeadZone) < -kStickDeadZone;
        case kPadUp: return Platform_GetUserInputState(UserInput::INPUT_UP, 0) != 0.0f;
        case kPadDown: return Platform_GetUserInputState(UserInput::INPUT_DOWN, 0) != 0.0f;
        case kPadLeft: return Platform_GetUserInputState(UserInput::INPUT_LEFT, 0) != 0.0f;
        case kPadRight: return Platform_GetUserInputState(UserInput::INPUT_RIGHT, 0) != 0.0f;
        case kRest: return true;
        default: return false;
    }
}

int MGKeepUps::GetLastAction() const {
    if (!Running() || m_nCurEntry < 0 || m_nCurEntry >= m_anCounts[m_nCurSeq]) return -1;
    const Entry& entry = Current();
    const int i = m_nCurEntry;
    // From the second prompt on, the previous action is returned until the current window has
    // opened and its prompt is done. With a window from 0.5 to 1.5, a prompt completed at 0.2
    // still yields the previous action, and from 0.5 on its own. The first prompt has no
    // predecessor and yields -1 until it is done.
    if (i > 0 && (m_fTime < entry.start || (m_fTime < entry.end && !m_bDone))) {
        return m_aSequences[m_nCurSeq][i - 1].action;
    }
    if (m_fTime < entry.end && m_bDone) return entry.action;
    return -1;
}

void MGKeepUps::Update() {
    if (!Running()) return;
    if (m_nCurEntry < 0 || m_nCurEntry >= m_anCounts[m_nCurSeq]) {
        // An empty sequence is over as soon as it starts.
        EndSeq(true);
        return;
    }
    m_fTime += FrameSeconds();
    const Entry& entry = Current();
    if (m_fTime <= entry.end) {
        // The window has no lower bound: input before the start counts.
        if (m_fHitTime == 0.0f && !m_bDone) {
            // A hit takes two updates: this one notes the time, and the next one inside the window
            // sets m_bDone and reports it. A rest passes the test at once, so it completes on its
            // second update.
            if (TestAction(entry.action)) {
                m_fHitTime = m_fTime;
                m_bFailMarker = m_bFailPending = m_bFinishPending = false;
            }
        } else if (!m_bDone && !m_bFailMarker && entry.action >= 0 && entry.action <= kRest) {
            m_bDone = true;
            m_fHitTime = 0.0f;
            m_bFinishPending = true;
        }
    } else {
        m_fTime = 0.0f;
        m_fHitTime = 0.0f;
        // m_bDone has to be read before the next line clears it for the following prompt.
        if (!m_bDone) m_bFailMarker = m_bFailPending = true;
        m_bDone = m_bFinishPending = false;
        if (++m_nCurEntry >= m_anCounts[m_nCurSeq]) {
            // Reaching the end counts as success even if prompts were missed; the result does not
            // depend on the hits.
            EndSeq(true);
            return;
        }
    }
    Callbacks();
}

// Delivers what Update left pending. A hit clears the miss flag and a miss clears the finish flag,
// so at most one is set on entry. Flags are cleared before the script is called, so an event is
// not delivered twice.
void MGKeepUps::Callbacks() {
    if (!Running()) return;
    const int index = m_nCurEntry;
    const int action = Current().action;
    if (m_bFinishPending) {
        m_bFinishPending = false;
        m_FinishedFunc.Call(&index, 1, false);
    }
    if (!m_bFailPending) return;
    if (m_fTime != 0.0f) {
        m_bFailPending = false;
        m_FailedFunc.Call(&index, 1, false);
    } else if (index > 0 && m_aSequences[m_nCurSeq][index - 1].action == action) {
        // Just advanced: the miss is reported now only when the next prompt
        // asks for the same action, else in the next update.
        m_bFailPending = false;
        const int previous = index - 1;
        m_FailedFunc.Call(&previous, 1, false);
    }
}

void MGKeepUps::DrawAction(int action, float x, float y, const CRGBA& colour, float scale, bool overlay,
                           bool glow) const {
    if (action < 0 || action >= kRest) return;
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    // Stick prompts go left and button prompts right. At the scale of 0.8 used by Render2D, 44
    // becomes 35.2 and the 30 below becomes 24, which are the panel offsets there; change them
    // together.
    const float side = action <= kStickLeft ? -44.0f : 44.0f;
    const float cx = x + side * scale * px, cy = y + 30.0f * scale * py;
    const float hx = 32.0f * scale * px, hy = 32.0f * scale * py;
    // Corners top-left, top-right, bottom-right, bottom-left: each turn
    // clockwise moves the picture's corners one place on.
    const float corners[4][2] = {{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}};
    const int t = ArrowTurns(action);
    // The corners are passed as the picture's top-left, top-right, bottom-left and bottom-right,
    // which is why c4 is taken before c3. One turn puts the picture's top-left at the screen's
    // top-right, so the up arrow points right.
    const auto& c1 = corners[t % 4];
    const auto& c2 = corners[(t + 1) % 4];
    const auto& c4 = corners[(t + 2) % 4];
    const auto& c3 = corners[(t + 3) % 4];
    CSprite2d::DrawSkewed(c1[0], c1[1], c2[0], c2[1], c3[0], c3[1], c4[0], c4[1], GameTexture(kArrowTexture), colour,
                          CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    if (!overlay) return;
    const float gx = 28.0f * scale * px, gy = 28.0f * scale * py;
    CSprite2d::DrawRect(cx - gx, cy - gy, cx + gx, cy + gy, GameTexture(glow ? kGlowTexture : kFailTexture), colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void MGKeepUps::Render2D() {
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    if (!m_bHUD) return;
    const CVector2D anchor =
        CSprite2d::CreatePointBasedOnAlignment(kfIconX, -98.0f, HorizontalEnum::CENTRE, VerticalEnum::BOTTOM);
    if (!Running() || m_nCurEntry < 0 || m_nCurEntry >= m_anCounts[m_nCurSeq]) return;
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const auto panel = [&](float dx, int texture) {
        const float cx = anchor.x + dx * px, cy = anchor.y + 24.0f * py;
        CSprite2d::DrawRect(cx - 22.4f * px, cy - 22.4f * py, cx + 22.4f * px, cy + 22.4f * py, GameTexture(texture),
                            kColAction, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    };
    panel(-35.2f, kStickTexture);
    panel(35.2f, kPadTexture);

    const Entry& entry = Current();
    const float t = m_fTime;
    if (entry.start < t && t < entry.end) {
        DrawAction(entry.action, anchor.x, anchor.y, m_bDone ? kColGoodAction : kColAction, 0.8f, m_bDone, true);
    } else if (m_nCurEntry > 0 && t <= entry.start) {
        const float half = 0.5f * entry.start;
        // The previous prompt is drawn before the marker is handled at the end, so the glow is
        // raised here to show the miss in this same frame.
        if (m_bFailMarker && m_fFailGlow <= 0.0f) m_fFailGlow = half;
        // The old prompt fades out over the first half of the lead-in while the new one fades in
        // over all of it. With a start of 1 and t = 0.25, the old one has alpha 127 and the new
        // one 48.
        if (t < half) {
            const int previous = m_aSequences[m_nCurSeq][m_nCurEntry - 1].action;
            DrawAction(previous, anchor.x, anchor.y, WithAlpha(kColGoodAction, 1.0f - t / half), 0.8f, true,
                       m_fFailGlow <= 0.0f);
        }
        if (entry.start > 0.0f) {
            DrawAction(entry.action, anchor.x, anchor.y, WithAlpha(kColAction, t / entry.start), 0.8f, false, false);
        }
    }
    if (m_bFailMarker) {
        // The marker becomes half a second of glow, during which the old prompt carries the fail
        // picture instead of the success glow.
        m_fFailGlow = 0.5f;
        m_bFailMarker = false;
    }
    m_fFailGlow = std::max(0.0f, m_fFailGlow - FrameSeconds());
}
