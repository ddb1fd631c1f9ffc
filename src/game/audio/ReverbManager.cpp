/*
 * Holds the reverb regions in one static list per area, shared by every manager, and sends
 * AudioWii a new record when the wanted reverb changes. Loading turns text lines into regions and
 * registers their trigger hashes, which the region search later needs to find the volumes. Service
 * then weighs the screen's strain first and the region around the audio focus second.
 * m_nDizzyState and m_pCurrent remember what was applied last, so an unchanged situation sends
 * nothing; m_pCurrent points into the shared lists.
 */
#include "game/audio/ReverbManager.h"

#include <cstring>
#include <string>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundMessages.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"
#include "host/audio/AudioKit.h"

namespace {

// The index is not checked here, so callers have to pass an area from 0 to kNumAreas - 1.
std::vector<ReverbArea>& ReverbList(int area) {
    static std::vector<ReverbArea> lists[VisibleAreaEnum::kNumAreas];
    return lists[area];
}

void ReverbSay(const std::string& message) { SaySoundProblemOnce(message, message); }

// Fills in the values the fixed records share; the seven parameters are the ones in which they
// differ.
audiokit::ReverbProperties ReverbPreset(int environment, float envDiffusion, int room, int roomHF, int roomLF,
                                  float decay, float reverbDelay) {
    audiokit::ReverbProperties p;
    p.Instance = 0;
    p.Environment = environment;
    p.EnvSize = 7.5f;
    p.EnvDiffusion = envDiffusion;
    p.Room = room;
    p.RoomHF = roomHF;
    p.RoomLF = roomLF;
    p.DecayTime = decay;
    p.DecayHFRatio = 0.83f;
    p.DecayLFRatio = 1.0f;
    p.Reflections = -2602;
    p.ReflectionsDelay = 0.007f;
    p.Reverb = 200;
    p.ReverbDelay = reverbDelay;
    p.EchoTime = 0.25f;
    p.EchoDepth = 0.0f;
    p.ModulationTime = 0.25f;
    p.ModulationDepth = 0.0f;
    p.AirAbsorptionHF = -5.0f;
    p.HFReference = 5000.0f;
    p.LFReference = 250.0f;
    p.RoomRolloffFactor = 0.0f;
    p.Diffusion = 100.0f;
    p.Density = 100.0f;
    p.Flags = 0x1F;
    return p;
}

}  // namespace

const audiokit::ReverbProperties& ReverbManager::OffPreset() {
    static const audiokit::ReverbProperties p = ReverbPreset(-1, 1.0f, -10000, -10000, -10000, 1.49f, 0.11f);
    return p;
}

// Level 2 picks the heavier record and any other level the lighter one; both are built once, on
// the first call.
const audiokit::ReverbProperties& ReverbManager::DizzyPreset(int level) {
    static const audiokit::ReverbProperties one = ReverbPreset(24, 1.0f, -5000, -100, 0, 4.5f, 0.0f);
    static const audiokit::ReverbProperties two = ReverbPreset(23, 0.3f, -4000, -100, 0, 6.5f, 0.1f);
    return level == 2 ? two : one;
}

void ReverbManager::Init() {
    m_nDizzyState = 0;
    TurnOffReverb();
}

int ReverbManager::ReverbModeFromString(const char* word) {
    return word != nullptr ? formats::ReverbModeOf(word) : -1;
}

// An area out of range gets a shared empty list, so the result can be iterated without a check.
const std::vector<ReverbArea>& ReverbManager::Regions(int area) {
    static const std::vector<ReverbArea> none;
    return area >= 0 && area < VisibleAreaEnum::kNumAreas ? ReverbList(area) : none;
}

void ReverbManager::ClearReverbInfoList() {
    for (int a = 0; a < VisibleAreaEnum::kNumAreas; ++a) ReverbList(a).clear();
}

// Appends to the lists without emptying them, so loading the same text twice doubles its regions
// unless ClearReverbInfoList runs between. Good lines are stored even when others fail; the errors
// are reported at the end.
void ReverbManager::LoadReverbText(std::string_view text, const char* fileName) {
    std::vector<std::string> errors;
    for (const formats::ReverbLine& line : formats::ReadReverbLines(text, fileName, errors)) {
        ReverbArea r;
        r.m_nMode = line.mode;
        std::memcpy(r.m_afValues, line.values, sizeof r.m_afValues);
        // Copying one byte less than the array keeps the last byte at its initial zero, so a name
        // cut at 31 characters still ends properly.
        std::strncpy(r.m_szAreaName, line.areaName.c_str(), sizeof r.m_szAreaName - 1);
        std::strncpy(r.m_szTriggerName, line.trigger.c_str(), sizeof r.m_szTriggerName - 1);
        r.m_nStartHour = line.startHour;
        r.m_nStartMinute = line.startMinute;
        r.m_nEndHour = line.endHour;
        r.m_nEndMinute = line.endMinute;
        // Without a trigger name the hash stays 0, which FindRegion reads as the whole area.
        if (!line.trigger.empty()) {
            r.m_nTriggerHash = HashUCstring(line.trigger.c_str());
            if (gpScreamer != nullptr) gpScreamer->AddTriggerHash(r.m_nTriggerHash);
        }
        ReverbList(line.area).push_back(r);
    }
    for (const std::string& e : errors) ReverbSay(e);
}

void ReverbManager::LoadReverbFile() {
    std::string text(formats::kReverbMaxBytes + 1, '\0');
    const int size = CFileMgr::LoadFile(formats::kReverbFile, reinterpret_cast<unsigned char*>(text.data()),
                                        formats::kReverbMaxBytes, "r");
    // A negative size means nothing usable was read. An empty reason from OpenFailure is taken to
    // mean that the file opened but exceeded the limit.
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(formats::kReverbFile);
        ReverbSay(std::string(formats::kReverbFile) + ": " + (why.empty() ? "larger than the file may be" : why) +
            "; reverb stays off");
        return;
    }
    // Cuts off the unused zero bytes so the parser sees only what was read.
    text.resize(static_cast<size_t>(size));
    LoadReverbText(text, formats::kReverbFile);
}

// Null leaves the current reverb as it is; a region of mode 0 switches reverb off instead of
// sending its values.
void ReverbManager::SetReverb(const ReverbArea* region) {
    if (region == nullptr) return;
    if (region->m_nMode != 0) {
        MARROWFEN_TRACE("ReverbManager::SetReverb", region->m_szAreaName, region->m_szTriggerName);
        AudioWii::SetReverbProperties(region);
    } else {
        TurnOffReverb();
    }
}

// Sends two records, the six region values with the room at -10000 and then the raw off preset,
// because regions and dizzy presets reach AudioWii by different calls.
void ReverbManager::TurnOffReverb() {
    MARROWFEN_TRACE("ReverbManager::TurnOffReverb");
    ReverbArea off;
    const float values[formats::kReverbValues] = {1.49f, 0.011f, 0.0f, -2602.0f, 1.0f, -10000.0f};
    std::memcpy(off.m_afValues, values, sizeof values);
    AudioWii::SetReverbProperties(&off);
    AudioWii::SetReverbPropertiesRAW(&OffPreset());
}

void ReverbManager::SetDizzyReverb(int level) {
    // Service may ask for the same level again; returning here sends each preset only when the
    // level changes.
    if (level == m_nDizzyState) return;
    MARROWFEN_TRACE("ReverbManager::SetDizzyReverb", level);
    if (level == 1 || level == 2) AudioWii::SetReverbPropertiesRAW(&DizzyPreset(level));
    m_nDizzyState = level;
}

void ReverbManager::KillDizzyReverb() {
    m_nDizzyState = 0;
    TurnOffReverb();
    // Forgetting the region makes the next Service call apply it afresh; otherwise it would count
    // as still active although reverb has just been switched off.
    m_pCurrent = nullptr;
}

// Returns the first match in file order, so a whole-area line placed before a trigger line of the
// same hours hides it. The pointer leads into the area's list and holds only until that list grows
// or is cleared.
const ReverbArea* ReverbManager::FindRegion() const {
    const int area = CGameState::currArea;
    if (area < 0 || area >= VisibleAreaEnum::kNumAreas) return nullptr;
    const CVector focus = cSfxAudioManager::GetAudioFocusVector();
    for (const ReverbArea& r : ReverbList(area)) {
        // InTimeRange takes both hours before both minutes, which is not the order of the region's
        // fields.
        if (!cSfxAmbienceManager::InTimeRange(r.m_nStartHour, r.m_nEndHour, r.m_nStartMinute, r.m_nEndMinute))
            continue;
        if (r.m_nTriggerHash == 0) return &r;
        if (gpScreamer == nullptr) continue;
        if (SoundServices().TriggerContains(gpScreamer->GetTriggerIndex(r.m_nTriggerHash), focus) == 1) return &r;
    }
    return nullptr;
}

void ReverbManager::Service() {
    const ScreenStrain strain = SoundServices().ScreenEffects();
    float strength = 0.0f;
    if (strain.dizzy && strain.tired) {
        // With both effects running the stronger one counts: dizzy 0.5 and tired 0.85 give 0.85,
        // which is past kHeavyDizzy and selects level 2.
        strength = strain.tiredStrength > strain.dizzyStrength ? strain.tiredStrength : strain.dizzyStrength;
    } else if (strain.dizzy) {
        strength = strain.dizzyStrength;
    } else if (strain.tired) {
        strength = strain.tiredStrength;
    }
    const bool effect = strain.dizzy || strain.tired;
    if (effect && m_nDizzyState == 0) {
        SetDizzyReverb(strength < kHeavyDizzy ? 1 : 2);
        return;
    }
    // A strength of exactly 0.8 belongs to level 2 in both directions. A call that changes the
    // level or ends the effect returns at once, leaving the regions to a later call.
    if (m_nDizzyState > 0) {
        if (!effect) {
            KillDizzyReverb();
            return;
        }
        if (m_nDizzyState == 1 && strength >= kHeavyDizzy) {
            SetDizzyReverb(2);
            return;
        }
        if (m_nDizzyState == 2 && strength < kHeavyDizzy) {
            SetDizzyReverb(1);
            return;
        }
    }
    const ReverbArea* hit = FindRegion();
    if (hit != nullptr) {
        // Another region's hit waits for a frame with reverb off between.
        if (m_pCurrent == nullptr) {
            SetReverb(hit);
            m_pCurrent = hit;
        } else if (hit != m_pCurrent) {
            // With region A current and B found, clearing the hit makes the block below drop A and
            // switch reverb off; the next call finds m_pCurrent null and applies B.
            hit = nullptr;
        }
    }
    if (hit == nullptr && m_pCurrent != nullptr) {
        m_pCurrent = nullptr;
        TurnOffReverb();
    }
}
