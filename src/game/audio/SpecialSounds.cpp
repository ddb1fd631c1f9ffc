/*
 * Runs a fire alarm and a few timed or situational sounds by polling the game state. The alarm
 * keeps its sounds in six slots, refills empty ones while it is on, and swaps one indoor sound for
 * the outdoor bells when the area changes. Bells, chime and heartbeat share a pattern held in
 * m_nFlags: one pass loads the bank, a later pass plays once the bank is ready, and the bank is
 * unloaded when the condition ends.
 */
#include "game/audio/SpecialSounds.h"


#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/SoundServices.h"

const CVector ScreamFireAlarm::AlarmPosList[kBells] = {
    CVector(39.0f, -73.0f, 25.0f),   CVector(103.0f, -134.0f, 25.0f), CVector(183.0f, -75.0f, 25.0f),
    CVector(271.0f, -122.0f, 25.0f), CVector(271.0f, -25.0f, 25.0f),  CVector(186.0f, -156.0f, 25.0f),
};

int ScreamFireAlarm::LiveItems() const {
    int n = 0;
    for (const SFXItemPtr& item : m_aItems) n += item.Get() != nullptr ? 1 : 0;
    return n;
}

void ScreamFireAlarm::PlayInterior() {
    // Slot 0 serves both this indoor sound and the first outdoor bell. A filled slot ends the
    // call, so repeated service calls do not stack sounds.
    if (gpScreamer == nullptr || m_aItems[0].Get() != nullptr) return;
    m_aItems[0].Set(gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString("F_Alrm_On_Int"), nullptr,
                                          vt_emittersmall));
}

void ScreamFireAlarm::StartFireAlarm() {
    if (m_bStarted) return;
    // ServiceFireAlarm needs this index to keep the bank requested. Slots that stay empty after
    // this first attempt are tried again there.
    m_nBank = cSfxBankManager::GetBankIndex("SB_Int.bnk");
    m_bInside = CGameState::currArea != 0;
    if (m_bInside) {
        PlayInterior();
    } else {
        StartExteriorAlarm();
    }
    MARROWFEN_TRACE("cSfxAmbienceManager::FireAlarmOn", CTimer::m_snTimeInMilliseconds);
    m_bStarted = true;
}

void ScreamFireAlarm::StartExteriorAlarm() {
    if (gpScreamer == nullptr) return;
    const float reach = VolumeTable::Range(vt_xtralarge);
    for (int i = 0; i < kBells; ++i) {
        if (m_aItems[i].Get() != nullptr) continue;
        // Compares squared lengths, so no root is needed. A bell out of reach keeps an empty slot
        // and is tested again at the next service.
        if (cSfxAudioManager::GetDistanceSquared(AlarmPosList[i]) >= reach * reach) continue;
        SFXItem* item =
            gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString("F_Alrm_On_Ext"), &AlarmPosList[i], vt_xtralarge);
        m_aItems[i].Set(item);
        if (item != nullptr) {
            item->DopplerEnabled(false);
            item->UsingOcclusion(false);
        }
    }
}

void ScreamFireAlarm::StopFireAlarm() {
    for (SFXItemPtr& item : m_aItems) item.Release();
    m_bStarted = false;
}

void ScreamFireAlarm::ServiceFireAlarm() {
    m_bInside = CGameState::currArea != 0;
    if (!m_bStarted) {
        // Tracks the side while the alarm is off, so that a later start is not compared with a
        // stale one.
        m_bWasInside = m_bInside;
        return;
    }
    cSfxBankManager::TimedBankLoad(m_nBank, 10000, false);
    // Leaving here also leaves m_bWasInside alone, so a crossing made while the bank loads is
    // still noticed afterwards.
    if (!cSfxBankManager::IsBankLoaded(m_nBank)) return;
    if (m_bInside != m_bWasInside) {
        // The slots must be emptied first, since a filled slot 0 would block the other side's
        // sound. The stop also clears m_bStarted, hence the next line.
        StopFireAlarm();
        m_bStarted = true;
    }
    if (m_bInside) {
        PlayInterior();
    } else {
        StartExteriorAlarm();
    }
    m_bWasInside = m_bInside;
}

std::string SpecialSounds::ChimeName(int hour) {
    int h = hour > 12 ? hour - 12 : hour;
    // Midnight reads as 12 on the face; hour 15 has become 3 above and gives "Clock Tower 03".
    if (h == 0) h = 12;
    return std::string("Clock Tower ") + (h < 10 ? "0" : "") + std::to_string(h);
}

const char* SpecialSounds::BellName(int hour) {
    switch (hour) {
        case 9: return "SchClockTwr09";
        case 15: return "SchClockTwr03";
        case 22: return "SchClockTwr10";
        default: return nullptr;
    }
}

namespace {

// Minutes of the day; a window includes its start and excludes its end.
bool InWindow(int hour, int minute, int fromH, int fromM, int toH, int toM) {
    // 8:58 is minute 538 and 9:16 is 556, so 9:15 is inside and 9:16 is not. A window across
    // midnight would never match.
    const int t = hour * 60 + minute;
    return t >= fromH * 60 + fromM && t < toH * 60 + toM;
}

void PlayAt(const char* name, const CVector& at) {
    if (gpScreamer == nullptr) return;
    gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString(name), &at, vt_genericx3, nullptr, 0, 120, 0, 0,
                          nullptr, nullptr, 4, false);
}

}  // namespace

void SpecialSounds::ServiceBells(int hour, int minute) {
    // The bank flag keeps this running after the player has left the area, so that the unload
    // below is still reached.
    if ((m_nFlags & (kInSchoolArea | kSchoolClockBank)) == 0) return;
    const int bank = cSfxBankManager::GetBankIndex("EMITTERS\\MainMap\\sclcktwr.bnk");
    const bool window = InWindow(hour, minute, 8, 58, 9, 16) || InWindow(hour, minute, 14, 58, 15, 7) ||
                        InWindow(hour, minute, 21, 58, 22, 19);
    if ((m_nFlags & kInSchoolArea) != 0 && window) {
        if ((m_nFlags & kSchoolClockBank) == 0) {
            // Moving too fast only postpones the load: the flag stays clear and the next call asks
            // again.
            if (!SoundServices().PlayerMovingTooFast()) {
                cSfxBankManager::LoadManualBank(bank, true, true);
                m_nFlags |= kSchoolClockBank;
            }
        } else if (cSfxBankManager::IsBankLoaded(bank) && (m_nFlags & kBellPlayed) == 0) {
            // At 8:58 the hour is still 8 and BellName gives null, so the bank loads early and the
            // bell waits for 9:00.
            if (const char* name = BellName(hour)) {
                PlayAt(name, CVector(193.0f, -74.0f, 25.0f));
                m_nFlags |= kBellPlayed;
            }
        }
    } else if ((m_nFlags & kSchoolClockBank) != 0) {
        cSfxBankManager::UnLoadManualBank(bank, true, true);
        // Clearing both bits makes the next visit load the bank afresh and lets the bell ring
        // again.
        m_nFlags &= static_cast<uint8_t>(~(kSchoolClockBank | kBellPlayed));
    }
}

void SpecialSounds::ServiceChime(int hour, int minute) {
    if ((m_nFlags & (kInBusinessArea | kTownClockBank)) == 0) return;
    const int bank = cSfxBankManager::GetBankIndex("EMITTERS\\MainMap\\clcktwr.bnk");
    // Covers minutes 58 to 14 around the hour. The chime itself needs minute 0, so a bank that
    // becomes ready at minute 1 stays silent.
    if ((m_nFlags & kInBusinessArea) != 0 && (minute <= 14 || minute >= 58)) {
        if ((m_nFlags & kTownClockBank) == 0) {
            if (!SoundServices().PlayerMovingTooFast()) {
                cSfxBankManager::LoadManualBank(bank, true, true);
                m_nFlags |= kTownClockBank;
            }
        } else if (cSfxBankManager::IsBankLoaded(bank) && (m_nFlags & kChimePlayed) == 0 && minute == 0) {
            PlayAt(ChimeName(hour).c_str(), CVector(645.0f, -90.0f, 25.0f));
            m_nFlags |= kChimePlayed;
        }
    } else if ((m_nFlags & kTownClockBank) != 0) {
        cSfxBankManager::UnLoadManualBank(bank, true, true);
        m_nFlags &= static_cast<uint8_t>(~(kTownClockBank | kChimePlayed));
    }
}

void SpecialSounds::ServiceHeartbeat() {
    CVector player;
    const bool hiding = SoundServices().PlayerPosition(&player) && SoundServices().PlayerHiding();
    // Nothing to do unless the player hides or a bank from earlier hiding still has to be
    // unloaded.
    if (!hiding && (m_nFlags & kHeartbeatBank) == 0) return;
    const int bank = cSfxBankManager::GetBankIndex("Objects_2\\heart.bnk");
    if (hiding) {
        if ((m_nFlags & kHeartbeatBank) == 0) {
            cSfxBankManager::LoadManualBank(bank, true, true);
            m_nFlags |= kHeartbeatBank;
        } else if (cSfxBankManager::IsBankLoaded(bank) && (m_nFlags & kHeartbeatPlayed) == 0 && gpScreamer != nullptr) {
            gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString("Heartbeat"), nullptr, vt_emittersmall);
            // Set after the one start, so the sound is not started again until the player has
            // stopped hiding.
            m_nFlags |= kHeartbeatPlayed;
        }
    } else if ((m_nFlags & kHeartbeatBank) != 0) {
        cSfxBankManager::UnLoadManualBank(bank, true, true);
        m_nFlags &= static_cast<uint8_t>(~(kHeartbeatBank | kHeartbeatPlayed));
    }
}

void SpecialSounds::Service() {
    if (CGameState::currArea == 0) {
        // Area flags are refreshed on one frame in sixteen and keep their value in between.
        if ((CTimer::m_FrameCounter & 15) == 0) {
            const ISoundServices& s = SoundServices();
            m_nFlags = static_cast<uint8_t>(s.PlayerInTrigger("AMB_SCHOOL_AREA") ? (m_nFlags | kInSchoolArea)
                                                                                   : (m_nFlags & ~kInSchoolArea));
            m_nFlags = static_cast<uint8_t>(s.PlayerInTrigger("AMB_BUSINESS_AREA") ? (m_nFlags | kInBusinessArea)
                                                                                     : (m_nFlags & ~kInBusinessArea));
        }
        const int hour = GameTime().ClockHours();
        const int minute = GameTime().ClockMinutes();
        ServiceBells(hour, minute);
        ServiceChime(hour, minute);
    }
    ServiceHeartbeat();
}
