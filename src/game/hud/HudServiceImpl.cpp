/*
 * Passes the HUD requests of the lower folders on to the parts that do the work: the component
 * table, the conversation system, the radar, the text manager, the items and the inventory. Most
 * methods are a single forwarded call; the blip methods add more, creating a blip first and then
 * setting its scale or mission by the id returned. That id is the caller's only hold on the blip
 * and has to be given back to the matching clear method. Queries on a component that has not been
 * made return a neutral value instead of failing.
 */
#include "game/hud/HudServiceImpl.h"

#include "game/hud/ConversationSystem.h"
#include "game/hud/Font.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDText.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/hud/TextManager.h"
#include "game/core/Pools.h"

bool CHudServiceImpl::IsPedInConversation(const CPed* ped) const {
    return g_ConversationSystem.IsPedInConversation(ped);
}

void CHudServiceImpl::ConversationNodeFinished() { g_ConversationSystem.End(); }

bool CHudServiceImpl::SocialVisible() const {
    // The table entry is null until the components are created, which counts as not visible.
    const HUDComponent* social = CHud::m_HUDComponentPtrArray[CHud::kSocial];
    return social != nullptr && social->GetVisibility();
}

void CHudServiceImpl::TakeDownWeapons() {
    // The cast gives null both for an empty entry and for a component of another class, so in
    // either case nothing is taken down.
    if (auto* weapons = dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot])) {
        weapons->UnInitialize();
    }
}

int CHudServiceImpl::WeaponsState() const {
    const HUDWeapons* weapons = HUDWeapons::Get();
    return weapons != nullptr ? weapons->m_nFirstPersonMode : 0;
}

int CHudServiceImpl::CurrentHudWeapon() const {
    const HUDWeapons* weapons = HUDWeapons::Get();
    return weapons != nullptr ? weapons->GetFocusWeapon() : -1;
}

void CHudServiceImpl::ClearHudWeapon() {
    // Sets -1, the same value CurrentHudWeapon gives when there is no weapons element, so readers
    // see one value for both cases.
    if (HUDWeapons* weapons = HUDWeapons::Get()) weapons->SetCurrentWeapon(-1);
}

void CHudServiceImpl::CalculateWeaponWheel() {
    if (HUDWeapons* weapons = HUDWeapons::Get()) weapons->CalculateWheel();
}

void CHudServiceImpl::ClearBlipForEntity(int kind, int poolIndex) { HUDRadar::ClearBlipForEntity(kind, poolIndex); }

int CHudServiceImpl::SetEntityBlip(int blipType, int handle, unsigned int colour, int style, int icon, bool flag) {
    // The handle goes to the radar as a pool index, so it must be a slot number in the pool that
    // the blip type refers to. ClearBlipForEntity finds the blip again by the same type and index.
    return HUDRadar::SetEntityBlip(blipType, handle, CRGBA(colour), style, icon, flag);
}

int CHudServiceImpl::AddMarkerBlip(int blipType, const CVector& position, unsigned int colour, int icon,
                                   bool shortRange, int mission) {
    const int blip = HUDRadar::SetCoordBlipWithSprite(blipType, position, CRGBA(colour), BlipStyleEnum::RADAR, icon,
                                                      shortRange);
    // A negative id means no blip was made; it goes back to the caller before the scale or mission
    // is touched.
    if (blip < 0) return blip;
    HUDRadar::ChangeBlipScale(blip, 5);
    // A negative mission means the marker belongs to none, so the link is left unset; mission 0 is
    // a valid one and is linked.
    if (mission >= 0) HUDRadar::AssociateMissionWithBlip(blip, mission);
    return blip;
}

// Changes only the range and the icon; position, colour, scale and mission stay as AddMarkerBlip
// set them.
void CHudServiceImpl::UpdateMarkerBlip(int blip, bool shortRange, int icon) {
    HUDRadar::SetBlipRange(blip, shortRange);
    HUDRadar::SetBlipIcon(blip, icon);
}

void CHudServiceImpl::ClearMarkerBlip(int blip) { HUDRadar::ClearBlip(blip); }

void CHudServiceImpl::InitFontPerFrame() { CFont::InitPerFrame(); }

void CHudServiceImpl::SetNewHelpMessage(const char* key) { CHud::SetNewHelpMessage(key); }

void CHudServiceImpl::RemoveRadarSections() { HUDRadar::RemoveRadarSections(); }

void CHudServiceImpl::StreamRadarSections(const CVector& position) { HUDRadar::StreamRadarSections(position); }

// The element takes a new text only once cleared: each subtitle replaces the
// last one shown.
void CHudServiceImpl::SetCutsceneSubtitle(const char* key) {
    CutsceneSubtitleText().SetString(0, nullptr);
    CutsceneSubtitleText().SetString(0, key);
}
void CHudServiceImpl::LoadConversationText(const char* name) { TextManager::LoadConversationText(name); }
void CHudServiceImpl::UnloadConversationText() { TextManager::UnloadConversation(); }

// The follower gets a radar blip and the secondary health bar's first free
// slot. Its ally leaves both through its blip, so without a blip it does not
// take a slot it could never give back.
void CHudServiceImpl::RegisterClothingChange(int slot, unsigned int nameHash) {
    // The hash is reinterpreted as a signed int with its bits kept, so a hash of 0x80000000 or
    // more arrives as a negative number.
    HUDInventory::RegisterClothingChange(slot, static_cast<int>(nameHash));
}
int CHudServiceImpl::HasItemOfGiftType(int giftType) const { return cHUDItems::HasItemOfGiftType(giftType); }
void CHudServiceImpl::AddItem(int model, int count, bool showHud, bool flag) {
    cHUDItems::AddItem(model, count, showHud, flag);
}
void CHudServiceImpl::RemoveItem(int index) { cHUDItems::RemoveItem(index); }
int CHudServiceImpl::ItemCount(int item) const { return cHUDItems::GetNumber(item); }
void CHudServiceImpl::SetItemCount(int item, int count) { cHUDItems::SetNumber(item, count); }
void CHudServiceImpl::RegisterInventoryChange(int model, int oldCount, int newCount, bool flag) {
    HUDInventory::RegisterInventoryChange(model, oldCount, newCount, flag);
}

int CHudServiceImpl::AddAllyHud(CPed* follower) {
    // Without a follower or a ped pool there is no index to follow, and -1 tells the caller that
    // neither blip nor health bar slot was taken.
    if (follower == nullptr || CPools::ms_pPedPool == nullptr) return -1;
    // The radar follows an entity by its pool slot.
    const int index = CPools::ms_pPedPool->GetIndexFromPool(follower);
    const int blip = HUDRadar::SetEntityBlip(BlipTypeEnum::PED, index, CRGBA(0, 0, 0, 0), BlipStyleEnum::RADAR,
                                             RadarIconEnum::DOT, false);
    if (blip < 0) return blip;
    HUDRadar::ChangeBlipScale(blip, 5);
    HUDSecondaryHealthBar::Get().AddAlly(follower, nullptr);
    return blip;
}

void CHudServiceImpl::ClearAllyHud(const CPed* ped, int blip) {
    // Undoes AddAllyHud: the health bar slot is found by the ped and the blip by its id, so both
    // must be those of the same follower.
    HUDSecondaryHealthBar::Get().RemoveAlly(ped);
    HUDRadar::ClearBlip(blip);
}

// An entity blip (type 6) of the ped in colour 0 with icon 2, style 3
// with the vision cone and 1 without, at scale 5.
int CHudServiceImpl::AddPatrolBlip(const CPed* ped, bool visionCone) {
    if (ped == nullptr || CPools::ms_pPedPool == nullptr) return -1;
    // The index names a pool slot, not the ped itself, so the blip should be cleared with
    // ClearPatrolBlip before another ped can take that slot.
    const int index = CPools::ms_pPedPool->GetIndexFromPool(ped);
    const int blip = HUDRadar::SetEntityBlip(BlipTypeEnum::AMBIENT_PED, index, CRGBA(0, 0, 0, 0),
                                             visionCone ? BlipStyleEnum::AMBIENT : BlipStyleEnum::RADAR,
                                             RadarIconEnum::DOT, false);
    // Unlike an ally, a patrolling ped takes no health bar slot, so the blip is all there is to
    // clear; a negative id is returned unscaled.
    if (blip >= 0) HUDRadar::ChangeBlipScale(blip, 5);
    return blip;
}

void CHudServiceImpl::ClearPatrolBlip(int blip) { HUDRadar::ClearBlip(blip); }

CHudServiceImpl& TheHudService() {
    // Made on the first call and shared by later ones, so callers may keep the reference.
    static CHudServiceImpl hud;
    return hud;
}
