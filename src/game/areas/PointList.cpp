/*
 * Reads named lists of world points and turns each point's text fields into hashes, indices and
 * flags. A list reads its header, then reads each point into a local object and copies it into a
 * pool slot, which it chains through DATManager's shared index list. The list owns its points and
 * returns them to the pool when it is cleared or destroyed. Since the index list extends only the
 * chain begun last, a list must be filled before another is started. Begin and Next walk the chain
 * with a cursor kept in the list itself.
 */
#include "game/areas/PointList.h"

#include <cstring>
#include <strings.h>

#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/GameAudio.h"
#include "game/core/ZipHashFile.h"
#include "game/core/MissionLookups.h"
#include "game/streaming/ModelInfo.h"
#include "game/areas/DATManager.h"
#include "formats/AmbienceFiles.h"
#include "formats/WorldData.h"

namespace {

// Caps both the points read for one list and the steps taken when a chain is released.
constexpr int kMaxPoints = 1550;  // the point pool

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// World points.

void* WorldPoint::operator new(size_t) noexcept {
    return DATManager::ms_pWorldPointPool != nullptr ? DATManager::ms_pWorldPointPool->New() : nullptr;
}

void WorldPoint::operator delete(void* p) {
    if (DATManager::ms_pWorldPointPool != nullptr) {
        DATManager::ms_pWorldPointPool->Delete(static_cast<WorldPoint*>(p));
    }
}

void WorldPoint::SetPickupName(const char* name) {
    m_nPickupModel = 0;
    if (name == nullptr || name[0] == '\0') return;
    int index = -1;
    // The field has 16 bits and 0 stands for no pickup, so only indices from 1 to 65535 are kept.
    if (CModelInfo::GetModelInfo(name, &index) != nullptr && index > 0 && index <= 0xFFFF) {
        m_nPickupModel = static_cast<uint16_t>(index);
    }
}

void WorldPoint::SetPickupButes(const char* name) {
    ActionTreeName node("PickupData");
    ActionTreeNamePath path(1, &node);
    const ActionTreeName record(name != nullptr && name[0] != '\0' ? name : "Default");
    // The cast relies on the class name passed to Find to select records of the PickupButes type.
    m_pPickupButes = static_cast<PickupButes*>(GlobalButes::Find(path, record, PickupButes::m_MembersClassName));
}

void WorldPoint::SetMission(const char* name) {
    // Clears both prefix marks first, so that setting a new name never keeps the mark of an
    // earlier one.
    m_nFlags &= static_cast<uint8_t>(~(kFlagMissionBang | kFlagMissionMinus));
    if (name == nullptr || name[0] == '\0') {
        m_nMission = -1;
        return;
    }
    // Compared before a prefix is stripped, so only the bare word, in any letter case, gives
    // kMissionNone; "!NONE" is looked up as a mission called "NONE".
    if (strcasecmp(name, "NONE") == 0) {
        m_nMission = kMissionNone;
        return;
    }
    if (name[0] == '!') {
        m_nFlags |= kFlagMissionBang;
        ++name;
    } else if (name[0] == '-') {
        m_nFlags |= kFlagMissionMinus;
        ++name;
    }
    const int mission = MissionLookups().FindMission(name);
    // Keeps a name that was given but not found apart from -1, which stands for no name at all.
    m_nMission = mission >= 0 ? mission : kMissionNotFound;
}

// The extension chooses the meaning: "vkx" makes it a stream known by its hash, any other
// extension leaves no emitter and no bank, and a name without a dot is an emitter looked up
// together with its bank. An empty name changes nothing.
void WorldPoint::SetSound(const char* sfx, const char* bank) {
    if (sfx == nullptr || sfx[0] == '\0') return;
    if (const char* dot = std::strrchr(sfx, '.')) {
        if (strcasecmp(dot + 1, "vkx") == 0) {
            m_nFlags |= kFlagStream;
            m_nStreamHash = zipHashFile::Hash(sfx, false);
        } else {
            m_nEmitterId = 0;
            m_nBankIndex = -1;
        }
        return;
    }
    char emitter[16];
    // Only the first 15 characters take part in the lookup; strncpy adds no terminator to a name
    // that long, so the next line does.
    std::strncpy(emitter, sfx, 15);
    emitter[15] = '\0';
    m_nEmitterId = static_cast<uint16_t>(GameAudio().EmitterId(emitter));
    m_nBankIndex = static_cast<int16_t>(GameAudio().BankIndex(bank));
}

void WorldPoint::SetVolume(float value) {
    if (value <= 0.0f) {
        m_nVolume = 0;
    } else if (value >= 1.0f) {
        m_nVolume = 100;
    } else {
        // Stored as a whole percentage with the fraction cut off: 0.456 becomes 45.
        m_nVolume = static_cast<uint8_t>(100.0f * value);
    }
}

// Unlisted values share class 2 with 0, which is also the member's default.
uint8_t WorldPoint::SoundLevelClass(int sml) {
    switch (sml) {
    case -1: return 1;
    case 0: return 2;
    case 1: return 3;
    case 2: return 5;
    case 3: return 0;
    case 4: return 7;
    default: return 2;
    }
}

// Point lists.

void* PointList::operator new(size_t) noexcept {
    return DATManager::ms_pPointListPool != nullptr ? DATManager::ms_pPointListPool->New() : nullptr;
}

void PointList::operator delete(void* p) {
    if (DATManager::ms_pPointListPool != nullptr) DATManager::ms_pPointListPool->Delete(static_cast<PointList*>(p));
}

PointList::PointList(int owner) : m_nKind(static_cast<int8_t>(DATManager::GetCurrentKind())), m_nOwner(owner) {}

PointList::~PointList() { RemoveAllPoints(); }

// Deleting a point goes through its own operator delete, which puts the slot back in the pool. The
// cursor is reset with the head, so Next returns null instead of going on over released points.
void PointList::RemoveAllPoints() {
    CPool<WorldPoint>* pool = DATManager::ms_pWorldPointPool;
    uint16_t node = m_nPointsHead;
    for (int steps = 0; node != IndexList::kEnd && node != IndexList::kFree && steps < kMaxPoints; ++steps) {
        int index = 0;
        node = DATManager::s_WorldPointList.GetNodes(node, index, true);
        if (pool != nullptr) {
            if (WorldPoint* p = pool->GetSlot(index)) delete p;
        }
    }
    m_nPointsHead = IndexList::kFree;
    m_nCursor = IndexList::kFree;
}

// The point must come from the world point pool, because the chain stores its slot index rather
// than its address. From then on the list deletes it.
void PointList::AddPoint(WorldPoint* point) {
    CPool<WorldPoint>* pool = DATManager::ms_pWorldPointPool;
    if (pool == nullptr || point == nullptr) return;
    const int index = pool->GetIndexFromPool(point);
    if (index < 0) return;
    if (m_nPointsHead == IndexList::kFree) {
        m_nPointsHead = static_cast<uint16_t>(DATManager::s_WorldPointList.InitList(index));
    } else {
        DATManager::s_WorldPointList.AddNode(index);
    }
}

WorldPoint* PointList::Begin() {
    m_nCursor = m_nPointsHead;
    if (m_nCursor == IndexList::kFree || DATManager::ms_pWorldPointPool == nullptr) return nullptr;
    // The head is used directly as a slot number: in this list a node and the point it stands for
    // share the same index.
    return DATManager::ms_pWorldPointPool->GetSlot(m_nCursor);
}

WorldPoint* PointList::Next() {
    if (m_nCursor == IndexList::kFree || m_nCursor == IndexList::kEnd) return nullptr;
    int index = 0;
    m_nCursor = DATManager::s_WorldPointList.GetNodes(m_nCursor, index, false);
    if (m_nCursor == IndexList::kEnd || DATManager::ms_pWorldPointPool == nullptr) return nullptr;
    // After the call, index names the point being left and the cursor the one after it, so the
    // cursor is what selects the result.
    return DATManager::ms_pWorldPointPool->GetSlot(m_nCursor);
}

int PointList::Size() const { return DATManager::s_WorldPointList.Size(m_nPointsHead); }

bool PointList::ReadPoint(Archive& archive, WorldPoint& p) {
    // The position is the one entry a point cannot do without; when it is missing, ReadFromArchive
    // stops reading the list.
    if (!archive.Read(&p.m_vecPosition, formats::dat::kPointPosition)) return false;
    CVector ypr;
    archive.Read(&ypr, formats::dat::kPointYawPitchRoll);
    // Of the three angles only the first, the yaw, is kept.
    p.m_fYaw = ypr.x;
    char label[128];
    GameString labelText(label, sizeof label);
    archive.Read(&labelText, 128, formats::dat::kPointLabel);
    p.m_nLabelHash = HashUCstring(label);
    char pickup[24];
    GameString pickupText(pickup, sizeof pickup);
    archive.Read(&pickupText, 24, formats::dat::kPointPickupName);
    p.SetPickupName(pickup);
    char sfx[256];
    char bank[256];
    GameString sfxText(sfx, sizeof sfx);
    GameString bankText(bank, sizeof bank);
    archive.Read(&sfxText, 256, formats::dat::kPointSfxId);
    archive.Read(&bankText, 256, formats::dat::kPointSoundBankId);
    p.SetSound(sfx, bank);
    float volume = 0.0f;
    archive.Read(&volume, formats::dat::kPointSfxVolume);
    p.SetVolume(volume);
    int value = 0;
    archive.Read(&value, formats::dat::kStreamFadeInTime);
    // Shifting by 7 divides by 128 so that the time fits in a byte: 1000 is stored as 7, and 32767
    // is the largest value that fits, as 255.
    p.m_nFadeInTime = static_cast<uint8_t>(value >> 7);
    archive.Read(&value, formats::dat::kStreamFadeOutTime);
    p.m_nFadeOutTime = static_cast<uint8_t>(value >> 7);
    // Guarded because value still holds the fade-out time when the entry is missing; the class
    // then keeps its default.
    if (archive.Read(&value, formats::dat::kPointSml)) p.m_nSoundLevelClass = WorldPoint::SoundLevelClass(value);
    archive.Read(&value, formats::dat::kStartHour);
    p.m_nStartHour = static_cast<uint8_t>(value);
    archive.Read(&value, formats::dat::kEndHour);
    p.m_nEndHour = static_cast<uint8_t>(value);
    char weather[16];
    GameString weatherText(weather, sizeof weather);
    archive.Read(&weatherText, 16, formats::dat::kWeatherMask);
    p.m_nWeatherMask = formats::WeatherMaskOf(weather);
    bool flag = false;
    archive.Read(&flag, formats::dat::kUseOcclusion);
    // The flag is only ever added here, which suffices because the point starts out with no flags
    // set.
    if (flag) p.m_nFlags |= WorldPoint::kFlagOcclusion;
    archive.Read(&flag, formats::dat::kPointMissionSpec);
    char mission[64];
    GameString missionText(mission, sizeof mission);
    archive.Read(&missionText, 64, formats::dat::kMissionName);
    p.SetMission(mission);
    archive.Read(&flag, formats::dat::kPointPermanent);
    archive.Read(&value, formats::dat::kPointTag);
    char butes[24];
    GameString butesText(butes, sizeof butes);
    archive.Read(&butesText, 24, formats::dat::kPickupButes);
    p.SetPickupButes(butes);
    return true;
}

void PointList::ReadFromArchive(Archive& archive) {
    RemoveAllPoints();
    char name[32];
    GameString nameText(name, sizeof name);
    archive.Read(&nameText, 32, formats::dat::kPointName);
    m_nNameHash = HashUCstring(name);
    // The prefixes are case-sensitive, and a list is at most one of the two kinds.
    m_bWalkIn = StartsWith(name, "SV_");
    m_bDoor = !m_bWalkIn && StartsWith(name, "DT_");
    archive.Read(&m_nAreaCode, formats::dat::kAreaCode);
    m_nKind = static_cast<int8_t>(DATManager::GetCurrentKind());
    int count = 0;
    archive.Read(&count, formats::dat::kPointCount);
    // A count beyond what is written stops at the first missing point; a
    // full pool drops the points it has no room for.
    for (int i = 0; i < count && i < kMaxPoints; ++i) {
        // Read into a local first, so that a pool slot is taken only once the point is known to
        // exist.
        WorldPoint read;
        if (!ReadPoint(archive, read)) break;
        WorldPoint* point = new WorldPoint(read);
        // WorldPoint's operator new returns null when the pool is full; the loop then goes on, but
        // that point is not added.
        if (point != nullptr) AddPoint(point);
    }
}
