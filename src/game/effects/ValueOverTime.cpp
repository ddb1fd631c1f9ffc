/*
 * Evaluates effect values that are either fixed or follow keyed curves. ValueOverTime packs its
 * source into one 16-bit word: a place in the shared element store, or the pool index of an
 * Interpolator it owns until Release. The Interpolator reads its keys from the same store and
 * remembers the current segment, its end and its slope between calls, so evaluating a curve
 * changes its state.
 */
#include "game/effects/ValueOverTime.h"

#include <cmath>

#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/InterpolatorElementStore.h"

float InterpolatorDefinition::T(int key) const {
    return InterpolatorElementStore::m_ArrayOfTs[static_cast<size_t>(m_nFirstT + key)];
}

float InterpolatorDefinition::V(int key, int component) const {
    // Values lie key after key: with first value 10 and 3 components, component 1 of key 2 is at
    // 10 + 6 + 1 = 17.
    return InterpolatorElementStore::m_ArrayOfValues[static_cast<size_t>(m_nFirstValue + key * GetDimentionCount() +
                                                                         component)];
}

void InterpolatorDefinition::GetNthKey(float* values, float* time, int n) const {
    for (int c = 0; c < GetDimentionCount(); ++c) values[c] = V(n, c);
    *time = T(n);
}

bool Interpolator::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const InterpolatorDefinition*>(definition);
    m_fSegmentEnd = 0.0f;
    m_fSlope = 0.0f;
    m_nState = 0;
    return true;
}

float Interpolator::GetVirtualTForLooping(float t) const {
    const InterpolatorDefinition& d = *m_pDefinition;
    const float s = d.T(d.GetStartLoopIndexOffset());
    const float length = d.T(d.GetStartLoopIndexOffset() + d.GetLoopingIndexCount()) - s;
    // A loop without length would divide by zero below, so the time is used as it is.
    if (length <= 0.0f) return t;
    const float end = d.LoopsForever() ? 500000.0f : s + length * static_cast<float>(d.m_nLoopCount);
    if (t < s) return t;
    if (t >= end) return t - end;
    const float x = (t - s) / length;
    // Folds the time back into the loop: with a start of 1 and a length of 2, t 6.5 is 2.75 loops
    // in and gives 1 + 2 * 0.75 = 2.5.
    return s + length * (x - std::floor(x));
}

void Interpolator::Interpolate(float* out, int k, float t) const {
    const InterpolatorDefinition& d = *m_pDefinition;
    const float t0 = d.T(k);
    const float f = (t - t0) / (d.T(k + 1) - t0);
    // Component 0 uses the cached slope, which must belong to segment k; the others work out their
    // own fraction.
    out[0] = d.V(k, 0) + (t - t0) * m_fSlope;
    for (int c = 1; c < d.GetDimentionCount(); ++c) out[c] = d.V(k, c) + (d.V(k + 1, c) - d.V(k, c)) * f;
}

void Interpolator::GetValueAtT(float* out, float t) {
    const InterpolatorDefinition& d = *m_pDefinition;
    const int dims = d.GetDimentionCount();
    for (int c = 0; c < dims; ++c) out[c] = 0.0f;
    int i = m_nState >> 1;
    // Shortcut for a curve still in its cached segment. Only the segment's end is tested, so it
    // counts on time not running back before the key.
    if ((m_nState & 1) != 0 && t < m_fSegmentEnd) {
        out[0] = d.V(i, 0) + (t - d.T(i)) * m_fSlope;
        return;
    }
    if (d.Loops()) t = GetVirtualTForLooping(t);
    const int n = d.GetNumberKeys();
    if (n == 0) return;
    const bool keysOnly = d.UsesValuesAtKeyTsOnly();
    // The key index sits above the flag bit: index 3 with the fast path on is stored as 7. Seven
    // bits limit the index to 127.
    auto setState = [&](int index, bool fast) { m_nState = static_cast<uint8_t>((index << 1) | (fast ? 1 : 0)); };
    auto copyKey = [&](int k) {
        for (int c = 0; c < dims; ++c) out[c] = d.V(k, c);
    };
    if (t <= d.T(0)) {
        setState(0, false);
        m_fSlope = 0.0f;
        m_fSegmentEnd = d.T(0);
        if (!keysOnly) copyKey(0);
        return;
    }
    if (t >= d.T(n - 1)) {
        m_fSlope = 0.0f;
        // A curve that gives values at its keys only yields the last one on the step that reaches
        // it, and zeros after that, because the stored index is then n - 1.
        if (!keysOnly || i != n - 1) copyKey(n - 1);
        setState(n - 1, false);
        return;
    }
    if (d.T(i) <= t && t < m_fSegmentEnd) {
        setState(i, false);
        // Still inside the segment already entered, a keys-only curve leaves the zeros written at
        // the top.
        if (!keysOnly) Interpolate(out, i, t);
        return;
    }
    // Stops at n - 2 so that key k + 1 exists. With keys at 0, 1 and 3, t 1 is not below key 1, so
    // k becomes 1: a time on a key belongs to the segment that starts there.
    int k = 0;
    while (k + 2 < n && !(t < d.T(k + 1))) ++k;
    m_fSlope = (d.V(k + 1, 0) - d.V(k, 0)) / (d.T(k + 1) - d.T(k));
    m_fSegmentEnd = d.T(k + 1);
    // The shortcut handles one component and an unfolded time, so curves with more components,
    // loops or keys-only values must take the full path.
    setState(k, dims == 1 && !d.Loops() && !keysOnly);
    Interpolate(out, k, t);
}

bool ValueOverTime::BuildFromDefinition(const ValueOverTimeDefinition* definition) {
    m_nDims = static_cast<uint8_t>(definition->GetDimentionCount());
    if (!definition->UsingInterpolator()) {
        m_nWord = definition->m_nWord;
        return true;
    }
    // Set before the pool is asked, so a failed build reads as zeros and has nothing to release.
    m_nWord = 0x8000 | kNoInterpolator;
    auto* interpolator = EffectResourceFactory::Create<Interpolator>(kResInterpolator);
    if (interpolator == nullptr) return false;
    const unsigned char type = formats::kFxInterpolator;
    interpolator->BuildFromDefinition(DefinitionManager::GetNTHDefinitionDataOfType(definition->GetIndex(), type));
    m_nWord = static_cast<uint16_t>(0x8000 | EffectResourceFactory::GetIndexOfResource(interpolator, kResInterpolator));
    return true;
}

void ValueOverTime::GetValueAtT(float* out, float t) {
    if ((m_nWord & 0x8000) == 0) {
        // With the top bit clear, bits 13 and 14 hold the component count and the low 13 bits the
        // first element: 0x6005 means 3 components from element 5.
        const int dims = (m_nWord >> 13) & 3;
        const size_t first = m_nWord & 0x1FFFu;
        for (int c = 0; c < dims; ++c) out[c] = InterpolatorElementStore::m_ArrayOfValues[first + static_cast<size_t>(c)];
        return;
    }
    Interpolator* interpolator = GetInterpolator();
    if (interpolator == nullptr) {
        for (int c = 0; c < m_nDims; ++c) out[c] = 0.0f;
        return;
    }
    interpolator->GetValueAtT(out, t);
}

void ValueOverTime::Release() {
    if ((m_nWord & 0x8000) == 0) return;
    if (Interpolator* interpolator = GetInterpolator()) EffectResourceFactory::ReleaseEffectResource(interpolator);
    // Forgetting the index makes a second Release do nothing, even if the pool has given the
    // interpolator to another value.
    m_nWord = 0x8000 | kNoInterpolator;
}

Interpolator* ValueOverTime::GetInterpolator() const {
    if ((m_nWord & 0x8000) == 0 || (m_nWord & 0x7FFF) == kNoInterpolator) return nullptr;
    return static_cast<Interpolator*>(EffectResourceFactory::GetNthEffectResourceOfType(m_nWord & 0x7FFF, kResInterpolator));
}

const InterpolatorDefinition* ValueOverTime::GetInterpolatorDefinitionIfExists() const {
    const Interpolator* interpolator = GetInterpolator();
    return interpolator != nullptr ? interpolator->m_pDefinition : nullptr;
}
