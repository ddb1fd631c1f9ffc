/*
 * Writes small model and hierarchy files in memory with the formats writers, loads them through
 * LoadMXD and LoadHXD, and checks the fields, the defaults and the result codes. Model() and
 * Body() supply the sample contents, and the expected numbers in the tests are taken from them, so
 * a change there has to be carried into the checks and the byte offsets. The same content is
 * written at several versions to show which fields each version stores. Damaged copies of a good
 * file test how the loaders refuse truncation and oversized counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/BufferedStream.h"
#include "base/Hash.h"
#include "game/anim/AnimResources.h"
#include "formats/AnimFiles.h"

namespace {

// Returns the loader's own code, 0 for success. A caller that passes hierarchy gets the name of
// the model's hierarchy written there, so the buffer must have room for it; the version test gives
// 64 bytes.
int LoadMxd(AM_Model& m, const std::vector<uint8_t>& bytes, char* hierarchy = nullptr) {
    // The stream is the caller's to close, whatever the loader answers.
    BufferedStream* s = BufferedStream::OpenFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    const int r = m.LoadMXD("test", s, hierarchy);
    s->Close();
    return r;
}

// The name handed to LoadHXD is a path, while Body() writes plain "testbody" into the file. The
// difference lets a test tell which of the two ends up in m_szName.
int LoadHxd(AM_Hierarchy& h, const std::vector<uint8_t>& bytes) {
    BufferedStream* s = BufferedStream::OpenFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    const int r = h.LoadHXD("anim/testbody", s);
    s->Close();
    return r;
}

// Builds one model for any version. The socket's rotation is the same quarter turn in two forms:
// -90 degrees about z before 1.02, and from 1.02 the quaternion with z = sin(-45°) = -0.7071 and w
// = cos(-45°) = 0.7071.
formats::MxdModel Model(float version) {
    formats::MxdModel m;
    m.version = version;
    m.name = "figure";
    m.value = 77;
    m.hierarchy = "testbody";
    formats::MxdSocket hand;
    hand.name = "RightHand";
    hand.joint = 5;
    hand.offset[0] = 0.25f;
    hand.rotation[0] = 0.0f;
    hand.rotation[1] = 0.0f;
    hand.rotation[2] = version >= 1.02f ? -0.70710677f : -90.0f;
    hand.rotation[3] = version >= 1.02f ? 0.70710677f : 0.0f;
    m.sockets = {hand};
    // Set for every version, although they only come back from 1.04 (the vectors) and 1.05 (the
    // last value). The version test relies on this to see the older versions yield 0.
    m.vectors = {{1, 2, 3}, {4, 5, 6}};
    m.lastValue = 2.5f;
    return m;
}

TEST(AnimFiles, ModelFilesOfEveryVersionReadTheirFields) {
    for (float version : {1.0f, 1.02f, 1.03f, 1.04f, 1.05f, 1.06f}) {
        AM_Model m;
        char hierarchy[64] = {};
        ASSERT_EQ(LoadMxd(m, formats::WriteMxd(Model(version)), hierarchy), 0) << version;
        EXPECT_EQ(m.m_nNameKey, HashUCstring("figure"));
        EXPECT_EQ(m.m_nValue, 77u);
        EXPECT_STREQ(hierarchy, "testbody");
        EXPECT_EQ(m.m_nHierarchyHash, HashUCstring("testbody"));
        ASSERT_EQ(m.m_numSockets, 1);
        EXPECT_EQ(m.m_pSockets[0].m_joint, 5);
        // The file spells the name "RightHand", so this holds only if the stored hash does not
        // depend on case.
        EXPECT_EQ(m.m_pSockets[0].m_hash, HashUCstring("RIGHTHAND"));
        EXPECT_FLOAT_EQ(m.m_pSockets[0].GetTranslation().x, 0.25f);
        // For the older versions the expected rotation goes through SetSocketDir as well, so the
        // test checks that the loader converts angles the same way and does not fix the sign or
        // axis order itself.
        AM_SocketOffSet expected;
        if (version >= 1.02f) {
            expected.m_rotation.Set(0.0f, 0.0f, -0.70710677f, 0.70710677f);
        } else {
            expected.SetSocketDir(0.0f, 0.0f, -90.0f);  // older files store angles
        }
        EXPECT_FLOAT_EQ(m.m_pSockets[0].GetRotation().z, expected.m_rotation.z) << version;
        EXPECT_FLOAT_EQ(m.m_pSockets[0].GetRotation().x, expected.m_rotation.x) << version;
        EXPECT_EQ(m.m_numVectors, version >= 1.04f ? 2 : 0);
        EXPECT_EQ(m.m_fValue, version >= 1.05f ? 2.5f : 0.0f);
        // The model has no hierarchy attached here, so the socket must be found in the model's own
        // table.
        EXPECT_EQ(m.GetSocket(HashUCstring("RIGHTHAND")), &m.m_pSockets[0]);
    }
}

// Negative angles go in, but each angle read back must lie from 0 up to, not including, 360. Only
// the range is checked, because the trip through a quaternion may give back a different set of
// angles for the same turn.
TEST(AnimFiles, SocketDirectionsReadBackInAFullTurn) {
    for (float angle : {-90.0f, -10.0f, 45.0f}) {
        AM_SocketOffSet s;
        s.SetSocketDir(angle, 0.0f, 0.0f);
        float x, y, z;
        s.GetSocketDir(x, y, z);
        for (float v : {x, y, z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // A plain AM_Socket has no offset: its direction is zero and its rotation has w = 1. The
    // outputs start at 1, so a call that left them untouched would give a sum of 3.
    AM_Socket joint;
    float x = 1, y = 1, z = 1;
    joint.GetSocketDir(x, y, z);
    EXPECT_EQ(x + y + z, 0.0f);
    EXPECT_EQ(joint.GetRotation().w, 1.0f);
}

TEST(AnimFiles, ModelFileErrors) {
    AM_Model m;
    EXPECT_EQ(m.LoadMXD("none", nullptr, nullptr), 29);
    // 1.06 is the newest version accepted; anything later, such as 1.07, gives 10.
    EXPECT_EQ(LoadMxd(m, formats::WriteMxd(Model(1.07f))), 10);
    const std::vector<uint8_t> good = formats::WriteMxd(Model(1.06f));
    // Every truncation is refused without reading past the end.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        AM_Model t;
        // Each cut loads into a fresh model, so nothing carries over from the one before. The
        // socket count must be 0 afterwards even when the cut falls behind the socket table, so a
        // late failure has to undo what was already read.
        EXPECT_NE(LoadMxd(t, std::vector<uint8_t>(good.begin(), good.begin() + cut)), 0) << cut;
        EXPECT_EQ(t.m_numSockets, 0);
    }
    // A huge socket count is refused before anything is allocated.
    std::vector<uint8_t> huge = good;
    // Offset 80 is the first byte of the socket count, right behind the header fields added up
    // here.
    huge[4 + 4 + 4 + 64 + 4] = 0x7F;
    EXPECT_EQ(LoadMxd(m, huge), 1);
    // No vectors: the file ends after the count even at 1.06.
    formats::MxdModel none = Model(1.06f);
    none.vectors.clear();
    const std::vector<uint8_t> bytes = formats::WriteMxd(none);
    // 80 bytes of header, 4 for the socket count, 100 for the one socket and 4 for the vector
    // count make 188. The last value is missing from the sum because it is not written when there
    // are no vectors.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 64 + 4 + 4 + (16 + 16 + 32 + 4 + 32) + 4);
    // m has been through two refused loads by now, so this also shows that a failed load leaves
    // the model fit for another.
    EXPECT_EQ(LoadMxd(m, bytes), 0);
}

// The joint count sizes the weights, the joint names and the skeleton together, which lets the
// error test go to 64 and 65 joints without the tables disagreeing.
formats::HxdHierarchy Body(float version, int joints = 4) {
    formats::HxdHierarchy h;
    h.version = version;
    h.name = "testbody";
    formats::HxdWeightSet upper;
    upper.name = "Upper";
    upper.weights.assign(joints, 0.5f);
    h.weightSets = {upper};
    for (int j = 0; j < joints; ++j) h.joints.push_back("Joint" + std::to_string(j));
    formats::HxdAnimation idle;
    idle.name = "Idle";
    idle.length = 2.0f;
    idle.dataSize = 100;
    formats::HxdEvent step;
    step.time = 0.5f;
    step.id = 9;
    step.type = 1;
    step.payload[0] = 0xAB;
    formats::HxdEvent other;
    other.time = 0.75f;
    other.type = 2;
    idle.events = {step, other};
    idle.rootOffset[2] = 1.0f;
    // Walk starts as a copy of Idle and so keeps its length, data size and root offset; only the
    // name, the group and the empty event list differ.
    formats::HxdAnimation walk = idle;
    walk.name = "Walk";
    walk.group = 1;
    walk.events.clear();
    h.animations = {idle, walk};
    h.groups = {{"TB_Base", 100, 0.0f}, {"TB_Walk", 100, 0.9f}};
    // Joint j sits at height 0.1 * j, so joint 3 is expected at 0.3.
    for (int j = 0; j < joints; ++j) h.skeleton.push_back({0.0f, 0.0f, 0.1f * j});
    h.chains = {{"LeftLeg", 2, 3, 0.1f, 0.95f}};
    h.defaultGroupSize = 4096;
    return h;
}

TEST(AnimFiles, HierarchyFilesOfEveryVersionReadTheirTables) {
    for (float version : {1.09f, 1.10f, 1.11f, 1.12f}) {
        AM_Hierarchy h;
        ASSERT_EQ(LoadHxd(h, formats::WriteHxd(Body(version))), 0) << version;
        EXPECT_STREQ(h.m_szName, "anim/testbody");
        EXPECT_EQ(h.m_numJoints, 4);
        unsigned int index = 0;
        EXPECT_NE(h.GetJoint(HashUCstring("JOINT2"), &index), nullptr);
        EXPECT_EQ(index, 2u);
        ASSERT_EQ(h.m_numAnimations, 2u);
        // Lookup by index returns the table entry even though no group has been loaded, unlike the
        // lookup by name at the end of this loop.
        const AM_Animation* idle = h.GetAnimation(0u);
        EXPECT_EQ(idle->m_nNameHash, HashUCstring("Idle"));
        EXPECT_EQ(idle->m_nIndex, 0);
        ASSERT_EQ(idle->m_nEvents, 2);
        EXPECT_EQ(idle->GetEvent(0)->Payload()[0], 0xAB);
        // The second event has type 2 and carries no payload, so it must answer null and not point
        // at bytes of its neighbour.
        EXPECT_EQ(idle->GetEvent(1)->Payload(), nullptr);
        EXPECT_EQ(idle->m_vRootOffset.z, 1.0f);
        EXPECT_EQ(h.GetAnimation(1u)->m_nGroup, 1u);
        ASSERT_EQ(h.m_numGroups, 2u);
        int g = -2;
        EXPECT_NE(h.GetAnimGroup("tb_walk", &g), nullptr);
        EXPECT_EQ(g, 1);
        // Reference heights are read from 1.11 on; in older files the group keeps 0.
        EXPECT_EQ(h.m_pGroups[1].m_fRefHeight, version >= 1.11f ? 0.9f : 0.0f);
        EXPECT_FLOAT_EQ(h.m_pSkeletonTrans[3].z, 0.3f);
        EXPECT_NE(h.GetIKChain("leftleg", &index), nullptr);
        EXPECT_EQ(h.m_pIKChains[0].m_nEndJoint, 3u);
        EXPECT_EQ(h.m_nDefaultGroupSize, 4096u);
        EXPECT_NE(h.GetWeightSet("upper", &index), nullptr);
        // Animations of unloaded groups are passed over by name.
        EXPECT_EQ(h.GetAnimation(0, "Idle", &index), nullptr);
    }
}

// Without groups the loader makes a single one called "default", sized from the file's default
// group size of 4096. Without weight sets it makes one with a weight of 1 for each of the four
// joints, so index 0 exists in both tables.
TEST(AnimFiles, HierarchyDefaultsForMissingGroupsAndWeightSets) {
    formats::HxdHierarchy body = Body(1.12f);
    body.groups.clear();
    body.weightSets.clear();
    AM_Hierarchy h;
    ASSERT_EQ(LoadHxd(h, formats::WriteHxd(body)), 0);
    ASSERT_EQ(h.m_numGroups, 1u);
    EXPECT_STREQ(h.m_pGroups[0].m_szName, "default");
    EXPECT_EQ(h.m_pGroups[0].m_nSize, 4096u);
    ASSERT_EQ(h.m_numWeightSets, 1u);
    ASSERT_EQ(h.m_pWeightSets[0].m_nWeights, 4u);
    EXPECT_EQ(h.m_pWeightSets[0].m_pWeights[3], 1.0f);
}

TEST(AnimFiles, HierarchyFileErrors) {
    AM_Hierarchy h;
    EXPECT_EQ(h.LoadHXD("anim/missing", nullptr), 38);
    AM_Hierarchy newer;
    EXPECT_EQ(LoadHxd(newer, formats::WriteHxd(Body(1.13f))), 10);
    AM_Hierarchy wide;
    // 64 joints is the limit and still loads, as the next case shows; 65 gives 1, the same code as
    // the oversized counts below.
    EXPECT_EQ(LoadHxd(wide, formats::WriteHxd(Body(1.12f, 65))), 1) << "more than 64 joints";
    AM_Hierarchy full;
    EXPECT_EQ(LoadHxd(full, formats::WriteHxd(Body(1.12f, 64))), 0);
    const std::vector<uint8_t> good = formats::WriteHxd(Body(1.12f));
    for (size_t cut = 0; cut + 1 < good.size(); cut += 5) {
        AM_Hierarchy t;
        EXPECT_NE(LoadHxd(t, std::vector<uint8_t>(good.begin(), good.begin() + cut)), 0) << cut;
    }
    // Huge counts in each table.
    const size_t weightCount = 8;
    // These offsets follow Body()'s layout. The weight set count is at 8; the one set takes 32
    // bytes of name, 8 more and 16 for four floats, which puts the joint count at 68. Four joint
    // names of 32 bytes then put the animation count at 200.
    const size_t jointCount = 12 + 32 + 8 + 16;
    const size_t animCount = jointCount + 4 + 4 * 32;
    for (size_t at : {weightCount, jointCount, animCount}) {
        std::vector<uint8_t> huge = good;
        huge[at] = 0x40;
        AM_Hierarchy t;
        EXPECT_EQ(LoadHxd(t, huge), 1) << at;
    }
}

// Hierarchy joints are numbered after the model's own sockets. With one socket and four joints,
// index 1 is joint 0, index 4 is joint 3, and index 5 is past the end and gives null. h is
// declared first, so it outlives the model that points to it.
TEST(AnimFiles, ModelSocketsFallBackToTheHierarchysJoints) {
    AM_Hierarchy h;
    ASSERT_EQ(LoadHxd(h, formats::WriteHxd(Body(1.12f))), 0);
    AM_Model m;
    ASSERT_EQ(LoadMxd(m, formats::WriteMxd(Model(1.06f))), 0);
    m.m_pHierarchy = &h;
    EXPECT_EQ(m.GetSocketAt(1), h.GetJoint(0)) << "socket count selects joint 0";
    EXPECT_EQ(m.GetSocketAt(5), nullptr);
    unsigned int index = 0;
    EXPECT_EQ(m.GetSocket(HashUCstring("JOINT3"), &index), h.GetJoint(3));
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(m.GetSocket(HashUCstring("NOSUCH"), &index), nullptr);
}

}  // namespace
