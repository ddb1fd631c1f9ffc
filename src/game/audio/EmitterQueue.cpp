/*
 * Keeps sounds that belong to places going while the listener is near them. ServiceEmitterQueue
 * first updates or removes what is already held, then looks for new sounds among the volume
 * records, the scripted table and the level's emitter points. Points and scripted emitters share
 * s_Items, volume emitters use s_Volume, and a streamed point is only offered to
 * StreamedEmitterMgr, whose Update hands the best offer to the music player. Offers last until
 * that Update, so they have to be made anew before each one.
 */
#include "game/audio/EmitterQueue.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/TrigEmit.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"

namespace {

// CleanupEmitter writes this into a freed item's position, but IsFree goes by the state alone.
constexpr float kFreeMark = 666.666f;
constexpr uint8_t kPointOff = 0x08;
constexpr uint8_t kPointAlso = 0x10;
constexpr uint8_t kPointOnlyOutside = 0x20;
constexpr uint8_t kPointStreamed = 0x40;
constexpr uint8_t kPointOcclusion = 0x80;
constexpr int kMaxPointsWalked = 256;
// MissionPasses refuses this value like other negative missions, apart from -1, which passes at
// any time, and -2, which passes only off mission.
constexpr int32_t kMissionBad = -1000000;
constexpr int32_t kMissionOffOnly = -2;

// A slot moves by at most one state per service pass. With a bank it goes from 1 to 2 to 3;
// without one it starts at 2. CleanupEmitter takes it back to 0 from any of them.
struct EmitterItem {
    int state = 0;  // 0 free, 1 bank wanted, 2 ready, 3 playing
    SFXItemPtr sound;
    CVector position{kFreeMark, kFreeMark, kFreeMark};
    int startHour = 0, endHour = 0;
    uint8_t weatherMask = 0;
    uint8_t missionFlags = 0;
    bool occlusion = false;
    bool bankRequested = false;
    uint32_t soundId = 0;
    int slot = -1;
    int bank = -1;
    int curve = 0;
    uint32_t emitterId = 0;
    int mission = -1;
};

// A trigger of 0 marks the slot as free, so a trigger whose hash is 0 could not hold one.
struct VolumeItem {
    SFXItemPtr sound;
    uint32_t trigger = 0;
    uint32_t soundId = 0;
    uint8_t weatherMask = 0;
    int slot = -1;
};

struct VolumeRecord {
    uint32_t soundId = 0;
    uint32_t trigger = 0;
    int area = -1;
    uint8_t weatherMask = 0;
};

// A soundId of 0 marks a free entry. The entry's index matters as well, since the emitter id used
// in s_Items is made from it.
struct ScriptedEmitter {
    CVector position;
    uint32_t soundId = 0;
    int curve = 0;
    uint8_t weatherMask = 0;
};

EmitterItem s_Items[EmitterQueue::kEmitters];
VolumeItem s_Volume[EmitterQueue::kVolumeEmitters];
VolumeRecord s_Records[EmitterQueue::kRecords];
int s_nRecords = 0;
ScriptedEmitter s_Scripted[EmitterQueue::kScripted];
// The slot RemoveEmitterItem freed last, tried first by the next search; -1 when there is none.
int s_nHint = -1;
int s_nVolumeHint = -1;
// One buffer shared by the service pass, EnableEmitter and ToggleObjectEmitter, each of which
// fills it anew. An index into it is also the index given to SetEmitterPointOff, so the entries
// must not be reordered, and a pointer into it holds only until the next fill.
SoundEmitterPoint s_Points[kMaxPointsWalked];

bool IsFree(const EmitterItem& e) { return e.state == 0; }

// The item in use at a place (one emitter per place), null for none.
EmitterItem* ItemAt(const CVector& position) {
    for (EmitterItem& e : s_Items)
        if (!IsFree(e) && e.position == position) return &e;
    return nullptr;
}

bool HoursPass(int start, int end) {
    // Equal hours mean no limit at all, so 0 to 0 passes at any time.
    if (start == end) return true;
    return SoundServices().TimeInRange(start, end);
}

// The point's mission test; quieter: the "also outside" mark lets it pass
// outside its mission too.
bool MissionPasses(int mission, uint8_t flags) {
    const ISoundServices& services = SoundServices();
    if (mission == -1) return true;
    if (mission == kMissionOffOnly) return !services.OnMission();
    if (mission < 0) return false;
    // During its own mission a point is silent only with the "only outside" mark. Outside it,
    // either mark lets the point sound, and a point with neither is silent.
    if (services.RunningTopMission() == mission) return (flags & kPointOnlyOutside) == 0;
    return (flags & (kPointOnlyOutside | kPointAlso)) != 0;
}

float DistanceFromListener(const CVector& p) { return (p - cSfxAudioManager::GetAudioFocusVector()).Magnitude(); }

// Whether a place lies beyond a curve's reach of the listener. A place well
// inside is known from the squared distance without the root; near the
// edge the root decides, as it always has.
bool BeyondReach(const CVector& p, int curve) {
    const float reach = VolumeTable::Range(curve);
    const float squared = (p - cSfxAudioManager::GetAudioFocusVector()).MagnitudeSqr();
    // For a reach of 50 squared distances below 2497.5, about 49.97 away, are settled here without
    // the root.
    if (squared < reach * reach * 0.999f) return false;
    return std::sqrt(squared) >= reach;
}

bool CurveValid(int curve) { return curve >= 0 && curve < VolumeTable::kCurves; }

// A point whose fields no emitter can use: a curve outside the table, an
// hour outside the day, a mission that was not found.
bool PointSound(const SoundEmitterPoint& p) {
    return CurveValid(p.curve) && p.startHour < 24 && p.endHour < 24 && p.mission != kMissionBad;
}

void Say(const std::string& message) { SaySoundProblemOnce(message, message); }

void CleanupEmitter(EmitterItem& e) {
    e.position = CVector(kFreeMark, kFreeMark, kFreeMark);
    // The sound is stopped while the reference still leads to it; clearing the reference first
    // would leave it playing with nothing here to stop it.
    if (SFXItem* item = e.sound.Get()) item->Stop();
    e.sound.Set(nullptr);
    e.slot = -1;
    e.weatherMask = 0;
    e.mission = -1;
    // Only an item that asked for its bank gives it back. One removed in state 1 has made no
    // request, and an unload from it would have no load to match.
    if (e.bankRequested && e.bank >= 0) cSfxBankManager::UnLoadManualBank(e.bank, true, true);
    e.bankRequested = false;
    e.state = 0;
    MARROWFEN_TRACE("EmitterQueue::RemoveEmitter", e.emitterId);
}

void CleanupVolume(VolumeItem& v) {
    v.trigger = 0;
    v.soundId = 0;
    v.weatherMask = 0;
    if (SFXItem* item = v.sound.Get()) item->Stop();
    v.sound.Set(nullptr);
    v.slot = -1;
}

bool ListenerInside(uint32_t trigger) {
    if (gpScreamer == nullptr) return false;
    const int index = gpScreamer->GetTriggerIndex(trigger);
    // Only an answer of 1 counts as inside. A trigger without an index, or no gpScreamer, counts
    // as outside, which is why ServiceEmitterQueue tests for those cases itself before it removes
    // a sound.
    return index >= 0 && SoundServices().TriggerContains(index, cSfxAudioManager::GetAudioFocusVector()) == 1;
}

void UpdateEmitter(EmitterItem& e) {
    switch (e.state) {
        case 1:
            // No new bank load is begun while the player moves too fast; the item keeps its slot
            // and asks again on the next pass.
            if (SoundServices().PlayerMovingTooFast()) return;
            cSfxBankManager::LoadManualBank(e.bank, true, true);
            e.bankRequested = true;
            e.state = 2;
            return;
        case 2: {
            // One still waiting for its bank goes when the listener leaves.
            if (EmitterQueue::ms_bStopped || BeyondReach(e.position, e.curve)) {
                EmitterQueue::RemoveEmitterItem(e.emitterId);
                return;
            }
            // A bank of -1 means there is nothing to wait for, so such an item plays at the first
            // update that finds it in reach.
            if (e.bank >= 0 && !cSfxBankManager::IsBankLoaded(e.bank)) return;
            SFXItem* item = gpScreamer != nullptr
                                ? gpScreamer->PlaySound(e.soundId, &e.position, e.curve, nullptr, 0, 125, 126, 127,
                                                        &EmitterQueue::EmitterUpdateProc, nullptr, 6, true, 1.0f, 0, 0)
                                : nullptr;
            e.sound.Set(item);
            if (item != nullptr) item->UsingOcclusion(e.occlusion);
            MARROWFEN_TRACE("EmitterQueue::StartEmitter", e.emitterId, e.soundId, item != nullptr);
            // The state moves on even when no sound came back. The next pass then finds the empty
            // reference in state 3 and frees the slot, after which the walk over the points may
            // add the emitter again.
            e.state = 3;
            return;
        }
        case 3: {
            if (e.sound.Get() == nullptr) {
                CleanupEmitter(e);
                return;
            }
            // Hours, weather and mission are tested again while the sound plays, because each can
            // change after the start; one failing test is enough to end it.
            const bool gone = BeyondReach(e.position, e.curve) ||
                              EmitterQueue::ms_bStopped || !HoursPass(e.startHour, e.endHour) ||
                              !cSfxAmbienceManager::CheckWeatherMask(e.weatherMask) ||
                              !MissionPasses(e.mission, e.missionFlags);
            if (gone) EmitterQueue::RemoveEmitterItem(e.emitterId);
            return;
        }
        default: return;
    }
}

}  // namespace

void EmitterQueue::Init() {
    // Cleared before the read, so a file that cannot be loaded leaves no records from an earlier
    // one.
    s_nRecords = 0;
    std::string text(64 * 1024 + 1, '\0');
    const int size = CFileMgr::LoadFile(formats::kTrigEmitFile, reinterpret_cast<unsigned char*>(text.data()),
                                        64 * 1024, "r");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(formats::kTrigEmitFile);
        Say(std::string(formats::kTrigEmitFile) + ": " + (why.empty() ? "larger than the file may be" : why) +
            "; no volume emitters");
        return;
    }
    // Cuts the buffer to the bytes read, so the parser does not see the zeros behind them.
    text.resize(static_cast<size_t>(size));
    LoadVolumeEmitters(text, formats::kTrigEmitFile);
}

// Replaces the whole record table. Lines beyond kRecords are dropped, while the parser's errors
// are still reported after the loop, whatever was kept.
void EmitterQueue::LoadVolumeEmitters(std::string_view text, const char* fileName) {
    s_nRecords = 0;
    std::vector<std::string> errors;
    for (const formats::TrigEmitLine& line : formats::ReadTrigEmit(text, fileName, errors)) {
        if (s_nRecords >= kRecords) break;
        VolumeRecord& r = s_Records[s_nRecords++];
        r.trigger = HashUCstring(line.trigger.c_str());
        r.area = line.areaCode;
        r.soundId = cSfxAudioManager::ConvertFromString(line.sound.c_str());
        r.weatherMask = line.weatherMask;
        // ListenerInside later asks the same object for the trigger's index by this hash.
        if (gpScreamer != nullptr) gpScreamer->AddTriggerHash(r.trigger);
    }
    for (const std::string& e : errors) Say(e);
}

int EmitterQueue::RecordCount() { return s_nRecords; }

// Ends what is held now but leaves the records and the scripted table alone, so a later service
// pass can start those sounds again unless ms_bStopped is set.
void EmitterQueue::Clear() {
    for (EmitterItem& e : s_Items)
        if (!IsFree(e)) CleanupEmitter(e);
    for (VolumeItem& v : s_Volume)
        if (v.trigger != 0) CleanupVolume(v);
    s_nHint = -1;
    s_nVolumeHint = -1;
}

// Items are updated before the search for new ones, so an emitter added in this pass gets its
// first update in the next. The same order lets a slot freed here be taken again within the pass.
void EmitterQueue::ServiceEmitterQueue() {
    for (EmitterItem& e : s_Items)
        if (!IsFree(e)) UpdateEmitter(e);
    for (VolumeItem& v : s_Volume) {
        if (v.trigger == 0) continue;
        // The sound has ended or never began. The slot is freed, and CheckVolumeEmitters below may
        // start it afresh if the listener is still inside.
        if (v.sound.Get() == nullptr) {
            CleanupVolume(v);
            continue;
        }
        // Without an index nobody can tell whether the listener has left, so the sound is kept
        // rather than removed.
        if (gpScreamer == nullptr || gpScreamer->GetTriggerIndex(v.trigger) < 0) continue;
        if (!ListenerInside(v.trigger) || ms_bStopped || !cSfxAmbienceManager::CheckWeatherMask(v.weatherMask)) {
            RemoveVolumeEmitterItem(v.trigger, v.soundId);
        }
    }
    // Comes after the updates on purpose: while stopped, held sounds are still wound down, but
    // nothing new is added or offered.
    if (ms_bStopped) return;
    CheckVolumeEmitters();
    ServiceScriptedEmitters();

    const ISoundServices& services = SoundServices();
    const int n = services.EmitterPoints(s_Points, kMaxPointsWalked);
    if (n < 0) return;
    // Streamed points are considered only while music player 1 is at emitter priority or below, so
    // they do not compete with more important music.
    const bool streams = MusicPlayer::Player(1).GetCurPriority() <= MUSIC_PRIORITY_EMITTER;
    // Adding an item moves no listener: its place is taken once.
    const CVector listener = cSfxAudioManager::GetAudioFocusVector();
    const int top = services.RunningTopMission();
    const SoundEmitterPoint* candidate = nullptr;
    float candidateDistance = 100000.0f;
    bool missionTaken = false;
    bool quieter = false;
    for (int i = 0; i < n; ++i) {
        const SoundEmitterPoint& p = s_Points[i];
        if ((p.flags & kPointOff) != 0) continue;
        if (p.mission == kMissionBad) {
            Say("an emitter point names a mission that does not exist; the point is ignored");
            continue;
        }
        if (!PointSound(p)) {
            Say("an emitter point has a curve or hours outside their range; the point is ignored");
            continue;
        }
        // Most points lie well beyond their curve's reach: those are passed
        // over on the squared distance, sparing the root; the margin leaves
        // the edge to the root's own comparison.
        const float reach = VolumeTable::Range(p.curve);
        const float squared = (p.position - listener).MagnitudeSqr();
        // For a reach of 50 points beyond a squared distance of 2502.5 drop out here; those
        // between 50 and about 50.02 go on to the exact test below.
        if (squared > reach * reach * 1.001f) continue;
        const float d = std::sqrt(squared);
        if (!(d < reach)) continue;
        // Set by a point in reach that belongs to the running mission and carries the "also
        // outside" mark, before its hours and weather are tested. It lowers the chosen streamed
        // point's volume, whichever point that is.
        if (p.mission >= 0 && p.mission == top && (p.flags & kPointAlso) != 0) quieter = true;
        if (!HoursPass(p.startHour, p.endHour) || !cSfxAmbienceManager::CheckWeatherMask(p.weatherMask) ||
            !MissionPasses(p.mission, p.flags))
            continue;
        if ((p.flags & kPointStreamed) != 0) {
            if (!streams) continue;
            // A mission point beats an ordinary one at any distance, and within a kind the nearer
            // wins. Given an ordinary point at 10, a mission point at 30, an ordinary one at 5 and
            // a mission one at 20, the choice goes 10, 30, 30, 20.
            const bool missionPoint = p.mission >= 0;
            bool take = false;
            if (missionPoint && !missionTaken) {
                take = true;
            } else if (missionPoint == missionTaken) {
                take = d < candidateDistance;
            }
            if (take) {
                candidate = &p;
                candidateDistance = d;
                missionTaken = missionPoint;
            }
            continue;
        }
        // Looked up by place, so the item found may belong to another emitter standing there. That
        // is why the ids are compared before the flags are written below. It is looked up again
        // after the add, which can fail when the slots are full.
        EmitterItem* item = ItemAt(p.position);
        if (item == nullptr) {
            AddEmitterItem(p.emitterId, p.position, cSfxAudioManager::GetEmitterSFXFromID(p.sfxIndex), p.bank,
                           p.curve, p.startHour, p.endHour, p.weatherMask, (p.flags & kPointOcclusion) != 0,
                           p.mission);
            item = ItemAt(p.position);
        }
        // The mission marks decide when it stops again.
        if (item != nullptr && item->emitterId == p.emitterId) item->missionFlags = p.flags;
    }
    if (candidate != nullptr) {
        // The point's volume is in percent: 80 becomes 0.8, or 0.24 when the quieter rule applies.
        float volume = static_cast<float>(candidate->volume) * 0.01f;
        if (quieter) volume *= 0.3f;
        // The distance is squared again because SetClosest compares squared distances.
        StreamedEmitterMgr.SetClosest(candidate->streamHash, candidateDistance * candidateDistance,
                                      candidate->position, volume, candidate->curve, missionTaken,
                                      static_cast<uint16_t>(candidate->streamA * 128),
                                      static_cast<uint16_t>(candidate->streamB * 128), true);
    }
}

// Returns false when the place is taken or no slot is free; the service pass simply tries again
// next time. Success only reserves the slot, as the sound itself starts from UpdateEmitter.
bool EmitterQueue::AddEmitterItem(uint32_t emitterId, const CVector& position, uint32_t sound, int bank, int curve,
                                  int startHour, int endHour, uint8_t weatherMask, bool occlusion, int mission) {
    if (EmitterExists(position)) return false;
    const int slot = FindFreeEmitterSlot();
    if (slot < 0) return false;
    EmitterItem& e = s_Items[slot];
    // Wipes what CleanupEmitter leaves behind, such as the old bank, curve and mission flags.
    e = EmitterItem{};
    e.mission = mission;
    e.startHour = startHour;
    e.endHour = endHour;
    e.slot = slot;
    e.position = position;
    // The curve is later used to look up a range in VolumeTable, so a number outside the table is
    // replaced by 0 here.
    e.curve = CurveValid(curve) ? curve : 0;
    e.bank = bank;
    e.weatherMask = weatherMask;
    e.occlusion = occlusion;
    e.soundId = sound;
    e.emitterId = emitterId;
    e.state = bank >= 0 ? 1 : 2;
    s_nHint = -1;
    MARROWFEN_TRACE("EmitterQueue::AddEmitter", emitterId, sound);
    return true;
}

void EmitterQueue::RemoveEmitterItem(uint32_t emitterId) {
    for (EmitterItem& e : s_Items) {
        if (IsFree(e) || e.emitterId != emitterId) continue;
        // Saved first because CleanupEmitter sets the item's slot to -1.
        const int slot = e.slot;
        CleanupEmitter(e);
        s_nHint = slot;
        return;
    }
}

bool EmitterQueue::EmitterExists(const CVector& position) { return ItemAt(position) != nullptr; }

// Tries the hint, then the lowest free index, and gives -1 when all slots are in use. The hint is
// checked for being free, since it is only a guess.
int EmitterQueue::FindFreeEmitterSlot() {
    if (s_nHint >= 0 && s_nHint < kEmitters && IsFree(s_Items[s_nHint])) return s_nHint;
    for (int i = 0; i < kEmitters; ++i)
        if (IsFree(s_Items[i])) return i;
    return -1;
}

// Null can mean an unknown emitter or one still waiting for its bank; HasEmitter tells the two
// apart.
SFXItem* EmitterQueue::EmitterSound(uint32_t emitterId) {
    for (const EmitterItem& e : s_Items)
        if (!IsFree(e) && e.emitterId == emitterId) return e.sound.Get();
    return nullptr;
}

bool EmitterQueue::HasEmitter(uint32_t emitterId) {
    for (const EmitterItem& e : s_Items)
        if (!IsFree(e) && e.emitterId == emitterId) return true;
    return false;
}

int EmitterQueue::ActiveEmitters() {
    int n = 0;
    for (const EmitterItem& e : s_Items) n += IsFree(e) ? 0 : 1;
    return n;
}

void EmitterQueue::EmitterUpdateProc(float distance, float, CEntity*, SFXItem* item) {
    if (item == nullptr) return;
    const int v = static_cast<int>(VolumeTable::GetVolume(distance, item->VolumeCurve()));
    if (v <= 0) {
        item->Stop();
        return;
    }
    item->m_fVolumeFactor = VolumeType::GetTotalVolume(static_cast<float>(v) / 1024.0f, 3) * item->GetOcclusionValue();
    item->m_fPitchA = 1.0f;
    item->m_fPitchB = 1.0f;
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
}

void EmitterQueue::EnableEmitter(uint32_t emitterId, bool enable) {
    MARROWFEN_TRACE("EmitterQueue::EnableEmitter", emitterId, enable);
    // Removed at once, since the walk passes over points that are off without stopping their
    // items. Enabling starts nothing here; the next service pass adds the emitter if its tests
    // pass.
    if (!enable) RemoveEmitterItem(emitterId);
    const ISoundServices& services = SoundServices();
    const int n = services.EmitterPoints(s_Points, kMaxPointsWalked);
    for (int i = 0; i < n; ++i) {
        if (s_Points[i].emitterId != emitterId) continue;
        services.SetEmitterPointOff(i, !enable);
        return;
    }
}

// Switches the nearest point around a place. Points already off are not left out, so the same call
// can find one again to switch it on.
void EmitterQueue::ToggleObjectEmitter(const CVector& at, bool off) {
    MARROWFEN_TRACE("EmitterQueue::ToggleObjectEmitter", off);
    const ISoundServices& services = SoundServices();
    const int n = services.EmitterPoints(s_Points, kMaxPointsWalked);
    int best = -1;
    // A squared distance, so only points within about 1.41 units are considered; lowering it with
    // each match leaves the nearest.
    float bestD2 = 2.0f;
    for (int i = 0; i < n; ++i) {
        const SoundEmitterPoint& p = s_Points[i];
        const float d2 = (p.position - at).MagnitudeSqr();
        if (!(d2 < bestD2) || !PointSound(p)) continue;
        // Only the "only outside" mark is passed on. A point with just the "also outside" mark
        // therefore matches during its own mission and not outside it, unlike in the service pass.
        if (!HoursPass(p.startHour, p.endHour) || !cSfxAmbienceManager::CheckWeatherMask(p.weatherMask) ||
            !MissionPasses(p.mission, p.flags & kPointOnlyOutside))
            continue;
        best = i;
        bestD2 = d2;
    }
    if (best < 0) return;
    services.SetEmitterPointOff(best, off);
    // A broken object's sound stops with it, not when the listener leaves.
    if (off) RemoveEmitterItem(s_Points[best].emitterId);
}

// Volume emitters.

void EmitterQueue::CheckVolumeEmitters() {
    for (int i = 0; i < s_nRecords; ++i) {
        const VolumeRecord& r = s_Records[i];
        if (r.area != CGameState::currArea || !cSfxAmbienceManager::CheckWeatherMask(r.weatherMask)) continue;
        // The banks must be in before the item is added, as volume items have no waiting state of
        // their own.
        if (!ListenerInside(r.trigger) || !cSfxBankManager::AreTriggerBanksLoaded(r.trigger)) continue;
        AddVolumeEmitterItem(r.trigger, r.soundId, r.weatherMask);
    }
}

// The trigger and the sound together form the key, so one trigger can carry several sounds.
// CheckVolumeEmitters calls this on every pass for as long as the listener is inside, and the
// first test keeps that from starting the sound twice.
bool EmitterQueue::AddVolumeEmitterItem(uint32_t trigger, uint32_t sound, uint8_t weatherMask) {
    if (VolumeEmitterExists(trigger, sound)) return false;
    int slot = -1;
    if (s_nVolumeHint >= 0 && s_nVolumeHint < kVolumeEmitters && s_Volume[s_nVolumeHint].trigger == 0) {
        slot = s_nVolumeHint;
    } else {
        for (int i = 0; i < kVolumeEmitters && slot < 0; ++i)
            if (s_Volume[i].trigger == 0) slot = i;
    }
    if (slot < 0) return false;
    VolumeItem& v = s_Volume[slot];
    v.trigger = trigger;
    v.soundId = sound;
    v.weatherMask = weatherMask;
    v.slot = slot;
    SFXItem* item = gpScreamer != nullptr ? gpScreamer->PlaySound(sound, nullptr, 1, nullptr, 0, 120, 0, 0) : nullptr;
    v.sound.Set(item);
    s_nVolumeHint = -1;
    MARROWFEN_TRACE("EmitterQueue::AddVolumeEmitter", trigger, sound, item != nullptr);
    // True even when no sound began. The slot then holds an empty reference, and the next service
    // pass frees it.
    return true;
}

void EmitterQueue::RemoveVolumeEmitterItem(uint32_t trigger, uint32_t sound) {
    for (int i = 0; i < kVolumeEmitters; ++i) {
        VolumeItem& v = s_Volume[i];
        // The test for 0 keeps a call with two zeros from matching a free slot, where both fields
        // are 0.
        if (v.trigger == 0 || v.trigger != trigger || v.soundId != sound) continue;
        CleanupVolume(v);
        s_nVolumeHint = i;
        return;
    }
}

bool EmitterQueue::VolumeEmitterExists(uint32_t trigger, uint32_t sound) {
    for (const VolumeItem& v : s_Volume)
        if (v.trigger != 0 && v.trigger == trigger && v.soundId == sound) return true;
    return false;
}

// Scripted emitters.

void EmitterQueue::AddScriptedEmitter(float x, float y, float z, uint32_t sound, int curve, uint8_t weatherMask) {
    MARROWFEN_TRACE("EmitterQueue::AddScriptedEmitter", x, y, z, sound, curve, weatherMask);
    // Sound 0 would leave the entry looking free, so it is refused. When the table is full the
    // request is dropped without a word.
    if (sound == 0) return;
    for (ScriptedEmitter& s : s_Scripted) {
        if (s.soundId != 0) continue;
        s.position = CVector(x, y, z);
        s.soundId = sound;
        s.curve = CurveValid(curve) ? curve : 0;
        s.weatherMask = weatherMask;
        return;
    }
}

void EmitterQueue::ClearScriptedEmitter(float x, float y, float z, uint32_t sound) {
    MARROWFEN_TRACE("EmitterQueue::ClearScriptedEmitter", x, y, z, sound);
    for (int i = 0; i < kScripted; ++i) {
        ScriptedEmitter& s = s_Scripted[i];
        if (s.soundId == 0 || s.soundId != sound) continue;
        // Places are compared axis by axis with a small tolerance, not for equality. The loop runs
        // on after a match, so duplicates of the same sound and place all go.
        if (std::fabs(s.position.x - x) > 0.0001f || std::fabs(s.position.y - y) > 0.0001f ||
            std::fabs(s.position.z - z) > 0.0001f)
            continue;
        s = ScriptedEmitter{};
        // The same id ServiceScriptedEmitters makes from the index: entry 0 is 4294967295 and
        // entry 2 is 4294967293. Both formulas have to change together.
        RemoveEmitterItem(static_cast<uint32_t>(-1 - i));
    }
}

void EmitterQueue::ServiceScriptedEmitters() {
    for (int i = 0; i < kScripted; ++i) {
        const ScriptedEmitter& s = s_Scripted[i];
        if (s.soundId == 0 || !(DistanceFromListener(s.position) < VolumeTable::Range(s.curve))) continue;
        // Offered on every pass while in reach; AddEmitterItem refuses it as long as its place is
        // taken. Bank -1 lets it skip the loading state, and mission -1 frees it from the mission
        // test.
        AddEmitterItem(static_cast<uint32_t>(-1 - i), s.position, s.soundId, -1, s.curve, 0, 23, s.weatherMask, false,
                       -1);
    }
}

// The streamed sources.

void StreamedEmitterMgrType::SetClosest(uint32_t stream, float distanceSquared, const CVector& position, float volume,
                                        int curve, bool missionSource, uint16_t valueA, uint16_t valueB, bool flag) {
    // Only a strictly nearer source goes further, so the first of two equals stays. A mission
    // source also has to be nearer to replace an ordinary one, but once held it does not give way
    // to an ordinary one.
    if (!(distanceSquared < m_fNearest)) return;
    if (m_Offer.valid && m_Offer.mission && !missionSource) return;
    m_Offer.stream = stream;
    m_Offer.mission = missionSource;
    m_Offer.position = position;
    m_Offer.curve = curve;
    m_Offer.volume = volume;
    m_Offer.valueA = valueA;
    m_Offer.valueB = valueB;
    m_Offer.musicFlag = flag;
    // Written out because Update only marks the old offer as invalid, and a registered source may
    // have left this set.
    m_Offer.preload = false;
    m_Offer.valid = true;
    m_fNearest = distanceSquared;
}

void StreamedEmitterMgrType::SetClosest(const EmitterInfo& info, float distanceSquared) {
    if (!(distanceSquared < m_fNearest)) return;
    if (m_Offer.valid && m_Offer.mission && !info.mission) return;
    m_Offer = info;
    m_Offer.valid = true;
    m_fNearest = distanceSquared;
}

// Takes the first free entry and returns false when there is none. The copy is marked valid here,
// whatever the caller's record says.
bool StreamedEmitterMgrType::AddStreamedEmitter(const EmitterInfo& info) {
    for (EmitterInfo& r : m_Registered) {
        if (r.valid) continue;
        r = info;
        r.valid = true;
        return true;
    }
    return false;
}

// Only takes the source off the list. If it is playing, the next Update without another offer
// fades it out.
bool StreamedEmitterMgrType::RemoveStreamedEmitter(uint32_t stream) {
    for (EmitterInfo& r : m_Registered) {
        if (!r.valid || r.stream != stream) continue;
        r = EmitterInfo{};
        return true;
    }
    return false;
}

void StreamedEmitterMgrType::Update() {
    CVector player;
    // Registered sources are measured from the player, while points come in measured from the
    // listener; both compete for the same nearest distance.
    if (SoundServices().PlayerPosition(&player)) {
        for (const EmitterInfo& r : m_Registered)
            if (r.valid) SetClosest(r, (r.position - player).MagnitudeSqr());
    }
    MusicPlayer& music = MusicPlayer::Player(1);
    const MusicPriorityEnum priority = music.GetCurPriority();
    const bool fast = SoundServices().PlayerMovingTooFast();
    if (priority <= MUSIC_PRIORITY_EMITTER && m_Offer.valid && !fast) {
        // A stream already playing is only moved to the offered place, as starting it again would
        // begin it anew. If the priority has meanwhile dropped below the emitter's, it is started
        // again.
        if (m_Playing.valid && m_Playing.stream == m_Offer.stream && priority == MUSIC_PRIORITY_EMITTER) {
            if (sndStream* stream = music.GetStream()) {
                stream->SetPosition(m_Offer.position, static_cast<VolumeTableEnum>(m_Offer.curve));
            }
            m_nStream = m_Offer.stream;
        } else {
            MARROWFEN_TRACE("StreamedEmitterMgr::Play", m_Offer.stream, m_Offer.mission);
            if (m_Offer.preload) {
                music.PreloadMusic(m_Offer.stream, m_Offer.volume, m_Offer.musicFlag ? 1u : 0u,
                                   MUSIC_PRIORITY_EMITTER, m_Offer.valueA, m_Offer.valueB);
            } else {
                music.PlayMusic(m_Offer.stream, m_Offer.volume, m_Offer.musicFlag ? 1u : 0u, MUSIC_PRIORITY_EMITTER,
                                m_Offer.valueA, m_Offer.valueB);
            }
            m_nStream = m_Offer.stream;
        }
        m_Playing = m_Offer;
    } else if (m_Playing.valid) {
        // Fades only music at emitter priority. When something more important has taken the player
        // over, just the record of the emitter is dropped.
        if (priority == MUSIC_PRIORITY_EMITTER) music.StopMusicWithFade(MUSIC_PRIORITY_EMITTER, -1);
        MARROWFEN_TRACE("StreamedEmitterMgr::Stop", m_Playing.stream);
        m_Playing = EmitterInfo{};
        m_nStream = 0;
    }
    // Each round starts empty: a source not offered again before the next Update counts as gone.
    m_fNearest = kNoOffer;
    m_Offer.valid = false;
}

// Clears the records only; the music player is not told to stop here.
void StreamedEmitterMgrType::Reset() {
    m_fNearest = kNoOffer;
    m_Offer = EmitterInfo{};
    m_Playing = EmitterInfo{};
    for (EmitterInfo& r : m_Registered) r = EmitterInfo{};
    m_nStream = 0;
}
