/*
 * Builds, walks and frees a path's chain of points. The chain lives outside the path: a point's
 * slot in the shared pool is also its node number in the shared link list, and the path holds just
 * the head. ReadFromArchive clears the old chain, reads each point with its actions and appends it
 * through PushPointBack; RemoveAllPoints undoes that. The pools belong to DATManager and must
 * exist while points are added or freed.
 */
#include "game/ai/Path.h"

#include <new>

#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/areas/DATManager.h"
#include "formats/WorldData.h"

namespace {

// Also bounds the walks over a chain, so a damaged one that loops still ends.
constexpr int kMaxPathPoints = 800;  // the point pool

CPool<WorldPathPoint, WorldPathPoint>* PathPointPool() { return DATManager::ms_pWorldPathPointPool; }

// The point owns both the vector and the actions in it. The pointer is cleared afterwards, so a
// second call does nothing.
void DeletePointActions(WorldPathPoint& point) {
    if (point.m_pActions == nullptr) return;
    for (uint32_t i = 0; i < point.m_pActions->GetSize(); ++i) delete (*point.m_pActions)[i];
    delete point.m_pActions;
    point.m_pActions = nullptr;
}

}  // namespace

// Being noexcept, a null result makes the whole new expression null and skips the constructor, so
// callers test the pointer.
void* Path::operator new(size_t) noexcept {
    return DATManager::ms_pPathPool != nullptr ? DATManager::ms_pPathPool->New() : nullptr;
}

void Path::operator delete(void* p) {
    if (DATManager::ms_pPathPool != nullptr) DATManager::ms_pPathPool->Delete(static_cast<Path*>(p));
}

// The DAT kind is taken from the load under way; PathManager::NewPlaced overwrites it for placed
// paths.
Path::Path(int ownerScript)
    : m_nDATFile(static_cast<int8_t>(DATManager::GetCurrentKind())), m_nOwnerScript(ownerScript) {}

Path::~Path() {
    // Whoever still holds the path lets go of it before it goes, however
    // it goes (an unload, a section's removal, the pools' end).
    g_PathManager.DetachReferences(this);
    CPatrolManager::RemovePatrolPath(this);
    RemoveAllPoints();
}

void Path::SetName(const char* name) { m_nNameHash = name != nullptr ? HashUCstring(name) : 0u; }

// Null for a node out of range, for a free slot, or when the pool is gone; the end marks 0xFFFE
// and 0xFFFF also fall out of range.
WorldPathPoint* Path::PointAtNode(int node) const {
    return PathPointPool() != nullptr && node >= 0 && node < kMaxPathPoints ? PathPointPool()->GetSlot(node) : nullptr;
}

WorldPathPoint* Path::PushPointBack(const WorldPathPoint& point) {
    CPool<WorldPathPoint, WorldPathPoint>* pool = PathPointPool();
    if (pool == nullptr) return nullptr;
    void* slot = pool->New();
    if (slot == nullptr) return nullptr;
    auto* stored = new (slot) WorldPathPoint(point);
    // Cleared before the actions are copied one by one, so the stored point never shares the
    // caller's vector, which would then be deleted twice.
    stored->m_pActions = nullptr;
    if (point.m_pActions != nullptr) {
        stored->m_pActions = new DynamicSizeVector<WorldPathPointAction*>();
        for (uint32_t i = 0; i < point.m_pActions->GetSize(); ++i) {
            stored->m_pActions->PushBack(new WorldPathPointAction(*(*point.m_pActions)[i]));
        }
    }
    // The pool slot doubles as the node number, which is how PointAtNode finds the point again.
    const int index = pool->GetIndexFromPool(stored);
    if (m_nFirstPoint == kNoPoints) {
        m_nFirstPoint = static_cast<uint16_t>(DATManager::s_WorldPathPointList.InitList(index));
    } else {
        DATManager::s_WorldPathPointList.AppendToList(m_nFirstPoint, index);
    }
    return stored;
}

void Path::RemoveAllPoints() {
    uint16_t node = m_nFirstPoint;
    for (int steps = 0; node != kEnd && node != kNoPoints && steps < kMaxPathPoints; ++steps) {
        int index = 0;
        // The next node is fetched before this one's point is deleted; index receives the node
        // just passed.
        node = DATManager::s_WorldPathPointList.GetNodes(node, index, true);
        if (WorldPathPoint* point = PointAtNode(index)) {
            DeletePointActions(*point);
            // The point was built in place in its slot, so its destructor is called by hand before
            // the slot goes back to the pool.
            point->~WorldPathPoint();
            PathPointPool()->Delete(point);
        }
    }
    m_nFirstPoint = kNoPoints;
    // Without this, Next could go on from a node that has been freed.
    m_nIterator = kNoPoints;
}

int Path::Size() const {
    return m_nFirstPoint == kNoPoints ? 0 : DATManager::s_WorldPathPointList.Size(m_nFirstPoint);
}

const WorldPathPoint* Path::GetPoint(int i) const {
    if (m_nFirstPoint == kNoPoints || i < 0) return nullptr;
    return PointAtNode(DATManager::s_WorldPathPointList.GetiNode(m_nFirstPoint, i));
}

WorldPathPoint* Path::GetMutablePoint(int i) {
    if (m_nFirstPoint == kNoPoints || i < 0) return nullptr;
    return PointAtNode(DATManager::s_WorldPathPointList.GetiNode(m_nFirstPoint, i));
}

// Follows the links and counts: with ids 4, 9, 9, asking for 9 gives 1 and asking for 5 gives -1.
int Path::GetPointIdx(int id) const {
    int position = 0;
    for (int node = m_nFirstPoint; node != kEnd && node != kNoPoints && position < kMaxPathPoints; ++position) {
        const WorldPathPoint* point = PointAtNode(node);
        if (point == nullptr) break;
        if (point->m_nId == id) return position;
        node = DATManager::s_WorldPathPointList.GetLink(node);
    }
    return -1;
}

// The iterator is kept one step ahead, on the node Next will return. A path has just one, so a
// second walk started inside the first moves it for both.
const WorldPathPoint* Path::Begin() {
    if (m_nFirstPoint == kNoPoints) return nullptr;
    m_nIterator = DATManager::s_WorldPathPointList.GetLink(m_nFirstPoint);
    return PointAtNode(m_nFirstPoint);
}

const WorldPathPoint* Path::Next() {
    if (m_nIterator == kEnd || m_nIterator == kNoPoints) return nullptr;
    const int node = m_nIterator;
    m_nIterator = DATManager::s_WorldPathPointList.GetLink(node);
    return PointAtNode(node);
}

void Path::ReadFromArchive(Archive& archive) {
    namespace dat = formats::dat;
    RemoveAllPoints();
    m_nDATFile = static_cast<int8_t>(DATManager::GetCurrentKind());
    char name[kNameSize] = {};
    GameString nameText(name, sizeof name);
    archive.Read(&nameText, kNameSize, dat::kPathName);
    SetName(name);
    int value = 0;
    // Each value is stored only if its line was read, so a missing one leaves the path's present
    // value.
    if (archive.Read(&value, dat::kAreaCode)) m_nAreaCode = static_cast<uint8_t>(value);
    if (archive.Read(&value, dat::kPatrolType)) m_nPatrolType = static_cast<uint8_t>(value);
    int count = 0;
    archive.Read(&count, dat::kPathPointCount);
    // A count beyond what is written stops at the first point missing its
    // position, so a damaged count never runs on over nothing.
    for (int i = 0; i < count && i < kMaxPathPoints; ++i) {
        WorldPathPoint read;
        if (!archive.Read(&read.m_vecPosition, dat::kPathPoint)) break;
        archive.Read(&read.m_vecYawPitchRoll, dat::kPointYawPitchRoll);
        archive.Read(&read.m_fWaitTime, dat::kWaitTime);
        archive.Read(&read.m_nId, dat::kPathPointId);
        int actions = 0;
        archive.Read(&actions, dat::kActionCount);
        DynamicSizeVector<WorldPathPointAction*>* list = nullptr;
        for (int a = 0; a < actions; ++a) {
            WorldPathPointAction action;
            if (!archive.Read(&action.m_nType, dat::kActionType)) break;
            archive.Read(&action.m_vecOrientation, dat::kActionOrientation);
            archive.Read(&action.m_fWaitTime, dat::kWaitTime);
            // Made at the first action read, so a point without actions keeps a null list.
            if (list == nullptr) list = new DynamicSizeVector<WorldPathPointAction*>();
            list->PushBack(new WorldPathPointAction(action));
        }
        // The actions are held apart from read, so the stored point can take over the list itself
        // with no second copy.
        WorldPathPoint* stored = PushPointBack(read);
        if (stored != nullptr) {
            stored->m_pActions = list;
        } else if (list != nullptr) {
            // The pool was full: the list is hung on the local point only to be freed. Later
            // points are still read and dropped the same way.
            read.m_pActions = list;
            DeletePointActions(read);
        }
    }
    // Whatever the block holds beyond what was read (points past a short
    // count, lines it does not know) is passed over up to its end, so that
    // the next block reads from its own start.
    archive.ReadT_SkipData();
}
