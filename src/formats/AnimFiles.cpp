/*
 * Flattens the model, hierarchy and model list structs into bytes, field by field, through a
 * ByteWriter. The order of the writes is the file layout, and most lists go out as a count
 * followed by their elements. The version field decides which paddings and optional fields appear,
 * so it must match the layout the reader expects.
 */
#include "formats/AnimFiles.h"

#include "base/Hash.h"
#include "formats/ByteWriter.h"

namespace formats {

std::vector<uint8_t> WriteMxd(const MxdModel& m) {
    ByteWriter w;
    w.f32(m.version);
    w.u32(HashUCstring(m.name.c_str()));
    if (m.version <= 1.05f) w.zeros(4);
    w.u32(m.value);
    if (m.version <= 1.02f) w.zeros(64);
    w.fixed(m.hierarchy, 64);
    // No hierarchy is marked by 0, not by the hash of an empty string.
    w.u32(m.hierarchy.empty() ? 0 : HashUCstring(m.hierarchy.c_str()));
    w.u32(static_cast<uint32_t>(m.sockets.size()));
    for (const MxdSocket& s : m.sockets) {
        for (float f : s.offset) w.f32(f);
        w.f32(0.0f);
        if (m.version >= 1.02f) {
            for (float f : s.rotation) w.f32(f);
        } else {
            for (int i = 0; i < 3; ++i) w.f32(s.rotation[i]);
        }
        // At versions from 1.02 up a socket takes 16 + 16 + 32 + 4 + 32 = 100 bytes.
        if (m.version > 1.0f) w.zeros(32);
        w.u32(s.joint);
        w.fixed(s.name, 32);
    }
    if (m.version >= 1.04f) {
        w.u32(static_cast<uint32_t>(m.vectors.size()));
        for (const auto& v : m.vectors) {
            for (int i = 0; i < 3; ++i) w.f32(i < static_cast<int>(v.size()) ? v[i] : 0.0f);
            w.f32(0.0f);
        }
        // Left out when there are no vectors, even at versions that have it.
        if (m.version >= 1.05f && !m.vectors.empty()) w.f32(m.lastValue);
    }
    return w.data();
}

std::vector<uint8_t> WriteHxd(const HxdHierarchy& h) {
    ByteWriter w;
    w.f32(h.version);
    w.u32(HashUCstring(h.name.c_str()));
    w.u32(static_cast<uint32_t>(h.weightSets.size()));
    for (const HxdWeightSet& s : h.weightSets) {
        w.fixed(s.name, 32);
        w.u32(static_cast<uint32_t>(s.weights.size()));
        w.f32(s.value);
        for (float f : s.weights) w.f32(f);
    }
    w.u32(static_cast<uint32_t>(h.joints.size()));
    for (const std::string& j : h.joints) w.fixed(j, 32);
    w.u32(static_cast<uint32_t>(h.animations.size()));
    for (const HxdAnimation& a : h.animations) {
        w.f32(a.length);
        w.f32(a.blendTime);
        w.fixed(a.name, 64);
        w.u32(HashUCstring(a.name.c_str()));
        w.u32(a.flags);
        w.u32(a.dataSize);
        w.u32(a.group);
        // The count has 16 bits, so an animation must keep to 65535 events.
        w.u16(static_cast<uint16_t>(a.events.size()));
        for (const HxdEvent& e : a.events) {
            w.f32(e.time);
            w.u32(e.id);
            w.u32(e.type);
            // Events vary in size: 12 bytes, or 12 + 8 + 32 = 52 for type 1.
            if (e.type == 1) {
                w.bytes(e.payload, 8);
                w.zeros(32);
            }
        }
        w.u16(a.transFirst);
        w.u16(a.rootLastKey);
        w.u16(a.transSecond);
        w.u16(a.otherLastKey);
        // The padding grows with the version: 4 bytes up to 1.09, 8 up to 1.11 and 12 after that.
        w.zeros(4);
        if (h.version > 1.09f) w.zeros(4);
        if (h.version > 1.11f) w.zeros(4);
        for (float f : a.rootOffset) w.f32(f);
        w.f32(0.0f);
    }
    w.u32(static_cast<uint32_t>(h.groups.size()));
    for (const HxdGroup& g : h.groups) {
        w.fixed(g.name, 32);
        w.u32(g.size);
        if (h.version >= 1.11f) {
            w.zeros(32);
            w.f32(g.refHeight);
        }
    }
    // The skeleton has no count of its own: one row goes out per joint, with zeros where the row
    // or a coordinate is missing.
    for (size_t j = 0; j < h.joints.size(); ++j) {
        for (int i = 0; i < 3; ++i) {
            w.f32(j < h.skeleton.size() && i < static_cast<int>(h.skeleton[j].size()) ? h.skeleton[j][i] : 0.0f);
        }
        w.f32(0.0f);
    }
    w.u32(static_cast<uint32_t>(h.chains.size()));
    for (const HxdChain& c : h.chains) {
        w.fixed(c.name, 32);
        w.u32(c.mid);
        w.u32(c.end);
        w.f32(c.minReach);
        w.f32(c.maxReach);
    }
    w.u32(h.defaultGroupSize);
    return w.data();
}

std::vector<uint8_t> WriteMgr(const std::vector<MgrEntry>& entries) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(entries.size()));
    for (const MgrEntry& e : entries) {
        w.fixed(e.name, 64);
        // No length precedes the model, so the bytes must be one whole model for the next entry to
        // be found.
        w.append(e.mxd);
    }
    return w.data();
}

}  // namespace formats
