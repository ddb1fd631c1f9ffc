/*
 * Answers the action tree's questions about a dodgeball match: ball count and state, places on the
 * court, players still in, flags, messages and distances. The stored layouts tell the loader where
 * each condition's parameters lie, and Match compares them with the game reached through
 * g_pDodgeballGame. Without a game every Match returns false, even where the parameters ask for
 * the negative. Conditions about a particular ped take him from the context. Evaluation is not
 * always a pure read: the pickup condition rewrites player flags, and asking for the ball entity
 * can make the game search for or reset the ball.
 */
#include "game/minigames/dodgeball/DodgeballConditions.h"

#include <cstring>
#include <iterator>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/ColModel.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"

const char* const s_DodgeballTargetEnumStrings[3] = {"Ball", "Lead", "OtherLead"};
const char* const s_DodgeballAreaEnumStrings[3] = {"MySide", "EnemySide", "BothSides"};
const char* const s_DodgeballTurnEnumStrings[5] = {"Switch", "First", "Second", "None", "All"};
const char* const s_DodgeballBallStateEnumStrings[9] = {"Resting", "Moving",  "FirstTeam", "SecondTeam", "Bounced",
                                                        "Rolling", "HitEnemy", "MyTeam",   "EnemyTeam"};
const char* const s_DodgeballPathDestStrings[5] = {"self", "in area", "out area", "enemy", "ball"};

// Defines a condition's field table, its class name and a layout chained to that of Condition. The
// byte count must cover the last field: 12 holds two 4-byte fields at offsets 4 and 8. Changing a
// field means changing its offset, its kind and this size together.
#define MF_COND(Class, bytes, ...)                                                  \
    namespace {                                                                    \
    const StoredField k##Class##Fields[] = {__VA_ARGS__};                          \
    }                                                                              \
    ActionTreeName Class::m_MembersClassName(#Class);                              \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, k##Class##Fields, \
                                                std::size(k##Class##Fields), bytes}

MF_COND(DodgeballBallCountCond, 12, AT_STORED_FIELD(DodgeballBallCountCond, m_nCount, 4, S32),
        AT_STORED_FIELD(DodgeballBallCountCond, m_nOp, 8, S32));
// Match reads no parameter here; the field only accounts for the four stored bytes after offset 4.
MF_COND(DodgeballCanPathToCond, 8, AT_STORED_FIELD(DodgeballCanPathToCond, m_nUnused, 4, S32));
MF_COND(DodgeballAttackTimeCond, 12, AT_STORED_FIELD(DodgeballAttackTimeCond, m_fMilliseconds, 4, F32),
        AT_STORED_FIELD(DodgeballAttackTimeCond, m_nOp, 8, S32));
MF_COND(DodgeballCanPickupCond, 8, AT_STORED_FIELD(DodgeballCanPickupCond, m_fDistance, 4, F32));
MF_COND(DodgeballPlayersInCond, 16, AT_STORED_FIELD(DodgeballPlayersInCond, m_nCount, 4, S32),
        AT_STORED_FIELD(DodgeballPlayersInCond, m_nTeam, 8, S32),
        AT_STORED_FIELD(DodgeballPlayersInCond, m_nOp, 12, S32));
MF_COND(DodgeballAttackerDistCond, 12, AT_STORED_FIELD(DodgeballAttackerDistCond, m_fDistance, 4, F32),
        AT_STORED_FIELD(DodgeballAttackerDistCond, m_nOp, 8, S32));
MF_COND(DodgeballBallMessageCond, 8, AT_STORED_FIELD(DodgeballBallMessageCond, m_Message, 4, String));
// Both location conditions store their rectangle in the same order: both minimums first, then both
// maximums.
#define MF_LOCATION_FIELDS(Class)                                                                   \
    AT_STORED_FIELD(Class, m_fMinU, 4, F32), AT_STORED_FIELD(Class, m_fMinV, 8, F32),               \
        AT_STORED_FIELD(Class, m_fMaxU, 12, F32), AT_STORED_FIELD(Class, m_fMaxV, 16, F32),         \
        AT_STORED_FIELD(Class, m_bInside, 20, S32), AT_STORED_FIELD(Class, m_nUnused, 24, S32)
MF_COND(DodgeballPedLocationCond, 28, MF_LOCATION_FIELDS(DodgeballPedLocationCond));
MF_COND(DodgeballBallLocationCond, 28, MF_LOCATION_FIELDS(DodgeballBallLocationCond));
#undef MF_LOCATION_FIELDS
ActionTreeName DodgeballGameOverCond::m_MembersClassName("DodgeballGameOverCond");
// Written out by hand because the macro would need an array with no elements; a null table with a
// count of 0 says the same.
const StoredLayout DodgeballGameOverCond::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4};
MF_COND(DodgeballBallStateCond, 12, AT_STORED_FIELD(DodgeballBallStateCond, m_nState, 4, S32),
        AT_STORED_FIELD(DodgeballBallStateCond, m_bExpected, 8, S32));
MF_COND(CDodgeballPedInAreaCond, 16, AT_STORED_FIELD(CDodgeballPedInAreaCond, m_nArea, 4, S32),
        AT_STORED_FIELD(CDodgeballPedInAreaCond, m_bExpected, 8, S32),
        AT_STORED_FIELD(CDodgeballPedInAreaCond, m_nUnused, 12, S32));
MF_COND(CDodgeballGameFlagCond, 12, AT_STORED_FIELD(CDodgeballGameFlagCond, m_nBit, 4, S32),
        AT_STORED_FIELD(CDodgeballGameFlagCond, m_bExpected, 8, S32));
MF_COND(CDodgeballPedFlagCond, 12, AT_STORED_FIELD(CDodgeballPedFlagCond, m_nBit, 4, S32),
        AT_STORED_FIELD(CDodgeballPedFlagCond, m_bExpected, 8, S32));
#undef MF_COND

namespace {



// The surface of the walkable-mesh triangle under a point; -1 off the mesh.
int MeshSurface(const CVector& point, bool closest) {
    NPathFinding::CMeshNode node;
    // The closest search accepts mesh near the point, with 2.0 as its limits, while the other
    // lookup needs the point to lie on the mesh itself.
    const bool found =
        closest ? NPathFinding::CWalkableMeshQueryService::ExpensiveFindClosestMeshNode(point, 2.0f, node, nullptr,
                                                                                        2.0f)
                : NPathFinding::CWalkableMeshQueryService::GetMeshNodeFromPoint(point, node);
    if (!found || node.m_pColModel == nullptr || node.m_pColModel->m_pColData == nullptr) return -1;
    const CColData& data = *node.m_pColModel->m_pColData;
    // The index is checked against the collision data before use, so a node without a usable
    // triangle gives -1, just like a point off the mesh.
    if (node.m_iTriIdx < 0 || node.m_iTriIdx >= data.m_numTriangles || data.m_pTriangles == nullptr) return -1;
    return data.m_pTriangles[node.m_iTriIdx].m_surface;
}

}  // namespace

bool DodgeballBallCountCond::Match(ActionContext*) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return false;
    int n = 0;
    // Held and loose balls are added up: one in a hand and one on the floor give 2. Any weapon
    // model in a participant's hand counts as a ball, as in FindBall.
    for (int i = 0; i < kDodgeballParticipants; ++i) n += CDodgeballGame::HoldsWeaponModel(game->GetPed(i)) ? 1 : 0;
    const int model = CDodgeballGame::FindBallModel();
    for (int slot = CProjectileInfo::kNumProjectiles - 1; slot >= 0; --slot) {
        const CProjectile* projectile = CProjectileInfo::ms_apProjectile[slot];
        // The model test keeps an unknown ball model (-1) from matching a projectile; only held
        // balls are counted then.
        if (CProjectileInfo::ms_aProjectileInfo[slot].m_bActive && projectile != nullptr && model >= 0 &&
            projectile->m_nModelIndex == model)
            ++n;
    }
    return Conditional::CompareInt(n, m_nCount, m_nOp);
}

bool DodgeballCanPathToCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    CPed* owner = DodgeballContextPed(context);
    if (game == nullptr || owner == nullptr) return false;
    const int index = game->GetPedIndex(owner);
    if (index < 0) return false;
    // The lead that belongs to ped 0 and the referee may go anywhere, so their destination is not
    // examined.
    if (index == game->GetLeadPedIndex(0) || game->GetPedFlags(index).Test(DodgeballFlags::IsReferee)) return true;
    CVector destination;
    // A ped without a destination cannot be heading for the wrong side, so the answer is true.
    if (!owner->m_PathFollower.GetCurrentDestination(destination)) return true;
    const int surface = MeshSurface(destination, true);
    // A destination with no mesh nearby is accepted; otherwise its surface must be the one
    // assigned to the ped's team.
    return surface < 0 || surface == game->GetPedTeamSurfaceType(owner);
}

bool DodgeballAttackTimeCond::Match(ActionContext*) {
    if (g_pDodgeballGame == nullptr) return false;
    // Unsigned subtraction stays right when the millisecond clock wraps: a message at 4294967290
    // and a clock of 10 give 16.
    const uint32_t elapsed = CTimer::m_snTimeInMilliseconds - static_cast<uint32_t>(g_pDodgeballGame->m_nMessageTime);
    return Conditional::CompareFloat(static_cast<float>(elapsed), m_fMilliseconds, m_nOp);
}

// Picks at most one player per team to fetch a loose ball and marks him with MyTurn, so evaluating
// this condition changes flags that other conditions can read.
bool DodgeballCanPickupCond::Match(ActionContext*) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return false;
    for (int i = 0; i < kDodgeballPlayers; ++i) {
        // Every player starts afresh: MyTurn stays only with those who hold a weapon model, and
        // AutoPickup is on. This happens before the ball is examined, so the flags are renewed
        // even when the answer is false.
        DodgeballFlags flags = game->GetPedFlags(i);
        flags.Set(DodgeballFlags::MyTurn, CDodgeballGame::HoldsWeaponModel(game->GetPed(i)));
        flags.Set(DodgeballFlags::AutoPickup, true);
        game->SetPedFlags(i, flags);
    }
    CEntity* ball = game->GetBallEntity();
    // A held ball needs no fetching, so nobody is marked.
    if (ball == nullptr || game->GetPedIndex(ball) >= 0) return false;
    const CVector at = ball->GetPosition();
    int best[2] = {-1, -1};
    float bestDistance[2] = {0.0f, 0.0f};
    for (int i = 0; i < kDodgeballPlayers; ++i) {
        CPed* ped = game->GetPed(i);
        if (ped == nullptr) continue;
        CVector d = ped->GetPosition() - at;
        d.z = 0.0f;
        d.w = 0.0f;
        d.Normalize();
        // The spot aimed at lies 0.3 from the ball on the ped's side, measured level, so he is
        // judged by where he would stand and not by the ball's own position.
        const CVector aim = at + d * 0.3f;
        const int own = game->GetPedTeamSurfaceType(ped);
        const int standing = MeshSurface(ped->GetPosition(), false);
        // A ped on his own surface is passed over if that spot lies on another one. A spot off the
        // mesh does not rule him out.
        if (standing >= 0 && standing == own) {
            const int target = MeshSurface(aim, true);
            if (target >= 0 && target != own) continue;
        } else if (standing >= 0) {
            // A ped standing on a surface that is not his team's loses AutoPickup unless he holds
            // a weapon model. He still competes for nearest, and winning turns the flag on again
            // below.
            DodgeballFlags flags = game->GetPedFlags(i);
            flags.Set(DodgeballFlags::AutoPickup, CDodgeballGame::HoldsWeaponModel(ped));
            game->SetPedFlags(i, flags);
        }
        const CVector gap = ped->GetPosition() - aim;
        const float distance = gap.Magnitude2D();
        const int team = DodgeballTeamOf(i);
        // The first candidate fills the empty place; later ones must be strictly nearer, so a tie
        // goes to the lower index.
        if (best[team] < 0 || distance < bestDistance[team]) {
            best[team] = i;
            bestDistance[team] = distance;
        }
    }
    bool marked = false;
    for (int team = 0; team < 2; ++team) {
        // A negative distance means no limit. With a limit of 5, a player exactly 5 away is still
        // marked.
        if (best[team] < 0 || (m_fDistance >= 0.0f && bestDistance[team] > m_fDistance)) continue;
        DodgeballFlags flags = game->GetPedFlags(best[team]);
        flags.Set(DodgeballFlags::MyTurn, true);
        flags.Set(DodgeballFlags::AutoPickup, true);
        game->SetPedFlags(best[team], flags);
        marked = true;
    }
    // One marked player in either team is enough.
    return marked;
}

bool DodgeballPlayersInCond::Match(ActionContext*) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr || m_nTeam < 0 || m_nTeam > 1) return false;
    int count = 0;
    // Teams occupy consecutive blocks of indices: with a team size of 4, team 1 covers 4 to 7.
    for (int i = m_nTeam * kDodgeballTeamSize; i < (m_nTeam + 1) * kDodgeballTeamSize; ++i)
        count += game->GetPedFlags(i).Test(DodgeballFlags::InGame) ? 1 : 0;
    return Conditional::CompareFloat(static_cast<float>(count), static_cast<float>(m_nCount), m_nOp);
}

bool DodgeballAttackerDistCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    CPed* owner = DodgeballContextPed(context);
    if (game == nullptr || owner == nullptr) return false;
    const CPed* other = game->GetPed(game->GetOtherLeadPedIndex(game->GetPedIndex(owner)));
    if (other == nullptr) return false;
    // The full distance, including any difference in height, unlike the level distance used for
    // pickups.
    const float distance = (other->GetPosition() - owner->GetPosition()).Magnitude();
    return Conditional::CompareFloat(distance, m_fDistance, m_nOp);
}

bool DodgeballBallMessageCond::Match(ActionContext*) {
    if (g_pDodgeballGame == nullptr) return false;
    const char* text = m_Message.GetString();
    // strcmp cannot take null, so a null stored string is compared as an empty one. The match is
    // exact and case-sensitive.
    return std::strcmp(g_pDodgeballGame->m_szMessage, text != nullptr ? text : "") == 0;
}

bool DodgeballPedLocationCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    CPed* owner = DodgeballContextPed(context);
    if (game == nullptr || owner == nullptr) return false;
    const CDodgeballArena& arena = game->GetArena();
    const CVector p = owner->GetPosition();
    // These values lie far below any ordinary rectangle. A ped more than 20 above or 0.3 below the
    // centre keeps them and so counts as outside, which makes a condition with m_bInside 0 true.
    float u = -1e11f, v = -1e11f;
    const float height = p.z - arena.m_vCentre.z;
    if (height <= 20.0f && height >= -0.3f) arena.GetCourtCoords(p, &u, &v);
    const bool inside = m_fMinU <= u && u <= m_fMaxU && m_fMinV <= v && v <= m_fMaxV;
    return m_bInside != 0 ? inside : !inside;
}

bool DodgeballBallLocationCond::Match(ActionContext*) {
    if (g_pDodgeballGame == nullptr) return false;
    // The argument order differs from the stored one: both limits of u come first, then both of v.
    const bool inside = g_pDodgeballGame->IsBallInside(m_fMinU, m_fMaxU, m_fMinV, m_fMaxV);
    // The stored number is compared directly, so only 0 and 1 can ever match, whereas the ped
    // version takes any nonzero value as true.
    return static_cast<int32_t>(inside) == m_bInside;
}

bool DodgeballGameOverCond::Match(ActionContext*) {
    return g_pDodgeballGame != nullptr && g_pDodgeballGame->GetGameFlags().Test(DodgeballGameFlags::GameOver);
}

bool DodgeballBallStateCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return false;
    CEntity* ball = game->GetBallEntity();
    if (ball == nullptr) return false;
    bool holds = false;
    const int holder = game->GetPedIndex(ball);
    // A loose ball can satisfy only the states of motion and contact, a held one only the team
    // states. Any other request leaves holds false, which m_bExpected 0 turns into true: asking
    // for not Moving succeeds while someone holds the ball.
    if (holder < 0) {
        const CVector speed = ball->GetMoveSpeed();
        // The cast is made only with a valid projectile index; without one, Bounced and Rolling
        // are false.
        const auto* projectile = ball->GetProjectileInfoIndex() >= 0 ? static_cast<const CProjectile*>(ball) : nullptr;
        switch (m_nState) {
            // The limits are squares: 0.01 level and 0.03 vertical speed. Resting and Moving are
            // not opposites, since a ball with only 0.02 of vertical speed satisfies both.
            case Resting: holds = speed.Magnitude2DSqr() < 0.0001f && speed.z * speed.z < 0.0009f; break;
            case Moving: holds = speed.MagnitudeSqr() > 0.0001f; break;
            case Bounced: holds = projectile != nullptr && projectile->m_nBounceCount != 0; break;
            case Rolling: holds = projectile != nullptr && projectile->m_nNumCollisionRecords != 0; break;
            case HitEnemy: holds = game->GetGameFlags().Test(DodgeballGameFlags::BallHitEnemy); break;
            default: break;
        }
    } else {
        const int team = DodgeballTeamOf(holder);
        // A ped outside the nine counts as the first team.
        const int ownTeam = DodgeballTeamOf(game->GetPedIndex(DodgeballContextPed(context)));
        switch (m_nState) {
            case FirstTeam: holds = team == 0; break;
            case SecondTeam: holds = team == 1; break;
            case MyTeam: holds = team == ownTeam; break;
            case EnemyTeam: holds = team != ownTeam; break;
            default: break;
        }
    }
    return m_bExpected != 0 ? holds : !holds;
}

bool CDodgeballPedInAreaCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    CPed* owner = DodgeballContextPed(context);
    if (game == nullptr || owner == nullptr) return false;
    const CDodgeballArena& arena = game->GetArena();
    const CVector& f = arena.m_vFarCorner;
    const CVector& n = arena.m_vNearCorner;
    // The corners run round the rectangle, 0 and 1 at the far corner's y, 2 and 3 at the near
    // corner's. The halving below relies on this order.
    CVector c[4] = {CVector(f.x, f.y, f.z), CVector(n.x, f.y, f.z), CVector(n.x, n.y, f.z), CVector(f.x, n.y, f.z)};
    if (m_nArea != BothSides) {
        // Only the parity matters. MySide for team 1 gives 2 and EnemySide for team 0 gives 0, so
        // both choose the half at the far corner's y; the other two pairs give 1 and choose the
        // near half.
        const int s = (m_nArea == MySide ? 1 : 0) + DodgeballTeamOf(game->GetPedIndex(owner));
        // Each half stops 0.5 short of the middle line. With y from 0 to 10, one covers 5.5 to 10
        // and the other 0 to 4.5, and the strip between belongs to neither.
        const float towardY0 = f.y >= n.y ? 0.5f : -0.5f;
        if (s % 2 == 0) {
            const CVector m12 = (c[1] + c[2]) * 0.5f;
            const CVector m30 = (c[3] + c[0]) * 0.5f;
            c[2] = CVector(m12.x, m12.y + towardY0, f.z);
            c[3] = CVector(m30.x, m30.y + towardY0, f.z);
        } else {
            const CVector m30 = (c[3] + c[0]) * 0.5f;
            const CVector m12 = (c[1] + c[2]) * 0.5f;
            c[0] = CVector(m30.x, m30.y - towardY0, f.z);
            c[1] = CVector(m12.x, m12.y - towardY0, f.z);
        }
    }
    const CVector p = owner->GetPosition();
    // The corners may run either way round: inside is behind every edge of
    // one winding or of the other.
    int behind = 0, ahead = 0;
    for (int i = 0; i < 4; ++i) {
        const CVector edge = c[(i + 1) & 3] - c[i];
        CVector normal(edge.y, -edge.x, 0.0f);
        // An edge without length is skipped, so neither count can reach 4 and a collapsed area
        // contains nobody.
        if (normal.Normalize() <= 0.0f) continue;
        // The normal has no z part, so height plays no role. A point exactly on an edge adds to
        // both counts and therefore counts as inside.
        const float side = DotProduct(p - c[i], normal);
        behind += side <= 0.0f ? 1 : 0;
        ahead += side >= 0.0f ? 1 : 0;
    }
    const bool inside = behind == 4 || ahead == 4;
    return inside == (m_bExpected != 0);
}

bool CDodgeballGameFlagCond::Match(ActionContext*) {
    if (g_pDodgeballGame == nullptr) return false;
    // m_bExpected is reduced to true or false first, so any nonzero value asks for the flag to be
    // set.
    return g_pDodgeballGame->GetGameFlags().Test(m_nBit) == (m_bExpected != 0);
}

bool CDodgeballPedFlagCond::Match(ActionContext* context) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return false;
    const int index = game->GetPedIndex(DodgeballContextPed(context));
    // Only the nine have flags.
    if (index < 0) return false;
    // A ped outside the match has already failed above, even when the condition asks for a flag to
    // be clear.
    return game->GetPedFlags(index).Test(m_nBit) == (m_bExpected != 0);
}
