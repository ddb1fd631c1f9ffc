#include "writers/formats/PlacementWriter.h"

namespace formats {

void WriteLengthString(ByteWriter& w, const std::string& s) {
    const size_t n = s.size() < 255 ? s.size() : 255;
    w.u8(static_cast<uint8_t>(n));
    w.bytes(s.data(), n);
}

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

void PlacementBuilder::Section(const char* tag, const ByteWriter& body) {
    m_sections.bytes(tag, 4);
    m_sections.append(body.data());
    ++m_nSections;
}

PlacementBuilder& PlacementBuilder::Instances(const std::vector<PlacedObject>& objects) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(objects.size()));
    for (const PlacedObject& o : objects) WriteObject(w, o);
    Section("tsni", w);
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
    Section("jorp", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Special(const std::vector<PlacedObject>& objects, uint32_t key, int32_t id) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(objects.size()));
    for (const PlacedObject& o : objects) {
        WriteObject(w, o);
        w.u32(key);
        w.s32(id);
    }
    Section("ceps", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Occlusion(const std::vector<std::vector<float>>& volumes) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(volumes.size()));
    for (const auto& v : volumes) {
        for (size_t i = 0; i < 7; ++i) w.f32(i < v.size() ? v[i] : 0.0f);
    }
    Section("lcco", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Props(const std::vector<std::string>& names) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(names.size()));
    for (const std::string& n : names) WriteLengthString(w, n);
    Section("porp", w);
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
    Section("girt", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Perimeters(const std::string& name, const std::vector<float>& values) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(0);
    w.f32(1.0f);
    w.f32(2.0f);
    w.u32(static_cast<uint32_t>(values.size()));
    for (float v : values) w.f32(v);
    Section("mrep", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Rails(const std::string& name, uint32_t area, const std::vector<float>& xyz) {
    ByteWriter w;
    w.u32(1);
    WriteLengthString(w, name);
    w.u32(area);
    w.u32(static_cast<uint32_t>(xyz.size() / 3));
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        w.f32(xyz[i]);
        w.f32(xyz[i + 1]);
        w.f32(xyz[i + 2]);
    }
    Section("liar", w);
    return *this;
}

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
    Section("xhtp", w);
    return *this;
}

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
    Section("siop", w);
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
    Section("tnop", w);
    return *this;
}

PlacementBuilder& PlacementBuilder::Raw(const char* tag, const std::vector<uint8_t>& body) {
    ByteWriter w;
    w.append(body);
    Section(tag, w);
    return *this;
}

std::vector<uint8_t> PlacementBuilder::Build() const {
    ByteWriter w;
    w.fixed("IPL binary v1", 19);
    w.u32(m_nSections);
    w.append(m_sections.data());
    return w.data();
}

}  // namespace formats
