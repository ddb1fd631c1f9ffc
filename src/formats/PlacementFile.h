#pragma once
// Binary placement files: a 19-byte header, the section count and the
// sections, each a tag (the name spelled backwards) and its body. The
// layout of the fixed-size instance records, their decoding and the
// record checks shared by every reader, and the writer.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"

namespace formats {

// A section tag: its four bytes in file order, as a big-endian word.
using PlacementTag = uint32_t;
constexpr PlacementTag MakePlacementTag(const char (&t)[5]) { return FourCC(t); }
constexpr PlacementTag kPlacementInst = MakePlacementTag("tsni");
constexpr PlacementTag kPlacementProj = MakePlacementTag("jorp");
constexpr PlacementTag kPlacementSpec = MakePlacementTag("ceps");
constexpr PlacementTag kPlacementOccl = MakePlacementTag("lcco");
constexpr PlacementTag kPlacementPerm = MakePlacementTag("mrep");
constexpr PlacementTag kPlacementTrig = MakePlacementTag("girt");
constexpr PlacementTag kPlacementPont = MakePlacementTag("tnop");
constexpr PlacementTag kPlacementPthx = MakePlacementTag("xhtp");
constexpr PlacementTag kPlacementProp = MakePlacementTag("porp");
constexpr PlacementTag kPlacementPois = MakePlacementTag("siop");
constexpr PlacementTag kPlacementRail = MakePlacementTag("liar");

constexpr const char* kPlacementMagic = "IPL binary v1";
constexpr uint32_t kPlacementHeaderSize = 19;
constexpr uint32_t kObjectInstanceSize = 120;
constexpr uint32_t kSpecObjectInstanceSize = 128;
constexpr uint32_t kProjectileInstanceSize = 108;

// The fields of the fixed-size records that the game uses.
struct ObjectInstanceFileObject {
    int32_t modelIndex = 0;
    float areaCode = 0.0f;
    float pos[3] = {};
    float rotation[4] = {};  // quaternion x, y, z, w
    float nearDrawDistance = 0.0f;
    uint32_t collectibleKey = 0;
};
struct SpecObjectInstanceFileObject : ObjectInstanceFileObject {
    uint32_t persistentKey = 0;
    int32_t persistentId = 0;
};
struct ProjectileInstanceFileObject {
    int32_t modelIndex = 0;
    float areaCode = 0.0f;
    float pos[3] = {};
    float angles[3] = {};  // degrees
};

// Model index, 64 bytes not used, area, position, 12 bytes not used (the
// scale), then the rotation, near draw distance and collectible key; raw
// holds kObjectInstanceSize bytes.
void DecodeObjectInstance(const uint8_t* raw, ObjectInstanceFileObject& o);
// As an object up to the position; then the three angles; raw holds
// kProjectileInstanceSize bytes.
void DecodeProjectileInstance(const uint8_t* raw, ProjectileInstanceFileObject& o);

// Why a decoded record cannot be placed, or null: every float must be a
// finite number, and the area code (stored as a float, used as a small
// integer) one of the areas or -1.
const char* ObjectInstanceFault(const ObjectInstanceFileObject& o);
const char* ProjectileInstanceFault(const ProjectileInstanceFileObject& o);

struct PlacedObject {
    int32_t model = 0;
    float area = 0.0f;
    float pos[3] = {};
    float rotation[4] = {0, 0, 0, 1};
    float nearDraw = 0.0f;
    uint32_t collectible = 0;
};

struct PlacedProjectile {
    int32_t model = 0;
    float area = 0.0f;
    float pos[3] = {};
    float angles[3] = {};
};

struct PlacedTrigger {
    std::string name;
    uint32_t area = 0;
    float pos[3] = {};
    float yawPitchRoll[3] = {};
    float yawDegrees = 0.0f;
    float height = 0.0f;
    float missionSpecific = 0.0f;
    float locked = 0.0f;
};

// One point of a point-of-interest list: its names, type value (the most
// peds), place and turn (yaw in degrees first), the eight single-period
// flags, lunch, morning and use-radius, the radius, the ignore-population
// flag and the override limit.
struct PlacedPoi {
    std::string gender;
    std::string name;
    std::string type;
    std::string pedType;
    uint32_t typeValue = 0;
    float pos[3] = {};
    float yawPitchRoll[3] = {};
    uint32_t flags[11] = {};
    float radius = 0.0f;
    uint32_t ignorePopulation = 0;
    uint32_t overrideLimit = 0;
};

struct PlacedPoiList {
    std::string name;
    uint32_t area = 0;
    std::vector<PlacedPoi> points;
};

class PlacementBuilder {
public:
    PlacementBuilder& Instances(const std::vector<PlacedObject>& objects);
    PlacementBuilder& Projectiles(const std::vector<PlacedProjectile>& projectiles);
    PlacementBuilder& Special(const std::vector<PlacedObject>& objects, uint32_t key, int32_t id);
    PlacementBuilder& Occlusion(const std::vector<std::vector<float>>& volumes);  // 7 values each
    PlacementBuilder& Props(const std::vector<std::string>& names);
    PlacementBuilder& Triggers(const std::vector<PlacedTrigger>& triggers);
    PlacementBuilder& Perimeters(const std::string& name, const std::vector<float>& values);
    PlacementBuilder& Rails(const std::string& name, uint32_t area, const std::vector<float>& xyz);
    PlacementBuilder& Paths(const std::string& name, uint32_t points);
    // A path through the given points (x, y, z each), unturned.
    PlacementBuilder& Paths(const std::string& name, const std::vector<float>& xyz);
    PlacementBuilder& Pois(const std::string& name, uint32_t points);
    PlacementBuilder& Pois(const std::vector<PlacedPoiList>& lists);
    PlacementBuilder& Points(const std::string& name, const std::string& pickup);
    // A section with any tag and raw body bytes.
    PlacementBuilder& Raw(PlacementTag tag, const std::vector<uint8_t>& body);
    std::vector<uint8_t> Build() const;

private:
    void Section(PlacementTag tag, const ByteWriter& body);
    ByteWriter m_sections;
    uint32_t m_nSections = 0;
};

void WriteLengthString(ByteWriter& w, const std::string& s);
void WriteObject(ByteWriter& w, const PlacedObject& o);

}  // namespace formats
