#pragma once
// The menus' two list widgets. The plain list shows a few text keys in a
// row or a column with arrows when more exist (title and select menus); the
// scrolling list holds drawable items of any height in a clipped window
// that glides to keep the selected item in view (pause menus). Both leave
// input to their owner, which calls the moves.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "game/hud/Font.h"

class FESelectionListWindow {
public:
    using CItemInfo = uint32_t;  // a text key's hash
    enum Orientation : int32_t { kHorizontal = 0, kVertical = 1 };

    FESelectionListWindow(CItemInfo* items, uint8_t capacity) : m_items(items), m_capacity(capacity) {}
    virtual ~FESelectionListWindow() = default;

    void Initialise();
    void ResetWindow();
    // The owner adds at most the capacity; more are dropped.
    void AddItem(uint32_t hash);
    void AddItem(const char* key);
    uint32_t GetItem(int index) const;
    int Count() const { return m_count; }
    int8_t GetSelectedItemIndex() const { return m_selected; }
    void SetSelectedItemIndex(int8_t index) { m_selected = index; }
    int FirstShown() const { return m_firstShown; }
    void PreviousItem();
    void NextItem();
    void Draw() const;
    // Where the row starts (horizontal lists are centred on the position).
    void GetScreenCoordinates(float* x, float* y) const;
    // Width of a shown item's text and of the separator, as drawn.
    float ItemWidth(int index) const;
    float SeparatorWidth() const;
    // Whether each arrow would be drawn.
    bool ShowsEarlierArrow() const { return m_firstShown > 0; }
    bool ShowsLaterArrow() const { return m_firstShown < m_count - m_shown; }

    // Look (the layout's values or these defaults).
    float m_x = 320.0f, m_y = 330.0f;
    Orientation m_orientation = kHorizontal;
    TextSizeEnum::Enum m_size = TextSizeEnum::LARGE;
    JustificationEnum::Enum m_justification = JustificationEnum::CENTRE;
    CRGBA m_colour{200, 200, 200, 255};
    CRGBA m_highlighted{249, 174, 29, 255};
    CRGBA m_greyed{110, 110, 110, 255};
    float m_lineSpacing = 4.0f;
    int8_t m_shown = 3;
    float m_separatorSpace = 12.0f;
    int m_separatorType = 0;
    bool m_titleFlag = false;
    bool m_allGreyed = false;

private:
    void SetUpFont(const CRGBA& colour) const;
    float RowWidth() const;

    CItemInfo* m_items;
    int8_t m_selected = 0;
    uint8_t m_capacity;
    uint8_t m_count = 0;
    int8_t m_firstShown = 0;
};

template <int N>
class FESelectionListWindowT : public FESelectionListWindow {
public:
    FESelectionListWindowT() : FESelectionListWindow(m_array, N) {}

private:
    CItemInfo m_array[N] = {};
};

class FEScrollingSelectionListWindow {
public:
    class CItem {
    public:
        explicit CItem(bool selectable = true) : m_bSelectable(selectable) {}
        virtual ~CItem() = default;
        // The rectangle the item takes when drawn in a window at x, width
        // wide; only its height is used.
        virtual void GetDimensions(CRect& rect, float x, float width) const = 0;
        virtual void Draw(float x, float y, float width, float height, bool selected) const = 0;
        bool m_bSelectable;
    };

    FEScrollingSelectionListWindow(CItem** items, int capacity) : m_items(items), m_capacity(capacity) {}
    virtual ~FEScrollingSelectionListWindow() = default;
    virtual const CItem* GetItem(int index) const;
    virtual CItem* GetItem(int index);

    void Initialise();
    void ResetWindow();
    // Drops the item when the list is full.
    void AddItem(CItem& item);
    int Count() const { return m_count; }
    int GetSelectedItemIndex() const { return m_selected; }
    // The new index, or -1 when no item is selectable.
    int SelectPreviousItem();
    int SelectNextItem();
    // Whether the list can still move that way; the owner calls them every
    // frame the player holds the scroll input.
    bool ScrollWindowUp();
    bool ScrollWindowDown();
    void Draw(float dx, float dy);

    float Offset() const { return m_offset; }
    bool Gliding() const { return m_gliding; }
    float GlideTarget() const { return m_glideTarget; }
    float ListHeight() const { return m_listHeight; }
    // Whether the last Draw showed each arrow.
    bool DrewUpArrow() const { return m_drewUp; }
    bool DrewDownArrow() const { return m_drewDown; }
    // The glide and scroll step alone, as Draw runs it first.
    void UpdateCurrentWindowOffset();

    float m_x = 170.0f, m_y = 120.0f, m_width = 300.0f, m_height = 260.0f;
    float m_arrowWidth = 16.0f, m_arrowHeight = 12.0f;
    float m_scrollThreshold = 0.2f;

private:
    void UpdateListHeight();
    void UpdateDestinationWindowOffset();
    float ItemHeight(int index) const;
    float LowestOffset() const;
    float SinceLastDraw() const;
    int Step(int direction);

    CItem** m_items;
    int m_capacity;
    int m_count = 0;
    int m_selectableCount = 0;
    int m_selected = -1;
    float m_listHeight = -1.0f;
    float m_lastDrawTime = 0.0f;
    bool m_gliding = false;
    float m_offset = 0.0f;
    float m_glideStart = 0.0f;
    float m_glideTarget = 0.0f;
    float m_glideProgress = 0.0f;
    float m_scrollSpeed = 0.0f;
    bool m_scrolledThisFrame = false;
    bool m_drewUp = false;
    bool m_drewDown = false;
};

template <int N>
class FEScrollingSelectionListWindowT : public FEScrollingSelectionListWindow {
public:
    FEScrollingSelectionListWindowT() : FEScrollingSelectionListWindow(m_array, N) {}

private:
    CItem* m_array[N] = {};
};
