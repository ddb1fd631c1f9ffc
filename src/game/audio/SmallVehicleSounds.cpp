// The scooter, the ride-on mower and the go-kart (their engines, horn,
// throttle blips, chewing and tyres) and the skids and bumps the vehicle
// code reports for them and for arcade cars.
#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/audio/AudioMath.h"
#include "game/audio/CarAudio.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/EntityTypes.h"
#include "game/physics/Physical.h"
#include "game/world/Entity.h"

namespace {

uint32_t SmallId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

float Vol(float v) { return VolumeType::GetTotalVolume(v, VolumeType::VOLUME_EFFECTS); }

// Signed: reversing gives a negative value, so callers that want plain speed take the absolute
// value.
float ForwardSpeed(const SoundVehicle& v) { return DotProduct(v.moveSpeed, v.forward); }

float FlatLength(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Callers divide by this, so a missing or negative top speed is replaced by 1.
float TopSpeed(const SoundVehicle& v) { return v.topSpeed > 0.0f ? v.topSpeed : 1.0f; }

// A 2D hit on the façade's queue.
SFXItem* Hit(const char* name, int volume, int azimuth) {
    // Gives null when there is no manager or queue. The volume is passed on unchanged, so scaling
    // by the effects setting is up to the caller.
    if (gpScreamer == nullptr || gpScreamer->m_pSfxQueue == nullptr) return nullptr;
    MARROWFEN_TRACE("cSfxAudioManager::Hit", name, volume);
    return gpScreamer->m_pSfxQueue->StartSFX(SmallId(name), volume, azimuth, 0, 0, nullptr, SFXRegisters{{0, 0, 0, 0}},
                                             nullptr, nullptr, vt_emittersmall, 6, 0);
}

// Clearing a handle alone would leave the sound running, so it is stopped first. An empty handle
// is accepted.
void StopAndRelease(SFXItemPtr& ref) {
    if (SFXItem* item = ref.Get(); item != nullptr) item->Stop();
    ref.Set(nullptr);
}

bool Pressed(int input) { return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(input), 0); }
bool Released(int input) {
    return Platform_GetUserInputState_IsBeingReleased(static_cast<UserInput::Type>(input), 0);
}

constexpr int kCementStairs = 8;

}  // namespace

// Drives the skid that HandleSkids starts with the registers 125, 126 and 127, which make
// PlaySound begin it at volume 0. If the host is no longer an automobile or its data cannot be
// read, the item keeps its last values.
void CarSkidUpdateProc(float, float, CEntity* host, SFXItem* item) {
    SoundVehicle v;
    if (item == nullptr || GetEntityAsAutomobile(host) == nullptr || !SoundServices().VehicleSound(host, &v)) return;
    // The target grows with speed and reaches 1024 at 0.512, before the effects volume is applied.
    // Moving there with a step of 32 fades the skid in and out.
    const float target = Vol(std::min(1024.0f, 2.0f * 1000.0f * std::fabs(v.currentSpeed)));
    int32_t vol = static_cast<int32_t>(item->Volume());
    if (SFXItem::ComputeSlew(vol, static_cast<int32_t>(target), 32)) item->Volume(vol);
    float sum = 0.0f;
    for (float r : v.wheelRatio) {
        // Only wheels with a ratio below 1 add to the pitch.
        if (r < 1.0f) sum += r;
    }
    // Four wheels at 0.5 and a speed of 0.5 give 900 * 2 * 0.5 - 450, a pitch of 450. With no
    // wheel counted the pitch is -450.
    const int pitch = static_cast<int>(900.0f * sum * std::fabs(v.currentSpeed) - 450.0f);
    item->m_fVolumeFactor = static_cast<float>(vol) / 1024.0f;
    item->m_fPitchA = AudioMath::ConvertPitch(pitch);
    item->m_fPitchB = 1.0f;
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
}

// Works on m_SkidSound for karts and scooters. The mower keeps its chewing loop in the same
// handle, so calling this for a vehicle of another class must go on leaving that handle alone.
void CarAudioItem::HandleSkids() {
    SoundVehicle v;
    CEntity* e = Vehicle();
    if (e == nullptr || !ReadVehicle(&v)) return;
    const float fw = ForwardSpeed(v);
    // The speed limit keeps a vehicle that stands with its brake held from skidding.
    const bool braking = v.brakePedal != 0.0f && std::fabs(fw) > 0.02f && !v.inWater;
    if (v.vehicleClass == 7 && v.vehicleType == 0) {
        if (braking) {
            // At half the top speed s is 0.5, giving volume 812 before the effects setting and
            // pitch 150.
            const float s = std::clamp(std::fabs(fw) / TopSpeed(v), 0.0f, 1.0f);
            // The brake skid follows the kart's distance like its engine.
            LoopSoundMgr::Play(&m_SkidSound, SmallId("TireBrakeSkid"), &m_vPosition, vt_emitterlarge,
                               static_cast<int>(Vol(static_cast<float>(static_cast<int>(600.0f + 424.0f * s)))),
                               static_cast<int>(300.0f * s), false, true);
        } else if (SFXItem* item = m_SkidSound.Get(); item != nullptr) {
            if (item->Playing()) item->Stop();
            m_SkidSound.Set(nullptr);
        }
        return;
    }
    if (v.vehicleClass == 8) {
        if (braking) {
            // Started once and then left to its callback, unlike the kart's loop above, which is
            // played again on each update. The test on the handle prevents a second skid on top of
            // the first.
            if (m_SkidSound.Get() == nullptr && gpScreamer != nullptr) {
                m_SkidSound.Set(gpScreamer->PlaySound(SmallId("TireTurns"), &m_vPosition, vt_generic, &m_vPosition, 0,
                                                      125, 126, 127, CarSkidUpdateProc, e, 6, true, 1.0f, 0, 0));
            }
        } else if (SFXItem* item = m_SkidSound.Get(); item != nullptr) {
            if (item->Playing()) item->Stop();
            m_SkidSound.Set(nullptr);
        }
    }
}

// Eases turn and speed, derives the idle, engine and turn levels from them, and feeds the loops
// while a driver is seated. The player's scooter also gets the horn, throttle sounds and skids.
// Without a driver the loops are no longer fed and the engine is shut down in steps.
void CarAudioItem::UpdateScooter() {
    SoundVehicle v;
    if (!ReadVehicle(&v)) return;
    // The bank is asked for again on each update, and nothing is played until it has loaded.
    cSfxBankManager::TimedBankLoad(m_nSpecialBank, 5000, false);
    if (!cSfxBankManager::IsBankLoaded(m_nSpecialBank)) return;
    float sp = std::clamp(std::fabs(ForwardSpeed(v)) / 0.38f, 0.0f, 1.0f);
    float tn = v.turnSpeedZ / 0.015f;
    const float g = std::fabs(v.gasPedal);
    const float b = v.brakePedal;
    const bool player = v.playerRides;
    // Other riders reach the full engine sound at an eighth of the speed, so a forward speed of
    // 0.0475 already gives 1.
    if (!player) sp = std::min(1.0f, 8.0f * sp);
    tn = std::clamp(tn, -1.0f, 1.0f);
    SFXItem::ComputeSlew(m_fSmoothedTurn, tn, 0.2f);
    SFXItem::ComputeSlew(m_fSmoothedSpeed, sp, 0.1f);
    tn = m_fSmoothedTurn;
    sp = m_fSmoothedSpeed;
    // Idle fades from 819 at rest to about 164 at 0.8 and is cut to 0 above that, leaving the
    // engine loop to carry the sound.
    int idleVolume = std::fabs(sp) > 0.8f ? 0 : static_cast<int>(0.8f * 1024.0f * (1.0f - std::fabs(sp)));
    const int idlePitch = static_cast<int>(1000.0f * std::fabs(sp) - 500.0f);
    if (player) {
        if (Platform_GetUserInputState(static_cast<UserInput::Type>(1), 0) > 0.1f) {
            LoopSoundMgr::Play(&m_SirenLoop, SmallId("ScooterHorn"), &m_vPosition, vt_emittermed,
                               static_cast<int>(Vol(1024.0f)), 0, false, false);
        }
        // With the throttle let go the player's idle is lifted to at least 900, even at speeds
        // where it would be silent.
        if (g < 0.05f && idleVolume < 900) idleVolume = 900;
        // The change starts from the volume the loop has now, with a step of 80, so crossing the
        // throttle threshold is not heard as a jump.
        if (SFXItem* item = m_IdleLoop.Get(); item != nullptr) {
            int32_t vol = static_cast<int32_t>(item->Volume());
            if (SFXItem::ComputeSlew(vol, idleVolume, 80)) item->Volume(vol);
            idleVolume = vol;
        }
    }
    // The engine rises quickly to 700 over the first tenth of the speed range, then slowly to 1024
    // at full speed.
    int engineVolume = sp < 0.1f ? static_cast<int>(700.0f * 10.0f * std::fabs(sp))
                                 : static_cast<int>(700.0f + 324.0f * (std::fabs(sp) - 0.1f) / 0.9f);
    // The two slopes meet at -150 when sp is 0.4; the pitch starts at -400 and ends at 350.
    const int enginePitch = sp < 0.4f ? static_cast<int>(250.0f * std::fabs(sp) / 0.4f - 400.0f)
                                      : static_cast<int>(500.0f * (std::fabs(sp) - 0.4f) / 0.6f - 150.0f);
    if (player) {
        if (g < 0.05f) {
            // Coasting lowers the engine to about a third of its level at rest, rising to 95
            // percent from half speed upward.
            engineVolume = sp < 0.5f ? static_cast<int>(static_cast<float>(engineVolume) * 0.95f *
                                                        (0.35f + 0.65f * sp / 0.5f))
                                     : static_cast<int>(static_cast<float>(engineVolume) * 0.95f);
        }
        if (SFXItem* item = m_CruiseLoop.Get(); item != nullptr) {
            int32_t vol = static_cast<int32_t>(item->Volume());
            if (SFXItem::ComputeSlew(vol, engineVolume, 80)) item->Volume(vol);
            engineVolume = vol;
        }
    }
    int turnVolume = sp > 0.1f ? static_cast<int>(700.0f + 324.0f * std::fabs(tn)) : 0;
    const int turnPitch = static_cast<int>(500.0f * sp + 200.0f * std::fabs(tn));
    if (v.driverSeated) {
        // Neither loop being held means the engine was not running yet. This has to be tested
        // before the Play calls below fill the handles.
        if (m_IdleLoop.Get() == nullptr && m_CruiseLoop.Get() == nullptr) m_OneShot.Set(OneShot("ScootOff", 2, true));
        const int V = static_cast<int>(Vol(1024.0f));
        // The levels so far are out of 1024, and V brings in the effects volume: with V at 512 a
        // level of 800 becomes 400. The aims keep the scaled values.
        idleVolume = idleVolume * V / 1024;
        engineVolume = engineVolume * V / 1024;
        turnVolume = turnVolume * V / 1024;
        m_nIdleAim = idleVolume;
        m_nCruiseAim = engineVolume;
        LoopSoundMgr::Play(&m_IdleLoop, SmallId("ScootIdle"), &m_vPosition, vt_emittermed, idleVolume, idlePitch,
                           false, true);
        LoopSoundMgr::Play(&m_CruiseLoop, SmallId("ScootEngine"), &m_vPosition, vt_emittermed, engineVolume,
                           enginePitch, false, true);
        // The turn sound needs steering and a nearly free brake, and is left out for riders other
        // than the player.
        if (player && std::fabs(tn) > 0.01f && b < 0.05f) {
            LoopSoundMgr::Play(&m_TurnSound, SmallId(tn < 0.0f ? "ScooterTurnL" : "ScooterTurnR"), &m_vPosition,
                               vt_emittermed, turnVolume, turnPitch, false, false);
        }
    }
    if (player) {
        // Input 9 going down ends the sound in m_OneShot and starts the acceleration; its release
        // does the reverse. Each side clears the other's handle first, so the two do not overlap.
        if (Pressed(9)) {
            StopAndRelease(m_OneShot);
            const int p = static_cast<int>(500.0f * sp - 300.0f);
            // If the acceleration is already held, only its pitch follows the speed, from -300 at
            // rest to 200 at full speed.
            if (SFXItem* held = m_ThirdSound.Get(); held != nullptr) {
                held->Pitch(static_cast<float>(p));
            } else if (SFXItem* made = OneShot("ScootAcel", 2, true, false, p); made != nullptr) {
                made->Pitch(static_cast<float>(p));
                made->UseItemPitch(true);
                m_ThirdSound.Set(made);
            }
        } else if (Released(9)) {
            StopAndRelease(m_ThirdSound);
            const int p = static_cast<int>(500.0f * sp);
            if (SFXItem* held = m_OneShot.Get(); held != nullptr) {
                held->Pitch(static_cast<float>(p));
            } else if (sp < 0.75f) {
                if (SFXItem* made = OneShot("ScootDecel", 2, true, false, p); made != nullptr) {
                    made->Pitch(static_cast<float>(p));
                    made->UseItemPitch(true);
                    m_OneShot.Set(made);
                }
            }
        }
        HandleSkids();
    }
    if (!v.driverSeated) {
        // While a loop is still held the shutdown sound is requested. The engine is reported as
        // stopped only once both loops and that sound are gone, so the report cannot cut the
        // ending short.
        if (m_IdleLoop.Get() != nullptr || m_CruiseLoop.Get() != nullptr) {
            m_OneShot.Set(OneShot("ScootOff", 2, true));
        } else if (m_OneShot.Get() == nullptr) {
            SoundServices().EngineStopped(Vehicle());
        }
    }
}

// The pedal chooses between forward, reverse and idle, each with its own handle, and the chewing
// loop runs beside them. Only the chosen loop is fed in an update.
void CarAudioItem::UpdateMower() {
    SoundVehicle v;
    if (!ReadVehicle(&v)) return;
    cSfxBankManager::TimedBankLoad(m_nSpecialBank, 5000, false);
    if (!cSfxBankManager::IsBankLoaded(m_nSpecialBank)) return;
    if (v.driverSeated) {
        const int V = static_cast<int>(Vol(1024.0f));
        // The engine is pitched up by 400 while the chewing loop from an earlier update is still
        // held.
        const int pitch = m_SkidSound.Get() != nullptr ? 400 : 0;
        const float g = v.gasPedal;
        m_nIdleAim = m_nCruiseAim = V;
        if (g > 0.1f) {
            LoopSoundMgr::Play(&m_CruiseLoop, SmallId("EngineAccel"), &m_vPosition, vt_emittermed, V, pitch, false,
                               false);
        } else if (g < -0.1f) {
            LoopSoundMgr::Play(&m_ThirdSound, SmallId("EngineRvsAcel"), &m_vPosition, vt_emittermed, V, 0, false,
                               false);
        } else if (SFXItem* idle = m_IdleLoop.Get(); idle == nullptr) {
            // The first idle sound depends on what came before: a held forward loop gives its
            // deceleration, a held reverse loop gives that one's, and neither means the engine is
            // just starting. Forward is tested first and wins if both are still held.
            const char* name = m_CruiseLoop.Get() != nullptr   ? "EngineDecel"
                               : m_ThirdSound.Get() != nullptr ? "EngineRvrDecel"
                                                               : "EngineStart";
            LoopSoundMgr::Play(&m_IdleLoop, SmallId(name), &m_vPosition, vt_emittermed, V,
                               m_CruiseLoop.Get() != nullptr || m_ThirdSound.Get() != nullptr ? pitch : 0, false,
                               false);
        } else {
            // Feeding the loop its own id keeps the sound chosen above going, where choosing a
            // name afresh could switch it midway.
            LoopSoundMgr::Play(&m_IdleLoop, idle->SfxID(), &m_vPosition, vt_emittermed, V, 0, false, false);
        }
        const float c = SoundServices().MowingCut();
        // Grass must be cut and the mower must move, at a flat speed above roughly 0.007; the
        // speed is compared squared to avoid a root.
        if (c > 0.2f && v.moveSpeed.x * v.moveSpeed.x + v.moveSpeed.y * v.moveSpeed.y > 0.00005f) {
            LoopSoundMgr::Play(&m_SkidSound, SmallId("MunchLoop"), &m_vPosition, vt_emittermed, V, 0, false, false);
        }
        return;
    }
    // The same shutdown order as the scooter's: the stopping sound first, the report when no sound
    // is held any more.
    if (m_IdleLoop.Get() != nullptr || m_CruiseLoop.Get() != nullptr) {
        m_OneShot.Set(OneShot("EngineStop", 2, true));
    } else if (m_OneShot.Get() == nullptr) {
        SoundServices().EngineStopped(Vehicle());
    }
}

void CarAudioItem::UpdateGoKart() {
    SoundVehicle v;
    if (!ReadVehicle(&v)) return;
    cSfxBankManager::TimedBankLoad(m_nSpecialBank, 5000, false);
    if (!cSfxBankManager::IsBankLoaded(m_nSpecialBank)) return;
    const float fw = ForwardSpeed(v);
    const float s = std::clamp(std::fabs(fw) / TopSpeed(v), 0.0f, 1.0f);
    const float yaw = std::min(1.0f, v.turnSpeedZ / 0.028f);
    const float g = std::fabs(v.gasPedal);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (!v.driverSeated) {
        // Clearing the idle handle makes the stop sound play once; later updates wait for
        // m_ThirdSound to run out before the engine is reported as stopped.
        if (m_IdleLoop.Get() != nullptr) {
            m_ThirdSound.Set(OneShot("K1_EngStop", 2, false));
            m_IdleLoop.Set(nullptr);
        } else if (m_ThirdSound.Get() == nullptr) {
            SoundServices().EngineStopped(Vehicle());
        }
        return;
    }
    const bool player = v.playerRides;
    if (m_IdleLoop.Get() == nullptr && m_CruiseLoop.Get() == nullptr) {
        if (m_nEngineStartTime == 0 && player) {
            // The player's start is put off by a random part of 500 ms; a draw of 2^30 gives 250.
            // The product is taken in 64 bits because it would overflow 32. A start time of 0
            // means none has been chosen.
            m_nEngineStartTime = now + static_cast<uint32_t>((static_cast<int64_t>(base::Random()) * 500) >> 31);
            return;
        }
        if (m_nEngineStartTime > now) return;
        OneShot("K1_EngStart", 2, false);
    }
    const char* engine = "K1_EngMed";
    if (player) {
        m_nEnginePitchOffset = 0;
        // The burnout starts only near standstill with the throttle above 0.8. Once its handle is
        // held, 0.2 is enough to keep it going, so small changes of the pedal do not switch it on
        // and off.
        if ((fw >= 0.0f && fw <= 0.08f && m_OneShot.Get() == nullptr && g > 0.8f) ||
            (m_OneShot.Get() != nullptr && g > 0.2f)) {
            LoopSoundMgr::Play(&m_OneShot, SmallId("TireBurnOut"), &m_vPosition, vt_emittermed,
                               static_cast<int>(Vol(1024.0f * g)), 0, false, true);
        }
    } else {
        engine = "K1_EngFst";
        // Other karts get a new offset from -175 to 174 on each update, which keeps several of
        // them from sounding alike. The easing of the pitch further down smooths the steps.
        m_nEnginePitchOffset = static_cast<int>((static_cast<int64_t>(base::Random()) * 350) >> 31) - 175;
    }
    // Full below a tenth of the top speed, then fading in a straight line to 0 at 0.8; halfway, at
    // 0.45, it is about 512.
    int idleVolume = s > 0.8f ? 0 : s < 0.1f ? 1024 : static_cast<int>(1024.0f * (1.0f - (s - 0.1f) / 0.7f));
    const int idlePitch = static_cast<int>(1000.0f * (1.0f - s) - 350.0f);
    int engineVolume = 0;
    if (player) {
        // The player's engine reaches 600 by a fifth of the top speed and 1024 at the top, so it
        // is heard early; other karts rise evenly from 0.
        engineVolume = s < 0.2f ? static_cast<int>(600.0f * s / 0.2f)
                                : static_cast<int>(600.0f + 424.0f * (s - 0.2f) / 0.8f);
    } else {
        engineVolume = static_cast<int>(1024.0f * s);
    }
    int enginePitch = static_cast<int>(1200.0f * s - 400.0f + static_cast<float>(m_nEnginePitchOffset));
    if (player) {
        engineVolume = static_cast<int>(std::min(1024.0f, static_cast<float>(engineVolume) + 200.0f * g));
        enginePitch = enginePitch + static_cast<int>(static_cast<float>(enginePitch) + 200.0f * g);
    }
    // An engine loop that is already running moves from its present volume and pitch with steps of
    // 100 and 50. A new one starts directly at the target values.
    if (SFXItem* item = m_CruiseLoop.Get(); item != nullptr) {
        int32_t vol = static_cast<int32_t>(item->Volume());
        float q = item->Pitch();
        if (SFXItem::ComputeSlew(vol, engineVolume, 100)) item->Volume(vol);
        if (SFXItem::ComputeSlew(q, static_cast<float>(enginePitch), 50.0f)) item->Pitch(q);
        engineVolume = vol;
        enginePitch = static_cast<int>(q);
    }
    const int V = static_cast<int>(Vol(1024.0f));
    idleVolume = idleVolume * V / 1024;
    engineVolume = engineVolume * V / 1024;
    m_nIdleAim = idleVolume;
    m_nCruiseAim = engineVolume;
    LoopSoundMgr::Play(&m_IdleLoop, SmallId("K1_EngIdle"), &m_vPosition, vt_emittermed, idleVolume, idlePitch, false,
                       true);
    LoopSoundMgr::Play(&m_CruiseLoop, SmallId(engine), &m_vPosition, vt_emittermed, engineVolume, enginePitch, false,
                       true);
    // The pitch is lowest at a yaw of 0.2 and rises on both sides of it: at full speed it is -300
    // there and 340 at a yaw of 1.
    if (player) {
        // Turning the other way gives a negative volume, which is silent.
        LoopSoundMgr::Play(&m_TurnSound, SmallId("TireTurns"), &m_vPosition, vt_emittermed,
                           static_cast<int>(Vol(static_cast<float>(static_cast<int>(1024.0f * s * yaw)))),
                           static_cast<int>(s * (800.0f * std::fabs(yaw - 0.2f) - 300.0f)), false, true);
    }
    HandleSkids();
    for (int i = 0; i < 4; ++i) {
        const int surface = v.wheelSurface[i];
        // A bump is reported when a wheel moves onto one of these surfaces from a different one,
        // not while it stays there. The surface is stored below in every case, which is what keeps
        // the report to one per change.
        if (surface != m_aWheelSurfaces[i] && (surface == 9 || surface == 6 || surface == 1 || surface == 7) &&
            gpScreamer != nullptr) {
            // The kart is passed as its own counterpart, which HandleBump does not count as
            // another vehicle; the impulse of 0 goes unused for the player's wheel bump.
            gpScreamer->HandleBump(Vehicle(), 0.0f, Vehicle(), true);
        }
        m_aWheelSurfaces[i] = surface;
    }
}

void cSfxAudioManager::HandleSkid(CEntity* vehicle, long kind) {
    MARROWFEN_TRACE("cSfxAudioManager::HandleSkid", static_cast<int>(kind));
    SoundVehicle v;
    if (vehicle == nullptr || m_pSfxQueue == nullptr || !SoundServices().VehicleSound(vehicle, &v)) return;
    // Only class 8 out of the water gives a sound. The kind of skid is traced but does not affect
    // the choice.
    if (v.vehicleClass == 8 && !v.inWater) Hit("TireBrakeSkid", 1024, GetAzimuth(&v.position, nullptr));
}

// Each vehicle class has its own rules for the sound and its strength. Classes 7, 6 and 10 also
// use the vehicle's CarAudioItem to limit repeats, so a kart or mower without one stays silent.
void cSfxAudioManager::HandleBump(CEntity* vehicle, float impulse, CEntity* other, bool wheelBump) {
    MARROWFEN_TRACE("cSfxAudioManager::HandleBump", impulse);
    SoundVehicle v;
    if (vehicle == nullptr || m_pSfxQueue == nullptr || !SoundServices().VehicleSound(vehicle, &v)) return;
    const float forward = std::fabs(ForwardSpeed(v));
    SoundVehicle o;
    // The data in o is valid only when this is true, so the flag must be tested before any of its
    // fields.
    const bool otherIsVehicle = other != nullptr && other != vehicle && SoundServices().VehicleSound(other, &o);
    switch (v.vehicleClass) {
    case 7: {
        const float s = std::clamp(forward / TopSpeed(v), 0.0f, 1.0f);
        float f = impulse / 100.0f;
        int pitch = 0;
        CarAudioItem* item = m_pCarQueue != nullptr ? m_pCarQueue->FindCarItem(vehicle) : nullptr;
        if (item == nullptr) return;
        const bool p = v.playerRides;
        const char* sound = "CurbHit";
        SoundVehicle e;
        if (v.damageEntity != nullptr && SoundServices().VehicleSound(v.damageEntity, &e) && e.vehicleType == 0) {
            // Against another kart the speed between the two decides. From half the top speed on
            // the strength is full, as 0.1 + 1.8 * 0.5 is 1; below a tenth it is 0 for karts the
            // player does not ride.
            const float r = std::clamp(FlatLength(v.moveSpeed - e.moveSpeed) / TopSpeed(v), 0.0f, 1.0f);
            f = (!p && r < 0.1f) ? 0.0f : std::min(1.0f, 0.1f + 1.8f * r);
        } else if (v.damageEntity != nullptr) {
            CVector m = v.moveSpeed;
            CVector to = v.damageEntity->GetPosition() - v.position;
            m.Normalize();
            to.Normalize();
            // A head-on hit counts with the full speed fraction and a glancing one with little:
            // straight at the obstacle at half speed gives 0.5, sliding along it gives about 0.
            f = std::fabs(DotProduct(m, to)) * s;
        } else if (!wheelBump) {
            f = std::min(1.0f, impulse / 200.0f);
        }
        if (p) {
            if (wheelBump) {
                f = s < 0.5f ? 0.2f + 2.0f * s : 0.5f + 0.4f * (1.0f - s);
                pitch = static_cast<int>(800.0f * s);
            } else {
                // A strong impulse outweighs the earlier estimate three to one: f 0.2 with an
                // impulse of 100 becomes 0.8. The next step only raises f, halfway toward the
                // speed fraction.
                if (impulse > 50.0f) f = (f + 3.0f * std::min(1.0f, impulse / 100.0f)) * 0.25f;
                if (s > f) f = (f + s) * 0.5f;
                if (other != nullptr) {
                    const CPhysical* physical = GetEntityAsPhysical(other);
                    // An object counts as fixed only if its physics flags mark it frozen. Peds and
                    // loose objects end in the return below, without a sound.
                    const bool fixedObject = other->GetType() == ENTITY_TYPE_OBJECT && physical != nullptr &&
                                             (physical->m_nPhysicsFlagsB & CPhysical::kPfbFrozen) != 0;
                    if (otherIsVehicle && o.vehicleType == 0) {
                        sound = "CartCrash";
                    } else if (other->GetType() == ENTITY_TYPE_VEHICLE || fixedObject) {
                        sound = "CartDmge";
                    } else {
                        return;
                    }
                } else {
                    sound = f > 0.8f ? "CartCrash" : "CartDmge";
                }
                pitch = static_cast<int>(500.0f * s);
            }
        } else {
            if (wheelBump) return;
            sound = f > 0.8f ? "CartCrash" : "CartDmge";
            pitch = static_cast<int>(500.0f * s);
        }
        // The kart keeps its crash sound in the handle the scooter uses for its horn. While it is
        // held, further crashes are skipped; wheel bumps neither wait for it nor fill it.
        if (!wheelBump && item->m_SirenLoop.Get() != nullptr) return;
        MARROWFEN_TRACE("CarAudioItem::KartBump", sound, static_cast<int>(f * 100.0f + 0.5f), pitch);
        // The strength f is passed as the scale, so 0.5 starts the sound at volume 512 and
        // distance is left to the queue and the curve.
        SFXItem* made = PlaySound(SmallId(sound), &v.position, vt_emitterlarge, nullptr, 0, 0, 0, 0, nullptr, nullptr,
                                  VolumeType::VOLUME_EFFECTS, false, f, pitch, 0);
        if (!wheelBump && p) item->m_SirenLoop.Set(made);
        return;
    }
    case 8: {
        // The scooter's hits reach full volume at a forward speed of 0.2.
        const float f = std::min(1.0f, forward / 0.2f);
        const bool hard = impulse > 0.5f;
        const char* crash = v.inWater ? "Dive_Splash" : "ScooterCrash";
        const bool ped = other != nullptr && other->GetType() == ENTITY_TYPE_PED;
        const char* hit = ped ? "ScooterPedHit" : "ScooterHit";
        if (v.playerRides) {
            const int volume = static_cast<int>(Vol(1024.0f * f));
            if (other != nullptr) {
                if (wheelBump) return;
                // A ped gets the ped sound however hard the hit is, even in water. Hits against
                // something play at azimuth -1, those without a counterpart at the scooter's own
                // direction.
                Hit(hard && !ped ? crash : hit, volume, -1);
            } else {
                Hit(hard ? crash : hit, volume, GetAzimuth(&v.position, nullptr));
            }
        } else {
            // A scooter that is almost still was probably struck rather than striking, so its
            // speed would say too little; it gets a fixed 700.
            const int volume = std::min(1024, v.currentSpeed > 0.001f ? static_cast<int>(1024.0f * f) : 700);
            if (wheelBump) return;
            Hit(hard ? crash : hit, volume, GetAzimuth(&v.position, nullptr));
        }
        return;
    }
    case 6: {
        if (wheelBump && v.lastWheelSurface == kCementStairs) return;
        CarAudioItem* item = m_pCarQueue != nullptr ? m_pCarQueue->FindCarItem(vehicle) : nullptr;
        // One hit at a time: while the handle holds a sound, the engine stop included, new hits
        // are dropped.
        if (item == nullptr || item->m_OneShot.Get() != nullptr) return;
        // The factor is steep, so a speed of about 0.066 already gives full volume and 0.01 gives
        // 155 before the effects setting.
        const int volume = static_cast<int>(Vol(std::min(1024.0f, 1000.0f * std::fabs(v.currentSpeed) * 15.5f)));
        item->m_OneShot.Set(Hit("MowerHit", volume, -1));
        return;
    }
    case 10: {
        SoundVehicle player;
        // Arcade cars are heard only for the player's own vehicle, outside the race transition
        // screen and with something actually hit.
        if (!SoundServices().PlayerVehicleSound(&player) || SoundServices().RaceTransitionScreen() ||
            !v.playersVehicle || v.damageEntity == nullptr)
            return;
        const CPhysical* physical = GetEntityAsPhysical(v.damageEntity);
        // Something without physics counts as standing still, so the car's own speed becomes the
        // speed of the impact.
        const CVector otherSpeed = physical != nullptr ? physical->m_vecMoveSpeed : CVector();
        // A sixth of the top speed is enough for a full bang; half of that difference gives volume
        // 512.
        const float cap = TopSpeed(v) / 6.0f;
        const float r = std::min(FlatLength(v.moveSpeed - otherSpeed), cap) / cap;
        if (v.damageEntity->GetType() == ENTITY_TYPE_VEHICLE) {
            Hit("MetalBangs", static_cast<int>(1024.0f * r), -1);
            return;
        }
        CarAudioItem* item = m_pCarQueue != nullptr ? m_pCarQueue->FindCarItem(vehicle) : nullptr;
        if (item == nullptr) return;
        const float q = std::min(1.0f, FlatLength(v.moveSpeed) / (TopSpeed(v) * 0.5f));
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        // The time is kept per car and lets a curb sound through at most once in 500 ms, since
        // contact with a curb can be reported many times in a row.
        if (item->m_nNextCurbBumpTime < now) {
            Hit("CurbBump", static_cast<int>(1024.0f * q), -1);
            item->m_nNextCurbBumpTime = now + 500;
        }
        return;
    }
    default:
        return;
    }
}
