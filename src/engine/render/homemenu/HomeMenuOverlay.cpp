/*
 * Turns the pushes and stick movements of two remotes into a cursor over three rows, and paints
 * the menu from that state. Init has to run before the menu opens: it clears the last choice and
 * makes the next Calc ignore its input. Calc then takes one frame of input at a time, while Draw
 * only reads the cursor. Both look rows up in kItems, so a row number is not a Choice value: row 1
 * is kReset, which is 2. Positions are offsets from the screen centre, and text is built from
 * small quads.
 */
#include "engine/render/homemenu/HomeMenuOverlay.h"

#include <cstring>

#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "host/remote/Kpad.h"

namespace {

constexpr float kPi = 3.14159265f;
// Calc compares this with the previous frame's stick as well, so holding the stick beyond it moves
// the cursor once.
constexpr float kStickPush = 0.5f;

// Rows top to bottom.
constexpr int kItems[HomeMenuOverlay::kItemCount] = {HomeMenuOverlay::kReturnToGame, HomeMenuOverlay::kReset,
                                                     HomeMenuOverlay::kLeave};
// Indexed by row like kItems, so the two arrays must change together. A letter missing from
// kGlyphs leaves a gap in the label.
const char* const kLabels[HomeMenuOverlay::kItemCount] = {"RETURN TO GAME", "RESET", "LEAVE"};

// A 5 × 7 pixel font of the letters the menu shows; rows top to bottom,
// the leftmost pixel in bit 4.
struct Glyph {
    char c;
    // Five bits of each row count: 0x17 is 10111, so the first pixel and the last three are lit.
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
};

const uint8_t* GlyphRows(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g.rows;
    return nullptr;  // a space, or a letter the menu never shows
}

// Places a point given relative to the screen centre, with x aspect-corrected.
CVector2D FromCentre(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

CRect CentreRect(float x, float y, float width, float height) {
    return CSprite2d::CreateRectBasedOnAlignment(x, y, width, height, HorizontalEnum::CENTRE, VerticalEnum::CENTRE,
                                                 false);
}

// Text in the pixel font, its left edge at x (from the centre) and its top
// at y, each font pixel scale units; runs of lit pixels become one quad of a
// shared batch.
void DrawText(const char* text, float x, float y, float scale, const CRGBA& colour) {
    // The aspect factor goes into horizontal steps only, matching the correction FromCentre
    // applies to x.
    const float sx = scale * CSprite2d::s_gPAR_x;
    const CVector2D origin = FromCentre(x, y);
    const CVector2D uv0(0.0f, 0.0f), uv1(1.0f, 1.0f);
    QvlScreenSpaceBegin();
    NrRenderer::DrawQuad2dBegin(nullptr, false);
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t* rows = GlyphRows(text[i]);
        // The position comes from i, so a skipped character still takes its cell of six units,
        // five pixels and one of spacing.
        if (rows == nullptr) continue;
        const float left = origin.x + float(i) * 6.0f * sx;
        for (int row = 0; row < 7; ++row) {
            const float top = origin.y + float(row) * scale;
            for (int col = 0; col < 5;) {
                if (!(rows[row] & (0x10 >> col))) {
                    ++col;
                    continue;
                }
                // end stops one past the run: row 0x17 gives two quads, over columns 0 to 1 and 2
                // to 5.
                int end = col;
                while (end < 5 && (rows[row] & (0x10 >> end))) ++end;
                // A quad needs four vertices, so the batch is drawn and a new one begun before the
                // quad that would overflow it.
                if (NrRenderer::VertexCount() + 4 > NrRenderer::kMaxVertices) {
                    NrRenderer::DrawQuad2dEnd(0, 0);
                    NrRenderer::DrawQuad2dBegin(nullptr, false);
                }
                CSprite2d::DrawRectNoSetup(left + float(col) * sx, top, left + float(end) * sx, top + scale, nullptr,
                                           colour, uv0, uv1);
                col = end;
            }
        }
    }
    NrRenderer::DrawQuad2dEnd(0, 0);
    QvlScreenSpaceEnd();
}

// Leaves out the spacing after the last letter: the nine characters of HOME MENU at scale 3 give
// (54 - 1) * 3 = 159. The width is not aspect-corrected, and neither is the x that DrawText takes.
float TextWidth(const char* text, float scale) { return (float(std::strlen(text)) * 6.0f - 1.0f) * scale; }

// The outline of a rectangle as four lines.
void DrawFrame(const CRect& r, float width, const CRGBA& colour) {
    const float t = r.top < r.bottom ? r.top : r.bottom, b = r.top < r.bottom ? r.bottom : r.top;
    CSprite2d::Draw2DLine(CVector2D(r.left, t), CVector2D(r.right, t), width, colour);
    CSprite2d::Draw2DLine(CVector2D(r.left, b), CVector2D(r.right, b), width, colour);
    CSprite2d::Draw2DLine(CVector2D(r.left, t), CVector2D(r.left, b), width, colour);
    CSprite2d::Draw2DLine(CVector2D(r.right, t), CVector2D(r.right, b), width, colour);
}

// The icon of a choice, centred at (x, y) from the screen centre.
void DrawIcon(int choice, float x, float y, const CRGBA& colour) {
    const CVector2D c = FromCentre(x, y);
    // Applied to horizontal offsets only. The polygons below repeat their last corner, which makes
    // a triangle out of four points.
    const float px = CSprite2d::s_gPAR_x;
    switch (choice) {
        case HomeMenuOverlay::kReturnToGame:
            // An arrow pointing left: the head and the shaft.
            CSprite2d::Draw2DPolygon(c.x - 12 * px, c.y, c.x, c.y - 12, c.x, c.y + 12, c.x, c.y + 12, colour);
            CSprite2d::DrawRect(CRect(c.x - 1 * px, c.y + 4, c.x + 12 * px, c.y - 4), colour);
            break;
        case HomeMenuOverlay::kReset:
            // Three quarters of a ring with an arrow head at its end.
            CSprite2d::DrawArc(c, 8.0f, 12.0f, colour, 12, 0.5f * kPi, 2.0f * kPi);
            CSprite2d::Draw2DPolygon(c.x - 4 * px, c.y - 10, c.x + 4 * px, c.y - 16, c.x + 4 * px, c.y - 4,
                                     c.x + 4 * px, c.y - 4, colour);
            break;
        default:
            // A cross.
            CSprite2d::Draw2DLine(CVector2D(c.x - 10 * px, c.y - 10), CVector2D(c.x + 10 * px, c.y + 10), 2.5f,
                                  colour);
            CSprite2d::Draw2DLine(CVector2D(c.x - 10 * px, c.y + 10), CVector2D(c.x + 10 * px, c.y - 10), 2.5f,
                                  colour);
            break;
    }
}

}  // namespace

int HomeMenuOverlay::ItemAt(int row) { return row >= 0 && row < kItemCount ? kItems[row] : -1; }

void HomeMenuOverlay::Init() {
    m_cursor = 0;
    m_selected = -1;
    m_skipInput = true;
    m_lastStickY[0] = m_lastStickY[1] = 0.0f;
}

int HomeMenuOverlay::Calc(const HomeMenuControllerData& data) {
    // Read and cleared together, so one Calc after Init is skipped and no more.
    const bool skip = m_skipInput;
    m_skipInput = false;
    int move = 0;
    int chosen = -1;
    for (int i = 0; i < 2; ++i) {
        const HomeMenuControllerData::Remote& r = data.remote[i];
        // Input comes from the game's pads, which see only connected remotes.
        const float stick = r.input.stickY;
        // A stick push is a crossing between two frames: 0.3 then 0.7 moves up, and a further 0.7
        // does nothing until the stick has been back at 0.5 or below.
        const bool stickUp = stick > kStickPush && m_lastStickY[i] <= kStickPush;
        const bool stickDown = stick < -kStickPush && m_lastStickY[i] >= -kStickPush;
        // Must come before the continue: a stick already held while the menu opens is recorded
        // here and so does not count as a push in the next frame.
        m_lastStickY[i] = stick;
        if (skip || chosen >= 0) continue;
        const uint32_t pushed = r.pushed;
        // Within one remote, going back wins over taking the row, and both win over moving. The
        // first remote to choose settles the frame. Without a choice, the second remote's move
        // replaces the first's, so the cursor goes one row at most.
        if (pushed & (WPAD_BUTTON_HOME | WPAD_BUTTON_B | WPAD_BUTTON_MINUS)) {
            chosen = kReturnToGame;
        } else if (pushed & (WPAD_BUTTON_A | WPAD_BUTTON_PLUS)) {
            chosen = kItems[m_cursor];
        } else if ((pushed & WPAD_BUTTON_UP) || stickUp) {
            move = -1;
        } else if ((pushed & WPAD_BUTTON_DOWN) || stickDown) {
            move = 1;
        }
    }
    // A choice drops a move made by the other remote in the same frame, so the cursor stays on the
    // row it was on.
    if (chosen >= 0) {
        m_selected = chosen;
        return chosen;
    }
    // Adding kItemCount keeps the remainder from going negative: up from row 0 gives (0 - 1 + 3) %
    // 3 = 2, the last row.
    m_cursor = (m_cursor + move + kItemCount) % kItemCount;
    return -1;
}

void HomeMenuOverlay::Draw() const {
    const CRGBA dim(0, 0, 0, 160), panel(28, 34, 48, 240), edge(150, 170, 200, 255);
    const CRGBA button(52, 62, 84, 255), lit(70, 130, 200, 255), text(235, 240, 250, 255);
    // Later shapes cover earlier ones, so the order runs from the dimming through panel and
    // buttons to icons and labels.
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)), dim);
    const CRect box = CentreRect(0, 0, 360, 280);
    CSprite2d::DrawRect(box, panel);
    DrawFrame(box, 1.0f, edge);
    const float titleScale = 3.0f;
    DrawText("HOME MENU", -0.5f * TextWidth("HOME MENU", titleScale), -122, titleScale, text);
    for (int row = 0; row < kItemCount; ++row) {
        // Row centres fall at -40, 25 and 90, which leaves 15 units between buttons 50 high.
        const float y = -40.0f + 65.0f * float(row);
        const CRect r = CentreRect(0, y, 300, 50);
        const bool selected = row == m_cursor;
        CSprite2d::DrawRect(r, selected ? lit : button);
        if (selected) DrawFrame(r, 1.5f, text);
        DrawIcon(kItems[row], -120, y, text);
        // At scale 2 a label is 7 * 2 = 14 high, so it starts 7 above the row's centre.
        DrawText(kLabels[row], -90, y - 7, 2.0f, text);
    }
}
