#pragma once
// The pause menu's inventory: four categories (weapons, gifts, mission
// objects, collectibles) chosen from a row, each a strip of icons browsed
// one at a time, the chosen icon's name, count and description, and the
// player's money above. It only reads the game's state.
#include <cstdint>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class FEInventory : public FrontEndScreen {
public:
    enum Category : int { WEAPONS = 0, GIFTS, MISSION_OBJECTS, COLLECTIBLES, kCategories };
    enum ItemType : int { GIFT = 0, MISSION_OBJECT = 1 };
    enum Mode : int { CHOOSING = 0, BROWSING = 1 };
    // An icon: its model, and what it stands for (the weapon model, the
    // item number or the collectible type).
    struct Entry {
        int32_t model = -1;
        int32_t key = -1;
    };
    // More icons than any category can hold (the pool's 57 weapons, the 80
    // items); further ones are not listed.
    static constexpr int kMaxEntries = 80;

    FEInventory();
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with A and B as pressed.
    void Input(bool a, bool b);

    // The category's icons in the order they are shown; answers how many.
    static int ListEntries(int category, Entry* out, int max);
    int GetItemCount() const;
    void AdjustWindowPosition();

    int CurrentCategory() const { return m_CategoryList.GetSelectedItemIndex(); }
    int CurrentMode() const { return m_nMode; }
    int SelectedItem() const { return m_nSelectedItem; }
    int ItemCount() const { return m_nItemCount; }
    int FirstVisible() const { return m_nFirstVisible; }
    int IconsPerRow() const { return m_nIconsPerRow; }
    // Whether each arrow is drawn at full strength (it can scroll that way).
    bool LeftArrowLit() const { return m_nFirstVisible > 0; }
    bool RightArrowLit() const { return m_nFirstVisible + m_nIconsPerRow - 1 < m_nItemCount - 1; }
    static const char* NoItemsKey(int category);

private:
    void EnterCategory();
    void DrawStrip(bool browsing) const;
    void DrawSelectedWeaponInfo(float x, float y, const int& model) const;
    void DrawSelectedItemInfo(float x, float y, ItemType type, int item) const;
    void DrawSelectedCollectibleInfo(float x, float y, int type, int count) const;
    void DrawInfoText(float x, float y, const char16_t* text) const;
    void DrawBorderLines() const;
    void DrawLeftAndRightArrows() const;

    float m_fDisplayStartX = 120.0f, m_fDisplayStartY = 160.0f, m_fDisplayWidth = 400.0f, m_fDisplayHeight = 100.0f;
    float m_fIconWidth = 64.0f, m_fIconHeight = 64.0f;
    int32_t m_nIconsPerRow = 5, m_nRowsDisplayed = 1;
    int32_t m_nSelectedItem = 0;
    int32_t m_nItemCount = 0;
    uint8_t m_nFirstVisible = 0;
    FESelectionListWindowT<4> m_CategoryList;
    int32_t m_nMode = CHOOSING;
    float m_fLeftArrowXOffset = -8.0f, m_fLeftArrowYOffset = 0.0f, m_fRightArrowXOffset = 8.0f,
          m_fRightArrowYOffset = 0.0f, m_fArrowWidth = 16.0f, m_fArrowHeight = 24.0f;
    CPositionInfo m_NoItemsPos{CPositionInfo::TOP, 0.0f, 200.0f};
    CTextStyle m_NoItemsStyle;
    CPositionInfo m_HeadingPos{CPositionInfo::TOP, 0.0f, 280.0f};
    CTextStyle m_HeadingStyle;
};
