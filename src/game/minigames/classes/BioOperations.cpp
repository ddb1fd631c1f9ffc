// The biology lesson's operations: the cursor, the tool tray, identifying,
// pinning, cutting along the guide traces, tweezing flaps and organs, the
// body items and the dish.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/minigames/classes/ClassBiology.h"

namespace {

// One tray entry, giving the height of its slot and what picking it selects. The x is not stored,
// because CheckSelection places the column differently for one player and for two.
struct BioSlot {
    float y;
    int operation, tool;
};
// Slots stand 66 or 67 apart and are picked within 29, so their circles never overlap and at most
// one can match. A cursor in the column at y -66 is 34 from the first slot and 33 from the second,
// and picks neither.
constexpr BioSlot kBioSlots[4] = {{-100.0f, ClassBiology::kOpIdentify, ClassBiology::kToolMagnifier},
                                  {-33.0f, ClassBiology::kOpPin, ClassBiology::kToolPin},
                                  {33.0f, ClassBiology::kOpCut, ClassBiology::kToolScalpel},
                                  {100.0f, ClassBiology::kOpTweeze, ClassBiology::kToolForceps}};

// A stroke may begin within 30 of a node, but the next node counts as reached only under 10, and
// the cursor has strayed once it is more than 70 from the current node.
constexpr float kBioSlotReach = 29.0f, kBioIdentifyReach = 40.0f, kBioPinReach = 20.0f, kBioStartReach = 30.0f,
                kBioNodeReach = 10.0f, kBioStrayReach = 70.0f, kBioTrailStep = 2.0f, kBioGrabReach = 35.0f,
                kBioDropReach = 60.0f, kBioPullReach = 20.0f, kBioDishArrived = 50.0f;

// UpdateDish moves the dish towards this spot and CheckTweezing measures drops against it, so the
// two stay in step only by sharing this function.
CVector2D BioDishIn(bool twoPlayers, int player) {
    if (!twoPlayers) return CVector2D(220.0f, 80.0f);
    return CVector2D(player == 0 ? -275.0f : 275.0f, 165.0f);
}

CVector2D BioDishOut(bool twoPlayers, int player) {
    if (!twoPlayers) return CVector2D(430.0f, 200.0f);
    return CVector2D(player == 0 ? -530.0f : 530.0f, 200.0f);
}

// The raw pointer, not clamped. UpdateCursor limits it before storing it, while
// UpdateTweezCursorAction compares it as it comes.
CVector2D BioPointer(int player) {
    return CVector2D(Platform_GetUserInputState(UserInput::INPUT_POINTER_X, player),
                     Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, player));
}

CVector2D BioMinus(CVector2D a, float d) { return CVector2D(a.x - d, a.y - d); }

// Cursor and node positions hold x before the horizontal scale, so effects placed from them need
// it applied here; y passes through unchanged.
CVector2D BioScreenX(CVector2D a) { return CVector2D(a.x * CSprite2d::s_gPAR_x, a.y); }

}  // namespace

void ClassBiology::UpdateCursor() {
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        // While a flap is held the cursor stays frozen and the pointer is read as a pull instead.
        // A carried item skips this branch, because the cursor has to travel to the dish with it.
        if (q.holding != 0 && q.tweezes[0].direction != kCarry) {
            UpdateTweezCursorAction();
            continue;
        }
        // Reading the pointer turns the remote's pointer on, so it is read
        // before its validity is asked; a remote pointing off the screen
        // leaves the cursor where it was.
        const CVector2D at = BioPointer(p);
        if (const Pad* pad = CPads::GetPad(p); pad != nullptr && !pad->GetPointerValid()) continue;
        // The limits are divided by the horizontal scale because x is multiplied by it later, as
        // in BioScreenX. With both scales at 1 the cursor stays within -320 to 310 across and -240
        // to 215 down.
        q.cursor.x = std::clamp(at.x, -320.0f / CSprite2d::s_gPAR_x, (320.0f - 10.0f) / CSprite2d::s_gPAR_x);
        q.cursor.y = std::clamp(at.y, -240.0f * CSprite2d::s_gPAR_y, (240.0f - 25.0f) * CSprite2d::s_gPAR_y);
    }
}

// Takes the first slot within reach and leaves the current tool alone when there is none. Nothing
// is compared with the tool already chosen, so every call made on a slot plays the sound and
// vibrates again.
void ClassBiology::CheckSelection(int player) {
    Player& q = m_players[player];
    const float x = TwoPlayers() ? 0.0f : -220.0f;
    for (const BioSlot& slot : kBioSlots) {
        if (DistanceBetweenPoints(q.cursor, CVector2D(x, slot.y)) > kBioSlotReach) continue;
        PlayerSound(player, kSndSelectTool);
        Platform_PadStartVibration(player, 80, 14, true);
        q.operation = slot.operation;
        q.tool = slot.tool;
        return;
    }
}

// Marks persist between calls, so the points can be visited in any order, and one call may mark
// several that lie close together. With no points to find it returns true at once.
bool ClassBiology::CheckIdentified(int player) {
    Player& q = m_players[player];
    bool all = true;
    for (int i = 0; i < q.identifyCount && i < kIdentifyPoints; ++i) {
        if (q.identified[i] == 0 && DistanceBetweenPoints(q.cursor, q.identifyPoints[i]) <= kBioIdentifyReach) {
            q.identified[i] = 1;
        }
        // This has to follow the marking above, so that a point found in this very call already
        // counts towards the result.
        all = all && q.identified[i] != 0;
    }
    return all;
}

bool ClassBiology::CheckPinned(int player) {
    Player& q = m_players[player];
    bool all = true;
    for (int i = 0; i < q.pinCount && i < kPins; ++i) {
        if (q.pinned[i] == 0 && DistanceBetweenPoints(q.cursor, q.pinPoints[i]) <= kBioPinReach) {
            q.pinned[i] = 1;
            PlayerSound(player, kSndPin);
            // Placing a pin empties the hand, so the pin tool has to be selected again for the
            // next one. The loop still runs on, and a second point within 20 of the cursor is
            // pinned in the same call.
            q.operation = kOpNone;
            q.tool = kToolHand;
        }
        all = all && q.pinned[i] != 0;
    }
    return all;
}

// Wraps to 0 after the last node. The cut flags follow this order: cut[n] stands for the segment
// from node n to its next node. Five nodes make five segments in a closed trace but four in an
// open one, where the last entry joins nothing.
int ClassBiology::GetNextTraceNode(int player, int trace, int node) const {
    const Trace& t = m_players[player].traces[trace];
    return node + 1 < t.nodeCount ? node + 1 : 0;
}

// The segment behind a node is therefore cut[prev], not cut[node]. An empty trace would give -1
// here, so callers check nodeCount first.
int ClassBiology::GetPrevTraceNode(int player, int trace, int node) const {
    const Trace& t = m_players[player].traces[trace];
    return node > 0 ? node - 1 : t.nodeCount - 1;
}

// Finds one end of the uncut part. In an open trace that is the first node whose segment is uncut:
// with flags 1 0 0 1 on five nodes it is node 1. Returns -1 when there is no such end.
int ClassBiology::GetStartTraceNode(int player, int trace) const {
    const Trace& t = m_players[player].traces[trace];
    if (t.nodeCount <= 0) return -1;
    if (t.closed == 0) {
        for (int n = 0; n < t.nodeCount - 1; ++n) {
            if (t.cut[n] == 0) return n;
        }
        return -1;
    }
    // Going round a ring, an end is where a flag differs from the one before it, so the comparison
    // starts with the last flag. With flags 0 1 1 0 0 0 the first change is at node 1. A ring with
    // nothing cut has no change and gives -1.
    uint8_t mark = t.cut[t.nodeCount - 1];
    for (int n = 0; n < t.nodeCount; ++n) {
        if (t.cut[n] != mark) return n;
        mark = t.cut[n];
    }
    return -1;
}

// The other end of the uncut part, to be paired with GetStartTraceNode. An open trace is searched
// backwards for a node whose preceding segment is uncut: flags 1 0 0 1 on five nodes give node 3.
int ClassBiology::GetEndTraceNode(int player, int trace) const {
    const Trace& t = m_players[player].traces[trace];
    if (t.nodeCount <= 0) return -1;
    if (t.closed == 0) {
        for (int n = t.nodeCount - 1; n >= 0; --n) {
            if (t.cut[GetPrevTraceNode(player, trace, n)] == 0) return n;
        }
        return -1;
    }
    uint8_t mark = t.cut[t.nodeCount - 1];
    int changes = 0;
    for (int n = 0; n < t.nodeCount; ++n) {
        // The first change is the node GetStartTraceNode returns, so the second is the opposite
        // end. Flags 0 1 1 0 0 0 change at 1 and again at 3, and the cut run lies between those
        // nodes.
        if (t.cut[n] != mark && ++changes == 2) return n;
        mark = t.cut[n];
    }
    return -1;
}

// Records the path walked since the last node. trailLength is the index of the newest point, not a
// count, and -1 means no trail. Returns false only when the array is full, after dropping the
// trail.
bool ClassBiology::CheckTrail(int player, int trace) {
    Player& q = m_players[player];
    if (q.trailLength < 0) {
        q.trailLength = 0;
        // The trail starts at the node rather than the cursor, so the first step is measured from
        // where the segment begins.
        q.trail[0] = q.traces[trace].nodes[q.traces[trace].currentNode];
        return true;
    }
    if (DistanceBetweenPoints(q.cursor, q.trail[q.trailLength]) <= kBioTrailStep) return true;
    // The test comes before the store below, so the index can never run past the end of the array.
    if (++q.trailLength >= kTrailPoints) {
        q.trailLength = -1;
        return false;
    }
    q.trail[q.trailLength] = q.cursor;
    return true;
}

// Abandons the stroke but keeps what has been cut. The first pass clears both ends of uncut
// segments and may wipe a node shared with a cut one, so the second pass must come after it. With
// flags 1 0 0 on four open nodes, node 1 is cleared and then marked again.
void ClassBiology::ResetTrace(int player, int trace) {
    Player& q = m_players[player];
    Trace& t = q.traces[trace];
    q.tracing = 0;
    const int last = t.nodeCount - 1;
    for (int n = 0; n < t.nodeCount; ++n) {
        if (t.cut[n] != 0) continue;
        const int next = GetNextTraceNode(player, trace, n);
        if (t.closed != 0) {
            t.touched[n] = 0;
            t.touched[next] = 0;
        } else if (n == last) {
            // The last node of an open trace begins no segment, so the segment leading up to it
            // decides.
            if (last > 0 && t.cut[last - 1] == 0) t.touched[n] = 0;
        } else {
            t.touched[n] = 0;
            if (n != last - 1) t.touched[next] = 0;
        }
    }
    // The touched marks of cut segments' ends stay: cut nodes keep theirs.
    for (int n = 0; n < t.nodeCount; ++n) {
        if (t.cut[n] == 0) continue;
        t.touched[n] = 1;
        t.touched[GetNextTraceNode(player, trace, n)] = 1;
    }
    q.trailLength = -1;
}

// Without a stroke, looks for a node to start from; with one, cuts at most one segment per call.
// Returns true once every trace is done, after stopping the sound and removing the effects. A
// player with no traces is finished on the first call.
bool ClassBiology::CheckTracing(int player) {
    Player& q = m_players[player];
    const bool two = TwoPlayers();
    // Both are created only when their handle is empty, so one sound and one effect carry on over
    // several segments instead of piling up at each node.
    auto startCutFeedback = [&](int trace, int node) {
        if (q.cutSound.Get() == nullptr && gpScreamer != nullptr) {
            q.cutSound.Set(gpScreamer->PlaySound(SoundId(kSndScalpel), nullptr, 0, false));
        }
        if (q.cutEffect == nullptr) {
            q.cutEffect = SpawnEffect(two ? "BioCut2" : "BioCut", BioScreenX(q.traces[trace].nodes[node]), player, two);
        }
    };
    // Trail points lie more than 2 apart, so twice their number approximates the path walked. For
    // a segment of 40 the limit is 26: 12 points earn 10, while 13 earn 5. A segment finished
    // after straying earns nothing.
    auto points = [&](float length) {
        if (m_strayed != 0) return 0.0f;
        return 2.0f * float(q.trailLength) < 0.65f * length ? 10.0f : 5.0f;
    };
    bool cutOne = false;
    if (q.tracing != 0) {
        for (int i = 0; i < q.traceCount && i < kTraces && !cutOne; ++i) {
            Trace& t = q.traces[i];
            int cutCount = 0;
            for (int n = 0; n < t.nodeCount; ++n) cutCount += t.cut[n] != 0 ? 1 : 0;
            if (t.done == 0) {
                if (q.cutEffect != nullptr &&
                    DistanceBetweenPoints(q.cursor, t.nodes[t.currentNode]) < kBioNodeReach) {
                    EffectSetLocation(q.cutEffect, BioScreenX(q.cursor));
                }
                const int left = t.nodeCount - cutCount;
                const int ends[2] = {GetStartTraceNode(player, i), GetEndTraceNode(player, i)};
                // A stroke standing on an end of the uncut part stays there:
                // nearing the far end of a short line must not make it jump.
                const bool onEnd = (t.currentNode == ends[0] || t.currentNode == ends[1]) &&
                                   DistanceBetweenPoints(q.cursor, t.nodes[t.currentNode]) <= kBioStartReach;
                // An open trace's unused last flag is counted in left, so 2 there and 1 in a ring
                // both mean a single segment remains. Five open nodes with three cuts leave 2. The
                // stroke then keeps to its node, since the ends are the two sides of that segment.
                if (left != (t.closed != 0 ? 1 : 2) && !onEnd) {
                    for (int end : ends) {
                        if (end < 0 || DistanceBetweenPoints(q.cursor, t.nodes[end]) > kBioStartReach) continue;
                        t.currentNode = end;
                        t.touched[end] = 1;
                        // Zero leaves the direction undecided, so from the new end the stroke may
                        // go either way.
                        t.direction = 0;
                        q.tracing = 1;
                    }
                }
                // Read only now, because the jump above may have changed the current node.
                const int next = GetNextTraceNode(player, i, t.currentNode);
                const int prev = GetPrevTraceNode(player, i, t.currentNode);
                bool reached = false;
                if (DistanceBetweenPoints(q.cursor, t.nodes[next]) < kBioNodeReach) {
                    reached = true;
                    startCutFeedback(i, next);
                    // Direction is 1 towards higher nodes and -1 towards lower ones. Once a
                    // segment has fixed it, the stroke cannot turn round until it is set back to
                    // 0.
                    if (t.cut[t.currentNode] == 0 && (t.direction == 0 || t.direction == 1)) {
                        const float length = DistanceBetweenPoints(t.nodes[t.currentNode], t.nodes[next]);
                        // The score is taken before the trail and the stray mark are reset below,
                        // because points reads both.
                        TransferScore(player, BioMinus(t.nodes[next], 15.0f), points(length));
                        t.started = 1;
                        t.touched[next] = 1;
                        t.cut[t.currentNode] = 1;
                        t.direction = 1;
                        t.currentNode = next;
                        q.trailLength = -1;
                        m_strayed = 0;
                        cutOne = true;
                    } else {
                        // Being near the node is not enough when its segment cannot be cut, so the
                        // stray and trail checks below still have to run.
                        reached = false;
                    }
                }
                // After a forward cut, prev still belongs to the old current node, so the backward
                // test must be skipped.
                if (!cutOne && DistanceBetweenPoints(q.cursor, t.nodes[prev]) < kBioNodeReach) {
                    reached = true;
                    startCutFeedback(i, prev);
                    if (t.cut[prev] == 0 && (t.direction == 0 || t.direction == -1)) {
                        const float length = DistanceBetweenPoints(t.nodes[t.currentNode], t.nodes[prev]);
                        TransferScore(player, BioMinus(t.nodes[prev], 15.0f), points(length));
                        t.started = 1;
                        t.touched[prev] = 1;
                        t.cut[prev] = 1;
                        t.direction = -1;
                        t.currentNode = prev;
                        q.trailLength = -1;
                        m_strayed = 0;
                        cutOne = true;
                    } else {
                        reached = false;
                    }
                }
                if (cutOne) {
                    // The flags were counted before this cut. Without the increment the final
                    // segment would not complete the trace in the same call.
                    ++cutCount;
                } else if (!reached) {
                    if (DistanceBetweenPoints(q.cursor, t.nodes[t.currentNode]) > kBioStrayReach) {
                        if (SFXItem* s = q.cutSound.Get()) s->Stop();
                        q.cutSound.Set(nullptr);
                        // The bad move is raised once per stray, as the mark stays set until the
                        // next segment is cut. Emptying the sound handle above lets the sound
                        // start again at the next node reached.
                        if (m_strayed == 0) {
                            m_badMove = 1;
                            m_strayed = 1;
                        }
                    } else if (!CheckTrail(player, i)) {
                        t.direction = 0;
                        for (int n = 0; n < t.nodeCount; ++n) t.touched[n] = 0;
                        q.trailLength = -1;
                    }
                }
            }
            if (t.done == 0 && cutCount == (t.closed != 0 ? t.nodeCount : t.nodeCount - 1)) {
                t.done = 1;
                // Less than one point of bonus is not paid. Zeroing it after payment also makes
                // UpdateTraceTimer pass this trace by.
                if (t.bonusTime >= 1.0f) {
                    TransferScore(player, t.bonusPos, t.bonusTime);
                    t.bonusTime = 0.0f;
                }
                q.tracing = 0;
            }
        }
    } else {
        for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
            Trace& t = q.traces[i];
            if (t.done != 0 || t.nodeCount <= 0) continue;
            int at = -1;
            // A trace already partly cut can only be resumed at an end of its uncut part. A fresh
            // open one starts at its first or last node, and a fresh ring at the nearest untouched
            // node.
            if (t.started != 0) {
                for (int end : {GetStartTraceNode(player, i), GetEndTraceNode(player, i)}) {
                    if (end >= 0 && DistanceBetweenPoints(q.cursor, t.nodes[end]) <= kBioStartReach) at = end;
                }
            } else if (t.closed == 0) {
                if (DistanceBetweenPoints(q.cursor, t.nodes[0]) <= kBioStartReach) {
                    at = 0;
                } else if (DistanceBetweenPoints(q.cursor, t.nodes[t.nodeCount - 1]) <= kBioStartReach) {
                    at = t.nodeCount - 1;
                }
            } else {
                // Squared distances first, the loop's whole ring of them in one
                // straight pass; only the nodes that may lie within reach are
                // measured exactly (a square past reach² + 1 has its root
                // past reach).
                float best = kBioStartReach;
                // The square limit is 901, so a node 31 away (961) is skipped and one exactly 30
                // away (900) is still measured. The spare 1 leaves room for rounding.
                const float nearSquare = kBioStartReach * kBioStartReach + 1.0f;
                const CVector2D c = q.cursor;
                const CVector2D* nodes = t.nodes;
                const int count = std::min(t.nodeCount, int(kNodes));
                float squares[kNodes];
                for (int n = 0; n < count; ++n) {
                    const float dx = c.x - nodes[n].x, dy = c.y - nodes[n].y;
                    squares[n] = dx * dx + dy * dy;
                }
                for (int n = 0; n < count; ++n) {
                    if (squares[n] > nearSquare || t.touched[n] != 0) continue;
                    const float d = std::sqrt(squares[n]);
                    if (d <= best) {
                        best = d;
                        at = n;
                    }
                }
            }
            if (at < 0) continue;
            // This call only sets up the stroke; cutting can begin with the next one. Stopping at
            // the first match leaves a single trace started.
            q.tracing = 1;
            t.touched[at] = 1;
            t.currentNode = at;
            t.direction = 0;
            break;
        }
    }
    for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
        if (q.traces[i].done == 0) return false;
    }
    Platform_PadStartVibration(player, 250, 24, true);
    if (SFXItem* s = q.cutSound.Get()) s->Stop();
    q.cutSound.Set(nullptr);
    DestroyAllEffect(player);
    // The pointer is cleared with the effects, because startCutFeedback takes a non-null one for a
    // live effect.
    q.cutEffect = nullptr;
    return true;
}

// Entry 1 of the item list is the picture shown while held. With three entries, one call swaps 1
// for 2 and finishes. With four, the first call swaps 1 for 2 and keeps the flap held, and the
// second swaps 2 for 3 and finishes.
void ClassBiology::OpenFlap(int player, int target) {
    Player& q = m_players[player];
    TweezeTarget& t = q.tweezes[target];
    // Lists may be short or hold negative entries, so a missing picture is passed over.
    auto show = [&](int listed, uint8_t visible) {
        if (listed < t.itemCount && t.items[listed] >= 0 && t.items[listed] < kBodyItems) {
            q.items[t.items[listed]].visible = visible;
        }
    };
    if (t.itemCount == 4 && t.flapState == 0) {
        show(1, 0);
        show(2, 1);
        t.flapState = 1;
        return;
    }
    if (t.itemCount == 4) {
        show(1, 0);
        show(2, 0);
        show(3, 1);
        t.flapState = 0;
    } else {
        show(1, 0);
        show(2, 1);
    }
    q.holding = 0;
    t.held = 0;
    t.done = 1;
}

// At most one target is held: the player's holding flag blocks new grabs, and the target's held
// flag tells which one it is. Finished targets stay done across calls, and true is returned when
// none is left.
bool ClassBiology::CheckTweezing(int player) {
    Player& q = m_players[player];
    const CVector2D dish = BioDishIn(TwoPlayers(), player);
    for (int i = 0; i < q.tweezeCount && i < kTweezeTargets; ++i) {
        TweezeTarget& t = q.tweezes[i];
        if (t.done != 0) continue;
        if (q.holding != 0) {
            if (t.held == 0) continue;
            // UpdateTweezCursorAction supplies the pull direction, and OpenFlap may finish the
            // target here. That is why done is tested again before the drop, or an opened flap
            // could also land in the dish.
            if (q.pullDirection == t.direction) OpenFlap(player, i);
            if (t.done == 0 && DistanceBetweenPoints(q.cursor, dish) <= kBioDropReach) {
                PlayerSound(player, kSndDrop);
                q.holding = 0;
                t.held = 0;
                t.done = 1;
                q.dishFull = 1;
                q.dishTexture = t.dishTexture;
            }
        } else if (DistanceBetweenPoints(q.cursor, t.point) <= kBioGrabReach) {
            PlayerSound(player, kSndLift);
            if (t.itemCount > 0 && t.items[0] >= 0 && t.items[0] < kBodyItems) q.items[t.items[0]].visible = 0;
            if (t.itemCount > 1 && t.items[1] >= 0 && t.items[1] < kBodyItems) q.items[t.items[1]].visible = 1;
            t.held = 1;
            // Set inside the loop, so a later target also within reach is not grabbed in the same
            // call.
            q.holding = 1;
        }
    }
    for (int i = 0; i < q.tweezeCount && i < kTweezeTargets; ++i) {
        if (q.tweezes[i].done == 0) return false;
    }
    return true;
}

// Notes a pull only along the held target's own direction, and only beyond 20 from its grab point.
// For a left pull from x 100 the pointer must be below 80; pulling another way changes nothing.
// Carried targets fall to the default case.
void ClassBiology::UpdateTweezCursorAction() {
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        const CVector2D at = BioPointer(p);
        for (int i = 0; i < q.tweezeCount && i < kTweezeTargets; ++i) {
            const TweezeTarget& t = q.tweezes[i];
            if (t.held == 0) continue;
            switch (t.direction) {
                case kLeft:
                    if (at.x < t.point.x - kBioPullReach) q.pullDirection = kLeft;
                    break;
                case kRight:
                    if (at.x > t.point.x + kBioPullReach) q.pullDirection = kRight;
                    break;
                case kUp:
                    if (at.y < t.point.y - kBioPullReach) q.pullDirection = kUp;
                    break;
                case kDown:
                    if (at.y > t.point.y + kBioPullReach) q.pullDirection = kDown;
                    break;
                default: break;
            }
        }
    }
}

// Unlike ResetTrace, this discards the cuts too, so every trace can be done afresh. Node positions
// and the time bonus are left alone.
void ClassBiology::ClearTracingFlags(int player) {
    Player& q = m_players[player];
    for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
        Trace& t = q.traces[i];
        t.started = t.done = 0;
        t.direction = 0;
        t.currentNode = 0;
        std::memset(t.touched, 0, sizeof t.touched);
        std::memset(t.cut, 0, sizeof t.cut);
    }
    q.tracing = 0;
    q.trailLength = -1;
}

// Scales the nodes in place, so it must run once for each freshly loaded set. The second player's
// offset is added before scaling: x 10 with offset 300 and scale 0.5 becomes 155, and a second
// call would turn that into 227.5.
void ClassBiology::SetupTracingFlags(int player, float xOffset) {
    Player& q = m_players[player];
    for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
        Trace& t = q.traces[i];
        // Read once: the node stores could otherwise alias the scale.
        const float offset = player == 1 ? xOffset : 0.0f, par = CSprite2d::s_gPAR_y;
        const int count = std::min(t.nodeCount, int(kNodes));
        CVector2D* nodes = t.nodes;
        for (int n = 0; n < count; ++n) {
            nodes[n].x = (nodes[n].x + offset) * par;
            nodes[n].y *= par;
        }
    }
    ClearTracingFlags(player);
}

// Only the first trace carries a bonus. Its position gets the same offset and scale as the nodes,
// so it lines up with them.
void ClassBiology::SetupTraceTimeBonus(int player, float x, float y, float xOffset) {
    Trace& t = m_players[player].traces[0];
    t.bonusClock = 0.0f;
    t.bonusPos = CVector2D((player == 1 ? x + xOffset : x) * CSprite2d::s_gPAR_y, y * CSprite2d::s_gPAR_y);
    t.bonusTime = 150.0f;
}

// Takes one point off each time the clock passes 0.5, then restarts it from 0. With a time step of
// 10 each call adds 0.2, so every third call costs a point. It runs whether or not cutting has
// begun.
void ClassBiology::UpdateTraceTimer() {
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
            Trace& t = q.traces[i];
            if (t.bonusTime <= 0.0f) continue;
            t.bonusClock += CTimer::ms_fTimeStep / 50.0f;
            if (t.bonusClock > 0.5f) {
                t.bonusClock = 0.0f;
                t.bonusTime -= 1.0f;
            }
        }
    }
}

// Like the trace nodes, items are changed in place, so a second call would shift and scale them
// again. m_twoPlayerOffset must be set beforehand for the second player.
void ClassBiology::InitBodyItems(int player) {
    Player& q = m_players[player];
    // Read once: the item stores could otherwise alias the scale and offset.
    const float offset = player == 1 ? m_twoPlayerOffset : 0.0f, par = CSprite2d::s_gPAR_y;
    const int count = std::min(q.itemCount, int(kBodyItems));
    BodyItem* items = q.items;
    for (int i = 0; i < count; ++i) {
        BodyItem& item = items[i];
        item.visible = 1;
        if (player == 1) item.pos.x += offset;
        item.pos.x *= par;
        item.pos.y *= par;
        item.scale *= par;
    }
}

void ClassBiology::UpdateDish() {
    const bool two = TwoPlayers();
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        // A swap overrides dishIn, so the dish has to leave before it can come back.
        if (q.dishSwap != 0) q.dishIn = 0;
        const CVector2D out = BioDishOut(two, p);
        const CVector2D target = q.dishIn != 0 ? BioDishIn(two, p) : out;
        // The dish covers only a share of the remaining distance at each step, so being within 50
        // counts as having left. The target was chosen above, so the return starts with the next
        // call.
        if (q.dishSwap != 0 && DistanceBetweenPoints(q.dishPos, out) < kBioDishArrived) {
            q.dishSwap = 0;
            q.dishIn = 1;
        }
        const float k = std::pow(0.3f, CTimer::ms_fTimeStep);
        q.dishPos.x += (target.x - q.dishPos.x) * k;
        q.dishPos.y += (target.y - q.dishPos.y) * k;
    }
}
