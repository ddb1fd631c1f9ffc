/*
 * Keeps the table of placement slots and decides which of them are in the world. Slots come from
 * the slot file or from AddIplSlot, and those with valid bounds are filed in a quad tree.
 * SetIplsRequired marks the slots wanted at a position; LoadIpls and EnsureIplsAreInMemory then
 * drop unwanted ones and request the rest from the streaming system. LoadIpl parses a slot's data,
 * and RemoveIpl finds the placed entities again by pool range and slot number. The loaded and
 * required flags in each record are mirrored by the sets ms_loaded and ms_required, so both must
 * change together.
 */
#include "game/placement/IplStore.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/QuadTree.h"
#include "base/Timer.h"
#include "game/core/AiPaths.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/Dummy.h"
#include "game/world/ExtraArea.h"
#include "game/world/FileLoader.h"
#include "game/world/InStream.h"
#include "game/placement/detail/IplLoaderImpl.h"
#include "game/physics/Object.h"
#include "game/areas/PointListManager.h"
#include "game/physics/Projectile.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"

namespace {

constexpr int kStreamFlags = STREAMFLAGS_REQUIRED | STREAMFLAGS_PRIORITY;  // 12

int StreamIndexOf(int slot) { return StreamIndex::kFirstIpl + slot; }

const CStreamingInfo* InfoOf(int slot) { return CStreaming::GetStreamingInfoOrNull(StreamIndexOf(slot)); }

// Kept by the streaming system: neither of its two keep flags may be dropped.
bool Kept(int slot) {
    const CStreamingInfo* info = InfoOf(slot);
    return info != nullptr && info->IsProtected();
}

bool StreamLoaded(int slot) {
    const CStreamingInfo* info = InfoOf(slot);
    return info != nullptr && info->IsLoaded();
}

void Widen(int16_t (&range)[2], int index) {
    // The two tests are independent because the empty range is {32767, -32768}: the first index,
    // say 40, must set both ends to give {40, 40}. A later 37 gives {37, 40}.
    if (index < range[0]) range[0] = static_cast<int16_t>(index);
    if (index > range[1]) range[1] = static_cast<int16_t>(index);
}

// Removes and deletes the entities of one pool range that the slot placed.
template <typename Pool, typename Fn>
void RemoveRange(Pool* pool, const int16_t (&range)[2], int slot, Fn beforeDelete) {
    if (pool == nullptr) return;
    // Both ends are included, and an empty range runs no iteration. The range is only an envelope,
    // so it may hold free places and entities of other slots; the m_nIplIndex test keeps those.
    for (int i = range[0]; i <= range[1] && i < pool->GetSize(); ++i) {
        auto* entity = pool->GetSlot(i);
        if (entity == nullptr || entity->m_nIplIndex != slot) continue;
        beforeDelete(entity);
        CWorld::Remove(entity);
        delete entity;
    }
}

}  // namespace

DynamicSizeVector<IplDef> CIplStoreI::ms_Array;

// On the first run the table is empty and is filled from the slot file. On a restart the records
// stay, and each slot is emptied and filed again, because the old tree and its items are gone.
void CIplStoreI::Initialise() {
    CMemIdScope id(25);
    CQuadTreeNode::InitPool();
    delete ms_pQuadTree;
    ms_pQuadTree = new CQuadTreeNode(CRect(-kWorldExtent, kWorldExtent, kWorldExtent, -kWorldExtent), kQuadTreeDepth);
    // Slots survive a restart (the streaming directory is not read again):
    // what they placed goes, they are filed in the new tree and their next
    // load is whole again.
    if (ms_Array.IsEmpty()) {
        Load();
        return;
    }
    for (int slot = 0; slot < GetSize(); ++slot) {
        IplDef* def = GetIplDef(slot);
        if (def->loaded != 0) {
            CStreaming::RemoveModel(StreamIndexOf(slot));
            // RemoveModel may already have led to RemoveIpl, which clears loaded, so the flag is
            // read a second time. The same pair of steps is used wherever a slot is dropped in
            // this code.
            if (def->loaded != 0) RemoveIpl(slot);
        }
        def->required = 0;
        def->loadWholeNext = 1;
        FileInQuadTree(slot);
    }
}

// Emptying the table is what makes the next Initialise read the slot file again instead of taking
// the restart path.
void CIplStoreI::Shutdown() {
    delete ms_pQuadTree;
    ms_pQuadTree = nullptr;
    ms_Array.Clear();
    ms_areaCode = 0;
    ms_loaded.ClearAll();
    ms_required.ClearAll();
}

void CIplStoreI::Load() {
    const int handle = CFileMgr::OpenFile(kSlotFile, "rb");
    // Without the file every slot comes from the streaming directory and is
    // measured by its first load.
    if (handle == 0) {
        std::fprintf(stderr, "%s: not read (%s); each placement slot is measured when it first loads\n", kSlotFile,
                     CFileMgr::OpenFailure(kSlotFile).c_str());
        return;
    }
    const int size = CFileMgr::GetFileSize(handle);
    // A size of zero or less gives an empty buffer and got = 0. A negative size then fails the
    // comparison below, and a size of zero is turned down by LoadSlotFile as too short.
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    const int got = bytes.empty() ? 0 : CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), size);
    CFileMgr::CloseFile(handle);
    if (got != size) {
        std::fprintf(stderr, "%s: read %d of %d bytes; no placement slots taken from it\n", kSlotFile, got, size);
        return;
    }
    LoadSlotFile(bytes.data(), static_cast<uint32_t>(bytes.size()), kSlotFile);
}

// Replaces the slot table with the records of the file. Everything is decoded and checked before
// the old table is cleared, so a rejected file returns false and leaves the existing slots as they
// were.
bool CIplStoreI::LoadSlotFile(const uint8_t* data, uint32_t size, const char* file) {
    if (data == nullptr || size < formats::kIplHeaderSize) {
        std::fprintf(stderr, "%s: %u bytes, too short for its counts; no placement slots taken\n", file, size);
        return false;
    }
    std::vector<formats::IplStoreRecord> records;
    uint32_t count = 0;
    uint32_t recordSize = 0;
    const char* why = formats::ReadIplStore(data, size, static_cast<uint32_t>(kMaxSlots), count, recordSize, records);
    if (why != nullptr) {
        std::fprintf(stderr, "%s: %s (%u slots of %u bytes in %u bytes); no placement slots taken\n", file, why,
                     count, recordSize, size);
        return false;
    }
    ms_Array.Clear();
    ms_loaded.ClearAll();
    ms_required.ClearAll();
    ms_Array.Resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        IplDef& d = ms_Array[i];
        const formats::IplStoreRecord& r = records[i];
        d.bounds.left = r.bounds[0];
        d.bounds.top = r.bounds[1];
        d.bounds.right = r.bounds[2];
        d.bounds.bottom = r.bounds[3];
        std::memcpy(d.name, r.name, sizeof d.name);
        d.nameHash = r.nameHash;
        d.areaCode = r.areaCode;
        d.spare = r.spare;
        d.spareFlag = r.spareFlag;
        d.removeForGood = r.removeForGood;
        d.spareFlag2 = r.spareFlag2;
        d.spare2[0] = r.spare2[0];
        d.spare2[1] = r.spare2[1];
        // Run-time state is the store's own, whatever the file holds.
        d.loaded = d.required = 0;
        // Gives the record empty pool ranges and a zero resume state. Stored ranges would refer to
        // pool positions of another run, and a stored resume offset would start the first load in
        // the middle of the data.
        ResetIplDefAfterRemove(&d);
        d.loadWholeNext = 1;
        d.disabled = 0;
        d.worldDataEnabled = 1;
        FileInQuadTree(static_cast<int>(i));
    }
    return true;
}

void CIplStoreI::FileInQuadTree(int slot) {
    if (ms_pQuadTree == nullptr || !IsValidSlot(slot)) return;
    const CRect& bounds = GetIplDef(slot)->bounds;
    // Slots with invalid bounds stay out of the tree and so cannot be marked by position until
    // they are measured. Nothing here looks for an earlier entry; the bounds pass in LoadIpl files
    // only slots that were unbounded until then.
    if (!bounds.IsInvalid()) ms_pQuadTree->AddItem(SlotItem(slot), bounds);
}

// A linear search that ignores case and returns the first match, or -1 for a null or unknown name.
int CIplStoreI::FindIplSlot(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (strcasecmp(GetIplDef(i)->name, name) == 0) return i;
    return -1;
}

int CIplStoreI::FindIplSlotFromHash(unsigned int hash) {
    for (int i = 0; i < GetSize(); ++i)
        if (GetIplDef(i)->nameHash == hash) return i;
    return -1;
}

// Appends a slot and returns its index, or -1 when the table is full. The name is not checked
// against existing ones. The slot starts disabled and without world data; the bounds pass in
// LoadIpl lifts both.
int CIplStoreI::AddIplSlot(const char* name) {
    if (GetSize() >= kMaxSlots) return -1;
    IplDef def;
    // A name longer than 31 characters is cut to fit. The hash is taken from the stored copy, so
    // it matches the cut name and not the longer one passed in.
    std::snprintf(def.name, sizeof def.name, "%s", name != nullptr ? name : "");
    def.nameHash = HashUCstring(def.name);
    def.bounds.Init();
    def.areaCode = -1;
    def.worldDataEnabled = 0;
    ResetIplDef(&def);
    ms_Array.PushBack(def);
    return GetSize() - 1;
}

// Resets flags and run-time state but leaves name, hash, bounds, area code, worldDataEnabled and
// loadWholeNext alone, so the caller has to set those.
void CIplStoreI::ResetIplDef(IplDef* def) {
    def->loaded = def->required = def->removeForGood = 0;
    def->spareFlag = def->spareFlag2 = 0;
    def->disabled = 1;
    def->spare = -1;
    ResetIplDefAfterRemove(def);
}

// The part of the reset that is also due after each removal. The reversed limits make a range
// empty for both Widen and the removal loops, and the zero resume fields make the next read start
// at the file's header.
void CIplStoreI::ResetIplDefAfterRemove(IplDef* def) {
    for (int16_t* range : {def->buildingRange, def->dummyRange, def->propRange, def->objectRange,
                           def->projectileRange}) {
        range[0] = 32767;
        range[1] = -32768;
    }
    def->resumeOffset = 0;
    def->resumeTag = 0;
    def->resumeElementIndex = def->resumeElementCount = 0;
    def->resumeSectionIndex = def->resumeSectionCount = 0;
}

// Returns true when the slot needs no further call, which includes an invalid slot and a damaged
// file. False means the time slice ran out: call again with the same data, and reading goes on
// from the stored offset.
bool CIplStoreI::LoadIpl(int slot, const unsigned char* data, int size, bool untimed) {
    if (!IsValidSlot(slot)) return true;
    CMemIdScope id(25);
    IplDef* def = GetIplDef(slot);
    if (def->bounds.IsInvalid()) {
        // A bounds pass: the file measures the slot and creates nothing
        // lasting.
        ResetIplDefAfterRemove(def);
        InStream stream(data, size);
        // The measuring read is asked for whole, since this branch returns true without looking at
        // the result and no later call would finish it. World data is enabled only afterwards, so
        // a slot from AddIplSlot is measured without those sections.
        IplLoaderImpl loader(slot, def, true, true);
        loader.Read(&stream);
        ResetIplDefAfterRemove(def);
        FileInQuadTree(slot);
        def->worldDataEnabled = 1;
        def->disabled = 0;
        return true;
    }
    InStream stream(data, size);
    stream.SetOffset(def->resumeOffset);
    bool whole = untimed;
    // A one-time request: the flag is cleared before the read and carried on in whole, so later
    // loads of the slot are time-sliced again unless the caller asks otherwise.
    if (def->loadWholeNext != 0) {
        def->loadWholeNext = 0;
        whole = true;
    }
    IplLoaderImpl loader(slot, def, false, whole);
    if (!loader.Read(&stream) && !loader.Failed()) {
        def->resumeOffset = stream.GetOffset();
        return false;
    }
    // A damaged file keeps what it placed before the damage (the reader
    // named the file): the slot counts as loaded so that it is removed whole.
    def->loaded = 1;
    ms_loaded.Set(slot);
    return true;
}

// Notes the entity's pool index in the matching range so that RemoveIpl can find it. The entity's
// m_nIplIndex is not set here, yet removal tests it, so whoever places the entity must set it to
// the same slot. Null entities, missing pools and negative indices are ignored.
void CIplStoreI::IncludeEntity(int slot, CEntity* entity) {
    if (!IsValidSlot(slot) || entity == nullptr) return;
    IplDef* def = GetIplDef(slot);
    const int type = entity->GetType();
    int index = -1;
    if (type == ENTITY_TYPE_BUILDING) {
        if (CPools::ms_pBuildingPool != nullptr)
            index = CPools::ms_pBuildingPool->GetIndexFromPool(static_cast<CBuilding*>(entity));
        if (index >= 0) Widen(def->buildingRange, index);
    } else if (type == ENTITY_TYPE_DUMMY) {
        if (CPools::ms_pDummyPool != nullptr)
            index = CPools::ms_pDummyPool->GetIndexFromPool(static_cast<CDummy*>(entity));
        if (index >= 0) Widen(def->dummyRange, index);
    } else if (type == ENTITY_TYPE_PROPANIM) {
        if (CPools::ms_pPropAnimPool != nullptr)
            index = CPools::ms_pPropAnimPool->GetIndexFromPool(static_cast<CPropAnim*>(entity));
        if (index >= 0) Widen(def->propRange, index);
    } else if (entity->GetFlag(EF_PROJECTILE)) {
        if (CPools::ms_pProjectilePool != nullptr)
            index = CPools::ms_pProjectilePool->GetIndexFromPool(static_cast<CProjectile*>(entity));
        if (index >= 0) Widen(def->projectileRange, index);
    } else if (type == ENTITY_TYPE_OBJECT) {
        if (CPools::ms_pObjectPool != nullptr)
            index = CPools::ms_pObjectPool->GetIndexFromPool(static_cast<CObject*>(entity));
        if (index >= 0) Widen(def->objectRange, index);
    }
}

void CIplStoreI::SetIplsRequired(const CVector& position, int area) {
    // The area is passed through a static member because the tree's callback receives only the
    // position and the item. It must be set before the walk, and -1 stands for the current area.
    ms_areaCode = area == -1 ? CGameState::currArea : area;
    if (ms_pQuadTree != nullptr) ms_pQuadTree->ForAllMatching(CVector2D(position.x, position.y), SetIfIplIsRequired);
}

void CIplStoreI::SetIfIplIsRequired(const CVector2D& position, void* item) {
    const int slot = SlotFromItem(item);
    if (!IsValidSlot(slot)) return;
    IplDef* def = GetIplDef(slot);
    // In area 0 a slot must have area code 0 and contain the position. In any other area the code
    // alone decides, and the bounds are not tested again for the slots the tree offers.
    if (ms_areaCode == 0 ? def->areaCode == 0 && def->bounds.IsInside(position) : def->areaCode == ms_areaCode) {
        def->required = 1;
        ms_required.Set(slot);
    }
}

// Brings the slots in line with a position without waiting for the loads. The marks from the
// position and from the extra area add up before anything is dropped, so a slot wanted by either
// stays. Slot 0 and disabled slots are left alone.
void CIplStoreI::LoadIpls(CVector position, bool) {
    SetIplsRequired(position, -1);
    if (CExtraArea::ms_bLoadIpls) SetIplsRequired(CExtraArea::ms_vPos, CExtraArea::ms_Area);
    // Only loaded and marked slots can change: the loaded ones no longer
    // wanted go, then the marked ones are asked for.
    ms_loaded.ForEach([](int slot) {
        IplDef* def = GetIplDef(slot);
        if (slot == 0 || def->disabled != 0 || def->required != 0) return;
        CStreaming::RemoveModel(StreamIndexOf(slot));
        // The streaming system may hold the record but not yet have handed
        // the file over: the slot is dropped here all the same.
        if (def->loaded != 0) RemoveIpl(slot);
        // Disabling it keeps the later passes from requesting the slot again, so this removal is
        // lasting.
        if (def->removeForGood != 0) def->disabled = 1;
    });
    ms_required.ForEach([](int slot) {
        IplDef* def = GetIplDef(slot);
        if (slot == 0 || def->disabled != 0) return;
        // A slot that is already loaded needs no request, but its mark is cleared all the same;
        // otherwise it would still count as wanted at the next position.
        if (def->loaded == 0) CStreaming::RequestModel(StreamIndexOf(slot), kStreamFlags);
        def->required = 0;
    });
    ms_required.ClearAll();
}

// The blocking counterpart of LoadIpls: it returns after the wanted slots near the position have
// been requested and the streaming queue has been worked off. With removeOthers, loaded slots that
// are not wanted go first, except those the streaming system keeps.
void CIplStoreI::EnsureIplsAreInMemory(const CVector& position, bool removeOthers) {
    if (CStreaming::ms_disableStreaming) return;
    SetIplsRequired(position, -1);
    if (CExtraArea::ms_bLoadIpls) SetIplsRequired(CExtraArea::ms_vPos, CExtraArea::ms_Area);
    if (removeOthers) {
        for (int slot = 1; slot < GetSize(); ++slot) {
            IplDef* def = GetIplDef(slot);
            if (def->loaded != 0 && def->required == 0 && !Kept(slot)) {
                CStreaming::RemoveModel(StreamIndexOf(slot));
                if (def->loaded != 0) RemoveIpl(slot);
            }
        }
    }
    const CVector2D point(position.x, position.y);
    for (int slot = 1; slot < GetSize(); ++slot) {
        IplDef* def = GetIplDef(slot);
        if (def->disabled != 0 || def->required == 0) continue;
        // The bounds are tested with a margin of IplStreamingDist, and the streaming record, not
        // def->loaded, tells whether the slot is in. A slot may be marked through the extra area
        // and still lie too far from this point to be waited for.
        if (def->bounds.IsInside(point, Loading::IplStreamingDist) && !StreamLoaded(slot)) {
            CStreaming::RequestModel(StreamIndexOf(slot), kStreamFlags);
            // The timer is stopped around the blocking load. Suspend and Resume must stay paired,
            // so no early exit may be put between them.
            CTimer::Suspend();
            CStreaming::LoadAllRequestedModels(true);
            CTimer::Resume();
        }
    }
    for (int slot = 1; slot < GetSize(); ++slot) {
        IplDef* def = GetIplDef(slot);
        if (def->disabled == 0) def->required = 0;
    }
    ms_required.ClearAll();
}

// Takes out what the slot placed and resets its record. The streaming record is not touched, which
// is why callers use CStreaming::RemoveModel first. The ranges steer the loops below, so they may
// be reset only at the end.
void CIplStoreI::RemoveIpl(int slot) {
    if (!IsValidSlot(slot)) return;
    IplDef* def = GetIplDef(slot);
    def->loaded = 0;
    ms_loaded.Clear(slot);
    auto nothing = [](auto*) {};
    RemoveRange(CPools::ms_pBuildingPool, def->buildingRange, slot, nothing);
    // Objects are searched through the whole pool and not through objectRange, so an object
    // carrying this slot number is found wherever it lies.
    if (CBasePool* objects = CPools::ms_pObjectPool) {
        const int count = objects->GetNumSlotsDerived();
        for (int i = 0; i < count; ++i) {
            auto* object = static_cast<CEntity*>(objects->GetSlotDerived(i, true));
            if (object == nullptr || object->m_nIplIndex != slot) continue;
            CWorld::Remove(object);
            delete object;
        }
    }
    RemoveRange(CPools::ms_pDummyPool, def->dummyRange, slot, nothing);
    RemoveRange(CPools::ms_pPropAnimPool, def->propRange, slot, [](CPropAnim* prop) {
        // The trigger keeps a pointer back to its prop. It is cleared before the prop is deleted,
        // and only if it still points to this one, so a trigger that has since taken another prop
        // keeps it.
        if (prop->m_pTrigger != nullptr && prop->m_pTrigger->m_pProp == prop) prop->m_pTrigger->m_pProp = nullptr;
    });
    // Placed projectiles go through their records; one without a record
    // (the table was full when it was placed) goes from the world directly.
    if (CPools::ms_pProjectilePool != nullptr) {
        auto* pool = CPools::ms_pProjectilePool;
        for (int i = def->projectileRange[0]; i <= def->projectileRange[1] && i < pool->GetSize(); ++i) {
            CProjectile* projectile = pool->GetSlot(i);
            if (projectile == nullptr || projectile->m_nIplIndex != slot) continue;
            const int record = projectile->GetProjectileInfoIndex();
            // The record must point back to this very projectile. If it belongs to another one,
            // removing by record would take the wrong projectile and leave this one in place.
            if (record >= 0 && CProjectileInfo::GetProjectile(record) == projectile) {
                CProjectileInfo::RemoveProjectile(record, false);
            } else {
                CWorld::Remove(projectile);
                delete projectile;
            }
        }
    }
    const auto s = static_cast<int8_t>(slot);
    g_TriggerManager.Remove(s);
    g_PointListManager.Remove(s);
    AiPaths().RemoveSlotAiData(slot);
    ResetIplDefAfterRemove(def);
}

// Drops the loaded slots except slot 0 and those the streaming system keeps.
void CIplStoreI::RemoveAllIpls() {
    for (int slot = 1; slot < GetSize(); ++slot) {
        if (GetIplDef(slot)->loaded == 0 || Kept(slot)) continue;
        CStreaming::RemoveModel(StreamIndexOf(slot));
        if (GetIplDef(slot)->loaded != 0) RemoveIpl(slot);
    }
}

// Removes triggers, point lists and AI data of the loaded slots but leaves their entities in the
// world. The slots stay marked as loaded, so LoadIpls does not request them again just to bring
// this data back.
void CIplStoreI::RemoveAllStreamedDATs() {
    for (int slot = 1; slot < GetSize(); ++slot) {
        if (GetIplDef(slot)->loaded == 0 || Kept(slot)) continue;
        const auto s = static_cast<int8_t>(slot);
        g_TriggerManager.Remove(s);
        g_PointListManager.Remove(s);
        AiPaths().RemoveSlotAiData(slot);
    }
}

// Reloads the loaded slots one by one, each being removed, requested and waited for before the
// next. Unlike RemoveAllIpls it does not pass over slots the streaming system keeps, since they
// come straight back.
void CIplStoreI::UnloadAndLoadIpls() {
    for (int slot = 1; slot < GetSize(); ++slot) {
        if (GetIplDef(slot)->loaded == 0) continue;
        CStreaming::RemoveModel(StreamIndexOf(slot));
        if (GetIplDef(slot)->loaded != 0) RemoveIpl(slot);
        CStreaming::RequestModel(StreamIndexOf(slot), kStreamFlags);
        CTimer::Suspend();
        CStreaming::LoadAllRequestedModels(true);
        CTimer::Resume();
    }
}

// The others wait for the position to want them: a full load now would
// place entities that the streaming records do not know are in.
void CIplStoreI::MeasureUnboundedSlots() {
    for (int slot = 0; slot < GetSize(); ++slot) {
        const IplDef* def = GetIplDef(slot);
        const CStreamingInfo* info = InfoOf(slot);
        // Only slots without bounds are read, because LoadIpl then takes its measuring branch.
        // Slots with no streaming record or an empty one have nothing to read. Slot 0 is included
        // here, unlike in the load and removal loops.
        if (!def->bounds.IsInvalid() || info == nullptr || info->m_size == 0) continue;
        // The record holds size and position in sectors, so both are multiplied by the sector size
        // to get bytes. The buffer lives for one slot only.
        const int bytes = static_cast<int>(info->m_size * CStreaming::kSectorSize);
        std::vector<char> buffer(static_cast<size_t>(bytes));
        CFileLoader::LoadScene(def->name, nullptr, slot, static_cast<int>(info->m_position * CStreaming::kSectorSize),
                               bytes, buffer.data());
    }
}
