/*
 * Unpacks, blends, loads and registers the key frames of six storage schemes. Frames stay in
 * memory in their big-endian packed form, and Decode turns one into a common AMDecodedKF each time
 * it is needed. Interpolation decodes a key pair, chooses where the translation comes from, and
 * passes both to AMBlendKeyFrames. The current animation, joint and skeleton translations come
 * from globals of RV_AnimationManager, so these must be set before an interpolation, and the
 * animation also before a size query or read.
 */
#include "game/anim/KeyFrameSchemes.h"

#include <cmath>
#include <cstring>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"

namespace {

float F32At(const uint8_t* p) {
    const uint32_t bits = ByteReader::BE32(p);
    float f;
    // Copying the bits avoids the aliasing and alignment trouble of casting the pointer to float.
    std::memcpy(&f, &bits, 4);
    return f;
}

// The cast to int16_t has to come before the one to float, so that 0xFFFF becomes -1 and not
// 65535.
float S16At(const uint8_t* p) { return static_cast<float>(static_cast<int16_t>(ByteReader::BE16(p))); }

// Sign and magnitude, not two's complement: magnitude 0 with the sign set
// is negative zero.
float SignMag(uint32_t mag, uint32_t sign, float scale) {
    // A magnitude of 250 with the sign set and a scale of 100 gives -2.5.
    const float v = static_cast<float>(mag) / scale;
    return sign != 0 ? -v : v;
}

// The packed rotations' 10-bit magnitudes over 1023, looked up (each entry
// the exact quotient, so 1023 is exactly 1).
struct Mag10Table {
    float v[1024];
    Mag10Table() {
        for (int i = 0; i < 1024; ++i) v[i] = static_cast<float>(i) / 1023.0f;
    }
};
// Filled during static initialisation, so packed rotations must not be decoded from another file's
// static initialisers.
const Mag10Table g_mag10;

float SignMag10(uint32_t mag, uint32_t sign) {
    // The mask keeps the index inside the 1024 entries.
    const float v = g_mag10.v[mag & 0x3FFu];
    return sign != 0 ? -v : v;
}

// A translation record of the rotation-only schemes' table.
struct TableRecord {
    // The index of the key frame this translation belongs to.
    uint32_t key;
    CVector t;
};

// The 8-byte record holds a 16-bit key and three signed thousandths, so a raw 1500 is 1.5 and the
// range ends near 32.77. The larger record holds a 32-bit key and three floats. The index is not
// checked against the table's end.
TableRecord ReadRecord(const uint8_t* table, int recSize, int i) {
    const uint8_t* p = table + static_cast<size_t>(i) * static_cast<size_t>(recSize);
    if (recSize == 8) {
        return {ByteReader::BE16(p), CVector(S16At(p + 2) * 0.001f, S16At(p + 4) * 0.001f, S16At(p + 6) * 0.001f)};
    }
    return {ByteReader::BE32(p), CVector(F32At(p + 4), F32At(p + 8), F32At(p + 12))};
}

// Looks A's key index up from start; A's record and the next (the same one
// when A's is the last). False when no record names the key.
bool FindTablePair(const AM_Animation* anim, int schemeId, uint32_t keyA, int start, CVector* ta, CVector* tb) {
    const CAnimAnimation* data = anim->m_pData;
    const int size = AMKeyFrames::FrameSize(schemeId);
    const int recSize = AMKeyFrames::TableRecordSize(schemeId);
    const uint8_t* table = data->Frames() + static_cast<size_t>(data->m_nNumFrames) * static_cast<size_t>(size);
    const int total = AMKeyFrames::TableRecords(anim);
    for (int i = start; i < total; ++i) {
        const TableRecord r = ReadRecord(table, recSize, i);
        // If several records name the key, the first one from start wins.
        if (r.key != keyA) continue;
        *ta = r.t;
        *tb = i + 1 < total ? ReadRecord(table, recSize, i + 1).t : r.t;
        return true;
    }
    return false;
}

// Blends one key pair of the scheme Id at time t. The scheme is a template parameter, so each
// instance has the plain function signature that the interpolator table expects.
template <int Id>
void InterpolateScheme(void* outVoid, void* aVoid, void* bVoid, float t) {
    auto* out = static_cast<CAnimKeyFrame*>(outVoid);
    const AM_Animation* anim = RV_AnimationManager::g_pCurAnim;
    const auto* a = static_cast<const uint8_t*>(aVoid);
    const auto* b = static_cast<const uint8_t*>(bVoid);
    AMDecodedKF ka, kb;
    AMKeyFrames::Decode(Id, a, &ka);
    AMKeyFrames::Decode(Id, b, &kb);
    // Stretches the pair to include t, so the blend never extrapolates: t = 0.1 with keys at 0.2
    // and 0.4 gives a fraction of 0, which is the first key.
    if (ka.time > t) ka.time = t;
    if (kb.time < t) kb.time = t;
    // Without a current animation there is no table to search, so the rotation-only schemes blend
    // the zero translations that Decode set.
    if (anim == nullptr || anim->m_pData == nullptr) {
        AMBlendKeyFrames(out, ka, kb, t, false);
        return;
    }
    const int joint = static_cast<int>(RV_AnimationManager::g_uCurJoint);
    const CVector* skeleton = RV_AnimationManager::g_pCurSkeletonTrans;
    const bool isRoot = anim->IsAMRootNode(joint);
    const uint32_t flags = anim->m_nFlags;
    bool rotationOnly = false;
    if constexpr (Id == kSchemeAMKeyFrame || Id == kScheme2x || Id == kScheme3x) {
        // Of the schemes that store a translation, the 2x and 3x ones get the root offset. It is
        // added to both keys, which shifts the whole path without changing its shape.
        if (Id != kSchemeAMKeyFrame && isRoot && (flags & AM_Animation::kRootOffset) != 0) {
            ka.t += anim->m_vRootOffset;
            kb.t += anim->m_vRootOffset;
        }
    } else {
        const int size = AMKeyFrames::FrameSize(Id);
        // Recovers the key's index from its address, so aVoid must point into the current
        // animation's own frames.
        const uint32_t keyA = static_cast<uint32_t>((a - anim->m_pData->Frames()) / size);
        // The table holds two runs of records. Without a skeleton the search skips the first run,
        // and if the motion flag is also clear, TableRecords ends at that same place and nothing
        // is found.
        const int start = skeleton == nullptr ? anim->m_nTransFirst : 0;
        // Decides which joints take their translation from the table. The root does in each of
        // these schemes. Without a skeleton, kSchemeNoT also needs the motion flag, while the
        // other two search for whatever joint is current.
        const bool tablePath = Id == kSchemeNoT
                                   ? isRoot || ((flags & AM_Animation::kMotionJoint) != 0 && skeleton == nullptr)
                                   : isRoot || skeleton == nullptr;
        if (tablePath && FindTablePair(anim, Id, keyA, start, &ka.t, &kb.t)) {
            if (Id != kSchemeNoT && (flags & AM_Animation::kRootIsJoint2) == 0 &&
                (flags & AM_Animation::kRootOffset) != 0) {
                ka.t += anim->m_vRootOffset;
                kb.t += anim->m_vRootOffset;
            }
        } else if (!tablePath && Id != kSchemeNoT && (flags & AM_Animation::kRootIsJoint2) != 0 && joint == 1) {
            // Both keys get the same value, so the blend holds joint 1 at the offset for the whole
            // interval.
            ka.t = kb.t = anim->m_vRootOffset;
        } else {
            // The joint rests at its skeleton translation (zero without one,
            // and where no table record names the key).
            rotationOnly = true;
            // Written directly, because the blend leaves the translation alone when rotationOnly
            // is set.
            out->m_t = skeleton != nullptr && !tablePath ? skeleton[joint] : CVector(0.0f, 0.0f, 0.0f);
        }
    }
    AMBlendKeyFrames(out, ka, kb, t, rotationOnly);
}

// The size depends on the current animation as well as the count, as the translation table is
// included. With no current animation just the frames are counted.
template <int Id>
int StreamSizeScheme(int count) {
    const AM_Animation* anim = RV_AnimationManager::g_pCurAnim;
    return count < 0 ? 0 : static_cast<int>(AMKeyFrames::DataSize(Id, static_cast<uint32_t>(count), anim));
}

void* StreamReadShim(BufferedStream* stream, void* data, int count) { return AMKeyFrameStreamRead(stream, data, count); }

template <int Id>
CAnimInterpolatorInfo SchemeInfo() {
    // Starts from the standard scheme's entry, so fields not replaced below keep its values.
    CAnimInterpolatorInfo info = AnimKeyFrameSchemeInfo();
    info.m_nTypeId = Id;
    info.m_pInterpolate = InterpolateScheme<Id>;
    info.m_pMulRecip = nullptr;
    info.m_pStreamRead = StreamReadShim;
    info.m_pStreamWrite = nullptr;  // own schemes write to host files (AMKeyFrameStreamWriteFile)
    info.m_pStreamGetSize = StreamSizeScheme<Id>;
    info.m_nCustomDataSize = 0;
    return info;
}

}  // namespace

namespace AMKeyFrames {

// The size in bytes of one packed frame. An unknown id gives 0, which callers can use as a test
// for an unusable scheme.
int FrameSize(int id) {
    switch (id) {
        case kSchemeAMKeyFrame: return 36;
        case kSchemeNoT: return 20;
        case kScheme2xNoT: return 12;
        case kScheme3xNoT: return 8;
        case kScheme2x: return 20;
        case kScheme3x: return 12;
        default: return 0;
    }
}

bool HasTable(int id) { return id == kSchemeNoT || id == kScheme2xNoT || id == kScheme3xNoT; }

int TableRecordSize(int id) {
    if (id == kSchemeNoT) return 20;
    return HasTable(id) ? 8 : 0;
}

// Unpacks one frame into the common form. The translation is zeroed first, so schemes that store
// none give zero. An unknown id leaves the rotation in out as it was.
void Decode(int id, const uint8_t* p, AMDecodedKF* out) {
    out->prev = DecodePrev(id, p);
    out->time = DecodeTime(id, p);
    out->t = CVector(0.0f, 0.0f, 0.0f);
    switch (id) {
        case kSchemeAMKeyFrame:
            out->t = CVector(F32At(p + 4), F32At(p + 8), F32At(p + 12));
            out->q.Set(F32At(p + 20), F32At(p + 24), F32At(p + 28), F32At(p + 32));
            break;
        case kSchemeNoT:
            out->q.Set(F32At(p + 4), F32At(p + 8), F32At(p + 12), F32At(p + 16));
            break;
        case kScheme2xNoT:
            // The rotation words follow the first four bytes here, while the AMKeyFrame2x helpers
            // below take the start of the frame.
            AMKeyFrame2xNoT::GetQuat(p + 4, &out->q);
            break;
        case kScheme2x:
            AMKeyFrame2x::GetQuat(p, &out->q);
            AMKeyFrame2x::GetTran(p, &out->t);
            break;
        case kScheme3xNoT:
            AMKeyFrame3xNoT::GetQuat(ByteReader::BE32(p), ByteReader::BE32(p + 4), &out->q);
            break;
        case kScheme3x:
            AMKeyFrame3xNoT::GetQuat(ByteReader::BE32(p), ByteReader::BE32(p + 4), &out->q);
            AMKeyFrame3x::GetTran(ByteReader::BE32(p + 8), &out->t);
            break;
        default:
            break;
    }
}

// The second run counts just when the motion flag is set. Sizing, validation and lookup share this
// total and so agree on where the table ends.
int TableRecords(const AM_Animation* anim) {
    return anim->m_nTransFirst + ((anim->m_nFlags & AM_Animation::kMotionJoint) != 0 ? anim->m_nTransSecond : 0);
}

uint64_t DataSize(int id, uint32_t count, const AM_Animation* anim) {
    // Worked out in 64 bits so that a huge count cannot wrap to a small size. Ten kScheme3xNoT
    // frames with five records come to 80 + 40 = 120 bytes.
    uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(FrameSize(id));
    if (HasTable(id) && anim != nullptr) {
        bytes += static_cast<uint64_t>(TableRecords(anim)) * static_cast<uint64_t>(TableRecordSize(id));
    }
    return bytes;
}

namespace {
const uint8_t* TableOf(const CAnimAnimation* data) {
    return data->Frames() + static_cast<size_t>(data->m_nNumFrames) * static_cast<size_t>(FrameSize(data->m_nSchemeId));
}
}  // namespace

// The scheme must be one with a table and the record must lie below TableRecords, as neither is
// checked here.
CVector TableTranslation(const CAnimAnimation* data, int record) {
    return ReadRecord(TableOf(data), TableRecordSize(data->m_nSchemeId), record).t;
}

uint32_t TableKey(const CAnimAnimation* data, int record) {
    return ReadRecord(TableOf(data), TableRecordSize(data->m_nSchemeId), record).key;
}

// Checks that each previous-key link, and each table key when an animation is given, is below the
// frame count. Code that follows these indices does not test them again. The order of keys and
// times is not examined.
bool Validate(const CAnimAnimation* data, const AM_Animation* anim) {
    const int id = data->m_nSchemeId;
    const int size = FrameSize(id);
    const int count = data->m_nNumFrames;
    const uint8_t* frames = data->Frames();
    for (int i = 0; i < count; ++i) {
        const uint32_t prev = DecodePrev(id, frames + static_cast<size_t>(i) * static_cast<size_t>(size));
        if (prev >= static_cast<uint32_t>(count)) return false;
    }
    if (HasTable(id) && anim != nullptr) {
        const uint8_t* table = frames + static_cast<size_t>(count) * static_cast<size_t>(size);
        const int total = AMKeyFrames::TableRecords(anim);
        for (int i = 0; i < total; ++i) {
            if (ReadRecord(table, TableRecordSize(id), i).key >= static_cast<uint32_t>(count)) return false;
        }
    }
    return true;
}

void RegisterSchemes() {
    const CAnimInterpolatorInfo standard = AnimKeyFrameSchemeInfo();
    // Ids already registered are skipped here and in the loop below, so calling this more than
    // once is harmless.
    if (CAnimInterpolator::GetAnimInterpolatorInfo(standard.m_nTypeId) == nullptr) {
        CAnimInterpolator::RegisterAnimInterpScheme(&standard);
    }
    const CAnimInterpolatorInfo own[] = {SchemeInfo<kSchemeAMKeyFrame>(), SchemeInfo<kSchemeNoT>(),
                                         SchemeInfo<kScheme2xNoT>(),      SchemeInfo<kScheme3xNoT>(),
                                         SchemeInfo<kScheme2x>(),         SchemeInfo<kScheme3x>()};
    for (const CAnimInterpolatorInfo& info : own) {
        if (CAnimInterpolator::GetAnimInterpolatorInfo(info.m_nTypeId) == nullptr) {
            CAnimInterpolator::RegisterAnimInterpScheme(&info);
        }
    }
}

}  // namespace AMKeyFrames

// Each component is a 10-bit magnitude with its own sign bit. y is split across the words: its
// sign is the top bit of w0 and its magnitude the low bits of w1. The low 20 bits of w0 are not
// part of the rotation.
void AMKeyFrame3xNoT::GetQuat(uint32_t w0, uint32_t w1, CQuaternion* out) {
    out->x = SignMag10((w0 >> 21) & 0x3FFu, (w0 >> 20) & 1u);
    out->y = SignMag10(w1 & 0x3FFu, (w0 >> 31) & 1u);
    out->z = SignMag10((w1 >> 11) & 0x3FFu, (w1 >> 10) & 1u);
    out->w = SignMag10((w1 >> 22) & 0x3FFu, (w1 >> 21) & 1u);
}

void AMKeyFrame2xNoT::GetQuat(const uint8_t* words, CQuaternion* out) {
    // Dividing by 32767 makes the largest positive value exactly 1, and 16384 comes out just above
    // 0.5.
    out->x = S16At(words) / 32767.0f;
    out->y = S16At(words + 2) / 32767.0f;
    out->z = S16At(words + 4) / 32767.0f;
    out->w = S16At(words + 6) / 32767.0f;
}

void AMKeyFrame2x::GetTran(const uint8_t* frame, CVector* out) {
    *out = CVector(S16At(frame + 12) * 0.001f, S16At(frame + 14) * 0.001f, S16At(frame + 16) * 0.001f);
}

// Three sign-and-magnitude fields in hundredths. x and y have 10 bits and reach 10.23, while z has
// 9 and reaches 5.11.
void AMKeyFrame3x::GetTran(uint32_t w2, CVector* out) {
    out->x = SignMag(w2 & 0x3FFu, (w2 >> 10) & 1u, 100.0f);
    out->y = SignMag((w2 >> 11) & 0x3FFu, (w2 >> 21) & 1u, 100.0f);
    out->z = SignMag((w2 >> 22) & 0x1FFu, (w2 >> 31) & 1u, 100.0f);
}

// A sine polynomial up to the thirteenth power of x. It does no range reduction, so it suits small
// angles; the blend below passes values from 0 to a quarter turn.
float AMKernelSin(float x) {
    constexpr float S1 = -1.0f / 6.0f, S2 = 1.0f / 120.0f, S3 = -1.98413e-4f, S4 = 2.75573e-6f, S5 = -2.50508e-8f,
                    S6 = 1.58969e-10f;
    const float z = x * x;
    return x + x * z * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
}

// Blends translation linearly and rotation along the arc between the two quaternions. With key
// times 0.2 and 0.6, t = 0.3 gives a fraction of 0.25.
void AMBlendKeyFrames(CAnimKeyFrame* out, const AMDecodedKF& a, const AMDecodedKF& b, float t, bool rotationOnly) {
    const float span = b.time - a.time;
    // Coinciding key times give the first key.
    const float f = span != 0.0f ? (t - a.time) / span : 0.0f;
    if (!rotationOnly) {
        out->m_t.x = a.t.x + f * (b.t.x - a.t.x);
        out->m_t.y = a.t.y + f * (b.t.y - a.t.y);
        out->m_t.z = a.t.z + f * (b.t.z - a.t.z);
    }
    CQuaternion qb = b.q;
    float c = a.q.x * qb.x + a.q.y * qb.y + a.q.z * qb.z + a.q.w * qb.w;
    // A quaternion and its negative are the same rotation, so flipping b picks the shorter way
    // round. It also keeps the angle below within a quarter turn.
    if (c < 0.0f) {
        c = -c;
        qb.Set(-qb.x, -qb.y, -qb.z, -qb.w);
    }
    float wa = 1.0f - f;
    float wb = f;
    // For nearly equal rotations the sine approaches zero and the division would lose precision,
    // so the linear weights stay. Their result is short of unit length by less than 0.0003.
    if (c < 0.999f) {
        const float w = std::acos(c);
        const float invSin = 1.0f / AMKernelSin(w);
        // At right angles and halfway, both weights are sin(45 degrees) / 1, about 0.707, which
        // keeps the length at 1.
        wa = AMKernelSin((1.0f - f) * w) * invSin;
        wb = AMKernelSin(f * w) * invSin;
    }
    out->m_q.Set(wa * a.q.x + wb * qb.x, wa * a.q.y + wb * qb.y, wa * a.q.z + wb * qb.z, wa * a.q.w + wb * qb.w);
}

// Chooses the scheme at run time from the current animation. With no animation, no data or an
// unknown scheme, out is left untouched.
void AMKeyFrameInterpolate(void* out, void* a, void* b, float t) {
    const AM_Animation* anim = RV_AnimationManager::g_pCurAnim;
    const int id = anim != nullptr && anim->m_pData != nullptr ? anim->m_pData->m_nSchemeId : 0;
    switch (id) {
        case kSchemeAMKeyFrame: InterpolateScheme<kSchemeAMKeyFrame>(out, a, b, t); break;
        case kSchemeNoT: InterpolateScheme<kSchemeNoT>(out, a, b, t); break;
        case kScheme2xNoT: InterpolateScheme<kScheme2xNoT>(out, a, b, t); break;
        case kScheme3xNoT: InterpolateScheme<kScheme3xNoT>(out, a, b, t); break;
        case kScheme2x: InterpolateScheme<kScheme2x>(out, a, b, t); break;
        case kScheme3x: InterpolateScheme<kScheme3x>(out, a, b, t); break;
        default: break;
    }
}

// Fills the frames, and the table if the scheme has one, with raw bytes that are not swapped. The
// scheme id must already be set in data, as it decides the size. Returns data, or null on bad
// arguments or a short read.
void* AMKeyFrameStreamRead(BufferedStream* stream, void* dataVoid, int count) {
    auto* data = static_cast<CAnimAnimation*>(dataVoid);
    if (stream == nullptr || data == nullptr || count < 0) return nullptr;
    // The caller bounded the data by the block it reads into.
    const uint64_t bytes =
        AMKeyFrames::DataSize(data->m_nSchemeId, static_cast<uint32_t>(count), RV_AnimationManager::g_pCurAnim);
    // The stream takes a signed 32-bit length, so a larger size would turn negative in the cast.
    if (bytes > 0x7FFFFFFFu) return nullptr;
    if (bytes > 0 && stream->Read(data->Frames(), static_cast<int32_t>(bytes)) != static_cast<int32_t>(bytes)) {
        return nullptr;
    }
    return data;
}

int AMKeyFrameStreamWriteFile(const CAnimAnimation* data, std::FILE* file) {
    // Null data gives id 0, which is none of the written schemes, so it counts as success with
    // nothing written.
    const int id = data != nullptr ? data->m_nSchemeId : 0;
    // The rotation-only schemes write nothing.
    if (id != kSchemeAMKeyFrame && id != kScheme2x && id != kScheme3x) return 1;
    if (file == nullptr) return 0;
    const int size = AMKeyFrames::FrameSize(id);
    // 999 and 1004 are made of 32-bit words after 999's two 16-bit words;
    // 1003 of ten 16-bit words.
    for (int i = 0; i < data->m_nNumFrames; ++i) {
        const uint8_t* p = data->Frames() + static_cast<size_t>(i) * static_cast<size_t>(size);
        // Sized for the largest frame, the 36 bytes of kSchemeAMKeyFrame.
        uint8_t swapped[36];
        int at = 0;
        // Reverses one field of the given width and moves on, so bytes 12 34 become 34 12. The
        // widths must add up to the frame size exactly, or the loops below would run past it.
        auto swap = [&](int width) {
            for (int k = 0; k < width; ++k) swapped[at + k] = p[at + width - 1 - k];
            at += width;
        };
        if (id == kSchemeAMKeyFrame) {
            swap(2);
            swap(2);
            while (at < size) swap(4);
        } else if (id == kScheme2x) {
            while (at < size) swap(2);
        } else {
            while (at < size) swap(4);
        }
        // A failed write stops at once, and the frames already written stay in the file.
        if (std::fwrite(swapped, static_cast<size_t>(size), 1, file) != 1) return 0;
    }
    return 1;
}
