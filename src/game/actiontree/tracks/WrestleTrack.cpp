/*
 * Steers a ped inside a rectangular area around the opponent its targeting system has picked.
 * Begin turns strafing on, and Update writes a move direction, a direction to the opponent and a
 * throttle into the ped's ActionIntention. Distance chooses between closing in, standing and
 * backing off; being too close or scoring badly in ScorePos makes Update rate the nearby spots and
 * keep the winner in m_vecDest, which later updates head for until it is reached or times out. End
 * stops the movement and the strafing.
 */
#include "game/actiontree/tracks/WrestleTrack.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/WrestlingPoint.h"
#include "game/weapons/TargetingSystem.h"

namespace {

// The offsets must match those in the header. The context, destination and choice time have no row
// because Begin and Update set them at run time.
const StoredField kWrestleFields[] = {
    AT_STORED_FIELD(WrestleTrack, m_fTooClose, 24, F32),
    AT_STORED_FIELD(WrestleTrack, m_fApproach, 28, F32),
    AT_STORED_FIELD(WrestleTrack, m_fThrottle, 32, F32),
    AT_STORED_FIELD(WrestleTrack, m_fClearance, 36, F32),
    AT_STORED_FIELD(WrestleTrack, m_fOpponentWeight, 40, F32),
    AT_STORED_FIELD(WrestleTrack, m_fEdgeMargin, 44, F32),
    AT_STORED_FIELD(WrestleTrack, m_fEdgeWeight, 48, F32),
    AT_STORED_FIELD(WrestleTrack, m_fCornerRadius, 52, F32),
    AT_STORED_FIELD(WrestleTrack, m_fCornerWeight, 56, F32),
    AT_STORED_FIELD(WrestleTrack, m_nUnused, 60, S32),
};

// Keeps diagonal directions at unit length: at range 1.5 a diagonal step moves about 1.06 on both
// axes.
constexpr float kDiagonal = 0.70710677f;
// The candidate directions, in the order ties are settled.
constexpr float kCandidateDirs[8][2] = {{0.0f, -1.0f},      {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal},
                                        {1.0f, 0.0f},       {-1.0f, 0.0f},           {kDiagonal, kDiagonal},
                                        {-kDiagonal, kDiagonal}, {0.0f, 1.0f}};
constexpr float kCandidateRanges[2] = {1.5f, 3.0f};
constexpr float kNoScore = -1.0e11f;

// The opponent: the targeting system's best target, when it is a ped.
CPed* Opponent(const CPed* owner) {
    const TargetingSystem* targeting = owner->GetTargetingSystem();
    CEntity* best = targeting != nullptr ? targeting->GetBestTarget() : nullptr;
    // The cast below is valid for a ped alone, so another kind of target counts as no opponent.
    if (best == nullptr || best->GetType() != ENTITY_TYPE_PED) return nullptr;
    return static_cast<CPed*>(best);
}

CVector UnitTo(const CVector& from, const CVector& to) {
    CVector v = to - from;
    v.Normalize();
    return v;
}

}  // namespace

AT_TRACK_LAYOUT(WrestleTrack, kWrestleFields);
ActionTreeName WrestleTrack::m_MembersClassName("WrestleTrack");

float WrestleTrack::EnemyToPathSizeFactor = 1.0f;
float WrestleTrack::EnemyToPathWightFactor = 1.0f;
float WrestleTrack::DirFromEnemyFactor = 0.5f;
int32_t WrestleTrack::FollowDestTime = 1000;
float WrestleTrack::ReachedDestDist = 0.5f;
float WrestleTrack::ScoreThreshild = -0.7f;

CPed* WrestleTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

// These values repeat the header's initialisers; change both together.
void WrestleTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fTooClose = 1.0f;
    m_fApproach = 2.0f;
    m_fThrottle = 1.0f;
    m_fClearance = 1.0f;
    m_fOpponentWeight = 1.0f;
    m_fEdgeMargin = 1.0f;
    m_fEdgeWeight = 1.0f;
    m_fCornerRadius = 2.0f;
    m_fCornerWeight = 1.0f;
    m_nUnused = 0;
}

bool WrestleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nChoiceTime = 0;
    if (CPed* owner = Owner()) owner->m_bStrafeLocomotion = true;
    return true;
}

float WrestleTrack::ScorePos(const CVector& q, const CVector& p, const CPed* opponent) const {
    float score = 0.0f;
    const float rc = m_fClearance;
    // The two points are opposite corners in either order, so they are sorted per axis.
    const float loX = std::min(g_WrestlingPoint[0].x, g_WrestlingPoint[1].x);
    const float hiX = std::max(g_WrestlingPoint[0].x, g_WrestlingPoint[1].x);
    const float loY = std::min(g_WrestlingPoint[0].y, g_WrestlingPoint[1].y);
    const float hiY = std::max(g_WrestlingPoint[0].y, g_WrestlingPoint[1].y);
    CVector b;
    if (opponent != nullptr) {
        b = opponent->GetPosition();
        const float e = (b - q).Magnitude();
        // Passing the test means rc is above 0, so the division is sound. With rc 1 and the
        // opponent 0.25 from q, the cost is 0.75.
        if (rc - e > 0.0f) score -= (rc - e) / rc * m_fOpponentWeight;
    }
    const float margin = m_fEdgeMargin;
    // Cost grows with depth into the margin and on past the edge: with loX 0 and margin 1, x 0.4
    // costs 0.6 and x -1 costs 2. The margin is a divisor, so it must not be 0.
    for (float depth : {loX + margin - q.x, loY + margin - q.y, q.x + margin - hiX, q.y + margin - hiY}) {
        if (depth > 0.0f) score -= depth / margin * m_fEdgeWeight;
    }
    for (const CVector& corner : {CVector(loX, loY, q.z), CVector(hiX, loY, q.z), CVector(loX, hiY, q.z),
                                  CVector(hiX, hiY, q.z)}) {
        // Added to the edge costs: 0.5 from a corner of radius 2 costs another 0.75.
        const float c = (q - corner).Magnitude();
        if (m_fCornerRadius - c > 0.0f) score -= (m_fCornerRadius - c) / m_fCornerRadius * m_fCornerWeight;
    }
    if (opponent != nullptr) {
        // An opponent standing across the way there.
        const CVector u = UnitTo(p, q);
        // Distance along the way at which the opponent is nearest; behind p or beyond q it blocks
        // nothing. From (0,0) to (3,0) with the opponent at (1,0.4), t is 1 and k is 0.4, costing
        // 0.6 at the defaults.
        const float t = DotProduct(u, b - p);
        if (t > 0.0f && t < (q - p).Magnitude()) {
            const float k = (b - (p + u * t)).Magnitude();
            const float reach = EnemyToPathSizeFactor * rc;
            if (reach - k > 0.0f) score -= (reach - k) / rc * m_fOpponentWeight * EnemyToPathWightFactor;
        }
    }
    const CVector middle((loX + hiX) * 0.5f, (loY + hiY) * 0.5f, q.z);
    // A slight pull to the middle, 0.03 at 3 units away, which separates spots that are otherwise
    // equal.
    score -= 0.01f * (q - middle).Magnitude();
    // Adds 0.5 for moving straight away from the opponent, takes 0.5 for moving straight at it,
    // and gives 0 for sideways.
    if (opponent != nullptr) score += DirFromEnemyFactor * DotProduct(UnitTo(b, p), UnitTo(p, q));
    return score;
}

bool WrestleTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return true;
    const CPed* opponent = Opponent(owner);
    // Returning true keeps the track running, so steering starts once a ped is targeted.
    if (opponent == nullptr) return true;
    ActionIntention* intention = owner->GetActionIntention();
    if (intention == nullptr) return true;
    const CVector p = owner->GetPosition();
    CVector toOpponent = opponent->GetPosition() - p;
    const float d = toOpponent.Magnitude();
    toOpponent.Normalize();

    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    const bool following = now - m_nChoiceTime < static_cast<uint32_t>(FollowDestTime) &&
                           (m_vecDest - p).Magnitude() >= ReachedDestDist;
    intention->m_fThrottle = m_fThrottle;
    intention->m_IntentionVectors[1] = toOpponent;
    bool choose = false;
    // Tested first so the distance bands don't pull the ped off its chosen spot. At the defaults
    // it closes in above 2, backs off below 1 and stands in between.
    if (following) {
        intention->m_IntentionVectors[0] = UnitTo(p, m_vecDest);
    } else if (d > m_fApproach) {
        intention->m_IntentionVectors[0] = toOpponent;
    } else if (d < m_fTooClose) {
        intention->m_IntentionVectors[0] = -toOpponent;
        choose = true;
    } else {
        intention->m_IntentionVectors[0] = CVector();
        intention->m_fThrottle = 0.0f;
    }
    // Checked while following too, so a new spot can be chosen before the old one is reached.
    if (ScorePos(p, p, opponent) < ScoreThreshild) choose = true;
    if (!choose) return true;

    float best = kNoScore;
    CVector winner = p;
    for (float range : kCandidateRanges) {
        for (const auto& dir : kCandidateDirs) {
            const CVector q = p + CVector(dir[0], dir[1], 0.0f) * range;
            const float score = ScorePos(q, p, opponent);
            // The strict comparison leaves a tie with the earlier candidate, so the shorter range
            // wins.
            if (score > best) {
                best = score;
                winner = q;
            }
        }
    }
    intention->m_IntentionVectors[0] = UnitTo(p, winner);
    m_vecDest = winner;
    m_nChoiceTime = now;
    return true;
}

bool WrestleTrack::End() {
    if (CPed* owner = Owner()) {
        if (ActionIntention* intention = owner->GetActionIntention()) {
            // Otherwise the last direction and throttle would stay in the intention after the
            // track ends.
            intention->m_IntentionVectors[0] = CVector();
            intention->m_fThrottle = 0.0f;
        }
        owner->m_bStrafeLocomotion = false;
    }
    return true;
}
