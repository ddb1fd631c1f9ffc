// The bridge manager of the interactive music: transition bridges (a bridge
// piece appended to the stream, or a delay), destination rules and fade
// overrides, searched in file order; at most one transition runs at a time.
// A seamless bridge completes when the stream reports that the destination
// piece is the one playing.
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SndStream.h"
#include "game/audio/SoundRandom.h"

namespace {

using BridgeRecord = InteractiveMusic::BridgeType;

// Moves player 0 from one piece to another and records the arrival. BridgeStreams picks a record,
// fills the current slot, and either appends pieces to the stream or stops the music and sets a
// wait time. Update is then polled until the destination has arrived or the wait is over, and it
// writes the result into CurEvent and the player's state. ChooseEIVDestination is a separate
// search that names a piece without starting anything. The searches read the loaded BridgeList and
// StreamHashList, and slots keep pointers into BridgeList.
uint32_t BridgeNow() { return CTimer::m_snTimeInMilliseconds; }
int BridgePauseNow() { return static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode); }

// EventNone in a record is a wildcard; in the given event it is an ordinary value that matches
// just itself or a wildcard.
bool EventMatches(int recordEvent, int given) {
    return recordEvent == InteractiveMusic::EventNone || recordEvent == given;
}

// Whether piece is one of count pieces from first.
bool InList(uint8_t count, uint16_t first, uint32_t piece) {
    for (int i = 0; i < count; ++i) {
        // The sum is made in size_t so it cannot wrap at 16 bits, and entries past the end of the
        // table are skipped instead of read.
        const size_t at = size_t(first) + size_t(i);
        if (at < InteractiveMusic::PieceCount && InteractiveMusic::StreamHashList[at] == piece) return true;
    }
    return false;
}

// A list's match in transition and destination searches: count 0 any.
bool ListHolds(uint8_t count, uint16_t first, uint32_t piece) { return count == 0 || InList(count, first, piece); }

// A fade override's list: a given piece needs a list, none needs none;
// 0xFF matches any piece.
bool OverrideHolds(uint8_t count, uint16_t first, uint32_t piece) {
    // This test comes before the any-piece value, so a record with 0xFF still refuses piece 0,
    // while piece 0 with count 0 passes.
    if ((piece != 0) != (count != 0)) return false;
    if (count == formats::kIMusicAnyPieces || count == 0) return true;
    return InList(count, first, piece);
}

MusicPlayer& BridgePlayer0() { return MusicPlayer::Player(0); }

}  // namespace

// The pointer goes into the slot array, so its contents change when a later bridge reuses the
// slot.
InteractiveMusic::BridgeMgrType::Slot* InteractiveMusic::BridgeMgrType::GetActiveBridge() {
    return m_aSlots[m_nCurrent].active ? &m_aSlots[m_nCurrent] : nullptr;
}

// Clears whole slots, not just their active flags, because the bridge pointers would otherwise
// still point into a list that a reload replaces.
void InteractiveMusic::BridgeMgrType::Reset() {
    for (Slot& s : m_aSlots) s = Slot{};
    m_nCurrent = 0;
    m_nWaitUntil = 0;
}

// Drops the flags alone; the record and destination values stay in the slot until it is reused.
void InteractiveMusic::BridgeMgrType::Deactivate() {
    for (Slot& s : m_aSlots) s.active = false;
}

// Withdraws what was appended to the stream but leaves the piece now playing alone. On an idle
// slot it returns before touching the stream.
void InteractiveMusic::BridgeMgrType::CancelBridge() {
    Slot& s = m_aSlots[m_nCurrent];
    if (!s.active) return;
    s.active = false;
    if (sndStream* stream = BridgePlayer0().GetStream()) stream->ClearAppended(STREAM_APPEND_QUEUE);
}

// Collects matches in file order, then draws one with equal chance. If A, B and C match and B has
// the stop flag, the draw is between A and B and C is not reached, so the order of records in the
// file matters.
const BridgeRecord* InteractiveMusic::BridgeMgrType::ChooseBridge(uint32_t fromPiece, uint32_t toPiece, int from,
                                                            int to) const {
    const BridgeRecord* matches[kMaxMatches];
    int n = 0;
    for (size_t i = 0; i < BridgeCount && n < kMaxMatches; ++i) {
        const BridgeRecord& b = BridgeList[i];
        if ((b.use & formats::kBridgeTransition) == 0) continue;
        if (!EventMatches(b.fromEvent, from) || !EventMatches(b.toEvent, to)) continue;
        if (!ListHolds(b.fromCount, b.firstFrom, fromPiece) || !ListHolds(b.toCount, b.firstTo, toPiece)) continue;
        matches[n++] = &b;
        if ((b.behaviour & formats::kBridgeStopSearch) != 0) break;
    }
    return n > 0 ? matches[soundrandom::Below(n)] : nullptr;
}

// Same search as ChooseBridge, but over fade override records and with the stricter list rule,
// where an empty list does not stand for any piece. Null means that no override applies.
const BridgeRecord* InteractiveMusic::BridgeMgrType::GetBridgeOverrides(uint32_t fromPiece, uint32_t toPiece, int from,
                                                                  int to) const {
    const BridgeRecord* matches[kMaxMatches];
    int n = 0;
    for (size_t i = 0; i < BridgeCount && n < kMaxMatches; ++i) {
        const BridgeRecord& b = BridgeList[i];
        if ((b.use & formats::kBridgeFadeOverride) == 0) continue;
        if (!EventMatches(b.fromEvent, from) || !EventMatches(b.toEvent, to)) continue;
        if (!OverrideHolds(b.toCount, b.firstTo, toPiece) || !OverrideHolds(b.fromCount, b.firstFrom, fromPiece))
            continue;
        matches[n++] = &b;
        if ((b.behaviour & formats::kBridgeStopSearch) != 0) break;
    }
    return n > 0 ? matches[soundrandom::Below(n)] : nullptr;
}

uint32_t InteractiveMusic::BridgeMgrType::ChooseEIVDestination(const BridgeRecord*& rule, BridgeSearchEnum search,
                                                               uint32_t currentPiece, int from, int to,
                                                               IntensityEnum intensity) const {
    // Cleared before the first return, so a result of 0 comes with a null rule.
    rule = nullptr;
    const uint8_t use = search == SEARCH_NEW_EVENT   ? formats::kBridgeNewEvent
                        : search == SEARCH_INTENSITY ? formats::kBridgeNewIntensity
                                                     : formats::kBridgeNewVariation;
    const EventType* dest = GetEventInfo(to);
    // The intensity indexes the event's array below, so it has to be checked first.
    if (dest == nullptr || intensity < INTENSITY_LOW || intensity > INTENSITY_HIGH) return 0;
    const formats::IMusicIntensity& k = dest->data.intensities[intensity];
    struct Candidate {
        uint32_t piece;
        const BridgeRecord* rule;
    };
    // Bounded: each match gives at most its to list (255 pieces).
    Candidate candidates[kMaxMatches * 8];
    // n counts pieces and matched counts records. The draw is over pieces, so a record offering
    // three pieces beside one offering a single piece is chosen three times in four.
    int n = 0, matched = 0;
    constexpr int kMaxCandidates = kMaxMatches * 8;
    for (size_t i = 0; i < BridgeCount && matched < kMaxMatches; ++i) {
        const BridgeRecord& b = BridgeList[i];
        // A destination has to be a named piece, so records with an empty or any-piece list offer
        // nothing here.
        if ((b.use & use) == 0 || b.toCount == 0 || b.toCount == formats::kIMusicAnyPieces) continue;
        if (!EventMatches(b.fromEvent, from) || !EventMatches(b.toEvent, to)) continue;
        if (!ListHolds(b.fromCount, b.firstFrom, currentPiece)) continue;
        const int before = n;
        for (int j = 0; j < b.toCount && n < kMaxCandidates; ++j) {
            const size_t at = size_t(b.firstTo) + size_t(j);
            if (at >= PieceCount) break;
            const uint32_t piece = StreamHashList[at];
            // A change of variation must land on a different piece; the other searches may return
            // the current one.
            if (search == SEARCH_VARIATION && piece == currentPiece) continue;
            // Keeps pieces that belong to the wanted intensity of the destination event. With no
            // variations listed there is nothing to compare against, and the rule's pieces all
            // pass.
            if (k.variations > 0 && !InList(k.variations, k.firstPiece, piece)) continue;
            candidates[n++] = {piece, &b};
        }
        // A record whose pieces were all filtered out does not count as a match, and its stop flag
        // is ignored so later records still get a chance.
        if (n > before) {
            ++matched;
            if ((b.behaviour & formats::kBridgeStopSearch) != 0) break;
        }
    }
    if (n == 0) return 0;
    const Candidate& c = candidates[soundrandom::Below(n)];
    rule = c.rule;
    return c.piece;
}

// Returns true when a transition was started, or when no record matches but both pieces are the
// same and nothing has to change. False means that nothing was started.
bool InteractiveMusic::BridgeMgrType::BridgeStreams(BridgeDestinationType& dest, uint32_t fromPiece,
                                                    uint32_t toPiece, int from, int to) {
    MusicPlayer& player = BridgePlayer0();
    if (player.GetCurPriority() != MUSIC_PRIORITY_INTERACTIVE) return false;
    int slot = m_nCurrent;
    // A running transition keeps its slot while the next one is tried, wrapping from 2 to 0. The
    // current index moves only after a record is found, so a failed search leaves the running one
    // in charge.
    if (m_aSlots[slot].active) slot = (slot + 1) % kSlots;
    const BridgeRecord* bridge = ChooseBridge(fromPiece, toPiece, from, to);
    if (bridge == nullptr) return fromPiece == toPiece;
    m_nCurrent = slot;
    Slot& s = m_aSlots[slot];
    s = Slot{};
    s.bridge = bridge;
    s.active = true;
    s.seamless = (bridge->behaviour & formats::kBridgeSeamless) != 0;
    s.fromPiece = fromPiece;
    s.toPiece = toPiece;
    // Update compares this id with the one the stream reports as playing, and an id of 0 does not
    // count as an arrival.
    s.toUniqueId = sndStream::ZipFileMgr != nullptr ? sndStream::ZipFileMgr->GetStreamUniqueId(toPiece) : 0;
    s.from = from;
    s.to = to;
    s.dest = dest;
    MARROWFEN_TRACE("InteractiveMusic::Bridge", from, to, int(s.seamless), toPiece);
    if (s.seamless) {
        sndStream* stream = player.GetStream();
        if (stream != nullptr) {
            if (bridge->bridgeCount != 0) {
                // For a seamless bridge bridgeOrDelay is an index into the piece table: 40 with a
                // count of 3 draws from 40 to 42. For the other kind the same field is a delay in
                // milliseconds.
                const size_t at = size_t(bridge->bridgeOrDelay) + size_t(soundrandom::Below(bridge->bridgeCount));
                s.bridgePiece = at < PieceCount ? StreamHashList[at] : 0;
                // The bridge piece has to be appended before the destination, since it plays
                // between the two. The record's first append value goes with it and the last one
                // with the destination.
                stream->Append(s.bridgePiece, false, STREAM_APPEND_QUEUE, bridge->appendFirst, 1);
                stream->Append(toPiece, true, STREAM_APPEND_REPLACE, 0, bridge->appendLast);
            } else {
                stream->Append(toPiece, true, STREAM_APPEND_QUEUE, bridge->appendFirst, bridge->appendLast);
            }
        }
    } else {
        const BridgeRecord* fade = GetBridgeOverrides(fromPiece, toPiece, from, to);
        // An override with a fade time of 0 is treated like no override, and -1 is passed in both
        // cases.
        player.StopMusicWithFade(MUSIC_PRIORITY_INTERACTIVE, fade != nullptr && fade->fadeTime != 0 ? fade->fadeTime : -1);
        // The delay counts from the order to stop, not from the end of the fade. Ordered at 10000
        // with a delay of 2000, the next piece starts at the first Update at or after 12000.
        m_nWaitUntil = BridgeNow() + bridge->bridgeOrDelay;
    }
    return true;
}

// Decides when the next variation is due, from the bridge record if it has the flag for that,
// otherwise from the values the caller stored in the slot.
void InteractiveMusic::BridgeMgrType::SetVariationValues() {
    Slot& s = m_aSlots[m_nCurrent];
    EventType* e = CurEvent.event;
    if (s.bridge == nullptr || e == nullptr) return;
    if ((s.bridge->behaviour & formats::kBridgeSetsVariation) != 0) {
        // With a single variation there is nothing to change to, so the values in CurEvent are
        // left as they were.
        if (e->data.intensities[e->curIntensity].variations > 1) {
            CurEvent.nextVariationTime = s.bridge->variationTime != 0 ? BridgeNow() + s.bridge->variationTime : 0;
            CurEvent.repeatCount = static_cast<uint8_t>(
                s.bridge->repeatMax != 0 ? soundrandom::Inclusive(s.bridge->repeatMin, s.bridge->repeatMax) : 0);
        }
    } else {
        CurEvent.nextVariationTime = s.dest.nextVariationTime;
        CurEvent.repeatCount = s.dest.repeatCount;
    }
}

// Needs to be called regularly, as both kinds of transition finish here and not in a callback.
void InteractiveMusic::BridgeMgrType::Update() {
    Slot& s = m_aSlots[m_nCurrent];
    if (!s.active) return;
    MusicPlayer& player = BridgePlayer0();
    if (s.seamless) {
        const sndStream* stream = player.GetStream();
        if (stream == nullptr || stream->PlayingUniqueId() != s.toUniqueId || s.toUniqueId == 0) return;
        EventType* e = CurEvent.event;
        if (e != nullptr) {
            float volume = s.dest.volume;
            int fade = e->data.intensities[e->curIntensity].volumeFadeTime;
            if ((s.bridge->behaviour & formats::kBridgeSetsVolume) != 0) {
                // The record holds volume as a byte, so 255 becomes 1.0 and 51 becomes 0.2.
                volume = float(s.bridge->volume) / 255.0f;
                fade = s.bridge->fadeTime;
            }
            const float now = player.Current().m_fVolume;
            if (now != volume && fade != 0) {
                // The fade is timed on the pause-mode clock, unlike the waits in this class, and
                // begins 2500 ms after arrival.
                if (sndStream* st = player.GetStream()) st->Fade(now, volume, BridgePauseNow() + 2500, fade);
            }
            SetVariationValues();
            CurEvent.piece = s.toPiece;
            // The stream changed piece by itself without PlayMusic, so the player's state still
            // describes the old piece and is brought up to date by hand.
            MusicPlayerState& cur = player.Current();
            cur.m_nFadeInTime = e->data.fadeIn;
            cur.m_nFadeOutTime = e->data.fadeOut;
            cur.m_nHash = s.toPiece;
            cur.m_fVolume = volume;
            NoChangesUntilTime = BridgeNow() + e->data.minPlayTime;
        }
        MARROWFEN_TRACE("InteractiveMusic::BridgeArrived", s.toPiece);
        // Clears all slots, including one that was overtaken by a newer bridge and left marked
        // active.
        Deactivate();
        return;
    }
    if (BridgeNow() < m_nWaitUntil) return;
    SetVariationValues();
    if (EventType* e = CurEvent.event) {
        player.PlayMusic(s.toPiece, s.dest.volume, 1, MUSIC_PRIORITY_INTERACTIVE, e->data.fadeIn, e->data.fadeOut);
        CurEvent.piece = s.toPiece;
    }
    // CancelBridge has to come before Deactivate: it returns early on an idle slot and would then
    // leave the appended queue in place.
    CancelBridge();
    Deactivate();
}
