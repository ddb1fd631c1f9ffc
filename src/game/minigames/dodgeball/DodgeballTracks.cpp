/*
 * Drives the parts of a match that act directly on peds and the ball: holding the player's lead on
 * or off a court area, bouncing the loose ball off its bounds, catching, targeting and walking to
 * set places. The tracks find the match through one global game pointer, and the ball changes
 * under them between a loose projectile and a weapon in somebody's hand. The two collision tracks
 * share DodgeballCourtRect, which turns court fractions into world edges. Path tracks work as a
 * pair: DodgeballSetPathTrack writes both ends into the ped's record and DodgeballFollowPathTrack
 * steers to the end it finds there, so the first must run before the second.
 */
#include "game/minigames/dodgeball/DodgeballTracks.h"

#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/GlobalName.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/anim/AnimResources.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/tuning/GameButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"


// While no cone test is set, Update finds no hit, so a ball is neither stamped nor picked up
// through it.
bool (*CDodgeballPickupBallTrack::s_pConeTest)(const ConeTest&) = nullptr;
// A replacement for the random draw; while it is null, Update uses base::RandomReal.
float (*CDodgeballPickupBallTrack::s_pDraw)() = nullptr;

#define MF_TRACK(Class, ...)                              \
    namespace {                                           \
    const StoredField k##Class##Fields[] = {__VA_ARGS__}; \
    }                                                     \
    ActionTreeName Class::m_MembersClassName(#Class);     \
    AT_TRACK_LAYOUT(Class, k##Class##Fields)
// The four bounds sit at the same offsets, 24 to 36, in both collision tracks, and the fields of
// each go on from 40.
#define MF_BOUNDS(Class)                                                                               \
    AT_STORED_FIELD(Class, m_fMinU, 24, F32), AT_STORED_FIELD(Class, m_fMinV, 28, F32),                \
        AT_STORED_FIELD(Class, m_fMaxU, 32, F32), AT_STORED_FIELD(Class, m_fMaxV, 36, F32)

MF_TRACK(CDodgeballLocationCollisionTrack, MF_BOUNDS(CDodgeballLocationCollisionTrack),
         AT_STORED_FIELD(CDodgeballLocationCollisionTrack, m_bSteer, 40, S32),
         AT_STORED_FIELD(CDodgeballLocationCollisionTrack, m_bKeepInside, 44, S32),
         AT_STORED_FIELD(CDodgeballLocationCollisionTrack, m_nUnused, 48, S32));
MF_TRACK(CDodgeballBallLocationCollisionTrack, MF_BOUNDS(CDodgeballBallLocationCollisionTrack),
         AT_STORED_FIELD(CDodgeballBallLocationCollisionTrack, m_fFloorLift, 40, F32),
         AT_STORED_FIELD(CDodgeballBallLocationCollisionTrack, m_nUnused, 44, S32));
MF_TRACK(CDodgeballPickupBallTrack, AT_STORED_FIELD(CDodgeballPickupBallTrack, m_nSocket, 24, S32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fOffsetY, 28, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fOffsetZ, 32, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fHalfAngle1, 36, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fHalfAngle2, 40, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fLength, 44, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fTilt, 48, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fRadiusScale, 52, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fMateChance, 56, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_fEnemyChance, 60, F32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_bConeOption, 64, S32),
         AT_STORED_FIELD(CDodgeballPickupBallTrack, m_nUnused, 68, S32));
MF_TRACK(CDodgeballTargetTrack, AT_STORED_FIELD(CDodgeballTargetTrack, m_nTarget, 24, S32),
         AT_STORED_FIELD(CDodgeballTargetTrack, m_nUnused, 28, S32),
         AT_STORED_FIELD(CDodgeballTargetTrack, m_bKeepAtEnd, 32, S32),
         AT_STORED_FIELD(CDodgeballTargetTrack, m_bOnce, 36, S32));
MF_TRACK(DodgeballSetPathTrack, AT_STORED_FIELD(DodgeballSetPathTrack, m_nFrom, 24, S32),
         AT_STORED_FIELD(DodgeballSetPathTrack, m_nTo, 28, S32));
MF_TRACK(DodgeballFollowPathTrack, AT_STORED_FIELD(DodgeballFollowPathTrack, m_fArrival, 24, F32),
         AT_STORED_FIELD(DodgeballFollowPathTrack, m_nUnused1, 28, S32),
         AT_STORED_FIELD(DodgeballFollowPathTrack, m_nUnused2, 32, S32));
#undef MF_BOUNDS
#undef MF_TRACK

namespace {

// The stored angles are in degrees and the cone test gets radians; Update multiplies by this.
constexpr float kDegrees = 3.1415927f / 180.0f;
// A shift of a whole unit or more is ignored, so a ped far from the area is not snapped across the
// court, and a tiny one is not worth a new position.
constexpr float kMinMove = 0.0001f, kMaxMove = 1.0f;
constexpr float kSteerProbe = 0.2f;
constexpr uint32_t kFollowFlags = 0x1C;
constexpr float kFollowSpeed = 1.1f;
// Slower than this (per step) a loose ball counts as lying still.
constexpr float kStillBallSpeed = 0.05f;

CDodgeballGame* Game() { return g_pDodgeballGame; }

// The ball as a loose projectile with a live record, null otherwise.
CProjectile* LiveBall() {
    CDodgeballGame* game = Game();
    CProjectile* ball = game != nullptr ? GetEntityAsProjectile(game->GetBallEntity()) : nullptr;
    const CProjectileInfo* info = ball != nullptr ? CProjectileInfo::GetProjectileInfo(ball->m_nInfoIndex) : nullptr;
    return info != nullptr && info->m_bActive ? ball : nullptr;
}

// Height is ignored, so a ped and a point above him are at distance zero.
float HorizontalDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Corrections of a ped are made only when small.
void MoveIfSmall(CPed* ped, const CVector& to) {
    const float d = HorizontalDistance(to, ped->GetPosition());
    if (d > kMinMove && d < kMaxMove) ped->SetPosition(to);
}

// Returns -1 for a missing object, model or socket, so a caller can pass a null object without a
// test of its own.
int SocketOf(const AM_RenObj* object, uint32_t hash) {
    if (object == nullptr || object->m_pModel == nullptr) return -1;
    unsigned int index = 0;
    if (object->m_pModel->GetSocket(hash, &index) == nullptr) return -1;
    return static_cast<int>(index);
}

// The surface of the walkable-mesh triangle under a point; -1 off the mesh.
int MeshSurfaceUnder(const CVector& point) {
    NPathFinding::CMeshNode node;
    if (!NPathFinding::CWalkableMeshQueryService::GetMeshNodeFromPoint(point, node)) return -1;
    if (node.m_pColModel == nullptr || node.m_pColModel->m_pColData == nullptr) return -1;
    const CColData& data = *node.m_pColModel->m_pColData;
    // The triangle number is checked against the collision data before it is used as an index; any
    // mismatch counts as off the mesh.
    if (node.m_iTriIdx < 0 || node.m_iTriIdx >= data.m_numTriangles || data.m_pTriangles == nullptr) return -1;
    return data.m_pTriangles[node.m_iTriIdx].m_surface;
}

}  // namespace

DodgeballCourtRect::DodgeballCourtRect(float uMin, float vMin, float uMax, float vMax) {
    const CDodgeballArena* arena = Game() != nullptr ? &Game()->GetArena() : nullptr;
    // The corners go round the rectangle, so edge i runs from corner i to the next, with the last
    // closing to the first. Corners 0 and 2 are opposite, which makes their mean the middle.
    const float u[4] = {uMin, uMax, uMax, uMin}, v[4] = {vMin, vMin, vMax, vMax};
    for (int i = 0; i < 4; ++i) corner[i] = arena != nullptr ? arena->GetWorldPos(u[i], v[i], 0.0f) : CVector();
    const CVector middle = (corner[0] + corner[2]) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        // Crossing the edge with straight up gives a horizontal direction at right angles to it.
        CVector n = CrossProduct(corner[(i + 1) % 4] - corner[i], CVector(0.0f, 0.0f, 1.0f));
        n.Normalize();
        // The corners run clockwise or not as the court's points lie; the
        // normals always face out of the rectangle.
        if (DotProduct(middle - corner[i], n) > 0.0f) n = n * -1.0f;
        normal[i] = n;
        d[i] = DotProduct(corner[i], n);
    }
}

// A point exactly on an edge counts as inside.
bool DodgeballCourtRect::Inside(const CVector& p) const {
    for (int i = 0; i < 4; ++i)
        if (Outside(i, p) > 0.0f) return false;
    return true;
}

// Gives the edge that takes the shortest way out, with depth as the length of that way. If a point
// is 2, 5, 3 and 1 inside the four edges, the answer is edge 3 with depth 1. Outside the rectangle
// the depth is negative. On a tie the lower edge number wins.
int DodgeballCourtRect::NearestEdge(const CVector& p, float& depth) const {
    int best = 0;
    depth = 1e11f;
    for (int i = 0; i < 4; ++i) {
        const float t = -Outside(i, p);
        if (t < depth) {
            depth = t;
            best = i;
        }
    }
    return best;
}

// ---- keeping the player's lead on (or off) the court ----

void CDodgeballLocationCollisionTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fMinU = m_fMinV = -0.5f;
    m_fMaxU = m_fMaxV = 0.5f;
    m_bSteer = m_bKeepInside = 1;
    m_nUnused = 0;
}

bool CDodgeballLocationCollisionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CDodgeballLocationCollisionTrack::Update(float) {
    const DodgeballOwner self = DodgeballOwnerOf(m_pContext);
    // Returning false stops the track for anyone but the player's lead, so AI peds are not
    // corrected here.
    if (!self.IsPlayersLead()) return false;
    CPed* owner = self.ped;
    const DodgeballCourtRect rect(m_fMinU, m_fMinV, m_fMaxU, m_fMaxV);
    const CVector at = owner->GetPosition();
    if (m_bKeepInside != 0) {
        CVector p = at;
        for (int i = 0; i < 4; ++i) {
            // Measured on the point as already moved, so a ped past a corner is brought back over
            // both edges.
            const float s = rect.Outside(i, p);
            if (s > 0.0f) p -= rect.normal[i] * s;
        }
        MoveIfSmall(owner, p);
        return true;
    }
    float depth = 0.0f;
    const int edge = rect.NearestEdge(at, depth);
    // In this mode the area is forbidden, and a ped within it is put out through the nearest edge.
    if (rect.Inside(at)) MoveIfSmall(owner, at + rect.normal[edge] * depth);

    ActionIntention* intention = owner->GetActionIntention();
    if (m_bSteer == 0 || intention == nullptr) return true;
    CVector dir = intention->m_IntentionVectors[0];
    // A zero vector has no direction to normalise and means no steering to correct.
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) return true;
    dir.Normalize();
    // Read again because the correction above may just have moved the ped.
    const CVector position = owner->GetPosition();
    // Looks 0.2 ahead. A ped 0.1 outside the edge and heading in at 45 degrees would get about
    // 0.14 closer and 0.14 along, ending 0.04 inside; that depth is taken off and the 0.14 along
    // the edge remains as his new direction.
    CVector q = position + dir * kSteerProbe;
    if (!rect.Inside(q)) return true;
    // Slide along the forbidden edge instead of walking into it.
    float qDepth = 0.0f;
    const int qEdge = rect.NearestEdge(q, qDepth);
    const CVector n = rect.normal[qEdge];
    q += n * qDepth;
    // The ped's own position is also brought onto the edge line, so the difference of the two
    // points runs purely along the edge.
    const CVector onEdge = position - n * rect.Outside(qEdge, position);
    CVector slide = q - onEdge;
    if (slide.x == 0.0f && slide.y == 0.0f && slide.z == 0.0f) {
        // Heading straight at the edge leaves nothing to slide along, so he stops.
        intention->m_fThrottle = 0.0f;
    } else {
        slide.Normalize();
        intention->m_IntentionVectors[0] = slide;
    }
    return true;
}

// ---- keeping the loose ball on the court ----

void CDodgeballBallLocationCollisionTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fMinU = m_fMinV = -0.5f;
    m_fMaxU = m_fMaxV = 0.5f;
    m_fFloorLift = 0.01f;
    m_nUnused = 0;
}

bool CDodgeballBallLocationCollisionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CDodgeballBallLocationCollisionTrack::Update(float) {
    CProjectile* ball = LiveBall();
    // A held ball is not a live projectile, so the track then has nothing to do and simply stays
    // on.
    if (ball == nullptr) return true;
    const DodgeballCourtRect rect(m_fMinU, m_fMinV, m_fMaxU, m_fMaxV);
    // Stand in for the tuning values when none are loaded, so the bounce below has numbers to work
    // with.
    DodgeballPhysicsButes defaults;
    defaults.Reset();
    const DodgeballPhysicsButes& b = DodgeballPhysicsButes::s_pDodgeballPhysicsButes != nullptr
                                         ? *DodgeballPhysicsButes::s_pDodgeballPhysicsButes
                                         : defaults;
    CVector p = ball->GetPosition(), v = ball->m_vecMoveSpeed;
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        const float s = rect.Outside(i, p);
        if (s <= 0.0f) continue;
        const CVector& n = rect.normal[i];
        p -= n * s;
        // Splits the speed into the part across the edge and the part along it. The first is
        // turned round and scaled by the restitution, the second scaled by the tangent factor.
        // With factors of 0.5 and 0.8, a speed of 4 outward and 2 along becomes 2 inward and 1.6
        // along.
        const CVector vn = n * DotProduct(v, n);
        v = (v - vn) * b.m_fTangentKeep + vn * -b.m_fRestitution;
        changed = true;
    }
    const float floor = Game()->GetArena().m_vCentre.z + m_fFloorLift;
    if (p.z < floor) {
        // Set slightly above the floor with a small upward speed, which replaces the downward
        // speed that took it below.
        p.z = floor + 0.001f;
        v.z = 0.01f;
        changed = true;
    }
    // The ball is written to only after a correction, so its free flight is otherwise left alone.
    if (changed) {
        ball->SetPosition(p);
        ball->m_vecMoveSpeed = v;
    }
    return true;
}

// ---- catching ----

void CDodgeballPickupBallTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nSocket = 12;
    m_fOffsetY = m_fOffsetZ = -0.1f;
    // Kept in degrees, as the trees store them; these defaults are converted when the cone test is
    // filled in.
    m_fHalfAngle1 = m_fHalfAngle2 = 180.0f;
    m_fLength = 3.0f;
    m_fTilt = 20.0f;
    m_fRadiusScale = m_fMateChance = m_fEnemyChance = 1.0f;
    m_bConeOption = m_nUnused = 0;
}

bool CDodgeballPickupBallTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CDodgeballPickupBallTrack::Update(float) {
    CDodgeballGame* game = Game();
    CProjectile* ball = LiveBall();
    CPed* owner = DodgeballContextPed(m_pContext);
    if (ball == nullptr || owner == nullptr) return true;
    // Nobody catches off his own half.
    const int surface = MeshSurfaceUnder(owner->GetPosition());
    // A surface of -1 means the ped is off the mesh and does not rule him out. Only a known
    // surface of the wrong kind ends the track.
    if (surface >= 0 && surface != game->GetPedTeamSurfaceType(owner)) return false;
    ConeTest test{owner,
                  m_nSocket,
                  CVector(0.0f, m_fOffsetY, m_fOffsetZ),
                  m_fTilt * kDegrees,
                  m_fLength,
                  m_fHalfAngle1 * kDegrees,
                  m_fHalfAngle2 * kDegrees,
                  ball->GetPosition(),
                  ball->m_vecMoveSpeed,
                  ball->GetBoundRadius(),
                  m_fRadiusScale,
                  m_bConeOption != 0};
    bool hit = s_pConeTest != nullptr && s_pConeTest(test);
    const float r = s_pDraw != nullptr ? s_pDraw() : base::RandomReal();
    const CProjectileInfo* info = CProjectileInfo::GetProjectileInfo(ball->m_nInfoIndex);
    const CEntity* thrower = info != nullptr ? info->m_pOwner.Get() : nullptr;
    float chance = 1.0f;
    // The chance depends on who threw the ball. With no known thrower it stays 1.0.
    if (thrower != nullptr) chance = game->ArePedsOnSameTeam(thrower, owner) ? m_fMateChance : m_fEnemyChance;
    // A draw of 0.7 spoils a catch with a chance of 0.5 but not one with 1.0. The draw is made on
    // each pass through here, hit or not.
    if (r > chance) hit = false;
    if (hit) {
        if (CDodgeballPed* record = game->GetDodgeballPed(owner))
            record->m_nBallTime = static_cast<int>(CTimer::m_snTimeInMilliseconds);
        // A ball lying still never reaches anybody, so a stamp alone would
        // leave it on the floor for good: one lying in reach is taken up.
        if (ball->m_vecMoveSpeed.MagnitudeSqr() < kStillBallSpeed * kStillBallSpeed) PickupBall(owner);
    }
    return true;
}

void CDodgeballPickupBallTrack::PickupBall(CPed* ped) {
    CDodgeballGame* game = Game();
    if (ped == nullptr || game == nullptr) return;
    // A ball somebody holds already is not there to be taken: taking it
    // would put a second ball in play.
    CEntity* current = game->GetBallEntity();
    // An index of 0 or more means that the ball entity is itself one of the players, in other
    // words its holder.
    if (current == nullptr || game->GetPedIndex(current) >= 0) return;
    MARROWFEN_TRACE("CDodgeballPickupBallTrack::PickupBall", game->GetPedIndex(ped));
    // The loose ball has to go before the weapon is made, or there would be two balls for a time.
    if (CProjectile* ball = GetEntityAsProjectile(current)) CProjectileInfo::ExpireProjectile(ball->m_nInfoIndex);
    const int model = CDodgeballGame::FindBallModel();
    if (ped->m_pWeapon == nullptr || model < 0) return;
    CWeapon& weapon = *ped->m_pWeapon;
    // The ped's weapon slot is reused: the old weapon is shut down before the ball model takes its
    // place. Only then are the hand sockets known, since the second one is looked up on the new
    // weapon's own object.
    weapon.Shutdown();
    weapon.Initialise(model, 0);
    const uint32_t hand = GlobalName::RightHand.GetValue();
    weapon.SetAttachInfo(ped->m_pAnimInstance, SocketOf(ped->m_pAnimInstance, hand),
                         SocketOf(weapon.GetAnimObject(), hand));
    weapon.Attach();
    // The expired projectile lingers until the projectiles' update removes
    // it: the ball is looked for afresh, so that it is the holder now.
    game->FindBall();
    game->UpdateBall();
}

// ---- targeting ----

void CDodgeballTargetTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nTarget = Ball;
    m_nUnused = 0;
    m_bKeepAtEnd = 1;
    m_bOnce = 0;
}

bool CDodgeballTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return false;
}

// The target is worked out anew at each update, so it follows the ball or a change of lead. If
// nothing fits the setting, the wanted target is null and an existing one is cleared.
bool CDodgeballTargetTrack::Update(float) {
    const DodgeballOwner self = DodgeballOwnerOf(m_pContext);
    CDodgeballGame* game = self.game;
    const int index = self.index;
    TargetingSystem* targeting = self.ped != nullptr ? self.ped->GetTargetingSystem() : nullptr;
    if (game != nullptr && targeting != nullptr) {
        CEntity* wanted = nullptr;
        if (m_nTarget == Ball) {
            wanted = game->GetBallEntity();
        } else if (index >= 0 && m_nTarget == Lead) {
            wanted = GetPedAsEntity(game->GetPed(game->GetLeadPedIndex(index)));
        } else if (index >= 0 && m_nTarget == OtherLead) {
            wanted = GetPedAsEntity(game->GetPed(game->GetOtherLeadPedIndex(index)));
        }
        // Set only when it differs, so an unchanged target is not set again every frame.
        if (targeting->GetTarget() != wanted) targeting->SetTarget(wanted);
    }
    // With m_bOnce set the track ends after one update, even if the ped had no targeting system.
    return m_bOnce == 0;
}

bool CDodgeballTargetTrack::End() {
    CPed* owner = DodgeballContextPed(m_pContext);
    TargetingSystem* targeting = owner != nullptr ? owner->GetTargetingSystem() : nullptr;
    // Unless the tree asked to keep it, the target is dropped, so a ped does not go on aiming
    // after the track.
    if (m_bKeepAtEnd == 0 && targeting != nullptr) targeting->SetTarget(nullptr);
    return true;
}

// ---- court paths ----

void DodgeballSetPathTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nFrom = Self;
    m_nTo = BallPlace;
}

bool DodgeballSetPathTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Turns a place name into a world position as it is at this moment. Whatever cannot be found, such
// as a missing lead or ball, falls back to the ped's own position, which makes a path to nowhere.
CVector DodgeballSetPathTrack::PlaceFor(int place, int index) {
    CDodgeballGame* game = Game();
    const CPed* self = game != nullptr ? game->GetPed(index) : nullptr;
    const CVector own = self != nullptr ? self->GetPosition() : CVector();
    if (game == nullptr) return own;
    // Mirrors the two fixed areas between the teams: for team 0 the inner place lies at -0.2 and
    // the outer at 0.6, for team 1 at 0.2 and -0.6.
    const float side = DodgeballTeamOf(index) == 0 ? 1.0f : -1.0f;
    switch (place) {
        case InArea: return game->GetArena().GetWorldPos(-0.2f * side, 0.0f, 0.2f);
        case OutArea: return game->GetArena().GetWorldPos(0.6f * side, 0.0f, 0.2f);
        case Enemy: {
            const CPed* lead = game->GetPed(game->GetOtherLeadPedIndex(index));
            return lead != nullptr ? lead->GetPosition() : own;
        }
        case BallPlace: {
            const CEntity* ball = game->GetBallEntity();
            return ball != nullptr ? ball->GetPosition() : own;
        }
        default: return own;
    }
}

bool DodgeballSetPathTrack::Update(float) {
    const DodgeballOwner self = DodgeballOwnerOf(m_pContext);
    if (!self.IsParticipant()) return true;
    CDodgeballPed* record = self.game->GetDodgeballPed(self.index);
    // Written on each update while the track runs, so an end on a moving ball or lead is kept up
    // to date. The ped must be a participant, since the record is used without a further test.
    record->m_vPathStart = PlaceFor(m_nFrom, self.index);
    record->m_vPathEnd = PlaceFor(m_nTo, self.index);
    return true;
}

void DodgeballFollowPathTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fArrival = 0.3f;
    m_nUnused1 = m_nUnused2 = 0;
}

bool DodgeballFollowPathTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Reads the path end afresh each time, so a new place set meanwhile takes effect at once; the path
// start is not used. The team's own surface goes into the steering request, and its result decides
// whether the track goes on.
bool DodgeballFollowPathTrack::Update(float) {
    CDodgeballGame* game = Game();
    CPed* owner = DodgeballContextPed(m_pContext);
    const CDodgeballPed* record = game != nullptr ? game->GetDodgeballPed(owner) : nullptr;
    if (record == nullptr) return false;
    const auto surface = static_cast<uint8_t>(game->GetPedTeamSurfaceType(owner));
    return owner->m_SteeringBehaviour.MakeForTarget(record->m_vPathEnd, kFollowFlags, kFollowSpeed, m_fArrival,
                                                    nullptr, surface);
}
