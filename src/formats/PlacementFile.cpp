/*
 * Decodes the fixed-size instance records of binary placement files, checks the decoded values,
 * and builds whole files section by section. The decoders read big-endian fields at fixed offsets,
 * and the fault functions then give a fixed text or null. On the writing side a builder method
 * fills a local ByteWriter with a body and hands it to Section, which puts the tag in front and
 * raises the section count. Build joins header, count and collected sections, so sections come out
 * in the order the methods were called.
 */
#include "formats/PlacementFile.h"

#include <cmath>
#include <cstring>

#include "base/ByteReader.h"

namespace formats {

namespace {

// Copying the bits with memcpy gives the float without breaking C++'s aliasing rules, as a pointer
// cast would.
float F32At(const uint8_t* p) {
    const uint32_t bits = ByteReader::BE32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Area codes run 0 to 63; -1 is none.
constexpr float kLowestArea = -1.0f;
constexpr float kHighestArea = 63.0f;

template <size_t N>
bool AllFinite(const float (&values)[N]) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

const char* AreaFault(float area) {
    // The finite test has to come first: a NaN compares false with both bounds and would pass the
    // range test below.
    if (!std::isfinite(area)) return "a value that is not a finite number";
    // The upper bound is exclusive at 64, so a fraction that cuts down to a valid code passes:
    // 63.5 is let through and 64.0 is refused.
    if (area < kLowestArea || area >= kHighestArea + 1.0f) return "an area code out of range";
    return nullptr;
}

}  // namespace

// Reads up to raw + 119 with no length check, so the caller must hold a full record there. Values
// are taken as they stand; ObjectInstanceFault judges them afterwards.
void DecodeObjectInstance(const uint8_t* raw, ObjectInstanceFileObject& o) {
    o.modelIndex = static_cast<int32_t>(ByteReader::BE32(raw));
    o.areaCode = F32At(raw + 68);
    // The position fills bytes 72 to 83 and the next read starts at 96, which steps over the 12
    // scale bytes.
    for (int i = 0; i < 3; ++i) o.pos[i] = F32At(raw + 72 + 4 * i);
    for (int i = 0; i < 4; ++i) o.rotation[i] = F32At(raw + 96 + 4 * i);
    o.nearDrawDistance = F32At(raw + 112);
    o.collectibleKey = ByteReader::BE32(raw + 116);
}

void DecodeProjectileInstance(const uint8_t* raw, ProjectileInstanceFileObject& o) {
    o.modelIndex = static_cast<int32_t>(ByteReader::BE32(raw));
    o.areaCode = F32At(raw + 68);
    for (int i = 0; i < 3; ++i) o.pos[i] = F32At(raw + 72 + 4 * i);
    // Three angles end this record at byte 108, where an object goes on with a fourth rotation
    // part and two more fields.
    for (int i = 0; i < 3; ++i) o.angles[i] = F32At(raw + 96 + 4 * i);
}

const char* ObjectInstanceFault(const ObjectInstanceFileObject& o) {
    if (!AllFinite(o.pos) || !AllFinite(o.rotation) || !std::isfinite(o.nearDrawDistance))
        return "a value that is not a finite number";
    return AreaFault(o.areaCode);
}

const char* ProjectileInstanceFault(const ProjectileInstanceFileObject& o) {
    if (!AllFinite(o.pos) || !AllFinite(o.angles)) return "a value that is not a finite number";
    return AreaFault(o.areaCode);
}

// The length goes in one byte, so a string is cut at 255 bytes: one of 300 writes 255 and then its
// first 255 bytes. An empty string is a single zero byte.
void WriteLengthString(ByteWriter& w, const std::string& s) {
    const size_t n = s.size() < 255 ? s.size() : 255;
    w.u8(static_cast<uint8_t>(n));
    w.bytes(s.data(), n);
}

// Writes the 120 bytes that DecodeObjectInstance reads: 4 + 64 + 4 + 12 + 12 + 16 + 4 + 4. A field
// moved or resized here has to change there too.
void WriteObject(ByteWriter& w, const PlacedObject& o) {
    w.s32(o.model);
    w.zeros(64);
    w.f32(o.area);
    for (float p : o.pos) w.f32(p);
    w.f32(1);
    w.f32(1);
    w.f32(1);  // scale: not read
    for (float q : o.rotation) w.f32(q);
    w.f32(o.nearDraw);
    w.u32(o.collectible);
}

// No length is stored with the body, so the next tag can be found only by knowing how long this
// body's layout runs.
void PlacementBuilder::Section(PlacementTag tag, const ByteWriter& body) {
    m_sections.u32(tag);
    m_sections.append(body.data());
    ++m_nSections;
}

PlacementBuilder& PlacementBuilder::Instances(const std::vector<PlacedObject>& objects) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(objects.size()));
    for (const PlacedObject& o : objects) WriteObject(w, o);
    Section(kPlacementInst, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Projectiles(const std::vector<PlacedProjectile>& projectiles) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(projectiles.size()));
    for (const PlacedProjectile& p : projectiles) {
        w.s32(p.model);
        w.zeros(64);
        w.f32(p.area);
        for (float v : p.pos) w.f32(v);
        w.zeros(12);
        for (float a : p.angles) w.f32(a);
    }
    Section(kPlacementProj, w);
    return *this;
}

// Every object of the section gets the same key and id. They follow the 120-byte object and bring
// the record to the 128 bytes of kSpecObjectInstanceSize.
PlacementBuilder& PlacementBuilder::Special(const std::vector<PlacedObject>& objects, uint32_t key, int32_t id) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(objects.size()));
    for (const PlacedObject& o : objects) {
        WriteObject(w, o);
        w.u32(key);
        w.s32(id);
    }
    Section(kPlacementSpec, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Occlusion(const std::vector<std::vector<float>>& volumes) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(volumes.size()));
    for (const auto& v : volumes) {
        // A volume takes exactly seven floats whatever the vector holds: five values are followed
        // by two zeros, and a ninth is left out.
        for (size_t i = 0; i < 7; ++i) w.f32(i < v.size() ? v[i] : 0.0f);
    }
    Section(kPlacementOccl, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Props(const std::vector<std::string>& names) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(names.size()));
    for (const std::string& n : names) WriteLengthString(w, n);
    Section(kPlacementProp, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Triggers(const std::vector<PlacedTrigger>& triggers) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(triggers.size()));
    for (const PlacedTrigger& t : triggers) {
        WriteLengthString(w, t.name);
        w.u32(t.area);
        for (float v : t.pos) w.f32(v);
        for (float v : t.yawPitchRoll) w.f32(v);
        w.f32(t.yawDegrees);
        w.f32(t.height);
        w.f32(t.missionSpecific);
        w.f32(t.locked);
        w.zeros(12 + 20);
    }
    Section(kPlacementTrig, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Perimeters(const std::string& name, const std::vector<float>& values) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(0);
    w.f32(1.0f);
    w.f32(2.0f);
    // The count here is of single floats, not of points as in Rails: two x, y, z triples give 6.
    w.u32(static_cast<uint32_t>(values.size()));
    for (float v : values) w.f32(v);
    Section(kPlacementPerm, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Rails(const std::string& name, uint32_t area, const std::vector<float>& xyz) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(area);
    w.u32(static_cast<uint32_t>(xyz.size() / 3));
    // Testing i + 2 keeps the loop in step with the count above, since leftover values make no
    // point: 7 floats give a count of 2 and the loop stops after i = 3. It also avoids an unsigned
    // wrap on an empty vector.
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        w.f32(xyz[i]);
        w.f32(xyz[i + 1]);
        w.f32(xyz[i + 2]);
    }
    Section(kPlacementRail, w);
    return *this;
}

// Fills the points with made-up values: the seven floats of point p run from p * 10 to p * 10 + 6,
// so point 2 holds 20 to 26.
PlacementBuilder& PlacementBuilder::Paths(const std::string& name, uint32_t points) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(1);
    w.u32(2);
    w.u32(points);
    for (uint32_t p = 0; p < points; ++p) {
        for (int i = 0; i < 7; ++i) w.f32(static_cast<float>(p * 10 + i));
        w.u32(p);
        w.u32(0);
    }
    Section(kPlacementPthx, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Paths(const std::string& name, const std::vector<float>& xyz) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(1);
    w.u32(2);
    const uint32_t points = static_cast<uint32_t>(xyz.size() / 3);
    w.u32(points);
    for (uint32_t p = 0; p < points; ++p) {
        for (int i = 0; i < 3; ++i) w.f32(xyz[p * 3 + static_cast<uint32_t>(i)]);
        // These four floats and the two words after them keep a point at 36 bytes, the same layout
        // as in the other overload.
        for (int i = 0; i < 4; ++i) w.f32(0.0f);
        w.u32(p);
        w.u32(0);
    }
    Section(kPlacementPthx, w);
    return *this;
}

// Writes one list whose points differ only in the word after the four strings. The field order
// must match the overload below, which writes the same section from real data.
PlacementBuilder& PlacementBuilder::Pois(const std::string& name, uint32_t points) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(5);
    w.u32(points);
    for (uint32_t p = 0; p < points; ++p) {
        for (const char* s : {"F", "poi", "SIT", "STUDENT"}) WriteLengthString(w, s);
        w.u32(p);
        for (int i = 0; i < 6; ++i) w.f32(static_cast<float>(i));
        for (uint32_t i = 1; i <= 11; ++i) w.u32(i);
        w.f32(0.5f);
        w.u32(12);
        w.u32(13);
    }
    Section(kPlacementPois, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Pois(const std::vector<PlacedPoiList>& lists) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(lists.size()));
    for (const PlacedPoiList& list : lists) {
        WriteLengthString(w, list.name);
        w.u32(list.area);
        w.u32(static_cast<uint32_t>(list.points.size()));
        for (const PlacedPoi& p : list.points) {
            for (const std::string* s : {&p.gender, &p.name, &p.type, &p.pedType}) WriteLengthString(w, *s);
            w.u32(p.typeValue);
            for (float v : p.pos) w.f32(v);
            for (float v : p.yawPitchRoll) w.f32(v);
            for (uint32_t v : p.flags) w.u32(v);
            w.f32(p.radius);
            w.u32(p.ignorePopulation);
            w.u32(p.overrideLimit);
        }
    }
    Section(kPlacementPois, w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Points(const std::string& name, const std::string& pickup) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(2);
    for (int i = 0; i < 7; ++i) w.f32(static_cast<float>(i));
    WriteLengthString(w, "");
    WriteLengthString(w, pickup);
    WriteLengthString(w, "emitter");
    for (uint32_t i = 1; i <= 6; ++i) w.u32(i);
    WriteLengthString(w, "");
    WriteLengthString(w, "attrs");
    Section(kPlacementPont, w);
    return *this;
}

// The body is not checked, but it counts as a section like the others.
PlacementBuilder& PlacementBuilder::Raw(PlacementTag tag, const std::vector<uint8_t>& body) {
    ByteWriter w;
    w.append(body);
    Section(tag, w);
    return *this;
}

// Leaves the builder as it was, so it can be called again after more sections are added and then
// gives the longer file.
std::vector<uint8_t> PlacementBuilder::Build() const {
    ByteWriter w;
    w.fixed(kPlacementMagic, kPlacementHeaderSize);
    w.u32(m_nSections);
    w.append(m_sections.data());
    return w.data();
}

}  // namespace formats
