// Seasonal texture dictionaries: the marks that tell which dictionaries have
// seasonal variants and which models use them, and the swap of those models
// to the current season's variant.
#include <vector>

#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/core/ModelObjects.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/core/ModelIndices.h"

namespace {

// Models below this index never take part.
constexpr int kFirstSeasonalModel = 300;

// Each variant is looked for with its own season current, the way the
// game's own lookups will find it in that season.
constexpr int kWinterByte = 3;
constexpr int kSpringByte = 4;
constexpr int kFallByte = 2;

void Mark(int index, uint8_t marks) {
    if (CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index)) info->m_flags |= marks;
}

uint8_t Marks(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    return info == nullptr ? 0 : info->m_flags & STREAMFLAGS_SEASON_MARKS;
}

}  // namespace

void CStreaming::InitSeasonSwap() {
    MARROWFEN_TRACE("CStreaming::InitSeasonSwap");
    if (Loading::SkipTaggingSeasonalModels) {
        for (int slot = 0; slot < StreamIndex::kNumTxdSlots; ++slot)
            Mark(StreamIndex::kFirstTxd + slot, STREAMFLAGS_SEASON_MARKS);
        return;
    }
    for (int slot = 0; slot < StreamIndex::kNumTxdSlots; ++slot) {
        if (!CTxdStore::IsSlotInUse(slot)) continue;
        const unsigned hash = CTxdStore::GetHashName(slot);
        const int base = CTxdStore::FindTxdSlot(hash, kFallByte, kFallByte);
        if (base != slot) continue;  // each name once, through its base
        const int winter = CTxdStore::FindTxdSlot(hash, kWinterByte, kWinterByte);
        if (winter >= 0 && winter != base) {
            Mark(StreamIndex::kFirstTxd + base, STREAMFLAGS_SEASON_MARKS);
            Mark(StreamIndex::kFirstTxd + winter, STREAMFLAGS_SEASON_MARK3);
        }
        const int spring = CTxdStore::FindTxdSlot(hash, kSpringByte, kSpringByte);
        if (spring >= 0 && spring != base) {
            Mark(StreamIndex::kFirstTxd + base, STREAMFLAGS_SEASON_MARKS);
            Mark(StreamIndex::kFirstTxd + spring, STREAMFLAGS_SEASON_MARK4);
        }
    }
    StreamingStores& stores = GetStreamingStores();
    for (int model = kFirstSeasonalModel; model < StreamIndex::kFirstTxd; ++model) {
        if (stores.modelType(model) < 0) continue;
        const int txd = stores.modelTxdSlot(model);
        if (txd < 0 || txd >= StreamIndex::kNumTxdSlots) continue;
        if (Marks(StreamIndex::kFirstTxd + txd) != 0) Mark(model, STREAMFLAGS_SEASON_MARKS);
    }
}

void CStreaming::SeasonSwapTxd() {
    MARROWFEN_TRACE("CStreaming::SeasonSwapTxd");
    if (!initialized) return;
    ModelObjects().RemoveAllPickups();
    FlushRequestList();
    DeleteAllQvlObjects();
    RemoveAllUnusedModels();
    LoadInitialVehicles();

    // Each dictionary resolved once, however many models use it.
    std::vector<int> resolved(StreamIndex::kNumTxdSlots, -1);
    StreamingStores& stores = GetStreamingStores();
    for (int model = kFirstSeasonalModel; model < StreamIndex::kFirstTxd; ++model) {
        if (stores.modelType(model) < 0) continue;
        const int txd = stores.modelTxdSlot(model);
        if (txd < 0 || txd >= StreamIndex::kNumTxdSlots) continue;
        const int decides = Loading::SkipTaggingSeasonalModels ? StreamIndex::kFirstTxd + txd : model;
        if (Marks(decides) == 0) continue;
        if (resolved[txd] < 0) {
            const int slot = CTxdStore::FindTxdSlot(CTxdStore::GetHashName(txd), CTxdStore::GetSeason(txd));
            resolved[txd] = slot >= 0 ? slot : txd;
        }
        if (resolved[txd] != txd) stores.modelSetTxdSlot(model, resolved[txd]);
    }
    UpdateMemoryUsed();
    Update();
}
