#pragma once
// The tracks that keep the player's lead and the loose ball on the court,
// open a catch in front of a ped, point a ped's targeting at the ball or a
// lead, and store and follow a path between court places. The pick-up
// track's PickupBall is also how the ball physics hands a caught ball over.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CEntity;
class CPed;

#define MF_DODGEBALL_COURT_TRACK_STATICS(bytes)    \
    static constexpr uint32_t kStoredSize = bytes; \
    static ActionTreeName m_MembersClassName;      \
    static const StoredLayout s_StoredLayout

// A rectangle of the court, in world space, from bounds in court
// coordinates; s > 0 is outside an edge.
struct DodgeballCourtRect {
    CVector corner[4];
    CVector normal[4];  // outward, horizontal
    float d[4] = {};
    DodgeballCourtRect(float uMin, float vMin, float uMax, float vMax);
    float Outside(int edge, const CVector& p) const { return DotProduct(p, normal[edge]) - d[edge]; }
    bool Inside(const CVector& p) const;
    // The edge p is least deep inside, and how deep (t >= 0 inside it).
    int NearestEdge(const CVector& p, float& depth) const;
};

class CDodgeballLocationCollisionTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    float m_fMinU = -0.5f, m_fMinV = -0.5f, m_fMaxU = 0.5f, m_fMaxV = 0.5f;  // 24 to 36
    int32_t m_bSteer = 1;                  // 40
    int32_t m_bKeepInside = 1;             // 44
    int32_t m_nUnused = 0;                 // 48
    ActionContext* m_pContext = nullptr;   // 52, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(56);
};

class CDodgeballBallLocationCollisionTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    float m_fMinU = -0.5f, m_fMinV = -0.5f, m_fMaxU = 0.5f, m_fMaxV = 0.5f;  // 24 to 36
    float m_fFloorLift = 0.01f;            // 40
    int32_t m_nUnused = 0;                 // 44
    ActionContext* m_pContext = nullptr;   // 48, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(52);
};

class CDodgeballPickupBallTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    // Gives the ball to the ped: the loose ball goes, the ped holds a fresh
    // one in its right hand.
    static void PickupBall(CPed* ped);

    int32_t m_nSocket = 12;                 // 24
    float m_fOffsetY = -0.1f;               // 28
    float m_fOffsetZ = -0.1f;               // 32
    float m_fHalfAngle1 = 180.0f;           // 36, degrees
    float m_fHalfAngle2 = 180.0f;           // 40
    float m_fLength = 3.0f;                 // 44
    float m_fTilt = 20.0f;                  // 48
    float m_fRadiusScale = 1.0f;            // 52
    float m_fMateChance = 1.0f;             // 56
    float m_fEnemyChance = 1.0f;            // 60
    int32_t m_bConeOption = 0;              // 64
    int32_t m_nUnused = 0;                  // 68
    ActionContext* m_pContext = nullptr;    // 72, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(76);

    // The catch cone's test (the owner, the socket, the offset, the tilt,
    // length and the two half angles in radians; the ball's position,
    // velocity, radius, radius scale and the option); the action tree's
    // cone answers it once the game starts. Without it nothing is caught.
    struct ConeTest {
        const CEntity* owner;
        int socket;
        CVector offset;
        float tilt, length, half1, half2;
        CVector position, velocity;
        float radius, radiusScale;
        bool option;
    };
    static bool (*s_pConeTest)(const ConeTest& test);
    // The draw against the chances; the game's random number by default.
    static float (*s_pDraw)();
};

class CDodgeballTargetTrack : public Track {
public:
    enum Target { Ball, Lead, OtherLead };
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override;
    int32_t m_nTarget = Ball;              // 24
    int32_t m_nUnused = 0;                 // 28
    int32_t m_bKeepAtEnd = 1;              // 32
    int32_t m_bOnce = 0;                   // 36
    ActionContext* m_pContext = nullptr;   // 40, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(44);
};

class DodgeballSetPathTrack : public Track {
public:
    enum Place { Self, InArea, OutArea, Enemy, BallPlace };
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    // The place for a participant of that index.
    static CVector PlaceFor(int place, int index);
    int32_t m_nFrom = Self;                // 24
    int32_t m_nTo = BallPlace;             // 28
    ActionContext* m_pContext = nullptr;   // 32, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(36);
};

class DodgeballFollowPathTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    bool End() override { return true; }
    float m_fArrival = 0.3f;               // 24
    int32_t m_nUnused1 = 0, m_nUnused2 = 0;  // 28, 32
    ActionContext* m_pContext = nullptr;   // 36, run time
    MF_DODGEBALL_COURT_TRACK_STATICS(40);
};

