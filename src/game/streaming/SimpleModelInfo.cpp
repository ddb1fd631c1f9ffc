/*
 * Holds the single atomic of a simple model, takes its descriptions from fixed pools, and scrolls
 * texture offsets. Holding an atomic goes together with one reference on the model's texture
 * dictionary, taken in SetAtomic and released in RemoveQvlObject. Scrolling is limited by one bit
 * per model index, so a model steps once until ResetUpdatedUVAs clears the bits.
 */
#include "game/streaming/SimpleModelInfo.h"

#include "engine/render/scenegraph/Atomic.h"
#include "game/core/StreamingFocus.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"

uint32_t CSimpleModelInfo::m_UpdatedUVATable[kUpdatedUVWords];

CSimpleModelInfo::~CSimpleModelInfo() { RemoveQvlObject(); }

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* CSimpleModelInfo::operator new(size_t) noexcept {
    return CModelInfo::ms_simpleModelStore != nullptr ? CModelInfo::ms_simpleModelStore->New() : nullptr;
}

void CSimpleModelInfo::operator delete(void* p) {
    if (p != nullptr && CModelInfo::ms_simpleModelStore != nullptr)
        CModelInfo::ms_simpleModelStore->Delete(static_cast<CSimpleModelInfo*>(p));
}

void* CTimeModelInfo::operator new(size_t) noexcept {
    return CModelInfo::ms_timeModelStore != nullptr ? CModelInfo::ms_timeModelStore->New() : nullptr;
}

void CTimeModelInfo::operator delete(void* p) {
    if (p != nullptr && CModelInfo::ms_timeModelStore != nullptr)
        CModelInfo::ms_timeModelStore->Delete(static_cast<CTimeModelInfo*>(p));
}

void CSimpleModelInfo::SetAtomic(CAtomic* atomic) {
    // Without this test, setting the same atomic again would destroy it and then store the dead
    // pointer.
    if (atomic == m_pAtomic) return;
    DeleteQvlObject();
    m_pAtomic = atomic;
    // The release uses m_txdSlot as it is then, so the slot must not change while an atomic is
    // held.
    if (atomic != nullptr && m_txdSlot != -1) CTxdStore::AddRef(m_txdSlot);
}

void CSimpleModelInfo::DeleteQvlObject() {
    if (m_pAtomic == nullptr) return;
    CAtomic::Destroy(m_pAtomic);
    RemoveQvlObject();
}

// Lets go of the atomic without destroying it; DeleteQvlObject destroys it first.
void CSimpleModelInfo::RemoveQvlObject() {
    if (m_pAtomic == nullptr) return;
    m_pAtomic = nullptr;
    if (m_txdSlot != -1) CTxdStore::RemoveRef(m_txdSlot);
}

NrBase* CSimpleModelInfo::CreateInstance() {
    if (m_pAtomic == nullptr) return nullptr;
    // A unique model hands out its own atomic, not a copy, so the description and the instance
    // share it.
    if (IsUnique()) return m_pAtomic;
    return m_pAtomic->Clone();
}

NrBase* CSimpleModelInfo::GetQvlObject() { return m_pAtomic; }

float CSimpleModelInfo::GetLodDistance() const { return m_lodDistance * StreamingFocus().LodDistanceMultiplier(); }

CAtomic* CSimpleModelInfo::GetAtomicFromDistance(float d) const {
    return d < GetLodDistance() ? m_pAtomic : nullptr;
}

void CSimpleModelInfo::SetAnimUVInfo(signed char stepU, signed char stepV, signed char period) {
    m_uvStep[0] = stepU;
    m_uvStep[1] = stepV;
    m_uvPeriod = period;
    m_uvOffset[0] = m_uvOffset[1] = 0;
    m_uvCounter = 0;
}

bool CSimpleModelInfo::AdvanceUV(int modelIndex) {
    if (GetUpdatedUVA(modelIndex)) return false;
    SetUpdatedUVA(modelIndex, 1);
    // A negative period turns scrolling off, 0 moves on each permitted step, and 3 moves on every
    // third one.
    if (m_uvPeriod < 0) return false;
    if (m_uvPeriod > 0) {
        if (++m_uvCounter < m_uvPeriod) return false;
        m_uvCounter = 0;
    }
    for (int i = 0; i < 2; ++i) {
        int offset = m_uvOffset[i] + m_uvStep[i];
        // Wraps by 128: 120 plus a step of 10 gives 130, stored as 2. Exactly 128 or -128 is kept.
        if (offset > 128) offset -= 128;
        if (offset < -128) offset += 128;
        m_uvOffset[i] = static_cast<int16_t>(offset);
    }
    return true;
}

void CSimpleModelInfo::SetUpdatedUVA(int modelIndex, unsigned value) {
    if (modelIndex < 0 || modelIndex >= kNumModelInfos) return;
    // Index 70 lands in word 2, bit 6.
    const uint32_t bit = 1u << (modelIndex & 31);
    uint32_t& word = m_UpdatedUVATable[modelIndex >> 5];
    word = value != 0 ? word | bit : word & ~bit;
}

bool CSimpleModelInfo::GetUpdatedUVA(int modelIndex) {
    // An index out of range reads as already updated, which makes AdvanceUV stop before touching
    // the offsets.
    if (modelIndex < 0 || modelIndex >= kNumModelInfos) return true;
    return (m_UpdatedUVATable[modelIndex >> 5] >> (modelIndex & 31) & 1u) != 0;
}

void CSimpleModelInfo::ResetUpdatedUVAs() {
    for (uint32_t& word : m_UpdatedUVATable) word = 0;
}
