/*
 * Shows short notices about items gained, clothing and full capacity, one at a time, from a ring
 * buffer. The static Register calls build a notice and pass it to Queue; Draw ages and renders the
 * oldest one and retires it when its time is up, which lets the next begin. Initialize fills the
 * icon tables that GetHUDTexture consults first, so until it has run, icons can come only from the
 * shared HUD textures or the running mission. The queue is described by its oldest index, newest
 * index and count, which must change together.
 */
#include "game/hud/HUDInventory.h"

#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/core/GameAudio.h"
#include "game/core/MissionProgress.h"
#include "game/core/ModelIndices.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDItems.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"

namespace {

constexpr float kNoticeIconSize = 40.0f, kNoticeGap = 5.0f, kNoticeTextDrop = 10.0f, kNoticeTop = 150.0f;
constexpr CRGBA kNoticeText{34, 93, 66, 255};
constexpr CRGBA kNoticeTextShadow{0, 0, 0, 148};
constexpr CRGBA kNoticeIconTint{255, 255, 255, 255};

bool InModelRange(int model, int first, int last, int size) {
    // A negative first index means no model matches. The size test keeps the table index in bounds
    // even when the model range is longer: with first 100 and size 50, model 150 is refused.
    return first >= 0 && model >= first && model <= last && model - first < size;
}

bool IsItemModel(int model) {
    return InModelRange(model, MI_FIRSTOBJECT, MI_LASTOBJECT, HUDInventory::kItemIcons);
}

bool IsWeaponModel(int model) {
    return InModelRange(model, MI_FIRSTWEAPON, MI_LASTWEAPON, HUDInventory::kWeaponIcons);
}

const ObjectButes* ItemTuningOf(int model) { return model >= 0 ? CModelInfo::Butes(model) : nullptr; }

CRGBA FadedColour(CRGBA c, float f) {
    // The fade scales the colour's own alpha, so the shadow's 148 becomes 74 at a fade of 0.5.
    c.alpha = uint8_t(int(float(c.alpha) * f));
    return c;
}

// A text of the table as a notice's parameter; empty for a missing key.
const char16_t* NoticeTextOf(const char* key) {
    const char16_t* text = key != nullptr ? TextManager::Get(key) : nullptr;
    return text != nullptr ? text : u"";
}

}  // namespace

HUDInventory& HUDInventory::Get() {
    static HUDInventory s_Inventory;
    return s_Inventory;
}

void HUDInventory::Initialize() {
    MARROWFEN_TRACE("HUDInventory::Initialize");
    const int slot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
    // This return comes before the push, so each push of the current dictionary is matched by the
    // pop at the end.
    if (slot < 0) return;
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    auto fill = [](int first, int last, CTexture** table, int size) {
        if (first < 0) return;
        for (int model = first; model <= last && model - first < size; ++model) {
            const ObjectButes* butes = ItemTuningOf(model);
            const char* name = butes != nullptr ? butes->m_sIconTexture.GetString() : nullptr;
            // Models without tuning or without an icon name leave their table entry untouched.
            if (name != nullptr && name[0] != '\0') table[model - first] = CTexture::Read(name, nullptr);
        }
    };
    fill(MI_FIRSTOBJECT, MI_LASTOBJECT, ms_HUDItemTextures, kItemIcons);
    fill(MI_FIRSTWEAPON, MI_LASTWEAPON, ms_HUDWeaponTextures, kWeaponIcons);
    CTxdStore::PopCurrentTxd();
}

CTexture* HUDInventory::GetHUDTexture(int model) {
    CTexture* texture = nullptr;
    if (IsWeaponModel(model)) {
        texture = ms_HUDWeaponTextures[model - MI_FIRSTWEAPON];
    } else if (IsItemModel(model)) {
        texture = ms_HUDItemTextures[model - MI_FIRSTOBJECT];
    }
    // The shared icons are a fallback for a few models that have no texture in the tables. The
    // sign test stops a negative model from matching an index constant that is itself negative.
    if (texture == nullptr && model >= 0) {
        if (model == MI_QUARTER || model == MI_DOLLAR) texture = CHud::m_HUDTexturePtrs[kCoinTexture];
        else if (model == MI_ITEM_GARDEN_GNOMEA) texture = CHud::m_HUDTexturePtrs[kGnomeTexture];
        else if (model == MI_ITEM_PUMPKIN) texture = CHud::m_HUDTexturePtrs[kPumpkinTexture];
        else if (model == MI_ITEM_TOMBSTONE) texture = CHud::m_HUDTexturePtrs[kTombstoneTexture];
    }
    // The running mission is asked last, so its texture never replaces one found above.
    if (texture == nullptr) texture = MissionProgress().RunningMissionModelTexture(model);
    return texture;
}

bool HUDInventory::DoesItemTextureExist(int model) {
    return IsItemModel(model) && ms_HUDItemTextures[model - MI_FIRSTOBJECT] != nullptr;
}

bool HUDInventory::DoesWeaponTextureExist(int model) {
    return IsWeaponModel(model) && ms_HUDWeaponTextures[model - MI_FIRSTWEAPON] != nullptr;
}

void HUDInventory::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
    // Clearing the indices and the count is enough: old entries stay in the array but are written
    // over before they are read again.
    m_nCount = m_nNewest = m_nOldest = 0;
}

const HUDInventory::CInventoryChange* HUDInventory::Queued(int fromOldest) const {
    if (fromOldest < 0 || fromOldest >= m_nCount) return nullptr;
    // The offset wraps round the ring: were the queue 8 long, oldest 6 and offset 3 would give
    // entry 1.
    return &m_aChanges[(m_nOldest + fromOldest) % kQueue];
}

void HUDInventory::Queue(const CInventoryChange& change) {
    // A full queue gives up its oldest notice, which may be the one on screen, to make room for
    // the new one.
    if (m_nCount == kQueue) {
        m_nOldest = (m_nOldest + 1) % kQueue;
        --m_nCount;
    }
    // Only the newest flower notice is seen: those queued before it are
    // aged out and dropped unseen when their turn comes.
    if (change.kind == kCountChange && change.model == MI_ITEM_FLOWER && MI_ITEM_FLOWER >= 0) {
        for (int i = 0; i < m_nCount; ++i) {
            CInventoryChange& queued = m_aChanges[(m_nOldest + i) % kQueue];
            // At age 3 Fade returns 0, so the notice is fully transparent when Draw reaches it.
            // The loop starts at the oldest, so a flower notice already showing vanishes too.
            if (queued.kind == kCountChange && queued.model == MI_ITEM_FLOWER) queued.age = 3.0f;
        }
    }
    // An empty queue writes at the oldest index, where Draw reads. After Reset both indices are 0,
    // and stepping the newest on would put the first notice in entry 1 while Draw looked at entry
    // 0.
    m_nNewest = m_nCount == 0 ? m_nOldest : (m_nNewest + 1) % kQueue;
    m_aChanges[m_nNewest] = change;
    ++m_nCount;
}

void HUDInventory::RegisterInventoryChange(int model, int oldCount, int newCount, bool force) {
    // Only gains are announced unless forced; a forced change from 5 to 3 is queued and passes -2
    // as its amount.
    if (!force && newCount <= oldCount) return;
    CInventoryChange change;
    change.kind = kCountChange;
    change.model = model;
    change.tuning = ItemTuningOf(model);
    change.oldCount = oldCount;
    change.newCount = newCount;
    Get().Queue(change);
}

void HUDInventory::RegisterClothingChange(int, int nameId) {
    CInventoryChange change;
    change.kind = kClothing;
    // For clothing the model field carries the text id of the name, which DrawInventoryIcon looks
    // up directly; it must not be used as a model index.
    change.model = nameId;
    change.oldCount = 0;
    change.newCount = 1;
    Get().Queue(change);
}

void HUDInventory::RegisterMaxCapacityMessage(int model) {
    MARROWFEN_TRACE("HUDInventory::RegisterMaxCapacityMessage", model);
    HUDInventory& self = Get();
    for (int i = 0; i < self.m_nCount; ++i) {
        const CInventoryChange* queued = self.Queued(i);
        // While a notice for this model is still queued, a repeat adds neither a second notice nor
        // another sound.
        if (queued->kind == kMaxCapacity && queued->model == model) return;
    }
    CInventoryChange change;
    change.kind = kMaxCapacity;
    change.model = model;
    change.tuning = ItemTuningOf(model);
    change.oldCount = change.newCount = -1;
    self.Queue(change);
    if (const CPed* player = FindPlayerPed()) GameAudio().PlaySoundAt("PickUpFull", player->GetPosition());
}

float HUDInventory::Fade(float age) {
    // Cubic ramps at both ends: age 0.15 gives 0.5 cubed, or 0.125, and age 1.75 gives 1 - 0.125,
    // or 0.875. From age 2 on the result is 0.
    if (age < 0.3f) {
        const float a = std::clamp(age / 0.3f, 0.0f, 1.0f);
        return a * a * a;
    }
    if (age < 1.5f) return 1.0f;
    const float b = std::clamp((age - 1.5f) / 0.5f, 0.0f, 1.0f);
    return 1.0f - b * b * b;
}

void HUDInventory::Draw() {
    if (m_nCount == 0) return;
    int source = 0, destination = 0;
    QvlRenderStateGet(QVLRS_SRCBLEND, &source);
    QvlRenderStateGet(QVLRS_DESTBLEND, &destination);
    CInventoryChange& notice = m_aChanges[m_nOldest];
    // Only the oldest notice ages here, so those waiting behind it keep their full display time.
    notice.age += CTimer::ms_fTimeStep / 50.0f;
    DrawInventoryIcon(notice);
    // Retiring comes after drawing and moves only the index and the count, so the reference stays
    // valid throughout.
    if (notice.age >= kNoticeSeconds) {
        m_nOldest = (m_nOldest + 1) % kQueue;
        --m_nCount;
    }
    // The blend modes saved at the start are put back, because DrawInventoryIcon changes both.
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(source));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(destination));
}

void HUDInventory::DrawInventoryIcon(const CInventoryChange& notice) {
    const float px = CSprite2d::s_gPAR_x, py = CSprite2d::s_gPAR_y;
    const float iconW = kNoticeIconSize * px, iconH = kNoticeIconSize * py, gap = kNoticeGap * px, drop = kNoticeTextDrop * py;
    const float fade = Fade(notice.age);
    CFont::Reset();
    CTexture* icon = nullptr;
    if (notice.kind == kClothing) {
        CFont::AddFormatNumParam(TextManager::Get(uint32_t(notice.model)));
        icon = CHud::m_HUDTexturePtrs[kClothingTexture];
    } else {
        // The name is added first and the amount second, both after the font reset and before
        // FormatText uses them.
        CFont::AddFormatNumParam(NoticeTextOf(notice.tuning != nullptr ? notice.tuning->m_sNameKey.GetString() : nullptr));
        icon = GetHUDTexture(notice.model);
    }
    CFont::AddFormatParamNum(float(notice.newCount - notice.oldCount));
    const char* key = "INV_CHANGE";
    if (notice.kind == kMaxCapacity) {
        key = "INV_MAX_CAP";
    } else if (notice.kind == kCountChange && notice.model >= 0) {
        if (notice.model == MI_QUARTER || notice.model == MI_DOLLAR) key = "MON_CHANGE";
        else if (notice.model == MI_ITEM_TICKET) key = "INV_CHANGEX";
    }
    char16_t text[128];
    CFont::FormatText(text, NoticeTextOf(key), 128);
    CFont::SetColor(FadedColour(kNoticeText, fade));
    CFont::SetDropShadow(2, FadedColour(kNoticeTextShadow, fade));
    CFont::SetScale(TextSizeEnum::SMALL);
    // The text is measured after the small scale is set, so the width matches what is printed.
    const CRect rect = CFont::GetTextRect(0.0f, 0.0f, text);
    const float textW = rect.right - rect.left;
    // Icon, gap and text are centred as one block: on a screen 640 wide with unit scale, a text of
    // 100 makes 145, so the block starts at 247.5.
    const float left = 0.5f * float(SCREEN_WIDTH) - 0.5f * (iconW + gap + textW);
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    // A model without an icon shows its text alone, not a blank square.
    if (icon != nullptr)
        CSprite2d::DrawRect(left, kNoticeTop, left + iconW, kNoticeTop + iconH, icon, FadedColour(kNoticeIconTint, fade),
                            CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    // The text keeps its place beside the icon's space even when no icon is drawn.
    CFont::PrintString(left + iconW + gap, kNoticeTop + drop, text);
    CFont::DrawFonts();
}
