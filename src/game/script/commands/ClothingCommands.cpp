/*
 * Lets Lua scripts manage the player's clothes and the stock of the clothing, barber and tattoo
 * screens. Small helpers turn script arguments into slots, name hashes and item keys, and the
 * commands pass these to the clothing manager or to a store screen. A store command does nothing
 * while its screen does not exist. Some wardrobe commands also need the clothing catalogue, which
 * ClothingOverlayForCall holds loaded for the length of the call. Locks, the exit flag and the
 * backup live outside this code, in the manager and in one global buffer.
 */
#include "game/script/commands/ClothingCommands.h"

#include <cstring>

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "game/core/ScriptFunction.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/script/LuaFuncRef.h"
#include "game/streaming/TxdStore.h"
#include "game/world/World.h"

namespace {

CClothingManager& Wardrobe() { return *CClothingManager::getInstance(); }

// A slot number from a script names one of the six slots or nothing: an
// unknown one leaves the wardrobe alone.
bool ClothingSlotArg(lua_State* L, int i, ClothingEnum::Enum& slot) {
    // The range is checked on the plain integer before the cast. With six slots, 0 to 5 pass and 6
    // is refused, and on refusal slot is left as it was.
    const int value = LuaParam::GetInt(L, i);
    if (value < 0 || value >= ClothingEnum::kCount) return false;
    slot = static_cast<ClothingEnum::Enum>(value);
    return true;
}

// An item or outfit given by name or by its hash.
unsigned ClothingHashArg(lua_State* L, int i) {
    // A ready hash is taken as it is and a string is hashed here. Anything else gives 0.
    if (LuaParam::IsHashID(L, i)) return LuaParam::GetHashID(L, i);
    return LuaParam::IsString(L, i) ? HashUCstring(LuaParam::GetString(L, i)) : 0u;
}

const char* ClothingNameArg(lua_State* L, int i) {
    return LuaParam::IsString(L, i) ? LuaParam::GetString(L, i) : "";
}

// An outfit's item left out (nil) leaves its slot empty.
const char* ClothingItemNameArg(lua_State* L, int i) {
    return LuaParam::IsString(L, i) ? LuaParam::GetString(L, i) : nullptr;
}

// The two positions are parameters because the commands differ: the store and dressing commands
// take the slot first, while those that ask about, give or remove an item take the item first. On
// false the key has not been filled in and must not be used.
bool ClothingKeyArgs(lua_State* L, int itemAt, int slotAt, CClothingItemKey& key) {
    ClothingEnum::Enum slot{};
    if (!ClothingSlotArg(L, slotAt, slot)) return false;
    key.Init(ClothingHashArg(L, itemAt), slot);
    return true;
}

// The catalogue for one command: loaded for it when it was not, and dropped
// again afterwards; a catalogue already loaded stays.
class ClothingOverlayForCall {
public:
    // Whether the catalogue was missing is noted before loading, since afterwards the two cases
    // could not be told apart. The destructor relies on this flag to leave alone a catalogue that
    // something else loaded.
    ClothingOverlayForCall() : m_bLoadedHere(CClothingManager::GetImpl() == nullptr) {
        if (m_bLoadedHere) CClothingManager::LoadClothingOverlay();
    }
    ~ClothingOverlayForCall() {
        if (m_bLoadedHere) CClothingManager::UnloadClothingOverlay();
    }
    // A copy would carry the same flag and unload the catalogue a second time, so copying is
    // forbidden.
    ClothingOverlayForCall(const ClothingOverlayForCall&) = delete;
    ClothingOverlayForCall& operator=(const ClothingOverlayForCall&) = delete;

private:
    bool m_bLoadedHere;
};

// No argument keeps the callback, nil drops it, a function replaces it.
void RegisterStoreFeedback(lua_State* L, HUDStoreScreen* screen) {
    if (screen == nullptr || LuaParam::GetParamCount(L) < 1) return;
    ScriptFunction kept;
    if (LuaParam::IsFunction(L, 0)) {
        LuaParam::GetFunction(L, 0, kept);
    } else if (!LuaParam::IsNil(L, 0)) {
        // A value that is neither a function nor nil also keeps the present callback.
        return;
    }
    // After nil, kept is still empty, and handing it over is what drops the callback. The cast
    // moves it instead of copying.
    screen->SetFeedbackCallback(static_cast<ScriptFunction&&>(kept));
}

// Pushes two results, so the commands that end with this helper return 2.
void PushHashAndTxd(lua_State* L, unsigned hash) {
    LuaParam::PushHashID(L, hash);
    LuaParam::PushInt(L, CTxdStore::FindTxdSlot(hash, -1));
}

void SetClothingLock(lua_State* L, uint8_t (&locks)[CClothingManager::kLockCount]) {
    const char* name = ClothingNameArg(L, 0);
    // "OUTFIT" is not an item slot, so its lock sits one past them: items use 0 to 5 and the
    // outfit uses 6. The lock arrays therefore need more than kCount entries.
    const int slot = std::strcmp(name, "OUTFIT") == 0 ? ClothingEnum::kCount : ClothingEnum::GetType(name);
    // A name that GetType answers with a negative number changes no lock.
    if (slot < 0) return;
    locks[slot] = LuaParam::GetBool(L, 1) ? 1 : 0;
}

}  // namespace

int cmdClothingStoreAdd(lua_State* L) {
    CClothingItemKey key;
    HUDClothingImpl* store = HUDClothing::Get().GetHUDClothingImpl();
    // The key is filled in by the second test, so the item is added only when both the screen and
    // the slot are there.
    if (store != nullptr && ClothingKeyArgs(L, 1, 0, key)) store->AddClothingToStore(key, LuaParam::GetInt(L, 2));
    return 0;
}

int cmdBarberShopAdd(lua_State* L) {
    if (HUDBarberImpl* barber = HUDBarber::Get().GetHUDBarberImpl(); barber != nullptr)
        barber->AddHairCutToStore(LuaParam::GetInt(L, 0), ClothingHashArg(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

int cmdBarberShopSetGroupName(lua_State* L) {
    if (HUDBarberImpl* barber = HUDBarber::Get().GetHUDBarberImpl(); barber != nullptr)
        barber->SetGroupNameHash(LuaParam::GetInt(L, 0), ClothingHashArg(L, 1));
    return 0;
}

int cmdTattooStoreAdd(lua_State* L) {
    if (HUDTattooImpl* parlour = HUDTattoo::Get().GetHUDTattooImpl(); parlour != nullptr)
        parlour->AddTattooToStore(static_cast<TattooArmEnum::Enum>(LuaParam::GetInt(L, 0)), LuaParam::GetInt(L, 1),
                                  ClothingNameArg(L, 2), LuaParam::GetInt(L, 3), LuaParam::GetInt(L, 4));
    return 0;
}

int cmdClothingStoreRegisterFeedbackCallback(lua_State* L) {
    RegisterStoreFeedback(L, HUDClothing::Get().GetHUDClothingImpl());
    return 0;
}

int cmdBarberStoreRegisterFeedbackCallback(lua_State* L) {
    RegisterStoreFeedback(L, HUDBarber::Get().GetHUDBarberImpl());
    return 0;
}

int cmdTattooStoreRegisterFeedbackCallback(lua_State* L) {
    RegisterStoreFeedback(L, HUDTattoo::Get().GetHUDTattooImpl());
    return 0;
}

int cmdClothingDefineOutfit(lua_State* L) {
    // Arguments 2 to 7 are the items for the six slots. They pass null when left out, whereas the
    // two names before them pass an empty string.
    Wardrobe().SetupOutfit(ClothingNameArg(L, 0), ClothingNameArg(L, 1), ClothingItemNameArg(L, 2),
                           ClothingItemNameArg(L, 3), ClothingItemNameArg(L, 4), ClothingItemNameArg(L, 5),
                           ClothingItemNameArg(L, 6), ClothingItemNameArg(L, 7), LuaParam::GetBool(L, 8),
                           LuaParam::GetBool(L, 9));
    return 0;
}

int cmdClothingSetPlayer(lua_State* L) {
    CClothingItemKey key;
    // The slot is checked before the catalogue is asked for, so a bad one does not cause a load.
    if (!ClothingKeyArgs(L, 1, 0, key)) return 0;
    // Has to be a named local: it lives until the command returns, which keeps the catalogue
    // loaded while the item is put on.
    ClothingOverlayForCall overlay;
    Wardrobe().SetCurrentClothingItem(key);
    return 0;
}

int cmdClothingSetPlayerOutfit(lua_State* L) {
    Wardrobe().SetCurrentOutfit(ClothingHashArg(L, 0), LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdClothingSetPlayersHair(lua_State* L) {
    ClothingOverlayForCall overlay;
    Wardrobe().SetHair(ClothingHashArg(L, 0));
    return 0;
}

int cmdClothingGetPlayer(lua_State* L) {
    ClothingEnum::Enum slot{};
    // The slot is used as an index only after it has passed the check. A bad one gives hash 0, and
    // two results are still pushed.
    PushHashAndTxd(L, ClothingSlotArg(L, 0, slot) ? Wardrobe().currentItems[slot].nameHash : 0u);
    return 2;
}

int cmdClothingGetPlayerOutfit(lua_State* L) {
    const COutfit* outfit = Wardrobe().GetCurrentOutfit();
    LuaParam::PushHashID(L, outfit != nullptr ? outfit->nameHash : 0u);
    return 1;
}

int cmdClothingGetPlayersHair(lua_State* L) {
    PushHashAndTxd(L, Wardrobe().hair.nameHash);
    return 2;
}

int cmdClothingPlayerOwns(lua_State* L) {
    CClothingItemKey key;
    // A bad slot answers false without asking the wardrobe about an unfilled key.
    LuaParam::PushBool(L, ClothingKeyArgs(L, 0, 1, key) && Wardrobe().IsOwned(key));
    return 1;
}

int cmdClothingIsWearingOutfit(lua_State* L) {
    LuaParam::PushBool(L, Wardrobe().IsWearingOutfit(ClothingHashArg(L, 0)));
    return 1;
}

int cmdClothingIsWearingAnyOutfit(lua_State* L) {
    LuaParam::PushBool(L, Wardrobe().GetCurrentOutfit() != nullptr);
    return 1;
}

int cmdClothingGivePlayer(lua_State* L) {
    CClothingItemKey key;
    // Two arguments pass true, and a third passes its own value.
    if (ClothingKeyArgs(L, 0, 1, key))
        Wardrobe().GiveClothing(key, LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetBool(L, 2) : true);
    return 0;
}

int cmdClothingRemovePlayer(lua_State* L) {
    CClothingItemKey key;
    if (ClothingKeyArgs(L, 0, 1, key)) Wardrobe().RemoveClothing(key);
    return 0;
}

int cmdClothingGivePlayerOutfit(lua_State* L) {
    COutfit* outfit = Wardrobe().GetOutfit(ClothingHashArg(L, 0));
    if (outfit == nullptr) return 0;
    const int count = LuaParam::GetParamCount(L);
    // A false second argument leaves the outfit's availability as it is and does not take it away.
    // The outfit's components are handed to the manager in either case.
    if (count >= 2 ? LuaParam::GetBool(L, 1) : true) outfit->Set(COutfit::kAvailable, true);
    Wardrobe().GiveOutfitComponents(*outfit, count >= 3 ? LuaParam::GetBool(L, 2) : false);
    return 0;
}

int cmdClothingLock(lua_State* L) {
    // The wardrobe and the stores have separate lock arrays, so locking a slot in one leaves the
    // other open.
    SetClothingLock(L, Wardrobe().wardrobeLocks);
    return 0;
}

int cmdClothingStoreLock(lua_State* L) {
    SetClothingLock(L, Wardrobe().storeLocks);
    return 0;
}

int cmdClothingExitButton(lua_State* L) {
    Wardrobe().exitAllowed = LuaParam::GetBool(L, 0) ? 1 : 0;
    return 0;
}

int cmdClothingBackup(lua_State* L) {
    (void)L;
    // There is one buffer for scripts, shared with cmdClothingRestore, so it is no stack of
    // backups.
    Wardrobe().BackupClothing(g_ScriptBackupClothingData);
    return 0;
}

int cmdClothingRestore(lua_State* L) {
    (void)L;
    // Reads what cmdClothingBackup stored, so a backup has to come first.
    Wardrobe().RestoreClothing(g_ScriptBackupClothingData);
    return 0;
}

int cmdClothingOverlay(lua_State* L) {
    if (LuaParam::GetBool(L, 0)) {
        // While a script keeps the catalogue loaded this way, commands using
        // ClothingOverlayForCall find it present and neither load nor drop it.
        CClothingManager::LoadClothingOverlay();
    } else {
        CClothingManager::UnloadClothingOverlay();
    }
    return 0;
}

int cmdClothingBuildPlayer(lua_State* L) {
    (void)L;
    CPed* player = CWorld::Player.m_pPed;
    if (player == nullptr) return 0;
    // Must stand before GetImpl is used, since that pointer is null while no catalogue is loaded.
    ClothingOverlayForCall overlay;
    CClothingManager::GetImpl()->BuildPlayer(player);
    return 0;
}
