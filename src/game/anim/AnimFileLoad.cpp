// The model (".MXD") and hierarchy (".HXD") files. Both are read whole and
// then field by field; every count is checked against the bytes left before
// anything is allocated for it.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "base/Hash.h"
#include "game/anim/AnimResources.h"
#include "game/anim/detail/AnimFileFaults.h"

namespace {

// The rest of the stream; false when it delivers fewer bytes than it says.
bool ReadRest(BufferedStream* stream, std::vector<uint8_t>& out) {
    // A position at or past the end gives an empty buffer and true, because the subtraction is
    // made only when it cannot wrap; the loader then fails on its first field. After a short read
    // the buffer keeps its full size with zeros in the part not delivered.
    const uint32_t size = stream->GetFileSize();
    const uint32_t pos = stream->GetPos();
    out.assign(size > pos ? size - pos : 0, 0);
    if (out.empty()) return true;
    return stream->Read(out.data(), static_cast<int32_t>(out.size())) == static_cast<int32_t>(out.size());
}

// The file a model's or hierarchy's messages name: names come normalised,
// without their extension, which is added.
std::string AnimFileName(const char* name, const char* ext) { return std::string(name != nullptr ? name : "") + ext; }

int Corrupt(const char* kind, const char* name, const char* what) {
    // The kind also picks the extension, so it must be exactly "model" for a model file; anything
    // else is named as a hierarchy. The fixed result 1 lets a loader report and return in one
    // statement.
    const std::string file = AnimFileName(name, std::strcmp(kind, "model") == 0 ? ".MXD" : ".HXD");
    SayAnimFileFault(file.c_str(), "Animation: %s \"%s\" is corrupt: %s", kind, file.c_str(), what);
    return 1;
}

uint32_t SocketRecordSize(float version) {
    // Bytes one socket takes in the file: 16 + 12 + 4 + 32 = 64 at version 1.0, 96 at 1.01 and 100
    // from 1.02 on. It must change together with what LoadSocket reads, since the count check in
    // LoadMXD relies on it.
    return 16 + (version >= 1.02f ? 16u : 12u) + (version > 1.0f ? 32u : 0u) + 4 + 32;
}

void ReadName(ByteReader& in, char* out, size_t n) {
    in.Bytes(out, n);
    // The last byte is overwritten in every case, so a name that fills its field loses its final
    // character. n must be at least 1.
    out[n - 1] = '\0';
}

}  // namespace

// Reads one model from the stream's current position. Results are 0 for success, 29 without a
// stream, 10 for a newer version, 1 for corrupt data and 6 when memory runs out.
int AM_Model::LoadMXD(const char* name, BufferedStream* stream, char* hierarchyName) {
    if (stream == nullptr) return 29;
    // Model lists carry model files back to back: the stream is left just
    // after this one.
    const uint32_t start = stream->GetPos();
    std::vector<uint8_t> bytes;
    const bool whole = ReadRest(stream, bytes);
    ByteReader in(bytes.data(), bytes.size());
    // Its destructor runs on every return below and seeks to the start plus the bytes parsed,
    // because ReadRest has taken the stream to its end. It refers to the reader, so it must be
    // declared after it to be destroyed first.
    struct Rewind {
        BufferedStream* stream;
        const ByteReader& in;
        uint32_t start;
        ~Rewind() { stream->Seek(static_cast<int32_t>(start + in.Tell())); }
    } rewind{stream, in, start};
    // The version is judged before the short-read result, so a newer file is reported as newer
    // even if it is also cut short.
    const float version = in.F32();
    if (!in.Ok()) return Corrupt("model", name, "no version");
    // The stream stays open: whoever opened it closes it.
    if (version > 1.06f) {
        const std::string file = AnimFileName(name, ".MXD");
        SayAnimFileFault(file.c_str(), "Animation: model \"%s\" has version %.2f, newer than 1.06", file.c_str(),
                         static_cast<double>(version));
        return 10;
    }
    if (!whole) return Corrupt("model", name, "short read");
    m_nNameKey = in.U32();
    // The layout depends on the version: files up to 1.05 have 4 extra bytes here, and files up to
    // 1.02 have 64 more after the next value.
    if (version <= 1.05f) in.Skip(4);
    m_nValue = in.U32();
    if (version <= 1.02f) in.Skip(64);
    char hierarchy[65] = {};
    in.Bytes(hierarchy, 64);
    // Always copies 64 bytes, so the caller's buffer must hold that many even for a short name.
    if (hierarchyName != nullptr) std::memcpy(hierarchyName, hierarchy, 64);
    m_nHierarchyHash = in.U32();
    const uint32_t sockets = in.U32();
    if (!in.Ok()) return Corrupt("model", name, "truncated header");
    // Dividing the bytes left avoids the overflow that multiplying the count could cause. With
    // 1000 bytes left at version 1.06 the limit is 1000 / 100 = 10 sockets, so a count of 11 is
    // refused before anything is allocated.
    if (sockets > in.Remaining() / SocketRecordSize(version)) return Corrupt("model", name, "socket count too large");
    AM_SocketOffSet* array = sockets > 0 ? new (std::nothrow) AM_SocketOffSet[sockets] : nullptr;
    if (sockets > 0 && array == nullptr) return 6;
    for (uint32_t i = 0; i < sockets; ++i) array[i].LoadSocket(in, version);
    // Checked once after the loop. The array is still a local here, so each error path from now on
    // has to delete it.
    if (!in.Ok()) {
        delete[] array;
        return Corrupt("model", name, "truncated sockets");
    }
    uint32_t vectors = 0;
    CVector* vecs = nullptr;
    float value = 0.0f;
    if (version >= 1.04f) {
        vectors = in.U32();
        // Each vector takes 16 bytes, three floats kept and a fourth read and dropped.
        if (!in.Ok() || vectors > in.Remaining() / 16) {
            delete[] array;
            return Corrupt("model", name, "vector count too large");
        }
        if (vectors > 0) {
            vecs = new (std::nothrow) CVector[vectors];
            if (vecs == nullptr) {
                delete[] array;
                return 6;
            }
            for (uint32_t i = 0; i < vectors; ++i) {
                vecs[i] = AMReadVector(in);
                in.F32();
            }
            // Present only when there are vectors; a 1.05 file with a vector count of 0 has no
            // such value and it stays 0.
            if (version >= 1.05f) value = in.F32();
        }
        if (!in.Ok()) {
            delete[] array;
            delete[] vecs;
            return Corrupt("model", name, "truncated vectors");
        }
    }
    // The old arrays are replaced only now that the whole file has been parsed, so a load that
    // failed earlier leaves them in place. Arrays the model does not own are let go without being
    // deleted.
    if (m_bOwnsArrays) {
        delete[] m_pSockets;
        delete[] m_pVectors;
    }
    m_numSockets = static_cast<int>(sockets);
    m_pSockets = array;
    m_numVectors = static_cast<int>(vectors);
    m_pVectors = vecs;
    m_fValue = value;
    m_bOwnsArrays = true;
    return 0;
}

namespace {

uint32_t AnimRecordMinSize(float version) {
    // The smallest animation record, one with no events: 118 bytes up to version 1.09, 122 for
    // 1.10 and 1.11, and 126 for 1.12. Like the socket size, it has to match the reads in
    // ReadAnimation.
    return 4 + 4 + 64 + 4 + 4 + 4 + 4 + 2 + 8 + 4 + (version > 1.09f ? 4u : 0u) + (version > 1.11f ? 4u : 0u) + 16;
}

bool ReadAnimation(ByteReader& in, float version, AM_Animation& a) {
    a.m_fLength = in.F32();
    a.m_fBlendTime = in.F32();
    in.Skip(64);
    a.m_nNameHash = in.U32();
    a.m_nFlags = in.U32();
    a.m_nDataSize = in.U32();
    a.m_nGroup = in.U32();
    const uint16_t events = in.U16();
    // 12 bytes is an event's time, id and type. Events of type 1 carry 40 more, which this test
    // does not count; the final Ok catches a file that ends inside them.
    if (!in.Ok() || events > in.Remaining() / 12) return false;
    if (events > 0) {
        a.m_pEvents = new (std::nothrow) AM_Event[events];
        if (a.m_pEvents == nullptr) return false;
        a.m_nEvents = events;
        for (uint16_t e = 0; e < events; ++e) {
            AM_Event& ev = a.m_pEvents[e];
            ev.m_fTime = in.F32();
            ev.m_nId = in.U32();
            ev.m_nType = in.U32();
            if (ev.m_nType == 1) {
                in.Bytes(ev.m_aPayload, 8);
                in.Skip(32);
            }
        }
    }
    a.m_nTransFirst = in.U16();
    a.m_nRootLastKey = in.U16();
    a.m_nTransSecond = in.U16();
    a.m_nOtherLastKey = in.U16();
    in.Skip(4);
    if (version > 1.09f) in.Skip(4);
    if (version > 1.11f) in.Skip(4);
    a.m_vRootOffset = AMReadVector(in);
    in.F32();
    return in.Ok();
}

}  // namespace

// With a stream, reads from its position to its end and leaves it there; without one, opens the
// file by name. Each part goes straight into the members, and nothing already there is freed, so
// the hierarchy must be empty when this is called.
int AM_Hierarchy::LoadHXD(const char* name, BufferedStream* stream) {
    bool opened = false;
    if (stream == nullptr) {
        if (name == nullptr) return 29;
        char path[80];
        std::snprintf(path, sizeof path, "%s.HXD", name);
        stream = BufferedStream::OpenForRead(path, 0x20000);
        if (stream == nullptr) {
            // A hierarchy the disc leaves out is for the caller to miss; one
            // that is there and cannot be read is said here.
            const std::string why = CFileMgr::OpenFailure(path);
            if (why != "missing") SayAnimFileFault(path, "%s: %s; the hierarchy is not loaded", path, why.c_str());
            return 38;
        }
        opened = true;
    }
    std::vector<uint8_t> bytes;
    const bool whole = ReadRest(stream, bytes);
    ByteReader in(bytes.data(), bytes.size());
    // The data is already in memory, so the stream can be closed right after this, before the many
    // returns below.
    const float version = in.F32();
    // Closed only here when opened here: a caller's stream is the caller's.
    if (opened) stream->Close();
    if (in.Ok() && version > 1.12f) {
        const std::string file = AnimFileName(name, ".HXD");
        SayAnimFileFault(file.c_str(), "Animation: hierarchy \"%s\" has version %.2f, newer than 1.12", file.c_str(),
                         static_cast<double>(version));
        return 10;
    }
    if (!in.Ok() || !whole) return Corrupt("hierarchy", name, "short read");
    // Set before the first allocation, so that arrays left by a load that fails midway are already
    // marked as the hierarchy's own.
    m_bOwnsArrays = true;
    if (name != nullptr) {
        std::strncpy(m_szName, name, sizeof m_szName - 1);
        m_szName[sizeof m_szName - 1] = '\0';
    }
    m_nNameHash = in.U32();

    const uint32_t weightSets = in.U32();
    if (!in.Ok() || weightSets > in.Remaining() / 40) return Corrupt("hierarchy", name, "weight-set count too large");
    // A file without a weight set still gets the full-body one.
    const uint32_t sets = weightSets > 0 ? weightSets : 1;
    m_pWeightSets = new (std::nothrow) AM_WeightSet[sets];
    if (m_pWeightSets == nullptr) return 6;
    // The count is stored only after the allocation succeeds, so it never promises sets that are
    // not there.
    m_numWeightSets = sets;
    for (uint32_t w = 0; w < weightSets; ++w) {
        AM_WeightSet& set = m_pWeightSets[w];
        ReadName(in, set.m_szName, sizeof set.m_szName);
        const uint32_t n = in.U32();
        set.m_fValue = in.F32();
        // Each set has its own weight count, so it is checked again for each set against what is
        // left at that point.
        if (!in.Ok() || n > in.Remaining() / 4) return Corrupt("hierarchy", name, "weight count too large");
        if (n > 0) {
            set.m_pWeights = new (std::nothrow) float[n];
            if (set.m_pWeights == nullptr) return 6;
            set.m_nWeights = n;
            for (uint32_t i = 0; i < n; ++i) set.m_pWeights[i] = in.F32();
        }
    }

    const uint32_t joints = in.U32();
    if (!in.Ok()) return Corrupt("hierarchy", name, "truncated before the joints");
    // A limit apart from the file's size: a file long enough for more joints than kMaxJoints is
    // still refused, with its own message.
    if (joints > static_cast<uint32_t>(kMaxJoints)) {
        const std::string file = AnimFileName(name, ".HXD");
        SayAnimFileFault(file.c_str(), "Animation: hierarchy \"%s\" has %u joints, more than %d", file.c_str(), joints,
                         kMaxJoints);
        return 1;
    }
    if (joints > in.Remaining() / 32) return Corrupt("hierarchy", name, "joint count too large");
    if (joints > 0) {
        m_pJoints = new (std::nothrow) AM_Socket[joints];
        if (m_pJoints == nullptr) return 6;
    }
    m_numJoints = static_cast<int>(joints);
    for (uint32_t j = 0; j < joints; ++j) {
        // One byte longer than the field, so a 32-character name is still terminated for the hash.
        // Only the hash and the joint's index are kept.
        char joint[33] = {};
        in.Bytes(joint, 32);
        m_pJoints[j].m_hash = HashUCstring(joint);
        m_pJoints[j].m_joint = static_cast<int32_t>(j);
    }

    const uint32_t animations = in.U32();
    if (!in.Ok() || animations > in.Remaining() / AnimRecordMinSize(version)) {
        return Corrupt("hierarchy", name, "animation count too large");
    }
    if (animations > 0) {
        m_pAnimations = new (std::nothrow) AM_Animation[animations];
        if (m_pAnimations == nullptr) return 6;
    }
    m_numAnimations = animations;
    for (uint32_t a = 0; a < animations; ++a) {
        if (!ReadAnimation(in, version, m_pAnimations[a])) return Corrupt("hierarchy", name, "truncated animation");
        m_pAnimations[a].m_nIndex = static_cast<int16_t>(a);
    }

    const uint32_t groups = in.U32();
    // A group takes 36 bytes before version 1.11 and 72 from then on, when 32 skipped bytes and a
    // reference height follow the size.
    const uint32_t groupSize = version >= 1.11f ? 32 + 4 + 32 + 4 : 32 + 4;
    if (!in.Ok() || groups > in.Remaining() / groupSize) return Corrupt("hierarchy", name, "group count too large");
    // The table always has at least one group. When the file lists none, entry 0 is filled in at
    // the end, because the default size it needs comes after the IK chains.
    const uint32_t tableGroups = groups > 0 ? groups : 1;
    m_pGroups = new (std::nothrow) AM_AnimGroup[tableGroups];
    if (m_pGroups == nullptr) return 6;
    m_numGroups = tableGroups;
    for (uint32_t g = 0; g < groups; ++g) {
        ReadName(in, m_pGroups[g].m_szName, sizeof m_pGroups[g].m_szName);
        m_pGroups[g].m_nSize = in.U32();
        if (version >= 1.11f) {
            in.Skip(32);
            m_pGroups[g].m_fRefHeight = in.F32();
        }
    }

    // The skeleton has no count of its own: it holds one 16-byte entry for each joint read above.
    if (joints > in.Remaining() / 16) return Corrupt("hierarchy", name, "truncated skeleton");
    if (joints > 0) {
        m_pSkeletonTrans = new (std::nothrow) CVector[joints];
        if (m_pSkeletonTrans == nullptr) return 6;
        for (uint32_t j = 0; j < joints; ++j) {
            m_pSkeletonTrans[j] = AMReadVector(in);
            in.F32();
        }
    }

    const uint32_t chains = in.U32();
    // A chain takes 48 bytes: its name, then two joint numbers and two reach limits of 4 bytes
    // each.
    if (!in.Ok() || chains > in.Remaining() / 48) return Corrupt("hierarchy", name, "IK chain count too large");
    if (chains > 0) {
        m_pIKChains = new (std::nothrow) AM_2B_IK_Chain[chains];
        if (m_pIKChains == nullptr) return 6;
        m_numIKChains = chains;
        for (uint32_t k = 0; k < chains; ++k) {
            AM_2B_IK_Chain& c = m_pIKChains[k];
            ReadName(in, c.m_szName, sizeof c.m_szName);
            c.m_nMidJoint = in.U32();
            c.m_nEndJoint = in.U32();
            c.m_fMinReach = in.F32();
            c.m_fMaxReach = in.F32();
        }
    }
    m_nDefaultGroupSize = in.U32();
    if (!in.Ok()) return Corrupt("hierarchy", name, "truncated end");
    // A file of its own ends with the hierarchy (an image's member may be
    // padded to its sectors).
    if (opened && in.Remaining() > 0) {
        const std::string file = AnimFileName(name, ".HXD");
        SayAnimFileFault(file.c_str(), "Animation: hierarchy \"%s\" is followed by %zu bytes that are not read",
                         file.c_str(), in.Remaining());
    }

    if (groups == 0) {
        std::strcpy(m_pGroups[0].m_szName, "default");
        m_pGroups[0].m_nSize = m_nDefaultGroupSize;
    }
    AM_WeightSet& body = m_pWeightSets[0];
    // Applies when the file has no weight set and also when its first set is empty. Either way set
    // 0 ends up with a weight of 1 for each joint, provided there are joints.
    if (body.m_nWeights == 0 && joints > 0) {
        body.m_pWeights = new (std::nothrow) float[joints];
        if (body.m_pWeights == nullptr) return 6;
        body.m_nWeights = joints;
        for (uint32_t j = 0; j < joints; ++j) body.m_pWeights[j] = 1.0f;
    }
    return 0;
}
