/*
 * Keeps a list of fixed spots where a ped waits to talk, and runs them from Update. Each pass
 * first refreshes every trigger's blip and ped, the latter through UpdatePed, and picks the
 * nearest one whose radius and attitude test the player meets. Only that one can then raise a
 * prompt, take a gift and start a conversation. The two prompt flags are set by Update and read by
 * RenderTriggerMenu, so drawing has to follow it. Peds are remembered by unique id and looked up
 * on use, because other code may delete them.
 */
#include "game/missions/CharacterTriggers.h"

#include <cmath>
#include <cstring>

#include "base/General.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/CameraService.h"
#include "game/core/Pools.h"
#include "game/core/HudService.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/HudComponents.h"
#include "game/missions/TriggerMissionLinks.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/tuning/PedButes.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

constexpr int kTalkInput = 9;
constexpr int kBlipTypeCoord = 4;
constexpr int kBlipTypeMarker = 5;
constexpr int kBlipStyle = 1;
constexpr int kBlipScale = 5;
constexpr int kMarkerType = 5;
// Starting value for the nearest-trigger search in Update; a trigger 1000 units away or more is
// not chosen, whatever its radius.
constexpr float kNoChoice = 1000.0f;
// The head's socket comes with the skeleton; the marker floats this high
// above the ped's position instead.
constexpr float kHeadHeight = 1.0f;
constexpr float kLeashDistance = 1.0f;
constexpr float kGroundSearchRise = 2.0f;
// Blips a newly made trigger ped may have been given by others.
constexpr int kPedBlipTypes[] = {6, 2, 13};

// At most size - 1 characters, always terminated.
template <size_t N>
void CopyBounded(char (&to)[N], const char* from) {
    // A null source gives an empty string, and a 30-character text put into a 24-byte field keeps
    // its first 23.
    const size_t n = from != nullptr ? strnlen(from, N - 1) : 0;
    if (n != 0) memcpy(to, from, n);
    to[n] = '\0';
}

float Distance2D(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Waits for a model: true once loaded; requests it when it is neither
// loaded nor requested. Model -1 never loads.
bool ModelReady(int model) {
    if (model < 0) return false;
    const TriggerWorldLinks& links = GetTriggerWorldLinks();
    const int state = links.modelState(model);
    if (state == 1) return true;
    // The request is not waited for; UpdatePed gives up for this pass and asks again on the next.
    if (state != 2) links.requestModel(model, 0x10);
    return false;
}

// The button triggers' text colour: red, green and blue, then alpha.
void SetGiftTextFont() {
    CFont::Reset();
    const ButtonTriggerButes* butes = ButtonTriggerButes::s_pButtonTriggerButes;
    if (butes == nullptr) return;
    // The tuning values are full integers, and a plain cast would wrap them: 300 would become 44
    // instead of 255.
    auto byte = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    CFont::SetColor(
        CRGBA(byte(butes->m_nTextRed), byte(butes->m_nTextGreen), byte(butes->m_nTextBlue), byte(butes->m_nTextAlpha)));
}

}  // namespace

// Overwrites m_nBlip without clearing it, so call this only while the handle is -1; otherwise the
// earlier blip could no longer be reached.
void CharacterTrigger::SetupBlip() {
    CRGBA blue;
    blue.blue = 255;
    blue.alpha = 255;
    m_nBlip = HUDRadar::SetCoordBlipWithSprite(kBlipTypeCoord, m_vecPosition, blue, kBlipStyle, m_eRadarIcon,
                                               m_bBlipFlag);
    if (m_nMission >= 0) HUDRadar::AssociateMissionWithBlip(m_nBlip, m_nMission);
}

CharacterTriggers* CharacterTriggers::getInstance() {
    static CharacterTriggers instance;
    return &instance;
}

void CharacterTriggers::AddCharacterTrigger(unsigned int model, signed char areaCode, const CVector& position,
                                            float editorHeading, float radius, const char* startNode,
                                            const char* conversationFile, int attitude, int attitudeOperator,
                                            int radarIcon, bool blipFlag, bool giftMenu, int gift,
                                            const char* acceptText, const char* refuseText, bool missionDisplayFlag,
                                            int mission, bool movePeds, int weaponModel, ActionNode* idleAction) {
    // Positions are compared exactly and without z, so two triggers of one model cannot be stacked
    // at the same x and y.
    for (const CharacterTrigger& t : m_Triggers)
        if (t.m_nModel == model && t.m_vecPosition.x == position.x && t.m_vecPosition.y == position.y) return;
    if (CPopulation::GetStopPedProduction() || m_Triggers.IsFull()) return;

    CharacterTrigger t;
    t.m_nModel = model;
    t.m_nAreaCode = areaCode;
    t.m_vecPosition = position;
    t.m_fHeading = CGeneral::GetHeadingFromWorldEditorHeading(editorHeading);
    t.m_fRadius = radius;
    t.m_eAttitude = attitude;
    t.m_eAttitudeOperator = attitudeOperator;
    t.m_bGiftMenu = giftMenu;
    t.m_eGift = gift;
    t.m_bMissionDisplayFlag = missionDisplayFlag;
    t.m_nMission = mission;
    t.m_bMovePeds = movePeds;
    t.m_nWeaponModel = weaponModel;
    t.m_pIdleAction = idleAction;
    t.m_bBlipFlag = blipFlag;
    if (giftMenu) {
        CopyBounded(t.m_acAcceptText, acceptText);
        CopyBounded(t.m_acRefuseText, refuseText);
    }
    CopyBounded(t.m_acStartNode, startNode);
    CopyBounded(t.m_acConversationFile, conversationFile);
    // With -1 the default icon stays and no blip is made here; Update sets one up when it meets a
    // handle of -1.
    if (radarIcon != -1) {
        t.m_eRadarIcon = radarIcon;
        t.SetupBlip();
    }
    HUDRadar::ChangeBlipScale(t.m_nBlip, kBlipScale);
    // The blip stays unseen until Update has judged the trigger. All this is done before PushBack,
    // so that the stored record carries the handle.
    HUDRadar::SetCanSee(t.m_nBlip, false);
    m_Triggers.PushBack(t);
}

void CharacterTriggers::DeletePed(CharacterTrigger& trigger) {
    if (trigger.m_nPed == CharacterTrigger::kNoPed) return;
    if (CPed* ped = FindPedById(trigger.m_nPed)) GetTriggerWorldLinks().deleteEntity(ped);
    // The id is forgotten even when the ped was already gone, so it cannot be looked up again
    // later.
    trigger.m_nPed = CharacterTrigger::kNoPed;
}

void CharacterTriggers::RemoveCharacterTrigger(signed char areaCode, const CVector& position) {
    for (uint32_t i = 0; i < m_Triggers.GetSize(); ++i) {
        CharacterTrigger& t = m_Triggers[i];
        if (t.m_nAreaCode != areaCode || t.m_vecPosition.x != position.x || t.m_vecPosition.y != position.y) continue;
        // The ped and the blip go before the record, which holds the only id and handle that lead
        // to them. Erasing shifts the later entries, so the loop ends here.
        DeletePed(t);
        HUDRadar::ClearBlip(t.m_nBlip);
        m_Triggers.Erase(i);
        return;
    }
}

bool CharacterTriggers::IsPedTrigger(const CPed* ped) const {
    if (ped == nullptr) return false;
    // Unique ids are never shared by two live peds, so the id alone answers
    // (streaming's clean-up asks this for every ped it considers).
    const uint32_t id = ped->GetUniqueId();
    for (const CharacterTrigger& t : m_Triggers)
        if (t.m_nPed != CharacterTrigger::kNoPed && t.m_nPed == id) return true;
    return false;
}

// Makes the ped when there is none and the camera's position allows it, otherwise looks after the
// one that exists. Returns null while there is no ped, and callers treat that as a trigger that
// cannot be used on this pass.
CPed* CharacterTriggers::UpdatePed(uint32_t index) {
    CharacterTrigger& t = m_Triggers[index];
    const CVector& camera = CameraService().Position();
    const float height = camera.z - t.m_vecPosition.z;
    const float distance = Distance2D(camera, t.m_vecPosition);
    const float spawnMin = CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MIN);
    const float spawnMax = CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MAX);
    CPed* ped = FindPedById(t.m_nPed);

    if (ped == nullptr) {
        t.m_nPed = CharacterTrigger::kNoPed;
        // With a spawn range of 40 to 60, a camera 50 away makes the ped if the height difference
        // is tolerable, while one 30 away does so only at screen fade status 2. A distance of
        // exactly 40 or 60 makes none.
        const bool inRing =
            std::fabs(height) < CPopulation::ms_fVerticalTolerance && distance > spawnMin && distance < spawnMax;
        const bool behindFade = distance < spawnMin && CameraService().ScreenFadeStatus() == 2;
        if (!inRing && !behindFade) return nullptr;
        const int model = static_cast<int>(t.m_nModel);
        if (!ModelReady(model)) return nullptr;
        // The weapon is not requested until the ped's own model has loaded, and the ped is not
        // made until both are there.
        if (t.m_nWeaponModel != -1 && !ModelReady(t.m_nWeaponModel)) return nullptr;
        ped = GetTriggerWorldLinks().createPed(model, t.m_vecPosition, t.m_fHeading);
        if (ped == nullptr) return nullptr;
        t.m_nPed = ped->GetUniqueId();
        ped->m_PedFlags.Set(kPedFlagInvulnerable, true);
        ped->m_PedFlags.Set(kPedFlagIgnoreAttacks, true);
        if (t.m_nWeaponModel != -1 && ped->m_pWeaponInventory != nullptr &&
            ped->m_pWeaponInventory->FindGetCount(t.m_nWeaponModel) == 0) {
            ped->m_pWeaponInventory->Add(t.m_nWeaponModel, 1, true, false);
        }
        const int poolIndex = CPools::ms_pPedPool != nullptr ? CPools::ms_pPedPool->GetIndex(ped) : -1;
        for (int type : kPedBlipTypes) HUDRadar::ClearBlipForEntity(type, poolIndex);
        return ped;
    }

    // While a conversation runs the ped is left as it is: the leash below would pull it back if
    // the scene moved it, and the range test could delete it in the middle.
    if (g_ConversationSystem.IsRunning()) return ped;
    CVector head = ped->GetPosition();
    head.z += kHeadHeight;
    const CVector noOffset;
    C3dMarkers::PlaceMarker(kMarkerType, static_cast<signed char>(t.m_eRadarIcon), false, head, 0.5f, noOffset,
                            t.m_nMission, kMissionArrowColour.red, kMissionArrowColour.green,
                            kMissionArrowColour.blue, ped, false, kBlipTypeMarker);
    // Set again on each pass, so the protection returns if other code has cleared it.
    ped->m_PedFlags.Set(kPedFlagInvulnerable, true);
    ped->m_PedFlags.Set(kPedFlagIgnoreAttacks, true);
    if (t.m_pIdleAction != nullptr) {
        if (ActionController* controller = ped->GetActionController()) {
            // Playing the action without this test would start it over on every pass.
            if (!controller->IsPlaying(t.m_pIdleAction, true, false)) controller->PlayTracks(t.m_pIdleAction);
        }
    }
    // A ped more than 1 unit off its spot is put back. The ground search starts 2 units above the
    // trigger so that a spot slightly below the surface still finds it; failing that, the
    // trigger's own z is used.
    if ((ped->GetPosition() - t.m_vecPosition).MagnitudeSqr() > kLeashDistance * kLeashDistance) {
        bool found = false;
        const float ground = CWorld::FindGroundZForPed(t.m_vecPosition.x, t.m_vecPosition.y,
                                                       t.m_vecPosition.z + kGroundSearchRise, &found,
                                                       CWorld::QUERY_BUILDINGS);
        ped->SetPosition(CVector(t.m_vecPosition.x, t.m_vecPosition.y, found ? ground : t.m_vecPosition.z));
    }
    // Uses the same limit as spawning, so a ped is not made where it would be deleted at once.
    // Height is not tested here, only the distance on the ground plane.
    if (distance > spawnMax) {
        DeletePed(t);
        return nullptr;
    }
    return ped;
}

void CharacterTriggers::Update() {
    MARROWFEN_TRACE("CharacterTriggers::Update");
    // Cleared before the early returns below, so a pass that ends early leaves no stale prompt for
    // RenderTriggerMenu.
    m_bPromptShown = false;
    m_bGiftMenuShown = false;
    CPed* player = FindPlayerPed();
    if (player == nullptr) return;

    int chosen = -1;
    float best = kNoChoice;
    for (uint32_t i = 0; i < m_Triggers.GetSize(); ++i) {
        CharacterTrigger& t = m_Triggers[i];
        const bool hidden = triggermission::IsHiddenFromRadar(t.m_nMission);
        // Clearing sets the handle to -1, and the next test makes no new blip while the mission is
        // hidden; the blip returns on the first pass after that ends. A trigger without a mission
        // is not affected by hiding.
        if (t.m_nBlip != -1 && t.m_nMission >= 0 && hidden) {
            HUDRadar::ClearBlip(t.m_nBlip);
            t.m_nBlip = -1;
        }
        if (t.m_nBlip == -1 && (t.m_nMission < 0 || !hidden)) t.SetupBlip();
        // Skipping UpdatePed matters here, as it could make the ped again straight after its
        // deletion.
        if (!triggermission::ShouldShowTrigger(t.m_nMission, t.m_bMissionDisplayFlag)) {
            DeletePed(t);
            HUDRadar::SetCanSee(t.m_nBlip, false);
            continue;
        }
        const float distance = Distance2D(player->GetPosition(), t.m_vecPosition);
        CPed* ped = UpdatePed(i);
        // With peds at 3 and 2 units, both within radius, the second replaces the first. A ped
        // that fails the attitude test leaves best alone and so cannot shut out a farther one that
        // passes, though its blip is still hidden.
        if (ped != nullptr && distance < t.m_fRadius && distance < best) {
            HUDRadar::SetCanSee(t.m_nBlip, false);
            const float attitude = static_cast<float>(ped->GetAttitudeTo(player->GetPedType()));
            if (Conditional::CompareFloat(attitude, static_cast<float>(t.m_eAttitude), t.m_eAttitudeOperator)) {
                chosen = static_cast<int>(i);
                best = distance;
            }
        } else {
            HUDRadar::SetCanSee(t.m_nBlip, true);
        }
    }

    ActionController* controller = player->GetActionController();
    // Tested after the loop, so peds and blips stay up to date even when no trigger may be chosen.
    if (controller != nullptr && controller->IsPlaying(GlobalName::OnGround, true, false)) chosen = -1;
    if (chosen < 0) return;
    CharacterTrigger& t = m_Triggers[static_cast<uint32_t>(chosen)];
    CPed* ped = FindPedById(t.m_nPed);
    if (g_ConversationSystem.IsRunning() || g_CameraManager.RenderWideScreen() || ped == nullptr ||
        ped->IsInGrapple() || player->IsInVehicle()) {
        return;
    }

    if (player->m_PedSense.CanSee(ped)) {
        if (t.m_bGiftMenu) {
            m_bGiftMenuShown = true;
            // A trial run that takes nothing; it only decides which text to show and whether
            // pressing talk will count.
            const bool canGive = AcceptGift(ped, t.m_eGift, false);
            SetGiftTextFont();
            CHud::SetSmallTextMessage(canGive ? t.m_acAcceptText : t.m_acRefuseText, 0.1f);
            m_bPromptShown = canGive;
        } else {
            m_bPromptShown = true;
        }
    }

    if (!m_bPromptShown || !g_UserInputManager.IsInputEnabled()) return;
    if (Platform_GetUserInputState(static_cast<UserInput::Type>(kTalkInput), 0) <= 0.0f) return;
    // The gift is taken here, at the press. The accepted flag is tested first, so a ped that
    // already has its gift does not take a second one.
    if (t.m_bGiftMenu && (ped->m_bAcceptedGift || !AcceptGift(ped, t.m_eGift, true))) return;
    g_ConversationSystem.SetMovePeds(t.m_bMovePeds);
    g_ConversationSystem.Start(player, ped, t.m_acConversationFile, t.m_acStartNode);
}

void CharacterTriggers::RenderTriggerMenu() {
    if (!m_bPromptShown || m_bGiftMenuShown || g_ConversationSystem.IsRunning()) return;
    if (!g_UserInputManager.IsInputEnabled()) return;
    DrawHelpText("TALK", 1.0f);
}

// Looks for a fitting item first and falls back on money. With take false nothing changes; with
// take true the item or sum is removed and the result is stored on the ped, a refusal included.
bool CharacterTriggers::AcceptGift(CPed* ped, int gift, bool take) {
    CPed* player = FindPlayerPed();
    if (player == nullptr || ped == nullptr) return false;
    bool result = false;
    const int item = HudService().HasItemOfGiftType(gift);
    if (item == kAlwaysHeldItem) {
        result = true;
    } else if (item != -1) {
        result = true;
        if (take) HudService().RemoveItem(item);
    } else {
        // Only the three money gifts set a sum: kind 23 without an item asks for 500 cents. Any
        // other kind keeps 0 and is refused.
        uint32_t cents = 0;
        if (gift == kGiftMoney100) cents = 100;
        if (gift == kGiftMoney500) cents = 500;
        if (gift == kGiftMoney1000) cents = 1000;
        if (cents != 0 && player->HasMoneyCarriedInCents(cents)) {
            result = true;
            if (take) player->SubtractMoneyInCents(cents);
        }
    }
    if (take) ped->SetAcceptedGift(result);
    return result;
}

void CharacterTriggers::ShutDown() {
    for (CharacterTrigger& t : m_Triggers) {
        HUDRadar::ClearBlip(t.m_nBlip);
        t.m_nBlip = -1;
        // Must come before Clear, since the ped ids are kept only in these records.
        DeletePed(t);
    }
    m_Triggers.Clear();
}
