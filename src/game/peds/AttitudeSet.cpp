/*
 * Keeps one attitude per faction id and turns ped types into those ids. The plain set stores
 * values as given; the variable set adds a signed provocation count per id, which reads fold into
 * the stored value and which Update moves back towards zero. Methods that take a ped type compare
 * the id from GetFactionId with kNumFactionIds before indexing, because kNoFaction lies one past
 * the end of the arrays.
 */
#include "game/peds/AttitudeSet.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Timer.h"
#include "formats/AttitudeFile.h"
#include "game/peds/PedEnums.h"

int CAttitudeSet::GetFactionId(int pedType) {
    if (pedType >= PedTypeEnum::PREFECT && pedType <= PedTypeEnum::GRISP) return pedType;
    if (pedType == PedTypeEnum::PLAYER1) return 12;
    return kNoFaction;
}

void CAttitudeSet::Clear() { std::fill(std::begin(m_attitudes), std::end(m_attitudes), kNoOwnAttitude); }

void CAttitudeSet::SetAttitudeTo(int pedType, int attitude) {
    const int id = GetFactionId(pedType);
    if (id < kNumFactionIds) m_attitudes[id] = attitude;
}

int CAttitudeSet::GetAttitudeTo(int pedType) const {
    const int id = GetFactionId(pedType);
    return id < kNumFactionIds ? m_attitudes[id] : kDispassionate;
}

void CVariableAttitudeSet::SetAttitudeTo(int pedType, int attitude) {
    CAttitudeSet::SetAttitudeTo(pedType, attitude);
    const int id = GetFactionId(pedType);
    // The count goes back to zero so that an attitude of 0..4 reads back exactly as it was set.
    if (id < kNumFactionIds) m_deterioration[id] = 0;
}

// With a stored 2 and a count of -7 the result is 2 - 2 = 0, and the clamp holds it there however
// far the count falls.
int CVariableAttitudeSet::GetAttitudeTo(int pedType) const {
    const int id = GetFactionId(pedType);
    if (id >= kNumFactionIds) return kDispassionate;
    // Truncating division: -2 costs nothing yet, -3 one step.
    return std::clamp(m_attitudes[id] + m_deterioration[id] / 3, 0, 4);
}

void CVariableAttitudeSet::DeteriorateAttitudeTo(int pedType) {
    const int id = GetFactionId(pedType);
    if (id < kNumFactionIds) --m_deterioration[id];
}

void CVariableAttitudeSet::Update() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Unsigned subtraction keeps the interval right when the millisecond clock wraps. A long gap
    // still recovers only one step, since the stamp jumps to now.
    if (now - m_lastUpdateTime < kRecoveryMs) return;
    m_lastUpdateTime = now;
    for (int32_t& d : m_deterioration) {
        if (d < 0) ++d;
        else if (d > 0) --d;
    }
}

void CVariableAttitudeSet::LoadAttitudes(const formats::AttitudeLine& line, const char* file) {
    bool told = false;
    for (int i = 0; i < kNumFactionIds; ++i) {
        const std::string& name = line.names[i];
        m_attitudes[i] = AttitudeEnum::GetType(name.c_str());
        if (m_attitudes[i] < 0 && !name.empty() && !told) {
            std::fprintf(stderr, "%s: line %d: \"%s\" is not an attitude\n", file, line.line, name.c_str());
            told = true;
        }
    }
}

void CVariableAttitudeSet::ResetDeterioration() { std::fill(std::begin(m_deterioration), std::end(m_deterioration), 0); }
