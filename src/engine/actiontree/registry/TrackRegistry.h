#pragma once
// Name-hash-to-factory registries of condition, track and tuning classes.
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "base/containers/DynamicSizeVector.h"

#include <cstdint>
#include <unordered_map>

struct TrackFactoryNew {
    ActionTreeName m_Name;
    TrackOrCondition* (*m_pCreate)() = nullptr;
    TrackOrCondition* (*m_pCreateInPlace)(void*) = nullptr;
    // Host side: the class's stored layout and object size.
    const TrackRegistrationRow* m_pRow = nullptr;

    // An entry for a table row: the key of its short name and its factories.
    static TrackFactoryNew* FromRow(const TrackRegistrationRow& row);
};

class TrackRegistry {
public:
    TrackRegistry() = default;
    virtual ~TrackRegistry();
    TrackRegistry(const TrackRegistry&) = delete;
    TrackRegistry& operator=(const TrackRegistry&) = delete;

    // Reserves room for every class, so registration never reallocates.
    void Init();
    // Registers every row of a table, setting each row's class name slot.
    void RegisterTable(const TrackRegistrationTable& table);
    void RegisterTrackFactory(TrackFactoryNew* factory);
    // Removes the entry (by pointer); the caller keeps and deletes it.
    void DeregisterTrackFactory(TrackFactoryNew* factory);
    // The first entry with that key, or null.
    TrackFactoryNew* GetFactory(const ActionTreeName& name) const;
    TrackOrCondition* Create(const ActionTreeName& name) const;
    TrackOrCondition* CreateInPlace(const ActionTreeName& name, void* memory) const;
    // Deletes every entry and empties the registry.
    void DegisterTrackFactorys();

    uint32_t GetCount() const { return m_Factories.GetSize(); }
    uint32_t GetCapacity() const { return m_Factories.GetCapacity(); }
    // Host only: changes whenever an entry is added or removed, so that
    // whoever keeps a found entry knows when to look again. Never 0.
    uint32_t GetGeneration() const { return m_Generation; }

private:
    DynamicSizeVector<TrackFactoryNew*> m_Factories;
    // Host only: the first entry of each key, so that building a tree's
    // hundreds of records needs no walk over every registered class.
    std::unordered_map<uint32_t, TrackFactoryNew*> m_FirstByKey;
    uint32_t m_Generation = 1;

    void Changed() { m_Generation = m_Generation == UINT32_MAX ? 1 : m_Generation + 1; }
};
