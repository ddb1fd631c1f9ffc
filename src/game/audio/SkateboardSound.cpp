/*
 * Turns a rider's frame state into two managed loops, one for rolling and one shared by turning
 * and power slides. The manager passes the state to its slot, which renews a countdown, asks for
 * the skateboard bank and, once that is loaded, smooths turn and speed and derives volumes and
 * pitches from them. The manager's Update runs the countdown down and frees the slot when the
 * rider stops reporting, so both calls are needed on a regular basis. The surface picks the names
 * of the road and turn sounds.
 */
#include "game/audio/SkateboardSound.h"

#include <algorithm>
#include <cmath>

#include "formats/SurfaceTables.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"

void SkateboardSoundType::Init(CEntity* ped) {
    m_pPed = ped;
    m_nCountdown = 3;
    // The handles of the previous rider are let go here, not when the slot is freed, so the new
    // rider starts with loops of their own.
    m_RoadLoop.Set(nullptr);
    m_SkidLoop.Set(nullptr);
}

void SkateboardSoundType::GetRoadSoundNames(int surface, float t, std::string& road, std::string& turn) {
    using namespace formats;
    switch (surface) {
        case kSurface_CERAMIC:
        case kSurface_RUBBER:
        case kSurface_PLASTIC:
        case kSurface_PLASTIC_HOLLOW:
        case kSurface_LINO:
        case kSurface_LINO_STAIRS:
        case kSurface_CARPET:
        case kSurface_CARPET_STAIRS:
        case kSurface_BOXING_MAT: road = "SKATE_FLOOR", turn = "TURNR_FLOOR"; break;
        case kSurface_CEMENT_STAIRS: road = "SKATE_CEMSTAIR", turn = "TURNR_ROAD"; break;
        case kSurface_SIDEWALK: road = "SKATE_SIDEWALK", turn = "TURNR_SIDEWLK"; break;
        case kSurface_CAR:
        case kSurface_THICK_METAL_PLATE:
        case kSurface_LAMP_POST:
        case kSurface_GIRDER:
        case kSurface_METAL_GATE:
        case kSurface_METAL_STAIRS: road = "SKATE_METAL", turn = "TURNR_METAL"; break;
        case kSurface_WOOD_CRATES:
        case kSurface_WOOD_SOLID:
        case kSurface_BOARD: road = "SKATE_WOOD", turn = "TURNR_WOOD"; break;
        case kSurface_WOOD_STAIRS: road = "SKATE_WOODSTAIR", turn = "TURNR_WOOD"; break;
        case kSurface_WOOD_DOCK: road = "SKATE_DOCK", turn = "TURNR_DOCK"; break;
        default: road = "SKATE_ROAD", turn = "TURNR_ROAD"; break;
    }
    // A value this close to zero counts as straight ahead. The empty name becomes id 0 in
    // GetRoadSounds, and the update then plays no turn loop.
    if (std::fabs(t) <= 0.00001f) {
        turn.clear();
    } else if (t > 0.0f) {
        // Each turn name above starts with "TURNR", so replacing its fifth letter gives the left
        // version, such as "TURNL_WOOD". A new surface name has to keep that form.
        turn[4] = 'L';
    }
}

void SkateboardSoundType::GetRoadSounds(int surface, uint32_t& road, uint32_t& turn, float t) {
    std::string roadName;
    std::string turnName;
    GetRoadSoundNames(surface, t, roadName, turnName);
    road = cSfxAudioManager::ConvertFromString(roadName.c_str());
    turn = turnName.empty() ? 0 : cSfxAudioManager::ConvertFromString(turnName.c_str());
}

void SkateboardSoundType::UpdateSkateboarder(const SkateboarderState& s) {
    // The bike banks are thrown out before the skateboard bank is requested, on every update of a
    // rider.
    for (const char* bike : {"VEHICLES\\BikeBnkA.bnk", "VEHICLES\\BikeBnkB.bnk"}) {
        const int bank = cSfxBankManager::GetBankIndex(bike);
        if (bank >= 0 && cSfxBankManager::IsBankLoaded(bank)) cSfxBankManager::RemoveTimedBankImmediately(bank);
    }
    // Renewed ahead of the early return below, so a ped who reports without riding, or while the
    // bank is loading, still holds the slot.
    m_nCountdown = 3;
    const int board = cSfxBankManager::GetBankIndex("vehicles\\skatebrd.bnk");
    cSfxBankManager::TimedBankLoad(board, 5000, false);
    if (board < 0 || !cSfxBankManager::IsBankLoaded(board) || s.inVehicle || !s.riding) return;
    // A player needs the slide control at 0.01 or more for the skid; other riders are not held to
    // it.
    const bool skidAllowed = !(s.player && s.slideControl < 0.01f);
    const float targetTurn = std::clamp(s.turnSpeed / 0.045f, -1.0f, 1.0f);
    const float targetSpeed = std::min(std::sqrt(s.moveSpeed.x * s.moveSpeed.x + s.moveSpeed.y * s.moveSpeed.y) / 0.18f, 1.0f);
    // Turn and speed are eased with a step of 0.1 and kept in the slot between frames, so a sudden
    // change of input does not make the loops jump.
    SFXItem::ComputeSlew(m_fTurn, targetTurn, 0.1f);
    SFXItem::ComputeSlew(m_fSpeed, targetSpeed, 0.1f);
    const float t = m_fTurn;
    const float sp = m_fSpeed;
    uint32_t road = 0;
    uint32_t turn = 0;
    GetRoadSounds(s.surface, road, turn, t);
    const float v = VolumeType::GetTotalVolume(1024.0f, VolumeType::VOLUME_EFFECTS);
    const float at = std::fabs(t);
    // Turning hard takes up to 35 percent off the rolling sound while the turn loop gains. At full
    // speed and full turn the road plays at 0.65 of v with pitch 250, the turn at v itself.
    const int roadVolume = static_cast<int>(v * sp * (1.0f - 0.35f * at));
    const int roadPitch = static_cast<int>(100.0f * sp + 150.0f * at * sp);
    const int turnVolume = static_cast<int>(v * at * sp);
    const int turnPitch = static_cast<int>(250.0f * at * sp);
    CVector position = s.position;
    if (road != 0) LoopSoundMgr::Play(&m_RoadLoop, road, &position, vt_emittermed, roadVolume, roadPitch, false, false);
    // The slide and the turn use the same handle, so a power slide takes the place of the turn
    // sound instead of adding to it.
    if (skidAllowed && s.powerSlide > 0.01f) {
        const float planar = std::sqrt(s.moveSpeed.x * s.moveSpeed.x + s.moveSpeed.y * s.moveSpeed.y);
        float k = std::min(planar / 0.2f, 1.0f);
        CVector f(s.forward.x, s.forward.y, 0.0f);
        CVector m(s.moveSpeed.x, s.moveSpeed.y, 0.0f);
        const float fm = std::sqrt(f.x * f.x + f.y * f.y);
        const float mm = std::sqrt(m.x * m.x + m.y * m.y);
        // The cosine between facing and travel. The length test avoids a division by zero and
        // treats a missing direction as fully sideways.
        const float dot = fm > 0.0f && mm > 0.0f ? (f.x * m.x + f.y * m.y) / (fm * mm) : 0.0f;
        // Rolling straight gives 0 however fast the board is. At 60 degrees the cosine is 0.5 and
        // the factor reaches 1, so any wider angle, up to its mirror at 120, leaves the speed part
        // at full or at the cap.
        k = std::min(k * 2.0f * (1.0f - std::fabs(dot)), 1.0f);
        LoopSoundMgr::Play(&m_SkidLoop, cSfxAudioManager::ConvertFromString("SkateSkidStop"), &position,
                           vt_emittermed, static_cast<int>(k * v), static_cast<int>(1000.0f * k * sp), false, false);
    } else if (turn != 0) {
        LoopSoundMgr::Play(&m_SkidLoop, turn, &position, vt_emittermed, turnVolume, turnPitch, false, false);
    }
}

void SkateboardSoundMgr::UpdateSkateboarder(const SkateboarderState& state) {
    SkateboardSoundType& slot = Queue[0];
    if (slot.m_pPed != state.ped) {
        // Only a free slot takes a new rider.
        if (slot.m_pPed != nullptr) return;
        slot.Init(state.ped);
    }
    slot.UpdateSkateboarder(state);
}

void SkateboardSoundMgr::Update() {
    for (SkateboardSoundType& slot : Queue) {
        if (slot.m_pPed == nullptr) continue;
        // With the countdown at 3, three calls without a report bring it to 0 and the fourth frees
        // the slot.
        if (slot.m_nCountdown == 0) {
            slot.m_pPed = nullptr;
        } else {
            --slot.m_nCountdown;
        }
    }
}
