#pragma once
// The animation description files: skinned models (".MXD"), hierarchies
// (".HXD") and model lists (".MGR"); their layouts and writers. The
// animation registry reads them.
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// Names start-up and the disc share.
namespace anim {
// The main ped hierarchy (".HXD" added) and its group loaded first.
inline constexpr const char* kMainPedHierarchy = "ANIM/MAINPED";
inline constexpr const char* kPlayerGroup = "C_Player";
// The model lists start-up registers, in its order.
inline constexpr const char* kPedModelList = "models/peds/MXDs.MGR";
inline constexpr const char* kObjectModelList = "models/objects/MXDs.MGR";
inline constexpr const char* kVehicleModelList = "models/vehicles/MXDs.MGR";
inline constexpr const char* kWPropModelList = "models/wprops/MXDs.MGR";
inline constexpr const char* kAccessoryModelList = "models/accssory/MXDs.MGR";
// Sockets peds and held accessories are found by.
inline constexpr const char* kSocketRightHand = "RightHand";
inline constexpr const char* kSocketLeftHand = "LeftHand";
inline constexpr const char* kSocketRightFoot = "RightFoot";
inline constexpr const char* kSocketLeftFoot = "LeftFoot";
inline constexpr const char* kSocketPelvis = "Pelvis";
inline constexpr const char* kSocketRoot = "dummy";
}  // namespace anim

struct MxdSocket {
    std::string name;
    uint32_t joint = 0;
    float offset[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};  // quaternion; before 1.02 the first three are angles in degrees
};

struct MxdModel {
    float version = 1.06f;
    std::string name;  // hashed
    uint32_t value = 0;
    std::string hierarchy;
    std::vector<MxdSocket> sockets;
    std::vector<std::vector<float>> vectors;  // x, y, z each
    float lastValue = 0.0f;
};

std::vector<uint8_t> WriteMxd(const MxdModel& m);

struct HxdEvent {
    float time = 0.0f;
    uint32_t id = 0;
    uint32_t type = 0;
    uint8_t payload[8] = {};
};

struct HxdAnimation {
    std::string name;
    float length = 1.0f;
    float blendTime = 0.2f;
    uint32_t flags = 0;
    uint32_t dataSize = 0;
    uint32_t group = 0;
    std::vector<HxdEvent> events;
    uint16_t transFirst = 0;
    uint16_t rootLastKey = 0;
    uint16_t transSecond = 0;
    uint16_t otherLastKey = 0;
    float rootOffset[3] = {0, 0, 0};
};

struct HxdWeightSet {
    std::string name;
    float value = 0.3f;
    std::vector<float> weights;
};

struct HxdGroup {
    std::string name;
    uint32_t size = 0;
    float refHeight = 0.0f;
};

struct HxdChain {
    std::string name;
    uint32_t mid = 0;
    uint32_t end = 0;
    float minReach = 0.0f;
    float maxReach = 1.0f;
};

struct HxdHierarchy {
    float version = 1.12f;
    std::string name;  // hashed
    std::vector<HxdWeightSet> weightSets;
    std::vector<std::string> joints;
    std::vector<HxdAnimation> animations;
    std::vector<HxdGroup> groups;
    std::vector<std::vector<float>> skeleton;  // x, y, z per joint
    std::vector<HxdChain> chains;
    uint32_t defaultGroupSize = 0;
};

std::vector<uint8_t> WriteHxd(const HxdHierarchy& h);

// A model list: each entry a 64-byte name and that model's ".MXD" bytes.
struct MgrEntry {
    std::string name;
    std::vector<uint8_t> mxd;
};
std::vector<uint8_t> WriteMgr(const std::vector<MgrEntry>& entries);

}  // namespace formats
