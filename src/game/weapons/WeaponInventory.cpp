#include "game/weapons/WeaponInventory.h"

#include <algorithm>

int CWeaponInventory::FindGetCount(int model) const {
    for (const Held& h : m_held) {
        if (h.model == model) return h.count;
    }
    return 0;
}

void CWeaponInventory::Add(int model, int count, bool, bool) {
    if (model < 0 || count <= 0) return;
    for (Held& h : m_held) {
        if (h.model == model) {
            h.count = count > INT32_MAX - h.count ? INT32_MAX : h.count + count;
            return;
        }
    }
    m_held.push_back({model, count});
}

void CWeaponInventory::Remove(int model, int count) {
    if (count <= 0) return;
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (m_held[i].model != model) continue;
        m_held[i].count -= std::min(count, m_held[i].count);
        if (m_held[i].count == 0) m_held.erase(m_held.begin() + static_cast<long>(i));
        return;
    }
}
