/*
 * Builds perimeters and triggers from the placement reader's callbacks. Begin creates the object,
 * the setters fill it in, and End finishes it: a perimeter gets its corner points and bounding
 * box, a trigger may get its prop. The two loaders meet in g_pPerimeter, which the perimeter's
 * Begin sets and the trigger's Begin reads, so a perimeter has to be begun before the triggers
 * that use it. The slot in m_nSlot is copied during Begin and must be set by then.
 */
#include "game/world/IplWorldDataLoaders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Hash.h"
#include "game/flow/Game.h"
#include "game/weapons/PropFactory.h"
#include "game/world/DATManager.h"
#include "game/world/Perimeter.h"
#include "game/world/Trigger.h"

namespace {

constexpr int8_t kPlacementKind = 5;

// The name with a leading "_" when it has none, upper-cased.
void PlacementName(const char* name, int length, char (&out)[260]) {
    int n = 0;
    if (name == nullptr) name = "";
    // At most 255 characters are taken, so with the added underscore and the terminator no more
    // than 257 of the 260 bytes are used.
    length = std::clamp(length, 0, 255);
    if (name[0] != '_') out[n++] = '_';
    for (int i = 0; i < length && name[i] != '\0'; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out[n++] = c;
    }
    out[n] = '\0';
}

}  // namespace

void PerimeterLoaderImpl::Begin(const char* name, int length, uint32_t, float height, float depth, uint32_t n) {
    char placement[260] = {};
    if (name != nullptr) std::strncpy(placement, name, std::min<size_t>(static_cast<size_t>(std::max(length, 0)), 255));
    // Only whole pairs fit, and never more than the loader has room for.
    m_nValues = n;
    if (n > kMaxPairValues || n % 2 != 0) {
        // The cap comes first, then clearing the low bit rounds down to an even count: 7 values
        // become 6, and 23 become 20.
        m_nValues = std::min(n, kMaxPairValues) & ~1u;
        std::fprintf(stderr, "placement perimeter \"%s\": %u values, only %u are taken\n", placement, n, m_nValues);
    }
    // Clears what an earlier perimeter left, so an element that is never set counts as 0.
    std::fill(std::begin(m_aValues), std::end(m_aValues), 0.0f);
    m_pPerimeter = new Perimeter(-2);
    g_pPerimeter = m_pPerimeter;
    if (m_pPerimeter == nullptr) return;
    m_pPerimeter->SetPlacementName(placement[0] != '\0' ? placement : nullptr);
    m_pPerimeter->m_fHeight = height;
    m_pPerimeter->m_fDepth = depth;
    m_pPerimeter->m_nPlacementSlot = m_nSlot;
    m_pPerimeter->m_nKind = kPlacementKind;
}

void PerimeterLoaderImpl::SetPointsElement(int i, float value) {
    if (i >= 0 && static_cast<uint32_t>(i) < m_nValues) m_aValues[i] = value;
}

void PerimeterLoaderImpl::End() {
    // Without values there is no first pair to start the bounds from, so neither points nor a box
    // are set.
    if (m_pPerimeter == nullptr || m_nValues == 0) return;
    float minX = m_aValues[0], maxX = m_aValues[0], minY = m_aValues[1], maxY = m_aValues[1];
    for (uint32_t i = 0; i + 1 < m_nValues; i += 2) {
        const float x = m_aValues[i], y = m_aValues[i + 1];
        m_pPerimeter->AddPoint(CVector2D(x, y));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    m_pPerimeter->SetBoundingBox(minX, minY, maxX, maxY);
}

void TriggerLoaderImpl::Begin(const char* name, int length, uint32_t area) {
    char upper[260];
    PlacementName(name, length, upper);
    m_pTrigger = new Trigger(-2);
    m_bDoorTransition = Trigger::IsDoorTransition(upper);
    if (m_pTrigger == nullptr) return;
    m_pTrigger->m_nPlacementSlot = m_nSlot;
    m_pTrigger->m_nNameHash = HashUCstring(upper);
    m_pTrigger->m_nAreaCode = static_cast<int8_t>(area);
    m_pTrigger->m_pPerimeter = g_pPerimeter;
    m_pTrigger->m_nKind = kPlacementKind;
}

void TriggerLoaderImpl::SetPosn(float x, float y, float z) {
    if (m_pTrigger != nullptr) m_pTrigger->m_vecPosition = CVector(x, y, z);
}

void TriggerLoaderImpl::SetYawpitchroll(float yaw, float pitch, float roll) {
    if (m_pTrigger != nullptr) m_pTrigger->m_vecYawPitchRoll = CVector(yaw, pitch, roll);
}

void TriggerLoaderImpl::SetYaw(float degrees) {
    // Degrees become radians: 90 gives about 1.5708.
    if (m_pTrigger != nullptr) m_pTrigger->m_fYaw = degrees * 3.1415927f / 180.0f;
}

void TriggerLoaderImpl::SetZheight(float height) {
    if (m_pTrigger != nullptr) m_pTrigger->m_fHeightScale = height;
}

void TriggerLoaderImpl::SetIsMissionSpecific(float value) {
    // Zero does not clear a flag that is already set. End tests this flag, so the call has to come
    // before it.
    if (m_pTrigger != nullptr && value != 0.0f) m_pTrigger->m_nFlags |= Trigger::kFlagMissionSpecific;
}

void TriggerLoaderImpl::SetIsLocked(float value) {
    if (m_pTrigger != nullptr && value != 0.0f) m_pTrigger->m_nFlags |= Trigger::kFlagLocked;
}

void TriggerLoaderImpl::End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    Trigger* t = m_pTrigger;
    if (t == nullptr || (t->m_nFlags & Trigger::kFlagMissionSpecific) != 0) return;
    // A prop needs a perimeter with a placement model (-1 means none), and the trigger's area must
    // be the current one.
    if (t->m_pPerimeter == nullptr || t->m_pPerimeter->m_nPlacementModel == -1) return;
    if (t->m_nAreaCode != CGame::currArea) return;
    // interim(game/weapons): the prop attributes' seasons are not checked
    // until the props come.
    CreatePropFromTrigger(t, m_bDoorTransition, -1, true);
}
