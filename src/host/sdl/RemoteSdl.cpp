#include "host/sdl/RemoteSdl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "host/remote/RemoteHost.h"

namespace remote {

namespace {

constexpr int kPlayers = 2;
constexpr float kFlick = 0.7f;     // a right-stick flick past this starts a swing
constexpr float kTrigger = 0.5f;   // an analogue trigger counts as held past this
constexpr float kStandardGravity = 9.80665f;
// The stick's length while the walk key is held: past the pad's dead zone,
// about a third of the full push, so the player walks instead of running.
constexpr float kWalkStick = 0.6f;
// Dragging with the middle mouse button holds the remote's turn buttons:
// one frame of turning per this many pixels dragged, and at most this many
// pixels waiting, so that a long drag does not go on turning for seconds.
constexpr float kDragTurnPixels = 4.0f;
constexpr float kDragTurnMaxPending = 160.0f;

struct PendingMotion {
    MotionKind kind;
    bool nunchuk;
    bool rightStick = false;  // a flick of a controller's right stick
};

// What the event thread has seen of one channel.
struct Input {
    uint32_t keyButtons = 0;
    uint32_t padButtons = 0;
    uint32_t mouseButtons = 0;
    uint32_t tapped = 0;  // pushed since the last frame, held or not
    uint32_t oneTwoTapped = 0;  // 1 or 2 pushed since the last frame
    int64_t oneTwoUntil[2] = {};  // held at least until then: 1, 2
    int wheel = 0;  // wheel steps not yet sent: up negative, down positive
    bool unplugged = false;  // the controller went; the message shows until input returns
    int64_t lastFrameMs = 0;
    bool keyStick[4] = {};  // left, right, down, up
    bool keyStickTapped[4] = {};  // pushed since the last frame, held or not
    bool keyWalk = false;
    bool dragTurn = false;     // the middle mouse button is held
    float dragPending = 0.0f;  // pixels dragged and not yet turned
    Vec2 padStick = {0, 0};
    Vec2 rightStick = {0, 0};
    bool keyShake[2] = {};  // remote, nunchuk
    bool padShake = false;
    bool padThrustHeld = false;
    bool pointerInside = false;
    Vec2 pointer = {0, 0};
    bool hasSensor = false;
    Vec sensorAcc = MotionSynth::kRest;
    std::vector<PendingMotion> motions;
    bool present = false;
};

struct SdlState {
    std::mutex lock;
    Input input[kPlayers];
    SDL_GameController* controllers[kPlayers] = {};
    bool motor[kPlayers] = {};
    bool motorApplied[kPlayers] = {};
    bool keyboard = false;
    float aspect = 4.0f / 3.0f;
    bool connected[kPlayers] = {};
};

SdlState& State() {
    static SdlState state;
    return state;
}

struct KeyButton {
    SDL_Keycode key;
    uint32_t bit;
};
const KeyButton kKeyButtons[] = {
    {SDLK_SPACE, WPAD_BUTTON_A},      {SDLK_LSHIFT, WPAD_BUTTON_Z},     {SDLK_RSHIFT, WPAD_BUTTON_Z},
    {SDLK_z, WPAD_BUTTON_Z},          {SDLK_c, WPAD_BUTTON_C},          {SDLK_1, WPAD_BUTTON_1},
    {SDLK_2, WPAD_BUTTON_2},          {SDLK_RETURN, WPAD_BUTTON_A},     {SDLK_KP_ENTER, WPAD_BUTTON_A},
    {SDLK_BACKSPACE, WPAD_BUTTON_B},  {SDLK_ESCAPE, WPAD_BUTTON_1},     {SDLK_h, WPAD_BUTTON_HOME},
    {SDLK_MINUS, WPAD_BUTTON_MINUS},  {SDLK_EQUALS, WPAD_BUTTON_PLUS},  {SDLK_TAB, WPAD_BUTTON_MENU},
    {SDLK_i, WPAD_BUTTON_UP},         {SDLK_k, WPAD_BUTTON_DOWN},       {SDLK_j, WPAD_BUTTON_LEFT},
    {SDLK_l, WPAD_BUTTON_RIGHT},
};
// The pad counts 1 and 2 only once held a while; a tap of a key or button
// that stands for them is held at least this long.
constexpr int64_t kMinOneTwoHoldMs = 200;
// The second player's pointer follows the right stick at this many
// half-screens a second at a full push.
constexpr float kStickPointerSpeed = 1.5f;

struct KeyMotion {
    SDL_Keycode key;
    MotionKind kind;
};
const KeyMotion kKeyMotions[] = {
    {SDLK_q, MotionKind::kSwingLeft}, {SDLK_e, MotionKind::kSwingRight}, {SDLK_r, MotionKind::kSwingUp},
    {SDLK_f, MotionKind::kSwingDown}, {SDLK_v, MotionKind::kArcDown},    {SDLK_t, MotionKind::kThrust},
    {SDLK_o, MotionKind::kLift},      {SDLK_b, MotionKind::kStabDown},   {SDLK_u, MotionKind::kStab},
    {SDLK_n, MotionKind::kTwistCcw},  {SDLK_m, MotionKind::kTwistCw},
};

const struct {
    SDL_GameControllerButton button;
    uint32_t bit;
} kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, WPAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_B, WPAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_X, WPAD_BUTTON_1},
    {SDL_CONTROLLER_BUTTON_Y, WPAD_BUTTON_2},
    {SDL_CONTROLLER_BUTTON_START, WPAD_BUTTON_PLUS},
    {SDL_CONTROLLER_BUTTON_BACK, WPAD_BUTTON_MINUS},
    {SDL_CONTROLLER_BUTTON_GUIDE, WPAD_BUTTON_HOME},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, WPAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, WPAD_BUTTON_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, WPAD_BUTTON_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, WPAD_BUTTON_RIGHT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, WPAD_BUTTON_C},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, WPAD_BUTTON_MENU},
};

float Axis(int16_t v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

int PlayerOf(SdlState& s, SDL_JoystickID id) {
    for (int p = 0; p < kPlayers; ++p) {
        if (s.controllers[p] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.controllers[p])) == id)
            return p;
    }
    return -1;
}

void UpdatePresence(SdlState& s) {
    for (int p = 0; p < kPlayers; ++p)
        s.input[p].present = s.controllers[p] != nullptr || (p == 0 && s.keyboard && !s.input[p].unplugged);
}

void AddController(SdlState& s, int deviceIndex) {
    for (int p = 0; p < kPlayers; ++p) {
        if (s.controllers[p]) continue;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) return;
        s.controllers[p] = c;
        Input& in = s.input[p];
        in.unplugged = false;
        in.padButtons = 0;
        in.padStick = in.rightStick = {0, 0};
        in.hasSensor = SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                       SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
        s.motorApplied[p] = false;
        UpdatePresence(s);
        return;
    }
    // More controllers than players: the extra ones stay unused.
}

void RemoveController(SdlState& s, SDL_JoystickID id) {
    const int p = PlayerOf(s, id);
    if (p < 0) return;
    SDL_GameControllerClose(s.controllers[p]);
    s.controllers[p] = nullptr;
    Input& in = s.input[p];
    in.padButtons = 0;
    in.padStick = in.rightStick = {0, 0};
    in.padShake = false;
    in.hasSensor = false;
    // Unplugging player 1's controller takes the remote away even though
    // the keyboard is there, so that the game shows its missing-controller
    // message; a key, a click or another controller brings it back.
    in.unplugged = true;
    UpdatePresence(s);
}

// Right-stick flicks: crossing the flick threshold outward starts a swing.
void RightStick(Input& in, Vec2 now) {
    auto crossed = [](float before, float after) { return std::fabs(before) < kFlick && std::fabs(after) >= kFlick; };
    if (crossed(in.rightStick.x, now.x))
        in.motions.push_back({now.x < 0 ? MotionKind::kSwingLeft : MotionKind::kSwingRight, false, true});
    if (crossed(in.rightStick.y, now.y))
        in.motions.push_back({now.y < 0 ? MotionKind::kSwingUp : MotionKind::kSwingDown, false, true});
    in.rightStick = now;
}

// The turn button a middle-button drag holds this frame, if any: dragged
// right turns the view right (the remote's right button), left turns it
// left. Each frame of turning uses up its share of the pixels dragged.
uint32_t DragTurnButton(Input& in) {
    if (std::fabs(in.dragPending) < kDragTurnPixels) return 0;
    const bool right = in.dragPending > 0.0f;
    in.dragPending -= right ? kDragTurnPixels : -kDragTurnPixels;
    return right ? WPAD_BUTTON_RIGHT : WPAD_BUTTON_LEFT;
}

void MousePosition(SdlState& s, Uint32 windowId, int x, int y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    Input& in = s.input[0];
    float px = 0.0f;
    float py = 0.0f;
    in.pointerInside = PointerFromWindow(x, y, ww, wh, s.aspect, &px, &py);
    if (in.pointerInside) in.pointer = {px, py};
}

}  // namespace

bool PointerFromWindow(int x, int y, int windowWidth, int windowHeight, float aspect, float* px, float* py) {
    if (windowWidth <= 0 || windowHeight <= 0 || !(aspect > 0.0f)) return false;
    // The picture's rectangle inside the window, with bars on two sides.
    float pw = static_cast<float>(windowWidth);
    float ph = static_cast<float>(windowHeight);
    if (pw / ph > aspect)
        pw = ph * aspect;
    else
        ph = pw / aspect;
    const float left = (static_cast<float>(windowWidth) - pw) / 2;
    const float top = (static_cast<float>(windowHeight) - ph) / 2;
    *px = (static_cast<float>(x) + 0.5f - left) / pw * 2 - 1;
    *py = (static_cast<float>(y) + 0.5f - top) / ph * 2 - 1;
    return *px >= -1 && *px <= 1 && *py >= -1 && *py <= 1;
}

void RemoteSdlInit() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        std::fprintf(stderr, "marrowfen: no game controllers (%s)\n", SDL_GetError());
    RemoteSdlAttachKeyboard();
}

void RemoteSdlAttachKeyboard() {
    SdlState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keyboard = true;
    UpdatePresence(s);
}

void RemoteSdlSetPictureAspect(int width, int height) {
    if (width <= 0 || height <= 0) return;
    std::lock_guard<std::mutex> guard(State().lock);
    State().aspect = static_cast<float>(width) / static_cast<float>(height);
}

bool RemoteSdlHandleEvent(const SDL_Event& e) {
    SdlState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    Input& kb = s.input[0];
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            bool used = false;
            if (down && kb.unplugged) {
                kb.unplugged = false;
                UpdatePresence(s);
            }
            for (const KeyButton& b : kKeyButtons) {
                if (b.key != k) continue;
                kb.keyButtons = down ? kb.keyButtons | b.bit : kb.keyButtons & ~b.bit;
                if (down) kb.tapped |= b.bit;
                if (down && !e.key.repeat) kb.oneTwoTapped |= b.bit & (WPAD_BUTTON_1 | WPAD_BUTTON_2);
                used = true;
            }
            const int stick = (k == SDLK_a || k == SDLK_LEFT)    ? 0
                              : (k == SDLK_d || k == SDLK_RIGHT) ? 1
                              : (k == SDLK_s || k == SDLK_DOWN)  ? 2
                              : (k == SDLK_w || k == SDLK_UP)    ? 3
                                                                 : -1;
            if (k == SDLK_LALT || k == SDLK_RALT) {
                kb.keyWalk = down;
                used = true;
            }
            if (stick >= 0) {
                kb.keyStick[stick] = down;
                if (down) kb.keyStickTapped[stick] = true;
                used = true;
            }
            const bool nunchuk = (e.key.keysym.mod & KMOD_CTRL) != 0;
            if (k == SDLK_x) {
                // Shaking lasts while the key is held; letting go stops both.
                if (down && !e.key.repeat) kb.keyShake[nunchuk ? 1 : 0] = true;
                if (!down) kb.keyShake[0] = kb.keyShake[1] = false;
                used = true;
            }
            for (const KeyMotion& m : kKeyMotions) {
                if (m.key != k) continue;
                if (down && !e.key.repeat) kb.motions.push_back({m.kind, nunchuk});
                used = true;
            }
            return used;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button == SDL_BUTTON_MIDDLE) {
                kb.dragTurn = e.type == SDL_MOUSEBUTTONDOWN;
                if (!kb.dragTurn) kb.dragPending = 0.0f;
                return true;
            }
            if (e.type == SDL_MOUSEBUTTONDOWN && kb.unplugged) {
                kb.unplugged = false;
                UpdatePresence(s);
            }
            uint32_t bit = 0;
            if (e.button.button == SDL_BUTTON_LEFT) bit = WPAD_BUTTON_A;
            if (e.button.button == SDL_BUTTON_RIGHT) bit = WPAD_BUTTON_B;
            if (!bit) return false;
            kb.mouseButtons = e.type == SDL_MOUSEBUTTONDOWN ? kb.mouseButtons | bit : kb.mouseButtons & ~bit;
            if (e.type == SDL_MOUSEBUTTONDOWN) kb.tapped |= bit;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // Each notch is one tap of the cross, up or down.
            const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (y == 0) return false;
            kb.wheel = std::clamp(kb.wheel - y, -8, 8);
            return true;
        }
        case SDL_MOUSEMOTION:
            MousePosition(s, e.motion.windowID, e.motion.x, e.motion.y);
            if (kb.dragTurn)
                kb.dragPending = std::clamp(kb.dragPending + static_cast<float>(e.motion.xrel), -kDragTurnMaxPending,
                                            kDragTurnMaxPending);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) kb.pointerInside = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has the focus never come up.
                kb.keyButtons = kb.mouseButtons = kb.tapped = 0;
                for (bool& b : kb.keyStick) b = false;
                for (bool& b : kb.keyStickTapped) b = false;
                kb.keyShake[0] = kb.keyShake[1] = false;
                kb.keyWalk = kb.dragTurn = false;
                kb.dragPending = 0.0f;
            }
            return false;
        case SDL_CONTROLLERDEVICEADDED:
            AddController(s, e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(s, e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int p = PlayerOf(s, e.cbutton.which);
            if (p < 0) return false;
            Input& in = s.input[p];
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            for (const auto& b : kPadButtons) {
                if (b.button != e.cbutton.button) continue;
                in.padButtons = down ? in.padButtons | b.bit : in.padButtons & ~b.bit;
                if (down) in.tapped |= b.bit;
                if (down) in.oneTwoTapped |= b.bit & (WPAD_BUTTON_1 | WPAD_BUTTON_2);
            }
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) in.padShake = down;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK && down)
                in.motions.push_back({MotionKind::kStab, false});
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int p = PlayerOf(s, e.caxis.which);
            if (p < 0) return false;
            Input& in = s.input[p];
            const float v = Axis(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: in.padStick.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: in.padStick.y = -v; break;  // SDL's y is down
                case SDL_CONTROLLER_AXIS_RIGHTX: RightStick(in, {v, in.rightStick.y}); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: RightStick(in, {in.rightStick.x, v}); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    in.padButtons = v > kTrigger ? in.padButtons | WPAD_BUTTON_Z : in.padButtons & ~WPAD_BUTTON_Z;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    if (v > kTrigger && !in.padThrustHeld) in.motions.push_back({MotionKind::kThrust, false});
                    in.padThrustHeld = v > kTrigger;
                    break;
                default: break;
            }
            return true;
        }
        case SDL_CONTROLLERSENSORUPDATE: {
            const int p = PlayerOf(s, e.csensor.which);
            if (p < 0 || e.csensor.sensor != SDL_SENSOR_ACCEL) return false;
            // SDL: x right, y up, z towards the player, in m/s². The remote
            // held upright reads gravity along its -y.
            const float* d = e.csensor.data;
            s.input[p].sensorAcc = {d[0] / kStandardGravity, -d[2] / kStandardGravity, d[1] / kStandardGravity};
            return true;
        }
        default:
            return false;
    }
}

void RemoteSdlService() {
    SdlState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (int p = 0; p < kPlayers; ++p) {
        if (!s.controllers[p] || s.motorApplied[p] == s.motor[p]) continue;
        // The remote's motor is on or off; a controller gets a strong rumble
        // that the next change or its own time limit ends.
        SDL_GameControllerRumble(s.controllers[p], s.motor[p] ? 0xC000 : 0, s.motor[p] ? 0xC000 : 0,
                                 s.motor[p] ? 5000 : 0);
        s.motorApplied[p] = s.motor[p];
    }
}

void RemoteSdlShutdown() {
    SdlState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (SDL_GameController*& c : s.controllers) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
    s.keyboard = false;
    for (Input& in : s.input) in = Input{};
    for (bool& c : s.connected) c = false;
    UpdatePresence(s);
}

void RemoteSdlFrame(int64_t nowMs) {
    SdlState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (int p = 0; p < kPlayers; ++p) {
            Input& in = s.input[p];
            if (in.present != s.connected[p]) {
                s.connected[p] = in.present;
                if (in.present)
                    Connect(p, WPAD_DEV_FREESTYLE);
                else
                    Disconnect(p);
            }
            Device& d = DeviceOf(p);
            // A tap shorter than a frame still shows for one frame, and a
            // tap of 1 or 2 long enough for the pad to count it.
            uint32_t held = 0;
            const uint32_t oneTwo[2] = {WPAD_BUTTON_1, WPAD_BUTTON_2};
            for (int i = 0; i < 2; ++i) {
                if (in.oneTwoTapped & oneTwo[i]) in.oneTwoUntil[i] = nowMs + kMinOneTwoHoldMs;
                if (nowMs < in.oneTwoUntil[i]) held |= oneTwo[i];
            }
            in.oneTwoTapped = 0;
            uint32_t wheel = 0;
            if (in.wheel != 0 && !(d.buttons & (WPAD_BUTTON_UP | WPAD_BUTTON_DOWN))) {
                // A notch shows for one frame with a frame let go between two.
                wheel = in.wheel < 0 ? WPAD_BUTTON_UP : WPAD_BUTTON_DOWN;
                in.wheel += in.wheel < 0 ? 1 : -1;
            }
            d.buttons = in.keyButtons | in.padButtons | in.mouseButtons | in.tapped | held | wheel | DragTurnButton(in);
            in.tapped = 0;
            Vec2 stick = in.padStick;
            // A stick key tapped within a frame pushes the stick for that
            // frame, as a tapped button shows.
            bool keys[4];
            for (int i = 0; i < 4; ++i) {
                keys[i] = in.keyStick[i] || in.keyStickTapped[i];
                in.keyStickTapped[i] = false;
            }
            const float kx = static_cast<float>(keys[1]) - static_cast<float>(keys[0]);
            const float ky = static_cast<float>(keys[3]) - static_cast<float>(keys[2]);
            if (kx != 0 || ky != 0) {
                const float len = std::sqrt(kx * kx + ky * ky) / (in.keyWalk ? kWalkStick : 1.0f);
                stick = {kx / len, ky / len};
            }
            d.stick = stick;
            // The second player has no mouse: the right stick moves his
            // pointer, which stays on the screen. The first player's right
            // stick moves his only while the game reads his pointer (the
            // menus, aiming); otherwise its flicks are his swings.
            const bool stickPointer =
                s.controllers[p] != nullptr && (p == 1 || (p == 0 && PointerReadingOn(0)));
            if (stickPointer) {
                const float step = kStickPointerSpeed * static_cast<float>(std::max<int64_t>(0, nowMs - in.lastFrameMs)) / 1000.0f;
                const float dead = 0.2f;
                auto move = [&](float v) { return std::fabs(v) < dead ? 0.0f : v * std::min(step, 0.1f); };
                const bool pushed = std::fabs(in.rightStick.x) >= dead || std::fabs(in.rightStick.y) >= dead;
                if (p == 1 || pushed) {
                    in.pointer = {std::clamp(in.pointer.x + move(in.rightStick.x), -1.0f, 1.0f),
                                  std::clamp(in.pointer.y + move(in.rightStick.y), -1.0f, 1.0f)};
                    in.pointerInside = true;
                }
                if (p == 0)
                    in.motions.erase(std::remove_if(in.motions.begin(), in.motions.end(),
                                                    [](const PendingMotion& m) { return m.rightStick; }),
                                     in.motions.end());
            }
            in.lastFrameMs = nowMs;
            d.pointerOnScreen = in.pointerInside;
            d.pointer = in.pointer;
            d.remoteSensor = in.hasSensor;
            d.remoteAcc = in.sensorAcc;
            for (const PendingMotion& m : in.motions) (m.nunchuk ? d.nunchukMotion : d.remoteMotion).Play(m.kind);
            in.motions.clear();
            const bool shakeRemote = in.keyShake[0] || in.padShake;
            if (shakeRemote != d.remoteMotion.IsShaking()) d.remoteMotion.SetShaking(shakeRemote);
            if (in.keyShake[1] != d.nunchukMotion.IsShaking()) d.nunchukMotion.SetShaking(in.keyShake[1]);
            s.motor[p] = MotorOn(p);
        }
    }
    MakeSamplesUntil(nowMs);
}

}  // namespace remote
