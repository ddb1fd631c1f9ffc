#pragma once
// The shared, read-only animation resources: skinned model descriptions,
// skeletons with their animation directory, groups, weight sets, sockets,
// events and two-bone IK chains. Loaded once, referenced by any number of
// animated objects.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "formats/AnimGroup.h"

class ByteReader;
class CClump;
struct AM_Hierarchy;
struct CAnimAnimation;

// Three floats of a file, in order.
CVector AMReadVector(ByteReader& in);

// A joint of a hierarchy, and the base of a model's sockets.
struct AM_Socket {
    uint32_t m_hash = 0;  // HashUCstring of the name

    AM_Socket() = default;
    AM_Socket(const AM_Socket&) = default;
    AM_Socket& operator=(const AM_Socket&) = default;
    virtual ~AM_Socket() = default;
    virtual CVector GetTranslation() const { return CVector(0.0f, 0.0f, 0.0f); }
    virtual const CQuaternion& GetRotation() const { return m_IdentityRot; }
    virtual void SetSocketDir(float, float, float) {}
    virtual void GetSocketDir(float& x, float& y, float& z) const { x = y = z = 0.0f; }

    int32_t m_joint = 0;

    // The socket's update flag: a socket of an entity off screen is not
    // worked out when the caller asks for that check.
    bool m_bUpdate = false;

    static const CQuaternion m_IdentityRot;
};

// A model's socket: a joint plus an offset translation and rotation.
struct AM_SocketOffSet : AM_Socket {
    CVector m_offset{0.0f, 0.0f, 0.0f};
    CQuaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};

    CVector GetTranslation() const override { return m_offset; }
    const CQuaternion& GetRotation() const override { return m_rotation; }
    // Angles in degrees, as Euler angles.
    void SetSocketDir(float x, float y, float z) override;
    // Each angle in [0, 360).
    void GetSocketDir(float& x, float& y, float& z) const override;
    // One socket record of a model file of the given version; false on a
    // short record.
    virtual bool LoadSocket(ByteReader& in, float version);
};

// A timed event of an animation; time is a fraction of the length.
struct AM_Event {
    float m_fTime = 0.0f;
    uint32_t m_nId = 0;
    uint32_t m_nType = 0;
    uint8_t m_aPayload[8] = {};  // type 1 only
    const uint8_t* Payload() const { return m_nType == 1 ? m_aPayload : nullptr; }
};

struct AM_WeightSet {
    char m_szName[32] = {};
    float* m_pWeights = nullptr;  // one per joint, owned by the hierarchy
    uint32_t m_nWeights = 0;
    float m_fValue = 0.3f;
    // -1 for a node beyond the set's weights.
    float GetWeight(unsigned int node) const {
        return m_pWeights != nullptr && node < m_nWeights ? m_pWeights[node] : -1.0f;
    }
};

struct AM_2B_IK_Chain {
    char m_szName[32] = {};
    uint32_t m_nMidJoint = 0;
    uint32_t m_nEndJoint = 0;
    float m_fMinReach = 0.0f;
    float m_fMaxReach = 1.0f;
};

struct AM_AnimGroup {
    enum : uint16_t { kLoaded = 0x1, kResident = 0x2 };
    int32_t m_nExpire = 0;  // ms left on a timed reference, 0 when none
    char m_szName[32] = {};
    uint16_t m_nFlags = 0;
    float m_fRefHeight = 0.0f;
    uint16_t m_nRefCount = 0;
    uint32_t m_nSize = 0;
    uint8_t m_bHoldsMemory = 0;
    uint8_t* m_pBlock = nullptr;
};

struct AM_Animation {
    enum : uint32_t {
        kQuant16 = formats::agr::kFlagQuant16,
        kPacked10 = formats::agr::kFlagPacked10,
        kRootMotion = formats::agr::kFlagRootMotion,
        kNoTranslation = formats::agr::kFlagNoTranslation,
        kMotionJoint = formats::agr::kFlagMotionJoint,
        kMotionTurn = 1u << 7,
        kRootOffset = 1u << 8,
        kRootIsJoint2 = 1u << 9,
    };
    // The stand-in's name for flag bit 9 (callers test it as the moving root).
    static constexpr uint32_t kMovingRoot = kRootIsJoint2;

    CAnimAnimation* m_pData = nullptr;  // null while the group is not loaded
    uint8_t* m_pOwnBlock = nullptr;     // the data's own block, outside a group block
    AM_Hierarchy* m_pHierarchy = nullptr;
    float m_fLength = 0.0f;
    float m_fBlendTime = 0.0f;
    uint32_t m_nNameHash = 0;
    uint32_t m_nFlags = 0;
    uint32_t m_nDataSize = 0;
    uint32_t m_nGroup = 0;
    AM_Event* m_pEvents = nullptr;
    uint16_t m_nEvents = 0;
    uint16_t m_nTransFirst = 0;
    uint16_t m_nTransSecond = 0;
    uint16_t m_nRootLastKey = 0;
    uint16_t m_nOtherLastKey = 0;
    int16_t m_nIndex = -1;
    CVector m_vRootOffset{0.0f, 0.0f, 0.0f};

    bool IsLoaded() const { return m_pData != nullptr; }
    // Joint 1, or joint 2 with flag bit 9.
    int GetRootJoint() const { return (m_nFlags & kRootIsJoint2) != 0 ? 2 : 1; }
    bool IsAMRootNode(int joint) const { return joint == GetRootJoint(); }
    const AM_Event* GetEvent(int index) const {
        return index >= 0 && index < m_nEvents && m_pEvents != nullptr ? &m_pEvents[index] : nullptr;
    }

    // The time in seconds at which the motion joint has turned by angle
    // degrees from start (end -1: the whole animation); -length when it
    // never does.
    float GetTimeAtAngle(float angle, float start, float end, float& startHeading, float& firstHeading,
                         float& endHeading) const;
    // The key frame of joint ending the key interval that holds fraction t;
    // -1 for a scheme without stored layout or no data.
    int findLastKFIndex(int joint, float t) const;
};

struct AM_Hierarchy {
    enum : uint32_t { kLoaded = 0x1, kCached = 0x2, kRegistered = 0x4, kAllGroupsLoaded = 0x10 };
    static constexpr int kMaxJoints = 64;

    AM_Animation* m_pAnimations = nullptr;
    unsigned int m_numAnimations = 0;
    AM_WeightSet* m_pWeightSets = nullptr;
    unsigned int m_numWeightSets = 0;
    uint32_t m_nFlags = 0;
    int32_t m_nRefCount = 0;
    uint32_t m_nNameHash = 0;
    char m_szName[64] = {};
    int m_numJoints = 0;
    AM_Socket* m_pJoints = nullptr;
    uint32_t m_nDefaultGroupSize = 0;
    unsigned int m_numGroups = 0;
    AM_AnimGroup* m_pGroups = nullptr;
    CVector* m_pSkeletonTrans = nullptr;
    AM_2B_IK_Chain* m_pIKChains = nullptr;
    unsigned int m_numIKChains = 0;

    // Whether the arrays above are this record's to free (set by LoadHXD).
    bool m_bOwnsArrays = false;

    AM_Hierarchy() = default;
    AM_Hierarchy(const AM_Hierarchy&) = delete;
    AM_Hierarchy& operator=(const AM_Hierarchy&) = delete;
    ~AM_Hierarchy() {
        if (m_bOwnsArrays) Release();
    }

    // Flagged loaded with its first group in memory: a later group streamed
    // in on its own flags the hierarchy as well, yet leaves the first unread.
    bool IsLoaded() const {
        return (m_nFlags & kLoaded) != 0 &&
               (m_pGroups == nullptr || m_numGroups == 0 || (m_pGroups[0].m_nFlags & AM_AnimGroup::kLoaded) != 0);
    }

    // Every field zero or empty; the arrays are not released.
    void Clear();
    // Frees the arrays and the groups' memory, then clears.
    void Release();

    const AM_Socket* GetJoint(int index) const {
        return index >= 0 && index < m_numJoints && m_pJoints != nullptr ? &m_pJoints[index] : nullptr;
    }
    const AM_Socket* GetJoint(uint32_t hash, unsigned int* index) const;
    const AM_Animation* GetAnimation(unsigned int index) const {
        return m_pAnimations != nullptr && index < m_numAnimations ? &m_pAnimations[index] : nullptr;
    }
    AM_Animation* GetAnimation(unsigned int index) {
        return m_pAnimations != nullptr && index < m_numAnimations ? &m_pAnimations[index] : nullptr;
    }
    // The first loaded animation of the hash (computed from name when 0);
    // null when both are absent.
    AM_Animation* GetAnimation(uint32_t hash, const char* name, unsigned int* index);
    AM_AnimGroup* GetAnimGroup(unsigned int index) {
        return m_pGroups != nullptr && index < m_numGroups ? &m_pGroups[index] : nullptr;
    }
    // Case-insensitive; index -1 when none.
    AM_AnimGroup* GetAnimGroup(const char* name, int* index);
    AM_WeightSet* GetWeightSet(unsigned int index) {
        return m_pWeightSets != nullptr && index < m_numWeightSets ? &m_pWeightSets[index] : nullptr;
    }
    AM_WeightSet* GetWeightSet(const char* name, unsigned int* index);
    AM_2B_IK_Chain* GetIKChain(const char* name, unsigned int* index);

    // Group references: 0, 2 for a bad index, 30 when none is held.
    int AddRefToAnimGroup(unsigned int group);
    int RemoveRefFromAnimGroup(unsigned int group, int keep);
    void SetAnimGroupExpire(unsigned int group, float seconds);
    int UnLoadAnimGroup(unsigned int group);

    // The stored translation of joint at key frame k (its last when k is
    // negative); the key time for a motion joint's table record, else 0.
    float GetTranslationFromKFOfAnim(const AM_Animation* animation, int joint, CVector* out, int k) const;
    float GetNodePosFromFirstFrameOfAnim(const AM_Animation* animation, int joint, CVector* out) const {
        GetTranslationFromKFOfAnim(animation, joint, out, 0);
        return 0.0f;
    }

    // Reads one hierarchy file: 0, 10 too new, 6 no memory, 31 corrupt
    // (named once), 29 no stream, 38 when the file does not open.
    int LoadHXD(const char* name, class BufferedStream* stream);
};

struct AM_Model {
    enum : uint32_t { kClumpLoaded = 0x1, kCached = 0x2, kRegistered = 0x4, kOutsideClump = 0x8 };

    int32_t m_nInstances = 0;
    uint32_t m_nFlags = 0;
    CClump* m_pClump = nullptr;
    uint32_t m_nValue = 0;
    const AM_Hierarchy* m_pHierarchy = nullptr;
    uint32_t m_nNameKey = 0;  // HashUCstring of the model's name
    uint32_t m_nHierarchyHash = 0;
    int m_numSockets = 0;
    AM_SocketOffSet* m_pSockets = nullptr;
    int m_numVectors = 0;
    CVector* m_pVectors = nullptr;
    float m_fValue = 0.0f;
    // Whether the arrays above are this record's to free.
    bool m_bOwnsArrays = false;

    AM_Model() = default;
    AM_Model(const AM_Model&) = delete;
    AM_Model& operator=(const AM_Model&) = delete;
    ~AM_Model() { Clear(); }
    void Clear();

    // Socket n of the model, or joint n - socket count of its hierarchy.
    const AM_Socket* GetSocketAt(int n) const;
    // The model's sockets first, then the hierarchy's joints (index =
    // socket count + joint); null when neither has the hash.
    const AM_Socket* GetSocket(uint32_t hash, unsigned int* index = nullptr) const;

    // Reads one model file: 0, 29 no stream, 10 too new, 6 no memory, 31
    // corrupt (named once). hierarchyName receives 64 characters.
    int LoadMXD(const char* name, class BufferedStream* stream, char* hierarchyName);
};
