/*
 * Runs a shop visit: stocking shelves, making the clerk, browsing with the store camera, checking
 * a purchase and booking it. The setters and `AddItem` come first, then `StartShop` loads the
 * models, and from there `Update` acts on `m_eState`. Accepting an item only plays a conversation
 * node and signals the input service; `BuyItem` is the separate step that takes the money and
 * calls the item's callback. `StopShopping` ends the browsing but leaves the shop standing, while
 * `EndShop` deletes clerk and displays. Items live in one fixed table that the shelves point into.
 */
#include "game/progress/Shop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/UserInputManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/StoreCameraController.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/StoreServices.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMoney.h"
#include "game/peds/CivilianPed.h"
#include "game/physics/Object.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/progress/StoreConsts.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Garages.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/World.h"

namespace {

constexpr float kShopPi = 3.14159265358979f;
constexpr uint8_t kClerkCreatedByScript = 2;
constexpr int32_t kShopKeepPedType = 10;
// The script handle kind of an object, as the store camera resolves it.
constexpr int32_t kShopObjectHandleKind = 0;
// Pad controls: accept and back.
constexpr int kShopAccept = 9;
constexpr int kShopBack = 7;
// The front end's accepted-purchase action and its confirmation sound.
constexpr int kShopBuyAction = 11;
constexpr int kShopConfirmSound = 24;
constexpr int kSodaMiniObjective = 1;
// Statistics a purchase counts into.
constexpr int kStatSpentArea26 = 59, kStatSpentArea30 = 61, kStatBikesBought = 65, kStatBikeMoney = 58,
              kStatItemsBought = 64, kStatSodas = 40, kStatSodasAll = 194, kStatTicketsSpent = 231,
              kStatCarnivalPrizes = 232;
constexpr int kShopArea26 = 26, kShopArea30 = 30;
// The garage that keeps the player's bike.
constexpr int kBikeGarage = 0;

// Shop headings are given in degrees, a quarter turn ahead of the engine's: 90 becomes 0, 180
// becomes half of pi, and 0 becomes minus half of pi.
float HeadingToRadians(float degrees) { return (degrees - 90.0f) * kShopPi / 180.0f; }

// The model's streaming record; null outside the records or before they exist.
// Records stand in blocks: a model's record is not at its own index.
const CStreamingInfo* StreamingRecord(int model) {
    return model >= 0 && model < StreamIndex::kFirstTxd && CStreaming::ms_aStreamingInfo != nullptr
               ? CStreaming::GetStreamingInfoOrNull(model)
               : nullptr;
}

// A model without a streaming record counts as not loaded, so callers will request it rather than
// use it.
bool ModelLoaded(int model) {
    const CStreamingInfo* record = StreamingRecord(model);
    return record != nullptr && record->IsLoaded();
}

// A clerk is made once his model is in memory; a model with no file on the
// disc never streams in, so there is nothing to wait for (the ped commands
// make such peds at once too). A model the disc has no record of waits.
bool ClerkModelReady(int model) {
    const CStreamingInfo* record = StreamingRecord(model);
    return record != nullptr && (record->IsLoaded() || record->m_size == 0);
}

// Both ends belong to the range. A negative `first` means the range is not set, and then no model
// matches.
bool InRange(int model, int first, int last) { return first >= 0 && model >= first && model <= last; }
bool IsObjectModel(int model) { return InRange(model, MI_FIRSTOBJECT, MI_LASTOBJECT); }
bool IsCarModel(int model) { return InRange(model, MI_FIRSTCAR, MI_LASTCAR); }
bool IsShopBike(int model) { return CModelInfo::IsBikeModel(model); }

// Null becomes an empty name and a long one is cut to fit, always with a terminator. The text goes
// in as an argument, so a percent sign in it is harmless.
void CopyName(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

void DeleteEntity(CEntity* entity) {
    if (entity == nullptr) return;
    // The order matters: the entity leaves the world and the references to it are dropped while it
    // still exists, and only then is its memory freed.
    CWorld::Remove(entity);
    CWorld::RemoveReferencesToDeletedObject(entity);
    delete entity;
}

}  // namespace

// ---------------------------------------------------------------- cShopItem

CObject* cShopItem::Object() const { return static_cast<CObject*>(m_pObject.Get()); }

float cShopItem::Heading() const { return HeadingToRadians(m_vecOrientation.x); }

// Only fills the slot; no model is loaded and no object made until `Load`. The spin angle starts
// at the shelf heading, so that the first highlighted turn begins from the pose the object is
// placed in.
void cShopItem::SetItem(uint32_t model, const CVector& position, const CVector& orientation, int32_t stock,
                        int32_t price, int32_t units) {
    m_bInUse = true;
    m_nModel = model;
    m_vecPosition = position;
    m_vecOrientation = orientation;
    m_nStock = stock;
    m_nPrice = price;
    m_nUnits = units;
    m_fScale = 1.0f;
    m_fSpinAngle = Heading();
}

void cShopItem::Load() {
    int model = static_cast<int>(m_nModel);
    if (!ModelLoaded(model)) {
        CStreaming::RequestModel(model, STREAMFLAGS_MISSION_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
    }
    // Display bikes stand in the shop's colours.
    if (CVehicleModelInfo* bike = CModelInfo::GetVehicleModelInfo(model)) {
        if (MI_RACERBIKE >= 0 && model == MI_RACERBIKE)
            bike->SetVehicleColour(STORE_CONSTS::kiRacerColourIndex, STORE_CONSTS::kiRacerColourIndex);
        else if (MI_SCOOTER >= 0 && model == MI_SCOOTER)
            bike->SetVehicleColour(STORE_CONSTS::kiMopedColourIndex, STORE_CONSTS::kiMopedColourIndex);
    }
    // A model whose record names another shows that one on the shelf.
    const ObjectButes* butes = CModelInfo::Butes(model);
    const char* shownName = butes != nullptr ? butes->m_sDisplayModelName.GetString() : nullptr;
    if (shownName != nullptr && shownName[0] != '\0') {
        int shown = -1;
        if (CModelInfo::GetModelInfo(shownName, &shown) != nullptr && shown >= 0) {
            if (!ModelLoaded(shown)) {
                CStreaming::RequestModel(shown, STREAMFLAGS_MISSION_REQUIRED);
                CStreaming::LoadAllRequestedModels(false);
            }
            model = shown;
        }
    }
    // Without a pool or model info the item simply has no object. It stays in use and can still be
    // selected, and drawing and the camera both test for the absent object.
    if (CPools::ms_pObjectPool == nullptr || CModelInfo::GetModelInfo(model) == nullptr) return;
    auto* object = new CObject(model, true);
    if (object == nullptr) return;
    object->SetPosition(m_vecPosition);
    object->SetHeading(Heading());
    CWorld::Add(object);
    m_pObject = object;
}

void cShopItem::Remove() {
    m_bInUse = false;
    if (ModelLoaded(static_cast<int>(m_nModel))) CStreaming::SetModelIsDeletable(static_cast<int>(m_nModel));
    // The pointer is fetched before the reference is cleared, since the deletion still needs it
    // afterwards.
    CObject* object = Object();
    m_pObject = nullptr;
    DeleteEntity(object);
    m_BuyCallback.Release();
}

void cShopItem::Draw(bool highlighted, int32_t shopType) {
    (void)shopType;
    m_fScale = 1.0f;
    if (highlighted) {
        // Half a turn for every 50 units of time step. A step of 1 adds a fiftieth of pi, so a
        // full turn takes 100 of them.
        m_fSpinAngle += CTimer::ms_fTimeStep / 50.0f * kShopPi;
        m_fSpinAngle = std::fmod(m_fSpinAngle, 2.0f * kShopPi);
        // `fmod` keeps the sign of its input, so a negative angle is lifted by a full turn to stay
        // between 0 and two pi.
        if (m_fSpinAngle < 0.0f) m_fSpinAngle += 2.0f * kShopPi;
    }
    CObject* object = Object();
    if (object == nullptr || object->GetMatrix() == nullptr) return;
    CMatrix& m = *object->GetMatrix();
    // The matrix is set anew from angle, scale and shelf position at each call, so no error builds
    // up as the item spins. An item no longer highlighted keeps the angle it had reached.
    m.SetRotateZ(m_fSpinAngle);
    m.Scale(m_fScale);
    m.SetPos(m_vecPosition);
}

// The callback receives one argument, the model that was sold, even when another model stands on
// the shelf in its place.
void cShopItem::CallOnBuyCallback() {
    const int model = static_cast<int>(m_nModel);
    m_BuyCallback.Call(&model, 1, true);
}

// Items belong to the shop's table, so the shelf removes their objects and then just forgets the
// pointers. The second bound keeps the loop inside the array whatever the count says.
void cShelf::RemoveAllItems() {
    for (int i = 0; i < m_nCount && i < kMaxItems; ++i) {
        if (m_apItems[i] != nullptr) m_apItems[i]->Remove();
        m_apItems[i] = nullptr;
    }
    m_nCount = 0;
}

// ---------------------------------------------------------------- cShop

cShop::cShop() { Reset(); }

// A shop already set in `g_pShop` is returned as it is; the static one is built only when there is
// none.
cShop& cShop::getInstance() {
    if (g_pShop == nullptr) {
        static cShop s_Shop;
        g_pShop = &s_Shop;
    }
    return *g_pShop;
}

CPed* cShop::GetClerk() const { return static_cast<CPed*>(m_pClerk.Get()); }

// The bike question counts as shopping too, because the customer is still at the shelf while it is
// open.
bool cShop::IsShopping() {
    const cShop& shop = getInstance();
    return shop.m_bActive && (shop.m_eState == kStateShopping || shop.m_eState == kStateConfirmBike);
}

// Forgets the clerk and the display objects without deleting them. Taking down a shop that is
// standing is the job of `EndShop`.
void cShop::Reset() {
    MARROWFEN_TRACE("cShop::Reset");
    m_eState = m_ePreviousState = kStateNone;
    m_eShopType = kShopNormal;
    m_bActive = false;
    m_pClerk = nullptr;
    m_bClerkPending = false;
    m_nClerkModel = 0;
    m_vecClerkPos = m_vecClerkOrientation = m_vecPlayerPos = m_vecPlayerOrientation = m_vecCameraPos = CVector();
    m_fCameraZoom = m_fCameraAngleOffset = 0.0f;
    for (cShelf& shelf : m_aShelves) {
        std::fill(std::begin(shelf.m_apItems), std::end(shelf.m_apItems), nullptr);
        shelf.m_nCount = 0;
    }
    for (cShopItem& item : m_aItems) {
        item.m_bInUse = false;
        item.m_pObject = nullptr;
        item.m_BuyCallback.Release();
    }
    m_nShelfCount = m_nCurrentShelf = m_nCurrentItem = m_nItemCount = 0;
    for (char* name : {m_acConversationTree, m_acBaseNode, m_acExitNode, m_acPurchaseNode, m_acCannotAffordNode,
                       m_acCannotCarryNode, m_acOutOfStockNode})
        name[0] = '\0';
    m_StopShoppingCB.Release();
    m_bPlayerInShop = false;
    m_pDialogText = nullptr;
    m_eDialogOption = kOptionNo;
    ms_bDisplayMoney = false;
    ms_eFlashTypeEnum = kFlashNone;
    ms_fTimeSpentFlashingS = 0.0f;
}

// These values are only stored. The model is requested and the clerk placed during `StartShop`, so
// they must be set before it.
void cShop::SetShopKeepInfo(uint32_t model, const CVector& position, const CVector& orientation) {
    m_nClerkModel = model;
    m_vecClerkPos = position;
    m_vecClerkOrientation = orientation;
}

void cShop::SetPlayerInfo(const CVector& position, const CVector& orientation) {
    m_vecPlayerPos = position;
    m_vecPlayerOrientation = orientation;
}

void cShop::SetConversationTree(const char* tree, const char* base, const char* exitNode, const char* purchaseNode,
                                const char* cannotAffordNode, const char* cannotCarryNode,
                                const char* outOfStockNode) {
    CopyName(m_acConversationTree, sizeof m_acConversationTree, tree);
    CopyName(m_acBaseNode, sizeof m_acBaseNode, base);
    CopyName(m_acExitNode, sizeof m_acExitNode, exitNode);
    CopyName(m_acPurchaseNode, sizeof m_acPurchaseNode, purchaseNode);
    CopyName(m_acCannotAffordNode, sizeof m_acCannotAffordNode, cannotAffordNode);
    CopyName(m_acCannotCarryNode, sizeof m_acCannotCarryNode, cannotCarryNode);
    CopyName(m_acOutOfStockNode, sizeof m_acOutOfStockNode, outOfStockNode);
}

cShopItem* cShop::AddItem(int shelf, uint32_t model, const CVector& position, const CVector& orientation,
                          int32_t stock, int32_t price, int32_t units) {
    // Scripts give the shelf; one outside the five, a full shelf or a full
    // table would write past the shop's arrays.
    if (shelf < 0 || shelf >= kMaxShelves || m_nItemCount >= kMaxItems) return nullptr;
    cShelf& target = m_aShelves[shelf];
    if (target.m_nCount >= cShelf::kMaxItems) return nullptr;
    // The shelf count is the highest shelf used plus one. Adding to shelf 3 first gives a count of
    // 4 with shelves 0 to 2 empty, so browsing has to cope with empty shelves.
    if (m_nShelfCount < shelf + 1) m_nShelfCount = static_cast<int8_t>(shelf + 1);
    // The slot is taken only after every check has passed, so a refused item leaves the counts
    // unchanged.
    cShopItem* item = &m_aItems[m_nItemCount++];
    target.m_apItems[target.m_nCount++] = item;
    item->SetItem(model, position, orientation, stock, price, units);
    return item;
}

// Loads the items already on the shelves, so one added later gets no object from this call. The
// state stays none: `Update` does no more than try to make the clerk until the state becomes
// shopping.
void cShop::StartShop(int32_t type) {
    MARROWFEN_TRACE("cShop::StartShop", type);
    m_eState = m_ePreviousState = kStateNone;
    m_eShopType = type;
    m_nCurrentShelf = m_nCurrentItem = 0;
    ms_bDisplayMoney = false;
    // The cast gives null when that HUD slot holds nothing or another kind of component. The lock
    // set here is undone by `EndShop`.
    if (auto* money = dynamic_cast<HUDMoney*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONEY]))
        money->m_bLockedVisible = true;
    for (int s = 0; s < m_nShelfCount; ++s)
        for (int i = 0; i < m_aShelves[s].m_nCount; ++i)
            if (cShopItem* item = m_aShelves[s].m_apItems[i]; item != nullptr && item->m_bInUse) item->Load();
    Load();
    CStreaming::LoadAllRequestedModels(false);
    MakeClerk();
    ms_eFlashTypeEnum = kFlashNone;
    m_bActive = true;
}

void cShop::Load() {
    // The clerk is made once its model is in memory (MakeClerk, here after
    // the requested models are loaded, else from the update).
    if (!ModelLoaded(static_cast<int>(m_nClerkModel)))
        CStreaming::RequestModel(static_cast<int>(m_nClerkModel), STREAMFLAGS_MISSION_REQUIRED);
    // Set even when the model was already loaded, as this flag is what lets `MakeClerk` act.
    m_bClerkPending = true;
}

void cShop::MakeClerk() {
    if (!m_bClerkPending || !ClerkModelReady(static_cast<int>(m_nClerkModel)) || CPools::ms_pPedPool == nullptr)
        return;
    // Cleared before the ped is created, so the calls from later updates cannot make a second
    // clerk.
    m_bClerkPending = false;
    auto* clerk = new CCivilianPed(m_nClerkModel, kClerkCreatedByScript, false);
    if (clerk == nullptr) return;
    clerk->m_nPedType = kShopKeepPedType;
    clerk->SetPosition(m_vecClerkPos);
    clerk->SetHeading(HeadingToRadians(m_vecClerkOrientation.x));
    CWorld::Add(clerk);
    m_pClerk = clerk;
}

// Acts on the state and remembers it, so that the first frame of shopping can be told from those
// after it.
void cShop::Update() {
    MARROWFEN_TRACE("cShop::Update");
    if (!m_bActive) return;
    MakeClerk();
    switch (m_eState) {
        case kStateShopping:
            // The first shopping frame only takes over input and camera; buttons are read from the
            // next one on, so a press that opened the shop is not handled here in the same frame.
            if (m_ePreviousState != kStateShopping) {
                g_UserInputManager.SetInputEnabledFromShop(false);
                ms_bDisplayMoney = true;
                SetupLookAtCamera();
                if (g_StoreCameraController != nullptr) g_StoreCameraController->SetCameraPos(m_vecCameraPos);
                LookAtCurrentItem(true);
            } else {
                UpdateShopping();
            }
            break;
        case kStateStop: StopShopping(); break;
        case kStateConfirmBike: ConfirmBikePurchase(); break;
        default: break;
    }
    // Stored after the switch, so it holds any state set inside it. When the bike question returns
    // to shopping, both values match and the camera is not set up a second time.
    m_ePreviousState = m_eState;
}

// Null when the shelf or the item index is out of range, which includes any index on an empty
// shelf. Callers must test the result.
cShopItem* cShop::CurrentItem() const {
    if (m_nCurrentShelf < 0 || m_nCurrentShelf >= kMaxShelves) return nullptr;
    const cShelf& shelf = m_aShelves[m_nCurrentShelf];
    if (m_nCurrentItem < 0 || m_nCurrentItem >= shelf.m_nCount) return nullptr;
    return shelf.m_apItems[m_nCurrentItem];
}

void cShop::SetupLookAtCamera() {
    g_CameraManager.SetControlMode(CAMERA_STORE, 0, true, nullptr, CameraManager::CHANGE_SCRIPTED);
    g_CameraManager.SetDefaultFOV();
    const float fov = g_CameraManager.DefaultFOV();
    g_CameraManager.SetZoom(fov, 0, 1, 0.1f, 128);
    if (g_StoreCameraController != nullptr) {
        // The zoom is a percentage, so 25 becomes a fraction of 0.25; the angle goes from degrees
        // to radians.
        g_StoreCameraController->m_fApproachFraction = m_fCameraZoom / 100.0f;
        g_StoreCameraController->m_fLookRotation = m_fCameraAngleOffset * kShopPi / 180.0f;
    }
}

void cShop::SetStoreLookAtObject(uint32_t handle, int32_t type, int32_t immediate) {
    // The store camera is set up only if it is neither in use nor already asked for, so moving
    // from item to item does not restart it.
    if (g_CameraManager.m_CurrentCameraType != CAMERA_STORE &&
        g_CameraManager.m_DesiredChange.m_Type != CAMERA_STORE)
        SetupLookAtCamera();
    if (g_StoreCameraController != nullptr) g_StoreCameraController->SetLookAtObject(handle, type, immediate != 0);
}

void cShop::LookAtCurrentItem(bool immediate) {
    const cShopItem* item = CurrentItem();
    if (item == nullptr || item->Object() == nullptr || CPools::ms_pObjectPool == nullptr) return;
    // The camera is given a pool handle instead of a pointer. An item without an object leaves the
    // camera where it was.
    const int handle = CPools::GetObjectIndex(item->Object());
    if (handle < 0) return;
    SetStoreLookAtObject(static_cast<uint32_t>(handle), kShopObjectHandleKind, immediate ? 1 : 0);
}

// Brings the selection back onto the current shelf. With 5 items, -1 becomes 4 and 5 becomes 0;
// item 4 carried over to a shelf of 3 becomes 1. An empty shelf gives 0, for which `CurrentItem`
// returns null.
void cShop::NormalizeShelfItem() {
    if (m_nCurrentShelf < 0 || m_nCurrentShelf >= kMaxShelves) m_nCurrentShelf = 0;
    const int count = m_aShelves[m_nCurrentShelf].m_nCount;
    if (count <= 0) {
        m_nCurrentItem = 0;
        return;
    }
    int item = m_nCurrentItem;
    if (item < 0) item += count;
    m_nCurrentItem = static_cast<int8_t>(((item % count) + count) % count);
}

// Steps to the next shelf and wraps at the end: of 3 shelves, 2 leads to 0. The item index is
// kept, so the caller must run `NormalizeShelfItem` before using it.
void cShop::CycleCameraUp() {
    if (m_nShelfCount <= 0) return;
    m_nCurrentShelf = static_cast<int8_t>((m_nCurrentShelf + 1) % m_nShelfCount);
}

void cShop::CycleCameraDown() {
    if (m_nShelfCount <= 0) return;
    int shelf = m_nCurrentShelf - 1;
    if (shelf < 0) shelf += m_nShelfCount;
    m_nCurrentShelf = static_cast<int8_t>(shelf);
}

void cShop::PlayNode(const char* node) {
    // Room for the eight characters of "/Global/", two names, the slash between them and the
    // terminator. A longer path would be cut, not written past the end.
    char path[8 + kNodeNameSize + 1 + kNodeNameSize];
    std::snprintf(path, sizeof path, "/Global/%s/%s", m_acBaseNode, node);
    g_ConversationSystem.SetMovePeds(false);
    g_ConversationSystem.Start(FindPlayerPed(), GetClerk(), m_acConversationTree, path);
}

// Stops any line being spoken and enters player and clerk again, so that the reply to the accept
// button starts from a fresh conversation.
void cShop::EndConversation() {
    g_ConversationSystem.End();
    g_ConversationSystem.ResetPeds();
    g_ConversationSystem.AddPed(FindPlayerPed());
    g_ConversationSystem.AddPed(GetClerk());
    g_ConversationSystem.SetMovePeds(false);
}

// Answers a purchase that cannot go through; neither money nor stock is touched.
void cShop::Refuse(const char* node, int32_t flash) {
    PlayNode(node);
    NegativeAction(flash);
}

// One frame of browsing: move the selection, adjust the price, then handle accept or back.
// Movement waits for the input service to be ready, but accept and back do not.
void cShop::UpdateShopping() {
    IStoreServices& input = StoreServices();
    if (input.IsInputReady()) {
        bool moved = true;
        // One direction counts per frame. If several are held, left wins over right, right over
        // up, and up over down.
        if (input.IsLeftDown()) {
            --m_nCurrentItem;
        } else if (input.IsRightDown()) {
            ++m_nCurrentItem;
        } else if (input.IsUpDown()) {
            CycleCameraUp();
        } else if (input.IsDownDown()) {
            CycleCameraDown();
        } else {
            moved = false;
        }
        if (moved) {
            NormalizeShelfItem();
            LookAtCurrentItem(false);
            input.SetActionPerformedRepeatable(0);
        }
    }

    cShopItem* item = CurrentItem();
    // This comes before the accept test, so a completed mini objective already makes the can free
    // on the frame it is bought. The zero stays in the item for the rest of the shop's life.
    if (item != nullptr && MI_ITEM_SODA_CAN >= 0 && item->m_nModel == static_cast<uint32_t>(MI_ITEM_SODA_CAN) &&
        CWorld::Player.GetIsMiniObjectiveComplete(kSodaMiniObjective))
        item->m_nPrice = 0;

    if (input.IsControlPressed(kShopAccept)) {
        // A fade hides the shelf: nothing is bought through it.
        if (g_CameraManager.m_fFadeAlpha <= 0.0f && item != nullptr) {
            EndConversation();
            // The checks run from stock to carrying room to money, and the first to fail picks the
            // reply: a sold-out item the player cannot afford is reported as out of stock. Only
            // zero means sold out; a negative stock passes and is never counted down.
            if (item->m_nStock == 0) {
                Refuse(m_acOutOfStockNode, kFlashUnavailable);
            } else if (GetPurchaseableQty() < 1) {
                Refuse(m_acCannotCarryNode, kFlashUnavailable);
            } else if (!CanPurchase(static_cast<uint32_t>(std::max(item->m_nPrice, 0)))) {
                Refuse(m_acCannotAffordNode, kFlashCannotAfford);
            } else if (const int stored = CGarages::GetStoredVehicleModelIndex(kBikeGarage);
                       IsShopBike(static_cast<int>(item->m_nModel)) && stored >= 0) {
                m_pDialogText = stored == static_cast<int>(item->m_nModel) ? "STO_BSAME" : "STO_BOTHER";
                m_eDialogOption = kOptionNo;
                m_eState = kStateConfirmBike;
            } else {
                // Nothing is paid yet. This plays the purchase line and signals the action; money,
                // stock and callback are left to `BuyItem`.
                PlayNode(m_acPurchaseNode);
                input.SetActionPerformed(kShopBuyAction);
            }
        }
    } else if (input.IsControlPressed(kShopBack)) {
        // Leaving only plays the exit line. The state is not changed here, and the visit is wound
        // up when it becomes `kStateStop`.
        g_ConversationSystem.End();
        PlayNode(m_acExitNode);
    }
    input.PlayFeedbackSound();
}

// Back is tested before accept, so pressing both cancels. Accept closes the question with either
// answer, but only yes goes on to the purchase line.
void cShop::ConfirmBikePurchase() {
    IStoreServices& input = StoreServices();
    if (input.IsControlPressed(kShopBack)) {
        m_eState = kStateShopping;
    } else if (input.IsControlPressed(kShopAccept)) {
        m_eState = kStateShopping;
        if (m_eDialogOption == kOptionYes) {
            g_ConversationSystem.End();
            PlayNode(m_acPurchaseNode);
            if (gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(kShopConfirmSound, 1);
        }
    } else if (input.IsInputReady() && (input.IsDownDown() || input.IsUpDown())) {
        // With two answers, up and down do the same thing: each switches to the other one.
        m_eDialogOption = m_eDialogOption == kOptionYes ? kOptionNo : kOptionYes;
        input.SetActionPerformedRepeatable(0);
    }
    // The text is held only while the question is open, so it is cleared on every way out.
    if (m_eState != kStateConfirmBike) m_pDialogText = nullptr;
}

// The price is in cents in a normal shop and in tickets at the carnival. Any other shop type
// refuses, which the player sees as not being able to afford the item.
bool cShop::CanPurchase(uint32_t price) const {
    switch (m_eShopType) {
        case kShopNormal: {
            const CPed* player = FindPlayerPed();
            return player != nullptr && player->HasMoneyCarriedInCents(price);
        }
        case kShopCarnival:
            // The unsigned price is widened to 64 bits, so a very large one cannot turn negative
            // in the comparison.
            return MI_ITEM_TICKET >= 0 && HudService().ItemCount(MI_ITEM_TICKET) >= static_cast<int64_t>(price);
        default: return false;
    }
}

// Works out how many units of one purchase the player has room for. With a limit of 10, 8 carried
// and 5 units per purchase the answer is 2, which is enough to buy; with 10 carried it is 0 and
// the sale is refused.
int32_t cShop::GetPurchaseableQty() const {
    const cShopItem* item = CurrentItem();
    if (item == nullptr) return 0;
    const int model = static_cast<int>(item->m_nModel);
    // Vehicles are not carried, so no count or limit applies to them.
    if (IsCarModel(model)) return 1;
    int have = 0;
    if (IsWeaponModel(model)) {
        const CPed* player = FindPlayerPed();
        have = player != nullptr && player->m_pWeaponInventory != nullptr ? player->m_pWeaponInventory->FindGetCount(model)
                                                                          : 0;
    } else if (IsObjectModel(model)) {
        have = HudService().ItemCount(model);
    }
    const ObjectButes* butes = CModelInfo::Butes(model);
    // A model without a record is limited to 10. A negative limit in the record means no limit.
    const int most = butes != nullptr ? butes->m_nMaxCarried : 10;
    // A record without a limit leaves room for all a purchase gives.
    const int room = most < 0 ? item->m_nUnits : std::max(most - have, 0);
    return std::max(std::min(item->m_nUnits, room), 0);
}

// Books the sale by shop type. An unknown type sells nothing, though the feedback sound is still
// asked for.
void cShop::BuyItem() {
    MARROWFEN_TRACE("cShop::BuyItem");
    if (m_eShopType == kShopCarnival) BuyItemCarnival();
    else if (m_eShopType == kShopNormal) BuyItemNormal();
    StoreServices().PlayFeedbackSound();
}

// Takes the money, counts the statistics and lowers the stock. Stock, room and money are not
// checked again, since `UpdateShopping` does that before it signals a purchase. The item is not
// added to the player here; the callback is told which model was sold.
void cShop::BuyItemNormal() {
    cShopItem* item = CurrentItem();
    if (!m_bActive || item == nullptr) return;
    // A negative price is treated as free. Cast to unsigned as it stands, -5 would become an
    // enormous sum.
    const int price = std::max(item->m_nPrice, 0);
    if (CPed* player = FindPlayerPed()) player->SubtractMoneyInCents(static_cast<uint32_t>(price));
    // Spending is counted by area only in these two; a purchase anywhere else skips both lines.
    if (CGameState::currArea == kShopArea26) CStats::AddToInt(kStatSpentArea26, price);
    if (CGameState::currArea == kShopArea30) CStats::AddToInt(kStatSpentArea30, price);
    const int model = static_cast<int>(item->m_nModel);
    if (IsShopBike(model)) {
        CStats::AddToInt(kStatBikesBought, 1);
        CStats::AddToInt(kStatBikeMoney, price);
    } else {
        CStats::AddToInt(kStatItemsBought, 1);
    }
    // A soda is counted here on top of the general item count above.
    if (MI_ITEM_SODA_CAN >= 0 && model == MI_ITEM_SODA_CAN) {
        CStats::AddToInt(kStatSodas, 1);
        CStats::AddToInt(kStatSodasAll, 1);
    }
    // Stock 1 drops to 0, which the next accept reports as sold out. A stock of -1 stays -1 and
    // never runs out.
    if (item->m_nStock >= 1) --item->m_nStock;
    item->CallOnBuyCallback();
    ms_bDisplayMoney = true;
}

// The ticket version of the sale. The count stops at zero: 30 tickets less a price of 50 leaves 0,
// not -20.
void cShop::BuyItemCarnival() {
    cShopItem* item = CurrentItem();
    if (!m_bActive || item == nullptr) return;
    const int price = std::max(item->m_nPrice, 0);
    if (MI_ITEM_TICKET >= 0)
        HudService().SetItemCount(MI_ITEM_TICKET, std::max(HudService().ItemCount(MI_ITEM_TICKET) - price, 0));
    CStats::AddToInt(kStatTicketsSpent, price);
    CStats::AddToInt(kStatCarnivalPrizes, 1);
    if (item->m_nStock >= 1) --item->m_nStock;
    item->CallOnBuyCallback();
}

// Gives input and camera back to the game but keeps clerk, items and `m_bActive`, so the same shop
// can be browsed again.
void cShop::StopShopping() {
    MARROWFEN_TRACE("cShop::StopShopping");
    m_eState = kStateNone;
    // Undoes the block that `Update` put on input in the first shopping frame.
    g_UserInputManager.SetInputEnabledFromShop(true);
    for (cShopItem& item : m_aItems) {
        if (!item.m_bInUse) continue;
        // Items are turned back to their shelf heading and drawn once, since a highlighted one may
        // have stopped at any angle.
        item.m_fSpinAngle = item.Heading();
        item.Draw(false, m_eShopType);
    }
    if (CPed* clerk = GetClerk()) {
        clerk->SetPosition(m_vecClerkPos);
        clerk->SetHeading(HeadingToRadians(m_vecClerkOrientation.x));
    }
    ms_bDisplayMoney = false;
    g_CameraManager.Reset();
    g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, true, nullptr, CameraManager::CHANGE_SCRIPTED);
    m_nCurrentShelf = m_nCurrentItem = 0;
    m_pDialogText = nullptr;
    // The callback comes last, so whatever it starts finds input, camera and selection already put
    // back.
    CallOnStopShoppingCB();
}

void cShop::CallOnStopShoppingCB() {
    // The callback is kept after the call, so a later visit to the same shop can report its end
    // too; `EndShop` releases it.
    if (m_StopShoppingCB.IsValid()) m_StopShoppingCB.Call(nullptr, 0, true);
}

// Takes the shop down. Browsing is stopped first, while clerk, items and callback still exist for
// `StopShopping` to use.
void cShop::EndShop() {
    MARROWFEN_TRACE("cShop::EndShop");
    if (m_eState == kStateShopping) StopShopping();
    m_bActive = false;
    m_bClerkPending = false;
    if (CPed* clerk = GetClerk()) {
        if (ModelLoaded(static_cast<int>(m_nClerkModel)))
            CStreaming::SetModelIsDeletable(static_cast<int>(m_nClerkModel));
        // The reference is cleared first and the ped deleted through the local pointer, so
        // `GetClerk` cannot return a ped that is gone.
        m_pClerk = nullptr;
        DeleteEntity(clerk);
    }
    // The shelves delete the display objects and release the item callbacks, so this must run
    // before the counts are set to zero.
    for (cShelf& shelf : m_aShelves) shelf.RemoveAllItems();
    for (cShopItem& item : m_aItems) item.m_bInUse = false;
    // With the item count at zero, the next shop fills the table from its first slot again.
    m_nShelfCount = m_nCurrentShelf = m_nCurrentItem = m_nItemCount = 0;
    if (auto* money = dynamic_cast<HUDMoney*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONEY]))
        money->m_bLockedVisible = false;
    m_StopShoppingCB.Release();
}
