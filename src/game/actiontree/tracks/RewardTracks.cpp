/*
 * A reward is handled in two stages that share the reward fields of CWorld::Player.
 * RewardPlayerTrack draws a pending reward in Begin and, when it is a model, keeps Update asking
 * for it to be streamed in. GivePlayerRewardTrack later reads the same fields and hands over
 * clothing, a weapon, ammunition or an inventory item, then counts it in the stats. The choice has
 * to come first and leave time for loading, since a model not loaded by then is replaced by a gift
 * the player already holds.
 */
#include "game/actiontree/tracks/RewardTracks.h"

#include "base/Hash.h"
#include "base/Random.h"
#include "game/core/MissionLookups.h"
#include "game/core/MissionProgress.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/progress/Stats.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

// The pending reward's flags on the player record.
constexpr int kIsClothing = 0, kIsOutfit = 1, kAsAmmunition = 2, kCountsClothingStat = 3;
// Slots below this are single garments, and this value marks a whole outfit, which the wardrobe
// looks up and gives in a different way.
constexpr int kOutfitSlot = 6;
constexpr int kClothingStat = 66, kBoxOfChocolatesGivenStat = 36, kFlowersGivenStat = 38, kRewardsStat = 208;

// The two numbers end up in differently named fields: notice goes to m_nRewardSlot and slot to
// m_nRewardClothingKind.
struct ClothingReward {
    const char* name;
    int slot;  // ClothingEnum, or kOutfitSlot for an outfit
    int notice;
    const char* mission;
};

// The costumes' first is a head item of the town's catalogue.
const ClothingReward kCostumes[] = {
    {"MF_Newtsuit_H", 0, 15, "1_11x1"},
    {"SP_Werewolf", 0, 15, "1_11x1"},
    {"Ninja_RED", kOutfitSlot, 15, "1_11x1"},
};

// The first five entries need no mission, so they can be won from the beginning; the other
// thirteen wait for "1_B".
const ClothingReward kClothing[] = {
    {"S_SSleeves5", 1, 0, ""},  {"S_SSleeves2", 1, 0, ""},  {"S_Pants3", 4, 0, ""},
    {"S_Jacket3", 1, 0, ""},    {"S_LSleeves2", 1, 0, ""},  {"R_Pants2", 4, 0, "1_B"},
    {"R_Boots3", 5, 0, "1_B"},  {"R_Sweater4", 1, 0, "1_B"}, {"B_Jersey10", 1, 0, "1_B"},
    {"B_Pants3", 4, 0, "1_B"},  {"B_Boots2", 5, 0, "1_B"},  {"B_Sneakers1", 5, 0, "1_B"},
    {"B_Sneakers12", 5, 0, "1_B"}, {"P_Sweater6", 1, 0, "1_B"}, {"P_Pants5", 4, 0, "1_B"},
    {"P_Boots3", 5, 0, "1_B"},  {"P_Sneakers6", 5, 0, "1_B"}, {"P_Shorts2", 4, 0, "1_B"},
};

struct ItemReward {
    int32_t* model;
    const char* mission;
};

// An entry's mission passed (or none needed).
bool Available(const char* mission) {
    if (mission == nullptr || mission[0] == '\0') return true;
    const int index = MissionLookups().FindMission(mission);
    // A mission name that is not found counts as not passed, so a misspelt one locks its entry for
    // good.
    return index >= 0 && MissionProgress().MissionReached(index, false);
}

// Takes a clothing entry as the pending reward; false (and the reward
// reset) when it is not to be had or the player has it already.
bool TakeClothing(const ClothingReward& entry) {
    CPlayerInfo& info = CWorld::Player;
    // Leaves before anything is written, so the pending reward is untouched by a locked entry.
    if (!Available(entry.mission)) return false;
    const uint32_t id = HashUCstring(entry.name);
    // The fields are filled in before the ownership checks, so each later rejection has to go
    // through the reset at the end. Otherwise a refused entry would stay pending.
    info.m_nRewardItem = int32_t(id);
    info.m_nRewardSlot = entry.notice;
    info.m_nRewardClothingKind = entry.slot;
    info.m_bRewardFlags[kIsClothing] = true;
    CClothingManager* wardrobe = CClothingManager::getInstance();
    bool rejected = wardrobe == nullptr;
    if (!rejected && entry.slot < kOutfitSlot) {
        info.m_bRewardFlags[kIsOutfit] = false;
        CClothingItemKey key;
        key.Init(id, ClothingEnum::Enum(entry.slot));
        rejected = wardrobe->IsOwned(key);
    } else if (!rejected) {
        info.m_bRewardFlags[kIsOutfit] = true;
        const COutfit* outfit = wardrobe->GetOutfit(id);
        // An outfit is refused if it is unknown, already available, or if the player owns all its
        // parts.
        rejected = outfit == nullptr || outfit->Has(COutfit::kAvailable) || wardrobe->HasAllOutfitComponents(*outfit);
    }
    if (rejected) info.ResetRewardStore();
    return !rejected;
}

template <size_t N>
bool DrawClothing(const ClothingReward (&table)[N], int draws) {
    // Draws may repeat, so a free entry can be missed: if one costume of three is left, three
    // draws miss it 8 times in 27.
    for (int i = 0; i < draws; ++i)
        if (TakeClothing(table[base::Random(0, int32_t(N))])) return true;
    return false;
}

bool ModelLoadedOrRequested(int model) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    // An id without streaming info counts as dealt with, which keeps Update from requesting a
    // model the streamer does not know. ModelLoaded treats the same case as not loaded.
    return info == nullptr || info->m_status == STREAMSTATE_LOADED || info->m_status == STREAMSTATE_REQUESTED;
}

bool ModelLoaded(int model) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info != nullptr && info->m_status == STREAMSTATE_LOADED;
}

}  // namespace

const StoredLayout RewardPlayerTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout GivePlayerRewardTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
ActionTreeName RewardPlayerTrack::m_MembersClassName("RewardPlayerTrack");
ActionTreeName GivePlayerRewardTrack::m_MembersClassName("GivePlayerRewardTrack");

void RewardPlayerTrack::ChooseReward() {
    CPlayerInfo& info = CWorld::Player;
    info.ResetRewardStore();
    const int n = base::Random(0, 100);
    // Below 30 draws a costume, 30 to 49 an item, 50 to 79 clothing, and 80 or more chocolates or
    // flowers. A group with nothing to give passes on from costumes to clothing to items, never to
    // the last group.
    int group = n < 30 ? 0 : n < 50 ? 2 : n < 80 ? 1 : 3;
    if (group == 0) {
        if (DrawClothing(kCostumes, 3)) {
            // Costumes do not count towards the clothing stat.
            info.m_bRewardFlags[kCountsClothingStat] = false;
            return;
        }
        group = 1;
    }
    if (group == 1) {
        if (DrawClothing(kClothing, 18)) return;
        group = 2;
    }
    if (group == 2) {
        // Repeating an entry raises its odds: MI_WEAPON_KICKME fills four of the eleven places.
        // The tables are built at each call, so they hold the addresses of the model indices and
        // the value is read only when an entry wins.
        const ItemReward books[] = {{&MI_NERDBOOKS, ""},     {&MI_NERDBOOKS_B, ""},   {&MI_NERDBOOKS_C, ""},
                                    {&MI_NERDBOOKS_D, ""},   {&MI_NERDBOOKS_E, ""},   {&MI_WEAPON_APPLE, ""},
                                    {&MI_WEAPON_BANANA, ""}, {&MI_WEAPON_KICKME, ""}, {&MI_WEAPON_KICKME, ""},
                                    {&MI_WEAPON_KICKME, ""}, {&MI_WEAPON_KICKME, ""}};
        const ItemReward pranks[] = {{&MI_WEAPON_MARBLES, "1_11x1"},
                                     {&MI_WEAPON_FIREWORKFOUNTAIN, "1_11x1"},
                                     {&MI_WEAPON_CHERRYBOMB, "C_Chem_1"},
                                     {&MI_WEAPON_STINKBOMB, "C_Chem_2"},
                                     {&MI_WEAPON_ITCHINGPOWDER, "C_Chem_3"}};
        const ItemReward ammunition[] = {
            {&MI_WEAPON_EGG, "1_02"}, {&MI_WEAPON_BROCKET, "3_R09_N"}, {&MI_WEAPON_POTATO, "4_03"}};
        const struct {
            const ItemReward* entries;
            int count;
        } tables[] = {{books, 11}, {pranks, 5}, {ammunition, 3}};
        // The books table needs no missions, so an attempt fails only on the other two. Even with
        // all of those locked, ten failures in a row happen about 1.7 percent of the time, and the
        // reward then stays as the reset left it.
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int table = base::Random(0, 3);
            const ItemReward& entry = tables[table].entries[base::Random(0, tables[table].count)];
            if (!Available(entry.mission)) continue;
            info.m_nRewardItem = *entry.model;
            // Marks the third table's items so that GiveReward adds ammunition instead of a new
            // weapon.
            if (table == 2) info.m_bRewardFlags[kAsAmmunition] = true;
            return;
        }
        return;
    }
    info.m_nRewardItem = base::Random(0, 2) == 0 ? MI_ITEM_BOC : MI_ITEM_FLOWER;
}

bool RewardPlayerTrack::Begin(ActionContext*) {
    ChooseReward();
    return true;
}

bool RewardPlayerTrack::Update(float) {
    const CPlayerInfo& info = CWorld::Player;
    // Clothing is skipped because its id is a name hash, not a model. Asking again on later
    // Updates is harmless, as a loaded or requested model is passed over.
    if (!info.m_bRewardFlags[kIsClothing] && info.m_nRewardItem >= 0 && !ModelLoadedOrRequested(info.m_nRewardItem))
        CStreaming::RequestModel(info.m_nRewardItem, 0);
    return true;
}

bool GivePlayerRewardTrack::GiveReward() {
    CPlayerInfo& info = CWorld::Player;
    int id = info.m_nRewardItem;
    bool clothing = info.m_bRewardFlags[kIsClothing];
    // A reward whose model is not there falls back to a gift the player
    // holds.
    if (id < 0 || (!clothing && !ModelLoaded(id))) {
        id = -1;
        clothing = false;
        // The random start varies which gift is found. If none turns up before the end of the
        // list, id stays -1 and nothing is given.
        for (int item = base::Random(0, cHUDItems::kItems); item < cHUDItems::kItems; ++item) {
            if (cHUDItems::ItemInInventory(item) && cHUDItems::IsGiftItem(item)) {
                id = MI_FIRSTOBJECT + item;
                break;
            }
        }
    }
    if (id < 0) return false;
    bool given = false;
    if (clothing) {
        CClothingManager* wardrobe = CClothingManager::getInstance();
        if (wardrobe == nullptr) return false;
        if (info.m_bRewardFlags[kIsOutfit]) {
            if (COutfit* outfit = wardrobe->GetOutfit(uint32_t(id))) {
                outfit->Set(COutfit::kAvailable, true);
                wardrobe->GiveOutfitComponents(*outfit, true);
                given = true;
            }
        } else {
            CClothingItemKey key;
            key.Init(uint32_t(id), ClothingEnum::Enum(info.m_nRewardClothingKind));
            // A garment the player has come to own since the draw is only registered as a clothing
            // change, yet still counts as given.
            if (wardrobe->IsOwned(key)) {
                HUDInventory::RegisterClothingChange(info.m_nRewardSlot, id);
            } else {
                wardrobe->GiveClothing(key, true);
            }
            given = true;
        }
        if (given && info.m_bRewardFlags[kCountsClothingStat]) CStats::AddToInt(kClothingStat, 1);
    } else if (id >= MI_FIRSTWEAPON && id <= MI_LASTWEAPON && MI_FIRSTWEAPON >= 0) {
        CPed* player = FindPlayerPed();
        if (player != nullptr && player->m_pWeaponInventory != nullptr) {
            if (info.m_bRewardFlags[kAsAmmunition]) {
                // Eggs come by the dozen, other ammunition one at a time.
                player->m_pWeaponInventory->GiveAmmo(id, id == MI_WEAPON_EGG ? 12 : 1, true, true);
            } else {
                player->m_pWeaponInventory->GiveNewWeapon(id, true, true);
                // Makes the new weapon the one the player wants in hand; ammunition leaves that
                // choice alone.
                if (ActionIntention* intention = player->GetActionIntention()) intention->m_DesiredWeapon = id;
            }
            given = true;
        }
    } else if (id >= MI_FIRSTOBJECT && id <= MI_LASTOBJECT && MI_FIRSTOBJECT >= 0) {
        if (id == MI_ITEM_BOC) CStats::AddToInt(kBoxOfChocolatesGivenStat, 1);
        if (id == MI_ITEM_FLOWER) CStats::AddToInt(kFlowersGivenStat, 1);
        cHUDItems::AddItem(id, 1, true, true);
        given = true;
    }
    // Counts each reward handed over, of whatever kind, the fallback gift included.
    if (given) CStats::AddToInt(kRewardsStat, 1);
    return given;
}

bool GivePlayerRewardTrack::Begin(ActionContext*) {
    // The result is dropped, so the node goes on even when nothing could be given.
    GiveReward();
    return true;
}
