/*
 * Owns one controller per camera type and decides which of them writes the view. Requests for
 * another camera are stored in a single pending slot, and the camera action tree is then stepped
 * to take them up; applying one switches the type and cuts, starts a blend or reverses it. The
 * frame update runs the tree, zoom and input first, then the current controller, or both
 * controllers of a blend in turn, and finally repairs the frame and derives the inverse matrix and
 * frustum from it. StartUp has to come before Reset for the tree to play, and the frame matrix,
 * heading and FOV are shared by all controllers.
 */
#include "game/camera/CameraManager.h"

#include <cmath>

#include "base/Maths.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/controllers/ArcadeCameraController.h"
#include "game/camera/controllers/CoasterCameraController.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/camera/controllers/CutsceneCameraController.h"
#include "game/camera/controllers/FightCamCtrl.h"
#include "game/camera/controllers/FirstPersonCameraController.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/camera/controllers/OffsetCameraController.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/camera/controllers/StoreCameraController.h"
#include "game/camera/controllers/VehicleCameraController.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/world/World.h"

CameraManager g_CameraManager;
// The action context gets the address of this value in StartUp, so it has to live as long as the
// program.
float CameraManager::s_fParametric = 0.0f;

namespace {

constexpr const char* kCameraTreePath = "/Global/Camera/CameraActions";
constexpr const char* kCameraTreeFile = "Act/CameraActions.act";
// The world counts as the square from -900 to 900 on x and y.
constexpr float kWorldHalfSize = 900.0f;

// A ped is being hit while its action controller plays the hit tree.
bool FollowTargetGettingHit(CEntity* target) {
    // The type is checked first because the static cast below would be invalid for any other
    // entity.
    if (target == nullptr || !target->IsType(CPed::GetCPed())) return false;
    ActionController* controller = static_cast<CPed*>(target)->GetActionController();
    return controller != nullptr && controller->IsPlaying("HitTree", true, true);
}

bool Pressed(UserInput::Type type) { return Platform_GetUserInputState(type, 0) != 0.0f; }

void DisableRemotePointers() {
    for (int pad = 0; pad < 2; ++pad)
        if (Pad* p = CPads::GetPad(pad)) p->disableWiimotePointer();
}

CameraController& NoController() {
    static CameraController s_None;
    return s_None;
}

}  // namespace

// The caller owns the new controller; an unlisted type gets the base, never null.
CameraController* CameraManager::CreateController(int type) {
    switch (type) {
        case CAMERA_FOLLOW: return new FollowCameraController3();
        case CAMERA_VEHICLE: return new VehicleCameraController();
        case CAMERA_FIGHT: return new FightCamCtrl();
        case CAMERA_STORE: return new StoreCameraController();
        case CAMERA_COASTER: return new CoasterCameraController();
        case CAMERA_ARCADE: return new ArcadeCameraController();
        case CAMERA_CUTSCENE: return new CutsceneCameraController();
        case CAMERA_SCRIPT: return new ScriptCameraController();
        case CAMERA_FIRST_PERSON: return new FirstPersonCameraController();
        case CAMERA_CONVERSATION: return new ConvCamCtrl();
        case CAMERA_OFFSET: return new OffsetCameraController();
        // Slots 0, 5, 6 and 11, and the controllers not built yet, keep the
        // do-nothing base, which asks for the follow camera.
        default: return new CameraController();
    }
}

CameraManager::CameraManager() {
    // Looking along +y from the origin until a controller writes the frame.
    m_OwnFrame.right = CVector(-1.0f, 0.0f, 0.0f);
    // In this frame the up field carries the view direction and the forward field the upward axis.
    m_OwnFrame.forward = CVector(0.0f, 0.0f, 1.0f);
    m_OwnFrame.up = CVector(0.0f, 1.0f, 0.0f);
    m_OwnFrame.pos = CVector(0.0f, 0.0f, 0.0f);
    // Gives the frustum valid planes for the starting frame before the first update.
    UpdateFrustum();
}

CameraManager::~CameraManager() { ShutDown(); }

// ---------------------------------------------------------------- Controllers

void CameraManager::StartUp() {
    MARROWFEN_TRACE("CameraManager::StartUp");
    m_bInLogicUpdate = false;
    m_bEnabled = true;
    m_bAllowScriptedChange = false;
    for (int type = 0; type < CAMERA_TYPE_COUNT; ++type)
        if (m_Controllers[type] == nullptr) m_Controllers[type] = CreateController(type);
    for (CameraController* controller : m_Controllers) controller->StartUp();
    m_FadeState = m_FadeTarget = FADE_CLEAR;
    m_fFadeDuration = m_fFadeStart = m_fFadeAlpha = 0.0f;
    m_vecVelocity = m_vecLookAtVelocity = CVector(0.0f, 0.0f, 0.0f);
    // The controller and its context are made once and kept over a repeated StartUp; the context's
    // ped and parametric pointer are set again each time.
    if (m_pActionController == nullptr) {
        CMemIdScope memId(33);
        m_pActionController = new ActionController();
        m_pActionContext = new ActionContext();
    }
    m_pActionContext->m_Ped = FindPlayerPed();
    m_pActionContext->m_pParametricValue = &s_fParametric;
    for (auto& button : m_CameraButtons) button[0] = button[1] = 0;
    m_fDebugRoll = 0.0f;
    m_bOverrideFOV = false;
}

// Clears every pointer it frees, so the destructor may run it again after an explicit call.
// Afterwards GetController falls back to the idle controller and UpdateLogic returns early.
void CameraManager::ShutDown() {
    for (CameraController*& controller : m_Controllers) {
        if (controller != nullptr) controller->ShutDown();
        delete controller;
        controller = nullptr;
    }
    delete m_pActionController;
    m_pActionController = nullptr;
    delete m_pActionContext;
    m_pActionContext = nullptr;
}

// Puts the manager back to the follow camera behind the player, with default view, rates, zoom and
// fade colour, then restarts the camera tree. It is also the recovery path when the frame leaves
// the world.
void CameraManager::Reset() {
    MARROWFEN_TRACE("CameraManager::Reset");
    m_CurrentCameraType = CAMERA_FOLLOW;
    m_PreviousCameraType = CAMERA_NONE;
    m_DesiredChange.m_Type = CAMERA_FOLLOW;
    DisableRemotePointers();
    m_fLODDistMultiplier = 1.0f;
    m_fHeading = 0.0f;
    m_bBorderMode = false;
    SetScreenFadeColour(0, 0, 0, 255);
    m_ControlScheme = 1;
    // The player record's stick rates: yaw at 88, pitch at 92 (their
    // defaults without a tuning tree).
    const PlayerButes* butes = PlayerButes::s_pPlayerButes;
    SetControlStickRate(butes != nullptr ? butes->m_f92 : 0.1f, butes != nullptr ? butes->m_f88 : 5.0f);
    m_fDeadZoneX = m_fDeadZoneY = 0.0f;
    m_fZoomTargetFOV = m_fZoomFOV = DefaultFOV();
    m_ZoomMode = ZOOM_OFF;
    m_ZoomStart = m_ZoomDuration = 0;
    m_fBlurStrength = 0.0f;
    m_fBlurRate = 0.1f;
    m_BlurScale = 128;
    m_bZoomControl = true;
    m_fDebugRoll = 0.0f;
    m_RotationLimit.SetEnabled(false);
    m_RotationLimit.SetEntity(nullptr);
    // The target is set before the controllers are reset, so a Reset that looks at it finds the
    // new one.
    SetFollowTarget(FindPlayerPed());
    m_FightTarget = nullptr;
    for (int type = 0; type < CAMERA_TYPE_COUNT; ++type) GetController(type)->Reset();
    // Set after the controllers' resets, so the default view stands whatever they wrote.
    m_fFOV = DefaultFOV();
    m_bEnabled = true;
    m_bAllowScriptedChange = false;

    // Before StartUp or after ShutDown there is no tree to restart, and the rest of the reset is
    // already done.
    if (m_pActionController == nullptr) return;
    ActionNode* tree = ActionNode::Find(kCameraTreePath, nullptr);
    // The tree file is loaded only when the node is not found, so later resets reuse the loaded
    // tree.
    if (tree == nullptr) {
        ActionNode::Load(kCameraTreeFile, nullptr, nullptr);
        tree = ActionNode::Find(kCameraTreePath, nullptr);
    }
    m_pActionController->SetContext(m_pActionContext);
    m_pActionContext->m_pController = m_pActionController;
    m_pActionContext->SetOpeningBranchRoot(tree);
    if (tree != nullptr && FindPlayerPed() != nullptr) m_pActionContext->PlayOpeningBranch();
}

// Never returns null: a type out of range, such as CAMERA_NONE would be if negative, or an empty
// slot gives the idle controller.
CameraController* CameraManager::GetController(int type) const {
    if (type < 0 || type >= CAMERA_TYPE_COUNT || m_Controllers[type] == nullptr) return &NoController();
    return m_Controllers[type];
}

// Takes ownership of the controller in every case, deleting it when the type is out of range. Null
// puts the base controller in the slot, so the slot is not left empty.
void CameraManager::SetCameraController(int type, CameraController* controller) {
    if (type < 0 || type >= CAMERA_TYPE_COUNT) {
        delete controller;
        return;
    }
    delete m_Controllers[type];
    m_Controllers[type] = controller != nullptr ? controller : new CameraController();
}

CameraController* CameraManager::ActivateGet(int type) {
    // Only a request: a locked manager may drop it.
    if (type != m_CurrentCameraType) SetControlMode(type, 0, true, nullptr, CHANGE_ORDINARY);
    return GetController(type);
}

void CameraManager::SetShot(int type, const char* name) {
    if (m_bEnabled) GetController(type)->SetShot(name);
}

// During a blend the shot must reach the stored side that belongs to the current camera, since the
// next update restores each side from its store and would lose a change made only to the frame.
void CameraManager::SetShot(const char* name) {
    if (!m_bEnabled) return;
    if (!g_CamBlendInfo.IsBlending()) {
        GetCurrentController()->SetShot(name);
        return;
    }
    for (int side = 0; side < 2; ++side) {
        if (g_CamBlendInfo.GetCam(side) != m_CurrentCameraType) continue;
        // The side is loaded into the frame first because the controller works on the shared
        // frame, heading and FOV; the result is stored back afterwards.
        RestoreBlendSide(side);
        GetCurrentController()->SetShot(name);
        UpdateHeading();
        SaveBlendSide(side);
    }
}

void CameraManager::SetFollowTarget(CEntity* entity) {
    // Null means the player, and Update relies on this to find a new target when the old one is
    // gone.
    m_FollowTarget = entity != nullptr ? entity : static_cast<CEntity*>(FindPlayerPed());
    if (m_pActionContext != nullptr) {
        CPed* ped = entity != nullptr && entity->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(entity) : nullptr;
        m_pActionContext->m_Ped = ped;
    }
}

// Switches the free-standing debug view on or off without touching the current camera type, so the
// game's own camera keeps running underneath it.
void CameraManager::SetDebugControlMode(int type) {
    m_Debug.m_Mode = type;
    if (type == CAMERA_NONE) return;
    CameraBlendInfo::SaveMatrix(&m_Debug.m_DebugMatrix, FrameMatrix());
    // The game camera starts from the same view, which the next update puts
    // back into the frame for the game's own controllers.
    m_Debug.m_GameMatrix = m_Debug.m_DebugMatrix;
    m_Debug.m_fGameHeading = m_Debug.m_fDebugHeading = m_fHeading;
    m_Debug.m_fGameFOV = m_Debug.m_fDebugFOV = m_fFOV;
    GetController(type)->Reset();
}

bool CameraManager::HandleUserInput(const UserInput& input) {
    // A debug controller that handles the input ends debug mode; the game's current controller is
    // still offered the same input.
    if (m_Debug.m_Mode != CAMERA_NONE && GetController(m_Debug.m_Mode)->HandleUserInput(input))
        SetDebugControlMode(CAMERA_NONE);
    if (GetCurrentController()->HandleUserInput(input)) return true;
    // An unhandled input with a value of 0 or less is reported as handled, so only real presses
    // are passed on.
    return input.m_Value <= 0.0f;
}

// Needs both a pending request of a scripted kind and the permission flag; either alone gives
// false.
bool CameraManager::GetAllowCameraScriptedChange() const {
    const int type = m_DesiredChange.m_ChangeType;
    return (type == CHANGE_SCRIPTED || type == CHANGE_SCRIPTED2) && m_bAllowScriptedChange;
}

void CameraManager::ResetActiveCamera() {
    // The default view is set before the controller's reset, which leaves the controller free to
    // choose its own.
    m_fFOV = DefaultFOV();
    GetCurrentController()->Reset();
}

void CameraManager::ResetActiveCameraWithDirection(const CVector& direction) {
    m_fFOV = DefaultFOV();
    GetCurrentController()->ResetWithDirection(direction);
}

void CameraManager::ResetActiveCameraToPosition(const CVector& position, bool flag) {
    m_fFOV = DefaultFOV();
    GetCurrentController()->ReseToPosition(position, flag);
}

// ---------------------------------------------------------------- Change protocol

void CameraManager::SetControlMode(int type, int blendMs, bool reset, const char* shot, int changeType) {
    // There is one pending slot, so a later request replaces one not yet taken up. The shot is
    // kept as a pointer, so its text must stay valid until then.
    m_DesiredChange.m_Type = type;
    m_DesiredChange.m_BlendMs = blendMs;
    m_DesiredChange.m_bReset = reset;
    m_DesiredChange.m_pShot = shot;
    m_DesiredChange.m_ChangeType = changeType;
    // From inside the tree's own update the request waits for the tree's
    // next half step instead of running the controller again within itself.
    if (m_bInLogicUpdate) return;
    // Outside the tree's update the tree is stepped right away, without sampling the buttons, so
    // the request can take effect before this returns.
    UpdateLogic(false);
}

// Samples the camera buttons if asked, then advances the camera tree by one frame in two halves.
// Requests made by controllers are picked up here.
void CameraManager::UpdateLogic(bool sampleInput) {
    if (sampleInput && g_UserInputManager.IsInputEnabled()) {
        // Slot 1 keeps the previous sample, so the tree can tell a new press from a held button.
        for (auto& button : m_CameraButtons) button[1] = button[0];
        const CPed* player = FindPlayerPed();
        // The push counts as a zoom only while neither the analog nor the automatic zoom is
        // active.
        const bool zoomPush = Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_DOWN, 0) &&
                              s_fAnalogZoomLevel <= 0.0f &&
                              s_iAutoZoomLevel == 0;
        m_CameraButtons[0][0] = player != nullptr && player->GetTarget() != nullptr && Pressed(UserInput::INPUT_C);
        m_CameraButtons[1][0] = Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_UP, 0);
        m_CameraButtons[2][0] = Pressed(UserInput::INPUT_A) ||
                                (GetCameraHooks().HudComponentState(20) == 2 && Pressed(UserInput::INPUT_B)) || zoomPush;
        m_CameraButtons[3][0] = Pressed(UserInput::INPUT_C);
        m_CameraButtons[4][0] = Pressed(UserInput::INPUT_B);
        m_CameraButtons[5][0] = 0;
        m_CameraButtons[6][0] = Pressed(UserInput::INPUT_A);
        m_CameraButtons[7][0] = Pressed(UserInput::INPUT_UP);
        m_CameraButtons[8][0] = Pressed(UserInput::INPUT_DOWN);
    }
    // Without a target or a tree nothing is stepped, and a pending request simply stays in its
    // slot.
    if (m_FollowTarget.Get() == nullptr || m_pActionController == nullptr) return;
    // Half of the frame's time step over 50, so the two steps together cover the frame once.
    const float half = 0.5f * (CTimer::ms_fTimeStep / 50.0f);
    // While this is set SetControlMode only stores its request, which prevents the tree from being
    // entered again from within itself.
    m_bInLogicUpdate = true;
    for (int step = 0; step < 2; ++step) {
        // The tree starts again from its top whenever it has finished, also
        // before the second half step, so that a request made during the
        // first one is taken up within the same update.
        if (m_pActionController->GetCurrentNode() == nullptr) m_pActionContext->PlayOpeningBranch();
        m_pActionController->Update(half);
        // A press is an edge only in the first half step.
        if (step == 0)
            for (auto& button : m_CameraButtons) button[1] = button[0];
    }
    m_bInLogicUpdate = false;
}

// Applies a request: checks permission, switches type, prepares the new controller, then chooses
// between a cut, a new blend and a reversed one.
void CameraManager::ActualSetControlMode(CameraDesiredChange& request) {
    // Applied from a copy with the pending type cleared first: a controller
    // that asks for another change while this one is applied (its Reset or
    // Switch) leaves that request pending for the tree's next half step
    // instead of having it wiped at the end.
    const CameraDesiredChange change = request;
    const bool scripted =
        (change.m_ChangeType == CHANGE_SCRIPTED || change.m_ChangeType == CHANGE_SCRIPTED2) && m_bAllowScriptedChange;
    // A disabled manager drops the request rather than keeping it for later, unless it is scripted
    // and scripted changes are allowed.
    if (!m_bEnabled && !scripted) {
        m_DesiredChange.m_Type = CAMERA_NONE;
        return;
    }
    m_DesiredChange.m_Type = CAMERA_NONE;
    GetCameraHooks().Clear3DOverlay();
    const int type = change.m_Type;
    // A request for the camera already in use does nothing without a shot, even with the reset
    // flag set. The base controller's request for the follow camera every frame therefore does not
    // keep resetting it.
    if (type == m_CurrentCameraType) {
        if (change.m_pShot != nullptr) {
            GetCurrentController()->SetShot(change.m_pShot);
            if (change.m_bReset) GetCurrentController()->Reset();
        }
        return;
    }
    // Both types are updated before the controller is called, so its Reset or Switch already sees
    // itself as the current camera.
    m_PreviousCameraType = m_CurrentCameraType;
    m_CurrentCameraType = type;
    if (type == CAMERA_FOLLOW) DisableRemotePointers();
    CameraController* controller = GetController(type);
    // The shot goes in before the reset, so the reset can start from it.
    if (change.m_pShot != nullptr) controller->SetShot(change.m_pShot);
    if (change.m_bReset) controller->Reset();
    else controller->Switch();
    GetCameraHooks().ClearCrossHair();

    // First person is always cut to, whatever blend time was asked for.
    const bool wanted = change.m_BlendMs > 0 && type != CAMERA_FIRST_PERSON;
    if (wanted && g_CamBlendInfo.IsBlending()) {
        // Going from follow to vehicle and asking for follow midway returns to side 0, so the
        // blend is reversed; asking for vehicle again on the way back returns to side 1. A third
        // type has no stored side, so the blend ends and the view cuts.
        const bool backToSide0 = type == g_CamBlendInfo.GetCam(0) && g_CamBlendInfo.IsBlendingIn();
        const bool backToSide1 = type == g_CamBlendInfo.GetCam(1) && !g_CamBlendInfo.m_bForward;
        if (backToSide0 || backToSide1) g_CamBlendInfo.Reverse(change.m_BlendMs);
        else g_CamBlendInfo.Stop();
    } else if (wanted) {
        // Both sides start from the same frame, heading and FOV; the next update lets each side's
        // controller move its own copy.
        SaveBlendSide(0);
        SaveBlendSide(1);
        g_CamBlendInfo.Start(m_PreviousCameraType, m_CurrentCameraType, change.m_BlendMs);
    } else {
        g_CamBlendInfo.Stop();
        CEntity* target = m_FollowTarget.Get();
        if (target != nullptr && target->GetType() == ENTITY_TYPE_PED) {
            CPed* ped = static_cast<CPed*>(target);
            // After a cut a ped target is made fully opaque again, unless its flag 28 is set.
            if (!ped->m_PedFlags.Get(28)) ped->SetAlpha(255, false);
        }
    }
}

void CameraManager::SaveBlendSide(int side) { g_CamBlendInfo.Save(side, FrameMatrix(), m_fHeading, GetFOV()); }

// Loads a stored side into the shared frame, heading and FOV so that its controller continues from
// its own last view. The FOV goes through SetFOV, so it ends a zoom and is ignored while the
// override is on.
void CameraManager::RestoreBlendSide(int side) {
    float heading = 0.0f, fov = 0.0f;
    g_CamBlendInfo.Restore(side, &FrameMatrix(), &heading, &fov);
    CommitFrame();
    m_fHeading = heading;
    SetFOV(fov);
}

// ---------------------------------------------------------------- Frame

void CameraManager::UpdateController() {
    GetCurrentController()->Update();
    // The limit is left out during a blend, when this runs once for each side.
    if (!g_CamBlendInfo.IsBlending()) m_RotationLimit.Update();
}

// Only x and y have a limit, but z must be finite too. An x of exactly 900 is still inside.
bool CameraManager::IsOutsideWorld(const CVector& p) {
    // Tested first because every comparison with NaN is false, so a NaN position would pass the
    // range test as inside.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    return std::fabs(p.x) > kWorldHalfSize || std::fabs(p.y) > kWorldHalfSize;
}

FollowCameraController3* CameraManager::GetFollowController() const {
    // Null when the follow slot holds another kind of controller, which SetCameraController
    // allows; callers have to check.
    return dynamic_cast<FollowCameraController3*>(GetController(CAMERA_FOLLOW));
}

bool CameraManager::IsLookingBack() const {
    if (m_CurrentCameraType != CAMERA_FOLLOW) return false;
    const FollowCameraController3* follow = GetFollowController();
    return follow != nullptr && follow->IsLookingBack();
}

// In the follow camera the controller's own movement direction is used instead of the view
// heading. Under the debug camera, and for other types, the plain heading is returned.
float CameraManager::GetHeadingForMovement() const {
    if (m_CurrentCameraType == CAMERA_FOLLOW && m_Debug.m_Mode == CAMERA_NONE) {
        if (const FollowCameraController3* follow = GetFollowController()) {
            const CVector d = follow->GetCameraDirForMovement();
            return CMaths::ATan2(d.x, d.y);
        }
    }
    return m_fHeading;
}

// The blend is stopped first, because its stored sides could bring the bad view back. The follow
// controller then runs at once, so this same frame already has a new view.
void CameraManager::StopBlendAndResetOnFailure() {
    g_CamBlendInfo.Stop();
    Reset();
    UpdateController();
    UpdateHeading();
}

// The per-frame entry. With the debug camera on, the game's view is swapped in for the game part
// and swapped out again, so both cameras advance while the frame ends up showing the debug one.
void CameraManager::Update() {
    MARROWFEN_TRACE("CameraManager::Update");
    const bool debug = m_Debug.m_Mode != CAMERA_NONE;
    if (debug) {
        // The frame still holds the debug view from the last update, and the game's controllers
        // must continue from their own.
        CameraBlendInfo::RestoreMatrix(m_Debug.m_GameMatrix, &FrameMatrix());
        CommitFrame();
        m_Debug.m_fDebugHeading = m_fHeading;
        m_Debug.m_fDebugFOV = m_fFOV;
        m_fHeading = m_Debug.m_fGameHeading;
        m_fFOV = m_Debug.m_fGameFOV;
    }
    const bool paused = CTimer::m_UserPause || CTimer::m_CodePause;
    // While paused the game part is skipped, except for this one type; the debug camera, the frame
    // repair and the fade still run.
    if (!paused || m_CurrentCameraType == CAMERA_FREE5) {
        if (m_FollowTarget.Get() == nullptr) SetFollowTarget(nullptr);
        const int t = m_CurrentCameraType;
        // These four cameras give way to the follow camera, with a cut and a reset, while the
        // target plays its hit reaction.
        if (FollowTargetGettingHit(m_FollowTarget.Get()) &&
            (t == CAMERA_FIRST_PERSON || t == CAMERA_OFFSET || t == CAMERA_CONVERSATION || t == CAMERA_SCRIPT))
            SetControlMode(CAMERA_FOLLOW, 0, true, nullptr, CHANGE_ORDINARY);
        // The tree runs before the controllers, so a camera change it applies is already seen in
        // this frame's view.
        UpdateLogic(true);
        UpdateZoom();
        UpdateNewInput();
        m_CameraOffset.PreUpdate();
        if (g_CamBlendInfo.IsBlending()) {
            // The current type is borrowed to pick each side's controller and is put back after
            // the mix.
            const int current = m_CurrentCameraType;
            for (int side = 0; side < 2; ++side) {
                m_CurrentCameraType = g_CamBlendInfo.GetCam(side);
                // Each side goes through load, update, heading and store in this order; without
                // the store the second side would overwrite the first one's progress.
                RestoreBlendSide(side);
                UpdateController();
                UpdateHeading();
                SaveBlendSide(side);
            }
            float heading = 0.0f, fov = 0.0f;
            g_CamBlendInfo.GetBlend(&FrameMatrix(), &heading, &fov);
            CommitFrame();
            m_fHeading = heading;
            SetFOV(fov);
            m_CurrentCameraType = current;
        } else {
            UpdateController();
            UpdateHeading();
        }
        // Runs after the view, mixed or not, has been settled, and pairs with the PreUpdate above.
        m_CameraOffset.Update();
    }
    if (debug) {
        // The game's result is put away before the debug view replaces it in the frame.
        CameraBlendInfo::SaveMatrix(&m_Debug.m_GameMatrix, FrameMatrix());
        CameraBlendInfo::RestoreMatrix(m_Debug.m_DebugMatrix, &FrameMatrix());
        m_Debug.m_fGameHeading = m_fHeading;
        m_Debug.m_fGameFOV = m_fFOV;
        m_fHeading = m_Debug.m_fDebugHeading;
        m_fFOV = m_Debug.m_fDebugFOV;
        GetController(m_Debug.m_Mode)->Update();
        // Stored before the roll is applied, so the roll is added afresh each frame and does not
        // build up.
        CameraBlendInfo::SaveMatrix(&m_Debug.m_DebugMatrix, FrameMatrix());
        UpdateHeading();
        m_Debug.m_fDebugHeading = m_fHeading;
        if (m_bDebugRollOn) {
            CMatrix& frame = FrameMatrix();
            const CVector pos = frame.pos;
            // With the position at zero the rotation turns only the axes; otherwise it would also
            // swing the camera around the world origin.
            frame.pos = CVector(0.0f, 0.0f, 0.0f);
            frame.PostConcatRotation(frame.up, m_fDebugRoll);
            frame.pos = pos;
        }
    }
    // The whole square, both axes, and anything not finite: the camera is
    // put back behind its target rather than left lost outside the world.
    if (m_bForceFailSafe || IsOutsideWorld(FrameMatrix().pos)) {
        m_bForceFailSafe = false;
        StopBlendAndResetOnFailure();
    }
    // Repeated rotation and mixing leave the axes slightly skewed, so they are squared up before
    // the inverse and the frustum are derived from them.
    FrameMatrix().Reorthogonalize();
    CommitFrame();
    UpdateInverseMatrix();
    UpdateFrustum();
    // Outside the pause test, so a fade is still polled while the game is paused.
    UpdateFade();
}

// Keeps the direction but limits the length to 10: (30, 40, 0) has length 50 and becomes (6, 8,
// 0). A zero vector never reaches the division.
void CameraManager::SetVelocity(const CVector& velocity) {
    m_vecVelocity = velocity;
    const float length = velocity.Magnitude();
    if (length > 10.0f) m_vecVelocity = velocity * (10.0f / length);
}
