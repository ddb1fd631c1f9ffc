/*
 * Runs one scripted conversation among a list of peds. Participants are added first; Start then
 * saves what it is about to change (camera type, created-by values, the action nodes of riders),
 * places and turns the peds, clears the space around their centre and plays the node on
 * participant 0, the lead. End walks the same list to put the saved values back, so the list, the
 * saved arrays and the centre must stay untouched in between. The arrays are indexed by
 * participant number, and a ped may vanish while the talk runs, which is why End tests the
 * pointers again.
 */
#include "game/hud/ConversationSystem.h"

#include <algorithm>
#include <cstring>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/core/MissionLookups.h"
#include "game/core/PunishmentService.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/tuning/CameraButes.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

ConversationSystem g_ConversationSystem;

namespace {

// The created-by value of a ped held by a conversation.
constexpr uint8_t kConversationCreatedBy = 2;
// Ground is searched from this far above a moved ped's new place, and the
// ped stands this far above what is found.
constexpr float kGroundSearchHeight = 1.5f;
constexpr float kGroundClearance = 0.3f;
constexpr const char* kIdleAnim = "C_PLAYER/IDLE";

const CinematicButes* ConversationTuning() { return CinematicButes::s_pCinematicButes; }

// The text table's name: the file's base name without its extension.
void ConversationTextName(const char* file, char (&out)[100]) {
    const char* base = std::strrchr(file, '\\');
    if (base == nullptr) base = std::strrchr(file, '/');
    base = base != nullptr ? base + 1 : file;
    size_t n = strnlen(base, sizeof out - 1);
    // The last four characters go as the extension: "Act/dialog.act" has the base "dialog.act", 10
    // characters, and gives "dialog". A base name of four characters or fewer gives an empty name.
    n = n > 4 ? n - 4 : 0;
    std::memcpy(out, base, n);
    out[n] = '\0';
}

// A participant's vehicle is held for the scene through its three flag
// bytes: set at the start, released at the end.
constexpr uint8_t kHoldFirst = 0x40;
constexpr uint8_t kHoldSecondSet = 0x30;
constexpr uint8_t kHoldSecondClear = 0x40;

void HoldVehicle(CVehicle* vehicle) {
    vehicle->m_vehicleFlags |= kHoldFirst;
    // Both changes to the second byte are made in one write: 0x30 goes on as 0x40 goes off, and
    // ReleaseVehicle turns the same bits the other way.
    vehicle->m_vehicleFlags2 = static_cast<uint8_t>((vehicle->m_vehicleFlags2 | kHoldSecondSet) & ~kHoldSecondClear);
    vehicle->m_vehicleFlags3 = 0;
}

void ReleaseVehicle(CVehicle* vehicle) {
    vehicle->m_vehicleFlags &= static_cast<uint8_t>(~kHoldFirst);
    vehicle->m_vehicleFlags2 = static_cast<uint8_t>((vehicle->m_vehicleFlags2 & ~kHoldSecondSet) | kHoldSecondClear);
}

ActionController* ControllerOf(CPed* ped) { return ped != nullptr ? ped->GetActionController() : nullptr; }

void SetLeadsConversation(CPed* ped, bool on) {
    if (ActionContext* context = ped != nullptr ? ped->GetContext() : nullptr) context->m_bLeadsConversation = on;
}

}  // namespace

CPed* ConversationSystem::GetPed(int index) const {
    return index >= 0 && index < m_nParticipants ? m_apPeds[index].Get() : nullptr;
}

bool ConversationSystem::AddPed(CPed* ped) {
    if (ped == nullptr || m_nParticipants >= kMaxParticipants) return false;
    m_apPeds[m_nParticipants++] = ped;
    return true;
}

void ConversationSystem::ResetPeds() {
    m_nParticipants = 0;
    m_nCurrentSpeaker = 0;
    for (CPedPtr& ped : m_apPeds) ped = nullptr;
}

bool ConversationSystem::Start(CPed* first, CPed* second, const char* file, const char* node) {
    if (m_bActive) return false;
    // The list is emptied before the arguments are known to be good. A null ped is not added,
    // which leaves fewer than two and makes the other Start refuse. The first ped added becomes
    // the lead.
    ResetPeds();
    AddPed(first);
    AddPed(second);
    return Start(file, node);
}

bool ConversationSystem::IsPedInConversation(const CPed* ped) const {
    if (!m_bActive || ped == nullptr) return false;
    for (int i = 0; i < m_nParticipants; ++i)
        if (m_apPeds[i].Get() == ped) return true;
    return false;
}

void ConversationSystem::VehicleDeletedNotify(CPed* ped) {
    for (int i = 0; i < m_nParticipants; ++i) {
        if (m_apPeds[i].Get() != ped) continue;
        m_abOnVehicle[i] = false;
        m_apVehicleNodes[i] = nullptr;
    }
}

void ConversationSystem::PlacePeds() {
    const CinematicButes* tuning = ConversationTuning();
    // The first participant that is a character trigger stays where it is and the rest are placed
    // around it; when none is one, participant 0 serves.
    int anchorIndex = 0;
    for (int i = 0; i < m_nParticipants; ++i) {
        if (MissionLookups().IsCharacterTrigger(m_apPeds[i])) {
            anchorIndex = i;
            break;
        }
    }
    const CVector anchor = m_apPeds[anchorIndex]->GetPosition();
    const float minimum = tuning != nullptr ? tuning->m_fMinParticipantDistance : 1.0f;
    const float maximum = tuning != nullptr ? tuning->m_fMaxParticipantDistance : 1.0f;
    for (int i = 0; i < m_nParticipants; ++i) {
        if (i == anchorIndex) continue;
        CPed* ped = m_apPeds[i];
        CVector d = ped->GetPosition() - anchor;
        // Distance is measured on the flat, so a ped on a step above the anchor is not pulled in
        // for the difference in height.
        d.z = 0.0f;
        const float distance = d.Magnitude();
        // A ped on the anchor's spot has no direction to be moved along.
        if (distance <= 0.0f) continue;
        // With limits of 1 and 2, a ped 4 away is scaled by 2 / 4 and ends 2 away on the line it
        // already stood on, while one at 1.5 keeps its spot. The lower limit must not exceed the
        // upper, as std::clamp requires.
        const float wanted = std::clamp(distance, minimum, maximum);
        CVector place = anchor + d * (wanted / distance);
        place.z = ped->GetPosition().z;
        bool found = false;
        const float ground = CWorld::FindGroundZFor3DCoord(place.x, place.y, place.z + kGroundSearchHeight, &found, 0);
        if (found) place.z = ground + kGroundClearance;
        // A rider is moved by way of the vehicle, so m_abOnVehicle has to be filled before this
        // method runs.
        if (m_abOnVehicle[i] && ped->GetMyVehicle() != nullptr)
            ped->GetMyVehicle()->Teleport(place);
        else
            ped->SetPosition(place);
    }
}

bool ConversationSystem::Start(const char* file, const char* node) {
    // Fewer than two peds make no conversation: refused before anything
    // changes.
    if (m_bActive || file == nullptr || m_nParticipants < 2) return false;
    // A listed ped can have been deleted since it was added, which leaves a null pointer inside
    // the count.
    for (int i = 0; i < m_nParticipants; ++i)
        if (m_apPeds[i] == nullptr) return false;
    const size_t n = strnlen(file, sizeof m_acFile - 1);
    std::memcpy(m_acFile, file, n);
    m_acFile[n] = '\0';

    char textName[100];
    ConversationTextName(m_acFile, textName);
    TextManager::LoadConversationText(textName);

    m_nSavedCameraType = g_CameraManager.m_CurrentCameraType;
    // First person is left for the follow camera, and the saved type is changed with it, so End
    // returns to follow.
    if (m_nSavedCameraType == CAMERA_FIRST_PERSON) {
        g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, false, nullptr, CameraManager::CHANGE_SCRIPTED);
        m_nSavedCameraType = CAMERA_FOLLOW;
    }

    PunishmentService().HoldForConversation(true);
    m_bActive = true;
    MARROWFEN_TRACE("ConversationSystem::Start", m_acFile, node != nullptr ? node : "");
    SetLeadsConversation(m_apPeds[0], true);
    m_nCurrentSpeaker = 0;

    // What a rider was doing is recorded before the lead's node is played, because End plays it
    // again.
    for (int i = 0; i < m_nParticipants; ++i) {
        CPed* ped = m_apPeds[i];
        CVehicle* vehicle = ped->GetMyVehicle();
        m_abOnVehicle[i] = vehicle != nullptr;
        m_apVehicleNodes[i] = nullptr;
        if (vehicle == nullptr) continue;
        if (ActionController* controller = ControllerOf(ped)) m_apVehicleNodes[i] = controller->GetCurrentNode();
        HoldVehicle(vehicle);
        if (AM_RenObj* object = vehicle->m_pAnimInstance)
            RV_AnimationManager::gAnimationManager.PlayAnimExclusive(object, 0, object->GetAnimTrack(0), 0, 1.0f,
                                                                     0.0f);
    }

    if (m_bMovePeds) PlacePeds();

    // The centre is taken after the peds were placed. It serves the turning, the clearing of the
    // area and, through m_vecCentre, the reopening of the grids in End.
    CVector sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < m_nParticipants; ++i) sum += m_apPeds[i]->GetPosition();
    const CVector centre = sum * (1.0f / static_cast<float>(m_nParticipants));
    if (m_bMovePeds) {
        for (int i = 0; i < m_nParticipants; ++i) {
            CPed* ped = m_apPeds[i];
            // For a rider it is the vehicle that is turned to the centre.
            CEntity* body = m_abOnVehicle[i] && ped->GetMyVehicle() != nullptr ? static_cast<CEntity*>(ped->GetMyVehicle())
                                                                               : static_cast<CEntity*>(ped);
            CVector to = centre - body->GetPosition();
            to.z = 0.0f;
            if (to.MagnitudeSqr() <= 0.0f) continue;
            const float heading = CGeneral::GetHeading(to);
            if (body == ped) ped->SetCurrentHeading(heading);
            body->SetHeading(heading, false);
        }
    }

    for (int i = 0; i < m_nParticipants; ++i) {
        CPed* ped = m_apPeds[i];
        if (!ped->IsPlayer()) ped->SetFacialAnimControl(true);
        m_aSavedCreatedBy[i] = ped->m_nCreatedBy;
        ped->SetCharCreatedBy(kConversationCreatedBy, false, false);
    }

    const CinematicButes* tuning = ConversationTuning();
    const float cleared = tuning != nullptr ? tuning->m_fClearedRadius : 5.0f;
    CPopulation::RemovePedsInSphere(centre, cleared);
    CPathFind::getInstance().DisableGridsInSphere(centre, cleared, true);
    m_vecCentre = centre;

    // The lead targets participant 1 and the others target the lead: with four peds, 0 aims at 1
    // while 1, 2 and 3 aim at 0.
    m_apPeds[0]->m_PedTarget.SetTarget(m_apPeds[1]);
    m_apPeds[0]->SetGrappleTarget(m_apPeds[1]);
    for (int i = 1; i < m_nParticipants; ++i) {
        m_apPeds[i]->m_PedTarget.SetTarget(m_apPeds[0]);
        m_apPeds[i]->SetGrappleTarget(m_apPeds[0]);
    }

    if (g_pConvCam != nullptr) {
        ConvCamParams shot;
        shot.m_pEntity0 = m_apPeds[0];
        shot.m_pEntity1 = m_apPeds[1];
        shot.m_pGroup = ConvCamCtrl::HelperGetShotGroup("Conv");
        shot.m_BlendMs = 0;
        shot.m_bSmooth = true;
        shot.m_bDrift = false;
        shot.m_bCheckCollision = true;
        g_pConvCam->SetConvShot(shot, false, true, false);
    }

    // The caller gets this result, but the setup above stands whatever it is and lasts until End.
    const bool started = m_apPeds[0]->SetActionNode(node, m_acFile);
    // A controller that is already inside its own update is not updated again from here.
    ActionController* lead = ControllerOf(m_apPeds[0]);
    // The first tracks begin now rather than a frame later.
    if (lead != nullptr && !lead->m_bUpdating) lead->Update(0.0001f);

    StaggerIdles();
    return started;
}

void ConversationSystem::StaggerIdles() {
    static const unsigned s_IdleHash = HashUCstring(kIdleAnim);
    RV_AnimationManager& manager = RV_AnimationManager::gAnimationManager;
    const float frame = CTimer::ms_fTimeStep / 50.0f;
    for (int i = 0; i < m_nParticipants; ++i) {
        AM_RenObj* object = m_apPeds[i]->m_pAnimInstance;
        const AM_Hierarchy* hierarchy = object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy
                                                                                        : nullptr;
        if (hierarchy == nullptr) continue;
        int anim = -1;
        manager.GetAnimIndex(nullptr, &s_IdleHash, &anim, 1, hierarchy, 0);
        if (anim < 0) continue;
        // Random start times and rates keep the idles out of step.
        AM_AnimTrack* track = object->GetAnimNewTrack(0);
        // A RandomReal of 0.5 gives a rate of 1.0 and, below, a start time of 0.15.
        const float rate = 0.9f + 0.2f * base::RandomReal();
        if (manager.PlayAnimExclusive(object, anim, track, 1, rate, 0.0f) != 0) continue;
        manager.SetAnimTime(object, track, 0, 0.3f * base::RandomReal());
        manager.Update(object, frame, 1, nullptr);
    }
    manager.EndOfFrameUpdate();
}

void ConversationSystem::End() {
    // Comes before the active check, so a SetMovePeds(false) holds until the next End and is
    // forgotten even when nothing was running.
    m_bMovePeds = true;
    if (!m_bActive) return;
    MARROWFEN_TRACE("ConversationSystem::End");
    CPed* lead = m_apPeds[0].Get();
    for (int i = 0; i < m_nParticipants; ++i)
        if (CPed* ped = m_apPeds[i].Get(); ped != nullptr && !ped->IsPlayer()) ped->SetFacialAnimControl(false);
    // The lines stopped with the node play nothing further.
    m_bEnding = true;
    if (ActionController* controller = ControllerOf(lead)) controller->Stop();
    m_bEnding = false;

    g_CameraManager.SetControlMode(m_nSavedCameraType, 500, false, nullptr, CameraManager::CHANGE_SCRIPTED);
    if (!ObjectivePeds().IsNISRunning()) g_CameraManager.SetBorderMode(false);

    SetLeadsConversation(lead, false);

    for (int i = 0; i < m_nParticipants; ++i) {
        CPed* ped = m_apPeds[i].Get();
        // m_abOnVehicle says there was a vehicle at the start and GetMyVehicle that there still is
        // one; both must hold before the old node is resumed and the hold bits are undone.
        if (ped != nullptr && m_abOnVehicle[i] && ped->GetMyVehicle() != nullptr) {
            ActionController* controller = ControllerOf(ped);
            if (controller != nullptr && m_apVehicleNodes[i] != nullptr) controller->Play(m_apVehicleNodes[i]);
            ReleaseVehicle(ped->GetMyVehicle());
        }
        m_abOnVehicle[i] = false;
        m_apVehicleNodes[i] = nullptr;
    }

    for (int i = 0; i < m_nParticipants; ++i) {
        CPed* ped = m_apPeds[i].Get();
        if (ped == nullptr) continue;
        ped->SetCharCreatedBy(m_aSavedCreatedBy[i], false, false);
        ped->m_PedTarget.SetTarget(nullptr);
        ped->SetGrappleTarget(nullptr);
    }

    // The grids the start closed open again.
    const CinematicButes* tuning = ConversationTuning();
    // Centre and radius must be those Start used, or some grids would stay closed; the fallback
    // radius of 5 therefore has to match the one there.
    CPathFind::getInstance().DisableGridsInSphere(m_vecCentre, tuning != nullptr ? tuning->m_fClearedRadius : 5.0f,
                                                  false);
    PunishmentService().HoldForConversation(false);
    g_CameraManager.SetDefaultFOV();
    TextManager::UnloadConversation();
    // Cleared last: until here a new Start is refused and IsPedInConversation still answers for
    // the participants. The list itself is kept, so starting by file and node without ResetPeds
    // would use the same peds.
    m_bActive = false;
}
