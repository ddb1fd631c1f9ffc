/*
 * Works out the court's geometry and keeps the match's books: leads, selection, flags, health,
 * special meter, clock and message. Peds are first turned into an index from 0 to 8, and the
 * lookups by index give null or an empty flag word when it is out of range. Build derives the
 * court from three points; GetCourtCoords and GetWorldPos then convert between the world and
 * fractions of the court, which the ball test relies on. A change of lead goes through SetLead,
 * which keeps the team's record, the flags, the special meter and the pads in step.
 */
#include "game/minigames/dodgeball/DodgeballGame.h"

#include <algorithm>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/UserInputManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/minigames/dodgeball/DodgeballTuning.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/tuning/GameButes.h"

CDodgeballGame* g_pDodgeballGame = nullptr;

// The position is the bit number: entry 4, "HasBall", names bit 4. Bits 16 to 18 hold the slot
// mark and the member number and have no name here. An entry too few would compile and leave a
// null pointer at the end.
const char* const s_DodgeballPedFlagEnumStrings[DodgeballFlags::kNamedBits] = {
    "InGame",     "IsLead",     "FirstTeam",  "IsReferee",  "HasBall",   "Selected",  "Receiving", "MyTurn",
    "Attacked",   "ActionDone", "LightThrow", "DropThrow",  "AutoPickup", "PassThrow", "internal1", "internal2"};

const char* const s_DodgeballGameFlagEnumStrings[DodgeballGameFlags::kNamedBits] = {
    "UseAIOpponent", "CurTeam", "FreeBall", "Started",       "Paused", "GameOver",
    "BallHitEnemy",  "PedOut",  "Active",   "PlayerTeamWon", "Help"};

CPed* DodgeballContextPed(const ActionContext* context) {
    return context != nullptr ? context->m_Ped.Get() : nullptr;
}

// The index is looked up only when there is both a game and a ped. Otherwise it stays -1, which
// makes IsParticipant false.
DodgeballOwner DodgeballOwnerOf(const ActionContext* context) {
    DodgeballOwner owner;
    owner.game = g_pDodgeballGame;
    owner.ped = DodgeballContextPed(context);
    if (owner.game != nullptr && owner.ped != nullptr) owner.index = owner.game->GetPedIndex(owner.ped);
    return owner;
}

// Bits 0, 2 and 12 give 0x1005. A default-built word therefore already says InGame and FirstTeam;
// use DodgeballFlags(0u) for an empty one.
DodgeballFlags::DodgeballFlags() : m_nBits((1u << InGame) | (1u << FirstTeam) | (1u << AutoPickup)) {}

// Bits 2 and 3 give 12. Active is not among them, so IsActive is false on a fresh word.
DodgeballGameFlags::DodgeballGameFlags() : m_nBits((1u << FreeBall) | (1u << Started)) {}

namespace {

// A null name, an unknown list and an empty list all give the world's origin, so the caller cannot
// tell them from a point that lies there.
CVector NamedPoint(const char* name) {
    PointList* list = name != nullptr ? g_PointListManager.GetPointList(name) : nullptr;
    const WorldPoint* first = list != nullptr ? list->Begin() : nullptr;
    return first != nullptr ? first->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
}

CVector WithHeight(CVector v, float z) {
    v.z = z;
    return v;
}

}  // namespace

// ---- arena ----------------------------------------------------------------

CDodgeballArena::CDodgeballArena() {
    // Stands in when the tuning tree has no arena record. It may be a local because Build keeps
    // only values computed from it.
    DodgeballArenaButes defaults;
    defaults.Reset();
    const DodgeballArenaButes* butes = DodgeballArenaButes::s_pDodgeballArenaButes != nullptr
                                           ? DodgeballArenaButes::s_pDodgeballArenaButes
                                           : &defaults;
    Build(NamedPoint(butes->m_sCorner1Point.GetString()), NamedPoint(butes->m_sCorner2Point.GetString()),
          NamedPoint(butes->m_sCentrePoint.GetString()), butes->m_f36[0], butes->m_f36[1], butes->m_f36[2],
          butes->m_f36[3]);
}

// e1 and e2 are the two ends of one side line and p gives the middle of the width. Take e1 (0,
// 10), e2 (0, 0) and p (-3, 5): a is (0, 1), b is (-1, 0), w is 3 and l is 5. The far corner
// becomes (-6, 10) and the centre (-3, 5), a court 6 wide and 10 long.
void CDodgeballArena::Build(const CVector& e1, const CVector& e2, const CVector& p, float margin, float spacing,
                            float depth, float spread) {
    CVector a = e1 - e2;
    a.w = 0.0f;
    a.Normalize();
    const CVector b(-a.y, a.x, 0.0f);  // a turned +90 degrees about the vertical
    // Half the width, with a sign: when p lies on the other side of the line w is negative, and
    // the far corner still falls on p's side.
    const float w = DotProduct(b, p - e2);
    const float l = DotProduct(a, p - e2);
    const float h = p.z;

    m_vLengthAxis = a;
    m_vWidthAxis = b;
    m_vFarCorner = WithHeight(e1 + b * (2.0f * w), h);
    m_vNearCorner = WithHeight(e2, h);
    // The margin is added along both axes. With a margin of 1 the example's outer corners are (-7,
    // 11) and (1, -1).
    m_vOuterFarCorner = WithHeight(m_vFarCorner + (a + b) * margin, h);
    m_vOuterNearCorner = WithHeight(m_vNearCorner - (a + b) * margin, h);
    const CVector up = p + CVector(0.0f, 0.0f, 0.1f);
    // Slots 0 to 2 stand on the -b side of p and slot 3 far over on the +b side; 4 to 7 mirror
    // them, except that slot 0 stands 1.5 spacings out and slot 4 only one. With spacing 2 and
    // depth 2, slot 0 is 3 from p, slots 1 and 2 are 4 back, slot 3 is 8 across and slot 4 is 2
    // away.
    m_vStartPos[0] = up - b * (1.5f * spacing);
    m_vStartPos[1] = up - b * (spacing + depth) + a * spread;
    m_vStartPos[2] = up - b * (spacing + depth) - a * spread;
    m_vStartPos[3] = up + b * (3.0f * spacing + depth);
    m_vStartPos[4] = up + b * (1.0f * spacing);
    m_vStartPos[5] = up + b * (spacing + depth) + a * spread;
    m_vStartPos[6] = up + b * (spacing + depth) - a * spread;
    m_vStartPos[7] = up - b * (3.0f * spacing + depth);
    // Going back by l reaches the near end line, so the referee stands 2 units beyond the margin:
    // y is -3 in the example.
    m_vRefereePos = up - a * (l + margin + 2.0f);
    // Unlike p, this is halfway along the side line, and its height is the mean of the two
    // corners' and not p's.
    m_vCentre = (e1 + e2) * 0.5f + b * w;
    for (CVector* v : {&m_vFarCorner, &m_vNearCorner, &m_vOuterFarCorner, &m_vOuterNearCorner, &m_vRefereePos,
                       &m_vCentre})
        v->w = 0.0f;
    for (CVector& v : m_vStartPos) v.w = 0.0f;
}

// Projects the offset from the centre on each axis and divides by the court's extent there. On the
// 6 by 10 court the far corner is 3 and 5 from the centre, giving u = 3 / 6 = 0.5 and v = -5 / 10
// = -0.5. Points off the court go beyond 0.5 and are not clamped.
void CDodgeballArena::GetCourtCoords(const CVector& point, float* u, float* v) const {
    const CVector d = m_vFarCorner - m_vNearCorner;
    const CVector r = point - m_vCentre;
    const float across = DotProduct(m_vWidthAxis, d);
    const float along = DotProduct(m_vLengthAxis, d);
    // A court of no size holds nothing.
    *u = across != 0.0f ? DotProduct(m_vWidthAxis, r) / across : -1e11f;
    *v = along != 0.0f ? -DotProduct(m_vLengthAxis, r) / along : -1e11f;
}

// The inverse of GetCourtCoords, with h counted from the centre's height: u 0.5 and v -0.5 lead
// back to the far corner.
CVector CDodgeballArena::GetWorldPos(float u, float v, float h) const {
    const CVector d = m_vFarCorner - m_vNearCorner;
    CVector out = m_vCentre + m_vWidthAxis * (DotProduct(m_vWidthAxis, d) * u) -
                  m_vLengthAxis * (DotProduct(m_vLengthAxis, d) * v);
    out.z += h;
    out.w = 0.0f;
    return out;
}

// ---- game -----------------------------------------------------------------

CPed* CDodgeballGame::GetPed(int index) const {
    return index >= 0 && index < kDodgeballParticipants ? m_Peds[index].m_pPed : nullptr;
}

int CDodgeballGame::GetPedIndex(const CPed* ped) const {
    // Empty slots hold null, so without this a null ped would match the first of them.
    if (ped == nullptr) return -1;
    for (int i = 0; i < kDodgeballParticipants; ++i)
        if (m_Peds[i].m_pPed == ped) return i;
    return -1;
}

int CDodgeballGame::GetPedIndex(const CEntity* entity) const {
    if (entity == nullptr) return -1;
    // Compares as CEntity pointers, so a caller can ask about an entity without knowing whether it
    // is a ped.
    for (int i = 0; i < kDodgeballParticipants; ++i)
        if (m_Peds[i].m_pPed != nullptr && static_cast<const CEntity*>(m_Peds[i].m_pPed) == entity) return i;
    return -1;
}

CDodgeballPed* CDodgeballGame::GetDodgeballPed(CPed* ped) { return GetDodgeballPed(GetPedIndex(ped)); }

CDodgeballPed* CDodgeballGame::GetDodgeballPed(int index) {
    return index >= 0 && index < kDodgeballParticipants ? &m_Peds[index] : nullptr;
}

// Returns a copy: a changed bit takes effect only through SetPedFlags, which replaces the whole
// word. Out of range gives the empty word, since the default one would claim InGame.
DodgeballFlags CDodgeballGame::GetPedFlags(int index) const {
    return index >= 0 && index < kDodgeballParticipants ? m_Peds[index].m_Flags : DodgeballFlags(0u);
}

void CDodgeballGame::SetPedFlags(int index, DodgeballFlags flags) {
    if (index >= 0 && index < kDodgeballParticipants) m_Peds[index].m_Flags = flags;
}

// Accepts any index and uses only its team: for 6, with m_nLead 2 on team 1, the result is 1 * 4 +
// 2 = 6. The referee's index counts as team 1 and a negative one as team 0.
int CDodgeballGame::GetLeadPedIndex(int index) const {
    const int team = DodgeballTeamOf(index);
    return team * kDodgeballTeamSize + m_Teams[team].m_nLead;
}

int CDodgeballGame::GetOtherLeadPedIndex(int index) const {
    const int team = 1 - DodgeballTeamOf(index);
    return team * kDodgeballTeamSize + m_Teams[team].m_nLead;
}

// Picks the lowest index of the team that is still InGame, or -1 when the whole side is out. It
// only searches; SetLead makes the change.
int CDodgeballGame::FindNewLead(int index) const {
    const int first = DodgeballTeamOf(index) * kDodgeballTeamSize;
    for (int i = first; i < first + kDodgeballTeamSize; ++i)
        if (m_Peds[i].m_Flags.Test(DodgeballFlags::InGame)) return i;
    return -1;
}

bool CDodgeballGame::IsOnlyPlayerOnTeam(int index) const { return FindNewLead(index) == index; }

bool CDodgeballGame::ArePedsOnSameTeam(const CEntity* a, const CEntity* b) const {
    const int ia = GetPedIndex(a);
    const int ib = GetPedIndex(b);
    // Both must be found first, or two outsiders at -1 would both count as team 0 and so as team
    // mates.
    return ia >= 0 && ib >= 0 && DodgeballTeamOf(ia) == DodgeballTeamOf(ib);
}

// The numbers do not run in parallel: a player still in gives 3 on team 0 and 2 on team 1, one who
// is out gives 1 and 4. Anyone outside the match gives 0.
int CDodgeballGame::GetPedTeamSurfaceType(CPed* ped) const {
    const int index = GetPedIndex(ped);
    if (ped == nullptr || index < 0) return 0;
    const bool in = m_Peds[index].m_Flags.Test(DodgeballFlags::InGame);
    if (DodgeballTeamOf(index) == 0) return in ? 3 : 1;
    return in ? 2 : 4;
}

void CDodgeballGame::GetPos(CVector* out, int n) const {
    // An n above nine leaves the further entries of out untouched.
    for (int i = 0; i < n && i < kDodgeballParticipants; ++i)
        out[i] = m_Peds[i].m_pPed != nullptr ? m_Peds[i].m_pPed->GetPosition() : CVector();
}

void CDodgeballGame::GetTimer(int* out, int) const {
    const int now = static_cast<int>(CTimer::m_snTimeInMilliseconds);
    // Both entries are written whatever the second argument says, so out must have room for two.
    out[0] = now - m_nStartTime;
    // A start of zero means the second timer is not running; without the test it would read as the
    // whole game clock.
    out[1] = m_nSecondTimerStart == 0 ? 0 : now - m_nSecondTimerStart;
}

float CDodgeballGame::GetDuckingPercent(const CEntity* entity) const {
    const int index = GetPedIndex(entity);
    return index >= 0 ? m_Peds[index].m_fDuckingPercent : 0.0f;
}

bool CDodgeballGame::IsPedDucking(const CEntity* entity) const {
    // Exactly 0.5 does not count as ducking, and outside an active match nobody ducks.
    return IsActive() && GetDuckingPercent(entity) > 0.5f;
}

void CDodgeballGame::SetMessage(const char* text) {
    if (text == nullptr) text = "";
    // One byte is kept for the terminator: a text of 120 characters keeps its first 99 and the
    // zero goes into the last place. m_nMessageTime is left to the caller.
    const size_t n = std::min(std::strlen(text), sizeof(m_szMessage) - 1);
    std::memcpy(m_szMessage, text, n);
    m_szMessage[n] = '\0';
}

void CDodgeballGame::SetPaused(bool paused) {
    m_GameFlags.Set(DodgeballGameFlags::Paused, paused);
    // Ending a pause starts the clock again from zero, as GetTimer measures from this time. The
    // second timer is not touched.
    if (!paused) m_nStartTime = static_cast<int>(CTimer::m_snTimeInMilliseconds);
}

float CDodgeballGame::GetSpecialMeter(int team) const {
    // 0 and 4 only pick the team; the meter read is that of whoever leads it now.
    const CPed* ped = GetPed(GetLeadPedIndex(team == 0 ? 0 : 4));
    return ped != nullptr ? SpecialValue(*ped) : 0.0f;
}

float CDodgeballGame::SpecialValue(const CPed& ped) {
    return static_cast<float>(ped.m_nSpecialPoints) * CPed::kSpecialPerOrb + ped.m_fSpecialCharge;
}

// Measures how much of the dodgeball part of a ped's health is left. With a share of 0.5 and a
// maximum of 200, top is 100 and the count ends at 100: a health of 150 gives 0.5, and 100 or less
// gives 0. Health above the maximum gives more than 1.
void CDodgeballGame::GetHealth(float* out, int n) const {
    const float share = HealthShare();
    for (int i = 0; i < n && i < kDodgeballParticipants; ++i) {
        const CPed* ped = m_Peds[i].m_pPed;
        if (ped == nullptr || share <= 0.0f || ped->m_fMaxHealth <= 0.0f) {
            out[i] = 0.0f;
            continue;
        }
        const float top = share * ped->m_fMaxHealth;
        out[i] = std::max(0.0f, (ped->m_fHealth - (ped->m_fMaxHealth - top)) / top);
    }
}

void CDodgeballGame::ResetHealth(int index) {
    CPed* ped = GetPed(index);
    if (ped == nullptr) return;
    // Index 6 is member 2 and takes m_f76. The referee comes out as member 4, past the factors,
    // and keeps his full maximum.
    const int member = index - DodgeballTeamOf(index) * kDodgeballTeamSize;
    const DodgeballGameButes& butes = GameButes();
    const float factors[4] = {butes.m_f68, butes.m_f72, butes.m_f76, butes.m_f80};
    const float factor = member >= 0 && member < 4 ? factors[member] : 1.0f;
    const float health = factor * ped->m_fMaxHealth;
    ped->SetHealth(health);
    // A factor of zero or less takes the player out of the match. InGame is not set again here for
    // the others.
    if (health <= 0.0f) m_Peds[index].m_Flags.Set(DodgeballFlags::InGame, false);
}

void CDodgeballGame::SetHelp(bool on) {
    m_GameFlags.Set(DodgeballGameFlags::Help, on);
    // Closing the help goes through SetPaused(false) and so restarts the match clock too.
    SetPaused(on);
    g_UserInputManager.SetInputEnabledFromScripts(!on);
    for (int i = 0; i < kDodgeballPlayers; ++i) {
        CPed* ped = m_Peds[i].m_pPed;
        if (ped == nullptr) continue;
        // Both flags are simply cleared when the help closes; what they were before is not
        // remembered.
        ped->m_PedFlags.Set(kPedFlagAsleep, on);
        ped->m_PedFlags.Set(kPedFlagInvulnerable, on);
    }
}

void CDodgeballGame::SetLead(int index) {
    // Keeps the referee out: index 8 would store 8 - 4 = 4 as team 1's lead, which is no member.
    if (index < 0 || index >= kDodgeballPlayers) return;
    const int team = DodgeballTeamOf(index);
    // Must be read before m_nLead is written below, or the old lead would be lost.
    const int old = GetLeadPedIndex(index);
    CDodgeballPed& was = m_Peds[old];
    CDodgeballPed& now = m_Peds[index];
    if (was.m_pPed != nullptr && now.m_pPed != nullptr) {
        // The special meter goes with the lead, so the team's reading carries over, cut to a whole
        // number. It is read before either ped is written.
        const int meter = static_cast<int>(SpecialValue(*was.m_pPed));
        now.m_pPed->SetSpecial(meter);
        was.m_pPed->SetSpecial(100);
    }
    // Read before the old lead's bit is cleared, so that the turn passes to the new lead and is
    // not dropped.
    const bool turn = was.m_Flags.Test(DodgeballFlags::MyTurn);
    if (old != index) {
        was.m_Flags.Set(DodgeballFlags::IsLead, false);
        was.m_Flags.Set(DodgeballFlags::MyTurn, false);
        if (was.m_pPed != nullptr)
            if (ActionIntention* intention = was.m_pPed->GetActionIntention()) intention->Clear();
    }
    now.m_Flags.Set(DodgeballFlags::IsLead, true);
    now.m_Flags.Set(DodgeballFlags::MyTurn, turn);
    // Stored as a member number, not a participant index: 6 becomes 2. GetLeadPedIndex adds the
    // team's offset back.
    m_Teams[team].m_nLead = index - team * kDodgeballTeamSize;
    // A side's controls act through its lead: a pad that drove the old lead
    // drives the new one (the match's end gives pad 0 back to the player).
    if (old != index && was.m_pPed != nullptr && now.m_pPed != nullptr) {
        // Each pad is checked by itself, since either may drive the old lead; a pad on anyone else
        // stays where it is.
        if (g_Controller0Ped == was.m_pPed) g_Controller0Ped = now.m_pPed;
        if (g_Controller1Ped == was.m_pPed) g_Controller1Ped = now.m_pPed;
        if (g_Controller0Ped == now.m_pPed || g_Controller1Ped == now.m_pPed) {
            // What the match's AI last asked of him is not the pad's.
            if (ActionIntention* intention = now.m_pPed->GetActionIntention()) intention->Clear();
            MARROWFEN_TRACE("CDodgeballGame::PadTo", index);
        }
    }
}

// Clears the mark on the whole team first, so it has at most one selected member from its own
// choice. A selected of -1 just removes the mark.
void CDodgeballGame::SelectPlayer(int index, int selected, bool) {
    const int first = DodgeballTeamOf(index) * kDodgeballTeamSize;
    for (int i = first; i < first + kDodgeballTeamSize; ++i) m_Peds[i].m_Flags.Set(DodgeballFlags::Selected, false);
    if (selected >= 0 && selected < kDodgeballParticipants)
        m_Peds[selected].m_Flags.Set(DodgeballFlags::Selected, true);
}

// Ends a selection in one of three ways: no valid choice only clears the marks, a pass marks the
// receiver and leaves the lead alone, and otherwise the chosen player becomes lead.
void CDodgeballGame::SelectPlayerFinish(int index, int selected, bool pass) {
    const int first = DodgeballTeamOf(index) * kDodgeballTeamSize;
    for (int i = first; i < first + kDodgeballTeamSize; ++i) {
        m_Peds[i].m_Flags.Set(DodgeballFlags::Selected, false);
        m_Peds[i].m_Flags.Set(DodgeballFlags::Receiving, false);
    }
    if (selected < 0 || selected >= kDodgeballPlayers) return;
    if (pass) {
        m_Peds[selected].m_Flags.Set(DodgeballFlags::Receiving, true);
        return;
    }
    // SetLead clears the bit of the lead that the team has on record; index may be someone else,
    // so his is cleared here.
    if (index >= 0 && index < kDodgeballParticipants) m_Peds[index].m_Flags.Set(DodgeballFlags::IsLead, false);
    m_Peds[selected].m_Flags.Set(DodgeballFlags::IsLead, true);
    SetLead(selected);
}

// Bounds are inclusive, and -0.5 to 0.5 both ways is the whole court. The ball must also be
// between 0.3 below and 20 above the centre's height, so one far over or under the court does not
// count. Without a ball the answer is false.
bool CDodgeballGame::IsBallInside(float uMin, float uMax, float vMin, float vMax) const {
    const CEntity* ball = m_pBall.Get();
    if (ball == nullptr) return false;
    const CDodgeballArena& arena = GetArena();
    const CVector at = ball->GetPosition();
    const float height = at.z - arena.m_vCentre.z;
    if (height > 20.0f || height < -0.3f) return false;
    float u = 0.0f, v = 0.0f;
    arena.GetCourtCoords(at, &u, &v);
    return uMin <= u && u <= uMax && vMin <= v && v <= vMax;
}

void CDodgeballGame::AdjustWeaponFirePos(CVector& target) const {
    MARROWFEN_TRACE("CDodgeballGame::Throw", target.x, target.y, target.z);
    const CDodgeballArena& arena = GetArena();
    const CVector d = arena.m_vFarCorner - arena.m_vNearCorner;
    // a and b span the court's full size, not half of it, so corners set off by them from the
    // centre reach twice as far as the court's own.
    const CVector b = arena.m_vWidthAxis * DotProduct(arena.m_vWidthAxis, d);
    const CVector a = arena.m_vLengthAxis * DotProduct(arena.m_vLengthAxis, d);
    const CVector& c = arena.m_vCentre;
    const CVector corners[4] = {c + b - a, c - b - a, c - b + a, c + b + a};
    for (int i = 0; i < 4; ++i) {
        // The corners must be visited in this order for edge x up to point outwards. Around a
        // centre at the origin, a 6 by 10 court gives corners at 6 and 10; a target at (8, 0) is 2
        // outside the edge at x = 6 and is moved back to (6, 0).
        const CVector edge = corners[(i + 1) & 3] - corners[i];
        CVector normal(edge.y, -edge.x, 0.0f);  // edge x (0, 0, 1)
        // An edge without length has no direction to push along.
        if (normal.Normalize() <= 0.0f) continue;
        const float outside = DotProduct(target - corners[i], normal);
        if (outside > 0.0f) {
            // Each push acts on the target as already moved. Neighbouring edges are at right
            // angles, so a target beyond a corner is brought in along both without one undoing the
            // other. The height is kept.
            target.x -= normal.x * outside;
            target.y -= normal.y * outside;
        }
    }
}

// Zero and negative shares become 0.5 too, so the result is above 0 and at most 1.
float CDodgeballGame::HealthShare() {
    const float share = GameButes().m_fHealth;
    // A whole-number share (the record's built-in 50) is no fraction of the
    // ped's health: it would let nobody be out. Half is what was meant.
    return share > 0.0f && share <= 1.0f ? share : 0.5f;
}

const DodgeballGameButes& CDodgeballGame::GameButes() {
    // Built once, on first use, and kept for the whole run, so the returned reference stays valid.
    // The record is looked for on each call, so one that turns up later takes over from the
    // defaults.
    static DodgeballGameButes defaults = [] {
        DodgeballGameButes b;
        b.Reset();
        return b;
    }();
    if (DodgeballGameButes::s_pDodgeballGameButes != nullptr) return *DodgeballGameButes::s_pDodgeballGameButes;
    SayDodgeballRecordMissing(DodgeballRecord::Game);
    return defaults;
}
