/*
 * Builds condition, track and tuning objects from a name key. A list owns the factory entries in
 * registration order, and an index beside it maps each key to its earliest entry; lookups use only
 * the index, so the two must change together. Each change also moves the generation on, which
 * tells holders of a found entry to look it up again. Track::Init and Condition::Init rebuild
 * their registries from the installed catalogues, so those have to be set first.
 */
#include "engine/actiontree/registry/TrackRegistry.h"

#include "base/MemoryMgr.h"

int16_t g_FakeRTTI_ID = 0;

TrackRegistry Track::m_TrackRegistry;
TrackRegistry Condition::m_ConditionRegistry;

TrackFactoryNew* TrackFactoryNew::FromRow(const TrackRegistrationRow& row) {
    TrackFactoryNew* entry = new TrackFactoryNew;
    entry->m_Name.SetString(row.m_pShortName);
    entry->m_pCreate = row.m_pCreate;
    entry->m_pCreateInPlace = row.m_pCreateInPlace;
    // The entry points into the table instead of copying the row, so the table must outlive it.
    entry->m_pRow = &row;
    return entry;
}

TrackRegistry::~TrackRegistry() { DegisterTrackFactorys(); }

void TrackRegistry::Init() { m_Factories.Reserve(800); }

void TrackRegistry::RegisterTable(const TrackRegistrationTable& table) {
    for (uint32_t i = 0; i < table.m_Count; ++i) {
        const TrackRegistrationRow& row = table.m_pRows[i];
        TrackFactoryNew* entry = TrackFactoryNew::FromRow(row);
        if (row.m_pNameSlot) row.m_pNameSlot->SetString(row.m_pShortName);
        RegisterTrackFactory(entry);
    }
}

// The registry owns the entry from here on, since DegisterTrackFactorys deletes whatever is
// listed.
void TrackRegistry::RegisterTrackFactory(TrackFactoryNew* factory) {
    if (factory == nullptr) return;
    Changed();
    m_Factories.PushBack(factory);
    m_FirstByKey.emplace(factory->m_Name.m_Value, factory);  // an earlier entry of the key stays first
}

void TrackRegistry::DeregisterTrackFactory(TrackFactoryNew* factory) {
    int index = m_Factories.Find(factory);
    if (index < 0) return;
    Changed();
    m_Factories.Erase(static_cast<uint32_t>(index));
    auto it = m_FirstByKey.find(factory->m_Name.m_Value);
    // With entries A and B of one key, added in that order, removing A makes B the one found,
    // while removing B leaves the index alone because it still names A.
    if (it == m_FirstByKey.end() || it->second != factory) return;
    m_FirstByKey.erase(it);
    for (TrackFactoryNew* entry : m_Factories) {
        if (entry->m_Name == factory->m_Name) {
            m_FirstByKey.emplace(entry->m_Name.m_Value, entry);
            break;
        }
    }
}

TrackFactoryNew* TrackRegistry::GetFactory(const ActionTreeName& name) const {
    auto it = m_FirstByKey.find(name.m_Value);
    return it != m_FirstByKey.end() ? it->second : nullptr;
}

TrackOrCondition* TrackRegistry::Create(const ActionTreeName& name) const {
    TrackFactoryNew* entry = GetFactory(name);
    return entry && entry->m_pCreate ? entry->m_pCreate() : nullptr;
}

TrackOrCondition* TrackRegistry::CreateInPlace(const ActionTreeName& name, void* memory) const {
    TrackFactoryNew* entry = GetFactory(name);
    return entry && entry->m_pCreateInPlace ? entry->m_pCreateInPlace(memory) : nullptr;
}

void TrackRegistry::DegisterTrackFactorys() {
    for (TrackFactoryNew* entry : m_Factories) delete entry;
    m_Factories.Clear();
    m_FirstByKey.clear();
    Changed();
}


namespace {
ActionTreeCatalogues sCatalogues;
}

void SetActionTreeCatalogues(const ActionTreeCatalogues& catalogues) { sCatalogues = catalogues; }
const ActionTreeCatalogues& GetActionTreeCatalogues() { return sCatalogues; }

void Track::Init() {
    CMemIdScope memId(33);
    // Emptying first lets Init run again without leaving a second entry for each class.
    m_TrackRegistry.DegisterTrackFactorys();
    m_TrackRegistry.Init();
    if (sCatalogues.tracks) m_TrackRegistry.RegisterTable(sCatalogues.tracks());
    // Tuning classes come last, so if one shares a key with a track class, the track's entry stays
    // the one found.
    if (sCatalogues.registerTuning) sCatalogues.registerTuning(m_TrackRegistry);
}

void Condition::Init() {
    CMemIdScope memId(33);
    m_ConditionRegistry.DegisterTrackFactorys();
    m_ConditionRegistry.Init();
    if (sCatalogues.conditions) m_ConditionRegistry.RegisterTable(sCatalogues.conditions());
}
