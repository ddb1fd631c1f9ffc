/*
 * Runs the inventory as two modes and draws it afresh each frame from the player's weapons, the
 * HUD items and the collectibles manager. While CHOOSING, left and right change the category and A
 * enters the strip; while BROWSING they move the selection and B goes back. ListEntries is the one
 * source of icons: DrawStrip calls it on every draw, but the count that limits the selection is
 * taken only when a category is entered. OnEnter resets mode, category, selection and count
 * together. Info texts hand their parameters to CFont first and call FormatText after.
 */
#include "game/frontend/FEInventory.h"

#include <cstdio>

#include "base/Archive.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/core/ModelIndices.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

constexpr int kInventoryA = 9;  // pressed this frame, pad 0
constexpr int kInventoryB = 7;
// Sizes are counted in char16_t, not bytes, and are passed to FormatText as its limit.
constexpr int kInfoChars = 256;
constexpr int kMoneyChars = 32;
// Indices into CHud::m_HUDTexturePtrs; the bracket below goes through FETextures instead, so the
// two kinds of number are not interchangeable.
constexpr int kLeftArrowTexture = 39, kRightArrowTexture = 40;
constexpr int kBracketTexture = 7;
// Kept in Category order: the list's selected index is used directly as the category, so swapping
// two keys would put one category's name over another's icons.
constexpr const char* kCategoryKeys[FEInventory::kCategories] = {"FEI_SEL_WEAPONS", "FEI_SEL_GIFTS", "FEI_SEL_MISOBJ",
                                                                 "FEI_SEL_CLCTBLS"};
constexpr const char* kNoItemsKeys[FEInventory::kCategories] = {"FEI_NO_WEAPONS", "FEI_NO_GIFTS", "FEI_NO_MISOBJ",
                                                                "FEI_NO_CLCTBLS"};

// The model's tuning record, null without one.
ObjectButes* RecordOf(int model) {
    if (model < 0) return nullptr;
    // The lookup's answer for -1 stands for "no record". A model that gets the same pointer is
    // turned into null here, so callers need only a null test.
    ObjectButes* none = CModelInfo::Butes(-1);
    ObjectButes* butes = CModelInfo::Butes(model);
    return butes != none ? butes : nullptr;
}

// A null or empty key gives empty text without a lookup; a collectible without a record reaches
// this with a null name.
const char16_t* TextOf(const char* key) { return key != nullptr && key[0] != '\0' ? TextManager::Get(key) : u""; }

}  // namespace

FEInventory::FEInventory() : FrontEndScreen(FrontEndScreenEnum::INVENTORY) {
    m_CategoryList.Initialise();
    for (const char* key : kCategoryKeys) m_CategoryList.AddItem(key);
}

// A category out of range falls back to the weapons text, so the result is never null.
const char* FEInventory::NoItemsKey(int category) {
    return category >= 0 && category < kCategories ? kNoItemsKeys[category] : kNoItemsKeys[0];
}

void FEInventory::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    archive.Read(&m_fDisplayStartX, "Display StartX");
    archive.Read(&m_fDisplayStartY, "Display StartY");
    archive.Read(&m_fDisplayWidth, "Display Width");
    archive.Read(&m_fDisplayHeight, "Display Height");
    archive.Read(&m_fIconWidth, "Icon Width");
    archive.Read(&m_fIconHeight, "Icon Height");
    // Seeded with the present values and checked before they are stored, so a zero or negative
    // count never reaches the members DrawStrip divides by.
    int perRow = m_nIconsPerRow, rows = m_nRowsDisplayed;
    archive.Read(&perRow, "Display Per Row");
    archive.Read(&rows, "Number Of Rows Displayed");
    // The strip divides by both; a layout asking for none keeps the default.
    if (perRow > 0) m_nIconsPerRow = perRow;
    else FELayoutFault(archive, "Display Per Row", "is not above 0; it keeps its default");
    if (rows > 0) m_nRowsDisplayed = rows;
    else FELayoutFault(archive, "Number Of Rows Displayed", "is not above 0; it keeps its default");
    archive.Read(&m_fLeftArrowXOffset, "LeftArrowXOffset");
    archive.Read(&m_fLeftArrowYOffset, "LeftArrowYOffset");
    archive.Read(&m_fRightArrowXOffset, "RightArrowXOffset");
    archive.Read(&m_fRightArrowYOffset, "RightArrowYOffset");
    archive.Read(&m_fArrowWidth, "ArrowWidth");
    archive.Read(&m_fArrowHeight, "ArrowHeight");
    m_NoItemsPos.ReadFromArchive(archive, "GroupNoItemsPosInfo");
    m_NoItemsStyle.ReadFromArchive(archive, "GroupNoItemsStyle");
    m_HeadingPos.ReadFromArchive(archive, "GroupHeadingPosInfo");
    m_HeadingStyle.ReadFromArchive(archive, "GroupHeadingStyle");
    m_CategoryList.Initialise();
    for (const char* key : kCategoryKeys) m_CategoryList.AddItem(key);
}

// Answers how many entries were written, not how many exist: with max 80 and 81 matches it returns
// 80. The order is that of the inventory walk, the item numbers or the collectible types.
int FEInventory::ListEntries(int category, Entry* out, int max) {
    int n = 0;
    auto add = [&](int model, int key) {
        if (n < max) out[n++] = Entry{model, key};
    };
    switch (category) {
        case WEAPONS: {
            CPed* player = FindPlayerPed();
            if (player == nullptr || player->m_pWeaponInventory == nullptr) break;
            CWeaponInventory& inventory = *player->m_pWeaponInventory;
            // The walk's position is held by the inventory itself, so nothing inside this loop may
            // start another walk over the same inventory.
            inventory.IteratorReset();
            while (cWeaponInventoryItem* item = inventory.IteratorNext()) {
                const int model = item->m_nModel;
                const ObjectButes* butes = RecordOf(model);
                // Only weapons whose record has inventory category 1 are shown, and the BB gun is
                // left out whatever its record says.
                if (butes != nullptr && butes->m_nInventoryCategory == 1 && model != MI_WEAPON_BBGUN) add(model, model);
            }
            break;
        }
        case GIFTS:
        case MISSION_OBJECTS:
            for (int item = 0; item < cHUDItems::kItems; ++item) {
                // ItemInInventory takes a model number, while IsGiftItem and IsMissionObject take
                // the item number, which is the model's offset from MI_FIRSTOBJECT.
                if (!cHUDItems::ItemInInventory(MI_FIRSTOBJECT + item)) continue;
                const bool wanted = category == GIFTS ? cHUDItems::IsGiftItem(item) : cHUDItems::IsMissionObject(item);
                if (wanted) add(MI_FIRSTOBJECT + item, item);
            }
            break;
        case COLLECTIBLES:
            for (int type = 0; type < CollectibleTypeEnum::kCount; ++type) {
                // A type appears once at least one of it is collected. Its icon model may lack a
                // tuning record; DrawStrip deals with that case.
                if (g_CollectiblesMgr.GetNumCollected(type) > 0) add(CCollectiblesMgr::GetTextureModelIndex(type), type);
            }
            break;
        default: break;
    }
    return n;
}

int FEInventory::GetItemCount() const {
    Entry entries[kMaxEntries];
    return ListEntries(CurrentCategory(), entries, kMaxEntries);
}

// Scrolls by one icon at most, which is enough because Input moves the selection one step at a
// time. With 5 per row and the window at 0, selecting item 5 passes the last visible index 4, so
// the window moves to 1 and shows 1 to 5.
void FEInventory::AdjustWindowPosition() {
    if (m_nSelectedItem < m_nFirstVisible) --m_nFirstVisible;
    else if (m_nSelectedItem > m_nFirstVisible + m_nIconsPerRow - 1) ++m_nFirstVisible;
}

// The category must already be selected in the list, since GetItemCount asks the list for it.
// Selection and window go back to 0 so neither can point past the end of a shorter category.
void FEInventory::EnterCategory() {
    m_nSelectedItem = 0;
    m_nFirstVisible = 0;
    m_nItemCount = GetItemCount();
}

void FEInventory::OnEnter() {
    m_nMode = CHOOSING;
    m_CategoryList.ResetWindow();
    // Has to come before EnterCategory, which counts the icons of whichever category the list has
    // selected.
    m_CategoryList.SetSelectedItemIndex(WEAPONS);
    m_CategoryList.m_allGreyed = false;
    EnterCategory();
}

void FEInventory::OnInput() {
    Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kInventoryA), 0),
          Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kInventoryB), 0));
}

// Takes the buttons as arguments, but still reads left and right from FrontEnd. In CHOOSING, B
// returns at once, so A and the directions are ignored in that frame.
void FEInventory::Input(bool a, bool b) {
    if (m_nMode == CHOOSING) {
        if (b) {
            FrontEnd::SetActionPerformed();
            FrontEnd::m_bIsInSubMenu = false;
            return;
        }
        const int category = CurrentCategory();
        if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) m_CategoryList.NextItem();
        else if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) m_CategoryList.PreviousItem();
        // The list decides whether a step really happened, so the category is compared before and
        // after. If it stayed the same, the strip keeps its state and no action is signalled.
        if (CurrentCategory() != category) {
            EnterCategory();
            FrontEnd::SetActionPerformedRepeatable();
        }
        // An empty category cannot be entered, so BROWSING starts with a valid selection. After a
        // category change in this same frame, the count tested is already the new one.
        if (a && m_nItemCount > 0) {
            FrontEnd::SetActionPerformed();
            m_nMode = BROWSING;
            m_CategoryList.m_allGreyed = true;
        }
        return;
    }
    if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
        if (m_nSelectedItem > 0) {
            --m_nSelectedItem;
            AdjustWindowPosition();
            FrontEnd::SetActionPerformedRepeatable();
        }
    } else if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
        // The selection stops at both ends instead of wrapping: with 3 items, index 2 gives 3 < 3
        // and nothing moves or is signalled.
        if (m_nSelectedItem + 1 < m_nItemCount) {
            ++m_nSelectedItem;
            AdjustWindowPosition();
            FrontEnd::SetActionPerformedRepeatable();
        }
    }
    // Selection and window are left alone, so pressing A again resumes on the same icon unless the
    // category was changed in between.
    if (b) {
        FrontEnd::SetActionPerformed();
        m_nMode = CHOOSING;
        m_CategoryList.m_allGreyed = false;
    }
}

void FEInventory::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    FEDraw::SetFrontEndRenderStates();
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    m_CategoryList.Draw();
    DrawStrip(m_nMode == BROWSING);

    const CPed* player = FindPlayerPed();
    // The amount must be added before FormatText puts it into the pocket money string; without a
    // player it reads as 0.
    CFont::AddFormatParamNum(player != nullptr ? float(player->m_nMoneyCents) : 0.0f);
    char16_t money[kMoneyChars];
    CFont::FormatText(money, TextManager::Get("POCKET_MONEY_STR"), kMoneyChars);
    FEDraw::DrawActualText(320, 122, money, TextColourEnum::DARK, JustificationEnum::CENTRE, TextSizeEnum::SMALL,
                           false);
    FEDraw::DrawHelpTextWithBorder(m_nMode == BROWSING ? "FEI_CTL_NCHS" : "FEI_CONTROLS");
}

// Places each visible icon at the centre of its cell. With the default layout a cell is 400 / 5 =
// 80 wide, so the first icon is centred at x 160 and the fifth at 480, and the single row at y 160
// + 50 = 210.
void FEInventory::DrawStrip(bool browsing) const {
    using namespace FRONTEND_GENERIC_CONSTS;
    const int category = CurrentCategory();
    Entry entries[kMaxEntries];
    const int count = ListEntries(category, entries, kMaxEntries);
    const float cellW = m_fDisplayWidth / float(m_nIconsPerRow);
    const float cellH = m_fDisplayHeight / float(m_nRowsDisplayed);
    // Only the icon's size is corrected for the pixel aspect ratio; the cell centres are not.
    const float halfW = 0.5f * m_fIconWidth * CSprite2d::s_gPAR_x;
    const float halfH = 0.5f * m_fIconHeight * CSprite2d::s_gPAR_y;
    DrawBorderLines();
    bool shownNoItems = count == 0;
    for (int i = 0; i < count; ++i) {
        // One row's worth of icons passes this test, so the row computed from p below is 0 and the
        // number of rows matters only through cellH.
        if (i < m_nFirstVisible || i >= m_nFirstVisible + m_nIconsPerRow) continue;
        const int p = i - m_nFirstVisible;
        const float cx = m_fDisplayStartX + (float(p % m_nIconsPerRow) + 0.5f) * cellW;
        const float cy = m_fDisplayStartY + (float(p / m_nIconsPerRow) + 0.5f) * cellH;
        const bool selected = browsing && i == m_nSelectedItem;
        CSprite2d::DrawRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH, HUDInventory::GetHUDTexture(entries[i].model),
                            selected ? kColSelectedIcon : kColUnselectedIcon, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        // Nothing is selected while CHOOSING, so name, count and description appear only while
        // BROWSING, for one icon.
        if (!selected) continue;
        const float x = m_HeadingPos.GetXPos(), y = m_HeadingPos.GetYPos();
        switch (category) {
            case WEAPONS: DrawSelectedWeaponInfo(x, y, entries[i].model); break;
            case GIFTS: DrawSelectedItemInfo(x, y, GIFT, entries[i].key); break;
            case MISSION_OBJECTS: DrawSelectedItemInfo(x, y, MISSION_OBJECT, entries[i].key); break;
            default:
                // A collectible whose icon has no tuning record reads as none.
                if (RecordOf(entries[i].model) == nullptr) shownNoItems = true;
                else DrawSelectedCollectibleInfo(x, y, entries[i].key, g_CollectiblesMgr.GetNumCollected(entries[i].key));
                break;
        }
    }
    if (shownNoItems) {
        // Italic is a flag in the font's shared details, so it is set just for this text and
        // cleared straight after; left on, it would carry over to later text.
        CFont::Details.flags |= CFontDetails::kItalic;
        FEDraw::DrawText(int(m_NoItemsPos.GetXPos() + m_HeadingStyle.m_fXOffset),
                         int(m_NoItemsPos.GetYPos() + m_HeadingStyle.m_fYOffset), NoItemsKey(category),
                         TextColourEnum::GREYED_OUT, JustificationEnum::Enum(m_HeadingStyle.m_eJustification),
                         TextSizeEnum::Enum(m_HeadingStyle.m_eSize), false);
        CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
    }
    // Arrows appear only when the icons overflow the row, such as 6 icons at 5 per row. Whether
    // each is lit depends on m_nItemCount, not on this fresh count.
    if (count > m_nIconsPerRow) DrawLeftAndRightArrows();
}

void FEInventory::DrawInfoText(float x, float y, const char16_t* text) const {
    CFont::Details.flags |= CFontDetails::kItalic;
    FEDraw::DrawActualText(int(x), int(y), text, m_HeadingStyle);
    CFont::Details.flags &= static_cast<uint8_t>(~CFontDetails::kItalic);
}

// Shows the weapon's name with either the unlimited text or a count and a maximum. Both formats
// take the name as their first parameter, so it is added before the branch.
void FEInventory::DrawSelectedWeaponInfo(float x, float y, const int& model) const {
    const char* description = HUDWeapons::GetWeaponDescription(model);
    if (description != nullptr && description[0] != '\0') FEDraw::DrawInformationText(description);
    ObjectButes* butes = RecordOf(model);
    const char16_t* name = butes != nullptr ? TextOf(butes->m_sNameKey.GetString()) : u"";
    char16_t text[kInfoChars];
    CFont::AddFormatNumParam(name);
    if (IsMIUnlimitedAmmo(unsigned(model))) {
        CFont::FormatText(text, TextManager::Get("FEI_UNLIMITEDAMMO"), kInfoChars);
    } else {
        int ammo = model;
        if (butes != nullptr) {
            // Called before m_nWeaponModel is read, which is why the record is not const here. A
            // model above 0 there replaces the weapon as the thing counted; otherwise the weapon's
            // own count and maximum are shown.
            butes->InitHidden();
            if (butes->m_nWeaponModel > 0) ammo = butes->m_nWeaponModel;
        }
        const ObjectButes* ammoButes = RecordOf(ammo);
        const int capacity = ammoButes != nullptr ? ammoButes->m_nMaxCarried : 1;
        const CPed* player = FindPlayerPed();
        const int count =
            player != nullptr && player->m_pWeaponInventory != nullptr ? player->m_pWeaponInventory->FindGetCount(ammo) : 0;
        CFont::AddFormatParamNum(float(count));
        CFont::AddFormatParamNum(float(capacity));
        CFont::FormatText(text, TextManager::Get("FEI_ITEMINFO"), kInfoChars);
    }
    DrawInfoText(x, y, text);
}

// The description is looked up by item number, but the record and the number held by model.
// Without a record the name is empty and the maximum is 1.
void FEInventory::DrawSelectedItemInfo(float x, float y, ItemType type, int item) const {
    (void)type;
    const char* description = cHUDItems::GetItemDescription(item);
    if (description != nullptr && description[0] != '\0') FEDraw::DrawInformationText(description);
    const int model = MI_FIRSTOBJECT + item;
    const ObjectButes* butes = RecordOf(model);
    CFont::AddFormatNumParam(butes != nullptr ? TextOf(butes->m_sNameKey.GetString()) : u"");
    CFont::AddFormatParamNum(float(cHUDItems::GetNumber(model)));
    CFont::AddFormatParamNum(float(butes != nullptr ? butes->m_nMaxCarried : 1));
    char16_t text[kInfoChars];
    CFont::FormatText(text, TextManager::Get("FEI_ITEMINFO"), kInfoChars);
    DrawInfoText(x, y, text);
}

void FEInventory::DrawSelectedCollectibleInfo(float x, float y, int type, int count) const {
    const char* name = nullptr;
    const char* description = nullptr;
    // These three types have fixed text keys; the others take theirs from the tuning record of the
    // icon's model.
    switch (type) {
        case CollectibleTypeEnum::Gnome: name = "Item_Gnome", description = "Desc_Gnome"; break;
        case CollectibleTypeEnum::Pumpkin: name = "Item_Pumpkin", description = "Desc_Pumpkin"; break;
        case CollectibleTypeEnum::Tombstone: name = "Item_Tombstone", description = "Desc_Tombstone"; break;
        default: {
            const ObjectButes* butes = RecordOf(CCollectiblesMgr::GetTextureModelIndex(type));
            if (butes != nullptr) {
                name = butes->m_sNameKey.GetString();
                description = butes->m_sDescriptionKey.GetString();
            }
            break;
        }
    }
    if (description != nullptr && description[0] != '\0') FEDraw::DrawInformationText(description);
    CFont::AddFormatNumParam(TextOf(name));
    CFont::AddFormatParamNum(float(count));
    CFont::AddFormatParamNum(float(g_CollectiblesMgr.GetMaxCollectable(type)));
    char16_t text[kInfoChars];
    CFont::FormatText(text, TextManager::Get("FEI_ITEMINFO"), kInfoChars);
    DrawInfoText(x, y, text);
}

void FEInventory::DrawBorderLines() const {
    using namespace FRONTEND_GENERIC_CONSTS;
    const float w = FEDraw::GetScreenWidth();
    float h = FEDraw::GetScreenHeight();
    // A height of 528 is laid out as 480, so the brackets end at y 400 there too instead of 448.
    if (h == 528.0f) h = 480.0f;
    // This line and the next are fixed at y 150 and 270 and enclose the default strip, 160 to 260.
    // They do not follow a layout that moves the strip.
    FEDraw::DrawHorizontalSeparator(w / 2.0f, kfLineWidth, 150.0f, kDefaultHorizontalColour,
                                    kfDefaultHorizontalLineWidth);
    FEDraw::DrawHorizontalSeparator(w / 2.0f, kfLineWidth, 270.0f, kDefaultHorizontalColour,
                                    kfDefaultHorizontalLineWidth);
    CTexture* bracket = FETextures::GetFrontEndTexturePtr(kBracketTexture);
    const float top = h - 80.0f - 80.0f * CSprite2d::s_gPAR_y, bottom = h - 80.0f;
    CSprite2d::DrawRect(100.0f, top, 100.0f + 20.0f * CSprite2d::s_gPAR_x, bottom, bracket, kColBorderLine,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    // The same bracket texture mirrored: its horizontal coordinates run from 1 to 0.
    CSprite2d::DrawRect(w - 100.0f - 20.0f * CSprite2d::s_gPAR_x, top, w - 100.0f, bottom, bracket, kColBorderLine,
                        CVector2D(1.0f, 0.0f), CVector2D(0.0f, 1.0f));
}

// The offsets are measured from the strip's edges: by default the left arrow ends at x 120 - 8 =
// 112 and the right one starts at 520 + 8 = 528, both centred on y 210. An arrow that cannot
// scroll further is drawn at alpha 102, 40 percent of full.
void FEInventory::DrawLeftAndRightArrows() const {
    const float aw = m_fArrowWidth * CSprite2d::s_gPAR_x, ah = m_fArrowHeight * CSprite2d::s_gPAR_y;
    const float midY = m_fDisplayStartY + 0.5f * m_fDisplayHeight;
    const float lx2 = m_fDisplayStartX + m_fLeftArrowXOffset, lx1 = lx2 - aw;
    const float ly1 = midY + m_fLeftArrowYOffset - ah / 2.0f, ly2 = ly1 + ah;
    const float rx1 = m_fDisplayStartX + m_fDisplayWidth + m_fRightArrowXOffset, rx2 = rx1 + aw;
    const float ry1 = midY + m_fRightArrowYOffset - ah / 2.0f, ry2 = ry1 + ah;
    const CRGBA left(255, 255, 255, LeftArrowLit() ? 255 : 102), right(255, 255, 255, RightArrowLit() ? 255 : 102);
    CSprite2d::DrawSkewed(lx1, ly1, lx2, ly1, lx1, ly2, lx2, ly2, CHud::m_HUDTexturePtrs[kLeftArrowTexture], left,
                          CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CSprite2d::DrawSkewed(rx1, ry1, rx2, ry1, rx1, ry2, rx2, ry2, CHud::m_HUDTexturePtrs[kRightArrowTexture], right,
                          CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
