#include "game/streaming/TwoDEffect.h"

namespace {
// Made once and kept for the program's life.
CPool<C2dEffect>* s_pool = nullptr;
}  // namespace

// The textures belong to the dictionary they were found in (the shared
// "particle" one): the effect lets go of them without destroying them.
C2dEffect::~C2dEffect() {
    m_pTexture1 = nullptr;
    m_pTexture2 = nullptr;
}

void* C2dEffect::operator new(size_t) noexcept { return s_pool != nullptr ? s_pool->New() : nullptr; }

void C2dEffect::operator delete(void* p) {
    if (p != nullptr && s_pool != nullptr) s_pool->Delete(static_cast<C2dEffect*>(p));
}

C2dEffect* C2dEffect::Next() const {
    return m_next < 0 || s_pool == nullptr ? nullptr : s_pool->GetSlot(m_next);
}

int16_t C2dEffect::Slot() const {
    return s_pool == nullptr ? int16_t{-1} : static_cast<int16_t>(s_pool->GetIndexFromPool(this));
}

CPool<C2dEffect>* C2dEffect::GetPool() { return s_pool; }

void C2dEffect::InitPool() {
    if (s_pool == nullptr) {
        s_pool = new CPool<C2dEffect>(kPoolSize, "C2dEffect");
        return;
    }
    for (int i = 0; i < s_pool->GetSize(); ++i) {
        if (C2dEffect* effect = s_pool->GetSlot(i)) delete effect;
    }
}
