// Balance beams and rails: each frame the prop pass hands the rail props
// near the camera here, and the player's state on them is renewed or, at
// the beam's last segment, dropped.
#include <cmath>

#include "base/General.h"
#include "game/collision/Collision.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailLinks.h"
#include "game/weapons/RailPointList.h"

namespace {

IRailLinks g_restingRailLinks;
IRailLinks* g_installedRailLinks = nullptr;

constexpr float kProbeHalf = 0.2f;       // the player's vertical probe, up and down
constexpr float kBeamHeightGap = 0.5f;   // higher or lower than this is off the beam
constexpr float kBeamClose = 0.35f;      // probe to beam
constexpr float kBeamEndMargin = 0.6f;   // the snap point keeps this far inside the ends
constexpr float kFeelerRise = 0.65f;     // the rail feeler starts this far above the feet
constexpr float kFeelerReach = 0.3f;
constexpr float kRailClose = 0.75f;
constexpr float kRailLeaveLast = 0.1f;
constexpr float kRailLeaveFirst = 0.25f;

// Calls f(p0, p1) for every segment of the list, in order; the walk stops
// at the point pool's size whatever the links say.
template <typename F>
void ForEachSegment(RailPointList& list, F&& f) {
    const RailPointList::PointPool* pool = RailPointList::GetPointPool();
    const int limit = pool != nullptr ? pool->GetSize() : 0;
    const Point* p0 = list.Begin();
    for (int n = 0; p0 != nullptr && n < limit; ++n) {
        const Point* p1 = list.Next();
        if (p1 == nullptr) return;
        f(*p0, *p1, p1);
        p0 = p1;
    }
}

// The player plays the beam's ped-use node and uses the beam, unless he
// uses a prop already.
void TakeBeam(CPropAnim& beam, CEntity* player) {
    const IRailLinks& links = RailLinks();
    if (beam.m_pPedUseNode == nullptr || links.UsedProp(player) != nullptr) return;
    beam.m_Flags.Set(PropFlag::kNoWorldUpdate, 0);
    links.UseProp(player, &beam, beam.m_pPedUseNode);
}

}  // namespace

void SetRailLinks(IRailLinks* links) { g_installedRailLinks = links; }
const IRailLinks& RailLinks() { return g_installedRailLinks != nullptr ? *g_installedRailLinks : g_restingRailLinks; }

RailPointList* CPropAnim::GetRailPointList() const {
    const RailPointList::ListPool* pool = RailPointList::GetListPool();
    if (m_nRailListIndex <= 0 || pool == nullptr) return nullptr;
    return pool->GetSlot(m_nRailListIndex - 1);
}

void CPropAnim::HandleRailOrBeam() {
    if (static_cast<int>(m_nModelIndex) != kRailModel || GetRailPointList() == nullptr) return;
    if (GetPropFlag(PropFlag::kBalanceBeam)) {
        HandleBalanceBeam();
    } else {
        HandleRails();
    }
}

void CPropAnim::HandleBalanceBeam() {
    MARROWFEN_TRACE("CPropAnim::HandleBalanceBeam", m_nModelIndex);
    const IRailLinks& links = RailLinks();
    CEntity* player = links.Player();
    RailPointList* list = GetRailPointList();
    if (player == nullptr || list == nullptr) return;
    const CVector at = player->GetPosition();
    if (links.IsBalancing(player)) {
        links.SetOnBeam(player, true);
        links.SetBeamContact(player, at);
        TakeBeam(*this, player);
        return;
    }
    const CVector toProp = at - GetPosition();
    if (toProp.Magnitude() >= list->GetBoundingRadius()) return;
    if (std::fabs(toProp.z) >= kBeamHeightGap) return;
    const CColLine probe(at + CVector(0.0f, 0.0f, kProbeHalf), at - CVector(0.0f, 0.0f, kProbeHalf));
    const float playerHeading = player->GetHeading();
    bool inside = false, close = false, onThisSegment = false;
    ForEachSegment(*list, [&](const Point& a, const Point& b, const Point*) {
        const CVector p0 = a.GetPosition(), p1 = b.GetPosition();
        CVector q, onBeam;
        CCollision::ProcessLineLine(probe, CColLine(p0, p1), &q, &onBeam);
        const float length = (p1 - p0).Magnitude();
        if ((p0 - q).Magnitude() <= length && (p1 - q).Magnitude() <= length) inside = true;
        const float gap = (onBeam - q).Magnitude();
        if (gap < kBeamClose) close = true;
        onThisSegment = inside && close;
        if (!onThisSegment) return;
        links.ClearCrouching(player);
        // A second segment takes over only when it lies nearer.
        if (links.IsOnBeam(player) && gap > (links.BeamSnapPoint(player) - q).Magnitude()) return;
        links.SetOnBeam(player, true);
        const CVector end = (onBeam - p0).Magnitude() >= (onBeam - p1).Magnitude() ? p1 : p0;
        CVector snap = onBeam;
        CVector inward = onBeam - end;
        if (inward.Magnitude() < kBeamEndMargin) {
            inward.Normalize();
            snap = end + inward * kBeamEndMargin;
        }
        const float back = CGeneral::GetHeading(p0 - p1);
        const float ahead = CGeneral::GetHeading(p1 - p0);
        const float heading = std::fabs(CGeneral::AngleDiff(back, playerHeading)) <=
                                      std::fabs(CGeneral::AngleDiff(ahead, playerHeading))
                                  ? back
                                  : ahead;
        links.SetBeamSnap(player, snap, heading);
        links.SetBeamContact(player, q);
        if (CMatrix* anchor = links.Anchor(player)) {
            CVector forward = CGeneral::GetHeadingVector(heading);
            forward.Normalize();
            CVector right = CrossProduct(forward, CVector(0.0f, 0.0f, 1.0f));
            right.Normalize();
            anchor->SetRight(right);
            anchor->GetForward() = forward;
            anchor->GetUp() = CVector(0.0f, 0.0f, 1.0f);
            anchor->GetPosition() = snap;
        }
        TakeBeam(*this, player);
    });
    if (!onThisSegment) links.SetOnBeam(player, false);
}

void CPropAnim::HandleRails() {
    MARROWFEN_TRACE("CPropAnim::HandleRails", m_nModelIndex);
    const IRailLinks& links = RailLinks();
    CEntity* player = links.Player();
    RailPointList* list = GetRailPointList();
    if (player == nullptr || list == nullptr) return;
    const CVector from = player->GetPosition() + CVector(0.0f, 0.0f, kFeelerRise);
    const CColLine feeler(from, from + player->GetForwardVector() * kFeelerReach);
    if (links.IsJumping(player)) return;
    if ((player->GetPosition() - GetPosition()).Magnitude() >= list->GetBoundingRadius()) return;
    CMatrix* anchor = links.Anchor(player);
    const Point* first = nullptr;
    ForEachSegment(*list, [&](const Point& a, const Point& b, const Point* last) {
        if (first == nullptr) first = &a;
        const CVector p0 = a.GetPosition(), p1 = b.GetPosition();
        CVector onFeeler, onRail;
        CCollision::ProcessLineLine(feeler, CColLine(p0, p1), &onFeeler, &onRail);
        if ((onFeeler - onRail).Magnitude() < kRailClose) {
            links.SetOnRail(player, this, &a);
            if (anchor != nullptr) {
                anchor->GetPosition() = onRail;
                anchor->GetForward() = p1 - p0;
            }
        }
        // At the rail's last point he leaves it by either end.
        if (list->Next(last) == nullptr && anchor != nullptr) {
            const CVector held = anchor->GetPosition();
            if ((held - last->GetPosition()).Magnitude() <= kRailLeaveLast ||
                (held - first->GetPosition()).Magnitude() <= kRailLeaveFirst) {
                links.SetOnRail(player, nullptr, nullptr);
            }
        }
    });
}
