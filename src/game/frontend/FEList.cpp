/*
 * Implements two menu lists that draw themselves and move a selection when their owner asks. The
 * plain list keeps text hashes and moves a window of whole items, wrapping at both ends. The
 * scrolling list keeps pointers to items and a vertical offset that runs from zero down to a
 * negative limit; selection moves set a glide target, scroll calls set a speed, and Draw advances
 * both before it paints. Both lists use the shared CFont state, so the font is set up again before
 * each measurement or print of the plain list.
 */
#include "game/frontend/FEList.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "host/gx/GX.h"

namespace {

// The shared HUD pictures of the list arrows.
constexpr int kArrowUp = 37, kArrowDown = 38, kArrowLeft = 39, kArrowRight = 40;
const CRGBA kListWhite{255, 255, 255, 255};
const CRGBA kListShadow{60, 60, 60, 255};

void DrawListArrow(int slot, float x, float y, float w, float h) {
    CTexture* t = CHud::m_HUDTexturePtrs[slot];
    if (t == nullptr) return;
    CSprite2d::DrawRect(x, y, x + w, y + h, t, kListWhite, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// Zero, negative and NaN inputs give 0 and large ones stop at 65535, so the conversion to unsigned
// stays defined. Fractions are cut off: 12.9 gives 12.
uint32_t ScissorUnits(float v) { return v > 0.0f ? uint32_t(std::min(v, 65535.0f)) : 0u; }

}  // namespace

// ---- the plain list --------------------------------------------------------

void FESelectionListWindow::Initialise() {
    // Only the count is cleared; old hashes stay in the array but GetItem no longer reaches them.
    m_count = 0;
    ResetWindow();
}

void FESelectionListWindow::ResetWindow() {
    m_selected = 0;
    m_firstShown = 0;
    m_allGreyed = false;
}

void FESelectionListWindow::AddItem(uint32_t hash) {
    if (m_count >= m_capacity) return;
    m_items[m_count++] = hash;
}

// A null key is hashed as an empty string and still takes a slot.
void FESelectionListWindow::AddItem(const char* key) { AddItem(HashUCstring(key != nullptr ? key : "")); }

uint32_t FESelectionListWindow::GetItem(int index) const {
    return index >= 0 && index < m_count ? m_items[index] : 0u;
}

// Stepping back from the first item wraps to the last and shows the final page: with 5 items and 3
// shown, the selection becomes 4 and the window starts at 2. The max keeps the start at 0 when the
// list is shorter than the window.
void FESelectionListWindow::PreviousItem() {
    if (m_count == 0) return;
    --m_selected;
    if (m_selected < 0) {
        m_selected = static_cast<int8_t>(m_count - 1);
        m_firstShown = static_cast<int8_t>(std::max(0, m_count - m_shown));
    } else if (m_selected < m_firstShown) {
        --m_firstShown;
    }
}

void FESelectionListWindow::NextItem() {
    if (m_count == 0) return;
    ++m_selected;
    if (m_selected >= m_count) {
        // Wrapping forward puts both selection and window back at the start. Otherwise the window
        // moves one item only when the selection passes its end: with 3 shown from 0, selecting
        // item 3 makes the start 1.
        m_selected = 0;
        m_firstShown = 0;
    } else if (m_selected > m_firstShown + m_shown - 1) {
        ++m_firstShown;
    }
}

void FESelectionListWindow::SetUpFont(const CRGBA& colour) const {
    CFont::Reset();
    CFont::SetColor(colour);
    CFont::SetJustification(m_justification);
    // The title flag overrides the configured size, for measuring as well as drawing, so widths
    // match the printed text.
    CFont::SetScale(m_titleFlag ? TextSizeEnum::DIGITAL : m_size);
}

float FESelectionListWindow::ItemWidth(int index) const {
    // Measuring replaces the current font colour, so Draw has to call SetUpFont again before it
    // prints the item.
    SetUpFont(kListWhite);
    return CFont::GetStringWidth(TextManager::Get(GetItem(index)), true);
}

float FESelectionListWindow::SeparatorWidth() const {
    SetUpFont(kListWhite);
    return CFont::GetStringWidth(TextManager::Get(m_separatorType == 0 ? "FE_SEP" : "FE_GRISP_CREST_FE"), true);
}

// A separator with its space on both sides is counted between items, not at the ends. Texts 50, 60
// and 40 wide with a separator of 10 and a space of 12 give 150 + 2 * 34 = 218.
float FESelectionListWindow::RowWidth() const {
    const float sep = SeparatorWidth();
    float total = 0.0f;
    for (int i = 0; i < m_shown && m_firstShown + i < m_count; ++i) {
        total += ItemWidth(m_firstShown + i);
        if (i > 0) total += sep + 2.0f * m_separatorSpace;
    }
    return total;
}

void FESelectionListWindow::GetScreenCoordinates(float* x, float* y) const {
    *x = m_orientation == kHorizontal ? m_x - RowWidth() / 2.0f : m_x;
    *y = m_y;
}

void FESelectionListWindow::Draw() const {
    const bool row = m_orientation == kHorizontal;
    const float total = row ? RowWidth() : 0.0f;
    const float sep = row ? SeparatorWidth() : 0.0f;
    const float left = row ? m_x - total / 2.0f : m_x;
    float x = left;
    float y = m_y;
    float previousWidth = 0.0f;
    // Centred texts are placed by their middle; the row is measured from
    // its left edge.
    const bool centred = m_justification == JustificationEnum::CENTRE;
    for (int i = 0; i < m_shown && m_firstShown + i < m_count; ++i) {
        const int index = m_firstShown + i;
        // The selected item keeps its highlight even when the whole list is greyed.
        const CRGBA colour = index == m_selected ? m_highlighted : (m_allGreyed ? m_greyed : m_colour);
        const float width = row ? ItemWidth(index) : 0.0f;
        if (row) {
            // Here x moves from the previous item's left edge to its right edge. With the widths
            // 50, 60, 40 and m_x 320, the row starts at 211, the first separator is centred at 261
            // + 12 + 5 = 278, and the second text starts at 295.
            x += previousWidth;
            if (i > 0) {
                SetUpFont(m_greyed);
                const float sx = x + m_separatorSpace;
                CFont::PrintString(centred ? sx + sep / 2.0f : sx, y,
                                   TextManager::Get(m_separatorType == 0 ? "FE_SEP" : "FE_GRISP_CREST_FE"));
                x += sep + 2.0f * m_separatorSpace;
            }
            previousWidth = width;
        } else {
            // The size must be set before GetFontHeight is asked, since the row pitch is built
            // from it.
            SetUpFont(colour);
            y = m_y + static_cast<float>(i) * (CFont::GetFontHeight() + m_lineSpacing);
        }
        SetUpFont(colour);
        if (index == m_selected || m_titleFlag) CFont::SetDropShadow(2, kListShadow);
        CFont::PrintString(row && centred ? x + width / 2.0f : x, y, TextManager::Get(GetItem(index)));
    }
    CFont::DrawFonts();
    if (row) {
        // The 20 is the arrow's width of 16 plus a gap of 4, matching the gap on the right.
        if (ShowsEarlierArrow()) DrawListArrow(kArrowLeft, left - 20.0f, m_y, 16.0f, 16.0f);
        if (ShowsLaterArrow()) DrawListArrow(kArrowRight, left + total + 4.0f, m_y, 16.0f, 16.0f);
    } else {
        if (ShowsEarlierArrow()) DrawListArrow(kArrowUp, m_x - 8.0f, m_y - 18.0f, 16.0f, 12.0f);
        if (ShowsLaterArrow()) {
            SetUpFont(kListWhite);
            const float bottom = m_y + static_cast<float>(m_shown) * (CFont::GetFontHeight() + m_lineSpacing);
            DrawListArrow(kArrowDown, m_x - 8.0f, bottom, 16.0f, 12.0f);
        }
    }
}

// ---- the scrolling list ----------------------------------------------------

const FEScrollingSelectionListWindow::CItem* FEScrollingSelectionListWindow::GetItem(int index) const {
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

FEScrollingSelectionListWindow::CItem* FEScrollingSelectionListWindow::GetItem(int index) {
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

void FEScrollingSelectionListWindow::Initialise() {
    // The count must be zero before ResetWindow, which would otherwise look through the old item
    // pointers for a selection.
    m_count = 0;
    m_selectableCount = 0;
    m_listHeight = -1.0f;
    ResetWindow();
}

void FEScrollingSelectionListWindow::ResetWindow() {
    m_gliding = false;
    m_offset = m_glideStart = m_glideTarget = m_glideProgress = 0.0f;
    // The first selectable item is chosen; -1 remains when there is none.
    m_selected = -1;
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i]->m_bSelectable) {
            m_selected = i;
            break;
        }
    }
    m_scrollSpeed = 0.0f;
    m_scrolledThisFrame = false;
}

void FEScrollingSelectionListWindow::AddItem(CItem& item) {
    if (m_count >= m_capacity) return;
    // Only the address is kept, so the item must outlive its use in this list.
    m_items[m_count] = &item;
    if (item.m_bSelectable) {
        // Selectability is counted on adding; changing an item's flag later does not alter this
        // count.
        ++m_selectableCount;
        if (m_selected < 0) m_selected = m_count;
    }
    ++m_count;
    m_listHeight = -1.0f;
}

float FEScrollingSelectionListWindow::ItemHeight(int index) const {
    CRect r(0.0f, 0.0f, 0.0f, 0.0f);
    m_items[index]->GetDimensions(r, m_x, m_width);
    // The absolute value makes the height independent of which edge the item reports as larger.
    return std::fabs(r.bottom - r.top);
}

void FEScrollingSelectionListWindow::UpdateListHeight() {
    // A negative height means not measured yet. Initialise and AddItem set it back to -1; other
    // changes to items or width do not trigger a new measurement.
    if (m_listHeight >= 0.0f) return;
    float h = 0.0f;
    for (int i = 0; i < m_count; ++i) h += ItemHeight(i);
    m_listHeight = h;
}

// The offset at which the list's end meets the window's bottom. A list of 400 in a window of 260
// gives -140, while a shorter list gives 0 and cannot scroll. The height must be measured first,
// because the -1 marker would also give 0.
float FEScrollingSelectionListWindow::LowestOffset() const { return std::min(0.0f, -(m_listHeight - m_height)); }

int FEScrollingSelectionListWindow::Step(int direction) {
    if (m_selectableCount == 0 || m_count == 0) return -1;
    UpdateListHeight();
    const int before = m_selected;
    int i = m_selected < 0 ? 0 : m_selected;
    for (int n = 0; n < m_count; ++n) {
        // Adding the count keeps the remainder from going negative: from item 0 of 4, a step of -1
        // gives 3. The loop makes at most one full round, so a sole selectable item ends up
        // selecting itself.
        i = (i + direction + m_count) % m_count;
        if (m_items[i]->m_bSelectable) break;
    }
    m_selected = i;
    if (m_selected != before) UpdateDestinationWindowOffset();
    return m_selected;
}

int FEScrollingSelectionListWindow::SelectPreviousItem() { return Step(-1); }
int FEScrollingSelectionListWindow::SelectNextItem() { return Step(1); }

void FEScrollingSelectionListWindow::UpdateDestinationWindowOffset() {
    if (m_selected < 0) return;
    // The selected item should lie inside a band set in from both window edges. With y 120, height
    // 260 and threshold 0.2 the band runs from 172 to 328, so an item ending at 350 asks for an
    // offset 22 lower.
    const float threshold = m_height * m_scrollThreshold;
    const float bandTop = m_y + threshold;
    const float bandBottom = m_y + m_height - threshold;
    float top = m_y + m_offset;
    for (int i = 0; i < m_selected; ++i) top += ItemHeight(i);
    const float bottom = top + ItemHeight(m_selected);
    float target = m_offset;
    if (top < bandTop)
        target = m_offset + (bandTop - top);
    else if (bottom > bandBottom)
        target = m_offset - (bottom - bandBottom);
    // Near the ends the clamp wins over the band, so no blank space is shown. LowestOffset is at
    // most 0, which keeps the clamp's bounds in order.
    target = std::clamp(target, LowestOffset(), 0.0f);
    if (std::fabs(target - m_offset) > 0.00001f) {
        // A new target during a glide restarts from the current offset but keeps the elapsed
        // progress, so the glide still ends on its first schedule.
        if (!m_gliding) m_glideProgress = 0.0f;
        m_glideStart = m_offset;
        m_glideTarget = target;
        m_gliding = true;
    }
}

float FEScrollingSelectionListWindow::SinceLastDraw() const {
    return static_cast<float>(CTimer::m_snTimeInMillisecondsPauseMode) - m_lastDrawTime;
}

void FEScrollingSelectionListWindow::UpdateCurrentWindowOffset() {
    const float dt = std::max(0.0f, SinceLastDraw());
    if (m_gliding) {
        // A glide takes about 200 ms and slows towards its end: after 100 ms progress is 0.5 and 1
        // - 0.5 * 0.5 = 75 percent of the way is covered.
        m_glideProgress += dt * 0.005f;
        if (m_glideProgress > 1.0f) {
            m_offset = m_glideStart = m_glideTarget;
            m_gliding = false;
        } else {
            const float rest = 1.0f - m_glideProgress;
            m_offset = m_glideStart + (m_glideTarget - m_glideStart) * (1.0f - rest * rest);
        }
    }
    if (std::fabs(m_scrollSpeed) > 0.00001f) {
        // Speed fades only in frames without a scroll call; from full speed it takes 500 ms to
        // reach zero.
        if (!m_scrolledThisFrame) {
            const float decay = dt * 0.002f;
            m_scrollSpeed = m_scrollSpeed > 0.0f ? std::max(0.0f, m_scrollSpeed - decay)
                                                 : std::min(0.0f, m_scrollSpeed + decay);
        }
        if (m_listHeight > m_height) {
            if (m_scrollSpeed < 0.0f) {
                const float s = m_scrollSpeed + 1.0f;
                // Negative speed moves towards the top by raising the offset. At -0.5 the step is
                // (1 - 0.25) * 20 = 15 units per call, not scaled by the elapsed time.
                m_offset += (1.0f - s * s) * 20.0f;
            } else if (m_scrollSpeed > 0.0f) {
                const float s = 1.0f - m_scrollSpeed;
                m_offset -= (1.0f - s * s) * 20.0f;
            }
            const float lowest = LowestOffset();
            // Reaching either end drops the remaining speed before the offset is clamped.
            if (m_offset >= 0.0f || m_offset <= lowest) m_scrollSpeed = 0.0f;
            m_offset = std::clamp(m_offset, lowest, 0.0f);
        }
    }
}

bool FEScrollingSelectionListWindow::ScrollWindowUp() {
    UpdateListHeight();
    // Holding the input for a second takes the speed from rest to its limit of -1. The time is
    // counted from the last Draw, so a second call before the next Draw would add the same share
    // again.
    m_scrollSpeed = std::max(-1.0f, m_scrollSpeed - std::max(0.0f, SinceLastDraw()) * 0.001f);
    m_scrolledThisFrame = true;
    return std::fabs(m_offset) > 0.5f;
}

bool FEScrollingSelectionListWindow::ScrollWindowDown() {
    UpdateListHeight();
    m_scrollSpeed = std::min(1.0f, m_scrollSpeed + std::max(0.0f, SinceLastDraw()) * 0.001f);
    m_scrolledThisFrame = true;
    return m_listHeight > m_height && m_offset - LowestOffset() > 0.5f;
}

void FEScrollingSelectionListWindow::Draw(float dx, float dy) {
    const float wx = dx + m_x;
    const float wy = dy + m_y;
    // The height comes first because the offset update compares it with the window and derives the
    // lower limit from it.
    UpdateListHeight();
    UpdateCurrentWindowOffset();
    const float scaler = resolutionScaler;
    // Text printed earlier is drawn before the clip is set, and the items' text before it is
    // lifted below.
    CFont::DrawFonts();
    GXSetScissor(ScissorUnits(wx * CSprite2d::s_gPAR_x), ScissorUnits(wy * scaler),
                 ScissorUnits(m_width * CSprite2d::s_gPAR_x), ScissorUnits(m_height * scaler));
    float top = wy + m_offset;
    for (int i = 0; i < m_count; ++i) {
        const float h = ItemHeight(i);
        // Items wholly outside the window are skipped, yet their height still advances top. The
        // item is given the window's height, not its own.
        if (wy <= top + h && top <= wy + m_height) m_items[i]->Draw(wx, top, m_width, m_height, i == m_selected);
        top += h;
    }
    CFont::DrawFonts();
    // The arrows lie above and below the window, so the clip returns to the full screen before
    // they are drawn.
    GXSetScissor(0, 0, cGu::smWidth, cGu::smHeight);
    m_drewUp = m_drewDown = false;
    if (m_listHeight > m_height) {
        const float w = m_arrowWidth * CSprite2d::s_gPAR_x, h = m_arrowHeight * CSprite2d::s_gPAR_y;
        const float ax = wx + m_width / 2.0f - w / 2.0f;
        if (std::fabs(m_offset) > 0.5f) {
            m_drewUp = true;
            DrawListArrow(kArrowUp, ax, wy - h - 2.0f, w, h);
        }
        // The same half-unit tolerance as in ScrollWindowDown, so the arrow and that method's
        // answer agree for the same offset.
        if (m_offset - LowestOffset() > 0.5f) {
            m_drewDown = true;
            DrawListArrow(kArrowDown, ax, wy + m_height + 2.0f, w, h);
        }
    }
    // Cleared only now, since the scroll calls made before this Draw must hold off the fading in
    // its offset update.
    m_scrolledThisFrame = false;
    m_lastDrawTime = static_cast<float>(CTimer::m_snTimeInMillisecondsPauseMode);
}
