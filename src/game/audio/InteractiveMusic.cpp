/*
 * Chooses which piece of interactive music should play and hands the change to the music player.
 * Loading copies the event, bridge and piece tables into one store, and the public lists are raw
 * pointers into it. Update, meant to run every frame, tests the events, picks a target and piece,
 * and then either lets the bridge manager carry the change or starts the piece itself.
 * NoChangesUntilTime holds back further decisions after most changes. The scripted music calls
 * rewrite the record of one event, and Update finds the result there.
 */
#include "game/audio/InteractiveMusic.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SndStream.h"
#include "game/audio/SoundRandom.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/StreamManager.h"
#include "game/core/ZipHashFile.h"

InteractiveMusic::BridgeMgrType InteractiveMusic::BridgeMgr;
// The event pointer leads into the store's event array, so it has to be cleared whenever that
// array is emptied or refilled.
InteractiveMusic::CurEventType InteractiveMusic::CurEvent;
InteractiveMusic::PedInfoType InteractiveMusic::CurrentPedInfo;

namespace {

uint32_t MusicNow() { return CTimer::m_snTimeInMilliseconds; }
int MusicPauseNow() { return static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode); }
MusicPlayer& MusicPlayer0() { return MusicPlayer::Player(0); }

// An index below n from the game's sequence.
// low..high inclusive.

// The piece list and work arrays the file fills.
struct Store {
    // These are working copies: they carry timers and wanted intensities, and scripted music
    // rewrites their data.
    std::vector<InteractiveMusic::EventType> events;
    std::vector<InteractiveMusic::BridgeType> bridges;
    std::vector<uint32_t> pieces;
};
Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

// Finds a piece hash by adding the variation to the intensity's first index, so first piece 10 and
// variation 2 read entry 12. Anything out of range gives 0, which the callers treat as no piece.
uint32_t InteractiveMusic::Piece(const EventType* event, int intensity, int variation) {
    if (event == nullptr || intensity < 0 || intensity >= formats::kIMusicIntensities) return 0;
    const formats::IMusicIntensity& k = event->data.intensities[intensity];
    if (variation < 0 || variation >= k.variations) return 0;
    const size_t at = size_t(k.firstPiece) + size_t(variation);
    // The record's own numbers may point past the list, so the sum is checked as well.
    return at < PieceCount ? StreamHashList[at] : 0;
}

// Returns to the unloaded state, and is also the first step of each load. The lists, the current
// event and the index table all refer to the store, so they are reset together with it.
void InteractiveMusic::Kill() {
    Store& s = TheStore();
    s.events.clear();
    s.bridges.clear();
    s.pieces.clear();
    EventList = nullptr;
    BridgeList = nullptr;
    StreamHashList = nullptr;
    EventCount = BridgeCount = PieceCount = 0;
    CurEvent.event = nullptr;
    CurEvent.piece = 0;
    for (int16_t& e : EventIndexList) e = EventNone;
    BridgeMgr.Reset();
    // A later load starts unlocked and free to change pieces.
    LockedToEvent = EventNone;
    MusicPausedAfterTransition = false;
    IgnoreStreamChangesForXFrames = 0;
    // Unloaded music no longer answers the stream slots' questions.
    if (StreamManager::ms_Hooks.musicNoChangesUntil == &NoChangesUntilTime)
        StreamManager::ms_Hooks.musicNoChangesUntil = nullptr;
    // The hook is removed only if it is still this class's own; one set by another owner stays.
    if (StreamManager::ms_Hooks.musicEndOfAreaTransition == &HandleEndOfAreaTransition)
        StreamManager::ms_Hooks.musicEndOfAreaTransition = nullptr;
    ms_bLoaded = false;
}

bool InteractiveMusic::InitFromBytes(const uint8_t* data, size_t size, const char* fileName) {
    CurrentPedInfo = PedInfoType{};
    // The old music goes before the new data is read, so a bad file leaves nothing loaded instead
    // of the previous tables.
    Kill();
    formats::IMusicData d;
    // The reader returns null on success and otherwise the reason as text.
    if (const char* why = formats::ReadIMusic(data, size, d)) {
        const std::string message = std::string(fileName) + ": " + why + "; the interactive music stays off";
        SaySoundProblemOnce(message, message);
        return false;
    }
    Store& s = TheStore();
    for (const formats::IMusicEvent& e : d.events) {
        EventType t;
        t.data = e;
        s.events.push_back(t);
    }
    s.bridges = d.bridges;
    s.pieces = d.pieces;
    // The pointers are taken once the arrays are complete, because a growing vector moves its
    // elements.
    EventList = s.events.empty() ? nullptr : s.events.data();
    EventCount = s.events.size();
    BridgeList = s.bridges.empty() ? nullptr : s.bridges.data();
    BridgeCount = s.bridges.size();
    StreamHashList = s.pieces.empty() ? nullptr : s.pieces.data();
    PieceCount = s.pieces.size();
    // A later record of the same event wins.
    for (size_t i = 0; i < EventCount; ++i) EventIndexList[EventList[i].data.event] = static_cast<int16_t>(i);
    ms_bLoaded = true;
    // Installed only after a good load; Kill takes both hooks out again.
    StreamManager::ms_Hooks.musicNoChangesUntil = &NoChangesUntilTime;
    StreamManager::ms_Hooks.musicEndOfAreaTransition = &HandleEndOfAreaTransition;
    return true;
}

void InteractiveMusic::Init() {
    // The one extra byte lets a file over the limit show up as too long, where a buffer of exactly
    // the limit would cut it to a size that looks valid.
    std::vector<uint8_t> bytes(formats::kIMusicMaxBytes + 1);
    const int size = CFileMgr::LoadFile(formats::kIMusicFile, bytes.data(), static_cast<int>(bytes.size()), "rb");
    // A file that cannot be read leaves the same empty state as one with bad contents.
    if (size < 0) {
        CurrentPedInfo = PedInfoType{};
        Kill();
        const std::string why = CFileMgr::OpenFailure(formats::kIMusicFile);
        const std::string message = std::string(formats::kIMusicFile) + ": " +
                                    (why.empty() ? std::string("cannot be read") : why) +
                                    "; the interactive music stays off";
        SaySoundProblemOnce(message, message);
        return;
    }
    InitFromBytes(bytes.data(), static_cast<size_t>(size), formats::kIMusicFile);
}

// Goes from event number to record through the index table. An event without a record in the
// loaded file gives null, so callers have to test for it.
InteractiveMusic::EventType* InteractiveMusic::GetEventInfo(int event) {
    if (event < 0 || event >= formats::kIMusicEventCount) return nullptr;
    const int16_t i = EventIndexList[event];
    return i >= 0 && size_t(i) < EventCount ? &EventList[i] : nullptr;
}

// Draws a random piece of the wanted intensity. If that has no variations, the first intensity
// that has some is used and also written back as the wanted one. With 2 wanted but only 1 filled,
// wantedIntensity becomes 1, so callers copy it after this call.
uint32_t InteractiveMusic::ChooseIntensity(EventType* event) {
    if (event == nullptr) return 0;
    const int k = event->wantedIntensity;
    if (k >= 0 && k < formats::kIMusicIntensities && event->data.intensities[k].variations > 0)
        return Piece(event, k, soundrandom::Below(event->data.intensities[k].variations));
    for (int i = 0; i < formats::kIMusicIntensities; ++i) {
        const int n = event->data.intensities[i].variations;
        if (n == 0) continue;
        event->wantedIntensity = static_cast<int8_t>(i);
        return Piece(event, i, soundrandom::Below(n));
    }
    return 0;
}

uint32_t InteractiveMusic::ChooseVariation(EventType* event, uint32_t currentPiece) {
    if (event == nullptr) return 0;
    const int k = event->curIntensity;
    if (k < 0 || k >= formats::kIMusicIntensities) return 0;
    const int n = event->data.intensities[k].variations;
    if (n == 0) return 0;
    int i = soundrandom::Below(n);
    // Avoids playing the same piece twice running by stepping to the next one, round to the start
    // if needed: of four, a repeated 3 becomes 0. With a single variation the same piece comes
    // back.
    if (Piece(event, k, i) == currentPiece) i = (i + 1) % n;
    return Piece(event, k, i);
}

// Resets the timers and raw states of the events, but leaves their wanted and current intensities.
void InteractiveMusic::ClearAllEvents() {
    for (size_t i = 0; i < EventCount; ++i) {
        EventList[i].timer = 0;
        EventList[i].raw = false;
    }
}

void InteractiveMusic::StopAll(int fadeOut) {
    // The player may be busy with music of another priority, which must not be stopped from here.
    if (CurEvent.event != nullptr && MusicPlayer0().GetCurPriority() == MUSIC_PRIORITY_INTERACTIVE)
        MusicPlayer0().StopMusicWithFade(MUSIC_PRIORITY_INTERACTIVE, fadeOut);
    CurEvent.event = nullptr;
    CurEvent.piece = 0;
    ClearAllEvents();
    BridgeMgr.CancelBridge();
}

void InteractiveMusic::SetDisabledByScript(bool disabled) {
    DisabledByScript = disabled;
    // After a script lets the music back in, Update drops the next two changes it would make.
    if (!disabled) IgnoreStreamChangesForXFrames = 2;
}

// Only leaves a note for Update, which decides whether the paused music goes on. The result says
// whether the player currently belongs to interactive music.
bool InteractiveMusic::HandleEndOfAreaTransition() {
    MusicPausedAfterTransition = true;
    return CurEvent.event != nullptr && MusicPlayer0().GetCurPriority() == MUSIC_PRIORITY_INTERACTIVE;
}

// Runs in stages: drop an event the player no longer plays, find the best event, choose a piece,
// settle a pause left by an area transition, then switch, end or rescale the volume. The stages
// before the switch only collect target and piece.
void InteractiveMusic::Update() {
    MusicPlayer& player = MusicPlayer0();
    BridgeMgr.Update();
    // A timed bridge lets the old piece stop before it asks for the next,
    // so the player may stand idle meanwhile.
    if (CurEvent.event != nullptr && player.GetCurPriority() != MUSIC_PRIORITY_INTERACTIVE && !BridgeMgr.IsBridging()) {
        CurEvent.event = nullptr;
        CurEvent.piece = 0;
    }
    if (!ms_bLoaded || !IsActive()) {
        if (CurEvent.event != nullptr) StopAll(-1);
        CurrentGoKartRace = -1;
        // Pushed forward on each inactive call, so the first change comes at least 1100 ms after
        // the music becomes active again.
        NoChangesUntilTime = MusicNow() + 1100;
        return;
    }
    // This also holds back the test for the end of the current event, so an event plays on until
    // the time is reached.
    if (MusicNow() < NoChangesUntilTime) return;
    UpdatePedInfo();

    EventType* current = CurEvent.event;
    // The current event ends when its own condition no longer holds.
    bool ended = current != nullptr && !TestEvent(current);
    EventType* best = nullptr;
    for (size_t i = 0; i < EventCount; ++i) {
        EventType* e = &EventList[i];
        if (e == current) continue;
        if (!TestEvent(e)) continue;
        // A lower number is more urgent, and while the current event holds only a strictly lower
        // one can replace it. Against a current priority of 5, a 5 is passed over and a 4 is
        // taken.
        if (current != nullptr && !ended && e->data.priority >= current->data.priority) continue;
        // Among equal candidates the one earlier in the list wins.
        if (best == nullptr || e->data.priority < best->data.priority) best = e;
    }

    EventType* target = nullptr;
    uint32_t piece = 0;
    const BridgeType* rule = nullptr;
    // The current event stays, so only its intensity or variation can change, and intensity is
    // looked at first.
    if (best == nullptr && current != nullptr && !ended) {
        if (current->wantedIntensity != current->curIntensity) {
            piece = BridgeMgr.ChooseEIVDestination(rule, SEARCH_INTENSITY, CurEvent.piece, current->data.event,
                                                   current->data.event,
                                                   static_cast<IntensityEnum>(current->wantedIntensity));
            // A bridge rule may name the destination piece; the random choice is used only when it
            // gives none.
            if (piece == 0) piece = ChooseIntensity(current);
            // Tested again because ChooseIntensity can move the wanted intensity back to the one
            // already playing. Without this the music would restart for no change.
            if (piece != 0 && current->wantedIntensity != current->curIntensity) {
                target = current;
                current->curIntensity = current->wantedIntensity;
            }
        }
        if (target == nullptr) {
            const formats::IMusicIntensity& k = current->data.intensities[current->curIntensity];
            // With one variation there is nothing to change to, and a running bridge is left to
            // finish.
            if (k.variations > 1 && !BridgeMgr.IsBridging()) {
                bool due = false;
                // Either trigger is enough, the completed plays or the time, and a value of 0
                // turns that trigger off.
                if (CurEvent.repeatCount != 0) {
                    const sndStream* s = player.GetStream();
                    due = s != nullptr && s->CompletedPlays() >= CurEvent.repeatCount;
                }
                if (CurEvent.nextVariationTime != 0 && MusicNow() >= CurEvent.nextVariationTime) due = true;
                if (due) {
                    piece = BridgeMgr.ChooseEIVDestination(rule, SEARCH_VARIATION, CurEvent.piece, current->data.event,
                                                           current->data.event,
                                                           static_cast<IntensityEnum>(current->curIntensity));
                    if (piece == 0) piece = ChooseVariation(current, CurEvent.piece);
                    if (piece != 0) target = current;
                }
            }
        }
    } else if (best != nullptr) {
        BridgeMgrType::Slot* bridging = BridgeMgr.GetActiveBridge();
        // While a bridge is under way, the change is measured from the event it is leaving, not
        // from the one it is heading for.
        const int reference = bridging != nullptr ? bridging->from
                              : current != nullptr ? current->data.event
                                                   : int(EventNone);
        // The best event is the one the bridge was leaving, so calling the bridge off is enough
        // and no new piece is chosen.
        if (reference == best->data.event) {
            BridgeMgr.CancelBridge();
        } else {
            piece = BridgeMgr.ChooseEIVDestination(rule, SEARCH_NEW_EVENT, CurEvent.piece, reference,
                                                   best->data.event,
                                                   static_cast<IntensityEnum>(best->wantedIntensity));
            if (piece == 0) piece = ChooseIntensity(best);
            if (piece != 0) {
                target = best;
                best->curIntensity = best->wantedIntensity;
            }
        }
    }

    if (MusicPausedAfterTransition) {
        MusicPausedAfterTransition = false;
        sndStream* s = player.GetStream();
        // The music that was paused is no longer wanted, so it is stopped outright and the next
        // choice waits 500 ms.
        if (ended || target != nullptr) {
            if (s != nullptr && s->IsPaused()) StreamManager::StopStream(StreamManager::kMusicStream);
            StopAll(0);
            CurrentGoKartRace = -1;
            NoChangesUntilTime = MusicNow() + 500;
            return;
        }
        if (s != nullptr && s->IsPaused()) {
            // The same music goes on. The fade from silence is set before the stream resumes, so
            // it does not come in at full volume.
            s->Fade(0.0f, player.Current().m_fVolume, MusicPauseNow(), 1000);
            s->Resume();
        }
    }
    // The count goes down only when a change is dropped, so it counts suppressed changes and not
    // frames.
    if (target != nullptr && IgnoreStreamChangesForXFrames > 0) {
        --IgnoreStreamChangesForXFrames;
        target = nullptr;
    }
    if (target != nullptr) {
        // The old event and piece are noted before CurEvent is overwritten, because the bridge
        // lookups need both ends of the change.
        const int previous = current != nullptr ? current->data.event : int(EventNone);
        const uint32_t from = CurEvent.piece;
        CurEvent.event = target;
        const formats::IMusicIntensity& k = target->data.intensities[target->curIntensity];
        // A volume byte of 255 is full and 128 gives about 0.5.
        const float volume = float(k.volume) / 255.0f;
        BridgeDestinationType dest;
        dest.volume = volume;
        if (k.variations > 1) {
            // A rule that carries this flag replaces the intensity's own timing and repeat limits.
            const bool fromRule = rule != nullptr && (rule->behaviour & formats::kBridgeSetsVariation) != 0;
            const uint16_t time = fromRule ? rule->variationTime : k.variationTime;
            const int lo = fromRule ? rule->repeatMin : k.repeatMin, hi = fromRule ? rule->repeatMax : k.repeatMax;
            // Zero stays zero here, so that a missing time is not mistaken for one already due.
            dest.nextVariationTime = time != 0 ? MusicNow() + time : 0;
            dest.repeatCount = static_cast<uint8_t>(hi != 0 ? soundrandom::Inclusive(lo, hi) : 0);
        }
        MARROWFEN_TRACE("InteractiveMusic::Switch", int(target->data.event), int(target->curIntensity), piece);
        // When the bridge manager takes the change, it has the volume and timing in dest, and the
        // direct start below must not run as well.
        if (BridgeMgr.BridgeStreams(dest, from, piece, previous, target->data.event)) return;
        CurEvent.nextVariationTime = dest.nextVariationTime;
        CurEvent.repeatCount = dest.repeatCount;
        const BridgeType* fade = BridgeMgr.GetBridgeOverrides(from, piece, previous, target->data.event);
        // The rule's fade time has to reach the outgoing piece before PlayMusic replaces it.
        if (fade != nullptr && fade->fadeTime != 0) player.Current().m_nFadeOutTime = fade->fadeTime;
        player.PlayMusic(piece, volume, 1, MUSIC_PRIORITY_INTERACTIVE, target->data.fadeIn, target->data.fadeOut);
        // The new event is held for its minimum play time before the next decision.
        NoChangesUntilTime = MusicNow() + target->data.minPlayTime;
        BridgeMgr.CancelBridge();
        CurEvent.piece = piece;
        return;
    }
    if (ended) {
        const BridgeType* fade = BridgeMgr.GetBridgeOverrides(CurEvent.piece, 0, current->data.event, EventNone);
        // Without a rule that gives a fade time, -1 is passed, so no particular time is asked for.
        const int out = fade != nullptr && fade->fadeTime != 0 ? fade->fadeTime : -1;
        MARROWFEN_TRACE("InteractiveMusic::End", int(current->data.event), out);
        player.StopMusicWithFade(MUSIC_PRIORITY_INTERACTIVE, out);
        CurEvent.event = nullptr;
        CurEvent.piece = 0;
        ClearAllEvents();
        BridgeMgr.CancelBridge();
        NoChangesUntilTime = MusicNow() + 1100;
        return;
    }
    // Reached only when this call neither switched nor ended the music. The scale works on the
    // player's volume: a scale byte of 51 and a volume of 0.5 give 0.1.
    if (current != nullptr && (current->data.flags & formats::kIMusicScaleVolume) != 0) {
        sndStream* s = player.GetStream();
        const float base = player.Current().m_eState == MusicPlayerState::IDLE ? 0.0f : player.Current().m_fVolume;
        if (s != nullptr) s->SetVolume(float(current->data.volumeScale) / 255.0f * base, s->Category());
    }
}

// Starts no piece itself: it writes the script's piece, volume and fades into the script event's
// record for Update to use. Without such a record only the stop and the unlocking take effect.
void InteractiveMusic::StartScriptedMusic(uint32_t hash, float volume, int fadeIn, int fadeOut, bool locked) {
    MusicPlayer0().StopMusicWithFade(MUSIC_PRIORITY_NONE, -1);
    if (LockedToEvent == EventScriptControl) LockedToEvent = EventNone;
    EventType* e = GetEventInfo(EventScriptControl);
    if (e == nullptr) return;
    DisabledByScript = false;
    // While script control is on, the priority may have been raised to 11, so it is put back from
    // the saved value and not saved again.
    if (!ScriptControlEnabled) {
        ScriptOriginalPriority = e->data.priority;
    } else {
        e->data.priority = static_cast<uint8_t>(ScriptOriginalPriority);
    }
    // The scripted pieces take the event's own slots in the piece list.
    auto setPiece = [e](int k, uint32_t piece) {
        formats::IMusicIntensity& in = e->data.intensities[k];
        // Only a slot of its own: a record without one would write over
        // another event's pieces.
        if (in.variations == 0 || size_t(in.firstPiece) >= PieceCount) return;
        StreamHashList[in.firstPiece] = piece;
    };
    setPiece(INTENSITY_LOW, hash);
    // The volume is cut to a whole byte, so 0.25 is stored as 63, and values outside 0 to 1 are
    // clamped.
    e->data.intensities[INTENSITY_LOW].volume = static_cast<uint8_t>(std::clamp(int(255.0f * volume), 0, 255));
    // The record keeps fades in 16 bits: a negative time becomes 0 and 70000 becomes 65535.
    e->data.fadeIn = static_cast<uint16_t>(std::clamp(fadeIn, 0, 0xFFFF));
    e->data.fadeOut = static_cast<uint16_t>(std::clamp(fadeOut, 0, 0xFFFF));
    if (locked) LockedToEvent = EventScriptControl;
    // Hash 0 means no piece, so pieces left in these slots by an earlier script cannot play.
    setPiece(INTENSITY_MID, 0);
    setPiece(INTENSITY_HIGH, 0);
    ScriptControlEnabled = true;
}

void InteractiveMusic::SetScriptedMusicIntensity(IntensityEnum intensity, uint32_t hash, float volume) {
    EventType* e = GetEventInfo(EventScriptControl);
    if (e == nullptr || intensity < INTENSITY_LOW || intensity > INTENSITY_HIGH) return;
    DisabledByScript = false;
    // A script may set an intensity before it starts any music, so a default low piece is set up
    // first. This must come before the write below, since starting clears the two upper slots.
    if (!ScriptControlEnabled)
        StartScriptedMusic(zipHashFile::Hash("MS_RunningLow.vkx", true), 0.25f, 1000, 1000, false);
    formats::IMusicIntensity& in = e->data.intensities[intensity];
    if (in.variations != 0 && size_t(in.firstPiece) < PieceCount) StreamHashList[in.firstPiece] = hash;
    in.volume = static_cast<uint8_t>(std::clamp(int(255.0f * volume), 0, 255));
    // A piece in the high slot sets the priority to 11; without one the saved priority applies.
    const bool high = Piece(e, INTENSITY_HIGH, 0) != 0;
    e->data.priority = high ? 11 : static_cast<uint8_t>(ScriptOriginalPriority);
}

void InteractiveMusic::StopScriptedMusic(int fadeOut) {
    MusicPlayer0().StopMusicWithFade(MUSIC_PRIORITY_NONE, fadeOut);
    ScriptControlEnabled = false;
    if (LockedToEvent == EventScriptControl) LockedToEvent = EventNone;
    CurEvent.event = nullptr;
    CurEvent.piece = 0;
    // The timers are cleared and any bridge is cancelled, so nothing begun under the script
    // carries on into the next choice.
    ClearAllEvents();
    BridgeMgr.CancelBridge();
}
