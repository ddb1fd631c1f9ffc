/*
 * Holds the rules of the drawing canvas: walking pencils along cell sides, laying new edges,
 * capturing areas and answering questions about the grid. A move goes from MovePlayer through
 * VisitCellEdge, which marks the walked side on the cells it separates, and on to CommitNewArea
 * when that side closes a region. The commit flood-fills one side of the line, keeps the smaller
 * result and turns the new edge into an ordinary one. All of this works on one array of cell words
 * plus a small record per pencil, so a side's bits must agree on both cells that share it. Reset
 * must run before any of it, and the constructor sees to that.
 */
#include "game/minigames/classes/art/ArtDeck.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "base/Random.h"
#include "base/SayOnce.h"
#include "base/VectorHelpers.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"

namespace art {

// p must be 0 or 1, because each side owns two neighbouring bits. With p = 2 the left bit would be
// 1 << 13, which is player 0's top bit.
uint32_t NewEdgeOfPlayer(uint32_t side, unsigned p) {
    switch (side) {
    case EDGE_LEFT: return NewEdgeOfPlayerLeft(p);
    case EDGE_TOP: return NewEdgeOfPlayerTop(p);
    case EDGE_RIGHT: return NewEdgeOfPlayerRight(p);
    case EDGE_BOTTOM: return NewEdgeOfPlayerBottom(p);
    default: return 0;
    }
}

uint32_t DirectionSide(AxisMoveDirection direction) {
    switch (direction) {
    case AXIS_UP: return EDGE_TOP;
    case AXIS_RIGHT: return EDGE_RIGHT;
    case AXIS_DOWN: return EDGE_BOTTOM;
    case AXIS_LEFT: return EDGE_LEFT;
    default: return 0;
    }
}

void SetRGBA(CRGBA& colour, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    colour = CRGBA(r, g, b, a);
}

// ---- DeckFrame ----

namespace {
// Widths and heights in virtual screen units, before the aspect factors are applied.
constexpr float kDeckWidth1P = 500.0f;
constexpr float kDeckHeight1P = 330.0f;
constexpr float kDeckWidth2P = 580.0f;
constexpr float kDeckHeight2P = 360.142857f;

// AXIS_NONE is opposite to nothing, so a pencil that was just placed may set off in any direction.
bool IsOpposite(AxisMoveDirection a, AxisMoveDirection b) {
    return (a == AXIS_UP && b == AXIS_DOWN) || (a == AXIS_DOWN && b == AXIS_UP) ||
           (a == AXIS_LEFT && b == AXIS_RIGHT) || (a == AXIS_RIGHT && b == AXIS_LEFT);
}

// The cell under a coordinate, clamped into 0 … n − 1 (NaN counts as 0).
unsigned ClampedCell(float v, unsigned n) {
    const float f = v * float(n);
    if (!(f >= 0.0f)) return 0;
    if (f >= float(n)) return n - 1;
    return std::min(unsigned(f), n - 1);
}

// Shared by every deck, so the message appears once however many decks are refused their
// resolution.
std::atomic<bool> gSaidResolution{false};
}  // namespace

float DeckFrame::Width() const { return (twoPlayer ? kDeckWidth2P : kDeckWidth1P) * CSprite2d::s_gPAR_x; }
float DeckFrame::Height() const { return twoPlayer ? kDeckHeight2P * CSprite2d::s_gPAR_y : kDeckHeight1P; }
float DeckFrame::Left() const { return (float(SCREEN_WIDTH) - Width()) / 2.0f; }
// Centred, then raised by 10 units: on a 480-unit screen the one-player deck starts at (480 − 330)
// / 2 − 10 = 65.
float DeckFrame::Top() const { return (float(SCREEN_HEIGHT) - Height()) / 2.0f - 10.0f; }
CVector2D DeckFrame::ToScreen(const CVector2D& deck) const {
    return {deck.x * Width() + Left(), deck.y * Height() + Top()};
}
// The aspect factor cancels out against the one in Width, so one pixel is 1 / 500 of the
// one-player deck and 1 / 580 of the two-player one.
float DeckFrame::PixelX() const { return CSprite2d::s_gPAR_x / Width(); }
float DeckFrame::PixelY() const { return CSprite2d::s_gPAR_y / Height(); }

// ---- Construction ----

Deck::Deck(unsigned resolution, CTexture* background, CTexture* picture, unsigned players)
    : m_pBackground(background), m_pPicture(picture), m_uPlayers(players >= 2 ? 2 : 1) {
    // Checked before anything is sized or divided by it. 255 × 255 = 65025 still fits the 16-bit
    // ownedCells, whereas 256 × 256 = 65536 would wrap to 0.
    if (!IsResolutionAccepted(resolution)) {
        SayOnce(gSaidResolution, "art deck: a resolution of 0 or above 255 is refused; the deck uses 50");
        resolution = kDefaultResolution;
    }
    m_uResolution = resolution;
    const size_t cells = size_t(resolution) * resolution;
    m_Cells.assign(cells, 0);
    m_Copy.assign(cells, 0);
    // At most two pairs pushed per filled cell, plus the first.
    m_Scan.assign(4 * cells + 2, 0);
    // Edge colours start with alpha 0; SetEdgeAlpha changes it later without touching the red,
    // green and blue set here.
    if (IsTwoPlayer()) {
        SetRGBA(m_EdgeColour, 128, 255, 128, 0);
        SetRGBA(m_aNewEdgeColour[0], 255, 255, 0, 0);
        SetRGBA(m_aNewEdgeColour[1], 0, 0, 255, 0);
    } else {
        SetRGBA(m_EdgeColour, 36, 151, 255, 0);
        SetRGBA(m_aNewEdgeColour[0], 255, 151, 36, 0);
        SetRGBA(m_aNewEdgeColour[1], 255, 151, 36, 0);
    }
    SetRGBA(m_FilledColour, 128, 128, 128, 255);
    SetRGBA(m_aOwnerColour[0], 255, 255, 128, 255);
    SetRGBA(m_aOwnerColour[1], 64, 128, 255, 255);
    SetRGBA(m_RevealColour, 128, 128, 128, 0);
    SetRGBA(m_BackgroundColour, 128, 128, 128, 0);
    // Frame depends on m_uPlayers, which the initialiser list has already set.
    m_fLineHalfWidth = Frame().PixelY();
    Reset();
}

Deck::~Deck() = default;

void Deck::Reset() {
    const unsigned n = m_uResolution;
    std::fill(m_Cells.begin(), m_Cells.end(), 0u);
    // Every border side is laid as an ordinary edge, which gives the pencils something to walk on
    // and gives fills and collision tests a closed outline.
    for (unsigned i = 0; i < n; ++i) {
        Cell(i, 0) |= EDGE_TOP;
        Cell(i, n - 1) |= EDGE_BOTTOM;
        Cell(0, i) |= EDGE_LEFT;
        Cell(n - 1, i) |= EDGE_RIGHT;
    }
    // Both pencils are cleared, owned cells included, even on a one-player deck, so the second
    // record holds valid values too.
    for (unsigned p = 0; p < kMaxPlayers; ++p) {
        m_aPencils[p] = Pencil{};
        ResetPlayerPosition(static_cast<unsigned short>(p), true);
    }
    m_uLastCapturer = 0;
    m_uCoveredCells = n * n;
    // For n = 50 this is cell 24. The max matters at n = 1, where 0 − 1 would point outside the
    // grid.
    m_nUnfilledColumn = std::max(0, int32_t(n / 2) - 1);
    m_nUnfilledRow = m_nUnfilledColumn;
}

// Changes the place and the last direction, but not drawing, closed or ownedCells. A pencil that
// is still drawing needs RemoveNewEdge as well, or its next step would continue the old line from
// the new place.
void Deck::ResetPlayerPosition(unsigned short p, bool atStart) {
    const unsigned n = m_uResolution;
    Pencil& s = m_aPencils[p & 1];
    if (!IsTwoPlayer()) {
        s.column = n / 2;
        s.row = 0;
        // n / 2 is column n − 1 only on a one-cell deck.
        if (s.column > n - 1) s.column = n - 1;
        s.farColumn = s.farRow = false;
    } else if (atStart) {
        const bool second = (p & 1) != 0;
        s.column = s.row = second ? n - 1 : 0;
        s.farColumn = s.farRow = second;
    } else {
        // A 31-bit random number scales to 0 … n − 2 here, so k never names the last column or
        // row. The second draw picks the border: bottom, top, left or right.
        const unsigned k = unsigned((int64_t(base::Random()) * (n - 1)) >> 31);
        switch (unsigned((int64_t(base::Random()) * 4) >> 31)) {
        case 0: s.column = k, s.row = n - 1; break;
        case 1: s.column = k, s.row = 0; break;
        case 2: s.column = 0, s.row = k; break;
        default: s.column = n - 1, s.row = k; break;
        }
        // The last column or row was chosen as the right or bottom border, so it becomes corner n
        // by way of the far flag rather than corner n − 1.
        s.farColumn = s.column == n - 1;
        s.farRow = s.row == n - 1;
    }
    s.lastDirection = AXIS_NONE;
}

// ---- Moving ----

bool Deck::TwoPlayerRefuses(AxisMoveDirection direction, unsigned nx, unsigned ny, bool nfx, bool nfy,
                            unsigned vx, unsigned vy, uint32_t side, unsigned short p) const {
    const uint32_t t = GetCell(nx, ny);
    const uint32_t v = GetCell(vx, vy);
    // A landing cell that carries the pencil's own new edge skips these tests, so a pencil can
    // still close onto its own line.
    if (!(t & (NewEdgeOfPlayerLeft(p) | NewEdgeOfPlayerTop(p)))) {
        if (direction == AXIS_LEFT || direction == AXIS_RIGHT) {
            if ((v & NEW_EDGE_TOP) && !nfy) return true;
            if ((t & NEW_EDGE_LEFT) && !(t & side)) return true;
        } else {
            if ((v & NEW_EDGE_LEFT) && !nfx) return true;
            if ((t & NEW_EDGE_TOP) && !(t & side)) return true;
        }
    }
    const unsigned q = 1u - (p & 1u);
    const Pencil& other = m_aPencils[q];
    // With a far flag set the landing corner is not the top-left corner of its cell, and the words
    // read below would describe a different corner.
    if (other.drawing && !nfx && !nfy) {
        if (nx == other.column && ny == other.row) return true;
        const uint32_t qt = NewEdgeOfPlayerTop(q), ql = NewEdgeOfPlayerLeft(q);
        // Cells outside the deck read 0 (an index of −1 wraps past n).
        const uint32_t left = GetCell(nx - 1, ny), above = GetCell(nx, ny - 1);
        // A corner's four sides are this cell's top (right) and left (down), the left cell's top
        // (left) and the upper cell's left (up). The four tests cover the four bends the other
        // line can make here; a line running straight through is not refused by them.
        if ((t & qt) && (t & ql)) return true;
        if ((left & qt) && (above & ql)) return true;
        if ((t & qt) && (above & ql)) return true;
        if ((left & qt) && (t & ql)) return true;
    }
    return false;
}

// Corner n has no cell of its own, so it is stored as cell n − 1 plus a far flag. Each case works
// out the landing corner and the cell side between the two corners. The pencil's place changes
// only after the side has been visited without refusal.
int Deck::MovePlayer(AxisMoveDirection direction, unsigned short p) {
    const unsigned n = m_uResolution;
    Pencil& s = m_aPencils[p & 1];
    // Stepping back would walk the segment just drawn, which VisitCellEdge would take for the line
    // running into itself.
    if (s.drawing && IsOpposite(direction, s.lastDirection)) return 0;
    unsigned nx = s.column, ny = s.row;
    bool nfx = s.farColumn, nfy = s.farRow;
    unsigned vx = s.column, vy = s.row;
    uint32_t side = 0;
    switch (direction) {
    case AXIS_UP:
        if (s.row == 0 && !s.farRow) return 0;
        // With n = 50, corner row 50 is row 49 with farRow. Moving up walks the side of cell row
        // 49 and lands on row 49 without the flag, which is corner 49. From row 49 without the
        // flag the walked cell is row 48.
        vy = s.farRow ? s.row : s.row - 1;
        side = s.farColumn ? EDGE_RIGHT : EDGE_LEFT;
        ny = vy;
        nfy = false;
        break;
    case AXIS_DOWN:
        // From corner n − 1 the row number stays and only the flag is raised, which is the step
        // onto the bottom border.
        if (s.row == n - 1) {
            if (s.farRow) return 0;
            nfy = true;
        } else {
            ny = s.row + 1;
        }
        side = s.farColumn ? EDGE_RIGHT : EDGE_LEFT;
        break;
    case AXIS_RIGHT:
        if (s.column == n - 1) {
            if (s.farColumn) return 0;
            nfx = true;
        } else {
            nx = s.column + 1;
        }
        side = s.farRow ? EDGE_BOTTOM : EDGE_TOP;
        break;
    case AXIS_LEFT:
        if (s.column == 0 && !s.farColumn) return 0;
        vx = s.farColumn ? s.column : s.column - 1;
        side = s.farRow ? EDGE_BOTTOM : EDGE_TOP;
        nx = vx;
        nfx = false;
        break;
    default: return 0;
    }
    if (IsTwoPlayer() && TwoPlayerRefuses(direction, nx, ny, nfx, nfy, vx, vy, side, p)) return 0;

    int r = VisitCellEdge(vx, vy, side, DirectionSide(direction), p);
    // A line that comes back to the corner it left encloses an area just as one that reaches an
    // older edge does, so the 4 turns into a capture. The closed flag tells this arrival from a
    // step along the pencil's own line, which also gives 4 but clears it.
    if (r == 4 && nx == s.startCornerColumn && ny == s.startCornerRow && s.closed &&
        !(IsTwoPlayer() && s.startedOnFarSide)) {
        CommitNewArea(p);
        r = 3;
    } else if (r == 3) {
        CommitNewArea(p);
    }
    if (r != 0) {
        s.lastDirection = direction;
        s.column = nx;
        s.row = ny;
        s.farColumn = nfx;
        s.farRow = nfy;
    }
    return r;
}

// Side is the cell side being walked and dir the side of that same cell that touches the landing
// corner crosswise. The pencil's place must still be the corner before the move, since it is
// stored as the start corner.
int Deck::VisitCellEdge(unsigned x, unsigned y, uint32_t side, uint32_t dir, unsigned short p) {
    if (x >= m_uResolution || y >= m_uResolution) return 0;
    Pencil& s = m_aPencils[p & 1];
    uint32_t& c = Cell(x, y);
    const uint32_t newBit = side << 4;
    const uint32_t own = IsTwoPlayer() ? NewEdgeOfPlayer(side, p) : 0;
    if (!s.drawing) {
        // Without a line in progress an existing edge is simply walked. Any other side starts a
        // new line, unless it lies in captured canvas.
        if (c & side) return 1;
        if (c & CELL_FILLED) return 0;
        s.startCellColumn = x;
        s.startCellRow = y;
        s.startSide = side;
        s.startCornerColumn = s.column;
        s.startCornerRow = s.row;
        s.startedOnFarSide = s.farColumn || s.farRow;
        s.drawing = true;
    }
    // In one-player mode own is 0, so the last test is true and the first two decide. With two
    // players the segment must also carry this pencil's own mark.
    if ((c & side) && (c & newBit) && (c & own) == own) {
        s.drawing = false;
        s.closed = false;
        return 4;
    }
    c |= side | newBit | own;
    uint32_t* neighbour = nullptr;
    // The left side of a cell is the right side of the cell before it, and likewise for top and
    // bottom. Right and bottom sides are walked only along the far borders, where there is no cell
    // beyond to mark.
    if (side == EDGE_LEFT && x > 0) {
        neighbour = &Cell(x - 1, y);
        *neighbour |= EDGE_RIGHT | NEW_EDGE_RIGHT | (own ? NewEdgeOfPlayerRight(p) : 0);
    } else if (side == EDGE_TOP && y > 0) {
        neighbour = &Cell(x, y - 1);
        *neighbour |= EDGE_BOTTOM | NEW_EDGE_BOTTOM | (own ? NewEdgeOfPlayerBottom(p) : 0);
    }

    // Looks for an edge crossing at the landing corner: 2 for none, 3 for an older edge, 4 for a
    // new one. The visited cell covers one side of the segment and the neighbour the other, so
    // both are asked.
    auto arrival = [dir](uint32_t word) { return !(word & dir) ? 2 : (word & (dir << 4)) ? 4 : 3; };
    int a = arrival(c);
    if (IsTwoPlayer() && a != 2) {
        // A side of the other pencil's new edge alone is passed through.
        const uint32_t mine = NewEdgeOfPlayer(dir, p), theirs = NewEdgeOfPlayer(dir, 1u - (p & 1u));
        if (!(c & mine) && (c & theirs)) a = 2;
    }
    const int b = neighbour ? arrival(*neighbour) : 2;
    if (a == 2 && b == 2) return 2;
    s.closed = true;
    s.drawing = false;
    return (a == 4 || b == 4) ? 4 : 3;
}

// ---- Capturing ----

void Deck::CommitNewArea(unsigned short p) {
    Pencil& s = m_aPencils[p & 1];
    // The trial fill marks a copy, so nothing has to be undone when that side turns out to be the
    // larger one.
    m_Copy = m_Cells;
    unsigned x = 0, y = 0;
    GetScanStartPos(true, x, y, p);
    unsigned area = FloodFillArea(x, y, m_Copy.data(), p);
    bool firstSide = area <= m_uCoveredCells / 2;
    if (firstSide) {
        // The copy also holds all the edges, so swapping the arrays is enough. The stale half is
        // overwritten by the next commit.
        m_Cells.swap(m_Copy);
    } else {
        GetScanStartPos(false, x, y, p);
        area = FloodFillArea(x, y, m_Cells.data(), p);
    }
    m_uCoveredCells -= std::min(area, m_uCoveredCells);
    // Takes the cell across the line's first segment from the filled region, which
    // GetRandomUnfilledPos then reports.
    GetScanStartPos(!firstSide, x, y, p);
    m_nUnfilledColumn = int32_t(x);
    m_nUnfilledRow = int32_t(y);
    if (IsTwoPlayer()) {
        s.ownedCells = static_cast<uint16_t>(s.ownedCells + area);
        m_uLastCapturer = p & 1;
    }
    // From here on the line counts as an ordinary edge: pencils walk it, and a later line that
    // reaches it captures instead of colliding.
    NewEdgeToEdge(p);
    s.closed = false;
}

void Deck::ScanPush(unsigned x, unsigned y) {
    // Sized for the worst case of the resolution; the check only guards it.
    if (m_uScanCount + 2 > m_Scan.size()) return;
    m_Scan[m_uScanCount++] = x;
    m_Scan[m_uScanCount++] = y;
}

bool Deck::ScanPop(unsigned& x, unsigned& y) {
    if (m_uScanCount < 2) return false;
    // Popped in the reverse of the order ScanPush stores the pair.
    y = m_Scan[--m_uScanCount];
    x = m_Scan[--m_uScanCount];
    return true;
}

// Each seed climbs to the top of its open column, then fills downwards and leaves seeds in the
// columns beside it. Edges come from the deck's own cells, filled bits from the array passed in;
// the two may differ because a fill changes no edge bits.
unsigned Deck::FloodFillArea(unsigned x, unsigned y, uint32_t* cells, unsigned short p) {
    const unsigned n = m_uResolution;
    const uint32_t owner = IsTwoPlayer() ? CellOwner(p & 1) : 0;
    const uint32_t otherBottom = IsTwoPlayer() ? NewEdgeOfPlayerBottom(1u - (p & 1u)) : 0;
    unsigned count = 0;
    m_uScanCount = 0;
    if (x >= n || y >= n) return 0;
    ScanPush(x, y);
    while (ScanPop(x, y)) {
        // Up to the top of this column's open run.
        bool blocked = false;
        for (;;) {
            // A run can be seeded from both of its sides, so a popped seed may already be filled.
            if (cells[x + y * n] & CELL_FILLED) {
                blocked = true;
                break;
            }
            if ((CellAt(x, y) & EDGE_TOP) || y == 0) break;
            --y;
        }
        if (blocked) continue;
        bool leftRun = false, rightRun = false;
        for (;;) {
            const unsigned i = x + y * n;
            if (cells[i] & CELL_FILLED) break;
            cells[i] |= CELL_FILLED | owner;
            ++count;
            const uint32_t e = CellAt(x, y);
            // One seed per open stretch is enough. If the left column is open in rows 3 to 5 and 8
            // to 9, seeds go in at rows 3 and 8, because the closed rows between them reset the
            // flag.
            if (!leftRun) {
                if (!(e & EDGE_LEFT) && x > 0 && !(cells[i - 1] & CELL_FILLED)) {
                    ScanPush(x - 1, y);
                    leftRun = true;
                }
            } else if ((e & EDGE_LEFT) || x == 0 || (cells[i - 1] & CELL_FILLED)) {
                leftRun = false;
            }
            if (!rightRun) {
                if (!(e & EDGE_RIGHT) && x + 1 < n && !(cells[i + 1] & CELL_FILLED)) {
                    ScanPush(x + 1, y);
                    rightRun = true;
                }
            } else if ((e & EDGE_RIGHT) || x + 1 >= n || (cells[i + 1] & CELL_FILLED)) {
                rightRun = false;
            }
            // The other pencil's new edge does not end a column going down.
            if ((e & EDGE_BOTTOM) && !(e & otherBottom)) break;
            if (y + 1 >= n) break;
            ++y;
        }
    }
    return count;
}

void Deck::GetScanStartPos(bool side, unsigned& x, unsigned& y, unsigned short p) const {
    const Pencil& s = m_aPencils[p & 1];
    x = s.startCellColumn;
    y = s.startCellRow;
    if (side) return;
    // The start cell lies below a top segment or right of a left one, so the other side is one row
    // up or one column left. Start cell (25, 0) with a left segment gives (24, 0).
    if (s.startSide == EDGE_TOP) {
        if (y > 0) --y;
    } else if (x > 0) {
        --x;
    }
}

// Drops the marks that made the edge new and keeps the edge bit. With two players only sides
// carrying this pencil's mark change, so a line the other one is still drawing survives.
void Deck::NewEdgeToEdge(unsigned short p) {
    if (!IsTwoPlayer()) {
        for (uint32_t& c : m_Cells) c &= ~uint32_t(NEW_EDGE_BITS);
        return;
    }
    for (uint32_t& c : m_Cells)
        for (uint32_t side : {EDGE_LEFT, EDGE_TOP, EDGE_RIGHT, EDGE_BOTTOM}) {
            const uint32_t own = NewEdgeOfPlayer(side, p & 1);
            if (c & own) c &= ~(own | (side << 4));
        }
}

// Unlike NewEdgeToEdge this erases the edge bit too, opening the cells to each other again. The
// pencil stays where it stands, so ResetPlayerPosition has to put it back on an edge.
void Deck::RemoveNewEdge(unsigned short p) {
    for (uint32_t& c : m_Cells)
        for (uint32_t side : {EDGE_LEFT, EDGE_TOP, EDGE_RIGHT, EDGE_BOTTOM}) {
            const uint32_t mark = IsTwoPlayer() ? NewEdgeOfPlayer(side, p & 1) : (side << 4);
            if (c & mark) c &= ~(side | (side << 4) | mark);
        }
    m_aPencils[p & 1].drawing = false;
    m_aPencils[p & 1].closed = false;
}

// ---- Queries ----

uint32_t Deck::GetCell(unsigned x, unsigned y) const {
    if (x >= m_uResolution || y >= m_uResolution) return 0;
    return CellAt(x, y);
}

void Deck::MapRealPosition(const CVector2D& position, unsigned& x, unsigned& y) const {
    const unsigned n = m_uResolution;
    auto corner = [n](float v) {
        const float f = std::clamp(v, 0.0f, 1.0f) * float(n);
        if (!(f >= 0.0f)) return 0u;
        // Rounds to the nearest corner, halves upwards: 0.25 on a deck of 50 gives 12.5 and so
        // corner 13. The result can be n, unlike a cell index.
        const unsigned whole = unsigned(f);
        return std::min(whole + (f - float(whole) >= 0.5f ? 1u : 0u), n);
    };
    x = corner(position.x);
    y = corner(position.y);
}

void Deck::MapRealPlayerPositionDelta(const CVector2D& position, int& dx, int& dy, unsigned short p) const {
    const Pencil& s = m_aPencils[p & 1];
    unsigned x = 0, y = 0;
    MapRealPosition(position, x, y);
    // The far flag counts as one more: a pencil at column 49 with farColumn stands on corner 50,
    // so a position at x = 1 gives a distance of 0. The casts let the distance go negative.
    dx = int(x) - int(s.column + (s.farColumn ? 1 : 0));
    dy = int(y) - int(s.row + (s.farRow ? 1 : 0));
}

uint32_t Deck::GetCellAt(const CVector2D& position) const {
    const unsigned n = m_uResolution;
    return CellAt(ClampedCell(position.x, n), ClampedCell(position.y, n));
}

// An uncaptured cell also gives 1, so the answer means something only where IsPositionFilled
// holds.
unsigned short Deck::GetCapturerAt(const CVector2D& position) const {
    return (GetCellAt(position) & CELL_OWNER_1) ? 0 : 1;
}

uint8_t Deck::IsPositionFilled(const CVector2D& position) const {
    return (GetCellAt(position) & CELL_FILLED) ? 1 : 0;
}

CVector2D Deck::GetPlayerPosition(unsigned short p) const {
    const Pencil& s = m_aPencils[p & 1];
    const float n = float(m_uResolution);
    return {float(s.column + (s.farColumn ? 1 : 0)) / n, float(s.row + (s.farRow ? 1 : 0)) / n};
}

// Fractions are dropped: on a deck of 50 the result stays 0 until 25 of the 2500 cells are filled.
unsigned Deck::GetExposedArea() const {
    const unsigned all = m_uResolution * m_uResolution;
    if (m_uCoveredCells >= all) return 0;
    return (all - m_uCoveredCells) * 100 / all;
}

uint16_t Deck::GetPercentageCellsOwned(unsigned short p) const {
    const unsigned all = m_uResolution * m_uResolution;
    // Doubling both parts adds the half without floating point. On a deck of 50, 12 cells give
    // 4900 / 5000 = 0 and 13 cells give 5100 / 5000 = 1.
    return static_cast<uint16_t>((unsigned(m_aPencils[p & 1].ownedCells) * 200 + all) / (2 * all));
}

bool Deck::CheckCellEdgeCollision(const CVector2D& start, const CVector2D& move, unsigned x, unsigned y,
                                  uint32_t& side, CVector2D& hit) const {
    const uint32_t w = GetCell(x, y);
    if (!(w & EDGE_BITS)) return false;
    const float n = float(m_uResolution), cell = 1.0f / n;
    const float left = float(x) / n, top = float(y) / n;
    const struct {
        uint32_t bit;
        CVector2D from, along;
    } sides[] = {
        {EDGE_LEFT, {left, top}, {0.0f, cell}},
        {EDGE_TOP, {left, top}, {cell, 0.0f}},
        {EDGE_RIGHT, {float(x + 1) / n, top}, {0.0f, cell}},
        {EDGE_BOTTOM, {left, float(y + 1) / n}, {cell, 0.0f}},
    };
    // Sides are tried as left, top, right, bottom and the first one met ends the search. The hit
    // point is measured along the whole move.
    for (const auto& s : sides) {
        if (!(w & s.bit)) continue;
        int count = 0;
        float t[2] = {};
        if (Vec2DSegmentFindIntersection(start, move, s.from, s.along, count, t)) {
            side = s.bit;
            hit = start + t[0] * move;
            return true;
        }
    }
    return false;
}

// Walks the move in steps of one cell and tests the cell under each point. On a deck of 50 a move
// of length 0.05 has two full steps and a rest of 0.01, so it tests at 0, 0.02 and 0.04.
bool Deck::CheckCollision(const CVector2D& start, const CVector2D& move, CVector2D& hit, bool& horizontal,
                          uint32_t& newEdge) const {
    const unsigned n = m_uResolution;
    const float cell = 1.0f / float(n);
    const float length = move.Magnitude();
    const unsigned steps = unsigned(length / cell);
    const float rest = length - float(steps) * cell;
    // A move of length 0 gets a zero direction instead of a division by zero; its starting cell is
    // still tested once.
    const CVector2D unit = length > 0.0f ? move * (1.0f / length) : CVector2D(0.0f, 0.0f);
    auto test = [&](const CVector2D& at) {
        uint32_t side = 0;
        if (!CheckCellEdgeCollision(start, move, ClampedCell(at.x, n), ClampedCell(at.y, n), side, hit)) return false;
        horizontal = (side & (EDGE_TOP | EDGE_BOTTOM)) != 0;
        newEdge = GetCell(ClampedCell(at.x, n), ClampedCell(at.y, n)) & ((side << 4) | NEW_EDGE_OF_PLAYERS);
        return true;
    };
    CVector2D at = start;
    for (unsigned i = 0; i <= steps; ++i) {
        if (test(at)) return true;
        at += unit * (i < steps ? cell : rest);
        // Once outside, the point is clamped to a border cell, tested a last time, and the walk
        // ends there.
        if (at.x < 0.0f || at.y < 0.0f || at.x >= 1.0f || at.y >= 1.0f) return test(at);
    }
    return false;
}

bool Deck::CheckCollision(const CVector2D& start, const CVector2D& move, CVector2D& hit, bool& horizontal,
                          bool& onNew) const {
    uint32_t word = 0;
    const bool hitEdge = CheckCollision(start, move, hit, horizontal, word);
    // The word was already masked to the hit side's new-edge bit, so a new edge on another side of
    // the same cell does not count.
    onNew = hitEdge && (word & NEW_EDGE_BITS) != 0;
    return hitEdge;
}

// Nothing is drawn at random: the cell is the one left by Reset or the latest capture. Cell 24 on
// a deck of 50 gives 24.5 / 50 = 0.49.
CVector2D Deck::GetRandomUnfilledPos() const {
    const float n = float(m_uResolution);
    return {(float(m_nUnfilledColumn) + 0.5f) / n, (float(m_nUnfilledRow) + 0.5f) / n};
}

void Deck::GetRandomEdgePosition(unsigned& x, unsigned& y) const {
    const unsigned n = m_uResolution;
    // Bit 0 means the right half and bit 1 the lower half, the same numbering the corner r uses
    // below. A pencil at its one-player start (25, 0) of 50 is in quadrant 0.
    auto quadrant = [n](const Pencil& s) { return (s.column > n / 2 ? 1 : 0) + (s.row > n / 2 ? 2 : 0); };
    const int q0 = quadrant(m_aPencils[0]);
    int r = std::rand() % 4;
    if (!IsTwoPlayer()) {
        if (r == q0) r = q0 == 0 ? 1 : q0 - 1;
    } else {
        const int q1 = quadrant(m_aPencils[1]);
        // Two pencils occupy at most two of the four quadrants, so the search for the lowest free
        // number ends at 2 or earlier.
        if (r == q0 || r == q1)
            for (r = 0; r == q0 || r == q1; ++r) {
            }
    }
    x = (r & 1) ? n : 0;
    y = (r & 2) ? n : 0;
}

// Counts cells from the corner each way until the edge stops or another edge branches off. After
// Reset on a deck of 50, corner (25, 0) gives left 25, right 25, up 0 and down 0.
void Deck::GetEdges(unsigned x, unsigned y, bool excludeNew, unsigned& left, unsigned& up, unsigned& right,
                    unsigned& down) const {
    const unsigned n = m_uResolution;
    x = std::min(x, n);
    y = std::min(y, n);
    left = up = right = down = 0;
    // Corners of column or row n have no cell there, so the last cell's right or bottom side
    // stands in.
    const unsigned row = y < n ? y : n - 1, column = x < n ? x : n - 1;
    const uint32_t hside = y < n ? EDGE_TOP : EDGE_BOTTOM;
    const uint32_t vside = x < n ? EDGE_LEFT : EDGE_RIGHT;
    const bool innerRow = y > 0 && y < n, innerColumn = x > 0 && x < n;
    for (unsigned cx = x; cx-- > 0;) {
        if (!(CellAt(cx, row) & hside)) break;
        ++left;
        // A crossing edge may lie on either side of the run, so the cell above is asked too,
        // provided the corner is not on the top or bottom border.
        if ((CellAt(cx, row) & EDGE_LEFT) || (innerRow && (CellAt(cx, y - 1) & EDGE_LEFT))) break;
    }
    for (unsigned cx = x; cx < n; ++cx) {
        if (!(CellAt(cx, row) & hside)) break;
        ++right;
        if ((CellAt(cx, row) & EDGE_RIGHT) || (innerRow && (CellAt(cx, y - 1) & EDGE_RIGHT))) break;
    }
    for (unsigned cy = y; cy-- > 0;) {
        if (!(CellAt(column, cy) & vside)) break;
        ++up;
        if ((CellAt(column, cy) & EDGE_TOP) || (innerColumn && (CellAt(x - 1, cy) & EDGE_TOP))) break;
    }
    for (unsigned cy = y; cy < n; ++cy) {
        if (!(CellAt(column, cy) & vside)) break;
        ++down;
        if ((CellAt(column, cy) & EDGE_BOTTOM) || (innerColumn && (CellAt(x - 1, cy) & EDGE_BOTTOM))) break;
    }
    if (!excludeNew) return;
    const uint32_t hnew = hside << 4, vnew = vside << 4;
    // A count above 0 proves that the neighbouring cell exists, so x − 1 and y − 1 cannot wrap
    // here. At most one direction is dropped, tried as left, right, up, down.
    if (left && (CellAt(x - 1, row) & hnew))
        left = 0;
    else if (right && (CellAt(x, row) & hnew))
        right = 0;
    else if (up && (CellAt(column, y - 1) & vnew))
        up = 0;
    else if (down && (CellAt(column, y) & vnew))
        down = 0;
}

void Deck::SetEdgeAlpha(unsigned char alpha) {
    m_EdgeColour.alpha = alpha;
    for (CRGBA& c : m_aNewEdgeColour) c.alpha = alpha;
}

}  // namespace art
