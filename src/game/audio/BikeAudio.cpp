/*
 * Turns the state of each ridden bike into sounds. AddBikeItem gives a bike with a seated driver a
 * slot, and ServiceBikeQueue then runs UpdateBikeItem, which reads the bike afresh and works
 * through distance, rolling loop, take-off, pedalling sound and kerb bumps in that order. The
 * order matters because the surface step sets the water flag that the pedalling step reads.
 * HandleSkids comes in from outside the queue and finds its item by entity. Sounds are handed the
 * address of the item's m_vPosition, so refreshing that field is what moves them.
 */
#include "game/audio/BikeAudio.h"

#include <algorithm>
#include <cmath>

#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/audio/AudioMath.h"
#include "game/audio/CarAudio.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/GameState.h"
#include "game/world/Entity.h"

// Falls from 1024 to 0, with about half (512) at index 26. The closing 0 is what the clamp in
// UpdateBikeItem lands on for far bikes.
const int gBikeTable[51] = {1024, 1024, 1024, 1024, 1024, 1018, 1014, 1014, 1014, 1007, 1004, 1000, 997,
                            986,  972,  965,  934,  890,  846,  802,  759,  716,  674,  632,  591,  551,
                            512,  474,  437,  401,  366,  332,  300,  269,  240,  212,  185,  160,  137,
                            116,  96,   78,   62,   47,   35,   24,   16,   9,    4,    1,    0};

namespace {

// Surface types the bike sounds name.
enum : int {
    kTarmac = 1,
    kDirt = 2,
    kGrass = 3,
    kGravel = 4,
    kMud = 5,
    kPavement = 6,
    kSidewalk = 7,
    kCementStairs = 8,
    kCurbing = 9,
    kThickMetalPlate = 19,
    kSand = 27,
    kIce = 28,
    kSnow = 29,
    kShallowWater = 30,
    kWoodSolid = 34,
    kWoodStairs = 35,
    kVegetation = 43,
    kMetalStairs = 56,
    kWoodDock = 59,
    kDeepPuddle = 61,
};

constexpr int kScooterClass = 8;
// The plain rolling sound, named only by its id.
constexpr uint32_t kBikeRoll = 0x454B4942u;
constexpr uint32_t kBikeTakeOff = 0x656B6942u;

uint32_t Id(const char* name) { return cSfxAudioManager::ConvertFromString(name); }

bool ReadBike(CEntity* bike, SoundVehicle* out) { return bike != nullptr && SoundServices().VehicleSound(bike, out); }

bool IsWater(const SoundVehicle& bike) { return bike.liquidWater; }

}  // namespace

float CalcVelocityTweak(const SoundVehicle& bike) {
    if (bike.distanceMoved < 0.03f) return 0.0f;
    float v = std::fabs(bike.driveSpeed) / 0.37f;
    v = v < 0.5f ? v * 1.5f : 0.75f + 0.25f * (v - 0.5f) / 0.5f;
    if (IsWater(bike)) v *= 4.0f;
    return std::min(v, 1.0f);
}

// Sets volume, pitch and pan of a playing pedalling sound from a fresh reading of its bike. If the
// host is gone or is not of vehicle type 1, the item keeps the values it had.
void BikeUpdateProc(float distance, float, CEntity* host, SFXItem* item) {
    SoundVehicle bike;
    if (item == nullptr || !ReadBike(host, &bike) || bike.vehicleType != 1) return;
    // The distance is cut to whole units, so 50.9 still plays and 51 stops.
    if (static_cast<int>(distance) > 50) {
        item->Stop();
        return;
    }
    const float t = CalcVelocityTweak(bike);
    // The floor of 200 keeps a slow bike audible. It is applied before the airborne quarter, so in
    // the air the volume runs from 50 to 256 before the category is applied.
    float volume = std::max(1024.0f * t, 200.0f);
    if (bike.wheelsOnGround == 0) volume *= 0.25f;
    item->m_fVolumeFactor = VolumeType::GetTotalVolume(volume, VolumeType::VOLUME_EFFECTS) / 1024.0f;
    // The first pitch is neutral at t = 0.4 and runs from -400 at rest to 600 at full speed; the
    // second only rises, from 0 to 150.
    item->m_fPitchA = AudioMath::ConvertPitch(static_cast<int>(1000.0f * (t - 0.4f)));
    item->m_fPitchB = AudioMath::ConvertPitch(static_cast<int>(150.0f * t));
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
}

void CBikeAudioItem::PlayOneShot(const char* name) {
    if (gpScreamer == nullptr) return;
    gpScreamer->PlaySound(Id(name), &m_vPosition, vt_emittermed, &m_vPosition, 60, 60, 127, 127, nullptr, nullptr, 6,
                          true, 1.0f, 0, 0);
}

void CBikeAudioItem::InitBikeItem(CEntity* bike, int slot) {
    if (bike == nullptr || slot < 0) return;
    m_nSlot = slot;
    m_pBike = bike;
    m_nState = -1;
    m_nTakeOffs = 0;
    // Both wheels must touch again before they can bump, or the surfaces left by an earlier ride
    // would count as a change.
    m_abWheelSettled[0] = m_abWheelSettled[1] = false;
    UpdateBikeItem();
    // Set after the update, which stores its own reading in this field. The next update then
    // cannot see a take-off, whatever the wheels do.
    m_bOnGround = false;
}

// Stops what the item holds and marks it free. The null bike lets FindFreeBikeSlot hand the slot
// out, and slot -1 keeps ServiceBikeQueue from cleaning it a second time.
void CBikeAudioItem::CleanupBikeItem() {
    for (SFXItemPtr* ref : {&m_StateSound, &m_SurfaceLoop, &m_SkidLoop}) {
        if (SFXItem* item = ref->Get(); item != nullptr) item->Stop();
        ref->Set(nullptr);
    }
    m_pBike = nullptr;
    m_nState = -1;
    m_nSlot = -1;
}

// Compares the wanted state with the one passed in and reports only changes. True with a sound of
// 0 is a valid answer: the caller stops the old sound and starts none, as when braking in water.
// State -1 means that no state has been taken yet.
bool CBikeAudioItem::GetRightSoundForState(const SoundVehicle& bike, int* state, uint32_t* sound) {
    int s = bike.pedalState;
    const float speed = std::fabs(bike.driveSpeed);
    // The rider's input 2 turns pedalling or fast coasting into braking, but only when rolling
    // forward faster than 0.1 with a wheel down. States 0, 5, 6 and 7 are left as they are.
    if (bike.playerRides && s != 0 && s != 5 && s != 6 && s != 7 &&
        Platform_GetUserInputState(static_cast<UserInput::Type>(2), 0) > 0.1f && bike.driveSpeed > 0.1f &&
        bike.wheelsOnGround > 0) {
        s = 1;
    }
    // Coasting at a standstill becomes state 1, which names no sound below 0.02, so a parked bike
    // is silent.
    if (s == 0 && speed < 0.02f) s = 1;
    *sound = 0;
    if (s == *state) return false;
    // A bike that arrives braking keeps quiet until its state changes.
    if (s == 1 && speed > 0.02f && *state == -1) {
        // Writes the member directly because the caller stores its copy only on true; the next
        // update then starts from this state instead of -1.
        m_nState = bike.pedalState;
        return false;
    }
    const char* name = nullptr;
    const char* once = nullptr;
    switch (s) {
    case 0:
        if (speed > 0.02f) name = "CoastSlow";
        break;
    case 1:
        if (speed > 0.02f && !m_bInWater) name = "Brake";
        break;
    case 2:
        name = "CoastFast";
        // The gear click belongs to entering states 2 and 3. States 5, 6 and 7 reuse the same
        // loops without it.
        once = "Disengage";
        break;
    case 3:
        name = "CrankReg";
        once = "Engage";
        break;
    case 4:
        name = "CrankFast";
        break;
    case 5:
    case 7:
        name = "CoastFast";
        break;
    case 6:
        name = "CrankReg";
        break;
    default:
        break;
    }
    if (name != nullptr) *sound = Id(name);
    if (once != nullptr) PlayOneShot(once);
    m_nState = s;
    *state = s;
    return true;
}

bool CBikeAudioItem::GetRightSoundForSurface(const SoundVehicle& bike, int* surface, uint32_t* sound) {
    // Also the flag that mutes the brake sound and raises the loop volume, so this must run before
    // GetRightSoundForState in the same update.
    m_bInWater = bike.inLiquidVolume || bike.liquidWater;
    if (m_bInWater) {
        *surface = kShallowWater;
        *sound = Id("BIKE_WATER");
        return true;
    }
    *surface = bike.frontSurface;
    const bool snowy = SoundServices().Snowy();
    switch (bike.frontSurface) {
    case kSand:
        *sound = Id("BIKE_SAND");
        break;
    case kWoodSolid:
    case kVegetation:
        *sound = Id("BIKE_WOOD");
        break;
    case kThickMetalPlate:
    case kMetalStairs:
        *sound = Id("BIKE_METAL");
        break;
    case kCementStairs:
        *sound = Id("BIKE_CEMSTAIR");
        break;
    // Snow changes grass and the surfaces in the default case; sand, wood, metal, cement stairs
    // and the dirt group sound the same in any weather.
    case kGrass:
        *sound = snowy ? Id("BIKE_SNOW") : kBikeRoll;
        break;
    case kDirt:
    case kGravel:
    case kMud:
    case kWoodStairs:
    case kWoodDock:
        *sound = kBikeRoll;
        break;
    default:
        *sound = snowy ? Id("BIKE_ICE") : kBikeRoll;
        break;
    }
    return true;
}

void CBikeAudioItem::UpdateBikeItem() {
    CEntity* entity = m_pBike.GetEntity();
    SoundVehicle bike;
    if (entity == nullptr || !ReadBike(entity, &bike)) return;
    m_vPosition = bike.position;
    const bool rider = bike.driverSeated;
    // 1. Racers of the bike race are heard further.
    bool racer = false;
    m_nCurve = vt_emittermed;
    if (!bike.playerRides && SoundServices().MissionRunning("3_B")) {
        m_nCurve = vt_emitterlarge;
        racer = true;
    }
    // 2.
    if ((bike.playerRides && CGameState::currArea != 62) || racer) {
        static CachedBankIndex boardBank{"vehicles\\skatebrd.bnk"};
        static CachedBankIndex bikeA{"VEHICLES\\BikeBnkA.bnk"};
        static CachedBankIndex bikeB{"VEHICLES\\BikeBnkB.bnk"};
        const int board = boardBank.Get();
        // The skateboard bank is dropped before the bike banks are asked for. The requests are
        // repeated on each update while the condition holds.
        if (board >= 0 && cSfxBankManager::IsBankLoaded(board)) cSfxBankManager::RemoveTimedBankImmediately(board);
        cSfxBankManager::TimedBankLoad(bikeA.Get(), 6000, false);
        cSfxBankManager::TimedBankLoad(bikeB.Get(), 6000, false);
    }
    // 3.
    const float d = (bike.position - cSfxAudioManager::GetAudioFocusVector()).Magnitude();
    // Out of range nothing is asked for, so the rolling loop lapses as it does without a rider.
    // The ground flag and state stay as they were until the bike is back in range.
    if (d > VolumeTable::Range(m_nCurve)) return;
    // 4.
    const int index = std::clamp(static_cast<int>(static_cast<float>(static_cast<int>(d)) *
                                                  (bike.playerRides ? 1.1f : 2.5f)),
                                 0, 50);
    float volume = static_cast<float>(gBikeTable[index]) * CalcVelocityTweak(bike);
    if (racer) volume *= 1.25f;
    // This is still the flag of the previous update, since the surface step comes later. The
    // sixfold gain can go far past full volume, so the cap has to follow it.
    if (m_bInWater) volume *= 6.0f;
    volume = std::min(volume, 1024.0f);
    // Taken before the category volume, so LoopVolume does not change with the effects setting.
    m_nLoopVolume = static_cast<int>(volume);
    volume = VolumeType::GetTotalVolume(volume, VolumeType::VOLUME_EFFECTS);
    // 5.
    const bool grounded = bike.wheelsOnGround > 0;
    uint32_t loop = 0;
    if (grounded) {
        int surface = 0;
        GetRightSoundForSurface(bike, &surface, &loop);
    } else {
        // In the air there is no surface to ask, so the flag is cleared here or a jump out of
        // water would keep the water gain.
        m_bInWater = false;
        loop = Id("CoastAir");
    }
    // 6. Without a rider no loop is asked for and the sweep ends it.
    if (rider) {
        MARROWFEN_TRACE("CBikeAudioItem::RollingLoop", m_nSlot, static_cast<int>(volume));
        LoopSoundMgr::Play(&m_SurfaceLoop, loop, &m_vPosition, m_nCurve, static_cast<int>(volume), 0, false, true);
    }
    // 7. The first take-off of an item is not heard.
    if (!grounded && m_bOnGround) {
        if (m_nTakeOffs != 0 && SoundServices().CameraType() != 3 && rider && gpScreamer != nullptr) {
            MARROWFEN_TRACE("CBikeAudioItem::TakeOff", m_nSlot);
            gpScreamer->PlaySound(kBikeTakeOff, &m_vPosition, m_nCurve, &m_vPosition, 60, 60, 127, 127, nullptr,
                                  nullptr, 6, true, 1.0f, 0, 0);
        }
        // Counted even when the camera, a missing rider or a missing player kept the sound from
        // playing.
        ++m_nTakeOffs;
    }
    m_bOnGround = grounded;
    // 8.
    if (rider) {
        int state = m_nState;
        uint32_t sound = 0;
        if (GetRightSoundForState(bike, &state, &sound)) {
            // The old sound is stopped before its reference is replaced; otherwise it would play
            // on with nobody holding it.
            if (SFXItem* old = m_StateSound.Get(); old != nullptr) old->Stop();
            m_StateSound.Set(nullptr);
            if (sound != 0 && gpScreamer != nullptr) {
                // Only states 2 and up get BikeUpdateProc and the bike as its host. Coasting
                // slowly and braking play without a callback.
                const bool driven = state >= 2;
                MARROWFEN_TRACE("CBikeAudioItem::StateSound", m_nSlot, state);
                m_StateSound.Set(gpScreamer->PlaySound(sound, &m_vPosition, m_nCurve, &m_vPosition, 0, 0, 0, 0,
                                                       driven ? BikeUpdateProc : nullptr, driven ? entity : nullptr,
                                                       6, true, 1.0f, 0, 0));
            }
            m_nState = state;
        }
    } else if (SFXItem* old = m_StateSound.Get(); old != nullptr) {
        old->Stop();
        m_StateSound.Set(nullptr);
    }
    // 9.
    if (bike.playerRides) HandleBikeSkid(bike);
}

// Plays a bump when a wheel's surface changes to tarmac, pavement, sidewalk or curbing. Going from
// grass (3) to sidewalk (7) bumps, while 7 to 3 is only remembered. The remembered surfaces are
// static, which works because UpdateBikeItem calls this for the bike the player rides and no
// other.
void CBikeAudioItem::HandleBikeSkid(const SoundVehicle& bike) {
    const int wheels[2] = {bike.frontSurface, bike.rearSurface};
    for (int w = 0; w < 2; ++w) {
        const int s = wheels[w];
        if (!m_abWheelSettled[w]) {
            // A wheel that has not touched yet reads no surface of its own.
            if (bike.wheelRatio[w] >= 1.0f) continue;
            m_abWheelSettled[w] = true;
            ms_nBumpSurface[w] = s;
            continue;
        }
        if (s != ms_nBumpSurface[w] && (s == kTarmac || s == kPavement || s == kSidewalk || s == kCurbing) &&
            gpScreamer != nullptr && gpScreamer->m_pSfxQueue != nullptr) {
            SFXItemPrecalcType record;
            // Comes to 2560 times the drive speed, so 0.25 gives 640.
            record.m_nVolume = static_cast<int32_t>(1024.0f * 2.5f * std::fabs(bike.driveSpeed));
            record.m_nAzimuth = cSfxAudioManager::GetAzimuth(&bike.position, nullptr);
            record.m_vPosition = bike.position;
            record.m_nFlags = 0x13;
            MARROWFEN_TRACE("CBikeAudioItem::Bump", w);
            gpScreamer->m_pSfxQueue->StartSFX(Id("BikeBump"), record, 0, 0, &m_vPosition, SFXRegisters{{0, 0, 0, 0}},
                                              nullptr, nullptr, vt_emittersmall, 6, 0);
        }
        ms_nBumpSurface[w] = s;
    }
}

// Scooters are handled first and leave, so the water, snow and ice test further down does not
// apply to them. Other bikes need an item in the queue, since the loop's reference and position
// live there.
void CBikeAudioItem::HandleSkids(CEntity* entity, int surface, float) {
    MARROWFEN_TRACE("CBikeAudioItem::HandleSkids", surface);
    SoundVehicle bike;
    if (!ReadBike(entity, &bike) || gpScreamer == nullptr) return;
    if (bike.vehicleClass == kScooterClass) {
        // The drive speed in thousandths, held between 15 and 80: 0.05 gives 50, and from 0.08 on
        // it stays at 80. The upper bound also keeps the cast to uint8_t from wrapping.
        const int n = static_cast<int>(std::clamp(1000.0f * std::fabs(bike.driveSpeed), 15.0f, 80.0f));
        const bool loose = surface == kSand || surface == kDirt || surface == kGrass || surface == kGravel ||
                           surface == kMud;
        // The scooter's sound follows the position its car item keeps.
        CarAudioItem* car = gpScreamer->CarQueueOf() != nullptr ? gpScreamer->CarQueueOf()->FindCarItem(entity)
                                                                 : nullptr;
        // bike is a local copy that ends with this call, so a sound may only follow the car item's
        // position. Without an item it follows nothing.
        const CVector* follow = car != nullptr ? car->Position() : nullptr;
        gpScreamer->PlaySound(Id(loose ? "MOTSKID_DIRT" : "MOTSKID_CEMENT"), &bike.position, vt_generic, follow, 0,
                              0, 0, static_cast<uint8_t>(n), nullptr, nullptr, 6, true, 1.0f, 0, 0);
        return;
    }
    if (surface == kDeepPuddle || surface == kSnow || surface == kIce) return;
    CBikeQueue* queue = gpScreamer->BikeQueueOf();
    CBikeAudioItem* item = queue != nullptr ? queue->FindBikeItem(entity) : nullptr;
    if (item == nullptr) return;
    // Reaches full strength at a tweak of 0.4. The two pieces meet at 0.6 when t is 0.3, so low
    // speeds rise twice as fast as t.
    float t = CalcVelocityTweak(bike) * 2.5f;
    t = t < 0.3f ? t * 2.0f : 0.6f + 0.4f * (t - 0.3f) / 0.7f;
    t = std::min(t, 1.0f);
    int v = static_cast<int>(t * VolumeType::GetTotalVolume(1024.0f, VolumeType::VOLUME_EFFECTS));
    // Lifts weak skids: 20 becomes 240, 49 becomes 588, and 50 to 599 all become 600. Zero stays
    // zero, so a muted effects category remains silent.
    if (v < 50) {
        v *= 12;
    } else if (v < 600) {
        v = 600;
    }
    const char* name = "SKID_CEMENT_NEW";
    if (surface == kDirt || surface == kGravel) {
        name = "SKID_GRAVEL_NEW";
    } else if (surface == kGrass) {
        name = "SKID_GRASS_NEW";
    } else if (surface == kSand) {
        name = "SKID_SAND_NEW";
    }
    // The loop is given this field's address, so it is refreshed before the call.
    item->m_vPosition = bike.position;
    item->m_nSkidVolume = v;
    LoopSoundMgr::Play(&item->m_SkidLoop, Id(name), &item->m_vPosition, vt_emitterlarge, v,
                       static_cast<int>(600.0f * (t - 0.4f)), false, false);
}

// The count is held to 0 to 7, the size of the array. Slots past it stay null, so loops over items
// must stop at m_nCount; the destructor may visit all seven because deleting null does nothing.
CBikeQueue::CBikeQueue(long count, long size) : m_nCount(static_cast<int>(std::clamp(count, 0L, 7L))), m_nSize(size) {
    for (int i = 0; i < m_nCount; ++i) m_apItems[i] = new CBikeAudioItem();
}

CBikeQueue::~CBikeQueue() {
    for (CBikeAudioItem*& item : m_apItems) {
        delete item;
        item = nullptr;
    }
}

void CBikeQueue::ServiceBikeQueue() {
    for (int i = 0; i < m_nCount; ++i) {
        CBikeAudioItem* item = m_apItems[i];
        if (item->Bike() != nullptr) {
            // A bike reference that went empty without RemoveBikeItem leaves an item with a slot
            // but no bike; the branch below stops its sounds and frees it.
            item->UpdateBikeItem();
        } else if (item->Slot() >= 0) {
            item->CleanupBikeItem();
        }
    }
}

// With no free slot the bike is left out and nothing is remembered, so a later call simply tries
// again. A null bike passes the exists check and is turned away by ReadBike.
void CBikeQueue::AddBikeItem(CEntity* bike) {
    // A bike already queued is not read again: the check runs every frame.
    if (BikeExists(bike)) return;
    SoundVehicle state;
    if (!ReadBike(bike, &state) || !state.driverSeated) return;
    const int slot = FindFreeBikeSlot();
    MARROWFEN_TRACE("CBikeQueue::AddBikeItem", slot);
    if (slot != -1) m_apItems[slot]->InitBikeItem(bike, slot);
}

void CBikeQueue::RemoveBikeItem(CEntity* bike) {
    if (bike == nullptr) return;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Bike() == bike) {
            MARROWFEN_TRACE("CBikeQueue::RemoveBikeItem", i);
            m_apItems[i]->CleanupBikeItem();
            // The slot has just been cleaned, so the next add can take it without a search.
            m_nHint = i;
            return;
        }
    }
}

// Uses the hint once, then searches. The hinted slot needs only to have no bike, while the search
// also wants its state sound and surface loop gone.
int CBikeQueue::FindFreeBikeSlot() {
    if (m_nHint != -1) {
        const int hint = m_nHint;
        m_nHint = -1;
        // A hint whose item was taken meanwhile is not given twice.
        if (hint < m_nCount && m_apItems[hint]->Bike() == nullptr) return hint;
    }
    for (int i = 0; i < m_nCount; ++i) {
        const CBikeAudioItem* item = m_apItems[i];
        if (item->Bike() == nullptr && item->StateSound() == nullptr && item->SurfaceLoop() == nullptr) return i;
    }
    return -1;
}

CBikeAudioItem* CBikeQueue::FindBikeItem(CEntity* bike) {
    // Free slots hold a null bike, so without this test a null argument would match the first of
    // them.
    if (bike == nullptr) return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Bike() == bike) return m_apItems[i];
    }
    return nullptr;
}

void CBikeQueue::Clear() {
    for (int i = 0; i < m_nCount; ++i) {
        if (m_apItems[i]->Slot() >= 0) m_apItems[i]->CleanupBikeItem();
    }
}
