#pragma once
// What moves on the art canvas besides the canvas: enemies, pickups and
// (ArtPlayer.h) the pencils. Each advances itself once a frame by a tick
// count (elapsed milliseconds / 16 + 1, about 1/60 s) and reports one code
// that the lesson acts on. One set of classes serves both games: an object
// tests itself against every pencil of its deck (one or two), skipping a
// dead one, and remembers the player it last touched or was captured by.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/minigames/classes/art/ArtDeck.h"

class CTexture;

namespace art {

class Player;

// Object types of the one-player game; the two-player game numbers the
// giant 9 and its pickups 10 to 13 (ObjectType2P).
enum ObjectType : int {
    OBJ_PLAYER = 0,
    OBJ_FLOATER = 1,
    OBJ_BOUNCER = 2,
    OBJ_CRAWLER = 3,
    OBJ_FAST_CRAWLER = 4,
    OBJ_EXPLODER = 6,
    OBJ_EXPLODER_DEBRIS = 7,
    OBJ_PICKUP_SPEED_BOOST = 9,
    OBJ_PICKUP_FREEZE = 10,
    OBJ_PICKUP_REVERSAL = 11,
    OBJ_PICKUP_CLEAR = 12,
};
enum ObjectType2P : int {
    OBJ2P_GIANT = 9,
    OBJ2P_PICKUP_SPEED_BOOST = 10,
    OBJ2P_PICKUP_FREEZE = 11,
    OBJ2P_PICKUP_REVERSAL = 12,
    OBJ2P_PICKUP_CLEAR = 13,
};

enum LifePhase : int {
    PHASE_ACTIVE = 0,
    PHASE_FROZEN = 1,
    // The object that killed the player, blinking until the lesson freezes it.
    PHASE_CULPRIT = 2,
    PHASE_DYING = 3,
    // Two-player: a dead pencil waiting to respawn; tests skip it.
    PHASE_DEAD = 4,
};

enum DiagonalMoveDirection : int { DIAG_UP_RIGHT = 0, DIAG_DOWN_RIGHT = 1, DIAG_DOWN_LEFT = 2, DIAG_UP_LEFT = 3 };

// Results of Update.
enum ObjectResult : int {
    RESULT_NONE = 0,
    RESULT_FINISHED = 1,      // the lesson unregisters and deletes the object
    RESULT_HIT_PLAYER = 2,    // touched a pencil (or a moving pencil touched it)
    RESULT_HIT_NEW_EDGE = 3,  // a floater hit a pencil's new edge
    RESULT_CAPTURED = 4,      // its cell was captured
    RESULT_BURST = 5,         // the exploder's time is up
};

// Ticks of a new object's blinking and harmlessness.
constexpr uint32_t kSpawnGraceTicks = 60;

// An object placed by the lesson's script. Line objects read the position
// words as a corner column and row and the direction as an
// AxisMoveDirection; floaters as a float position and a
// DiagonalMoveDirection; the exploder and the giant the position only.
struct PreInstanceObjectInfo {
    bool isEnemy = true;
    uint32_t kind = 0;
    uint32_t words[2] = {};
    uint32_t direction = 0;

    void SetCorner(unsigned column, unsigned row);
    void SetPosition(const CVector2D& position);
    unsigned Column() const { return words[0]; }
    unsigned Row() const { return words[1]; }
    CVector2D Position() const;
};

class GameObject {
public:
    GameObject(int type, CTexture* texture, const Deck& deck);
    virtual ~GameObject() = default;

    virtual void SetPreInstanceInfo(const PreInstanceObjectInfo&) {}
    // The common bookkeeping: size from the texture, age, angle, fades;
    // 1 only when a dying object has faded out.
    virtual int Update(unsigned ticks);
    virtual void Render();
    // A texture centred on the position at size × scale.
    void Render(CTexture* texture, const CRGBA& colour, float scale) const;
    // Swept circle: this object moving by move against other.
    bool CheckCollision(const CVector2D& move, const GameObject& other) const;
    LifePhase SwitchPhase(LifePhase phase);
    // A pickup in its game's numbering.
    bool IsPickup() const;
    // The alpha the common drawing uses for the phase.
    uint8_t DrawAlpha() const;

    int m_nType = OBJ_PLAYER;
    CTexture* m_pTexture = nullptr;
    CTexture* m_pOverlayTexture = nullptr;
    CRGBA m_OverlayColour;
    CVector2D m_vPosition;
    CVector2D m_vSize;
    float m_fRadius = 0.0f;
    uint32_t m_uAge = 0;
    LifePhase m_nPhase = PHASE_ACTIVE;
    uint8_t m_bMoving = 0;
    float m_fAngle = 0.0f;
    uint32_t m_uFadeCounter = 0;
    // Two-player: the player last touched, touching, or capturing.
    uint16_t m_uPlayerIndex = 0;

protected:
    void UpdateSize();
    const Deck& GameDeck() const { return *m_pDeck; }

    const Deck* m_pDeck;
};

// Objects that test themselves against the pencils.
class PlayerAwareObject : public GameObject {
public:
    enum class Drawing { ANY, DRAWING, NOT_DRAWING };

    // players: the lesson's array of the deck's PlayerCount() pencils; it
    // must outlive the object.
    PlayerAwareObject(int type, CTexture* texture, const Deck& deck, Player* const* players);

protected:
    // This object's step against each living pencil meeting the drawing
    // condition; a hit stores that player (the later one wins).
    bool StepHitsPlayers(const CVector2D& step, Drawing condition);
    // Each living pencil's movement since the last update against this
    // (frozen) object.
    bool PlayersRunInto(Drawing condition);
    void StorePlayerPositions();
    bool PlayerCounts(unsigned p, Drawing condition) const;

    Player* const* m_ppPlayers;
    CVector2D m_avPlayerPrev[Deck::kMaxPlayers];
};

// Crawlers and crawling pickups: from corner to corner along edges.
class LineObject : public PlayerAwareObject {
public:
    struct DeckCell {
        uint32_t column = 0, row = 0;
    };

    // Watches the one or two cells beside the segment the object is on, at
    // the cell it is passing: a fill swallowing a side kills the object.
    struct CaptureState {
        const Deck* deck = nullptr;
        uint32_t startColumn = 0, startRow = 0;
        uint32_t length = 0;
        AxisMoveDirection direction = AXIS_NONE;
        float progress = 0.0f;
        uint32_t cellIndex = 0;
        uint32_t count = 0;
        DeckCell base[2];
        DeckCell watched[2];
        uint8_t filled[2] = {};

        void SetInitial(unsigned x, unsigned y, unsigned length, AxisMoveDirection direction);
        void Update(float step);
        bool Check() const;
        // Which player's capture changed a watched cell (two-player).
        bool Check(unsigned short& player) const;
        void ReverseDirection();
    };

    LineObject(int type, CTexture* texture, const Deck& deck, float speed, Player* const* players);

    void SetPreInstanceInfo(const PreInstanceObjectInfo& info) override;
    int Update(unsigned ticks) override;
    virtual AxisMoveDirection GetMoveDirection(unsigned left, unsigned up, unsigned right, unsigned down);
    // A random corner away from the pencils, unless placed by script.
    void ResetPosition();
    void ReverseDirection();
    int Move(unsigned ticks);

    float m_fSpeed;
    DeckCell m_PreviousCorner;
    AxisMoveDirection m_nDirection = AXIS_NONE;
    DeckCell m_TargetCorner;
    float m_fSegmentLength = 0.0f;
    float m_fRemaining = 0.0f;
    AxisMoveDirection m_nPresetDirection = AXIS_NONE;
    CaptureState m_Capture;
};

// Floaters, bouncers and floating pickups: diagonal drift bouncing off edges.
class FloaterObject : public PlayerAwareObject {
public:
    FloaterObject(int type, CTexture* texture, const Deck& deck, float speed, Player* const* players);

    void SetMoveDirection(DiagonalMoveDirection direction);
    void SetPreInstanceInfo(const PreInstanceObjectInfo& info) override;
    int Move(unsigned ticks);
    int Update(unsigned ticks) override;

    CVector2D m_vDirection;
    float m_fSpeed;
};

// The exploder and the giant: circle their spawn point, die when the cell
// under them is captured, and while frozen only stop a drawing pencil.
class Orbiter : public PlayerAwareObject {
public:
    Orbiter(int type, CTexture* texture, const Deck& deck, Player* const* players);

    void SetPreInstanceInfo(const PreInstanceObjectInfo& info) override;
    void Render() override;

    float m_fFirstRadius;
    float m_fLastRadius;
    float m_fFirstAngularSpeed;
    float m_fLastAngularSpeed;
    uint8_t m_uAlpha = 255;
    CVector2D m_vCentre;
    float m_fElapsed = 0.0f;
    float m_fOrbitAngle = 0.0f;

protected:
    // The common update and what comes before the orbit: true when the
    // update ends here with result.
    bool Settled(unsigned ticks, int& result);
    // Steps round the centre at that speed and radius; the step is tested
    // against the pencils after the first 60 ticks.
    int Orbit(float angularSpeed, float radius, float dt, Drawing condition);
};

// Circles its spawn point faster and faster, flashing, then bursts.
class Exploder : public Orbiter {
public:
    Exploder(CTexture* texture, const Deck& deck, float timeOutSeconds, Player* const* players);

    int Update(unsigned ticks) override;

    uint32_t m_uTimeOut;
    float m_fFirstFlashRate = 0.33f;
    float m_fLastFlashRate = 5.0f;
    bool m_bBurst = false;
    float m_fLastFlash = 0.0f;
    float m_fFlashTimeLeft = 0.0f;
};

// Flies straight across the deck, through edges and captures.
class ExploderDebris : public PlayerAwareObject {
public:
    ExploderDebris(CTexture* texture, const Deck& deck, Player* const* players, const CVector2D& start,
                   const CVector2D& direction, float speed);

    int Update(unsigned ticks) override;

    CVector2D m_vDirection;
    float m_fSpeed;
};

// Two-player: circles its spawn point, grows, holds, shrinks and vanishes.
class Giant : public Orbiter {
public:
    Giant(CTexture* texture, const Deck& deck, float startGrowth, float startShrink, float growthRate,
          float shrinkRate, float maxGrowth, Player* const* players);

    int Update(unsigned ticks) override;

    bool m_bGrowing = false;
    bool m_bShrinking = false;
    float m_fScale = 1.0f;
    float m_fStartGrowth;
    float m_fStartShrink;
    float m_fGrowthRate;
    float m_fShrinkRate;
    float m_fMaxGrowth;
};

}  // namespace art
