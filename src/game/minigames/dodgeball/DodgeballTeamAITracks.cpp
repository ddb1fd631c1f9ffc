// The team mates' and the sideline's AI tracks.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/minigames/dodgeball/DodgeballAITracks.h"
#include "game/minigames/dodgeball/DodgeballConditions.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/tuning/GameButes.h"
#include "game/weapons/ProjectileInfo.h"

// Emits a class's stored field table, its name and its layout, which is chained to
// DodgeballBaseAITrack's so that the base's fields are described once. The table's name is pasted
// from the class name, which keeps the tables in this file from clashing.
#define MF_AI_TRACK(Class, ...)                               \
    namespace {                                               \
    const StoredField k##Class##Fields[] = {__VA_ARGS__};     \
    }                                                         \
    ActionTreeName Class::m_MembersClassName(#Class);         \
    AT_DERIVED_TRACK_LAYOUT(Class, DodgeballBaseAITrack, k##Class##Fields)
// For a class that adds no stored fields. C++ has no empty array to stand as its table, so the
// layout is written out with a null table and a count of zero, still linked to the base's layout.
#define MF_AI_PLAIN(Class)                            \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout { &DodgeballBaseAITrack::s_StoredLayout, nullptr, 0, Class::kStoredSize }

// A class's own fields start at 44 and go up by four bytes, one S32 or F32 at a time. These
// offsets describe stored data, so reordering members in a class must not change them.
MF_AI_TRACK(DodgeballSupportAITrack, AT_STORED_FIELD(DodgeballSupportAITrack, m_nUnused2, 44, S32));
MF_AI_TRACK(DodgeballGotoAITrack, AT_STORED_FIELD(DodgeballGotoAITrack, m_nUnused2, 44, S32));
MF_AI_PLAIN(DodgeballIdleAITrack);
MF_AI_TRACK(DodgeballCatchBallTrack, AT_STORED_FIELD(DodgeballCatchBallTrack, m_bEndWhenDead, 44, S32),
            AT_STORED_FIELD(DodgeballCatchBallTrack, m_fDistance, 48, F32),
            AT_STORED_FIELD(DodgeballCatchBallTrack, m_fAngle, 52, F32),
            AT_STORED_FIELD(DodgeballCatchBallTrack, m_fSpeed, 56, F32),
            AT_STORED_FIELD(DodgeballCatchBallTrack, m_nSpeedOp, 60, S32));
MF_AI_TRACK(DodgeballFaceLeadTrack, AT_STORED_FIELD(DodgeballFaceLeadTrack, m_bEndWhenFacing, 44, S32));
MF_AI_TRACK(DodgeballSidelineAITrack, AT_STORED_FIELD(DodgeballSidelineAITrack, m_fMinArrival, 44, F32),
            AT_STORED_FIELD(DodgeballSidelineAITrack, m_fMaxArrival, 48, F32),
            AT_STORED_FIELD(DodgeballSidelineAITrack, m_nUnused2, 52, S32));
MF_AI_PLAIN(DodgeballSidelineLeadAITrack);
#undef MF_AI_TRACK
#undef MF_AI_PLAIN

namespace {

constexpr float kTeamPi = 3.1415927f;

// The formation's distances.
constexpr float kFollowOutLeadFactor = 0.6f;
constexpr float kSupportEdge = 0.4f;        // kept inside each court edge
// Measured from the centre line into the team's own half. GetIdealPedPos applies it after the
// court edges, so it wins if the two ever disagree.
constexpr float kSupportCentre = 1.0f;      // kept off the centre line
constexpr float kSupportFrontCentre = 2.0f;  // the front man's
// The sideline's.
constexpr float kRangeStop = 0.1f;
constexpr float kRangeMul = 0.8f;
constexpr float kSidelineCentre = 0.5f;     // beyond the centre line
// This and the next margin carry the sign of TeamFrameRect::Inside, where negative means outside.
// A value of -1 is therefore a place one unit beyond the edge.
constexpr float kSidelineOuter = -1.0f;     // at most this far outside the outer edge
constexpr float kSidelineCourt = -1.0f;     // at least this far outside the court
constexpr uint32_t kPassBurstMs = 500;

// An axis-aligned rectangle of the court frame from two opposite corners,
// with inward normals; s >= 0 inside an edge.
struct TeamFrameRect {
    // Edges 0 and 1 are the low and high ends along the width axis, 2 and 3 those along the length
    // axis. With a low end of -3 and a high end of 3, both offsets are -3, and a point at 2 lies 5
    // inside edge 0 and 1 inside edge 1.
    CVector normal[4];
    float offset[4] = {};
    CVector mid[4];
    TeamFrameRect(const CDodgeballArena& arena, const CVector& a, const CVector& b) {
        const CVector axes[2] = {arena.m_vWidthAxis, arena.m_vLengthAxis};
        CVector centre = (a + b) * 0.5f;
        centre.z = 0.0f;
        for (int i = 0; i < 2; ++i) {
            const CVector& x = axes[i];
            // Taking the smaller and larger projection lets the two corners come in either order.
            const float lo = std::min(DotProduct(x, a), DotProduct(x, b));
            const float hi = std::max(DotProduct(x, a), DotProduct(x, b));
            const float c = DotProduct(x, centre);
            normal[2 * i] = x;
            offset[2 * i] = lo;
            mid[2 * i] = centre + x * (lo - c);
            normal[2 * i + 1] = x * -1.0f;
            offset[2 * i + 1] = -hi;
            mid[2 * i + 1] = centre + x * (hi - c);
        }
    }
    float Inside(int edge, const CVector& p) const { return DotProduct(normal[edge], p) - offset[edge]; }
};

// Pushes p at least margin inside the rectangle of the court frame that a
// and b span, edge by edge in TeamFrameRect's order; asked for six team
// mates each frame, it builds no rectangle.
void TeamKeepInside(const CDodgeballArena& arena, const CVector& a, const CVector& b, float margin, CVector& p) {
    for (const CVector* axis : {&arena.m_vWidthAxis, &arena.m_vLengthAxis}) {
        const CVector& x = *axis;
        const float da = DotProduct(x, a), db = DotProduct(x, b);
        const float lo = std::min(da, db), hi = std::max(da, db);
        // The axes must be of unit length for a push to land exactly on the margin. With a low end
        // of 0 and a margin of 0.4, a point at 0.1 moves by 0.3 to 0.4.
        const float low = DotProduct(x, p) - lo;
        if (low < margin) p += x * (margin - low);
        // Measured again after the low push, so in a rectangle narrower than two margins the high
        // edge has the last word.
        const float high = hi - DotProduct(x, p);
        if (high < margin) p -= x * (margin - high);
    }
}

bool TeamInGame(const CDodgeballGame& game, int index) { return game.GetPedFlags(index).Test(DodgeballFlags::InGame); }

CVector TeamHorizontal(CVector v) {
    v.z = 0.0f;
    return v;
}

// Walks from the game to the ball, its projectile and that projectile's record, passing a null
// along at each step, so a caller needs one test. A ball whose record is no longer active also
// counts as null.
CProjectile* TeamLiveBall(CDodgeballGame* game) {
    CProjectile* ball = game != nullptr ? GetEntityAsProjectile(game->GetBallEntity()) : nullptr;
    const CProjectileInfo* info = ball != nullptr ? CProjectileInfo::GetProjectileInfo(ball->m_nInfoIndex) : nullptr;
    return info != nullptr && info->m_bActive ? ball : nullptr;
}

void TeamClearIntention(CPed* ped) {
    if (ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr) intention->Clear();
}

}  // namespace

// ---- support ------------------------------------------------------------------

CVector DodgeballSupportAITrack::GetIdealPedPos(int i) {
    // Works out a place from the lead's position plus an offset taken from the starting formation,
    // then forces it into the team's own half. It reads the game afresh at each call and keeps no
    // state, so the place follows the lead from frame to frame. Without a game, or with an index
    // out of range, the result is a default vector.
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr || i < 0 || i >= kDodgeballPlayers) return CVector();
    const CDodgeballArena& arena = game->GetArena();
    const CVector& B = arena.m_vWidthAxis;
    const CVector& A = arena.m_vLengthAxis;
    const CVector& O = arena.m_vCentre;
    const int team = DodgeballTeamOf(i);
    const int first = team * kDodgeballTeamSize;
    const int lead = game->GetLeadPedIndex(i);
    // Both are positions within the team. The masks with 3 below wrap them round, which relies on
    // a team having four members.
    const int m = i - first, l = lead - first;
    int n = 0;
    for (int k = 0; k < kDodgeballTeamSize; ++k) n += TeamInGame(*game, first + k) ? 1 : 0;
    const bool leadIn = TeamInGame(*game, lead);
    const bool otherOut = !TeamInGame(*game, game->GetOtherLeadPedIndex(i));

    CVector offset;
    bool front = false;
    // The formation hangs on the lead while he is in, or when fewer than three are left. Otherwise
    // the members still in spread out by their own numbers.
    if (n < 3 || leadIn) {
        // Looks round the team from the man after the lead for the first other member still in,
        // then compares numbers with him. With lead 0 and members 1 and 2 in, member 1 finds 2 and
        // takes start place 1, while member 2 finds 1 and takes place 2.
        int j = (l + 3) & 3;
        for (int step = 1; step <= 3; ++step) {
            const int c = (l + step) & 3;
            j = c;
            if (c != m && TeamInGame(*game, first + c)) break;
        }
        const int k = m > j ? 2 : 1;
        // Start place 0 is the origin of the formation, so the difference is the spacing the team
        // had from its first man at the start, carried over to wherever the lead is now.
        offset = arena.m_vStartPos[first + k] - arena.m_vStartPos[first];
    } else {
        // Here the place follows from the member number in the ped's flags. Number 0 gets a zero
        // offset, stands on the base point itself and is held further off the centre line as the
        // front man.
        const int k = game->GetPedFlags(i).GetMember();
        offset = arena.m_vStartPos[first + k] - arena.m_vStartPos[first];
        front = k == 0;
    }
    // With the other team's lead out, the formation is mirrored across the width and keeps its
    // length part: an offset of 3 in width and 1 in length becomes -3 and 1.
    if (otherOut) offset = B * -DotProduct(offset, B) + A * DotProduct(offset, A);

    const CPed* leadPed = game->GetPed(lead);
    CVector base = leadPed != nullptr ? leadPed->GetPosition() : O;
    // This is the same case as the else branch above. A lead who is out stands off the court, so
    // his movement along the length counts for only 0.6: at 5 from the centre the base lies at 3.
    // His width position is taken whole.
    if (n > 2 && !leadIn) {
        const CVector r = base - O;
        base = O + B * DotProduct(r, B) + A * (kFollowOutLeadFactor * DotProduct(r, A));
    }
    CVector out = base + offset;

    TeamKeepInside(arena, arena.m_vFarCorner, arena.m_vNearCorner, kSupportEdge, out);
    // Points into the team's own half, which lies on the negative width side for team 0 and on the
    // positive side for team 1.
    const CVector c = team == 0 ? B * -1.0f : B;
    const float plane = DotProduct(c, O) + (front ? kSupportFrontCentre : kSupportCentre);
    const float at = DotProduct(c, out);
    // For team 0 with the centre at 0, a place at width -0.3 gives 0.3 against a plane of 1.0 and
    // is pushed 0.7 further, to -1.0.
    if (at < plane) out += c * (plane - at);
    out.z = O.z;
    return out;
}

bool DodgeballSupportAITrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    // Drawn once for each run of the track, so a mate keeps one stopping distance while it lasts
    // and different mates usually stop at different ones.
    m_fArrival = CGeneral::GetRandomNumberInRange(0.75f, 2.0f);
    return true;
}

bool DodgeballSupportAITrack::Update(float) {
    if (Owner() == nullptr || Game() == nullptr || m_nIndex < 0) return false;
    // The result is ignored on purpose of the loop: the lead keeps moving, so reaching the place
    // does not end the track.
    UpdateMoveOrFace(GetIdealPedPos(m_nIndex), m_fArrival);
    return true;
}

// ---- goto, idle ---------------------------------------------------------------------

bool DodgeballGotoAITrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    m_fArrival = 0.75f;
    TeamClearIntention(Owner());
    return true;
}

bool DodgeballGotoAITrack::Update(float) {
    CDodgeballGame* game = Game();
    if (Owner() == nullptr || game == nullptr) return false;
    const int team = DodgeballTeamOf(m_nIndex);
    // The start places are stored team by team, so this is the first place of the ped's own team.
    // Unlike the support track, the result of the move decides whether the track goes on.
    return UpdateMoveOrFace(game->GetArena().m_vStartPos[team * kDodgeballTeamSize], m_fArrival);
}

bool DodgeballIdleAITrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    TeamClearIntention(Owner());
    return true;
}

bool DodgeballIdleAITrack::Update(float) {
    // Repeated each update, not only in Begin, so that intentions set in between do not last while
    // the ped idles.
    TeamClearIntention(Owner());
    return true;
}

// ---- catch ------------------------------------------------------------------------

void DodgeballCatchBallTrack::Reset() {
    DodgeballBaseAITrack::Reset();
    m_bEndWhenDead = 0;
    m_fDistance = 10.0f;
    m_fAngle = 270.0f;
    m_fSpeed = 0.01f;
    m_nSpeedOp = 5;
}

bool DodgeballCatchBallTrack::Update(float) {
    CDodgeballGame* game = Game();
    CPed* owner = Owner();
    const CEntity* ballEntity = game != nullptr ? game->GetBallEntity() : nullptr;
    if (ballEntity == nullptr || owner == nullptr) return true;
    // The clearing has to come before the steering and the catch request below, which would
    // otherwise be wiped. Steering to his own position keeps the ped where he is.
    TeamClearIntention(owner);
    UpdateMoveOrFace(owner->GetPosition(), 0.1f);

    CProjectile* live = TeamLiveBall(game);
    if (live != nullptr) {
        const CVector p = live->GetPosition();
        const CVector v = live->m_vecMoveSpeed;
        // Reach is tested against the ball's present place and its place one time step on, so a
        // ball about to arrive can already be caught.
        const CVector next = p + v * CTimer::ms_fTimeStep;
        const float speed = v.Magnitude();
        // The angle between the ball's way in and the ped's facing, on the ground plane. A ball
        // flying straight at his front differs from his facing by half a turn and gives 0. The
        // result cannot exceed 180 degrees, so the default limit of 270 lets every direction
        // through.
        const float a = kTeamPi - std::fabs(CGeneral::AngleDiff(CGeneral::GetYaw(TeamHorizontal(v)),
                                                            CGeneral::GetYaw(TeamHorizontal(owner->GetForwardVector()))));
        const CVector at = owner->GetPosition();
        const bool near = TeamHorizontal(at - p).Magnitude() < m_fDistance || TeamHorizontal(at - next).Magnitude() < m_fDistance;
        const bool holds = game->GetPedFlags(m_nIndex).Test(DodgeballFlags::HasBall);
        const bool airborne = p.z - game->GetArena().m_vCentre.z > 0.3f;
        if (!holds && near && a * 180.0f / kTeamPi < m_fAngle && airborne &&
            Conditional::CompareFloat(speed, m_fSpeed, m_nSpeedOp))
            Request(owner, ActionIntention::DGB_CATCH);
    }
    // A dead ball ends the track only if the tree asked for that; otherwise it waits for the next
    // live one.
    return !(live == nullptr && m_bEndWhenDead != 0);
}

// ---- face the lead ------------------------------------------------------------------

bool DodgeballFaceLeadTrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    // The lead is looked up once. If the lead changes while the track runs, the ped goes on facing
    // the old one until the track begins again.
    m_nLead = Game() != nullptr && m_nIndex >= 0 ? Game()->GetLeadPedIndex(m_nIndex) : -1;
    return true;
}

bool DodgeballFaceLeadTrack::Update(float) {
    CPed* owner = Owner();
    const CPed* lead = Game() != nullptr ? Game()->GetPed(m_nLead) : nullptr;
    ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr;
    if (lead == nullptr || intention == nullptr) return true;
    CVector d = TeamHorizontal(lead->GetPosition() - owner->GetPosition());
    CVector f = TeamHorizontal(owner->GetForwardVector());
    d.Normalize();
    f.Normalize();
    intention->m_IntentionVectors[0] = intention->m_IntentionVectors[1] = d;
    // Both vectors are flat and of unit length, so the product is the cosine of the angle between
    // them, and 0.95 is about 18 degrees. Inside that the throttle is dropped; outside it a light
    // throttle of 0.3 goes towards the lead.
    if (DotProduct(d, f) > 0.95f) {
        intention->m_fThrottle = 0.0f;
        return m_bEndWhenFacing == 0;
    }
    intention->m_fThrottle = 0.3f;
    return true;
}

// ---- sideline ------------------------------------------------------------------------

void DodgeballSidelineAITrack::Reset() {
    DodgeballBaseAITrack::Reset();
    m_fMinArrival = 0.3f;
    m_fMaxArrival = 1.0f;
    m_nUnused2 = 0;
}

bool DodgeballSidelineAITrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    m_fArrival = CGeneral::GetRandomNumberInRange(m_fMinArrival, m_fMaxArrival);
    m_nPassTimer = 0;
    CDodgeballGame* game = Game();
    if (game == nullptr || m_nIndex < 0 || m_nIndex >= kDodgeballPlayers) return true;
    DodgeballFlags flags = game->GetPedFlags(m_nIndex);
    // A ped gets his sideline slot once and keeps it on later runs, so those already out do not
    // change places when another joins them.
    if (!flags.Test(DodgeballFlags::SlotAssigned)) {
        const int first = DodgeballTeamOf(m_nIndex) * kDodgeballTeamSize;
        int out = 0;
        for (int k = 0; k < kDodgeballTeamSize; ++k) out += TeamInGame(*game, first + k) ? 0 : 1;
        // The count includes this ped, so he must be marked out before the track begins. The first
        // man out counts 1 and gets slot 0, the third gets slot 2. The mask keeps the value within
        // the two bits it is stored in.
        const uint32_t slot = static_cast<uint32_t>(out - 1) & 3u;
        flags.m_nBits = (flags.m_nBits & ~(3u << DodgeballFlags::Internal1)) | (slot << DodgeballFlags::Internal1);
        flags.Set(DodgeballFlags::SlotAssigned, true);
        // The flags were changed in a local copy and take effect only through this call.
        game->SetPedFlags(m_nIndex, flags);
    }
    return true;
}

CVector DodgeballSidelineAITrack::GetIdealPedPos(int i) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr || i < 0 || i >= kDodgeballPlayers) return CVector();
    const CDodgeballArena& arena = game->GetArena();
    const CVector& B = arena.m_vWidthAxis;
    const CVector& A = arena.m_vLengthAxis;
    const CVector& O = arena.m_vCentre;
    const int team = DodgeballTeamOf(i);
    const CPed* enemy = game->GetPed(game->GetOtherLeadPedIndex(i));
    const CVector e = enemy != nullptr ? enemy->GetPosition() : O;
    const float W = DotProduct(B, arena.m_vFarCorner - arena.m_vNearCorner);
    const float L = DotProduct(A, arena.m_vNearCorner - arena.m_vFarCorner);
    const int slot = static_cast<int>((game->GetPedFlags(i).m_nBits >> DodgeballFlags::Internal1) & 3u);
    CVector out;
    if (slot == 0) {
        // Along the court's side, across from the other lead.
        const float s = team == 0 ? 1.0f : -0.68f;
        float b = DotProduct(A, e - O);
        const float r = -0.5f * L - kRangeStop;
        if (b < -r) b = -r;
        if (b > r) b = r;
        out = O + B * (s * (0.5f * W + 0.1f)) - A * (kRangeMul * b);
    } else {
        // Slot 1 takes one end of the court and slots 2 and 3 the opposite one, in both cases
        // level with the other team's lead across the width.
        const float end = slot == 1 ? 0.5f * L + 0.1f : -(0.5f * L + 0.1f);
        out = O + B * DotProduct(B, e - O) + A * end;
    }
    FixupPos(team, out);
    return out;
}

// Corrects a place in three steps: past the centre line, not too far outside the outer rectangle,
// and clear of the court itself. The steps run in this order on the same point, so a later one can
// override an earlier one.
void DodgeballSidelineAITrack::FixupPos(int team, CVector& pos) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return;
    const CDodgeballArena& arena = game->GetArena();
    const CVector& O = arena.m_vCentre;
    // Points into the opponents' half, the reverse of the direction the support track uses,
    // because players who are out stand round the other team's side.
    const CVector c = team == 0 ? arena.m_vWidthAxis : arena.m_vWidthAxis * -1.0f;
    const float beyond = DotProduct(c, pos - O);
    // A place only 0.2 past the centre line is pushed on by 0.3.
    if (beyond < kSidelineCentre) pos += c * (kSidelineCentre - beyond);

    const TeamFrameRect outer(arena, arena.m_vOuterFarCorner, arena.m_vOuterNearCorner);
    for (int e = 0; e < 4; ++e) {
        const float s = outer.Inside(e, pos);
        if (s < kSidelineOuter) pos += outer.normal[e] * (kSidelineOuter - s);
    }

    const TeamFrameRect court(arena, arena.m_vFarCorner, arena.m_vNearCorner);
    bool within = true;
    int nearest = -1;
    float nearestS = 0.0f;
    for (int e = 0; e < 4; ++e) {
        // Leaves out an edge whose middle lies more than 2 back on the team's own side. Without
        // this a place could be pushed out over the team's own back line.
        if (DotProduct(c, court.mid[e] - TeamHorizontal(O)) < -2.0f) continue;
        const float s = court.Inside(e, pos);
        // One edge passed by more than the margin is enough to be clear of the court. Otherwise
        // the edge that needs the shortest push is remembered.
        if (s < kSidelineCourt) within = false;
        else if (s > kSidelineCourt && (nearest < 0 || s < nearestS)) nearest = e, nearestS = s;
    }
    // The normals face inward, so a negative factor moves outward. A place 0.3 inside the nearest
    // edge moves by -1.3 and ends one unit outside it.
    if (within && nearest >= 0) pos += court.normal[nearest] * (kSidelineCourt - nearestS);
    pos.z = O.z;
}

bool DodgeballSidelineAITrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr || Game() == nullptr || m_nIndex < 0) return false;
    UpdateMoveOrFace(GetIdealPedPos(m_nIndex), m_fArrival, 0.7f * 0.25f);
    if (!CDodgeballGame::HoldsWeaponModel(owner)) {
        m_nPassTimer = 0;
        return true;
    }
    // Zero doubles as "not running". While the ped holds the ball, passes are requested for 500
    // ms, then one update goes by without a request as the timer returns to zero, and the next
    // update starts a new burst.
    if (m_nPassTimer == 0) m_nPassTimer = Now();
    if (Now() < m_nPassTimer + kPassBurstMs) Request(owner, ActionIntention::DGB_PASS);
    else m_nPassTimer = 0;
    return true;
}

// ---- sideline lead ------------------------------------------------------------------

bool DodgeballSidelineLeadAITrack::Begin(ActionContext* context) {
    DodgeballBaseAITrack::Begin(context);
    m_nAction = 0;
    m_nActionStart = 0;
    m_fDrawn = CGeneral::GetRandomNumberInRange(0.3f, 1.0f);
    m_nUnused2 = 0;
    return true;
}

// The fourth strategy takes part only when the team's special meter is above the tuned threshold;
// at or below it, its weight is zero. Without a game the meter counts as zero.
int DodgeballSidelineLeadAITrack::PickAttackStrategy() const {
    const DodgeballAIButes& butes = Butes();
    CDodgeballGame* game = Game();
    const float meter = game != nullptr ? game->GetSpecialMeter(DodgeballTeamOf(m_nIndex)) : 0.0f;
    const float weights[4] = {butes.m_f144, butes.m_f148, butes.m_f152,
                              meter > static_cast<float>(butes.m_i104) ? butes.m_f156 : 0.0f};
    return WeightedDraw(weights, 4, 1, 5);
}

bool DodgeballSidelineLeadAITrack::Update(float) {
    CPed* owner = Owner();
    CDodgeballGame* game = Game();
    if (owner == nullptr || game == nullptr || m_nIndex < 0) return false;
    int e = Elapsed(m_nActionStart);
    // Zero means nothing chosen yet. The end of this method turns a zero into action 5, so the
    // draw happens only in the first full update after Begin.
    if (m_nAction == 0) {
        m_nAction = PickAttackStrategy();
        m_nActionStart = Now();
        e = 0;
    }
    const bool hasBall = CDodgeballGame::HoldsWeaponModel(owner);
    switch (m_nAction) {
        case 1:
        case 3:
        case 4:
            SetStrength(owner, 0.0f);
            Request(owner, m_nAction == 3 ? ActionIntention::DGB_PASS : ActionIntention::DGB_THROW);
            if (m_nAction == 4) Request(owner, ActionIntention::TURBO);
            // The ball leaving his hands is the sign that the throw or pass took place. The zero
            // becomes action 5 further down in the same update, so he goes on to ask for a switch.
            if (!hasBall) m_nAction = 0;
            break;
        case 2: {
            SetStrength(owner, 0.0f);
            if (m_nActionStart == 0) m_nActionStart = Now(), e = 0;
            Request(owner, ActionIntention::DGB_JUMP);
            ActionController* controller = owner->GetActionController();
            // The start time is moved up until the jump is really playing, so the elapsed time
            // measures the jump and not the wait for it. The throw is requested once that time
            // passes the tuned delay.
            if (controller == nullptr || !controller->IsPlaying(GlobalName::JumpActions, true, true)) {
                m_nActionStart = Now();
            } else if (e > Butes().m_i96) {
                Request(owner, ActionIntention::DGB_THROW);
            }
            if (!hasBall) m_nAction = 0, m_nActionStart = 0;
            break;
        }
        case 5:
            SetStrength(owner, 0.0f);
            Request(owner, ActionIntention::DGB_SWITCH);
            // Once he is no longer lead, or has nobody to switch with, the action drops to zero
            // and is set to 5 again below with a new start time.
            if (!game->GetPedFlags(m_nIndex).Test(DodgeballFlags::IsLead) || game->IsOnlyPlayerOnTeam(m_nIndex))
                m_nAction = 0;
            break;
        default: m_nAction = 0; break;
    }
    if (m_nAction == 0) {
        m_nAction = 5;
        m_nActionStart = Now();
    }
    return true;
}
