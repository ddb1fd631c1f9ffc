#pragma once
// Small animations made by the project's own group writer, loaded through the
// game's reader into a block the test owns.
#include <cstdint>
#include <vector>

#include "base/BufferedStream.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/KeyFrameSchemes.h"
#include "formats/AnimGroup.h"

namespace animtest {

inline formats::AnimKey Key(float time, float qx, float qy, float qz, float qw, float tx = 0, float ty = 0,
                            float tz = 0) {
    formats::AnimKey k;
    k.time = time;
    k.q[0] = qx; k.q[1] = qy; k.q[2] = qz; k.q[3] = qw;
    k.t[0] = tx; k.t[1] = ty; k.t[2] = tz;
    return k;
}

// A clip of `joints` joints turning about z from 0 to `turn` quarter turns
// (in three keys), the root travelling 1 unit in x.
inline formats::AnimClip TurnClip(int scheme, int joints, bool motionJoint = false) {
    formats::AnimClip c;
    c.scheme = scheme;
    c.duration = 2.0f;
    c.motionJoint = motionJoint;
    const float s = 0.70710677f;
    for (int j = 0; j < joints; ++j) {
        c.joints.push_back({Key(0.0f, 0, 0, 0, 1, 0, 0, 0.5f * j), Key(0.5f, 0, 0, 0.38268343f, 0.9238795f, 0.5f, 0, 0.5f * j),
                            Key(1.0f, 0, 0, s, s, 1.0f, 0, 0.5f * j)});
    }
    return c;
}

// Gives h (owning its arrays) one resident group holding two animations of
// 2 s with a 0.25 s default blend and no key frames.
inline void TwoClipHierarchy(AM_Hierarchy& h) {
    h.m_bOwnsArrays = true;
    h.m_pAnimations = new AM_Animation[2];
    h.m_numAnimations = 2;
    h.m_pGroups = new AM_AnimGroup[1];
    h.m_numGroups = 1;
    h.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
    for (int i = 0; i < 2; ++i) {
        h.m_pAnimations[i].m_fLength = 2.0f;
        h.m_pAnimations[i].m_fBlendTime = 0.25f;
        h.m_pAnimations[i].m_pHierarchy = &h;
        h.m_pAnimations[i].m_nIndex = static_cast<int16_t>(i);
    }
}

// An animation record and its loaded block.
struct LoadedAnim {
    AM_Animation anim;
    std::vector<uint8_t> block;
    formats::EncodedAnim encoded;

    bool Load(const formats::AnimClip& clip) {
        AMKeyFrames::RegisterSchemes();
        encoded = formats::EncodeAnim(clip);
        Describe(anim);
        anim.m_fLength = clip.duration;
        block.assign(encoded.dataSize + 16, 0);
        MemoryBufferedStream stream(encoded.block.data(), static_cast<int32_t>(encoded.block.size()));
        RV_AnimationManager::g_pCurAnim = &anim;
        anim.m_pData =
                RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), encoded.dataSize, &stream);
        RV_AnimationManager::g_pCurAnim = nullptr;
        return anim.m_pData != nullptr;
    }
    // What a hierarchy's record of this animation says of its data.
    void Describe(AM_Animation& a) const {
        a.m_nFlags = encoded.flags;
        a.m_nTransFirst = encoded.transFirst;
        a.m_nTransSecond = encoded.transSecond;
        a.m_nRootLastKey = encoded.rootLastKey;
        a.m_nOtherLastKey = encoded.otherLastKey;
        a.m_nDataSize = encoded.dataSize;
    }
    const uint8_t* Frame(int i) const {
        return anim.m_pData->Frames() + static_cast<size_t>(i) * AMKeyFrames::FrameSize(anim.m_pData->m_nSchemeId);
    }
};

}  // namespace animtest
