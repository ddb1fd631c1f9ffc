/*
 * Remembers door flags by hash and settles which ped pushes which door how far. AddParaDoor lists
 * a ped and door pair once PedMayOpen agrees, and UpdateAfterProps resolves the pairs, moves the
 * doors and empties the list. Doors opened this way also enter two collision lists, whose doors
 * are made solid for the player or passable for peds between paired calls, until UpdateAfterPeds
 * drops those no longer open. A small cache holds door outlines as obstacles, and the flag records
 * alone go to and from the save.
 */
#include "game/weapons/Doors.h"

#include <cmath>
#include <cstdio>

#include "base/ByteReader.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/core/MinigameService.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"

using NSaveDataStructures::SDoorSaveData;

namespace {

IDoorLinks g_restingLinks;
// Held but not owned: whoever installs an answer keeps it alive until another one, or null, takes
// its place.
IDoorLinks* g_installedLinks = nullptr;

}  // namespace

void SetDoorLinks(IDoorLinks* links) { g_installedLinks = links; }
const IDoorLinks& DoorLinks() { return g_installedLinks != nullptr ? *g_installedLinks : g_restingLinks; }

Doors& Doors::GetInstance() {
    static Doors* doors = new Doors;  // lives for the whole program
    return *doors;
}

void Doors::Init() {
    MARROWFEN_TRACE("Doors::Init");
    GetInstance().ClearAll();
}

void Doors::ClearAll() {
    m_doorData.Clear();
    for (int i = 0; i < m_numParaDoors; ++i) {
        m_paraDoors[i].m_ped = nullptr;
        m_paraDoors[i].m_door = nullptr;
    }
    m_numParaDoors = 0;
    m_playerDoors.Clear();
    m_pedDoors.Clear();
    for (ObstacleData& o : m_obstacles) o = ObstacleData{};
}

int Doors::GetDoorDataVectorIndexByHash(uint32_t hash) const {
    for (uint32_t i = 0; i < m_doorData.GetSize(); ++i) {
        if (m_doorData[i].m_nHash == hash) return static_cast<int>(i);
    }
    return -1;
}

// A hash without a record gets one here, even when the flag is being cleared. SetLockedIfFirstTime
// then finds that record and ignores its own locked argument.
void Doors::SetFlag(uint32_t hash, uint32_t flag, bool on) {
    const int index = GetDoorDataVectorIndexByHash(hash);
    if (index >= 0) {
        m_doorData[static_cast<uint32_t>(index)].SetFlag(flag, on);
        return;
    }
    CDoorData record;
    record.m_nHash = hash;
    record.SetFlag(flag, on);
    m_doorData.PushBack(record);  // refused past 400
}

bool Doors::GetFlag(uint32_t hash, uint32_t flag) const {
    const int index = GetDoorDataVectorIndexByHash(hash);
    return index >= 0 && m_doorData[static_cast<uint32_t>(index)].GetFlag(flag);
}

// The locked argument counts only while the hash has no record. A door first placed locked and
// later unlocked through SetFlag comes back unlocked when it is placed again with locked true.
void Doors::SetLockedIfFirstTime(uint32_t hash, bool locked, bool& outLocked, bool& outLockedToPeds,
                                 bool& outOpened) {
    int index = GetDoorDataVectorIndexByHash(hash);
    if (index < 0 && m_doorData.PushBack(CDoorData(hash, locked, false, false))) {
        index = static_cast<int>(m_doorData.GetSize()) - 1;
    }
    if (index < 0) {
        // The table is full: the door counts as unlocked and unopened, and nothing is remembered
        // for it.
        outLocked = outLockedToPeds = outOpened = false;
        return;
    }
    const CDoorData& record = m_doorData[static_cast<uint32_t>(index)];
    outLocked = record.GetFlag(CDoorData::kLocked);
    outLockedToPeds = record.GetFlag(CDoorData::kLockedToPeds);
    outOpened = record.GetFlag(CDoorData::kOpened);
}

// Each lock flag binds its own side: a door with only kLocked set still opens for peds, and one
// with only kLockedToPeds still opens for the player. A null ped passes every test.
bool Doors::PedMayOpen(const CEntity* ped, const CPropAnim* door) {
    if (ped == nullptr) return true;
    const IDoorLinks& peds = DoorLinks();
    const bool player = peds.IsPlayer(ped);
    if (player && door->GetPropFlag(PropFlag::kLocked)) return false;
    if (!player && door->GetPropFlag(PropFlag::kLockedToPeds)) return false;
    if (!player && peds.RefusesDoors(ped)) return false;
    if (peds.IsRatOrDog(ped)) return false;
    if (!PropDoor::OpenDoorForObjective(door, ped)) return false;
    // A ped that grapples someone opens no door. The player may while grappling, but only if the
    // ped he holds is itself pushing a door.
    const CEntity* grappled = peds.GrappleTarget(ped);
    if (!player && grappled != nullptr) return false;
    if (player && grappled != nullptr && peds.PushedDoor(grappled) == nullptr) return false;
    return true;
}

// True means that the ped may go through, not that the pair was listed: a door that stays open
// needs no pushing, and a pair beyond kMaxListed is dropped with the same answer.
bool Doors::AddParaDoor(CEntity* ped, CPropAnim* door) {
    if (door == nullptr || MinigameService().ShowingCompletion()) return false;
    if (!PedMayOpen(ped, door)) return false;
    if (door->GetPropFlag(PropFlag::kStaysOpen)) return true;
    // PedMayOpen has already refused the player at a locked door, so a ped is opening it; the
    // player list keeps it solid to him meanwhile.
    if (door->GetPropFlag(PropFlag::kLocked)) NeedsCollisionForPlayer(door);
    NeedsCollisionOffForPeds(door);
    if (m_numParaDoors < static_cast<int>(kMaxListed)) {
        m_paraDoors[m_numParaDoors].m_ped = ped;
        m_paraDoors[m_numParaDoors].m_door = door;
        ++m_numParaDoors;
    }
    return true;
}

bool Doors::HasPedBeenTested(const CEntity* ped, const CPropAnim* door) const {
    for (int i = 0; i < m_numParaDoors; ++i) {
        if (m_paraDoors[i].m_ped.GetEntity() == ped && m_paraDoors[i].m_door.Get() == door) return true;
    }
    return false;
}

bool Doors::IsPushed(const CPropAnim* door) const {
    for (int i = 0; i < m_numParaDoors; ++i) {
        if (m_paraDoors[i].m_door.Get() == door) return true;
    }
    return false;
}

void Doors::SetPedDoorFlags(CEntity* ped, CPropAnim* door, float value) {
    if (ped == nullptr) return;
    DoorLinks().SetDoorBlocked(ped, door != nullptr && value < kBlockedBelow);
}

void Doors::NeedsCollisionForPlayer(CPropAnim* door) {
    // A door must be listed once only. A second entry would save the state already changed by the
    // first, and restoring in order would end with that changed state.
    if (door == nullptr || m_playerDoors.Find(door) >= 0) return;
    m_playerDoors.PushBack(door);
}

void Doors::NeedsCollisionOffForPeds(CPropAnim* door) {
    if (door == nullptr || door->GetPropFlag(PropFlag::kLockedToPeds) || m_pedDoors.Find(door) >= 0) return;
    m_pedDoors.PushBack(door);
}

// Call with true, then with false, and leave the list alone in between, since saved values are
// matched to doors by index. UpdateAfterPeds must not run between the two: kOpen is cleared then,
// and it would drop the doors. TurnCollisionOffForPeds uses the same saved array, so the two pairs
// of calls must not overlap.
void Doors::TurnCollisionOnForPlayer(bool on) {
    Doors& doors = GetInstance();
    for (uint32_t i = 0; i < doors.m_playerDoors.GetSize(); ++i) {
        CPropAnim* door = doors.m_playerDoors[i];
        if (door == nullptr) continue;
        Saved& saved = doors.m_savedCollision[i];
        if (on) {
            saved.open = door->GetPropFlag(PropFlag::kOpen);
            saved.collision = PropDoor::GetCollision(*door);
            PropDoor::SetCollision(*door, true);
            door->SetPropFlag(PropFlag::kOpen, false);
        } else {
            door->SetPropFlag(PropFlag::kOpen, saved.open);
            PropDoor::SetCollision(*door, saved.collision);
        }
    }
}

void Doors::TurnCollisionOffForPeds(bool off) {
    Doors& doors = GetInstance();
    for (uint32_t i = 0; i < doors.m_pedDoors.GetSize(); ++i) {
        CPropAnim* door = doors.m_pedDoors[i];
        if (door == nullptr) continue;
        Saved& saved = doors.m_savedCollision[i];
        if (off) {
            saved.collision = PropDoor::GetCollision(*door);
            PropDoor::SetCollision(*door, false);
        } else {
            PropDoor::SetCollision(*door, saved.collision);
        }
    }
}

void Doors::UpdateAfterPeds() {
    MARROWFEN_TRACE("Doors::UpdateAfterPeds");
    Doors& doors = GetInstance();
    auto prune = [](FixedSizedVector<RefPtr<CPropAnim>, kMaxListed>& list) {
        // Running from the end keeps the indices still to be visited valid after an erase. An
        // empty list stops at the first test, before the unsigned index is used.
        for (uint32_t i = list.GetSize(); i-- > 0;) {
            const CPropAnim* door = list[i];
            if (door == nullptr || !door->GetPropFlag(PropFlag::kOpen)) list.Erase(i);
        }
    };
    prune(doors.m_playerDoors);
    prune(doors.m_pedDoors);
}

void Doors::UpdateAfterProps() {
    MARROWFEN_TRACE("Doors::UpdateAfterProps");
    GetInstance().UpdateParaDoors();
}

// Each door moves once, by its strongest push. If three peds push one door at 0.2, 0.7 and 0.5,
// the second takes over from the first, whose push is set to 0, and the door gets 0.7. On a tie
// the ped listed first keeps it.
void Doors::UpdateParaDoors() {
    if (m_numParaDoors == 0) return;
    const IDoorLinks& peds = DoorLinks();
    bool done[kMaxListed] = {};
    for (int i = 0; i < m_numParaDoors; ++i) {
        CEntity* winner = m_paraDoors[i].m_ped.Get();
        CPropAnim* door = m_paraDoors[i].m_door.Get();
        if (done[i] || winner == nullptr || door == nullptr) continue;
        float value = PropDoor::CalculateParametricValue(*door, winner);
        for (int j = i + 1; j < m_numParaDoors; ++j) {
            CEntity* other = m_paraDoors[j].m_ped.Get();
            if (done[j] || other == nullptr || m_paraDoors[j].m_door.Get() != door) continue;
            const float otherValue = PropDoor::CalculateParametricValue(*door, other);
            if (otherValue > value) {
                value = otherValue;
                peds.SetDoorPush(winner, 0.0f);
                winner = other;
                peds.SetPushedDoor(winner, door);
                peds.SetDoorBlocked(winner, true);
            }
            done[j] = true;
        }
        peds.SetDoorPush(winner, value);
        // A player who walks away from a door that leads elsewhere lets go.
        CEntity* player = peds.Player();
        // The player has no pair with this door here, so the steps for the winner below would not
        // release him.
        if (player != nullptr && door->GetPropFlag(PropFlag::kAreaTransition) &&
            !door->GetPropFlag(PropFlag::kLocked) && PropDoor::ParametricTime(*door) > 0.0f &&
            !HasPedBeenTested(player, door)) {
            if (PropDoor::CalculateParametricValue(*door, player) <= 0.0f) {
                peds.SetPushedDoor(player, nullptr);
                peds.SetDoorBlocked(player, false);
            }
        }
        if (value > 0.0f) {
            peds.SetPushedDoor(winner, door);
            SetPedDoorFlags(winner, door, value);
            PropDoor::StartParametric(*door);
        } else {
            peds.SetPushedDoor(winner, nullptr);
            peds.SetDoorBlocked(winner, false);
        }
        // The door only ever opens further here; it swings shut by itself.
        PropDoor::PushOpen(*door, value);
        PropDoor::StepPushed(*door, CTimer::ms_fTimeStep / 50.0f);
        done[i] = true;
    }
    // Emptied only after the loop, which still searches the list through HasPedBeenTested. From
    // here until the next AddParaDoor, IsPushed answers false.
    for (int i = 0; i < m_numParaDoors; ++i) {
        m_paraDoors[i].m_ped = nullptr;
        m_paraDoors[i].m_door = nullptr;
    }
    m_numParaDoors = 0;
}

// A hit renews the entry's frame and returns the stored outline without working it out again. A
// miss reuses the slot with the lowest frame: of 12, 9 and 15, the second. The pointer leads into
// the cache, so a later miss may overwrite what it shows.
const Doors::ObstacleData* Doors::GetObstacleDataForDoor(const CPropAnim* door, int box) {
    if (door == nullptr) return nullptr;
    Doors& doors = GetInstance();
    int oldest = 0;
    for (int i = 0; i < kObstacles; ++i) {
        ObstacleData& o = doors.m_obstacles[i];
        if (o.m_door.Get() == door && o.m_nBox == box) {
            o.m_nFrame = CTimer::m_FrameCounter;
            return &o;
        }
        if (o.m_nFrame < doors.m_obstacles[oldest].m_nFrame) oldest = i;
    }
    if (!doors.GenerateObstacleDataForDoor(door, box, oldest)) return nullptr;
    return &doors.m_obstacles[oldest];
}

bool Doors::GenerateObstacleDataForDoor(const CPropAnim* door, int box, int slot) {
    if (door == nullptr || slot < 0 || slot >= kObstacles) return false;
    const CPAnimModelInfo* info = CModelInfo::GetPAnimModelInfo(door->m_nModelIndex);
    const CColModel* model = info != nullptr ? info->GetSecondaryColModel() : nullptr;
    const CColData* data = model != nullptr ? model->m_pColData : nullptr;
    // The box number is a byte in the cache; a box past the model's is none.
    if (data == nullptr || data->m_pBoxes == nullptr || box < 0 || box >= data->m_numBoxes || box > 255) return false;
    ObstacleData& record = m_obstacles[slot];
    record.m_door = const_cast<CPropAnim*>(door);
    record.m_nBox = static_cast<uint8_t>(box);
    const CColBox& shape = data->m_pBoxes[box];
    CVector corners[4];
    shape.ToWorld(door, corners);
    CVector2D sum;
    for (int i = 0; i < 4; ++i) {
        record.m_corners[i] = CVector2D(corners[i].x, corners[i].y);
        sum += record.m_corners[i];
    }
    record.m_centre = sum * 0.25f;
    const float dx = shape.m_max.x - shape.m_min.x;
    const float dy = shape.m_max.y - shape.m_min.y;
    // Half the diagonal of the box's floor plan: sides of 3 and 4 give 2.5.
    record.m_fRadius = 0.5f * std::sqrt(dx * dx + dy * dy);
    record.m_nFrame = CTimer::m_FrameCounter;
    return true;
}

// Each door takes eight bytes, its hash and then its flags, so the third starts 16 bytes into the
// entries. DoorRecordFault accepts a record only if the entries past the count are zero.
void Doors::SaveToMemoryCard(SDoorSaveData& data) const {
    WriteSaveRecordHeader(data.bytes, SDoorSaveData::kForm);
    uint8_t* at = data.bytes + SDoorSaveData::kEntries;
    for (const CDoorData& record : m_doorData) {
        ByteReader::PutBE32(at, record.m_nHash);
        ByteReader::PutBE32(at + 4, record.m_nFlags);
        at += 8;
    }
    ByteReader::PutBE32(data.bytes + SDoorSaveData::kCount, m_doorData.GetSize());
}

namespace {

// Why a door record cannot be taken; null when it is whole.
const char* DoorRecordFault(const SDoorSaveData& data) {
    if (!SaveRecordHeaderValid(data.bytes, SDoorSaveData::kForm)) {
        return "its version, size or capacity is not the expected one, or its padding is not zero";
    }
    const uint32_t count = ByteReader::BE32(data.bytes + SDoorSaveData::kCount);
    if (count > SDoorSaveData::kCapacity) return "it counts more doors than it holds";
    // Walks the whole capacity, not just the count, so that the unused entries are checked too.
    for (uint32_t i = 0; i < SDoorSaveData::kCapacity; ++i) {
        const uint8_t* entry = data.bytes + SDoorSaveData::kEntries + 8 * size_t(i);
        const uint32_t flags = ByteReader::BE32(entry + 4);
        if (i >= count && (ByteReader::BE32(entry) != 0 || flags != 0)) return "it holds doors past its count";
        if ((flags & ~uint32_t(CDoorData::kLocked | CDoorData::kLockedToPeds | CDoorData::kOpened)) != 0) {
            return "a door's flags hold unknown bits";
        }
    }
    return nullptr;
}

}  // namespace

bool Doors::LoadFromMemoryCard(const SDoorSaveData& data) {
    // The whole record is checked before the table is cleared, so a refused one costs no door its
    // flags.
    if (const char* fault = DoorRecordFault(data)) {
        std::fprintf(stderr, "DoorSaveData: %s; the doors are left as they were\n", fault);
        return false;
    }
    m_doorData.Clear();
    const uint32_t count = ByteReader::BE32(data.bytes + SDoorSaveData::kCount);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data.bytes + SDoorSaveData::kEntries + 8 * size_t(i);
        CDoorData record;
        record.m_nHash = ByteReader::BE32(entry);
        record.m_nFlags = ByteReader::BE32(entry + 4);
        m_doorData.PushBack(record);
    }
    return true;
}
