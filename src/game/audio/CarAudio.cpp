/*
 * Gives each vehicle near the listener an item that picks its engine sounds once and drives them
 * on each update. InitCarItem chooses banks and sounds by vehicle class and model, UpdateCarItem
 * sends the vehicle to the update for its kind, and CleanupCarItem stops the sounds and undoes the
 * bank changes. Ordinary cars blend an idle and a cruise loop by speed, arcade racers add pitch
 * and passing sounds, and the bulldozer's sound is steered by a callback. The queue owns the
 * items, and looping sounds last only as long as updates keep asking for them.
 */
#include "game/audio/CarAudio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/ModelIndices.h"
#include "game/world/Entity.h"

namespace {

// The model of the bulldozer.
constexpr int kBulldozerModel = 190;
// The random sound at a car's creation and the stop sound, named by id.
constexpr uint32_t kCarCreationSound = 0x65427243u;
constexpr uint32_t kCarStopSound = 0x504F5453u;

uint32_t CarId(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

// The vehicles' banks, found by name once per bank table.
CachedBankIndex s_CarEngineBank{"Engine.bnk"};
CachedBankIndex s_CarMowerBank{"MINIGAME\\LwnMwr.bnk"};
CachedBankIndex s_CarKartBank{"Vehicles\\GoKart01.bnk"};
CachedBankIndex s_CarScooterBank{"Vehicles\\Scooter.bnk"};
CachedBankIndex s_CarDozerBank{"Vehicles\\Buldozer.bnk"};
CachedBankIndex s_CarBikeBanks[2] = {CachedBankIndex{"VEHICLES\\BikeBnkA.bnk"},
                                     CachedBankIndex{"VEHICLES\\BikeBnkB.bnk"}};

float Planar(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Category(float v) { return VolumeType::GetTotalVolume(v, VolumeType::VOLUME_EFFECTS); }

// The listed models win over the class, and a negative model skips them. Class 3 gives '0' and
// whatever is left gives 'D'. The result goes before the rotating digit, so a MI_TAXICAB with
// digit 2 ends in "B2".
char EngineLetter(int model, int vehicleClass) {
    if (model >= 0) {
        if (model == MI_DELIVERYTRUCK || model == MI_DOMESTIC || model == MI_POLICECAR) return 'A';
        if (model == MI_FOREIGN) return 'D';
        if (model == MI_CARGREEN || model == MI_TAXICAB) return 'B';
        if (model == MI_70WAGON) return 'C';
        if (model == MI_TRUCK) return 'E';
    }
    return vehicleClass == 3 ? '0' : 'D';
}

}  // namespace

// Returns the same entity or null: null for no entity, for no vehicle record and for a vehicle
// type other than 0.
CEntity* GetEntityAsAutomobile(CEntity* entity) {
    SoundVehicle v;
    if (entity == nullptr || !SoundServices().VehicleSound(entity, &v)) return nullptr;
    return v.vehicleType == 0 ? entity : nullptr;
}

// Speed as a share of top speed, with direction ignored. A top speed of zero gives 0 instead of a
// division by zero. The result is not capped, so a vehicle above its top speed gives more than 1.
float CalcArcVelocityTweak(const SoundVehicle& vehicle) {
    return vehicle.topSpeed > 0.0f ? std::fabs(vehicle.currentSpeed) / vehicle.topSpeed : 0.0f;
}

bool CarAudioItem::ReadVehicle(SoundVehicle* out) const {
    CEntity* e = m_pVehicle.GetEntity();
    return e != nullptr && SoundServices().VehicleSound(e, out);
}

SFXItem* CarAudioItem::OneShot(const char* name, int curve, bool follow, bool occlusion, int pitch) {
    if (gpScreamer == nullptr) return nullptr;
    return gpScreamer->PlaySound(CarId(name), &m_vPosition, curve, follow ? &m_vPosition : nullptr, 0, 0, 0, 0,
                                 nullptr, nullptr, 6, occlusion, 1.0f, pitch, 0);
}

// Expects a cleaned item, since it resets m_nSpecialBank and the bank flag without unloading
// anything. It leaves early without touching the item when the vehicle has no record, so the slot
// stays free. Vehicles with a special bank and class 10 leave before an engine sound is picked,
// because their updates name their own.
void CarAudioItem::InitCarItem(CEntity* vehicle, int slot) {
    SoundVehicle v;
    if (vehicle == nullptr || slot <= -1 || !SoundServices().VehicleSound(vehicle, &v)) return;
    cSfxBankManager::TimedBankLoad(s_CarEngineBank.Get(), 5000, false);
    m_nSlot = slot;
    m_pVehicle = vehicle;
    m_vPosition = v.position;
    m_nSpecialBank = -1;
    m_nEngineStartTime = 0;
    m_bBikeBanks = false;
    m_nIdleAim = m_nCruiseAim = 0;
    // The wheels start on what they stand on: a kart got on where it stands
    // on tarmac bumps no wheel, nor does one the slot's last kart left.
    for (int i = 0; i < 4; ++i) m_aWheelSurfaces[i] = v.wheelSurface[i];
    if (v.vehicleClass == 6) {
        m_nSpecialBank = s_CarMowerBank.Get();
        m_bBikeBanks = true;
    } else if (v.vehicleClass == 7) {
        m_nSpecialBank = s_CarKartBank.Get();
        m_bBikeBanks = true;
    } else if (v.vehicleClass == 8) {
        m_nSpecialBank = s_CarScooterBank.Get();
    } else if (v.modelIndex == kBulldozerModel) {
        m_nSpecialBank = s_CarDozerBank.Get();
    }
    // The bicycle banks make room for the small engine the player rides.
    if (m_bBikeBanks) {
        if (v.playersVehicle) {
            for (CachedBankIndex& cached : s_CarBikeBanks) {
                const int bank = cached.Get();
                if (cSfxBankManager::IsBankValidForCurArea(bank)) cSfxBankManager::UnLoadManualBank(bank, true, true);
            }
        } else {
            m_bBikeBanks = false;
        }
    }
    // CleanupCarItem stops the siren but keeps its reference, so it is dropped here for the new
    // vehicle.
    m_SirenLoop.Set(nullptr);
    if (m_nSpecialBank != -1) {
        m_IdleLoop.Set(nullptr);
        m_CruiseLoop.Set(nullptr);
        m_SkidSound.Set(nullptr);
        cSfxBankManager::LoadManualBank(m_nSpecialBank, true, true);
        return;
    }
    if (v.vehicleClass == 10) return;
    const char digit = static_cast<char>('0' + LastChosenEngine);
    // The digit goes 1, 2, 3, 4 and back to 1, so two cars made one after the other get different
    // engines. Cars that returned above do not use up a turn.
    LastChosenEngine = LastChosenEngine >= 4 ? 1 : LastChosenEngine + 1;
    const char letter = EngineLetter(v.modelIndex, v.vehicleClass);
    const bool policeBike = v.vehicleClass == 3;
    const std::string suffix{letter, digit};
    m_nIdleSound = CarId(((policeBike ? "PoCycle_Idle_" : "Engine_Idle_") + suffix).c_str());
    m_nCruiseSound = CarId(((policeBike ? "PoCycle_Crz_" : "Engine_Crz_") + suffix).c_str());
    if (!v.usesSiren) {
        // Scales a 31-bit random number to 0 to 5, so about one car in six gets the sound; half
        // the range, 2^30, gives 3. The product needs 64 bits, as six times such a number does not
        // fit in 32.
        const int r = static_cast<int>((static_cast<int64_t>(base::Random()) * 6) >> 31);
        if (r == 1 && gpScreamer != nullptr) {
            m_OneShot.Set(gpScreamer->PlaySound(kCarCreationSound, &m_vPosition, vt_emittermed, &m_vPosition, 0, 125,
                                                126, 127, nullptr, vehicle, 6, true, 1.0f, 0, 0));
        }
    }
}

// Stops each sound while the reference still leads to it, then frees the slot. Banks go back in
// reverse: the special bank is unloaded before the bicycle banks return.
void CarAudioItem::CleanupCarItem() {
    for (SFXItemPtr* ref : {&m_IdleLoop, &m_CruiseLoop, &m_OneShot, &m_ThirdSound, &m_SirenLoop, &m_SkidSound}) {
        if (SFXItem* item = ref->Get(); item != nullptr) item->Stop();
    }
    for (SFXItemPtr* ref : {&m_IdleLoop, &m_CruiseLoop, &m_OneShot, &m_ThirdSound, &m_SkidSound})
        ref->Set(nullptr);
    m_pVehicle = nullptr;
    m_nSlot = -1;
    // With -1 in both, the slot's next car cannot set off the stop sound on the speed of this one.
    m_fLastCruiseSpeed = m_fHighestCruiseSpeed = -1.0f;
    if (m_nSpecialBank != -1) {
        cSfxBankManager::UnLoadManualBank(m_nSpecialBank, true, true);
        m_nSpecialBank = -1;
    }
    if (m_bBikeBanks) {
        for (CachedBankIndex& cached : s_CarBikeBanks) {
            const int bank = cached.Get();
            // The area is asked again and not remembered, so a bank that does not belong to the
            // present area is not loaded.
            if (cSfxBankManager::IsBankValidForCurArea(bank)) cSfxBankManager::LoadManualBank(bank, false, true);
        }
        m_bBikeBanks = false;
    }
}

void CarAudioItem::UpdateCarItem() {
    CEntity* e = m_pVehicle.GetEntity();
    SoundVehicle v;
    // Whatever is no vehicle has no vehicle record.
    if (e == nullptr || !ReadVehicle(&v)) return;
    // Comes before any of the updates, because playing sounds hold the address of this field.
    m_vPosition = v.position;
    switch (v.vehicleClass) {
    case 8:
        UpdateScooter();
        return;
    case 6:
        UpdateMower();
        return;
    case 7:
        UpdateGoKart();
        return;
    default:
        break;
    }
    cSfxBankManager::TimedBankLoad(s_CarEngineBank.Get(), 5000, false);
    if (m_nSpecialBank != -1) {
        cSfxBankManager::TimedBankLoad(m_nSpecialBank, 5000, false);
        // Nothing can start until the bank is in, so the method comes back on later updates and
        // tries again.
        if (!cSfxBankManager::IsBankLoaded(m_nSpecialBank)) return;
        // Starts the engine once and only for a bulldozer that nobody drives. After that the held
        // reference stops a second start, and BulldozerEngineProc does the steering.
        if (v.playerRides || v.driverSeated || m_CruiseLoop.Get() != nullptr || gpScreamer == nullptr) return;
        SFXItem* item = gpScreamer->PlaySound(CarId("DozerEngine"), &m_vPosition, vt_emittermed, &m_vPosition, 0, 125,
                                              126, 127, BulldozerEngineProc, e, 6, true, 1.0f, 0, 0);
        m_CruiseLoop.Set(item);
        if (item != nullptr) {
            item->Volume(0);
        } else if (CarQueue* queue = gpScreamer->CarQueueOf(); queue != nullptr) {
            // The vehicle check adds it again later.
            queue->RemoveCarItem(e);
        }
        // When PlaySound gave nothing, RemoveCarItem has just cleaned this very item, so no later
        // step may run on it.
        return;
    }
    if (v.vehicleClass == 10) {
        UpdateArcadeRacer();
    } else {
        UpdateEngines(v);
    }
}

// Runs the ordinary engine step on a fresh reading. It does not refresh m_vPosition, so the sounds
// stay where UpdateCarItem last put them.
void CarAudioItem::UpdateGenericAIVehicle(float) {
    SoundVehicle v;
    if (ReadVehicle(&v)) UpdateEngines(v);
}

// Blends idle into cruise by ground speed, follows the volumes of the sounds already playing,
// applies the effects category and asks for the loops again. Then it watches the cruise speed for
// a stop and adds the siren.
void CarAudioItem::UpdateEngines(const SoundVehicle& v) {
    // Vertical speed is left out. At 0.05 s is 0.25, which gives an idle of about 845 and a cruise
    // of about 282; the two always add up to about 1126. Class 3 doubles s and so reaches full
    // cruise at 0.1.
    float s = std::clamp(Planar(v.moveSpeed) / 0.2f, 0.0f, 1.0f);
    if (v.vehicleClass == 3) s = std::min(1.0f, 2.0f * s);
    float idle = 1024.0f * 1.1f * (1.0f - s);
    float cruise = 1024.0f * 1.1f * s;
    float siren = 1024.0f;
    if (SFXItem* item = m_SirenLoop.Get(); item != nullptr) {
        int32_t vol = static_cast<int32_t>(item->Volume());
        if (SFXItem::ComputeSlew(vol, 1024, 32)) item->Volume(vol);
        siren = static_cast<float>(vol);
    }
    // With a sound playing, the volume used from here is the one it has after the slew and not the
    // aim just worked out, which avoids a jump. With none playing the aim goes through whole.
    if (SFXItem* item = m_IdleLoop.Get(); item != nullptr) {
        int32_t vol = static_cast<int32_t>(item->Volume());
        if (SFXItem::ComputeSlew(vol, static_cast<int32_t>(idle), 50)) item->Volume(vol);
        idle = static_cast<float>(vol);
    }
    if (SFXItem* item = m_CruiseLoop.Get(); item != nullptr) {
        int32_t vol = static_cast<int32_t>(item->Volume());
        if (SFXItem::ComputeSlew(vol, static_cast<int32_t>(cruise), 50)) item->Volume(vol);
        cruise = static_cast<float>(vol);
    }
    // Placed after the slew, so an engine switched off asks for zero at once. The siren is not
    // affected.
    if (!v.engineOn) idle = cruise = 0.0f;
    // Kept before the category is applied, so these do not move with the effects setting.
    m_nIdleAim = static_cast<int>(idle);
    m_nCruiseAim = static_cast<int>(cruise);
#if defined(MARROWFEN_TRACE_POINTS)
    // What the listener hears of the engine, for a run's trace: the pair
    // by the loops' curve at the car's distance. Worked out only while a
    // trace is taken: the arguments cost more than the rest of the step.
    if (trace::On()) {
        const float heardAt = (m_vPosition - cSfxAudioManager::GetAudioFocusVector()).Magnitude();
        const float curve = static_cast<float>(VolumeTable::GetVolume(heardAt, vt_emittermed));
        MARROWFEN_TRACE("CarAudioItem::EngineHeard", m_nSlot, static_cast<int>((idle + cruise) * curve / 1024.0f));
    }
#endif
    // The order here must match the three reads after the call.
    float heard[3] = {siren, idle, cruise};
    VolumeType::GetTotalVolumes(heard, 3, VolumeType::VOLUME_EFFECTS);
    siren = heard[0];
    idle = heard[1];
    cruise = heard[2];
    LoopSoundMgr::Play(&m_IdleLoop, m_nIdleSound, &m_vPosition, vt_emittermed, static_cast<int>(idle), 0, false, true);
    LoopSoundMgr::Play(&m_CruiseLoop, m_nCruiseSound, &m_vPosition, vt_emittermed, static_cast<int>(cruise), 0, false,
                       true);
    // Looks for the moment the cruise speed falls through 0.5. With readings of 8, 3 and 0.2 the
    // highest is 8, so the third plays the stop sound; with 4, 3 and 0.2 it plays nothing. Without
    // an idle loop the speeds are not tracked.
    if (m_IdleLoop.Get() != nullptr) {
        const float c = v.cruiseSpeed;
        if (m_fLastCruiseSpeed > 0.5f && c < 0.5f) {
            // A car that only crawled stops without a sound.
            if (m_fHighestCruiseSpeed >= 5.0f && gpScreamer != nullptr) {
                MARROWFEN_TRACE("CarAudioItem::StopSound", m_nSlot);
                gpScreamer->PlaySound(kCarStopSound, &m_vPosition, vt_emittermed, &m_vPosition, 0, 0, 0, 0, nullptr,
                                      nullptr, 6, true, 1.0f, 0, 0);
            }
            // Reset whether or not the sound played, so the car must reach 5 again before its next
            // stop is heard.
            m_fHighestCruiseSpeed = -1.0f;
        }
        m_fLastCruiseSpeed = c;
        if (c > m_fHighestCruiseSpeed) m_fHighestCruiseSpeed = c;
    }
    // With the siren off the loop is just no longer asked for.
    if (v.usesSiren && v.sirenOn) {
        static const uint32_t kSiren = CarId("PoliceCarSiren");
        LoopSoundMgr::Play(&m_SirenLoop, kSiren, &m_vPosition, vt_emitterlarge,
                           static_cast<int>(siren), 0, true, true);
    }
}

// Sets the bulldozer's volume from its cruise speed: 7.5 gives half of 1126.4, a factor of 0.55,
// and from about 13.7 on it stays at 1. A bulldozer standing still has factor 0. The pitches are
// fixed at 1. When the host cannot be read as an automobile the speed scaling is skipped.
void BulldozerEngineProc(float distance, float, CEntity* host, SFXItem* item) {
    if (item == nullptr) return;
    CEntity* a = GetEntityAsAutomobile(host);
    float v = 1024.0f * 1.1f;
    if (static_cast<float>(static_cast<int>(distance)) > VolumeTable::Range(vt_emittermed)) {
        item->Stop();
        // The sound has been stopped, but the fields below are still written; zero makes the
        // factor written to it 0.
        v = 0.0f;
    }
    SoundVehicle s;
    if (a != nullptr && SoundServices().VehicleSound(a, &s)) v *= s.cruiseSpeed / 15.0f;
    v = std::min(v, 1024.0f);
    item->m_fVolumeFactor = v / 1024.0f;
    item->m_fPitchA = 1.0f;
    item->m_fPitchB = 1.0f;
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
}

// Blends the two arcade engine loops by share of top speed, then adds either a passing sound for
// another racer or a pedal loop for the player's car. It needs the player's vehicle as well, and
// without that record it does nothing.
void CarAudioItem::UpdateArcadeRacer() {
    SoundVehicle v, player;
    if (!ReadVehicle(&v) || !SoundServices().PlayerVehicleSound(&player)) return;
    const float t = CalcArcVelocityTweak(v);
    // Idle fades out over the first 0.7 while cruise is full from 0.35, so they overlap: at 0.35
    // idle is 0.5 and cruise 1.
    float idle = t > 0.7f ? 0.0f : 1.0f - t / 0.7f;
    float cruise = t > 0.35f ? 1.0f : t / 0.35f;
    // Runs opposite to the idle volume, from -600 at rest through 0 at half volume to 600 once it
    // has faded out.
    float idlePitch = 1200.0f * (1.0f - idle) - 600.0f;
    // Climbs fast from -700 and slower after the middle. Both pieces give 400 at t = 0.5, so there
    // is no step there; t = 1 gives 800.
    float cruisePitch = t < 0.5f ? 2200.0f * t - 700.0f : 800.0f * t;
    // Shifts the pitch by -150 to 150: half gas changes nothing and full gas adds 150.
    if (v.gasPedal > 0.0f) cruisePitch += 300.0f * v.gasPedal - 150.0f;
    const bool mine = v.playersVehicle;
    const float d = mine ? -1.0f : Planar(player.position - v.position);
    idle *= 1024.0f;
    cruise *= 1024.0f;
    const bool transition = SoundServices().RaceTransitionScreen();
    // Moving backwards with the brake held silences both loops, and so does the race's transition
    // screen.
    if ((v.currentSpeed < 0.0f && v.brakePedal > 0.0f) || transition) idle = cruise = 0.0f;
    // Moves a playing sound towards the new volume and pitch and writes the value reached back
    // through the references, so that the later Play calls ask for that and not the aim. A missing
    // sound leaves both at the aim.
    auto slew = [](SFXItem* item, float& volume, float& pitch) {
        if (item == nullptr) return;
        int32_t vol = static_cast<int32_t>(item->Volume());
        int32_t p = static_cast<int32_t>(item->Pitch());
        if (SFXItem::ComputeSlew(vol, static_cast<int32_t>(volume), 64)) {
            item->Volume(vol);
            volume = static_cast<float>(vol);
        }
        if (SFXItem::ComputeSlew(p, static_cast<int32_t>(pitch), 50)) {
            item->Pitch(static_cast<float>(p));
            pitch = static_cast<float>(p);
        }
    };
    slew(m_IdleLoop.Get(), idle, idlePitch);
    slew(m_CruiseLoop.Get(), cruise, cruisePitch);
    // The category is handed 0 to 1 here, so the volume is scaled down and back up. The aims
    // stored below are taken after it, unlike those of UpdateEngines.
    idle = 1024.0f * Category(idle / 1024.0f);
    cruise = 1024.0f * Category(cruise / 1024.0f);
    m_nIdleAim = static_cast<int>(idle);
    m_nCruiseAim = static_cast<int>(cruise);
    LoopSoundMgr::Play(&m_IdleLoop, CarId("ArcEngine_Idle"), 0, vt_emittersmall, static_cast<int>(idle),
                       static_cast<int>(idlePitch), false);
    LoopSoundMgr::Play(&m_CruiseLoop, CarId("ArcEngine_Crz"), 0, vt_emittersmall, static_cast<int>(cruise),
                       static_cast<int>(cruisePitch), false);
    // The same reference serves both uses: for another racer it holds the passing sound, so a
    // second one waits until it is free, and for the player's car it holds the pedal loop.
    if (!mine && m_SkidSound.Get() == nullptr && d < 8.0f && gpScreamer != nullptr) {
        const CVector w = v.moveSpeed - player.moveSpeed;
        const float cap = v.topSpeed / 6.0f;
        // The relative speed as a share of a sixth of the racer's top speed, capped at 1. A top
        // speed of zero gives 0 and so no sound.
        const float r = cap > 0.0f ? std::min(Planar(w), cap) / cap : 0.0f;
        if (r > 0.15f) {
            const CVector toPlayer = player.position - v.position;
            const float k = CTimer::ms_fTimeStep;
            const float a = DotProduct(toPlayer, w);
            const float b = DotProduct(player.position - (v.position + w * k), w);
            // True when the racer is closing in now but will have gone past after this time step.
            // With the player 1 ahead, a relative speed of 0.5 and a step of 3, the gap goes from
            // 1 to -0.5, so a is positive and b negative. This picks out the step in which it
            // passes.
            if (a > 0.0f && b < 0.0f) {
                m_SkidSound.Set(gpScreamer->PlaySoundManual(CarId("PassbyeZoom"),
                                                            static_cast<int>(1024.0f * Category(1.0f)), 0,
                                                            static_cast<int>(800.0f * (r - 0.15f) - 400.0f), 0));
            }
        }
    }
    if (mine && !transition) {
        const int vol = static_cast<int>(1024.0f * Category(1.0f));
        // A pedal value of exactly zero asks for neither loop. The pitches are those left by the
        // slew, so each pedal loop moves with its engine loop.
        if (v.gasPedal > 0.0f) {
            LoopSoundMgr::Play(&m_SkidSound, CarId("AcclButton"), 0, vt_emittersmall, vol,
                               static_cast<int>(cruisePitch), false);
        } else if (v.gasPedal < 0.0f) {
            LoopSoundMgr::Play(&m_SkidSound, CarId("RevrsButton"), 0, vt_emittersmall, vol,
                               static_cast<int>(idlePitch), false);
        }
    }
}

// The count is held to the array's size, and slots past it stay null. Loops over items therefore
// stop at m_nCount.
CarQueue::CarQueue(int count, int itemSize) : m_nCount(std::clamp(count, 0, kMaxItems)), m_nItemSize(itemSize) {
    for (int i = 0; i < m_nCount; ++i) m_apItems[i] = new CarAudioItem();
}

CarQueue::~CarQueue() {
    for (CarAudioItem*& item : m_apItems) {
        delete item;
        item = nullptr;
    }
}

// Takes the slot freed last if it is still empty, and forgets it either way. The search that
// follows is stricter and also wants the idle and cruise loops gone, so a new car does not inherit
// them.
int CarQueue::FindFreeCarSlot() {
    if (m_nHint >= 0) {
        const int hint = m_nHint;
        m_nHint = -1;
        // A hint whose item was taken meanwhile is not given twice.
        if (hint < m_nCount && m_apItems[hint]->Vehicle() == nullptr) return hint;
    }
    for (int i = 0; i < m_nCount; ++i) {
        CarAudioItem* item = m_apItems[i];
        if (item->Vehicle() == nullptr && item->m_IdleLoop.Get() == nullptr && item->m_CruiseLoop.Get() == nullptr)
            return i;
    }
    return -1;
}

void CarQueue::AddCarItem(CEntity* vehicle) {
    if (vehicle == nullptr || CarExists(vehicle)) return;
    const int slot = FindFreeCarSlot();
    MARROWFEN_TRACE("CarQueue::AddCarItem", slot, static_cast<int>(vehicle->m_nModelIndex));
    if (slot == -1) return;
    // May turn down a vehicle without a record. The item then keeps slot -1 and its null vehicle,
    // so it can be handed out again.
    m_apItems[slot]->InitCarItem(vehicle, slot);
}

void CarQueue::RemoveCarItem(CEntity* vehicle) {
    if (vehicle == nullptr) return;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Vehicle() == vehicle) {
            MARROWFEN_TRACE("CarQueue::RemoveCarItem", i);
            m_apItems[i]->CleanupCarItem();
            // Set after the cleanup, so the next car goes straight into this slot.
            m_nHint = i;
            return;
        }
    }
}

CarAudioItem* CarQueue::FindCarItem(CEntity* vehicle) {
    // Free items have a null vehicle and would match a null argument.
    if (vehicle == nullptr) return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Vehicle() == vehicle) return m_apItems[i];
    }
    return nullptr;
}

// Updates items that have a vehicle. One with a slot but no vehicle lost it without RemoveCarItem;
// it is cleaned here, which also gives back the banks it changed.
void CarQueue::ServiceCarQueue() {
    for (int i = 0; i < m_nCount; ++i) {
        CarAudioItem* item = m_apItems[i];
        if (item->Vehicle() != nullptr) {
            item->UpdateCarItem();
        } else if (item->Slot() >= 0) {
            item->CleanupCarItem();
        }
    }
}

// Cleans the items that hold a slot; the rest are already at slot -1 and have nothing to give
// back.
void CarQueue::Clear() {
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Slot() >= 0) m_apItems[i]->CleanupCarItem();
    }
}
