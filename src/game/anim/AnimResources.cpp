/*
 * Backs the shared animation records: it looks up sockets, joints, animations, groups, weight sets
 * and IK chains, counts references on groups, frees memory and reads stored joint translations. A
 * model searches its own sockets first and falls back to its hierarchy's joints, so one index
 * range covers both. Group references decide when streaming is asked to drop a group, while
 * unloading nulls the data pointer of each animation in it, which is what lookups by hash test.
 * Arrays are freed only through the release paths, since clearing a hierarchy merely forgets its
 * pointers.
 */
#include "game/anim/AnimResources.h"

#include <cstring>
#include <strings.h>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/Maths.h"
#include "game/anim/KeyFrameSchemes.h"
#include "game/streaming/Streaming.h"

// Static storage is needed because the base socket's GetRotation returns a reference to it.
const CQuaternion AM_Socket::m_IdentityRot{0.0f, 0.0f, 0.0f, 1.0f};

// The reads are separate statements because C++ leaves the evaluation order of function arguments
// unspecified, and x, y, z must come off the stream in that order.
CVector AMReadVector(ByteReader& in) {
    const float x = in.F32();
    const float y = in.F32();
    const float z = in.F32();
    return CVector(x, y, z);
}

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

void AM_SocketOffSet::SetSocketDir(float x, float y, float z) {
    const float k = kPi * (1.0f / 180.0f);
    m_rotation.Set(Vector3(x * k, y * k, z * k));
}

// Converts radians to degrees in [0, 360): -pi/2 gains a full turn and comes out as 270.
void AM_SocketOffSet::GetSocketDir(float& x, float& y, float& z) const {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    m_rotation.Get(&a, &b, &c);
    float* angles[3] = {&a, &b, &c};
    for (float* v : angles) {
        if (*v < 0.0f) *v += 2.0f * kPi;
        *v = *v * 180.0f / kPi;
        // A tiny negative angle plus 2 pi can round to exactly a full turn, so 360 is folded back
        // to 0 here.
        if (*v >= 360.0f) *v -= 360.0f;
    }
    x = a;
    y = b;
    z = c;
}

// Reads fields strictly in stream order, with the layout depending on version. Success is tested
// only at the end, so a failed load has already overwritten the socket.
bool AM_SocketOffSet::LoadSocket(ByteReader& in, float version) {
    m_offset = AMReadVector(in);
    // A fourth float follows the offset; it is read only to keep the stream aligned.
    in.F32();
    if (version >= 1.02f) {
        const float qx = in.F32(), qy = in.F32(), qz = in.F32(), qw = in.F32();
        m_rotation.Set(qx, qy, qz, qw);
    } else {
        // Before 1.02 the rotation is stored as three angles in degrees, which SetSocketDir
        // converts.
        const CVector angles = AMReadVector(in);
        const float ax = angles.x, ay = angles.y, az = angles.z;
        SetSocketDir(ax, ay, az);
    }
    if (version > 1.0f) in.Skip(32);
    m_joint = static_cast<int32_t>(in.U32());
    // One byte longer than the stored name, so a name filling all 32 bytes still ends in a zero
    // for the hash.
    char name[33] = {};
    in.Bytes(name, 32);
    m_hash = HashUCstring(name);
    return in.Ok();
}

// Also run by the destructor. Nulling the pointers and the ownership flag makes a repeated call
// harmless; the clump and hierarchy are forgotten, not freed.
void AM_Model::Clear() {
    if (m_bOwnsArrays) {
        delete[] m_pSockets;
        delete[] m_pVectors;
    }
    m_nInstances = 0;
    m_nFlags = 0;
    m_pClump = nullptr;
    m_nValue = 0;
    m_pHierarchy = nullptr;
    m_nNameKey = 0;
    m_nHierarchyHash = 0;
    m_numSockets = 0;
    m_pSockets = nullptr;
    m_numVectors = 0;
    m_pVectors = nullptr;
    m_fValue = 0.0f;
    m_bOwnsArrays = false;
}

// With 3 sockets, n = 2 is the last socket and n = 5 is joint 2 of the hierarchy.
const AM_Socket* AM_Model::GetSocketAt(int n) const {
    if (n < 0) return nullptr;
    if (n < m_numSockets) return m_pSockets != nullptr ? &m_pSockets[n] : nullptr;
    return m_pHierarchy != nullptr ? m_pHierarchy->GetJoint(n - m_numSockets) : nullptr;
}

// The index uses the same numbering as GetSocketAt: with 3 sockets, joint 4 is reported as 7. It
// is left untouched when nothing matches.
const AM_Socket* AM_Model::GetSocket(uint32_t hash, unsigned int* index) const {
    for (int i = 0; i < m_numSockets && m_pSockets != nullptr; ++i) {
        if (m_pSockets[i].m_hash == hash) {
            if (index != nullptr) *index = static_cast<unsigned int>(i);
            return &m_pSockets[i];
        }
    }
    if (m_pHierarchy == nullptr) return nullptr;
    unsigned int joint = 0;
    const AM_Socket* found = m_pHierarchy->GetJoint(hash, &joint);
    if (found != nullptr && index != nullptr) *index = static_cast<unsigned int>(m_numSockets) + joint;
    return found;
}

// Frees nothing, so owned arrays must go through Release first or they leak.
void AM_Hierarchy::Clear() {
    m_pAnimations = nullptr;
    m_numAnimations = 0;
    m_pWeightSets = nullptr;
    m_numWeightSets = 0;
    m_nFlags = 0;
    m_nRefCount = 0;
    m_nNameHash = 0;
    m_szName[0] = '\0';
    m_numJoints = 0;
    m_pJoints = nullptr;
    m_nDefaultGroupSize = 0;
    m_numGroups = 0;
    m_pGroups = nullptr;
    m_pSkeletonTrans = nullptr;
    m_pIKChains = nullptr;
    m_numIKChains = 0;
    m_bOwnsArrays = false;
}

void AM_Hierarchy::Release() {
    for (unsigned int g = 0; g < m_numGroups && m_pGroups != nullptr; ++g) {
        // UnLoadAnimGroup returns early for a resident group, so the flag must go first for its
        // memory to be freed. This loop also has to precede the deletes below, because unloading
        // walks both the group and animation arrays.
        m_pGroups[g].m_nFlags &= static_cast<uint16_t>(~AM_AnimGroup::kResident);
        UnLoadAnimGroup(g);
    }
    for (unsigned int a = 0; a < m_numAnimations && m_pAnimations != nullptr; ++a) {
        delete[] m_pAnimations[a].m_pEvents;
    }
    delete[] m_pAnimations;
    for (unsigned int w = 0; w < m_numWeightSets && m_pWeightSets != nullptr; ++w) delete[] m_pWeightSets[w].m_pWeights;
    delete[] m_pWeightSets;
    delete[] m_pJoints;
    delete[] m_pGroups;
    delete[] m_pSkeletonTrans;
    delete[] m_pIKChains;
    Clear();
}

const AM_Socket* AM_Hierarchy::GetJoint(uint32_t hash, unsigned int* index) const {
    for (int i = 0; i < m_numJoints && m_pJoints != nullptr; ++i) {
        if (m_pJoints[i].m_hash == hash) {
            if (index != nullptr) *index = static_cast<unsigned int>(i);
            return &m_pJoints[i];
        }
    }
    return nullptr;
}

// Entries whose group is not loaded are skipped, so a later loaded entry with the same hash can
// still be found.
AM_Animation* AM_Hierarchy::GetAnimation(uint32_t hash, const char* name, unsigned int* index) {
    if (hash == 0 && name == nullptr) return nullptr;
    if (hash == 0) hash = HashUCstring(name);
    for (unsigned int i = 0; i < m_numAnimations && m_pAnimations != nullptr; ++i) {
        if (m_pAnimations[i].m_nNameHash == hash && m_pAnimations[i].IsLoaded()) {
            if (index != nullptr) *index = i;
            return &m_pAnimations[i];
        }
    }
    return nullptr;
}

AM_AnimGroup* AM_Hierarchy::GetAnimGroup(const char* name, int* index) {
    // Set up front so that a null name also yields -1; the other name lookups leave the index
    // unchanged on failure.
    if (index != nullptr) *index = -1;
    if (name == nullptr) return nullptr;
    for (unsigned int i = 0; i < m_numGroups && m_pGroups != nullptr; ++i) {
        if (strcasecmp(m_pGroups[i].m_szName, name) == 0) {
            if (index != nullptr) *index = static_cast<int>(i);
            return &m_pGroups[i];
        }
    }
    return nullptr;
}

AM_WeightSet* AM_Hierarchy::GetWeightSet(const char* name, unsigned int* index) {
    if (name == nullptr) return nullptr;
    for (unsigned int i = 0; i < m_numWeightSets && m_pWeightSets != nullptr; ++i) {
        if (strcasecmp(m_pWeightSets[i].m_szName, name) == 0) {
            if (index != nullptr) *index = i;
            return &m_pWeightSets[i];
        }
    }
    return nullptr;
}

AM_2B_IK_Chain* AM_Hierarchy::GetIKChain(const char* name, unsigned int* index) {
    if (name == nullptr) return nullptr;
    for (unsigned int i = 0; i < m_numIKChains && m_pIKChains != nullptr; ++i) {
        if (strcasecmp(m_pIKChains[i].m_szName, name) == 0) {
            if (index != nullptr) *index = i;
            return &m_pIKChains[i];
        }
    }
    return nullptr;
}

// Only counts; it does not load the group.
int AM_Hierarchy::AddRefToAnimGroup(unsigned int group) {
    AM_AnimGroup* g = GetAnimGroup(group);
    if (g == nullptr) return 2;
    ++g->m_nRefCount;
    return 0;
}

// A resident group with no references returns 0 and its unsigned count stays at 0 instead of
// wrapping. A nonzero keep drops the reference but leaves the group in streaming.
int AM_Hierarchy::RemoveRefFromAnimGroup(unsigned int group, int keep) {
    AM_AnimGroup* g = GetAnimGroup(group);
    if (g == nullptr) return 2;
    const bool resident = (g->m_nFlags & AM_AnimGroup::kResident) != 0;
    if (g->m_nRefCount == 0 && !resident) return 30;
    if (g->m_nRefCount > 0) --g->m_nRefCount;
    if (g->m_nRefCount == 0 && !resident && keep == 0) {
        const int index = CStreaming::GetIndexFromAGRName(g->m_szName);
        if (index >= 0) CStreaming::RemoveModel(index);
    }
    return 0;
}

// A nonzero timer stands for a held reference, which is dropped before the new time replaces it;
// no reference is added here. Seconds become whole milliseconds, so 2.5 stores 2500 and anything
// under 0.001 stores 0, meaning no timer.
void AM_Hierarchy::SetAnimGroupExpire(unsigned int group, float seconds) {
    AM_AnimGroup* g = GetAnimGroup(group);
    if (g == nullptr) return;
    if (g->m_nExpire != 0) RemoveRefFromAnimGroup(group, 0);
    g->m_nExpire = static_cast<int32_t>(seconds * 1000.0f);
}

// Returns 0 for a resident group too, although its memory stays.
int AM_Hierarchy::UnLoadAnimGroup(unsigned int group) {
    AM_AnimGroup* g = GetAnimGroup(group);
    if (g == nullptr) return 2;
    if ((g->m_nFlags & AM_AnimGroup::kResident) != 0) return 0;
    g->m_nFlags &= static_cast<uint16_t>(~AM_AnimGroup::kLoaded);
    g->m_bHoldsMemory = 0;
    // Remembered before the pointer is nulled: animations free their own blocks only when the
    // group had no shared one.
    const bool block = g->m_pBlock != nullptr;
    delete[] g->m_pBlock;
    g->m_pBlock = nullptr;
    for (unsigned int a = 0; a < m_numAnimations && m_pAnimations != nullptr; ++a) {
        AM_Animation& anim = m_pAnimations[a];
        if (anim.m_nGroup != group) continue;
        if (!block) delete[] anim.m_pOwnBlock;
        anim.m_pOwnBlock = nullptr;
        anim.m_pData = nullptr;
    }
    return 0;
}

// Out is zeroed first, so a missing key or missing data leaves a zero vector rather than stale
// values.
float AM_Hierarchy::GetTranslationFromKFOfAnim(const AM_Animation* animation, int joint, CVector* out,
                                              int k) const {
    if (out == nullptr) return 0.0f;
    *out = CVector(0.0f, 0.0f, 0.0f);
    if (animation == nullptr || animation->m_pData == nullptr) return 0.0f;
    const CAnimAnimation* data = animation->m_pData;
    const int id = data->m_nSchemeId;
    const int size = AMKeyFrames::FrameSize(id);
    if (size == 0) return 0.0f;
    float time = 0.0f;
    const bool isRoot = animation->IsAMRootNode(joint);
    if ((animation->m_nFlags & AM_Animation::kNoTranslation) != 0 && AMKeyFrames::HasTable(id)) {
        // Table records below first belong to the root, and those from first up to total to the
        // motion joint, which is the hierarchy's last. With first = 12 and total = 20, k = 0 reads
        // record 0 for the root and 12 for the motion joint; a negative k reads 11 and 19.
        const int first = animation->m_nTransFirst;
        const int total = AMKeyFrames::TableRecords(animation);
        if (isRoot) {
            const int r = k < 0 ? first - 1 : k;
            if (r >= 0 && r < first) *out = AMKeyFrames::TableTranslation(data, r);
        } else if (joint == m_numJoints - 1 && (animation->m_nFlags & AM_Animation::kMotionJoint) != 0) {
            const int r = k < 0 ? total - 1 : first + k;
            if (r >= first && r < total) {
                *out = AMKeyFrames::TableTranslation(data, r);
                // The record names the key frame it belongs to, and the time is decoded from that
                // frame; an out-of-range key leaves the time at 0.
                const uint32_t key = AMKeyFrames::TableKey(data, r);
                if (key < static_cast<uint32_t>(data->m_nNumFrames)) {
                    time = AMKeyFrames::DecodeTime(id, data->Frames() + static_cast<size_t>(key) * size);
                }
            }
        } else if (m_pSkeletonTrans != nullptr && joint >= 0 && joint < m_numJoints) {
            *out = m_pSkeletonTrans[joint];
        }
    } else {
        // Here k is an offset in frames added to the joint number, so k = 0 for joint 5 reads
        // frame 5.
        const int index = k < 0 ? (isRoot ? animation->m_nRootLastKey : animation->m_nOtherLastKey) : k + joint;
        if (index >= 0 && index < data->m_nNumFrames) {
            AMDecodedKF kf;
            AMKeyFrames::Decode(id, data->Frames() + static_cast<size_t>(index) * size, &kf);
            *out = kf.t;
        }
    }
    // Added last, so it applies to table and frame translations alike, and even when no key was
    // found.
    if (isRoot && (animation->m_nFlags & AM_Animation::kRootOffset) != 0) *out += animation->m_vRootOffset;
    return time;
}
