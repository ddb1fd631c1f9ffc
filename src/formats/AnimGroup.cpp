/*
 * Encodes an animation clip into one binary block plus the values that describe it. The keys of
 * all joints are merged into a single playback order, each is packed in the layout of the clip's
 * scheme, and a key refers to its joint's previous key by position in that order. Schemes whose
 * frames carry no translation get separate translation records after the frames, for the root
 * joint and, if there is one, the motion joint.
 */
#include "formats/AnimGroup.h"

#include <algorithm>
#include <cmath>

#include "formats/ByteWriter.h"

namespace formats {

namespace {

// One key's place in the merged order, as indices into the clip's joints and that joint's keys.
struct Placed {
    int joint;
    int key;
    float need;  // when the interpolator needs it: the previous key's time
};

// Key times are fractions of the clip; 0.5 becomes 32768 here and 256 in the 9-bit form below.
uint16_t Time16(float t) { return static_cast<uint16_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 65535.0f)); }
uint32_t Time9(float t) { return static_cast<uint32_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 511.0f)); }
// The range is symmetric, so -32768 is not produced. At scale 1000, 1.5 becomes 1500 and the reach
// is 32.767 either way.
int16_t S16(float v, float scale) {
    return static_cast<int16_t>(std::clamp<long>(std::lround(v * scale), -32767, 32767));
}
// Sign and magnitude in bits bits.
uint32_t SignMag(float v, float scale, int bits, uint32_t* sign) {
    *sign = std::signbit(v) ? 1u : 0u;
    // Ten bits give 1023; larger magnitudes are held at that limit.
    const long max = (1L << bits) - 1;
    return static_cast<uint32_t>(std::clamp<long>(std::lround(std::fabs(v) * scale), 0, max));
}

// Fills 64 bits exactly: 11 for the previous key's position, 9 for the time, and a sign with 10
// bits of magnitude for each of the four parts. The position has room for 0 to 2047 only.
void Pack3xRot(uint32_t prev, float time, const float* q, uint32_t* w0, uint32_t* w1) {
    uint32_t sx, sy, sz, sw;
    const uint32_t mx = SignMag(q[0], 1023.0f, 10, &sx), my = SignMag(q[1], 1023.0f, 10, &sy);
    const uint32_t mz = SignMag(q[2], 1023.0f, 10, &sz), mw = SignMag(q[3], 1023.0f, 10, &sw);
    *w0 = (prev & 0x7FF) | (Time9(time) << 11) | (sx << 20) | (mx << 21) | (sy << 31);
    *w1 = my | (sz << 10) | (mz << 11) | (sw << 21) | (mw << 22);
}

}  // namespace

// Bytes per key, which must agree with what EncodeAnim writes: scheme 2x, for example, is 2 + 2 +
// 4 * 2 + 3 * 2 + 2 = 20. An unknown scheme gives 0.
int AnimSchemeFrameSize(int scheme) {
    switch (scheme) {
        case agr::kSchemeAMKeyFrame: return 36;
        case agr::kSchemeNoT: return 20;
        case agr::kScheme2xNoT: return 12;
        case agr::kScheme3xNoT: return 8;
        case agr::kScheme2x: return 20;
        case agr::kScheme3x: return 12;
        default: return 0;
    }
}

// Each joint must have at least two keys, since keys 0 and 1 are placed without a check, and its
// times must not decrease.
EncodedAnim EncodeAnim(const AnimClip& clip) {
    EncodedAnim out;
    const int joints = static_cast<int>(clip.joints.size());
    const int scheme = clip.scheme;
    const bool table = scheme == agr::kSchemeNoT || scheme == agr::kScheme2xNoT || scheme == agr::kScheme3xNoT;
    // Interpolator order: keys 0 and 1 of every joint, then the rest by the
    // time they are needed.
    std::vector<Placed> order;
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < joints; ++j) order.push_back({j, k, 0.0f});
    }
    std::vector<Placed> rest;
    for (int j = 0; j < joints; ++j) {
        for (int k = 2; k < static_cast<int>(clip.joints[j].size()); ++k) {
            rest.push_back({j, k, clip.joints[j][k - 1].time});
        }
    }
    // With times 0, 0.5, 1 for joint 0 and 0, 0.2, 0.6, 1 for joint 1, the first four places are
    // followed by joint 1 key 2 (0.2), joint 0 key 2 (0.5) and joint 1 key 3 (0.6). Stability
    // keeps a joint's own keys in order when times are equal.
    std::stable_sort(rest.begin(), rest.end(), [](const Placed& a, const Placed& b) { return a.need < b.need; });
    order.insert(order.end(), rest.begin(), rest.end());
    // The reverse of the order: joint and key to position. It must be complete before the frames
    // are written, as they store these positions.
    std::vector<std::vector<int>> indexOf(joints);
    for (int j = 0; j < joints; ++j) indexOf[j].assign(clip.joints[j].size(), 0);
    for (size_t i = 0; i < order.size(); ++i) indexOf[order[i].joint][order[i].key] = static_cast<int>(i);

    ByteWriter frames;
    for (const Placed& p : order) {
        const AnimKey& key = clip.joints[p.joint][p.key];
        // Key 0 has no predecessor and points at itself.
        const uint32_t prev = static_cast<uint32_t>(indexOf[p.joint][std::max(0, p.key - 1)]);
        switch (scheme) {
            case agr::kSchemeAMKeyFrame:
                frames.u16(static_cast<uint16_t>(prev));
                frames.u16(Time16(key.time));
                for (float f : key.t) frames.f32(f);
                frames.f32(0.0f);
                for (float f : key.q) frames.f32(f);
                break;
            case agr::kSchemeNoT:
                frames.u16(static_cast<uint16_t>(prev));
                frames.u16(Time16(key.time));
                for (float f : key.q) frames.f32(f);
                break;
            case agr::kScheme2xNoT:
            case agr::kScheme2x:
                frames.u16(static_cast<uint16_t>(prev));
                frames.u16(Time16(key.time));
                for (float f : key.q) frames.u16(static_cast<uint16_t>(S16(f, 32767.0f)));
                if (scheme == agr::kScheme2x) {
                    for (float f : key.t) frames.u16(static_cast<uint16_t>(S16(f, 1000.0f)));
                    // Pads the three 16-bit translation values to 8 bytes.
                    frames.u16(0);
                }
                break;
            case agr::kScheme3xNoT:
            case agr::kScheme3x: {
                uint32_t w0, w1;
                Pack3xRot(prev, key.time, key.q, &w0, &w1);
                frames.u32(w0);
                frames.u32(w1);
                if (scheme == agr::kScheme3x) {
                    uint32_t sx, sy, sz;
                    const uint32_t mx = SignMag(key.t[0], 100.0f, 10, &sx);
                    const uint32_t my = SignMag(key.t[1], 100.0f, 10, &sy);
                    // Z gets 9 bits so that the three values and their signs fit 32; it reaches
                    // 5.11, while x and y reach 10.23.
                    const uint32_t mz = SignMag(key.t[2], 100.0f, 9, &sz);
                    frames.u32(mx | (sx << 10) | (my << 11) | (sy << 21) | (mz << 22) | (sz << 31));
                }
                break;
            }
            default:
                break;
        }
    }
    ByteWriter records;
    // Appends one record per key of the joint, tagged with the key's position in the order, and
    // returns how many. A record takes 20 bytes for the unquantised scheme and 8 for the others.
    auto tableFor = [&](int joint) {
        for (size_t k = 0; k < clip.joints[joint].size(); ++k) {
            const AnimKey& key = clip.joints[joint][k];
            const int index = indexOf[joint][k];
            if (scheme == agr::kSchemeNoT) {
                records.u32(static_cast<uint32_t>(index));
                for (float f : key.t) records.f32(f);
                records.f32(0.0f);
            } else {
                records.u16(static_cast<uint16_t>(index));
                for (float f : key.t) records.u16(static_cast<uint16_t>(S16(f, 1000.0f)));
            }
        }
        return static_cast<uint16_t>(clip.joints[joint].size());
    };
    // The root's records must come first: both calls append to the same buffer, and only the two
    // counts tell them apart. The motion joint is the clip's last joint.
    if (table && clip.rootJoint < joints) out.transFirst = tableFor(clip.rootJoint);
    if (table && clip.motionJoint && joints > 0) out.transSecond = tableFor(joints - 1);

    if (clip.rootJoint < joints) out.rootLastKey = static_cast<uint16_t>(indexOf[clip.rootJoint].back());
    // The first joint that is not the root; a clip with only a root leaves otherLastKey at its
    // default.
    const int other = clip.rootJoint == 0 ? 1 : 0;
    if (other < joints) out.otherLastKey = static_cast<uint16_t>(indexOf[other].back());

    ByteWriter w;
    w.u32(0x414E494D);
    w.u32(1);
    w.zeros(8);
    w.u32(static_cast<uint32_t>(order.size()));
    w.f32(clip.duration);
    w.u32(static_cast<uint32_t>(scheme));
    w.append(frames.data());
    w.append(records.data());
    out.block = w.data();
    // The block's length less its first 8 bytes, as the header has 28. One root joint with two
    // keys in scheme 3xNoT and no motion joint gives 20 + 16 + 16 = 52, in a block of 60.
    out.dataSize = 20 + static_cast<uint32_t>(frames.size() + records.size());
    out.flags = (scheme == agr::kScheme2xNoT || scheme == agr::kScheme2x ? agr::kFlagQuant16 : 0u) |
                (scheme == agr::kScheme3xNoT || scheme == agr::kScheme3x ? agr::kFlagPacked10 : 0u) |
                (table ? agr::kFlagNoTranslation : 0u) | (clip.motionJoint ? agr::kFlagMotionJoint : 0u);
    return out;
}

}  // namespace formats
