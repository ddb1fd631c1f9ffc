/*
 * Turns each input event of pad 0 into requests on the ActionIntention of the ped in
 * g_Controller0Ped. One event yields the request the action map gives its button, followed by the
 * extras ExtraRequests picks for the same button, and all of them get the same state, charge or
 * release. A disabled input manager clears the intention instead, and a locked button is turned
 * into a release rather than dropped. The handler returns false on every path, whether or not it
 * used the event.
 */
#include "game/peds/PlayerUserInputHandler.h"

#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "game/core/CameraService.h"
#include "game/core/CameraZoom.h"
#include "game/core/HudService.h"
#include "game/tuning/ActionMapButes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/world/World.h"

namespace {

using Request = ActionIntention::ActionRequest;
using State = ActionIntention::ActionRequestState;

// ExtraRequests writes without a bounds check, so no case may add more than this. The fullest,
// INPUT_DOWN, adds at most four: two fixed ones, one of crouch or jump, and the taunt.
constexpr int kMaxExtra = 6;

// The requests a button adds to its mapped one.
int ExtraRequests(UserInput::Type type, const CPed& ped, Request* out) {
    int n = 0;
    switch (type) {
        case UserInput::INPUT_RIGHT: out[n++] = ActionIntention::TAUNT_NEG; break;
        case UserInput::INPUT_C:
            out[n++] = ActionIntention::LOCK;
            out[n++] = ActionIntention::DGB_SWITCH;
            break;
        case UserInput::INPUT_B:
            out[n++] = ActionIntention::WEAPON;
            out[n++] = ActionIntention::DGB_PASS;
            break;
        case UserInput::INPUT_Z:
            out[n++] = ActionIntention::ACTION;
            out[n++] = ActionIntention::GRAPPLE;
            break;
        case UserInput::INPUT_A:
            out[n++] = ActionIntention::TURBO;
            out[n++] = ActionIntention::DGB_CATCH;
            break;
        case UserInput::INPUT_SHAKE_REMOTE: out[n++] = ActionIntention::DGB_THROW; break;
        case UserInput::INPUT_DOWN: {
            out[n++] = ActionIntention::DGB_JUMP;
            out[n++] = ActionIntention::DGB_DODGE;
            const bool noZoom = !CameraZoom().CameraZoomed();
            const bool follow = CameraService().Mode() == kCameraModeFollow;
            // The order matters: holding Z crouches whatever the camera does, a ped already
            // crouching stands up before it can jump, and only then is a jump offered. While the
            // camera is zoomed, only the first branch can add anything.
            if (Platform_GetUserInputState(UserInput::INPUT_Z, 0) != 0.0f && !ped.m_PedFlags.Get(kPedFlagSkateboarding))
                out[n++] = ActionIntention::CROUCH;
            else if (ped.m_PedFlags.Get(kPedFlagCrouching) && noZoom && follow)
                out[n++] = ActionIntention::CROUCH;  // getting up
            else if (noZoom && !ped.m_PedFlags.Get(kPedFlagCrawling) && follow)
                out[n++] = ActionIntention::JUMP;
            if (HudService().SocialVisible()) out[n++] = ActionIntention::TAUNT_POS;
            break;
        }
        default: break;
    }
    return n;
}

}  // namespace

bool PlayerUserInputHandler::HandleUserInput(const UserInput& input) {
    if (input.m_Pad != 0) return false;
    CPed* ped = g_Controller0Ped;
    if (!ped) return false;
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return false;
    // Clearing matters because the button's release may arrive while input is off and would not
    // reach SetActionRequest.
    if (!g_UserInputManager.IsInputEnabled()) {
        intention->Clear();
        return false;
    }
    const int type = input.m_Type;
    // The type indexes m_ButtonAllowed and m_Requests below, so it has to be checked first.
    if (type < 0 || type >= ActionMapButes::kTypes) return false;

    const CPlayerInfo& player = CWorld::Player;
    const bool locked = player.m_ButtonLock != 0 && !player.m_ButtonAllowed[type];
    // The comparison is exact, so even a slight analogue value such as 0.01 charges the request.
    const State::ActivationState state = locked || input.m_Value == 0.0f ? State::RELEASE : State::CHARGE;

    Request requests[1 + kMaxExtra];
    const ActionMapButes* map = ActionMapButes::s_pActionMapButes;
    // Without an action map the first request is NONE, but the button's extras are still sent.
    requests[0] = map ? static_cast<Request>(map->m_Requests[type]) : ActionIntention::NONE;
    const int count = 1 + ExtraRequests(input.m_Type, *ped, requests + 1);
    for (int i = 0; i < count; ++i) {
        intention->SetActionRequest(requests[i], state, 0.0f);
        // A forced release forgets when the request was made before.
        State* s = locked ? intention->GetActionRequestState(requests[i]) : nullptr;
        if (s) s->resetActivationTimeHistory();
    }
    return false;
}
