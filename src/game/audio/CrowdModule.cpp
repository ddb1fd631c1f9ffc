/*
 * Mixes the two looping beds of a crowd from one shared record, s_Crowd. A load is asked for
 * first, and UpdateCrowd goes live only once the bank reports loaded; it then starts the beds,
 * moves the excitement and lets the level climb after it. The level sets the beds' balance and
 * pitch, while the reactions are one-shots beside them. UpdateCrowd itself only raises the level,
 * so bringing it down takes SetController or Reset.
 */
#include "game/audio/CrowdModule.h"

#include <algorithm>

#include "base/Random.h"
#include "base/Trace.h"
#include "game/audio/AudioMath.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXParameter.h"
#include "game/audio/ScreamScriptInstance.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/core/SFXItem.h"

namespace {

struct Crowd {
    SFXItemPtr high;
    SFXItemPtr low;
    int level = CrowdModule::kStartLevel;
    float excitement = CrowdModule::kFloor;
    bool active = false;
    bool unloading = false;
    bool loadRequested = false;
};

Crowd s_Crowd;

SFXItem* Play2d(const char* name, int curve) {
    if (gpScreamer == nullptr) return nullptr;
    return gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString(name), nullptr, curve, nullptr, 0, 120, 0, 0,
                                 nullptr, nullptr, 6, true, 1.0f, 0, 0);
}

// The clamps matter because UpdateCrowd can step past 1024: at level 972 with an excitement of
// 972.8 one step gives 1036, and the low bed would be handed -12.
void SetBed(SFXItem* bed, int volume, int level) {
    if (bed == nullptr) return;
    bed->Volume(std::clamp(volume, 0, 1024));
    ScreamScriptInstance* cue = bed->Instance();
    if (cue == nullptr) return;
    tagSFXParameter p;
    p.m_fVolume = std::clamp(static_cast<float>(volume) / 1024.0f, 0.0f, 1.0f);
    p.m_fPitchA = AudioMath::ConvertPitch(level);
    p.m_fPitchB = 1.0f;
    cue->UpdateCues(p, false);
}

}  // namespace

void CrowdModule::InitCrowd() {
    MARROWFEN_TRACE("CrowdModule::InitCrowd");
    const int bank = cSfxBankManager::m_nCrowdBank;
    if (bank < 0) return;
    s_Crowd.high.Set(nullptr);
    s_Crowd.low.Set(nullptr);
    cSfxBankManager::LoadManualBank(bank, true, true);
    s_Crowd.loadRequested = true;
}

void CrowdModule::KillCrowd() {
    MARROWFEN_TRACE("CrowdModule::KillCrowd");
    if (SFXItem* bed = s_Crowd.high.Get()) bed->Stop();
    if (SFXItem* bed = s_Crowd.low.Get()) bed->Stop();
    s_Crowd.high.Set(nullptr);
    s_Crowd.low.Set(nullptr);
    const int bank = cSfxBankManager::m_nCrowdBank;
    if (bank < 0) return;
    cSfxBankManager::UnLoadManualBank(bank, true, true);
    // While this is set an active UpdateCrowd returns before its bed code, so the beds just
    // stopped are not started again from a bank on its way out.
    s_Crowd.unloading = true;
    s_Crowd.loadRequested = false;
}

void CrowdModule::SetController(int level) {
    MARROWFEN_TRACE("CrowdModule::SetController", level);
    s_Crowd.level = std::clamp(level, 0, 1024);
}

void CrowdModule::ExciteCrowd() {
    MARROWFEN_TRACE("CrowdModule::ExciteCrowd");
    s_Crowd.excitement = std::min(s_Crowd.excitement + 100.0f, 1024.0f);
}

void CrowdModule::RelaxCrowd() {
    MARROWFEN_TRACE("CrowdModule::RelaxCrowd");
    // No floor is applied here; the next active UpdateCrowd brings the value back to at least
    // kFloor.
    s_Crowd.excitement -= 100.0f;
}

void CrowdModule::CrowdOh() {
    static const char* const kReactions[3] = {"Oh_1", "Oh_2", "Yeah"};
    const char* name = kReactions[base::Random(0, 3)];
    MARROWFEN_TRACE("CrowdModule::CrowdOh", name);
    Play2d(name, 0);
    ExciteCrowd();
}

void CrowdModule::CrowdBoo() {
    MARROWFEN_TRACE("CrowdModule::CrowdBoo");
    Play2d("Boo", 0);
}

void CrowdModule::UpdateCrowd() {
    Crowd& c = s_Crowd;
    const int bank = cSfxBankManager::m_nCrowdBank;
    if (!c.active && c.loadRequested && bank >= 0 && cSfxBankManager::IsBankLoaded(bank)) {
        c.active = true;
        c.loadRequested = false;
    }
    if (!c.active) return;
    if (c.unloading) {
        if (bank < 0 || !cSfxBankManager::IsBankLoaded(bank)) {
            c.active = false;
            c.unloading = false;
        }
        return;
    }
    if (c.high.Get() == nullptr && c.low.Get() == nullptr) {
        c.low.Set(Play2d("Lo_Crowd", 8));
        c.high.Set(Play2d("Hi_Crowd", 8));
        MARROWFEN_TRACE("CrowdModule::Beds", c.low.Get() != nullptr, c.high.Get() != nullptr);
    }
    c.excitement = std::min(c.excitement + base::RandomReal() * kRandomRise, 1024.0f);
    c.excitement = std::max(c.excitement * kDecay, kFloor);
    // With no random rise, one ExciteCrowd from 200 gives 300, which decays to 285 and lifts the
    // level from 200 to 264; the next frame's 270.75 lifts it to 328, and 257.2 then leaves it
    // there.
    if (c.excitement > static_cast<float>(c.level)) c.level += static_cast<int>(kStep);
    SFXItem* low = c.low.Get();
    SFXItem* high = c.high.Get();
    if (low != nullptr && high != nullptr) {
        SetBed(low, 1024 - c.level, c.level);
        SetBed(high, c.level, c.level);
    }
}

void CrowdModule::Reset() {
    if (SFXItem* bed = s_Crowd.high.Get()) bed->Stop();
    if (SFXItem* bed = s_Crowd.low.Get()) bed->Stop();
    // The assignment drops both references, so the beds have to be stopped before it.
    s_Crowd = Crowd{};
}

bool CrowdModule::Active() { return s_Crowd.active; }
int CrowdModule::Level() { return s_Crowd.level; }
float CrowdModule::Excitement() { return s_Crowd.excitement; }
SFXItem* CrowdModule::LowBed() { return s_Crowd.low.Get(); }
SFXItem* CrowdModule::HighBed() { return s_Crowd.high.Get(); }
