// Animation groups: the group files (".AGR") read into one block per group,
// or one block per animation for large groups, and their references.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "game/anim/AnimationManager.h"
#include "base/Trace.h"
#include "game/anim/KeyFrameSchemes.h"
#include "game/anim/detail/AnimFileFaults.h"

namespace {

constexpr uint32_t kAnimId = 0x414E494D;  // "ANIM"

// Reads four bytes, highest first, into host order. On a short read *out is left as it was, though
// the stream may have moved on by the bytes it did deliver.
bool ReadU32(BufferedStream* stream, uint32_t* out) {
    uint8_t b[4];
    if (stream->Read(b, 4) != 4) return false;
    *out = ByteReader::BE32(b);
    return true;
}

// What a group's load found wrong, said once at its end: naming the group
// file when it was read from one, else the group and its hierarchy.
struct GroupLoadReport {
    const AM_Hierarchy* h;
    const AM_AnimGroup* g;
    const char* file;  // null: a stream the caller gave
    int animations = 0;
    int failed = 0;
    int first = -1;

    // The index is kept for the first failure and later ones just raise the count, so a group with
    // many bad animations still gives a single message.
    void Failed(const AM_Animation& a) {
        if (failed++ == 0) first = a.m_nIndex;
    }
    // At most one message comes out, the gravest first: a size mismatch (31) hides the failed
    // animations, and these hide trailing bytes. Trailing bytes are reported for a file the load
    // opened itself, since a stream given by the caller may go on with other data.
    void Say(int result, BufferedStream* stream) const {
        char where[160];
        if (file != nullptr) std::snprintf(where, sizeof where, "%s", file);
        else std::snprintf(where, sizeof where, "Animation: group \"%s\" of \"%s\"", g->m_szName, h->m_szName);
        if (result == 31) {
            SayAnimFileFault(where, "%s: its animations do not fit the group's %u bytes; the group is not loaded", where,
                             g->m_nSize);
        } else if (failed > 0) {
            SayAnimFileFault(where, "%s: %d of its %d animations cannot be read (the first: animation %d)", where, failed,
                             animations, first);
        } else if (file != nullptr && stream->GetPos() < stream->GetFileSize()) {
            SayAnimFileFault(where, "%s: %u bytes follow its last animation; not read", where,
                             stream->GetFileSize() - stream->GetPos());
        }
    }
};

// The group file beside the hierarchy's file, its path in path; null, said,
// when it does not open.
BufferedStream* OpenGroupFile(const AM_Hierarchy* h, const AM_AnimGroup* g, char (&path)[160]) {
    // The hierarchy's name is a path, and its directory part, slash included, is kept for the
    // group file. For "anim/ped/walk" and the group "base", the last slash is at 8, dir is 9 and
    // the path becomes "anim/ped/base.AGR". With no slash dir is 0 and the group's name stands
    // alone.
    const char* slash = std::strrchr(h->m_szName, '/');
    const int dir = slash != nullptr ? static_cast<int>(slash - h->m_szName) + 1 : 0;
    std::snprintf(path, sizeof path, "%.*s%s.AGR", dir, h->m_szName, g->m_szName);
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000);
    if (stream == nullptr) {
        SayAnimFileFault(path, "%s: %s; the animation group is not loaded", path, CFileMgr::OpenFailure(path).c_str());
    }
    return stream;
}

// The group file when no stream is given; false when it does not open.
bool OpenUnlessGiven(const AM_Hierarchy* h, const AM_AnimGroup* g, BufferedStream*& stream, char (&path)[160],
                     bool* opened) {
    *opened = stream == nullptr;
    if (*opened) stream = OpenGroupFile(h, g, path);
    return stream != nullptr;
}

}  // namespace

// Builds one animation in memory, which the caller provides and keeps owning, and returns a
// pointer to its start, or null on any failure. The header, scheme and size are all checked before
// anything is written to memory. With a stream given, name is not looked at and reading begins at
// the stream's current position.
CAnimAnimation* RV_AnimationManager::LoadAnim(const char* name, void* memory, uint32_t size, BufferedStream* stream) {
    bool opened = false;
    if (stream == nullptr) {
        if (name == nullptr) return nullptr;
        stream = BufferedStream::OpenForRead(name, 0x20000);
        if (stream == nullptr) return nullptr;
        opened = true;
    }
    // Every return after the stream is known goes through here, so that a file opened by this call
    // is closed on failure as well as on success.
    auto finish = [&](CAnimAnimation* result) {
        if (opened) stream->Close();
        return result;
    };
    uint8_t header[16];
    // Sixteen bytes are consumed but just the first eight are examined; the three words read next
    // follow directly after them.
    if (stream->Read(header, 16) != 16) return finish(nullptr);
    // Both the identifier and the version must match.
    if (ByteReader::BE32(header) != kAnimId || ByteReader::BE32(header + 4) != 1) return finish(nullptr);
    // The header is read as words: a place that is not word aligned (a
    // group whose reserved sizes are not whole words) is refused.
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % 4 != 0) return finish(nullptr);
    uint32_t count = 0, duration = 0, scheme = 0;
    if (!ReadU32(stream, &count) || !ReadU32(stream, &duration) || !ReadU32(stream, &scheme)) return finish(nullptr);
    const int id = static_cast<int32_t>(scheme);
    if (CAnimInterpolator::GetAnimInterpolatorInfo(id) == nullptr) return finish(nullptr);
    // Standard-scheme key frames hold host pointers; they are not kept in
    // movable group blocks.
    if (AMKeyFrames::FrameSize(id) == 0) return finish(nullptr);
    // The animation being loaded reaches this function through the global, which the group loaders
    // set before each call. Both the size computation and the validation depend on it.
    const AM_Animation* cur = g_pCurAnim;
    const uint64_t need = CAnimAnimation::kHeaderSize + AMKeyFrames::DataSize(id, count, cur);
    // The header and key frames together must fit the reserved size, compared in 64 bits so that a
    // large count cannot wrap round to a small need. The second test keeps count within the signed
    // m_nNumFrames.
    if (need > size || count > 0x7FFFFFFFu) return finish(nullptr);
    auto* data = new (memory) CAnimAnimation;
    data->m_nSchemeId = id;
    data->m_nNumFrames = static_cast<int32_t>(count);
    // The duration was read as a big-endian word and its bits are now taken as a float, without
    // numeric conversion: 0x3F800000 becomes 1.0.
    std::memcpy(&data->m_fDuration, &duration, 4);
    // The key frames start right behind the header. This is an offset, not a pointer, so it still
    // holds after the block is moved.
    data->m_nFramesOffset = CAnimAnimation::kHeaderSize;
    data->m_nSpare = 0;
    if (AMKeyFrameStreamRead(stream, data, static_cast<int>(count)) == nullptr) return finish(nullptr);
    // Runs last since it looks at the frames as read. On failure memory holds a half-accepted
    // animation, so callers must go by the null result and not by the bytes.
    if (!AMKeyFrames::Validate(data, cur)) return finish(nullptr);
    return finish(data);
}

// Chooses the memory layout by the group's size: up to and including kMaxGroupBlock it gets one
// shared block, above that a block for each animation. A group already loaded returns 0 without
// touching the stream.
int RV_AnimationManager::LoadAnimGroup(AM_Hierarchy* h, unsigned int group, BufferedStream* stream) {
    if (h == nullptr) return 22;
    AM_AnimGroup* g = h->GetAnimGroup(group);
    if (g == nullptr) return 2;
    if ((g->m_nFlags & AM_AnimGroup::kLoaded) != 0) return 0;
    return g->m_nSize <= kMaxGroupBlock ? LoadGroupMemory(h, group, stream) : LoadAnimMemory(h, group, stream);
}

// Results: 0 loaded, 1 loaded with some animations unreadable, 2 no such group, 6 no memory, 22 no
// hierarchy, 29 file not opened, 31 sizes that do not fit. On 29 and 31 the block stays with the
// group but kLoaded is not set, so a later call starts over and releases it first.
int RV_AnimationManager::LoadGroupMemory(AM_Hierarchy* h, unsigned int group, BufferedStream* stream) {
    if (h == nullptr) return 22;
    AM_AnimGroup* g = h->GetAnimGroup(group);
    if (g == nullptr) return 2;
    if ((g->m_nFlags & AM_AnimGroup::kLoaded) != 0) return 0;
    h->UnLoadAnimGroup(group);  // what a failed load left
    const uint32_t size = g->m_nSize;
    // Four bytes more than the group's size hold a guard word behind the data. MoveGroupBlock
    // copies the same size + 4, so the two must change together.
    g->m_pBlock = new (std::nothrow) uint8_t[static_cast<size_t>(size) + 4];
    if (g->m_pBlock == nullptr) return 6;
    // The guard is the size itself, highest byte first: a size of 0x1234 gives 00 00 12 34. It is
    // compared after the loop to notice a write past the end of the block.
    const uint8_t guard[4] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                              static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    std::memcpy(g->m_pBlock + size, guard, 4);
    g->m_bHoldsMemory = 1;
    bool opened = false;
    char path[160] = {};
    if (!OpenUnlessGiven(h, g, stream, path, &opened)) return 29;
    GroupLoadReport report{h, g, opened ? path : nullptr};
    uint32_t offset = 0;
    int result = 0;
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        AM_Animation& a = h->m_pAnimations[i];
        if (a.m_nGroup != group) continue;
        ++report.animations;
        // Must be set before LoadAnim, which reads it, and is cleared after the loop so that no
        // later code sees a stale animation.
        g_pCurAnim = &a;
        // The reserved sizes must fit the group before anything is read.
        if (static_cast<uint64_t>(offset) + a.m_nDataSize > size) {
            result = 31;
            break;
        }
        // The animations lie back to back in the block in index order. Each offset is a sum of
        // earlier reserved sizes, so a size of 50 would put the next animation at an address
        // LoadAnim refuses.
        a.m_pData = LoadAnim(nullptr, g->m_pBlock + offset, a.m_nDataSize, stream);
        // A null own block marks data that lives in the group's block; MoveAnimationBlock relies
        // on this to leave such an animation alone.
        a.m_pOwnBlock = nullptr;
        if (a.m_pData == nullptr) {
            report.Failed(a);
            // A failed animation gives up its space: with sizes 100, 60 and 40 and the second
            // failing, the third is placed at 100 and not at 160.
            a.m_nDataSize = 0;
        }
        a.m_pHierarchy = h;
        offset += a.m_nDataSize;
    }
    g_pCurAnim = nullptr;
    if (result == 0 && std::memcmp(g->m_pBlock + size, guard, 4) != 0) result = 31;
    report.Say(result, stream);
    if (opened) stream->Close();
    if (result != 0) return result;
    // One unreadable animation does not stop the group from counting as loaded. Its m_pData is
    // null, so users must test each animation, and the result 1 tells the caller.
    g->m_nFlags |= AM_AnimGroup::kLoaded;
    h->m_nFlags |= AM_Hierarchy::kLoaded;
    return report.failed > 0 ? 1 : 0;
}

// The counterpart of LoadGroupMemory for large groups, with the same result codes except 6: here a
// failed allocation counts as one failed animation, not as a failed load. m_pBlock is not set, and
// MoveGroupMemory tells the two layouts apart by that.
int RV_AnimationManager::LoadAnimMemory(AM_Hierarchy* h, unsigned int group, BufferedStream* stream) {
    if (h == nullptr) return 22;
    AM_AnimGroup* g = h->GetAnimGroup(group);
    if (g == nullptr) return 2;
    if ((g->m_nFlags & AM_AnimGroup::kLoaded) != 0) return 0;
    h->UnLoadAnimGroup(group);
    g->m_bHoldsMemory = 1;
    bool opened = false;
    char path[160] = {};
    if (!OpenUnlessGiven(h, g, stream, path, &opened)) return 29;
    GroupLoadReport report{h, g, opened ? path : nullptr};
    uint64_t sum = 0;
    int result = 0;
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        AM_Animation& a = h->m_pAnimations[i];
        if (a.m_nGroup != group) continue;
        ++report.animations;
        g_pCurAnim = &a;
        // Tested before the allocation, with a 64-bit sum so that adding a 32-bit size cannot
        // wrap.
        if (sum + a.m_nDataSize > g->m_nSize) {
            result = 31;
            break;
        }
        a.m_pOwnBlock = a.m_nDataSize > 0 ? new (std::nothrow) uint8_t[a.m_nDataSize] : nullptr;
        a.m_pData = a.m_pOwnBlock != nullptr ? LoadAnim(nullptr, a.m_pOwnBlock, a.m_nDataSize, stream) : nullptr;
        a.m_pHierarchy = h;
        if (a.m_pData == nullptr) {
            report.Failed(a);
            // The block is freed at once and its pointer cleared, as the animation has no data to
            // keep in it. Deleting null is harmless when the allocation was what failed.
            delete[] a.m_pOwnBlock;
            a.m_pOwnBlock = nullptr;
            a.m_nDataSize = 0;
        }
        sum += a.m_nDataSize;
    }
    g_pCurAnim = nullptr;
    // With every animation read, the reserved sizes must add up to the group's size exactly. After
    // a failure the zeroed sizes make the sum fall short, so the test is skipped then.
    if (result == 0 && report.failed == 0 && sum != g->m_nSize) result = 31;
    report.Say(result, stream);
    if (opened) stream->Close();
    if (result != 0) return result;
    g->m_nFlags |= AM_AnimGroup::kLoaded;
    h->m_nFlags |= AM_Hierarchy::kLoaded;
    return report.failed > 0 ? 1 : 0;
}

int RV_AnimationManager::UnLoadAnimGroup(AM_Hierarchy* h, unsigned int group) {
    return h != nullptr ? h->UnLoadAnimGroup(group) : 22;
}

int RV_AnimationManager::AddRefToAnimGroup(AM_Hierarchy* h, unsigned int group) {
    MARROWFEN_TRACE("RV_AnimationManager::AddRefToAnimGroup", static_cast<int>(group));
    return h != nullptr ? h->AddRefToAnimGroup(group) : 22;
}

int RV_AnimationManager::RemoveRefFromAnimGroup(AM_Hierarchy* h, unsigned int group, int keep) {
    MARROWFEN_TRACE("RV_AnimationManager::RemoveRefFromAnimGroup", static_cast<int>(group));
    return h != nullptr ? h->RemoveRefFromAnimGroup(group, keep) : 22;
}

// Changes the flag and nothing else: it neither loads nor releases the group, and works on a group
// that is not loaded.
int RV_AnimationManager::SetAnimGroupResident(AM_Hierarchy* h, unsigned int group, int on) {
    if (h == nullptr) return 22;
    AM_AnimGroup* g = h->GetAnimGroup(group);
    if (g == nullptr) return 2;
    if (on != 0) {
        g->m_nFlags |= AM_AnimGroup::kResident;
    } else {
        // The complement is computed as an int, so it is narrowed back to the 16 bits of the
        // flags.
        g->m_nFlags &= static_cast<uint16_t>(~AM_AnimGroup::kResident);
    }
    return 0;
}
