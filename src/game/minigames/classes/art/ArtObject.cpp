/*
 * Moves the objects that share the deck with the players' pencils and reports what happens to
 * them. An update takes ticks and returns a result code, such as a captured object, a hit player
 * or a finished one; the common part runs first and handles size, age and the dying fade, and the
 * type's own movement follows while the object is active. Some types walk along edges and watch
 * the cells beside them, others bounce inside the open area, circle a point or fly straight.
 * Collisions sweep a circle along a step, so a fast mover does not jump over its target. The
 * players' last positions are kept so that a still object can test their steps instead.
 */
#include "game/minigames/classes/art/ArtObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtPlayer.h"

namespace art {

namespace {
constexpr float kPulseStep = 0.0698132f;  // 4° a tick
constexpr float kHalfPi = 1.5707963f;

// A position a script gives, kept inside the deck (a NaN goes to its edge).
CVector2D InsideDeck(const CVector2D& p) {
    // The test is written as v > 0 because a NaN fails it and so takes the 0.0001 branch. A value
    // of 1.5 becomes 0.9999, just short of the far edge.
    auto inside = [](float v) { return v > 0.0f ? std::min(v, 0.9999f) : 0.0001f; };
    return {inside(p.x), inside(p.y)};
}
}  // namespace

// The same two words hold either a corner as integers or a position as the bits of two floats.
// Nothing here records which, so the reader has to match the writer.
void PreInstanceObjectInfo::SetCorner(unsigned column, unsigned row) {
    words[0] = column;
    words[1] = row;
}

void PreInstanceObjectInfo::SetPosition(const CVector2D& position) {
    std::memcpy(&words[0], &position.x, sizeof(float));
    std::memcpy(&words[1], &position.y, sizeof(float));
}

CVector2D PreInstanceObjectInfo::Position() const {
    CVector2D position;
    std::memcpy(&position.x, &words[0], sizeof(float));
    std::memcpy(&position.y, &words[1], sizeof(float));
    return position;
}

// ---- GameObject ----

GameObject::GameObject(int type, CTexture* texture, const Deck& deck)
    : m_nType(type), m_pTexture(texture), m_pDeck(&deck) {
    UpdateSize();
}

// The size is the texture's size in screen pixels divided by the deck rectangle, which gives deck
// units. The collision radius is 0.35 of the shorter side, less than half of it, so touching
// sprite corners do not count as a hit. A size of 0.04 by 0.05 gives 0.014.
void GameObject::UpdateSize() {
    if (m_pTexture) {
        const DeckFrame frame = m_pDeck->Frame();
        m_vSize = {float(m_pTexture->GetWidth()) * CSprite2d::s_gPAR_x / frame.Width(),
                   float(m_pTexture->GetHeight()) * CSprite2d::s_gPAR_y / frame.Height()};
    } else {
        m_vSize = {0.0f, 0.0f};
    }
    m_fRadius = 0.35f * std::min(m_vSize.x, m_vSize.y);
}

// Derived updates call this first, because it refreshes the size and radius their collision tests
// use and the age that ends the spawn grace.
int GameObject::Update(unsigned ticks) {
    UpdateSize();
    m_uAge += ticks;
    m_fAngle += kPulseStep * float(ticks);
    if (m_nPhase == PHASE_CULPRIT) {
        m_uFadeCounter += ticks;
    } else if (m_nPhase == PHASE_DYING) {
        if (m_uFadeCounter == 0) return RESULT_FINISHED;
        // From 255 the counter reaches 0 after 64 single ticks, and the following call reports the
        // object as finished. The comparison stops the unsigned counter from wrapping.
        m_uFadeCounter = m_uFadeCounter > 4 * ticks ? m_uFadeCounter - 4 * ticks : 0;
    }
    return RESULT_NONE;
}

uint8_t GameObject::DrawAlpha() const {
    switch (m_nPhase) {
    case PHASE_ACTIVE:
        // Blinks in steps of ten ticks: hidden at ages 0 to 9, shown at 10 to 19, and so on until
        // the grace ends. The culprit blink below works the same way on its own counter.
        if (m_uAge < kSpawnGraceTicks) return ((m_uAge / 10) & 1) ? 255 : 0;
        return 255;
    case PHASE_CULPRIT: return ((m_uFadeCounter / 10) & 1) ? 255 : 0;
    // While dying, the counter itself is the alpha, so the sprite fades at the rate at which the
    // counter falls.
    case PHASE_DYING: return uint8_t(std::min<uint32_t>(m_uFadeCounter, 255));
    default: return 255;
    }
}

void GameObject::Render() {
    const uint8_t alpha = DrawAlpha();
    // The overlay is drawn first and so lies under the object. Its pulse is a quarter turn ahead,
    // so the two do not swell together.
    if (m_pOverlayTexture) {
        CRGBA overlay = m_OverlayColour;
        overlay.alpha = alpha;
        Render(m_pOverlayTexture, overlay, 1.0f + 0.15f * std::cos(m_fAngle + kHalfPi));
    }
    Render(m_pTexture, CRGBA(255, 255, 255, alpha), 1.0f + 0.1f * std::cos(m_fAngle));
}

void GameObject::Render(CTexture* texture, const CRGBA& colour, float scale) const {
    if (!texture) return;
    const DeckFrame frame = m_pDeck->Frame();
    const CVector2D half = m_vSize * (0.5f * scale);
    const CVector2D a = frame.ToScreen(m_vPosition - half), b = frame.ToScreen(m_vPosition + half);
    const float w = texture->GetWidth() ? float(texture->GetWidth()) : 1.0f;
    const float h = texture->GetHeight() ? float(texture->GetHeight()) : 1.0f;
    CSprite2d::DrawRect(a.x, a.y, b.x, b.y, texture, colour, CVector2D(0.5f / w, 0.5f / h),
                        CVector2D(1.0f - 0.5f / w, 1.0f - 0.5f / h));
}

// Sweeps this circle along the move against the other, which is taken as still. A zero move
// returns false even if the circles overlap, so callers with a still object have to sweep the
// other side.
bool GameObject::CheckCollision(const CVector2D& move, const GameObject& other) const {
    const float length = move.Magnitude();
    if (length == 0.0f) return false;
    const float reach = m_fRadius + other.m_fRadius;
    const CVector2D d = other.m_vPosition - m_vPosition;
    if (d.Magnitude() < reach) return true;
    // This is how far along the move the other centre lies. With reach 0.02, move (0.1, 0) and d =
    // (0.05, 0.01), it is 0.05 and the sideways distance is 0.01, a hit. The swept area has square
    // ends: d = (0.115, 0.015) also hits, though it lies about 0.021 from the end point.
    const float t = DotProduct(d, move) / length;
    if (t < -reach || t > length + reach) return false;
    return (d - move * (t / length)).Magnitude() <= reach;
}

// Phases that use the fade counter need it started here: the culprit blink counts up from 0, the
// dying fade down from 255. Setting the phase field directly would leave an old count in place.
LifePhase GameObject::SwitchPhase(LifePhase phase) {
    const LifePhase old = m_nPhase;
    m_nPhase = phase;
    if (phase == PHASE_CULPRIT) m_uFadeCounter = 0;
    if (phase == PHASE_DYING) m_uFadeCounter = 255;
    return old;
}

// The type numbers differ between one-player and two-player decks, so the deck decides which range
// applies. Both tests need the pickup types to stay consecutive in their enums.
bool GameObject::IsPickup() const {
    if (m_pDeck->IsTwoPlayer()) return m_nType >= OBJ2P_PICKUP_SPEED_BOOST && m_nType <= OBJ2P_PICKUP_CLEAR;
    return m_nType >= OBJ_PICKUP_SPEED_BOOST && m_nType <= OBJ_PICKUP_CLEAR;
}

// ---- PlayerAwareObject ----

PlayerAwareObject::PlayerAwareObject(int type, CTexture* texture, const Deck& deck, Player* const* players)
    : GameObject(type, texture, deck), m_ppPlayers(players) {
    // Without a first record, the first sweep of a player's step would start from a position that
    // player never had.
    StorePlayerPositions();
}

// The player array and its entries may be null; such players and dead ones do not count. Callers
// rely on this check before they dereference the entry.
bool PlayerAwareObject::PlayerCounts(unsigned p, Drawing condition) const {
    const Player* player = m_ppPlayers ? m_ppPlayers[p] : nullptr;
    if (!player || player->m_nPhase == PHASE_DEAD) return false;
    const bool drawing = m_pDeck->IsDrawing(static_cast<unsigned short>(p));
    return condition == Drawing::ANY || (condition == Drawing::DRAWING) == drawing;
}

// The loop does not stop at the first hit, so when two players are hit in one step the index of
// the later one is kept. Without a hit the index is left alone.
bool PlayerAwareObject::StepHitsPlayers(const CVector2D& step, Drawing condition) {
    bool hit = false;
    for (unsigned p = 0; p < m_pDeck->PlayerCount(); ++p)
        if (PlayerCounts(p, condition) && CheckCollision(step, *m_ppPlayers[p])) {
            hit = true;
            m_uPlayerIndex = static_cast<uint16_t>(p);
        }
    return hit;
}

bool PlayerAwareObject::PlayersRunInto(Drawing condition) {
    bool hit = false;
    for (unsigned p = 0; p < m_pDeck->PlayerCount(); ++p) {
        if (!PlayerCounts(p, condition)) continue;
        const Player& player = *m_ppPlayers[p];
        // The roles are swapped here: the player's step since the last stored position is swept
        // against this object. A player who has not moved gives a zero step and so no hit.
        if (player.CheckCollision(player.m_vPosition - m_avPlayerPrev[p], *this)) {
            hit = true;
            m_uPlayerIndex = static_cast<uint16_t>(p);
        }
    }
    return hit;
}

// Updates call this at their end, so that the next sweep covers one update of player movement and
// no more.
void PlayerAwareObject::StorePlayerPositions() {
    for (unsigned p = 0; p < m_pDeck->PlayerCount(); ++p)
        if (m_ppPlayers && m_ppPlayers[p]) m_avPlayerPrev[p] = m_ppPlayers[p]->m_vPosition;
}

// ---- LineObject ----

namespace {
CVector2D CornerPosition(const Deck& deck, const LineObject::DeckCell& corner) {
    // Corners run from 0 to n on each axis, one more than the cells, so corner n lies at exactly
    // 1.
    const float n = float(deck.Resolution());
    return {float(corner.column) / n, float(corner.row) / n};
}

AxisMoveDirection Opposite(AxisMoveDirection d) {
    switch (d) {
    case AXIS_UP: return AXIS_DOWN;
    case AXIS_DOWN: return AXIS_UP;
    case AXIS_LEFT: return AXIS_RIGHT;
    case AXIS_RIGHT: return AXIS_LEFT;
    default: return AXIS_NONE;
    }
}

CVector2D Heading(AxisMoveDirection d) {
    switch (d) {
    case AXIS_UP: return {0.0f, -1.0f};
    case AXIS_DOWN: return {0.0f, 1.0f};
    case AXIS_LEFT: return {-1.0f, 0.0f};
    case AXIS_RIGHT: return {1.0f, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

// A corner moved by length cells along a direction, kept on the deck.
LineObject::DeckCell Along(LineObject::DeckCell c, AxisMoveDirection d, unsigned length, unsigned n) {
    switch (d) {
    // The comparison before the subtraction keeps the unsigned row from wrapping: row 3 moved up
    // by 5 ends at 0.
    case AXIS_UP: c.row = c.row >= length ? c.row - length : 0; break;
    case AXIS_DOWN: c.row = std::min(c.row + length, n); break;
    case AXIS_LEFT: c.column = c.column >= length ? c.column - length : 0; break;
    case AXIS_RIGHT: c.column = std::min(c.column + length, n); break;
    default: break;
    }
    return c;
}
}  // namespace

// Picks the one or two cells beside the first cell length of the run and remembers whether they
// are filled. With n = 50, going right from corner (10, 20) watches cells (10, 19) and (10, 20);
// going left from there watches column 9 instead. A run along the deck's rim has a cell on one
// side only.
void LineObject::CaptureState::SetInitial(unsigned x, unsigned y, unsigned cells, AxisMoveDirection dir) {
    const unsigned n = deck->Resolution();
    startColumn = x;
    startRow = y;
    length = cells;
    direction = dir;
    progress = 0.0f;
    cellIndex = 0;
    count = 0;
    // Corner n has no cell of its own index, so it is brought back to the last one, n - 1.
    auto clampCell = [n](unsigned v) { return std::min(v, n - 1); };
    if (dir == AXIS_LEFT || dir == AXIS_RIGHT) {
        const unsigned column = clampCell(dir == AXIS_LEFT ? (x > 0 ? x - 1 : 0) : x);
        if (y == 0) {
            base[count++] = {column, 0};
        } else if (y >= n) {
            base[count++] = {column, n - 1};
        } else {
            base[count++] = {column, y - 1};
            base[count++] = {column, y};
        }
    } else if (dir == AXIS_UP || dir == AXIS_DOWN) {
        const unsigned row = clampCell(dir == AXIS_UP ? (y > 0 ? y - 1 : 0) : y);
        if (x == 0) {
            base[count++] = {0, row};
        } else if (x >= n) {
            base[count++] = {n - 1, row};
        } else {
            base[count++] = {x - 1, row};
            base[count++] = {x, row};
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        watched[i] = base[i];
        filled[i] = (deck->GetCell(watched[i].column, watched[i].row) & CELL_FILLED) ? 1 : 0;
    }
}

void LineObject::CaptureState::Update(float step) {
    if (!deck || count == 0) return;
    const unsigned n = deck->Resolution();
    progress += step;
    const float cells = progress * float(n);
    // The distance is turned into whole cells passed. With n = 50, a progress of 0.05 is 2.5
    // cells, so k is 2 and a run to the right from column 10 now watches column 12.
    const uint32_t k = cells > 0.0f ? uint32_t(cells) : 0;
    // Within the same cell the remembered fill state has to stay as it was; refreshing it here
    // would hide a change before Check could see it.
    if (k == cellIndex) return;
    cellIndex = k;
    for (unsigned i = 0; i < count; ++i) {
        DeckCell c = base[i];
        switch (direction) {
        case AXIS_LEFT: c.column = c.column >= k ? c.column - k : 0; break;
        case AXIS_UP: c.row = c.row >= k ? c.row - k : 0; break;
        case AXIS_RIGHT: c.column = std::min(c.column + k, n - 1); break;
        case AXIS_DOWN: c.row = std::min(c.row + k, n - 1); break;
        default: break;
        }
        watched[i] = c;
        filled[i] = (deck->GetCell(c.column, c.row) & CELL_FILLED) ? 1 : 0;
    }
}

bool LineObject::CaptureState::Check() const {
    unsigned short player = 0;
    return Check(player);
}

// A capture shows as a watched cell whose fill state differs from the remembered one. The player
// argument is written only when the result is true.
bool LineObject::CaptureState::Check(unsigned short& player) const {
    if (!deck) return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t word = deck->GetCell(watched[i].column, watched[i].row);
        if (((word & CELL_FILLED) ? 1 : 0) != filled[i]) {
            player = (word & CELL_OWNER_1) ? 0 : 1;
            return true;
        }
    }
    return false;
}

void LineObject::CaptureState::ReverseDirection() {
    if (!deck || direction == AXIS_NONE) return;
    // SetInitial clears the progress, so the distance is saved first. For a run of 10 cells on a
    // deck of 50 with 0.05 travelled, the reversed run starts at the far corner with a progress of
    // 0.15. That is 7 whole cells back, the same cell the object is beside.
    const float travelled = progress;
    const DeckCell far = Along({startColumn, startRow}, direction, length, deck->Resolution());
    SetInitial(far.column, far.row, length, Opposite(direction));
    // The watched cells follow the distance now left from the far end.
    Update(float(length) / float(deck->Resolution()) - travelled);
}

LineObject::LineObject(int type, CTexture* texture, const Deck& deck, float speed, Player* const* players)
    : PlayerAwareObject(type, texture, deck, players), m_fSpeed(speed) {
    m_fRadius = 0.49f / float(deck.Resolution());
    // SetInitial reads the resolution through this pointer without a check, so it is set before
    // any movement can begin.
    m_Capture.deck = &deck;
    ResetPosition();
}

void LineObject::ResetPosition() {
    // While a preset direction waits to be used, the corner given with it must not be replaced by
    // a random one.
    if (m_nPresetDirection != AXIS_NONE) return;
    unsigned x = 0, y = 0;
    m_pDeck->GetRandomEdgePosition(x, y);
    m_TargetCorner = {x, y};
    m_vPosition = CornerPosition(*m_pDeck, m_TargetCorner);
    // With nothing left to walk, the next Move treats the corner as reached and picks a direction
    // there. Clearing the age below starts the spawn grace anew.
    m_fRemaining = 0.0f;
    m_nDirection = AXIS_NONE;
    StorePlayerPositions();
    m_uAge = 0;
}

// Only the target corner is set. The position catches up in the next Move, which puts the object
// on that corner because no distance remains. Corners beyond the deck are pulled back to n, and a
// direction value above AXIS_LEFT counts as none.
void LineObject::SetPreInstanceInfo(const PreInstanceObjectInfo& info) {
    const unsigned n = m_pDeck->Resolution();
    m_TargetCorner = {std::min(info.Column(), n), std::min(info.Row(), n)};
    m_nPresetDirection = info.direction <= AXIS_LEFT ? AxisMoveDirection(info.direction) : AXIS_NONE;
    m_fRemaining = 0.0f;
    m_nDirection = AXIS_NONE;
}

AxisMoveDirection LineObject::GetMoveDirection(unsigned left, unsigned up, unsigned right, unsigned down) {
    // The preset serves for one turn, even if its run length is 0, and later corners are chosen at
    // random.
    if (m_nPresetDirection != AXIS_NONE) {
        const AxisMoveDirection preset = m_nPresetDirection;
        m_nPresetDirection = AXIS_NONE;
        return preset;
    }
    // Turning back is allowed only where a single run leaves the corner. An object moving right
    // into a corner with runs to the left, up and down chooses between up and down.
    const bool deadEnd = (left != 0) + (up != 0) + (right != 0) + (down != 0) == 1;
    AxisMoveDirection candidates[4];
    unsigned count = 0;
    if (left && (m_nDirection != AXIS_RIGHT || deadEnd)) candidates[count++] = AXIS_LEFT;
    if (up && (m_nDirection != AXIS_DOWN || deadEnd)) candidates[count++] = AXIS_UP;
    if (right && (m_nDirection != AXIS_LEFT || deadEnd)) candidates[count++] = AXIS_RIGHT;
    if (down && (m_nDirection != AXIS_UP || deadEnd)) candidates[count++] = AXIS_DOWN;
    if (count == 0) return AXIS_NONE;
    return candidates[unsigned(std::rand()) % count];
}

int LineObject::Move(unsigned ticks) {
    const unsigned n = m_pDeck->Resolution();
    // Speed counts cells per tick, and dividing by n gives deck units, so an object passes as many
    // cells per tick on a fine deck as on a coarse one.
    float distance = float(ticks) * m_fSpeed / float(n);
    bool hit = false;
    const bool harmful = m_uAge >= kSpawnGraceTicks;
    while (distance > 0.0f) {
        // The distance is spent corner by corner. With 0.01 left on the run and 0.03 to go, the
        // object steps to the corner, chooses a new run and walks the other 0.02 along it.
        if (distance > m_fRemaining) {
            const CVector2D corner = CornerPosition(*m_pDeck, m_TargetCorner);
            // The sweep starts at the old position, so it comes before the position is set to the
            // corner. During the spawn grace nothing is tested.
            if (harmful && StepHitsPlayers(corner - m_vPosition, Drawing::NOT_DRAWING)) hit = true;
            m_vPosition = corner;
            distance -= m_fRemaining;
            unsigned runs[4] = {};  // left, up, right, down
            m_pDeck->GetEdges(m_TargetCorner.column, m_TargetCorner.row, true, runs[0], runs[1], runs[2], runs[3]);
            const AxisMoveDirection direction = GetMoveDirection(runs[0], runs[1], runs[2], runs[3]);
            if (direction == AXIS_NONE) {
                // A corner without an edge run (only a script can place one
                // there): the object stays put.
                m_fRemaining = 0.0f;
                m_nDirection = AXIS_NONE;
                break;
            }
            // GetEdges fills the runs in the order left, up, right, down, which this maps from the
            // direction.
            const unsigned length = runs[direction == AXIS_LEFT ? 0 : direction == AXIS_UP ? 1 : direction == AXIS_RIGHT ? 2 : 3];
            m_nDirection = direction;
            m_PreviousCorner = m_TargetCorner;
            m_TargetCorner = Along(m_TargetCorner, direction, length, n);
            m_fSegmentLength = m_fRemaining = float(length) / float(n);
            // The watched cells belong to the run just chosen. The rest of the distance then moves
            // them along in the branch below.
            m_Capture.SetInitial(m_PreviousCorner.column, m_PreviousCorner.row, length, direction);
            // A preset direction with no run: nothing more to walk this update.
            if (length == 0 && distance > 0.0f) break;
        } else {
            const CVector2D step = Heading(m_nDirection) * distance;
            if (harmful && StepHitsPlayers(step, Drawing::NOT_DRAWING)) hit = true;
            m_vPosition += step;
            m_fRemaining -= distance;
            m_Capture.Update(distance);
            break;
        }
    }
    return hit ? RESULT_HIT_PLAYER : RESULT_NONE;
}

int LineObject::Update(unsigned ticks) {
    int result = GameObject::Update(ticks);
    if (m_nPhase == PHASE_DYING) return result;
    unsigned short capturer = 0;
    // This comes before Move, because Move refreshes the remembered fill state as the object
    // passes cells and would lose a capture made since the last update.
    if (m_Capture.Check(capturer)) {
        m_uPlayerIndex = capturer;
        return RESULT_CAPTURED;
    }
    if (m_nPhase == PHASE_FROZEN) {
        // A frozen object takes no step of its own, so the players' steps are swept against it. As
        // in Move, a player who is drawing is not hit.
        if (m_uAge >= kSpawnGraceTicks && PlayersRunInto(Drawing::NOT_DRAWING)) result = RESULT_HIT_PLAYER;
    } else if (m_nPhase == PHASE_ACTIVE) {
        result = Move(ticks);
    }
    StorePlayerPositions();
    return result;
}

void LineObject::ReverseDirection() {
    if (m_nDirection == AXIS_NONE) return;
    m_nDirection = Opposite(m_nDirection);
    std::swap(m_PreviousCorner, m_TargetCorner);
    // What was already walked becomes what is left: on a run of 0.2 with 0.15 remaining, 0.05
    // remains after the turn. The capture state is reversed with it, so that it watches the cells
    // the object is beside.
    m_fRemaining = m_fSegmentLength - m_fRemaining;
    m_Capture.ReverseDirection();
}

// ---- FloaterObject ----

FloaterObject::FloaterObject(int type, CTexture* texture, const Deck& deck, float speed, Player* const* players)
    : PlayerAwareObject(type, texture, deck, players), m_fSpeed(speed) {
    // A script may replace this random start and direction through SetPreInstanceInfo.
    m_vPosition = deck.GetRandomUnfilledPos();
    SetMoveDirection(DiagonalMoveDirection(std::rand() % 4));
}

void FloaterObject::SetMoveDirection(DiagonalMoveDirection direction) {
    // 0.95 keeps floaters off exact diagonals.
    CVector2D d(1.0f, -0.95f);
    // Each pass turns the vector by a quarter, from (x, y) to (-y, x). Direction 0 is (1, -0.95),
    // right and up on a screen whose y grows downwards; 1 gives (0.95, 1), right and down.
    for (int i = 0; i < (int(direction) & 3); ++i) d = CVector2D(-d.y, d.x);
    d.Normalise();
    m_vDirection = d;
}

void FloaterObject::SetPreInstanceInfo(const PreInstanceObjectInfo& info) {
    m_vPosition = InsideDeck(info.Position());
    SetMoveDirection(DiagonalMoveDirection(info.direction & 3));
}

// Walks the distance in straight pieces between bounces. A step that meets no edge is taken whole
// and ends the loop.
int FloaterObject::Move(unsigned ticks) {
    constexpr float kStuck = 0.001f;  // half a screen pixel of the deck
    float distance = float(ticks) * m_fSpeed / float(m_pDeck->Resolution());
    int result = RESULT_NONE;
    const bool harmful = m_uAge >= kSpawnGraceTicks;
    while (distance > 0.0f) {
        const CVector2D step = m_vDirection * distance;
        CVector2D hit;
        bool horizontal = false;
        uint32_t word = 0;
        if (!m_pDeck->CheckCollision(m_vPosition, step, hit, horizontal, word)) {
            if (harmful && StepHitsPlayers(step, Drawing::DRAWING)) result = RESULT_HIT_PLAYER;
            m_vPosition += step;
            break;
        }
        const CVector2D d = hit - m_vPosition;
        const float gap = d.Magnitude();
        // This close to the edge the object does not move but still pays a fixed distance, so that
        // bouncing in a tight corner cannot keep the loop running forever.
        if (gap < kStuck) {
            distance -= kStuck;
        } else {
            // Stopping at 95 percent of the gap keeps the object on its own side of the edge, so
            // rounding cannot carry it across.
            m_vPosition += d * 0.95f;
            distance -= 0.95f * gap;
        }
        // A horizontal edge reverses the vertical motion and a vertical edge the horizontal one;
        // the speed stays the same.
        if (horizontal)
            m_vDirection.y = -m_vDirection.y;
        else
            m_vDirection.x = -m_vDirection.x;
        // Pickups bounce off a player's unfinished line without harming it. For the others,
        // shifting by four turns the new-edge bit into the plain side bit, from which
        // NewEdgeOfPlayer gives the bit that tells whose line it is.
        if (!IsPickup() && harmful && (word & NEW_EDGE_BITS)) {
            const uint32_t side = (word & NEW_EDGE_BITS) >> 4;
            m_uPlayerIndex = (word & NewEdgeOfPlayer(side, 0)) ? 0 : 1;
            result = RESULT_HIT_NEW_EDGE;
        }
    }
    return result;
}

int FloaterObject::Update(unsigned ticks) {
    int result = GameObject::Update(ticks);
    if (m_nPhase == PHASE_DYING) return result;
    // Capture is judged at the centre point alone, and before the move, so an object caught by a
    // fill does not take another step.
    if (m_pDeck->IsPositionFilled(m_vPosition)) {
        m_uPlayerIndex = m_pDeck->GetCapturerAt(m_vPosition);
        return RESULT_CAPTURED;
    }
    if (m_nPhase == PHASE_FROZEN) {
        // Floaters threaten a player who is drawing, the reverse of the edge walkers.
        if (m_uAge >= kSpawnGraceTicks && PlayersRunInto(Drawing::DRAWING)) result = RESULT_HIT_PLAYER;
    } else if (m_nPhase == PHASE_ACTIVE) {
        result = Move(ticks);
    }
    StorePlayerPositions();
    return result;
}

// ---- Orbiter, Exploder ----

namespace {
constexpr float kPi = 3.14159265f;
}

// The radius runs from half a cell to a whole one and the speed from half a turn to three turns a
// second. Derived types choose where between these they orbit.
Orbiter::Orbiter(int type, CTexture* texture, const Deck& deck, Player* const* players)
    : PlayerAwareObject(type, texture, deck, players),
      m_fFirstRadius(0.5f / float(deck.Resolution())),
      m_fLastRadius(1.0f / float(deck.Resolution())),
      m_fFirstAngularSpeed(kPi),
      m_fLastAngularSpeed(6.0f * kPi) {
    m_vPosition = m_vCentre = deck.GetRandomUnfilledPos();
}

void Orbiter::SetPreInstanceInfo(const PreInstanceObjectInfo& info) {
    m_vPosition = m_vCentre = InsideDeck(info.Position());
}

// Handles what the orbiting types share before their own motion. True means that the result is
// final and the caller has to return it; false means that the object is active and still has to
// move.
bool Orbiter::Settled(unsigned ticks, int& result) {
    result = GameObject::Update(ticks);
    if (m_nPhase == PHASE_DYING) return true;
    if (m_pDeck->IsPositionFilled(m_vPosition)) {
        // A flash may have left the alpha at 0, and the captured object should be seen.
        m_uAlpha = 255;
        m_uPlayerIndex = m_pDeck->GetCapturerAt(m_vPosition);
        result = RESULT_CAPTURED;
        return true;
    }
    if (m_nPhase == PHASE_FROZEN) {
        if (m_uAge >= kSpawnGraceTicks && PlayersRunInto(Drawing::DRAWING)) result = RESULT_HIT_PLAYER;
        StorePlayerPositions();
        return true;
    }
    if (m_nPhase != PHASE_ACTIVE) {
        result = RESULT_NONE;
        return true;
    }
    return false;
}

int Orbiter::Orbit(float angularSpeed, float radius, float dt, Drawing condition) {
    m_fOrbitAngle += angularSpeed * dt;
    // The position is computed from the centre and the angle each time, so errors do not add up
    // and a changing radius takes effect at once. The collision sweep follows the straight line
    // between the two points.
    const CVector2D next = m_vCentre + CVector2D(std::cos(m_fOrbitAngle), std::sin(m_fOrbitAngle)) * radius;
    int result = RESULT_NONE;
    if (m_uAge >= kSpawnGraceTicks && StepHitsPlayers(next - m_vPosition, condition)) result = RESULT_HIT_PLAYER;
    m_vPosition = next;
    StorePlayerPositions();
    return result;
}

void Orbiter::Render() {
    // An active orbiter uses its own alpha, which the exploder flashes, and therefore does not
    // blink during the spawn grace.
    if (m_nPhase == PHASE_ACTIVE)
        GameObject::Render(m_pTexture, CRGBA(255, 255, 255, m_uAlpha), 1.0f + 0.1f * std::cos(m_fAngle));
    else
        GameObject::Render();
}

Exploder::Exploder(CTexture* texture, const Deck& deck, float timeOutSeconds, Player* const* players)
    : Orbiter(OBJ_EXPLODER, texture, deck, players),
      m_uTimeOut(timeOutSeconds > 0.0f ? uint32_t(timeOutSeconds) : 0) {}

// The end takes two calls: the one that passes the time-out returns the burst, and the next
// reports the object as finished.
int Exploder::Update(unsigned ticks) {
    int result = RESULT_NONE;
    if (m_nPhase != PHASE_DYING && m_bBurst) {
        GameObject::Update(ticks);
        return RESULT_FINISHED;
    }
    if (Settled(ticks, result)) return result;
    const float dt = float(ticks) / 60.0f;
    m_fElapsed += dt;
    // The time-out is in whole seconds, so 5.7 was cut to 5. Returning here also protects the
    // division below, since a time-out of 0 bursts on the first update.
    if (m_fElapsed >= float(m_uTimeOut)) {
        m_bBurst = true;
        StorePlayerPositions();
        return RESULT_BURST;
    }
    // This fraction of the time-out goes from 0 towards 1 and drives the flash rate, the angular
    // speed and the radius together.
    const float f = m_fElapsed / float(m_uTimeOut);
    if (m_fFlashTimeLeft > 0.0f) {
        m_fFlashTimeLeft -= dt;
        if (m_fFlashTimeLeft <= 0.0f) {
            m_fFlashTimeLeft = 0.0f;
            m_uAlpha = 255;
            m_fLastFlash = m_fElapsed;
        }
    } else {
        // The period shrinks as the rate rises. At two flashes a second it is 0.5, and the object
        // stays hidden for a third of that, about 0.17 seconds. The next period is counted from
        // the end of the hidden part.
        const float period = 1.0f / (m_fFirstFlashRate + f * (m_fLastFlashRate - m_fFirstFlashRate));
        if (m_fElapsed - m_fLastFlash >= period) {
            m_uAlpha = 0;
            m_fFlashTimeLeft = period / 3.0f;
        }
    }
    // Halfway through, the object turns at 3.5 pi a second on a radius of 0.375 cells, as the
    // blended 0.75 is halved.
    return Orbit(m_fFirstAngularSpeed + f * (m_fLastAngularSpeed - m_fFirstAngularSpeed),
                 (m_fFirstRadius + f * (m_fLastRadius - m_fFirstRadius)) * 0.5f, dt, Drawing::DRAWING);
}

// ---- ExploderDebris ----

ExploderDebris::ExploderDebris(CTexture* texture, const Deck& deck, Player* const* players, const CVector2D& start,
                               const CVector2D& direction, float speed)
    : PlayerAwareObject(OBJ_EXPLODER_DEBRIS, texture, deck, players), m_vDirection(direction), m_fSpeed(speed) {
    m_vPosition = start;
    // With unit length, the speed alone sets the distance: cells per tick, as for the other moving
    // types.
    m_vDirection.Normalise();
    // Neither blinking nor harmless at birth.
    m_uAge = 160;
}

// Debris flies in a straight line through edges and filled cells until its centre reaches the
// deck's rim. It hits players whether or not they are drawing.
int ExploderDebris::Update(unsigned ticks) {
    int result = GameObject::Update(ticks);
    if (m_nPhase != PHASE_ACTIVE) return result;
    const CVector2D step = m_vDirection * (m_fSpeed * float(ticks) / float(m_pDeck->Resolution()));
    if (StepHitsPlayers(step, Drawing::ANY)) result = RESULT_HIT_PLAYER;
    m_vPosition += step;
    if (m_vPosition.x <= 0.0f || m_vPosition.y <= 0.0f || m_vPosition.x >= 1.0f || m_vPosition.y >= 1.0f)
        result = RESULT_FINISHED;
    return result;
}

// ---- Giant ----

Giant::Giant(CTexture* texture, const Deck& deck, float startGrowth, float startShrink, float growthRate,
             float shrinkRate, float maxGrowth, Player* const* players)
    : Orbiter(OBJ2P_GIANT, texture, deck, players),
      m_fStartGrowth(startGrowth),
      m_fStartShrink(startShrink),
      m_fGrowthRate(growthRate),
      m_fShrinkRate(shrinkRate),
      m_fMaxGrowth(maxGrowth) {}

int Giant::Update(unsigned ticks) {
    int result = RESULT_NONE;
    if (Settled(ticks, result)) return result;
    const float dt = float(ticks) / 60.0f;
    m_fElapsed += dt;
    // Shrinking takes precedence, so growth stops once both start times have passed.
    m_bShrinking = m_fElapsed >= m_fStartShrink;
    m_bGrowing = !m_bShrinking && m_fElapsed >= m_fStartGrowth;
    if (m_bGrowing) m_fScale = std::min(m_fScale + m_fGrowthRate * dt, m_fMaxGrowth);
    if (m_bShrinking) {
        m_fScale -= m_fShrinkRate * dt;
        // At half its normal size or less the giant is done; it enters the dying phase and skips
        // the orbit.
        if (m_fScale <= 0.5f) {
            SwitchPhase(PHASE_DYING);
            return RESULT_FINISHED;
        }
    }
    // Recomputed from the texture by the common update, so no build-up.
    m_fRadius *= m_fScale;
    // The scaling has to come after Settled, which resets size and radius, and before Orbit, which
    // tests collisions with the scaled radius. At scale 2 the radius doubles while the sprite
    // grows to 1.2 times its texture size.
    m_vSize *= 0.6f * m_fScale;
    // A steady orbit at half the exploder's last speed and radius, harmful
    // whether or not the pencil draws.
    return Orbit(m_fLastAngularSpeed * 0.5f, m_fLastRadius * 0.5f, dt, Drawing::ANY);
}

}  // namespace art
