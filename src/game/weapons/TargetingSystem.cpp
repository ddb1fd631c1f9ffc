#include "game/weapons/TargetingSystem.h"

#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "game/tuning/PedButes.h"

namespace {
constexpr float kTurnHalf = 3.14159265f;
constexpr float kRadiansPerDegree = kTurnHalf / 180.0f;

const PlayerButes& Tuning() {
    static PlayerButes fallback = [] {
        PlayerButes b;
        b.Reset();
        return b;
    }();
    return PlayerButes::s_pPlayerButes != nullptr ? *PlayerButes::s_pPlayerButes : fallback;
}

float Wrapped(float a, float b) { return std::fabs(CGeneral::AngleDiff(a, b)); }
}  // namespace

void TargetingSystem::Clear() {
    m_state = TARGETING_IDLE;
    m_eyePos = CVector();
    m_aimDir = CVector();
    m_vecTargetDirOverride = CVector();
    m_overrideRange = -1.0f;
    m_bInterimManualLock = false;
    m_pCurrentTarget = nullptr;
    m_pInterimBestTarget = nullptr;
    m_pInterimDirTossTarget = nullptr;
    m_rangeMultiplier = 1.0f;
    m_rangeMultiplierWeapon = -1;
    m_lockTime = 0.0f;
}

void TargetingSystem::SetParams(float coneWidth, float pitchRatio, float firstPersonConeWidth, float distWeight,
                                float angleWeight, float range, float peripheralConeWidth, float peripheralPitchRatio,
                                float peripheralRange, float extra, bool allowDeadTargets) {
    m_coneHalfYaw = coneWidth / 2.0f;
    m_conePitchRatio = pitchRatio;
    m_firstPersonHalfYaw = firstPersonConeWidth / 2.0f;
    m_distWeight = distWeight;
    m_angleWeight = angleWeight;
    m_range = range;
    m_peripheralHalfYaw = peripheralConeWidth / 2.0f;
    m_peripheralPitchRatio = peripheralPitchRatio;
    m_peripheralRange = peripheralRange;
    m_extraParam = extra;
    m_allowDeadTargets = allowDeadTargets;
}

void TargetingSystem::SetTarget(CEntity* target) {
    if (target != nullptr) {
        SetCurrentTarget(target);
        m_state = TARGETING_SET;
    } else {
        m_pCurrentTarget = nullptr;
        m_state = TARGETING_IDLE;
    }
}

bool TargetingSystem::SetCurrentTarget(CEntity* target) {
    if (target == m_pCurrentTarget.Get()) return true;
    m_lockTime = 0.0f;
    m_pCurrentTarget = target;
    return true;
}

void TargetingSystem::SetAim(const CVector& origin, const CVector& eye, const CVector& direction) {
    m_aimOrigin = origin;
    m_eyePos = eye;
    m_aimDir = direction;
    m_aimYaw = CGeneral::GetYaw(direction);
    m_aimPitch = CGeneral::GetATanOfXY(std::sqrt(direction.x * direction.x + direction.y * direction.y), direction.z);
    m_halfYaw = m_bFirstPerson ? m_firstPersonHalfYaw : m_coneHalfYaw;
}

void TargetingSystem::AdvanceLock(float timeStep) {
    if (!m_bInterimManualLock || m_pCurrentTarget.Get() == nullptr) return;
    m_lockTime += std::floor(1000.0f * timeStep / 50.0f);
}

float TargetingSystem::GetAccuracyPercentage() const {
    const float full = Tuning().m_fFullAccuracyLockTime * 1000.0f;
    // A full-accuracy time of 0 or less would divide by nothing: full at once.
    if (!(full > 0.0f)) return 1.0f;
    // interim(game/weapons): the player's aim bonus is not added.
    const float accuracy = std::fmin(full, m_lockTime) / full;
    return accuracy > 1.0f ? 1.0f : accuracy;
}

float TargetingSystem::CalcRangeFactor() const {
    float factor = 1.0f;
    if (m_rangeMultiplierWeapon != -1 && m_rangeMultiplierWeapon == m_ownerWeapon) factor *= m_rangeMultiplier;
    return factor;
}

float TargetingSystem::TargetingConeScore(float range, float halfYaw, float halfPitch, float distance, float yaw,
                                          float pitch) const {
    if (distance > range) return kNoneScore;
    const float dyaw = Wrapped(yaw, m_aimYaw), dpitch = Wrapped(pitch, m_aimPitch);
    const float yawRatio = std::fabs(halfYaw) > FLT_EPSILON ? dyaw / halfYaw : 0.0f;
    const float pitchRatio = std::fabs(halfPitch) > FLT_EPSILON ? dpitch / halfPitch : 0.0f;
    if (yawRatio > 1.0f || pitchRatio > 1.0f) return kNoneScore;
    const bool coneMode = m_bTargetDirOverride;
    const float distWeight = coneMode ? Tuning().m_fSwitchConeDistanceWeight : m_distWeight;
    const float angleWeight = coneMode ? Tuning().m_fSwitchConeAngleWeight : m_angleWeight;
    return -distance * distWeight - 5.0f * angleWeight * yawRatio;
}

float TargetingSystem::TypeAdjusted(ETargetType type, float score, float distance) const {
    switch (type) {
        case TARGET_ATTACKER: return score;
        case TARGET_PROTECTED_ATTACKER: return score - 500.0f;
        case TARGET_HELD_PED:
        case TARGET_OBJECT: return score - 1500.0f;
        case TARGET_PROTECTED_PED:
            return score - (m_bInterimManualLock && distance < 6.0f ? 1000.0f : 1500.0f);
        case TARGET_DEAD_PED: return distance > 2.0f ? kNoneScore : score - 1500.0f;
        default: return score - 1000.0f;  // none, ped, mailbox
    }
}

float TargetingSystem::PeripheralScore(ETargetType type, float distance, float yaw, float pitch, float widthAngle,
                                       float heightAngle) const {
    if (IsInFirstPersonMode() || type == TARGET_MAILBOX || type == TARGET_OBJECT || type == TARGET_DEAD_PED) {
        return kNoneScore;
    }
    const float factor = CalcRangeFactor();
    const float range = m_overrideRange != -1.0f && m_peripheralRange > m_overrideRange ? m_overrideRange * factor
                                                                                          : m_peripheralRange * factor;
    const float base = m_peripheralHalfYaw / CalcFovFactor();
    float score = TargetingConeScore(range, base + widthAngle, base * m_peripheralPitchRatio + heightAngle, distance,
                                     yaw, pitch);
    if (score == kNoneScore) return kNoneScore;
    score -= 200.0f;
    const bool close = m_bInterimManualLock && distance <= 1.25f;
    switch (type) {
        case TARGET_ATTACKER: return score;
        case TARGET_PROTECTED_ATTACKER: return m_bInterimManualLock ? score - 500.0f : kNoneScore;
        case TARGET_PED:
        case TARGET_PROTECTED_PED: return close ? score : kNoneScore;
        case TARGET_HELD_PED: return close ? score - 500.0f : kNoneScore;
        default: return kNoneScore;
    }
}

float TargetingSystem::CalcTargetScore(ETargetType type, const CVector& position, float width, float height) const {
    const float fromEye = (position - m_eyePos).Magnitude();
    const CVector v = position - m_aimOrigin;
    const float distance = v.Magnitude();
    const float yaw = CGeneral::GetYaw(v);
    const float widthAngle = distance > 0.0f ? std::atan(width / (2.0f * distance)) : 0.0f;
    const float flat = std::sqrt(v.x * v.x + v.y * v.y);
    const float low = flat > 0.0f ? std::atan((v.z - height / 2.0f) / flat) : 0.0f;
    const float high = flat > 0.0f ? std::atan((v.z + height / 2.0f) / flat) : 0.0f;
    const float span = CGeneral::AngleDiff(low, high);
    const float heightAngle = std::fabs(span) / 2.0f;
    const float pitch = low + span / 2.0f;
    const float factor = CalcRangeFactor();
    const float range = (m_overrideRange != -1.0f ? m_overrideRange : m_range) * factor;

    if (m_bTargetDirOverride) {
        if (fromEye > m_range * factor) return kNoneScore;
        const float base = Tuning().m_fSwitchConeWidth * kRadiansPerDegree / 2.0f / CalcFovFactor();
        const float score = TargetingConeScore(range, base + widthAngle,
                                               base * Tuning().m_fSwitchConeHeightRatio + heightAngle, distance, yaw,
                                               pitch);
        return score == kNoneScore ? kNoneScore : TypeAdjusted(type, score, fromEye);
    }
    // Nothing far behind the aim is scored, however wide the cone.
    if (kTurnHalf - Wrapped(yaw, m_aimYaw) < Tuning().m_fRearExclusionAngle * kRadiansPerDegree / 2.0f) return kNoneScore;
    const float base = m_halfYaw / CalcFovFactor();
    const float score =
        TargetingConeScore(range, base + widthAngle, base * m_conePitchRatio + heightAngle, distance, yaw, pitch);
    if (score != kNoneScore) return TypeAdjusted(type, score, distance);
    return PeripheralScore(type, distance, yaw, pitch, widthAngle, heightAngle);
}
