#pragma once
// The canvas of the art lessons: a square grid of cells over a greyscale
// picture. Pencils walk the edges that bound the captured canvas, leave
// them to draw a new edge, and when the new edge meets an edge again the
// smaller of the two regions it cuts off is filled and shows the coloured
// picture. One class serves both games: one pencil on the one-player
// canvas, two on the two-player one, where captures are owned and each
// pencil's new edge is told apart from the other's.
//
// Cells are stored column + row × n; corner (i, j) is the top-left corner
// of cell (i, j), corners of column and row n lie on the right and bottom
// borders. Positions are deck units: (0, 0) top-left, (1, 1) bottom-right.
#include <cstdint>
#include <vector>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CTexture;

namespace art {

enum AxisMoveDirection : int { AXIS_UP = 0, AXIS_RIGHT = 1, AXIS_DOWN = 2, AXIS_LEFT = 3, AXIS_NONE = 5 };

// Bits of a cell word. Every edge between two cells is recorded on both.
enum CellBits : uint32_t {
    EDGE_LEFT = 0x0001,
    EDGE_TOP = 0x0002,
    EDGE_RIGHT = 0x0004,
    EDGE_BOTTOM = 0x0008,
    // The edge bit shifted left by four: the side belongs to a new edge.
    NEW_EDGE_LEFT = 0x0010,
    NEW_EDGE_TOP = 0x0020,
    NEW_EDGE_RIGHT = 0x0040,
    NEW_EDGE_BOTTOM = 0x0080,
    CELL_FILLED = 0x0100,
    // Two-player canvas: who captured the cell (bit 9 + player).
    CELL_OWNER_1 = 0x0200,
    CELL_OWNER_2 = 0x0400,
    EDGE_BITS = 0x000F,
    NEW_EDGE_BITS = 0x00F0,
    // Every player's new-edge side bits.
    NEW_EDGE_OF_PLAYERS = 0x7F800,
};

// Two-player canvas: whose new edge a side belongs to.
constexpr uint32_t NewEdgeOfPlayerLeft(unsigned p) { return 1u << (11 + p); }
constexpr uint32_t NewEdgeOfPlayerTop(unsigned p) { return 1u << (13 + p); }
constexpr uint32_t NewEdgeOfPlayerRight(unsigned p) { return 1u << (15 + p); }
constexpr uint32_t NewEdgeOfPlayerBottom(unsigned p) { return 1u << (17 + p); }
// The per-player bit of one side (an EDGE_ bit) of player p's new edge.
uint32_t NewEdgeOfPlayer(uint32_t side, unsigned p);
constexpr uint32_t CellOwner(unsigned p) { return CELL_OWNER_1 << p; }
// The side bit that faces the way of a direction (up 0x2, right 0x4,
// down 0x8, left 0x1).
uint32_t DirectionSide(AxisMoveDirection direction);

void SetRGBA(CRGBA& colour, unsigned char r, unsigned char g, unsigned char b, unsigned char a);

// Where a game's deck lies on the 640 × 480 virtual screen.
struct DeckFrame {
    bool twoPlayer = false;

    static DeckFrame OnePlayer() { return {false}; }
    static DeckFrame TwoPlayer() { return {true}; }
    // Screen width and height of the deck rectangle (aspect applied).
    float Width() const;
    float Height() const;
    float Left() const;
    float Top() const;
    CVector2D ToScreen(const CVector2D& deck) const;
    // One virtual pixel across and down, in deck units.
    float PixelX() const;
    float PixelY() const;
};

class Deck {
public:
    static constexpr unsigned kDefaultResolution = 50;
    // Owned cells are counted in 16 bits.
    static constexpr unsigned kMaxResolution = 255;
    static constexpr unsigned kMaxPlayers = 2;

    // Whether a deck can be made at that resolution (1 … kMaxResolution).
    static bool IsResolutionAccepted(unsigned resolution) {
        return resolution >= 1 && resolution <= kMaxResolution;
    }

    // players: 1 for the one-player canvas, 2 for the two-player one. A
    // resolution the deck does not accept becomes kDefaultResolution (said
    // once).
    Deck(unsigned resolution, CTexture* background, CTexture* picture, unsigned players = 1);
    virtual ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    // One pencil's place and its new edge.
    struct Pencil {
        uint32_t column = 0, row = 0;
        bool farColumn = false, farRow = false;
        AxisMoveDirection lastDirection = AXIS_NONE;
        uint16_t ownedCells = 0;
        bool drawing = false;
        bool closed = false;
        uint32_t startCellColumn = 0, startCellRow = 0;
        uint32_t startCornerColumn = 0, startCornerRow = 0;
        uint32_t startSide = 0;
        bool startedOnFarSide = false;
    };

    unsigned Resolution() const { return m_uResolution; }
    unsigned PlayerCount() const { return m_uPlayers; }
    bool IsTwoPlayer() const { return m_uPlayers == 2; }
    DeckFrame Frame() const { return {IsTwoPlayer()}; }
    bool IsDrawing(unsigned short p = 0) const { return m_aPencils[p & 1].drawing; }
    const Pencil& GetPencil(unsigned short p = 0) const { return m_aPencils[p & 1]; }

    // Clears every cell, lays the border edges, puts the pencils at their
    // starts, covered cells = n × n, unfilled cell (n / 2 − 1, n / 2 − 1).
    void Reset();
    // One-player: the middle corner of the top border. Two-player: at the
    // start player 0 on corner (0, 0) and player 1 on (n, n); otherwise (a
    // respawn) a random border corner.
    void ResetPlayerPosition(unsigned short p = 0, bool atStart = true);
    // Moves the pencil one corner: 0 refused, 1 along an edge, 2 a segment
    // added to the new edge, 3 captured, 4 the new edge ran into itself.
    int MovePlayer(AxisMoveDirection direction, unsigned short p = 0);
    int VisitCellEdge(unsigned x, unsigned y, uint32_t side, uint32_t dir, unsigned short p = 0);
    void CommitNewArea(unsigned short p = 0);
    // Scan-line fill bounded by edges, filled bits read and written in
    // cells (the deck's own or a copy); the number of cells filled.
    unsigned FloodFillArea(unsigned x, unsigned y, uint32_t* cells, unsigned short p = 0);
    void ScanPush(unsigned x, unsigned y);
    bool ScanPop(unsigned& x, unsigned& y);
    // The cell on side true (below or right) or false of the new edge's
    // first segment.
    void GetScanStartPos(bool side, unsigned& x, unsigned& y, unsigned short p = 0) const;
    void NewEdgeToEdge(unsigned short p = 0);
    void RemoveNewEdge(unsigned short p = 0);

    // 0 outside the deck.
    uint32_t GetCell(unsigned x, unsigned y) const;
    // The word of the cell under a position clamped into the deck.
    uint32_t GetCellAt(const CVector2D& position) const;
    // The player whose capture filled the cell under a position: 0 when it
    // carries player 0's owner bit, else 1.
    unsigned short GetCapturerAt(const CVector2D& position) const;
    // The nearest corner, clamped into the deck.
    void MapRealPosition(const CVector2D& position, unsigned& x, unsigned& y) const;
    void MapRealPlayerPositionDelta(const CVector2D& position, int& dx, int& dy, unsigned short p = 0) const;
    // The position is clamped into the deck.
    uint8_t IsPositionFilled(const CVector2D& position) const;
    CVector2D GetPlayerPosition(unsigned short p = 0) const;
    // Percentage of cells filled, integer division.
    unsigned GetExposedArea() const;
    // Owned cells × 100 / (n × n), rounded half up.
    uint16_t GetPercentageCellsOwned(unsigned short p) const;

    bool CheckCellEdgeCollision(const CVector2D& start, const CVector2D& move, unsigned x, unsigned y,
                                uint32_t& side, CVector2D& hit) const;
    // First edge crossed along the move. newEdge: the hit cell's word masked
    // with the hit side's new-edge bit and every player's new-edge bits.
    bool CheckCollision(const CVector2D& start, const CVector2D& move, CVector2D& hit, bool& horizontal,
                        uint32_t& newEdge) const;
    // onNew: the hit side belongs to a new edge.
    bool CheckCollision(const CVector2D& start, const CVector2D& move, CVector2D& hit, bool& horizontal,
                        bool& onNew) const;
    // The centre of the cell known to be unfilled.
    CVector2D GetRandomUnfilledPos() const;
    // A deck corner away from the pencils' quadrants.
    void GetRandomEdgePosition(unsigned& x, unsigned& y) const;
    // Straight edge runs leaving a corner, in cells.
    void GetEdges(unsigned x, unsigned y, bool excludeNew, unsigned& left, unsigned& up, unsigned& right,
                  unsigned& down) const;

    void Render() const;
    void DrawHorizontalEdgeStrip(unsigned x0, unsigned x1, int row, const CRGBA& colour) const;
    void DrawVerticalEdgeStrip(unsigned column, unsigned y0, unsigned y1, const CRGBA& colour) const;
    void DrawVerticalTextureStrip(unsigned column, unsigned y0, unsigned y1, CTexture* texture,
                                  const CRGBA& colour) const;
    // Edge colour and new-edge colours.
    void SetEdgeAlpha(unsigned char alpha);

    CTexture* m_pBackground = nullptr;
    CTexture* m_pPicture = nullptr;
    // The lesson's "Frame" picture drawn over the deck last; the lesson sets it.
    CTexture* m_pFrame = nullptr;
    Pencil m_aPencils[kMaxPlayers];
    // Two-player: whose capture was committed last.
    uint16_t m_uLastCapturer = 0;
    uint32_t m_uCoveredCells = 0;
    int32_t m_nUnfilledColumn = 0;
    int32_t m_nUnfilledRow = 0;
    CRGBA m_EdgeColour;
    float m_fLineHalfWidth = 0.0f;
    CRGBA m_aNewEdgeColour[kMaxPlayers];
    CRGBA m_FilledColour;
    CRGBA m_aOwnerColour[kMaxPlayers];
    CRGBA m_RevealColour;
    CRGBA m_BackgroundColour;

private:
    uint32_t& Cell(unsigned x, unsigned y) { return m_Cells[x + y * m_uResolution]; }
    uint32_t CellAt(unsigned x, unsigned y) const { return m_Cells[x + y * m_uResolution]; }
    bool TwoPlayerRefuses(AxisMoveDirection direction, unsigned nx, unsigned ny, bool nfx, bool nfy,
                          unsigned vx, unsigned vy, uint32_t side, unsigned short p) const;
    void RenderOnePlayer() const;
    void RenderTwoPlayer() const;
    void RenderEdges() const;

    unsigned m_uResolution = 0;
    unsigned m_uPlayers = 1;
    std::vector<uint32_t> m_Cells;
    // The fill's scratch, sized for the resolution: the trial copy of the
    // cells and the scan stack of (column, row) pairs.
    std::vector<uint32_t> m_Copy;
    std::vector<uint32_t> m_Scan;
    uint32_t m_uScanCount = 0;
};

}  // namespace art
