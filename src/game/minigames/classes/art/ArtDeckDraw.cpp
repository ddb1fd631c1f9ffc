// The deck's drawing: one rectangle or texture strip per maximal run of
// like cells in a column or row, never one per cell.
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtDeck.h"

namespace art {

namespace {
// Calls draw(first, end) for each maximal run of indices 0 … n − 1 whose
// key is not 0 and the same all along; key(i) gives it.
template <typename Key, typename Draw>
void ForEachRun(unsigned n, Key key, Draw draw) {
    // Cells with key 0 are skipped one at a time, and draw is not called at all when n is 0 or no
    // key is set.
    unsigned i = 0;
    while (i < n) {
        const uint32_t k = key(i);
        if (!k) {
            ++i;
            continue;
        }
        // The run grows until the key changes, and the next search starts at its end, so runs of
        // different keys may touch. Keys 0, 1, 1, 2, 0 give draw(1, 3, 1) and then draw(3, 4, 2).
        unsigned end = i + 1;
        while (end < n && key(end) == k) ++end;
        draw(i, end, k);
        i = end;
    }
}

// Half a texel in from each side of the texture.
void TexelInset(CTexture* texture, CVector2D& uv0, CVector2D& uv1) {
    // A size of 0 counts as 1, which keeps the divisions below defined. A texture 64 texels wide
    // gives u from 0.0078 to 0.9922, so filtering at the rim does not reach past the outermost
    // texels.
    const float w = texture->GetWidth() ? float(texture->GetWidth()) : 1.0f;
    const float h = texture->GetHeight() ? float(texture->GetHeight()) : 1.0f;
    uv0 = {0.5f / w, 0.5f / h};
    uv1 = {1.0f - 0.5f / w, 1.0f - 0.5f / h};
}

void DrawWholeDeck(const DeckFrame& frame, CTexture* texture, const CRGBA& colour) {
    if (!texture) return;
    CVector2D uv0, uv1;
    TexelInset(texture, uv0, uv1);
    // Deck units run from 0 to 1 on both axes, so these two corners span the deck whatever its
    // rectangle on the screen.
    const CVector2D a = frame.ToScreen({0.0f, 0.0f}), b = frame.ToScreen({1.0f, 1.0f});
    CSprite2d::DrawRect(a.x, a.y, b.x, b.y, texture, colour, uv0, uv1);
}
}  // namespace

// The order is back to front: dimmed screen, background, picture with the new edges, settled
// edges, and last the frame, which lies over the edges at the rim.
void Deck::Render() const {
    // The black sheet takes its alpha from the background colour, so the screen dims and the
    // background appears in step.
    const CRGBA dim(0, 0, 0, m_BackgroundColour.alpha);
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)), dim);
    DrawWholeDeck(Frame(), m_pBackground, m_BackgroundColour);
    if (IsTwoPlayer())
        RenderTwoPlayer();
    else
        RenderOnePlayer();
    RenderEdges();
    DrawWholeDeck(Frame(), m_pFrame, m_RevealColour);
}

// Filled cells show the picture in the filled colour. The other cells show it only while the
// reveal colour has some alpha, so the hidden part can be faded in without touching the cells.
void Deck::RenderOnePlayer() const {
    const unsigned n = m_uResolution;
    for (unsigned x = 0; x < n; ++x) {
        ForEachRun(n, [&](unsigned y) { return CellAt(x, y) & CELL_FILLED; },
                   [&](unsigned y0, unsigned y1, uint32_t) {
                       DrawVerticalTextureStrip(x, y0, y1, m_pPicture, m_FilledColour);
                   });
        if (m_RevealColour.alpha)
            ForEachRun(n, [&](unsigned y) { return (CellAt(x, y) & CELL_FILLED) ? 0u : 1u; },
                       [&](unsigned y0, unsigned y1, uint32_t) {
                           DrawVerticalTextureStrip(x, y0, y1, m_pPicture, m_RevealColour);
                       });
    }
    // New edges wait until the picture is down, because a strip reaches half a line width into the
    // cells on both sides. Left and top sides cover each inner grid line once; the rims at n are
    // not looked at here.
    for (unsigned x = 0; x < n; ++x)
        ForEachRun(n, [&](unsigned y) { return CellAt(x, y) & NEW_EDGE_LEFT; },
                   [&](unsigned y0, unsigned y1, uint32_t) {
                       DrawVerticalEdgeStrip(x, y0, y1, m_aNewEdgeColour[0]);
                   });
    for (unsigned y = 0; y < n; ++y)
        ForEachRun(n, [&](unsigned x) { return CellAt(x, y) & NEW_EDGE_TOP; },
                   [&](unsigned x0, unsigned x1, uint32_t) {
                       DrawHorizontalEdgeStrip(x0, x1, int(y), m_aNewEdgeColour[0]);
                   });
}

// Each filled cell shows the picture in its owner's colour until the reveal begins. New edges
// follow in the colour of the player who is drawing them.
void Deck::RenderTwoPlayer() const {
    const unsigned n = m_uResolution;
    for (unsigned x = 0; x < n; ++x) {
        // Any reveal alpha replaces the owner colours at once: the column becomes one strip from 0
        // to n, filled or not.
        if (m_RevealColour.alpha) {
            DrawVerticalTextureStrip(x, 0, n, m_pPicture, m_RevealColour);
            continue;
        }
        ForEachRun(n,
                   [&](unsigned y) {
                       const uint32_t c = CellAt(x, y);
                       // The key is the owner plus one, as 0 means nothing to draw. Owners 1, 1, 2
                       // down a column give two strips, and owner - 1 then picks the colour.
                       return (c & CELL_FILLED) ? (c & CELL_OWNER_1 ? 1u : 2u) : 0u;
                   },
                   [&](unsigned y0, unsigned y1, uint32_t owner) {
                       DrawVerticalTextureStrip(x, y0, y1, m_pPicture, m_aOwnerColour[owner - 1]);
                   });
    }
    // Whose new edge a side is: 1 player 0, 2 player 1, 0 none.
    auto whose = [](uint32_t c, uint32_t newBit, uint32_t first) {
        return (c & newBit) ? ((c & first) ? 1u : 2u) : 0u;
    };
    for (unsigned x = 0; x < n; ++x)
        ForEachRun(n, [&](unsigned y) { return whose(CellAt(x, y), NEW_EDGE_LEFT, NewEdgeOfPlayerLeft(0)); },
                   [&](unsigned y0, unsigned y1, uint32_t who) {
                       DrawVerticalEdgeStrip(x, y0, y1, m_aNewEdgeColour[who - 1]);
                   });
    for (unsigned y = 0; y < n; ++y)
        ForEachRun(n, [&](unsigned x) { return whose(CellAt(x, y), NEW_EDGE_TOP, NewEdgeOfPlayerTop(0)); },
                   [&](unsigned x0, unsigned x1, uint32_t who) {
                       DrawHorizontalEdgeStrip(x0, x1, int(y), m_aNewEdgeColour[who - 1]);
                   });
}

// Sides between two cells are drawn once, from the cell to the right or below. The right and
// bottom rims have no such cell, so they are read from the last column and row and drawn on grid
// line n.
void Deck::RenderEdges() const {
    const unsigned n = m_uResolution;
    // The new-edge bit of a side lies four bits above its plain bit. A side with both is left out,
    // since it has already been drawn in a new-edge colour.
    auto old = [](uint32_t c, uint32_t side) { return (c & side) && !(c & (side << 4)) ? 1u : 0u; };
    for (unsigned x = 0; x < n; ++x)
        ForEachRun(n, [&](unsigned y) { return old(CellAt(x, y), EDGE_LEFT); },
                   [&](unsigned y0, unsigned y1, uint32_t) { DrawVerticalEdgeStrip(x, y0, y1, m_EdgeColour); });
    ForEachRun(n, [&](unsigned y) { return old(CellAt(n - 1, y), EDGE_RIGHT); },
               [&](unsigned y0, unsigned y1, uint32_t) { DrawVerticalEdgeStrip(n, y0, y1, m_EdgeColour); });
    for (unsigned y = 0; y < n; ++y)
        ForEachRun(n, [&](unsigned x) { return old(CellAt(x, y), EDGE_TOP); },
                   [&](unsigned x0, unsigned x1, uint32_t) {
                       DrawHorizontalEdgeStrip(x0, x1, int(y), m_EdgeColour);
                   });
    ForEachRun(n, [&](unsigned x) { return old(CellAt(x, n - 1), EDGE_BOTTOM); },
               [&](unsigned x0, unsigned x1, uint32_t) { DrawHorizontalEdgeStrip(x0, x1, int(n), m_EdgeColour); });
}

void Deck::DrawHorizontalEdgeStrip(unsigned x0, unsigned x1, int row, const CRGBA& colour) const {
    const float n = float(m_uResolution), h = m_fLineHalfWidth;
    const CVector2D a = Frame().ToScreen({float(x0) / n - h, float(row) / n - h});
    const CVector2D b = Frame().ToScreen({float(x1) / n + h, float(row) / n + h});
    CSprite2d::DrawRect(CRect(a.x, a.y, b.x, b.y), colour);
}

void Deck::DrawVerticalEdgeStrip(unsigned column, unsigned y0, unsigned y1, const CRGBA& colour) const {
    const float n = float(m_uResolution), h = m_fLineHalfWidth;
    const CVector2D a = Frame().ToScreen({float(column) / n - h, float(y0) / n - h});
    const CVector2D b = Frame().ToScreen({float(column) / n + h, float(y1) / n + h});
    CSprite2d::DrawRect(CRect(a.x, a.y, b.x, b.y), colour);
}

void Deck::DrawVerticalTextureStrip(unsigned column, unsigned y0, unsigned y1, CTexture* texture,
                                    const CRGBA& colour) const {
    // No picture bank: the canvas stays plain.
    if (!texture) return;
    const float n = float(m_uResolution);
    // The texture coordinates equal the deck position, so the picture stays fixed to the deck
    // however the runs are cut. With n = 100, column 10 and rows 20 to 50 take (0.10, 0.20) to
    // (0.11, 0.50) of it.
    const CVector2D uv0(float(column) / n, float(y0) / n), uv1(float(column + 1) / n, float(y1) / n);
    const CVector2D a = Frame().ToScreen(uv0), b = Frame().ToScreen(uv1);
    CSprite2d::DrawRect(a.x, a.y, b.x, b.y, texture, colour, uv0, uv1);
}

}  // namespace art
