#pragma once
// A small animated figure for the manager's tests: a three-joint chain
// (0 holds 1 holds 2) in a clump whose model's hierarchy has two resident
// animations of 2 s made by the project's group writer: 0 turns every joint
// about z from 0 to 90 degrees while the root joint (1) travels 1 unit
// along x; 1 holds every joint at 30 degrees.
#include <cmath>
#include <memory>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimTestData.h"

namespace animtest {

inline formats::AnimClip HoldClip(int joints, float degrees) {
    formats::AnimClip c;
    c.scheme = kScheme2x;
    c.duration = 2.0f;
    const float h = degrees * 3.14159265f / 360.0f;
    for (int j = 0; j < joints; ++j) {
        c.joints.push_back({Key(0.0f, 0, 0, std::sin(h), std::cos(h), 0, 0, 0.5f * j),
                            Key(1.0f, 0, 0, std::sin(h), std::cos(h), 0, 0, 0.5f * j)});
    }
    return c;
}

struct Figure {
    static constexpr int kJoints = 3;
    AM_Hierarchy h;
    AM_Model model;
    LoadedAnim clips[2];
    CClump* clump = nullptr;
    CAnimHierarchy* skeleton = nullptr;

    Figure() {
        AM_AnimTrack::Init();
        TwoClipHierarchy(h);
        h.m_numJoints = kJoints;
        h.m_pWeightSets = new AM_WeightSet[1];
        h.m_numWeightSets = 1;
        h.m_pWeightSets[0].m_pWeights = new float[kJoints]{1.0f, 1.0f, 1.0f};
        h.m_pWeightSets[0].m_nWeights = kJoints;
        const formats::AnimClip made[2] = {TurnClip(kScheme2x, kJoints), HoldClip(kJoints, 30.0f)};
        for (int i = 0; i < 2; ++i) {
            clips[i].Load(made[i]);
            h.m_pAnimations[i].m_pData = clips[i].anim.m_pData;
            clips[i].Describe(h.m_pAnimations[i]);
        }
        clump = new CClump;
        CFrame* root = new CFrame;
        clump->SetFrame(root);
        CFrame* body = new CFrame;
        root->AddChild(body);
        skeleton = CAnimHierarchy::Create(kJoints);
        const int32_t flags[kJoints] = {ANIMNODE_CHILD, ANIMNODE_CHILD, ANIMNODE_POP};
        for (int i = 0; i < kJoints; ++i) skeleton->GetNodeInfo()[i].m_nFlags = flags[i];
        body->SetAnimHierarchy(skeleton);
        skeleton->Attach(body);
        model.m_pHierarchy = &h;
        model.m_nFlags = AM_Model::kClumpLoaded | AM_Model::kOutsideClump;
        model.m_pClump = clump;
    }
    ~Figure() {
        model.m_pHierarchy = nullptr;
        model.m_pClump = nullptr;
        CClump::Destroy(clump);
        for (unsigned int i = 0; i < h.m_numAnimations; ++i) h.m_pAnimations[i].m_pData = nullptr;
    }
    // The local rotation the last blend gave joint j, as an angle about z in
    // degrees.
    float TurnOf(int j) const {
        const CAnimKeyFrame& k = skeleton->GetKeyFrames()[j];
        return 2.0f * std::atan2(k.m_q.z, k.m_q.w) * 180.0f / 3.14159265f;
    }
};

}  // namespace animtest
