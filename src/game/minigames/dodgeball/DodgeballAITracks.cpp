// The AI base, the lead AI and the ball fetcher.
#include "game/minigames/dodgeball/DodgeballAITracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/tuning/GameButes.h"
#include "game/weapons/ProjectileInfo.h"

// Drives a computer dodgeball player one update at a time: the lead decides by state what to do
// and where to run, and the fetcher runs for the ball. The lead's Update runs StepState first,
// which may change state, pick a strategy by weighted draw and choose an action. StepAction then
// posts the requests for that action, update after update, until its end condition is met. Both
// tracks rely on Begin having stored the context, the owner's index and its tuning record, and
// both steer through UpdateMoveOrFace. Retreat point, timers and action start live on the lead
// track and carry over between its states.
ActionTreeName DodgeballBaseAITrack::m_MembersClassName("DodgeballBaseAITrack");
namespace {
const StoredField kBaseAIFields[] = {AT_STORED_FIELD(DodgeballBaseAITrack, m_nUnused, 24, S32)};
}  // namespace
AT_TRACK_LAYOUT(DodgeballBaseAITrack, kBaseAIFields);

// Gives a track class its name and a stored layout chained to the base's. It adds no stored fields
// of its own (null table, count 0), so everything such a class declares is run-time state that
// Begin has to set up.
#define MF_AI_PLAIN(Class)                            \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout { &DodgeballBaseAITrack::s_StoredLayout, nullptr, 0, Class::kStoredSize }
MF_AI_PLAIN(DodgeballLeadAITrack);
MF_AI_PLAIN(DodgeballGetBallAITrack);
#undef MF_AI_PLAIN

namespace {

constexpr float kLeadPi = 3.1415927f;
constexpr uint32_t kAISteerFlags = 0x18;
constexpr float kAIMaxSpeed = 0.7f;

// The ball while it flies or lies loose with a live record.
CProjectile* AILiveBall(CDodgeballGame* game) {
    // Tolerates a null game and an entity that is no projectile. The info record is checked as
    // well, because a projectile whose record is inactive does not count as a ball to react to.
    CProjectile* ball = game != nullptr ? GetEntityAsProjectile(game->GetBallEntity()) : nullptr;
    const CProjectileInfo* info = ball != nullptr ? CProjectileInfo::GetProjectileInfo(ball->m_nInfoIndex) : nullptr;
    return info != nullptr && info->m_bActive ? ball : nullptr;
}

bool AIPlaysNodeOf(CPed* ped, const ActionTreeName& name) {
    ActionController* controller = ped->GetActionController();
    return controller != nullptr && controller->IsPlaying(name, true, true);
}

}  // namespace

// ---- base -------------------------------------------------------------------

bool DodgeballBaseAITrack::Begin(ActionContext* context) {
    // Owner() resolves the ped through this pointer, so it must be set before any helper runs. An
    // owner that is no participant leaves both tuning pointers null, and Butes() then serves the
    // defaults.
    m_pContext = context;
    const DodgeballOwner owner = DodgeballOwnerOf(context);
    m_nIndex = owner.index;
    const CDodgeballPed* record = owner.IsParticipant() ? owner.game->GetDodgeballPed(owner.index) : nullptr;
    m_pButes = record != nullptr ? record->m_pAIButes : nullptr;
    m_pRamp = record != nullptr ? record->m_pRampButes : nullptr;
    return true;
}

CPed* DodgeballBaseAITrack::Owner() const { return DodgeballContextPed(m_pContext); }
CDodgeballGame* DodgeballBaseAITrack::Game() const { return g_pDodgeballGame; }

const DodgeballAIButes& DodgeballBaseAITrack::Butes() const {
    if (m_pButes != nullptr) return *m_pButes;
    static DodgeballAIButes defaults;
    // The comma expression runs Reset exactly once, when the static is initialised on the first
    // call without a record. Later calls reuse the same filled object.
    static const bool ready = (defaults.Reset(), true);
    (void)ready;
    return defaults;
}

CPed* DodgeballBaseAITrack::GetEnemy() const {
    CDodgeballGame* game = Game();
    if (game == nullptr) return nullptr;
    // Team 0 gives (1 - 0) * kDodgeballTeamSize, the first index of team 1, and team 1 gives index
    // 0. GetLeadPedIndex turns that team member into the team's current lead.
    return game->GetPed(game->GetLeadPedIndex((1 - DodgeballTeamOf(m_nIndex)) * kDodgeballTeamSize));
}

bool DodgeballBaseAITrack::UpdateMoveOrFace(const CVector& target, float radius) const {
    // 0.7 / 3 is about 0.233 speed per unit of distance, so a target 1.5 units away gives 0.35 and
    // anything from 3 units on runs at the 0.7 cap.
    return UpdateMoveOrFace(target, radius, kAIMaxSpeed / 3.0f);
}

bool DodgeballBaseAITrack::UpdateMoveOrFace(const CVector& target, float radius, float speedPerUnit) const {
    CPed* owner = Owner();
    CDodgeballGame* game = Game();
    if (owner == nullptr || game == nullptr) return false;
    const float speed = std::clamp(speedPerUnit * (target - owner->GetPosition()).Magnitude(), 0.0f, kAIMaxSpeed);
    // The surface type comes from the owner's team and is handed to the steering together with the
    // target.
    const auto surface = static_cast<uint8_t>(game->GetPedTeamSurfaceType(owner));
    return owner->m_SteeringBehaviour.MakeForTarget(target, kAISteerFlags, speed, radius, nullptr, surface);
}

float DodgeballBaseAITrack::CourtU() const {
    CPed* owner = Owner();
    CDodgeballGame* game = Game();
    if (owner == nullptr || game == nullptr) return 0.0f;
    float u = 0.0f, v = 0.0f;
    game->GetArena().GetCourtCoords(owner->GetPosition(), &u, &v);
    return u;
}

uint32_t DodgeballBaseAITrack::Now() { return CTimer::m_snTimeInMilliseconds; }

int DodgeballBaseAITrack::Elapsed(uint32_t start) const {
    CPed* owner = Owner();
    // Stat 20 works as a percentage: at 150, 1000 ms of game time count as 1500, so a quicker ped
    // passes the action delays sooner. Without an owner, time runs at its plain rate.
    const float pace = owner != nullptr ? static_cast<float>(owner->GetStat(20)) / 100.0f : 1.0f;
    return static_cast<int>(pace * static_cast<float>(Now() - start));
}

void DodgeballBaseAITrack::Request(CPed* ped, ActionIntention::ActionRequest request) {
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    // The request is posted as a one-shot, which is why StepAction repeats it on every update for
    // as long as an action needs it.
    if (intention != nullptr)
        intention->SetActionRequest(request, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
}

void DodgeballBaseAITrack::SetStrength(CPed* ped, float strength) {
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention != nullptr) intention->m_fThrottle = strength;
}

// Weights need not add up to 1, as each is divided by the total. Weights {1, 3} give running
// shares 0.25 and 1.0, so a draw of 0.5 skips the first and returns first + 1.
int DodgeballBaseAITrack::WeightedDraw(const float* weights, int count, int first, int none) {
    float total = 0.0f;
    for (int i = 0; i < count; ++i) total += weights[i];
    // Every weight zero (or a record of negative weights) chooses nothing.
    if (!(total > 0.0f)) return none;
    const float r = base::RandomReal();
    float running = 0.0f;
    for (int i = 0; i < count; ++i) {
        running += weights[i] / total;
        if (running >= r) return first + i;
    }
    // Reached only when rounding leaves the summed shares just below the draw.
    return none;
}

// ---- lead -------------------------------------------------------------------

bool DodgeballLeadAITrack::Begin(ActionContext* context) {
    // Zero is the idle value throughout: no action, no action start, and timers that arm on their
    // first poll. Starting in Decide makes the first update pick a state from turn and ball.
    DodgeballBaseAITrack::Begin(context);
    m_nAction = m_nStrategy = 0;
    m_nState = Decide;
    m_nActionStart = 0;
    m_vRetreat = CVector();
    m_nLastStep = m_nDodgeTimer = m_nPassTimer = 0;
    return true;
}

bool DodgeballLeadAITrack::End() { return true; }

int DodgeballLeadAITrack::PickAttackStrategy() const {
    const DodgeballAIButes& butes = Butes();
    // Below this court coordinate no draw is made: strategy 6 runs at the enemy and then pulls
    // back.
    if (CourtU() < butes.m_f160) return 6;
    CDodgeballGame* game = Game();
    const float meter = game != nullptr ? game->GetSpecialMeter(DodgeballTeamOf(m_nIndex)) : 0.0f;
    float weights[7];
    for (int i = 0; i < 6; ++i) weights[i] = butes.m_f108[i];
    // The seventh weight, which yields strategy 7, counts only once the team's special meter is
    // above m_i104. The draw returns 1 to 7, or 8 when no weight is positive.
    weights[6] = meter > static_cast<float>(butes.m_i104) ? butes.m_f132 : 0.0f;
    return WeightedDraw(weights, 7, 1, 8);
}

int DodgeballLeadAITrack::PickDefenseStrategy() const {
    const DodgeballAIButes& butes = Butes();
    const float weights[4] = {butes.m_f68[0], butes.m_f68[1], butes.m_f68[2], butes.m_f68[3]};
    // Returns 9 to 12, or 13 when nothing is drawn; PickDefenseAction maps 13 to action 0, so the
    // throw goes unanswered.
    return WeightedDraw(weights, 4, 9, 13);
}

// Two-phase timer: the first call on zero arms it and returns false, later calls return true once
// the due time has passed. It does not rearm itself, so the caller must set it back to zero after
// acting or it fires on every call.
bool DodgeballLeadAITrack::RandomTimer(uint32_t& timer, int interval) {
    if (timer == 0) {
        // An interval of 1000 gives a spread of 750 and a delay drawn between 250 and 1750 ms. An
        // interval too small for a spread is used as it is.
        const int spread = static_cast<int>(0.75f * static_cast<float>(interval));
        const int delay = spread > 0 ? base::Random(interval - spread, interval + spread) : interval;
        timer = Now() + static_cast<uint32_t>(delay);
        // Now + delay can wrap onto 0, which reads as "not armed".
        if (timer == 0) timer = 1;
        return false;
    }
    return Now() > timer;
}

bool DodgeballLeadAITrack::DecisionToRandomPass() {
    if (!RandomTimer(m_nPassTimer, Butes().m_i172)) return false;
    m_nPassTimer = 0;
    return true;
}

bool DodgeballLeadAITrack::DecisionToRandomSwitchPlayer() {
    // Uses the same timer as the random pass, so a due time armed while attacking may still be
    // pending here. Firing clears the dodge timer too, which keeps a dodge from following straight
    // on a switch.
    if (!RandomTimer(m_nPassTimer, Butes().m_i48)) return false;
    m_nPassTimer = m_nDodgeTimer = 0;
    return true;
}

bool DodgeballLeadAITrack::DecisionToRandomDodge() {
    if (!RandomTimer(m_nDodgeTimer, Butes().m_i44)) return false;
    m_nPassTimer = m_nDodgeTimer = 0;
    return true;
}

bool DodgeballLeadAITrack::DecisionToAttack() const {
    CPed* owner = Owner();
    CPed* enemy = GetEnemy();
    // Attacking needs the owner below m_f164 across the court and, as tested next, the enemy
    // within 30 degrees to either side of its facing.
    if (owner == nullptr || enemy == nullptr || CourtU() >= Butes().m_f164) return false;
    const CVector to = enemy->GetPosition() - owner->GetPosition();
    const float diff = CGeneral::AngleDiff(CGeneral::GetYaw(to), CGeneral::GetYaw(owner->GetForwardVector()));
    return std::fabs(diff) < 30.0f * kLeadPi / 180.0f;
}

bool DodgeballLeadAITrack::DecisionPulledBackEnough() const {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // The retreat point lies on the floor, the ped stands on it: compare
    // across the ground.
    CVector d = owner->GetPosition() - m_vRetreat;
    d.z = 0.0f;
    // The tolerance equals the arrival radius that UpdateMoveAwayFromEnemy steers with.
    return d.Magnitude() <= 0.2f;
}

// Picks a point on an ellipse arc, at an angle that follows the opponent's court coordinate v with
// some random spread, so the defender shifts sideways with the opponent.
CVector DodgeballLeadAITrack::CalcDefensePosition(float v, bool pullBack) const {
    const DodgeballAIButes& butes = Butes();
    CDodgeballGame* game = Game();
    if (game == nullptr) return CVector();
    const float a = butes.m_f24 * kLeadPi / 180.0f;
    // With m_f24 at 10 degrees and v at 0.5, the base angle is 80 degrees and the jitter gives 70
    // to 90. The clamp below matters for v beyond 0.5 either way, where the angle could pass 90
    // degrees.
    float angle = CGeneral::GetRandomNumberInRange(-a, a) + 2.0f * v * (kLeadPi / 2.0f - a);
    angle = std::clamp(angle, -kLeadPi / 2.0f, kLeadPi / 2.0f);
    float cu = std::cos(angle) * butes.m_f28;
    const float cv = std::sin(angle) * butes.m_f32;
    const float d = 1.0f - CGeneral::GetRandomNumberInRange(0.0f, butes.m_f36);
    if (pullBack) cu = -cu;
    // Pulling back mirrors the arc and moves its centre. With m_f40 = 0.3, cu = 1 before mirroring
    // and d = 1, the first coordinate is 0.15 + 0.25 = 0.40 normally and 0.40 - 0.25 = 0.15 when
    // pulling back.
    const float k = pullBack ? 1.1f - butes.m_f40 : butes.m_f40;
    return game->GetArena().GetWorldPos(0.5f * k + 0.25f * d * cu, 0.5f * d * cv, 0.0f);
}

void DodgeballLeadAITrack::ChooseAction(int action) {
    m_nAction = action;
    // Zero marks the action as not started, so StepAction's startIfIdle stamps the time on its
    // next pass.
    m_nActionStart = 0;
    // A stale ActionDone from the last action must not end this one before
    // its node has played; the trees set it again when the action is done.
    CDodgeballGame* game = Game();
    if (game != nullptr && m_nIndex >= 0) {
        DodgeballFlags flags = game->GetPedFlags(m_nIndex);
        flags.Set(DodgeballFlags::ActionDone, false);
        game->SetPedFlags(m_nIndex, flags);
    }
}

void DodgeballLeadAITrack::UpdateMoveToDefenseLocation() {
    CDodgeballGame* game = Game();
    if (game == nullptr) return;
    const CPed* other = game->GetPed(game->GetOtherLeadPedIndex(m_nIndex));
    float u = 0.0f, v = 0.0f;
    if (other != nullptr) game->GetArena().GetCourtCoords(other->GetPosition(), &u, &v);
    const bool pullBack = !game->GetPedFlags(game->GetLeadPedIndex(m_nIndex)).Test(DodgeballFlags::InGame);
    const CVector candidate = CalcDefensePosition(v, pullBack);
    // Each candidate contains fresh random jitter, so the target is replaced only when the new one
    // lies more than 1.5 units away. Without this the ped would change direction on every update.
    if ((candidate - m_vRetreat).Magnitude() > 1.5f) m_vRetreat = candidate;
    UpdateMoveOrFace(m_vRetreat, 0.75f);
}

void DodgeballLeadAITrack::UpdateMoveAwayFromEnemy() {
    // A gap of more than 100 ms since the last call means a new retreat, which gets a new point
    // near the middle. Calls in quick succession keep the point, because m_nLastStep is refreshed
    // each time.
    if (Now() - m_nLastStep > 100) m_vRetreat = CalcDefensePosition(CGeneral::GetRandomNumberInRange(-0.1f, 0.1f), false);
    m_nLastStep = Now();
    UpdateMoveOrFace(m_vRetreat, 0.2f);
}

void DodgeballLeadAITrack::UpdateRunTowardsEnemy() {
    if (CPed* enemy = GetEnemy()) UpdateMoveOrFace(enemy->GetPosition(), 0.75f);
}

// Moves between states and chooses actions, but leaves the requests to StepAction. Update has
// already checked that owner and game exist.
void DodgeballLeadAITrack::StepState(CPed* owner, bool myTurn, bool hasBall) {
    CDodgeballGame* game = Game();
    switch (m_nState) {
        case Decide:
            // Stops stick movement while undecided. With the turn but no ball, neither branch
            // below applies and the lead waits here.
            SetStrength(owner, 0.0f);
            if (myTurn && hasBall) {
                m_nState = Attack;
                m_nStrategy = PickAttackStrategy();
            } else if (!myTurn) {
                m_nState = Defend;
                m_nStrategy = PickDefenseStrategy();
            }
            break;
        case Defend: {
            UpdateMoveToDefenseLocation();
            if (myTurn || hasBall) {
                m_nState = Decide;
                break;
            }
            // A running action is left to finish before the lead reacts to a throw or draws a
            // random dodge or switch.
            if (m_nAction != 0) break;
            const int otherIndex = game->GetOtherLeadPedIndex(m_nIndex);
            DodgeballFlags other = game->GetPedFlags(otherIndex);
            // The opposing lead's Attacked flag announces a throw. While it is set, the random
            // dodge and switch are not polled, and the lead waits until a live ball comes within
            // the reach set for its strategy.
            if (other.Test(DodgeballFlags::Attacked)) {
                const DodgeballAIButes& butes = Butes();
                float reach = 4.0f;
                if (m_nStrategy == 9) reach = butes.m_f56;
                else if (m_nStrategy == 10 || m_nStrategy == 11) reach = butes.m_f60;
                else if (m_nStrategy == 12) reach = butes.m_f64;
                const CProjectile* ball = AILiveBall(game);
                if (ball != nullptr && (ball->GetPosition() - owner->GetPosition()).Magnitude() < reach) {
                    ChooseAction(PickDefenseAction());
                    // Clearing the flag on the opponent limits the lead to one reaction per throw,
                    // even when the chosen action is 0.
                    other.Set(DodgeballFlags::Attacked, false);
                    game->SetPedFlags(otherIndex, other);
                }
            } else if (DecisionToRandomDodge()) {
                // An even draw between dodging left (10) and right (11).
                ChooseAction(base::RandomReal() <= 0.5f ? 10 : 11);
            } else if (DecisionToRandomSwitchPlayer()) {
                ChooseAction(17);
            }
            break;
        }
        case Attack:
            if (!myTurn || !hasBall) {
                m_nState = Decide;
            } else if (m_nStrategy == 6) {
                // Strategy 6 chooses no action here; it closes in and changes to PullBack once in
                // range and facing.
                UpdateRunTowardsEnemy();
                if (DecisionToAttack()) m_nState = PullBack;
            } else if (DecisionToRandomPass()) {
                // A due pass replaces whatever action is running.
                ChooseAction(5);
            } else {
                // Advance until in range and facing, throw, then back off
                // while the throw plays.
                UpdateRunTowardsEnemy();
                if (DecisionToAttack()) {
                    if (m_nAction == 0) ChooseAction(m_nStrategy);
                    else UpdateMoveAwayFromEnemy();
                }
            }
            break;
        case PullBack:
            UpdateMoveAwayFromEnemy();
            // Arrival at the retreat point draws a new strategy for the next approach.
            if (DecisionPulledBackEnough()) {
                m_nState = Attack;
                m_nStrategy = PickAttackStrategy();
            }
            if (m_nAction == 0) m_nState = Decide;
            break;
        default: m_nState = Decide; break;
    }
}

void DodgeballLeadAITrack::StepAction(CPed* owner, bool hasBall) {
    CDodgeballGame* game = Game();
    // Read again rather than taken from Update, because ChooseAction may just have cleared
    // ActionDone in StepState.
    const DodgeballFlags flags = game->GetPedFlags(m_nIndex);
    const bool done = flags.Test(DodgeballFlags::ActionDone);
    const DodgeballAIButes& butes = Butes();
    int e = Elapsed(m_nActionStart);
    // Stamps the start on the first pass and zeroes e, which was computed from a start of 0 and
    // would otherwise look like a very long time.
    auto startIfIdle = [&] {
        if (m_nActionStart == 0) {
            m_nActionStart = Now();
            e = 0;
        }
    };
    switch (m_nAction) {
        case 1:
            // Repeated on each update until the ball has left the hand, which is what ends the
            // action.
            Request(owner, ActionIntention::DGB_THROW);
            if (!hasBall) m_nAction = 0;
            break;
        case 2:
            startIfIdle();
            // Jump is requested for the first 2000 ms and the throw once m_i100 has passed, both
            // in the owner's paced time, so the two can overlap.
            if (e < 2000) Request(owner, ActionIntention::DGB_JUMP);
            if (e > butes.m_i100) Request(owner, ActionIntention::DGB_THROW);
            if (!hasBall) m_nAction = 0, m_nActionStart = 0;
            break;
        case 3:
            SetStrength(owner, 0.0f);
            startIfIdle();
            Request(owner, ActionIntention::DGB_JUMP);
            if (!AIPlaysNodeOf(owner, GlobalName::JumpActions)) {
                // The clock restarts for as long as no jump node plays, so m_i96 counts from the
                // jump itself and not from the first request.
                m_nActionStart = Now();
            } else if (e > butes.m_i96) {
                Request(owner, ActionIntention::DGB_THROW);
            }
            if (!hasBall) m_nAction = 0, m_nActionStart = 0;
            break;
        case 4:
        case 5:
        case 7:
            SetStrength(owner, 0.0f);
            // The three actions share one ending and differ in the request: 5 passes, 4 and 7
            // throw, and 7 adds turbo.
            Request(owner, m_nAction == 5 ? ActionIntention::DGB_PASS : ActionIntention::DGB_THROW);
            if (m_nAction == 7) Request(owner, ActionIntention::TURBO);
            if (!hasBall) m_nAction = 0;
            break;
        case 8:
            SetStrength(owner, 0.0f);
            Request(owner, ActionIntention::TAUNT_POS);
            if (done) m_nAction = 0;
            break;
        case 9:
            SetStrength(owner, 0.0f);
            // The request stops once the Duck node plays; the action itself lasts until the tree
            // sets ActionDone.
            if (!AIPlaysNodeOf(owner, GlobalName::Duck)) Request(owner, ActionIntention::DGB_JUMP);
            if (done) m_nAction = 0;
            break;
        case 10:
        case 11: {
            startIfIdle();
            ActionIntention* intention = owner->GetActionIntention();
            if (intention != nullptr) {
                // Forward cross up gives the ped's right: (0,1,0) x (0,0,1) = (1,0,0). Action 10
                // negates it to go left.
                CVector right = CrossProduct(owner->GetForwardVector(), CVector(0.0f, 0.0f, 1.0f));
                if (m_nAction == 10) right = right * -1.0f;
                intention->m_fThrottle = 0.7f;
                intention->m_IntentionVectors[0] = intention->m_IntentionVectors[1] = right;
            }
            // Holds the jump request back on the starting pass, where e is 0, so the sideways
            // direction is already on the intention when the jump is asked for.
            if (e > 1) Request(owner, ActionIntention::DGB_JUMP);
            if (done) m_nAction = 0;
            break;
        }
        case 12:
            SetStrength(owner, 0.0f);
            Request(owner, ActionIntention::DGB_CATCH);
            if (done || hasBall) m_nAction = 0;
            break;
        case 17:
            SetStrength(owner, 0.0f);
            Request(owner, ActionIntention::DGB_SWITCH);
            // Ends once the owner is no longer lead, meaning the switch took place, or when it has
            // no team mate to switch to.
            if (!flags.Test(DodgeballFlags::IsLead) || game->IsOnlyPlayerOnTeam(m_nIndex)) m_nAction = 0;
            break;
        // Action 0 lands here: nothing is requested while idle.
        default: break;
    }
}

bool DodgeballLeadAITrack::Update(float) {
    CPed* owner = Owner();
    CDodgeballGame* game = Game();
    if (owner == nullptr || game == nullptr || m_nIndex < 0) return false;
    const DodgeballFlags flags = game->GetPedFlags(m_nIndex);
    const bool hasBall = CDodgeballGame::HoldsWeaponModel(owner);
    // State goes before action, so an action chosen in this update posts its first request in the
    // same update.
    StepState(owner, flags.Test(DodgeballFlags::MyTurn), hasBall);
    StepAction(owner, hasBall);
    return true;
}

// ---- ball fetcher -------------------------------------------------------------

bool DodgeballGetBallAITrack::Begin(ActionContext* context) { return DodgeballBaseAITrack::Begin(context); }

bool DodgeballGetBallAITrack::Update(float) {
    CPed* owner = Owner();
    CDodgeballGame* game = Game();
    if (owner == nullptr || game == nullptr || m_nIndex < 0) return false;
    // Steering comes before the result is worked out, so the owner still heads for the ball on the
    // update that returns false. Without a ball entity it is simply not steered.
    if (const CEntity* ball = game->GetBallEntity()) UpdateMoveOrFace(ball->GetPosition(), 0.75f);
    // True only while it is the owner's turn and its hands are empty; picking up the ball or
    // losing the turn makes it false.
    return game->GetPedFlags(m_nIndex).Test(DodgeballFlags::MyTurn) && !CDodgeballGame::HoldsWeaponModel(owner);
}
