#pragma once
// Finds point lists by slot, name and name hash, loads them from DAT files
// and unloads them by kind, owner or placement slot.
#include <cstdint>

class Archive;
class PointList;

class PointListManager {
public:
    PointList* GetPointList(int index) const;
    int GetPointListIndex(const char* name) const;
    int GetPointListIndexFromHash(uint32_t hash) const;
    PointList* GetPointList(const char* name) const;
    PointList* GetPointListFromHash(uint32_t hash) const;
    int GetNPointLists() const;

    // False when a "POINT" block is missing (the file is cut short).
    bool LoadDAT(Archive& archive, int count, const char* unused);
    void UnloadDAT(int kind, bool all);
    void Remove(int8_t slot);
};

inline PointListManager g_PointListManager;
