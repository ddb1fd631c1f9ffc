#pragma once
// interim(game/ai): authored paths. A path keeps only its owner, kind, slot
// and points; the path section of a DAT file is passed over ("PATH"
// blocks).
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "game/core/WorldPathPoint.h"

class Archive;

class Path {
public:
    explicit Path(int owner = -2);
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    uint32_t m_nNameHash = 0;
    int32_t m_nOwner = -2;
    int8_t m_nKind = 0;
    int8_t m_nPlacementSlot = -1;
    // interim(game/ai): a path keeps its points in order and nothing more of
    // them.
    void PushPointBack(const WorldPathPoint& point) { m_InterimPoints.PushBack(point); }
    int GetNumPoints() const { return static_cast<int>(m_InterimPoints.GetSize()); }
    int Size() const { return GetNumPoints(); }
    // Null outside the points.
    const WorldPathPoint* GetPoint(int i) const {
        return i >= 0 && i < GetNumPoints() ? &m_InterimPoints[static_cast<uint32_t>(i)] : nullptr;
    }
    void RemoveAllPoints() { m_InterimPoints.Clear(); }
    // The name is kept as its hash, as the path table finds it.
    void SetName(const char* name);
    DynamicSizeVector<WorldPathPoint> m_InterimPoints;
};

class PathManager {
public:
    // The first index from 1 up whose path has the name's hash (letter case
    // ignored); -1 when none. The placeholder path at 0 is never answered.
    static int GetPathIndex(const char* name);
    static int GetPathIndexFromHash(uint32_t hash);
    // Null for a null or unknown name.
    static Path* GetPath(const char* name);
    // The slots paths are indexed by, and the path in one (null when the
    // index is outside them or the slot is empty).
    static int GetNumPaths();
    static Path* GetPathAt(int index);
    static void LoadDAT(Archive& archive, int count);
    // Deletes the paths from slot 1 up of kind whose owner is the running
    // script (-2 for none), of any owner when all.
    static void UnloadDAT(int kind, bool all);
    // Deletes the paths from slot 1 up that placement slot created.
    static void Remove(int slot);
    // A new path of no script a placement slot carries; null when the pool
    // is full.
    static Path* NewPlaced(int slot, uint32_t nameHash, int kind);
};
