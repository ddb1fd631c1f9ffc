/*
 * Decides each frame which social actions the player can use on the targeted ped, and draws their
 * icons round a pad. HUDSocial::Draw runs Choose, which hides the old icons, gathers facts about
 * the target and shows the actions picked from them. It then lets the action components draw while
 * s_pDrawing points at the pad, since they take target, facts and placement from it. The pad
 * itself comes last, because its brightness depends on which icons are still visible after their
 * own drawing. m_Frame carries the results between these steps and is rebuilt on each pass.
 */
#include "game/hud/HUDSocial.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "formats/HudTextures.h"
#include "game/ai/Objective.h"
#include "game/ai/PedSocial.h"
#include "game/camera/CameraManager.h"
#include "game/core/MissionLookups.h"
#include "game/core/MissionProgress.h"
#include "game/core/ModelIndices.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/LayoutRecord.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/World.h"

namespace {

constexpr int kSocMascotIcon = 105;  // the mascot's own gift icon
constexpr int kSocJacketIcon = 88;
constexpr int kSocTargetEntityPed = 3;
constexpr uint8_t kSocBright = 255, kSocDim = 128;

// The shared texture slot of a name (any letter case), -1 when none.
int SocSlotOf(const char* name) {
    for (int slot = 0; slot < formats::kHudTextureSlots; ++slot) {
        const char* at = formats::kHudTextureNames[slot];
        if (at == nullptr) continue;
        size_t i = 0;
        // The casts matter because tolower is undefined for negative char values.
        while (at[i] != '\0' && name[i] != '\0' &&
               std::tolower(static_cast<unsigned char>(at[i])) == std::tolower(static_cast<unsigned char>(name[i])))
            ++i;
        // Both names must end together: "Crab" does not match a longer name that begins with it.
        if (at[i] == '\0' && name[i] == '\0') return slot;
    }
    return -1;
}

// Each action's fixed icon, by action.
const char* const kSocFixedIcons[social::kActionCount] = {
    "Social_Apologize01", "Social_Apologize02", "Social_Flirt02", "Social_Kiss01", "Social_fol",
    "Social_Taunt01",     "Social_Shove01",     "Social_Humiliate01", "Social_Stop", nullptr,
    "Social_dis",         "Social_Join",        "Social_Wave01",  "Social_Taunt02",
};

// The gift icons by gift type; the jacket has its slot by number.
const char* const kSocGiftIconNames[HUDSocialAction::kGiftTypes] = {
    nullptr,           "Social_choc",       "Social_flower",       "Social_collect",  "Social_token",
    "Social_mag",      "Social_radio",      "Crab",                "DrugBttl",        "coin_penny",
    "package",         nullptr,             "Social_Labnotes01",   "Social_Transistor01", "Clothing_pickup",
    "Social_Panties01", "Social_Photos01",  "Social_Bottle01",     "Social_TeachNote", "Social_diary01",
    "Social_boltcut",  "Social_Teddy01",    "Social_cashsma",      "Social_cashmed",  "Social_cashlg",
};

bool SocMissionReachedByName(const ActionTreeName& name) {
    const int mission = MissionLookups().FindMissionByKey(name.GetValue());
    // A key that names no mission counts as not reached.
    return mission != -1 && MissionProgress().MissionReached(mission, true);
}

bool SocShown(int id) {
    const HUDComponent* c = CHud::m_HUDComponentPtrArray[id];
    return c != nullptr && c->GetVisibility();
}

CPlayerPed* SocAsPlayer(CPed* ped) { return dynamic_cast<CPlayerPed*>(ped); }

bool SocPlayerHolds(CPed* player, int gift) {
    const CPlayerPed* p = SocAsPlayer(player);
    // False for a ped that is not a player and for gift 0, so callers need not test either first.
    return p != nullptr && gift != 0 && p->PlayerHasRequiredGift(gift, 1);
}

bool SocFemaleModel(const CPed* ped, int* size) {
    const CPedModelInfo* info = pedcategory::PedModelInfoOf(ped->m_nModelIndex);
    // The size is optional; without model info it becomes 0 and the ped counts as not female.
    if (size != nullptr) *size = info != nullptr ? info->GetPedSize() : 0;
    return info != nullptr && info->IsFemale();
}

bool SocWearingMascot() {
    const CClothingManager* clothes = CClothingManager::getInstance();
    return clothes != nullptr && clothes->IsWearingOutfit(GlobalName::mascot.GetValue());
}

}  // namespace

// ---- The shared layout ----

bool SocialPadLayout::Read(BinArchive& archive, HUDComponent& component) {
    ByteReader& r = archive.GetCursor();
    int16_t v[6];
    for (int16_t& s : v) s = r.S16();
    // Has to precede the position, which is computed from the alignment stored in the component
    // here. On failure the layout's own fields stay as they were.
    if (!ReadLayoutAlignment(component, r)) return false;
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    size = CVector2D(float(v[0]) * px, float(v[1]) * py);
    position = CSprite2d::CreatePointBasedOnAlignment(float(v[2]), float(v[3]),
                                                      HorizontalEnum::Enum(component.m_HorizontalAlignment),
                                                      VerticalEnum::Enum(component.m_VerticalAlignment));
    iconSize = CVector2D(float(v[4]) * px, float(v[5]) * py);
    // Half the space left over centres an icon along a side of the pad: a pad 64 high with an icon
    // 32 high gives 16.
    centreOffsetY = (size.y - iconSize.y) * 0.5f;
    centreOffsetX = (size.x - iconSize.x) * 0.5f;
    return true;
}

// ---- One action ----

HUDSocialAction::HUDSocialAction(int action) : m_nAction(action) {
    if (action >= 0 && action < social::kActionCount && kSocFixedIcons[action] != nullptr) m_nFixedIcon = SocSlotOf(kSocFixedIcons[action]);
    for (int type = 0; type < kGiftTypes; ++type)
        m_aGiftIcons[type] = kSocGiftIconNames[type] != nullptr ? SocSlotOf(kSocGiftIconNames[type]) : -1;
    // Set after the loop, which has just written -1 here because the name table has no entry for
    // this type.
    m_aGiftIcons[11] = kSocJacketIcon;
}

void HUDSocialAction::ReadFromArchive(BinArchive& archive) {
    if (!m_Layout.Read(archive, *this)) return;
    if (m_nAction == social::kBurn) {
        // The burn keeps its centring offsets as whole numbers.
        m_Layout.centreOffsetY = float(int16_t(m_Layout.centreOffsetY));
        // The casts cut towards zero: 10.75 becomes 10 and -10.75 becomes -10.
        m_Layout.centreOffsetX = float(int16_t(m_Layout.centreOffsetX));
    }
    m_bHasLayout = true;
}

HUDSocialAction::Side HUDSocialAction::GetSide() const {
    switch (m_nAction) {
        case social::kFollow: return kLeft;
        case social::kTaunt:
        case social::kShove:
        case social::kHumiliate:
        case social::kStop:
        case social::kBurn: return kRight;
        case social::kDismiss:
        case social::kJoin: return kAbove;
        default: return kBelow;
    }
}

// Position, pad size and centring offsets come from the pad, but the icon's size is the action's
// own. With the pad at x 100, 60 wide, and an icon 30 wide, the right side spans 160 to 190 and
// the left side 70 to 100. Where an icon ends at the pad, the far edge is set first because the
// near one is derived from it.
void HUDSocialAction::IconRect(float& x1, float& y1, float& x2, float& y2) const {
    // The pad's own layout places every icon round it.
    const HUDSocial* pad = HUDSocial::Drawing();
    const SocialPadLayout& l = pad != nullptr ? pad->m_Layout : m_Layout;
    const CVector2D icon = m_Layout.iconSize;
    switch (GetSide()) {
        case kAbove: x1 = l.position.x + l.centreOffsetX, y2 = l.position.y, y1 = y2 - icon.y, x2 = x1 + icon.x; break;
        case kBelow: x1 = l.position.x + l.centreOffsetX, y1 = l.position.y + l.size.y, x2 = x1 + icon.x, y2 = y1 + icon.y; break;
        case kRight: x1 = l.position.x + l.size.x, y1 = l.position.y + l.centreOffsetY, x2 = x1 + icon.x, y2 = y1 + icon.y; break;
        case kLeft: x2 = l.position.x, x1 = x2 - icon.x, y1 = l.position.y + l.centreOffsetY, y2 = y1 + icon.y; break;
    }
}

// True when the target is there but will not take this action now: it is in an uninterruptible
// social action, the action is switched off for it, or it is a greeting to a ped that wants an
// uncommon gift.
bool HUDSocialAction::Refused() const {
    const HUDSocial* pad = HUDSocial::Drawing();
    CPed* target = pad != nullptr ? pad->LastFrame().target : nullptr;
    if (target == nullptr) return false;
    if (target->m_PedSocial.IsDoingUninterruptableSocialAction()) return true;
    if (m_nAction >= 0 && m_nAction < kNumPlayerSocialActions && target->m_PedSocial.m_aPlayerActionDisabled[m_nAction] != 0)
        return true;
    return m_nAction == social::kGreet && pad->LastFrame().facts.gifted;
}

// Returns a texture slot, or -1 for no icon. Setting hide does not suppress the slot returned:
// Draw clears the visibility and still draws that icon once, which is how a refused action shows
// up dimmed. The gift cases come first because the mascot's gift works without a target.
int HUDSocialAction::ChooseIcon(bool& hide, uint8_t& alpha) {
    hide = false;
    alpha = kSocBright;
    const HUDSocial* pad = HUDSocial::Drawing();
    if (pad == nullptr) return -1;
    const HUDSocial::Frame& frame = pad->LastFrame();
    CPed* target = frame.target;
    const social::TargetFacts& f = frame.facts;
    if (m_nAction == social::kGift) {
        if (frame.mascot && (target == nullptr || f.pedType == 2)) {
            hide = true;  // shown for this frame only
            return kSocMascotIcon;
        }
        if (target == nullptr) return -1;
        // Flowers the player carries are offered to a ped that names no gift, provided the player
        // is its social partner and it either was not dismissed by the player or was also
        // assaulted by the player.
        if (f.giftType == 0 && f.willAcceptGift == false && f.socialTargetIsPlayer &&
            (!f.remembered[0] || f.remembered[2]) && SocPlayerHolds(frame.player, social::kGiftFlowers))
            return m_aGiftIcons[social::kGiftFlowers];
        // The range test keeps type 0 and unknown types away from the icon array; such a gift goes
        // on to the general rules below.
        if (f.giftType > 0 && f.giftType < kGiftTypes && f.willAcceptGift) {
            if (!f.playerHasGift) {
                hide = true;
                return -1;
            }
            return m_aGiftIcons[f.giftType];
        }
    }
    if (target == nullptr) return -1;
    // Only dims and asks for hiding; the icon itself is still chosen by the switch below.
    if (Refused()) {
        hide = true;
        alpha = kSocDim;
    }
    switch (m_nAction) {
        case social::kGreet: {
            if (m_bErrandMode) return SocSlotOf("Social_Errands");
            int size = 0;
            const bool female = SocFemaleModel(target, &size);
            if (female && (size == 1 || size == 3) && !f.elderly && social::AmbientFlirtOk(f) &&
                SocMissionReachedByName(GlobalName::ArtClassCompletion))
                return SocSlotOf("Social_Flirt01");
            return m_nFixedIcon;
        }
        case social::kApologize:
            // Tested before authority, so with this skill authority figures get the second apology
            // icon as well.
            if (CPedSocial::IsPlayerEnglish5SkillUnlocked()) return SocSlotOf("Social_Apologize02");
            // Without the fifth skill, authority figures get the wave until the third is unlocked,
            // and peds of type 7 keep it even then.
            if (f.authority && !(CPedSocial::IsPlayerEnglish3SkillUnlocked() && f.pedType != 7))
                return SocSlotOf("Social_Wave01");
            return m_nFixedIcon;
        case social::kShove:
            // The plain shove icon serves until the target has the player recorded in
            // m_pDismissedBy; after that the icon depends on the target's sex.
            if (!f.remembered[0]) return m_nFixedIcon;
            return SocFemaleModel(target, nullptr) ? SocSlotOf("Social_Bumpinch01") : SocSlotOf("Social_Wedgie01");
        default: return m_nFixedIcon;
    }
}

void HUDSocialAction::Draw() {
    // Cleared first, so that an early return does not leave the previous frame's icon and alpha on
    // record.
    m_nDrawnIcon = -1;
    m_nDrawnAlpha = 0;
    const HUDSocial* pad = HUDSocial::Drawing();
    if (pad == nullptr) return;
    bool hide = false;
    uint8_t alpha = kSocBright;
    const int icon = ChooseIcon(hide, alpha);
    if (m_nAction == social::kGreet && pad->LastFrame().target != nullptr) {
        const HUDSocialErrands* errands = HUDSocial::Errands();
        const social::TargetFacts& f = pad->LastFrame().facts;
        // Dims the greeting in errand mode when the scenario ped has no gift type stored.
        if (errands != nullptr && errands->m_bErrandMode && f.scenario && f.storedGift < 1) alpha = kSocDim;
    }
    if (hide) SetVisibility(false);
    // Leaves before a negative slot could index the texture table.
    if (icon < 0 && !(m_nAction == social::kGift && icon == kSocMascotIcon)) return;
    m_nDrawnIcon = icon;
    m_nDrawnAlpha = alpha;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    IconRect(x1, y1, x2, y2);
    // One value fills all four channels, so a dimmed icon is both darker and more transparent.
    CSprite2d::DrawRect(x1, y1, x2, y2, CHud::m_HUDTexturePtrs[icon], CRGBA{alpha, alpha, alpha, alpha},
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// ---- The pad ----

HUDSocial::HUDSocial() { HUDSocial::Reset(); }

void HUDSocial::ReadFromArchive(BinArchive& archive) {
    if (m_Layout.Read(archive, *this)) m_bHasLayout = true;
}

void HUDSocial::SetVisibility(bool visible) {
    HUDComponent::SetVisibility(visible);
    if (!visible) m_bDrawnThisFrame = false;
}

void HUDSocial::Reset() {
    HUDComponent::Reset();
    m_bDrawnThisFrame = false;
}

HUDSocialAction* HUDSocial::ActionComponent(int action) {
    if (action < 0 || action >= social::kActionCount) return nullptr;
    // Null for an empty table entry or a component of another class, so callers test the result.
    return dynamic_cast<HUDSocialAction*>(CHud::m_HUDComponentPtrArray[social::kFirstComponent + action]);
}

HUDSocialErrands* HUDSocial::Errands() {
    return dynamic_cast<HUDSocialErrands*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL_ERRANDS]);
}

// Takes a snapshot of player and target for the choice rules and the icons; both pointers must be
// valid. Apart from the model request, it queries state so that the later steps work from the same
// values within a frame.
social::TargetFacts HUDSocial::ReadFacts(CPed* player, CPed* target) {
    social::TargetFacts f;
    f.dist2 = (target->GetPosition() - player->GetPosition()).MagnitudeSqr();
    const int gift = target->GetAcceptableGiftType();
    f.giftType = f.storedGift = gift;
    // True for a real gift outside the common ones; Refused uses this to block the greeting.
    f.gifted = gift != social::kGiftNone && !social::IsCommonGift(gift);
    f.ally = player->m_PedAlly.IsAlly(target);
    const Objective* objective = target->m_ObjectiveQueue.GetCurrentObjective();
    const int kind = objective != nullptr ? int(objective->GetKind()) : -1;
    // Attacking someone else does not count: the target's own target has to be the player.
    f.attacking = kind == kObjectiveAttackPed && target->GetTarget() == player;
    f.free = !(target->IsOnGround() || target->m_bIsDead || target->IsInVehicle() || target->IsInGrapple() ||
               target->m_PedFlags.Get(kPedFlagHoldingHands) || kind == kObjectiveFlee || target->m_nFleeing != 0);
    f.emotion = target->m_PedSocial.GetSocialEmotionTowardsPed(player);
    f.pedType = target->GetPedType();
    f.mascot = SocWearingMascot();
    f.readyToBeKissed = target->m_PedSocial.ReadyToBeKissed();
    f.willAcceptGift = target->WillAcceptGift();
    f.playerHasGift = SocPlayerHolds(player, gift);
    f.noGiftRequired = target->IsNoGiftRequired();
    const CPedSocial& s = target->m_PedSocial;
    // The order of these four is relied on elsewhere by index: dismissed, harassed, assaulted,
    // amends. The icon choice reads entries 0 and 2.
    f.remembered[0] = s.m_pDismissedBy.Get() == player;
    f.remembered[1] = s.m_pHarassedBy.Get() == player;
    f.remembered[2] = s.m_pAssaultedBy.Get() == player;
    f.remembered[3] = s.m_pAmendsBy.Get() == player;
    f.playerRemembersTarget = player->m_PedSocial.m_pDismissedBy.Get() == target;
    f.socialTargetIsPlayer = s.GetSocialPartner() == player;
    f.missionCharacter = target->m_nCreatedBy == 2;
    f.ambient = target->m_nCreatedBy == 1;
    f.authority = target->IsAuthority();
    f.punishmentPoints = player->m_nPunishmentPoints;
    f.scenario = target->IsScenarioPed();
    f.laughsAtClothes = s.IsPlayerWearingClothingILaughAt();
    // Asked only where the rule needs it: the request streams the model.
    if (f.ambient && (gift == social::kGiftChocolates || gift == social::kGiftFlowers))
        f.flowerModelReady = RequestWeaponModel(MI_ITEM_FLOWERBUND, 0);
    f.female = SocFemaleModel(target, &f.pedSize);
    f.elderly = target->IsElderly();
    f.flirtOk = CPedSocial::IsArtClassReached(5);
    f.healthRatio = target->m_fMaxHealth > 0.0f ? target->m_fHealth / target->m_fMaxHealth : 0.0f;
    // A stat of 30 becomes 0.3, which puts it on the same scale as healthRatio.
    f.humiliateBelow = float(target->GetStat(63)) / 100.0f;
    f.english4 = CPedSocial::IsPlayerEnglish4SkillUnlocked();
    return f;
}

bool HUDSocial::HiddenForPlayer(const CPed* player) const {
    if (g_CameraManager.GetScreenFadeStatus() == CameraManager::FADE_RUNNING) return true;
    if (player->m_PedFlags.Get(kPedFlagHoldingHands) || player->IsInVehicle() || player->IsInGrapple()) return true;
    ActionController* controller = player->GetActionController();
    if (controller != nullptr && controller->IsPlaying(GlobalName::Crouch, true, false)) return true;
    if (player->m_PedAlly.IsAllyLeader()) {
        const CEntity* partner = player->GetTargetByType(CPed::kTargetAllyPartner, nullptr);
        if (partner != nullptr) {
            const CVector offset = partner->GetPosition() - player->GetPosition();
            // Compares squares to spare a root: 3.24 is 1.8 squared. A positive dot product means
            // the partner is in front of the player, so one standing behind does not hide the pad.
            if (offset.MagnitudeSqr() < 3.24f && DotProduct(player->GetForwardVector(), offset) > 0.0f) return true;
        }
    }
    return false;
}

void HUDSocial::Choose() {
    m_Frame = Frame();
    HUDSocialAction* action[social::kActionCount];
    for (int i = 0; i < social::kActionCount; ++i) action[i] = ActionComponent(i);
    // Must be read before the loop below hides the actions, since it asks whether humiliate or
    // shove was on show until now. ChooseActions takes the answer as an input.
    const bool wideHumiliate = (action[social::kHumiliate] != nullptr && action[social::kHumiliate]->GetVisibility()) ||
                               (action[social::kShove] != nullptr && action[social::kShove]->GetVisibility());
    for (HUDSocialAction* a : action)
        if (a != nullptr) a->SetVisibility(false);
    HUDSocialErrands* errands = Errands();
    if (errands != nullptr) errands->m_bErrandPed = false;

    CPed* player = FindPlayerPed();
    // The icons are already hidden here, so leaving early takes them off the screen and leaves the
    // frame without a target.
    if (player == nullptr || HiddenForPlayer(player)) return;
    m_Frame.player = player;
    m_Frame.mascot = SocWearingMascot();
    if (m_Frame.mascot && !SocMissionReachedByName(GlobalName::Mission4_06)) return;

    CPed* target = GetEntityAsPed(player->GetTarget());
    if (target != m_pLastTarget) {
        m_pLastTarget = target;
        MARROWFEN_TRACE("HUDSocial::Target", target != nullptr ? int(target->m_nModelIndex) : -1);
    }
    // A ped beyond reach is treated as no target from here on, though it was already recorded as
    // the last target above.
    if (target != nullptr && (target->GetPosition() - player->GetPosition()).MagnitudeSqr() > kMaxTargetDist2)
        target = nullptr;
    m_Frame.anyTarget = target != nullptr;
    // The tests against -1 keep an unset model index from matching a ped. A dog, a rat or the
    // punchbag leaves m_Frame.target null although anyTarget is true.
    const bool unusable = target == nullptr || target->IsDog() ||
                          (MI_RATPED != -1 && target->m_nModelIndex == MI_RATPED) ||
                          (MI_PUNCHBAG != -1 && target->m_nModelIndex == MI_PUNCHBAG);
    if (unusable) {
        CEntity* aimed = player->GetTarget();
        // In the mascot outfit the gift can be offered to nobody in particular: the input must be
        // held, and whatever is aimed at must be nothing or a ped, such as one out of range.
        // Otherwise the mascot flag is dropped, and Draw then leaves the pad out.
        if (target == nullptr && m_Frame.mascot && Platform_GetUserInputState(UserInput::INPUT_C, 0) > 0.0f &&
            (aimed == nullptr || aimed->GetType() == kSocTargetEntityPed)) {
            if (action[social::kGift] != nullptr) action[social::kGift]->SetVisibility(true);
        } else {
            m_Frame.mascot = false;
        }
        return;
    }
    // Called before ReadFacts, which reads the same player's m_PedSocial.
    player->m_PedSocial.PlayerTargetSelected(target);
    m_Frame.target = target;
    m_Frame.facts = ReadFacts(player, target);
    m_Frame.choice = social::ChooseActions(m_Frame.facts, wideHumiliate);
    HUDSocialAction* greet = action[social::kGreet];
    // Step 1 switches the greeting to errand mode and step 2 back; other values leave it alone, so
    // the mode lasts across frames. In step 2 the errand component is hidden only when its own
    // errand mode is off.
    if (m_Frame.choice.errandStep == 1) {
        if (greet != nullptr) greet->m_bErrandMode = true;
        if (errands != nullptr) {
            errands->SetVisibility(true);
            errands->m_bErrandPed = true;
        }
    } else if (m_Frame.choice.errandStep == 2) {
        if (greet != nullptr) greet->m_bErrandMode = false;
        if (errands != nullptr && !errands->m_bErrandMode) errands->SetVisibility(false);
    }
    // The comparison with kNone has to come before the index. At most two actions are shown for a
    // target, one from lower and one from right.
    if (m_Frame.choice.lower != social::kNone && action[m_Frame.choice.lower] != nullptr)
        action[m_Frame.choice.lower]->SetVisibility(true);
    if (m_Frame.choice.right != social::kNone && action[m_Frame.choice.right] != nullptr)
        action[m_Frame.choice.right]->SetVisibility(true);
}

void HUDSocial::Draw() {
    m_bDrawnThisFrame = false;
    // Has to run before the actions draw, as they read the frame it fills and the visibility it
    // sets.
    Choose();
    s_pDrawing = this;
    for (int i = 0; i < social::kActionCount; ++i)
        if (HUDSocialAction* a = ActionComponent(i)) a->DrawIfVisible();
    // Cleared again after the loop, so the pointer is set only while the actions draw.
    s_pDrawing = nullptr;

    if (m_Frame.target == nullptr && !m_Frame.mascot) return;
    // The pad is bright when the mascot gift or one of the seven actions below is visible. Since
    // the icons have already drawn, one that was refused has hidden itself by now, and a lone
    // refused greeting therefore leaves the pad dim.
    bool bright = m_Frame.mascot;
    for (int a : {social::kApologize, social::kSmoothTalk, social::kFlirt, social::kKiss, social::kFollow, social::kGreet, social::kGift})
        if (SocShown(social::kFirstComponent + a)) bright = true;
    const HUDSocialErrands* errands = Errands();
    // Comes after the loop so that it overrules a visible greeting.
    if (errands != nullptr && errands->m_bErrandMode && m_Frame.target != nullptr && m_Frame.facts.scenario &&
        m_Frame.facts.storedGift < 1)
        bright = false;
    m_bDrawnThisFrame = true;
    m_Frame.padDrawn = true;
    m_Frame.padAlpha = bright ? kSocBright : kSocDim;
    // Said when the offer changes, not every frame.
    const int offer = (int(m_Frame.choice.lower) + 1) | (int(m_Frame.choice.right) + 1) << 8 | m_Frame.padAlpha << 16;
    // The three parts share one number: lower 5, right 2 and alpha 255 give 6 + 768 + 16711680 =
    // 16712454, so a change in one of them is noticed.
    if (offer != m_nLastOffer) {
        m_nLastOffer = offer;
        MARROWFEN_TRACE("HUDSocial::Offer", int(m_Frame.choice.lower), int(m_Frame.choice.right), int(m_Frame.padAlpha));
    }
    // The frame's pad state is recorded above even without a layout; only the drawing is skipped.
    if (m_bHasLayout) {
        const uint8_t v = m_Frame.padAlpha;
        const SocialPadLayout& l = m_Layout;
        CSprite2d::DrawRect(l.position.x, l.position.y, l.position.x + l.size.x, l.position.y + l.size.y,
                            CHud::m_HUDTexturePtrs[kPadTexture], CRGBA{v, v, v, v}, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
    }

    // The kick-me sign: bright when the target stands close, facing the
    // same way, and ahead of the player.
    CPed* player = m_Frame.player;
    CPed* target = m_Frame.target;
    // A pad shown for the mascot alone has no target and ends here.
    if (target == nullptr || player->m_pWeapon == nullptr || MI_WEAPON_KICKME == -1 ||
        player->m_pWeapon->GetModelIndex() != MI_WEAPON_KICKME)
        return;
    CVector offset = target->GetPosition() - player->GetPosition();
    const float d2 = offset.MagnitudeSqr();
    const CVector forward = player->GetForwardVector();
    // Made unit length so that the dot product below is a cosine. At distance zero the division is
    // skipped, the dot product is 0 and the sign stays dim.
    if (d2 > 0.0f) offset = offset * (1.0f / std::sqrt(d2));
    // d2 still holds the squared distance from before the scaling, so 4 means two units. 0.707 is
    // about the cosine of 45 degrees, the widest angle allowed for each of the two directions.
    const bool lined = d2 < 4.0f && DotProduct(forward, target->GetForwardVector()) > 0.707f &&
                       DotProduct(forward, offset) > 0.707f;
    m_Frame.kickMe = true;
    m_Frame.kickMeAlpha = lined ? kSocBright : kSocDim;
    if (!m_bHasLayout) return;
    const SocialPadLayout& l = m_Layout;
    const uint8_t v = m_Frame.kickMeAlpha;
    // The sign hangs left of the pad, one icon wide and 0.4 of the pad's height: with the pad at y
    // 100 and 50 high it spans 115 to 135.
    const float midY = l.position.y + 0.5f * l.size.y;
    CSprite2d::DrawRect(l.position.x - l.iconSize.x, midY - 0.2f * l.size.y, l.position.x, midY + 0.2f * l.size.y,
                        CHud::m_HUDTexturePtrs[kKickMeTexture], CRGBA{v, v, v, v}, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}
