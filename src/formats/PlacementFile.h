#pragma once
// Builds binary placement files: a 19-byte header, the section count and the
// sections, each a tag (the name spelled backwards) and its body.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ByteWriter.h"

namespace formats {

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
    PlacementBuilder& Pois(const std::string& name, uint32_t points);
    PlacementBuilder& Points(const std::string& name, const std::string& pickup);
    // A section with any tag and raw body bytes.
    PlacementBuilder& Raw(const char* tag, const std::vector<uint8_t>& body);
    std::vector<uint8_t> Build() const;

private:
    void Section(const char* tag, const ByteWriter& body);
    ByteWriter m_sections;
    uint32_t m_nSections = 0;
};

void WriteLengthString(ByteWriter& w, const std::string& s);
void WriteObject(ByteWriter& w, const PlacedObject& o);

}  // namespace formats
