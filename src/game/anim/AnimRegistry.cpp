// The registries of models and hierarchies: fixed record pools whose
// records move between a free and a registered list, so that registration
// never allocates a record.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/KeyFrameSchemes.h"
#include "game/anim/RVList.h"
#include "game/anim/detail/AnimFileFaults.h"
#include "game/anim/motion/MotionTrack.h"
#include "host/OSSystem.h"
#include "host/PrintableText.h"

// The model and hierarchy records, each on its registered or its free list.
struct RV_AnimationManager::Registries {
    // The records live inside this object, so a pointer to a model or hierarchy stays good while
    // records move between lists and dies only with the registries.
    AM_Model models[RV_AnimationManager::kModelRecords];
    // The registered list is sized for all the records and the free list shares its pool. That is
    // enough because a record is on one of the two lists at a time.
    RV::List<AM_Model*> registeredModels{RV_AnimationManager::kModelRecords};
    RV::List<AM_Model*> freeModels;
    AM_Hierarchy hierarchies[RV_AnimationManager::kHierarchyRecords];
    RV::List<AM_Hierarchy*> registeredHierarchies{RV_AnimationManager::kHierarchyRecords};
    RV::List<AM_Hierarchy*> freeHierarchies;

    // The pools must be shared before the first PushBack, since filling the free lists already
    // needs entries. Every record starts out free.
    Registries() {
        freeModels.ShareMemoryPool(&registeredModels);
        freeHierarchies.ShareMemoryPool(&registeredHierarchies);
        for (AM_Model& m : models) freeModels.PushBack(&m);
        for (AM_Hierarchy& h : hierarchies) freeHierarchies.PushBack(&h);
    }
};

// The registries are built at the first call, and again at the first call after ResetRegistries.
RV_AnimationManager::Registries& RV_AnimationManager::Regs() {
    if (m_pRegistries == nullptr) m_pRegistries = new Registries;
    return *m_pRegistries;
}

namespace {

// Reaches the one global manager's registries, for the helpers here that are not members.
RV_AnimationManager::Registries& R() { return RV_AnimationManager::gAnimationManager.Regs(); }

// Empties the record before it goes back, so that the next TakeFirst does not hand out old
// contents. The caller must hold no further use for h.
void FreeHierarchyRecord(AM_Hierarchy* h) {
    h->Release();
    RV::GiveBack(h, R().freeHierarchies, R().registeredHierarchies);
}

void FreeModelRecord(AM_Model* m) {
    m->Clear();
    RV::GiveBack(m, R().freeModels, R().registeredModels);
}

// An unknown kind gives null, which ProcessAMFileName turns into error 24.
const char* ExtensionOf(int kind) {
    switch (kind) {
        case RV_AnimationManager::kExtMXD: return ".MXD";
        case RV_AnimationManager::kExtHXD: return ".HXD";
        case RV_AnimationManager::kExtIFA: return ".IFA";
        case RV_AnimationManager::kExtDFF: return ".DFF";
        default: return nullptr;
    }
}

}  // namespace

void RV_AnimationManager::Init() {
    MARROWFEN_TRACE("RV_AnimationManager::Init");
    // Called for its effect: the record pools are built now rather than at the first lookup.
    R();
    AM_AnimTrack::Init();
    AM_MotionTrack::Init();
    AMKeyFrames::RegisterSchemes();
}

// Deleting the registries destroys the records themselves, so pointers to models and hierarchies
// obtained earlier must not be used afterwards.
void RV_AnimationManager::ResetRegistries() {
    delete m_pRegistries;
    m_pRegistries = nullptr;
    ForgetAnimFileFaults();
}

int RV_AnimationManager::RegisteredModels() { return R().registeredModels.Count(); }
int RV_AnimationManager::RegisteredHierarchies() { return R().registeredHierarchies.Count(); }

// Counts n down along the list, so the cost grows with n. A negative n or one past the end gives
// null.
AM_Hierarchy* RV_AnimationManager::RegisteredHierarchyAt(int n) {
    for (AM_Hierarchy* h : R().registeredHierarchies) {
        if (n-- == 0) return h;
    }
    return nullptr;
}

void RV_AnimationManager::FreeActiveModel(AM_Model* model) {
    if (model != nullptr) FreeModelRecord(model);
}

// Turns a name into the form that is hashed: upper case, without the extension. For kExtHXD both
// "walk" and "walk.hxd" give "WALK", while "walk.ifa" is refused with 24. The out buffer needs 64
// bytes, or 32 for kExtIFA, and is written only on success.
int RV_AnimationManager::ProcessAMFileName(const char* name, char* out, int kind) {
    if (name == nullptr || out == nullptr) return 22;
    const char* ext = ExtensionOf(kind);
    if (ext == nullptr) return 24;
    const size_t limit = kind == kExtIFA ? 32 : 64;
    char buffer[80];
    size_t length = std::strlen(name);
    if (length >= sizeof buffer) return 25;
    // The loop runs to length inclusive in order to copy the terminator, which fits because names
    // of 80 characters or more were refused above.
    for (size_t i = 0; i <= length; ++i) buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    // Only a dot exactly four characters from the end starts an extension; a dot elsewhere stays
    // part of the name.
    if (length >= 4 && buffer[length - 4] == '.') {
        if (std::strcmp(buffer + length - 4, ext) != 0) return 24;
        length -= 4;
        buffer[length] = '\0';
    }
    // Measured after the extension is cut: the longest name kept is 62 characters, or 30 for
    // kExtIFA, so 62 characters plus ".HXD" still pass.
    if (length >= limit - 1) return 25;
    std::memcpy(out, buffer, length + 1);
    return 0;
}

// A non-zero hash decides alone and name is ignored. A name is hashed as it stands, so callers
// first put it through ProcessAMFileName. When nothing matches, out is left untouched.
bool RV_AnimationManager::FindModel(uint32_t hash, const char* name, AM_Model** out) {
    if (hash == 0) {
        if (name == nullptr) return false;
        hash = HashUCstring(name);
    }
    for (AM_Model* m : R().registeredModels) {
        if (m->m_nNameKey == hash) {
            if (out != nullptr) *out = m;
            return true;
        }
    }
    return false;
}

// Follows the same rules as FindModel, over the registered hierarchies.
bool RV_AnimationManager::FindHierarchy(uint32_t hash, const char* name, AM_Hierarchy** out) {
    if (hash == 0) {
        if (name == nullptr) return false;
        hash = HashUCstring(name);
    }
    for (AM_Hierarchy* h : R().registeredHierarchies) {
        if (h->m_nNameHash == hash) {
            if (out != nullptr) *out = h;
            return true;
        }
    }
    return false;
}

// Makes sure a hierarchy has a registered record. One that is already listed is reused, and then
// neither its file nor the stream is read. No reference is added here; RegisterModel counts its
// own.
int RV_AnimationManager::RegisterHierarchy(uint32_t hash, const char* name, void** out, BufferedStream* stream) {
    MARROWFEN_TRACE("RV_AnimationManager::RegisterHierarchy", static_cast<int>(hash), name, out, stream);
    if (hash == 0 && name == nullptr) return 22;
    char normal[64] = {};
    if (name != nullptr) {
        const int error = ProcessAMFileName(name, normal, kExtHXD);
        if (error != 0) return error;
        if (hash == 0) hash = HashUCstring(normal);
    }
    AM_Hierarchy* h = nullptr;
    if (!FindHierarchy(hash, nullptr, &h)) {
        // TakeFirst moves the record to the registered list before anything is loaded, so a failed
        // load has to give it back or the list would keep an empty hierarchy.
        h = RV::TakeFirst(R().freeHierarchies, R().registeredHierarchies);
        if (h == nullptr) return 13;
        const int error = h->LoadHXD(name != nullptr ? normal : nullptr, stream);
        if (error != 0) {
            FreeHierarchyRecord(h);
            return error;
        }
        // Found again by the name it was asked for.
        h->m_nNameHash = hash;
    }
    // Also set on a record that LoadHierarchy brought in earlier. From then on
    // DecrementHierarchyRefCount neither lowers its count nor returns it to the pool.
    h->m_nFlags |= AM_Hierarchy::kRegistered;
    if (out != nullptr) *out = h;
    return 0;
}

// Brings a hierarchy and its first animation group into memory. It can be named by a record in
// inout, by hash or by name, in that order of preference; inout receives the record only on
// success.
int RV_AnimationManager::LoadHierarchy(const char* name, uint32_t hash, int cached, AM_Hierarchy** inout) {
    if (name == nullptr && hash == 0 && (inout == nullptr || *inout == nullptr)) return 22;
    char normal[64] = {};
    if (name != nullptr) {
        const int error = ProcessAMFileName(name, normal, kExtHXD);
        if (error != 0) return error;
        if (hash == 0) hash = HashUCstring(normal);
    }
    AM_Hierarchy* h = inout != nullptr ? *inout : nullptr;
    if (h == nullptr) FindHierarchy(hash, nullptr, &h);
    // One whose first group is not in memory is loaded as an unloaded one is.
    if (h != nullptr && h->IsLoaded()) {
        // No reference is added for a hierarchy that is already loaded. LoadModelsHierarchy relies
        // on this neither way: it counts one of its own when the model's pointer changes.
        if (cached != 0) h->m_nFlags |= AM_Hierarchy::kCached;
        if (inout != nullptr) *inout = h;
        return 0;
    }
    if (h == nullptr) {
        // A hash alone can find a listed record but cannot name a file to read.
        if (name == nullptr) return 8;
        h = RV::TakeFirst(R().freeHierarchies, R().registeredHierarchies);
        if (h == nullptr) return 13;
        const int error = h->LoadHXD(normal, nullptr);
        if (error != 0) {
            FreeHierarchyRecord(h);
            return error;
        }
        h->m_nNameHash = hash;
    }
    // The reference is taken before the group is loaded, so that the failure path can go through
    // DecrementHierarchyRefCount, which returns an unregistered, uncached record to the pool once
    // its count is 0.
    ++h->m_nRefCount;
    const int error = LoadAnimGroup(h, 0, nullptr);
    // A result of 1 is let through, and the hierarchy is marked loaded as for 0.
    if (error != 0 && error != 1) {
        DecrementHierarchyRefCount(h);
        return error;
    }
    h->m_nFlags |= AM_Hierarchy::kLoaded;
    if (cached != 0) h->m_nFlags |= AM_Hierarchy::kCached;
    if (inout != nullptr) *inout = h;
    return 0;
}

int RV_AnimationManager::CacheHierarchy(const char* name) {
    MARROWFEN_TRACE("RV_AnimationManager::CacheHierarchy", name);
    AM_Hierarchy* h = nullptr;
    return LoadHierarchy(name, 0, 1, &h);
}

// Answers 0 when loaded, 8 when no such hierarchy is listed and 30 when it is listed but not in
// memory. In that last case out is still set.
int RV_AnimationManager::IsHierarchyLoaded(const char* name, void** out, uint32_t hash) {
    if (name == nullptr && hash == 0) return 22;
    char normal[64] = {};
    if (name != nullptr) {
        const int error = ProcessAMFileName(name, normal, kExtHXD);
        if (error != 0) return error;
    }
    AM_Hierarchy* h = nullptr;
    if (!FindHierarchy(hash, name != nullptr ? normal : nullptr, &h)) return 8;
    if (out != nullptr) *out = h;
    return h->IsLoaded() ? 0 : 30;
}

// Drops a reference and, when none is left, the animation memory. An unregistered hierarchy at
// count 1 goes to 0, loses its groups and returns to the pool. A registered one keeps its count
// and its record, and a cached one keeps its memory too.
void RV_AnimationManager::DecrementHierarchyRefCount(AM_Hierarchy* h) {
    if (h == nullptr) return;
    const bool registered = (h->m_nFlags & AM_Hierarchy::kRegistered) != 0;
    if (!registered && h->m_nRefCount > 0) --h->m_nRefCount;
    if (h->m_nRefCount > 0 || (h->m_nFlags & AM_Hierarchy::kCached) != 0) return;
    for (unsigned int g = 0; g < h->m_numGroups; ++g) {
        // Only groups that hold memory are unloaded; the others have nothing to give up.
        if (h->m_pGroups[g].m_bHoldsMemory != 0) h->UnLoadAnimGroup(g);
    }
    h->m_nFlags &= ~AM_Hierarchy::kLoaded;
    if (!registered) FreeHierarchyRecord(h);
}

// Without a stream this only looks up a model that is already registered, answering 8 if there is
// none. With one, it reads the model from the stream's current position into a record from the
// pool.
int RV_AnimationManager::RegisterModel(const char* path, AM_Model** out, BufferedStream* stream) {
    if (path == nullptr) return 22;
    if (stream == nullptr) {
        char normal[64];
        AM_Model* m = nullptr;
        const int error = ProcessAMFileName(path, normal, kExtMXD);
        if (error != 0) return error;
        if (!FindModel(0, normal, &m)) return 8;
        if (out != nullptr) *out = m;
        return 0;
    }
    AM_Model* m = RV::TakeFirst(R().freeModels, R().registeredModels);
    if (m == nullptr) return 12;
    // Room for a name of 64 characters and a terminator.
    char hierarchy[65] = {};
    int error = m->LoadMXD(path, stream, hierarchy);
    if (error == 0 && m->m_nHierarchyHash != 0) {
        void* h = nullptr;
        // The null stream makes the hierarchy load from its own file and leaves the model's stream
        // where LoadMXD stopped. If the model gives only a hash, the name is passed as null.
        error = RegisterHierarchy(m->m_nHierarchyHash, hierarchy[0] != '\0' ? hierarchy : nullptr, &h, nullptr);
        if (error == 0) {
            m->m_pHierarchy = static_cast<AM_Hierarchy*>(h);
            ++static_cast<AM_Hierarchy*>(h)->m_nRefCount;
        }
    }
    // Covers a failed read and a failed hierarchy alike: the model goes back to the pool, since it
    // would otherwise be found by name half set up.
    if (error != 0) {
        FreeModelRecord(m);
        return error;
    }
    m->m_nFlags |= AM_Model::kRegistered;
    if (out != nullptr) *out = m;
    return 0;
}

// Works as RegisterModel does, except that the hierarchy's name is handed to the caller instead of
// being registered. The hierarchyName buffer must hold 64 bytes, and a name that fills all of them
// arrives without a terminator.
int RV_AnimationManager::RegisterCutsceneModel(const char* name, AM_Model** out, BufferedStream* stream,
                                               char* hierarchyName) {
    if (name == nullptr) return 22;
    if (stream == nullptr) {
        char normal[64];
        AM_Model* m = nullptr;
        const int error = ProcessAMFileName(name, normal, kExtMXD);
        if (error != 0) return error;
        if (!FindModel(0, normal, &m)) return 8;
        if (out != nullptr) *out = m;
        return 0;
    }
    AM_Model* m = RV::TakeFirst(R().freeModels, R().registeredModels);
    if (m == nullptr) return 12;
    char hierarchy[65] = {};
    const int error = m->LoadMXD(name, stream, hierarchy);
    if (error != 0) {
        FreeModelRecord(m);
        return error;
    }
    // The cutscene loader registers the hierarchy itself.
    if (hierarchyName != nullptr) std::memcpy(hierarchyName, hierarchy, 64);
    m->m_nFlags |= AM_Model::kRegistered;
    if (out != nullptr) *out = m;
    return 0;
}

// Registers the single model of a file. The path itself becomes the model's name, so it has to
// pass ProcessAMFileName. Bytes left after the model are reported but do not undo the
// registration.
int RV_AnimationManager::LoadMXDFile(const char* path) {
    MARROWFEN_TRACE("RV_AnimationManager::LoadMXDFile", path);
    if (path == nullptr) return 22;
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000);
    if (stream == nullptr) {
        OSReport("%s: %s; the model is not registered\n", path, CFileMgr::OpenFailure(path).c_str());
        return 29;
    }
    char normal[64];
    int error = ProcessAMFileName(path, normal, kExtMXD);
    if (error == 0) error = RegisterModel(normal, nullptr, stream);
    if (error != 0) {
        OSReport("%s: the model is not registered (error %d)\n", path, error);
    } else if (stream->GetPos() < stream->GetFileSize()) {
        OSReport("%s: %u bytes follow the model; not read\n", path, stream->GetFileSize() - stream->GetPos());
    }
    stream->Close();
    return error;
}

// Reads a list of models: a four-byte big-endian count, then for each model a 64-byte name
// followed by its data. Models registered before an error stay registered.
int RV_AnimationManager::LoadMGRFile(const char* path) {
    MARROWFEN_TRACE("RV_AnimationManager::LoadMGRFile", path);
    if (path == nullptr) return 22;
    BufferedStream* stream = BufferedStream::OpenForRead(path, 0x20000);
    if (stream == nullptr) {
        OSReport("%s: %s; none of its models is registered\n", path, CFileMgr::OpenFailure(path).c_str());
        return 29;
    }
    uint8_t word[4] = {};
    const int32_t got = stream->Read(word, 4);
    if (got != 4) {
        OSReport("%s: %s; none of its models is registered\n", path, got <= 0 ? "empty" : "cut short in its model count");
        stream->Close();
        return 29;
    }
    uint32_t count = ByteReader::BE32(word);
    // Each entry is at least its 64-byte name.
    const uint32_t room = (stream->GetFileSize() - stream->GetPos()) / 64;
    const bool capped = count > room;
    if (capped) {
        OSReport("Animation: model list \"%s\" names %u models in room for %u\n", path, count, room);
        count = room;
    }
    // A refused entry is told once with the count of the others; after a
    // model that does not read, where the next entry starts is not known.
    int refused = 0, firstError = 0;
    std::string first;
    int result = 0;
    uint32_t i = 0;
    for (; i < count; ++i) {
        // The extra zeroed byte terminates a name that uses all 64.
        char name[65] = {};
        // Leaving the loop early keeps i below count, which is how the checks after it recognise a
        // list that was cut short.
        if (stream->Read(name, 64) != 64) break;
        const int error = RegisterModel(name, nullptr, stream);
        if (error == 0) continue;
        if (refused++ == 0) {
            first = platform::PrintableName(name, 64);
            firstError = error;
        }
        // A refused version leaves no way to find the next entry.
        if (error == 10) {
            OSReport("%s: model \"%s\" has a version newer than this game reads; the rest of the list is not read\n",
                     path, platform::PrintableName(name, 64).c_str());
            result = error;
            break;
        }
    }
    // One closing message at most is given. Refused entries come first and leave the result at 0;
    // a capped count was already reported, so running out of entries is then not reported again.
    if (refused > 0 && result == 0) {
        OSReport("%s: %d of its %u models are not registered (the first: \"%s\", error %d)\n", path, refused, count,
                 first.c_str(), firstError);
    } else if (i < count && !capped) {
        // Cut short on an entry's boundary: the models before it stand.
        OSReport("%s: cut short after %u of its %u models; the rest are not registered\n", path, i, count);
        result = 29;
    } else if (i == count && stream->GetPos() < stream->GetFileSize()) {
        OSReport("%s: %u bytes follow its last model; not read\n", path, stream->GetFileSize() - stream->GetPos());
    }
    stream->Close();
    return result;
}

// Counts down the expiry time of groups held in memory and drops a reference from each one that
// runs out.
void RV_AnimationManager::UpdateAnimGroups() {
    MARROWFEN_TRACE("RV_AnimationManager::UpdateAnimGroups");
    // Tested first because R() would otherwise build the registries just to walk empty lists.
    if (m_pRegistries == nullptr) return;
    // The time step counts fiftieths of a second, so a step of 1.0 gives 20 milliseconds;
    // fractions are cut off.
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(CTimer::ms_fTimeStep / 50.0f * 1000.0f));
    for (AM_Hierarchy* h : R().registeredHierarchies) {
        for (unsigned int g = 0; g < h->m_numGroups; ++g) {
            AM_AnimGroup& group = h->m_pGroups[g];
            // An expiry of 0 means that no countdown is running. It also keeps a group that has
            // just run out from losing a second reference on the next update.
            if (group.m_bHoldsMemory == 0 || group.m_nExpire == 0) continue;
            // Stops at 0 instead of going negative: with 30 left and 20 elapsed, the first update
            // leaves 10 and the second leaves 0.
            group.m_nExpire = group.m_nExpire > elapsed ? group.m_nExpire - elapsed : 0;
            if (group.m_nExpire == 0) h->RemoveRefFromAnimGroup(g, 0);
        }
    }
}

// Turns name hashes into indices within one hierarchy, given directly or found by hash or name. A
// hash that is not found does not fail the call, so callers must test each index for -1.
int RV_AnimationManager::GetAnimIndex(const char* name, const unsigned* hashes, int* indices, unsigned count,
                                      const AM_Hierarchy* hierarchy, unsigned hierarchyHash) {
    if (hashes == nullptr || indices == nullptr) return 22;
    // Filled before any lookup, so that the indices are defined even when the hierarchy is not
    // found.
    for (unsigned i = 0; i < count; ++i) indices[i] = -1;
    if (hierarchy == nullptr) {
        if (name == nullptr && hierarchyHash == 0) return 22;
        char normal[64] = {};
        if (name != nullptr && ProcessAMFileName(name, normal, kExtHXD) != 0) return 24;
        AM_Hierarchy* found = nullptr;
        if (!FindHierarchy(hierarchyHash, name != nullptr ? normal : nullptr, &found)) return 8;
        hierarchy = found;
    }
    for (unsigned i = 0; i < count; ++i) {
        // The first match wins if two animations share a hash. The null test lets a hierarchy
        // whose animations are absent answer -1 throughout.
        for (unsigned a = 0; a < hierarchy->m_numAnimations && hierarchy->m_pAnimations != nullptr; ++a) {
            if (hierarchy->m_pAnimations[a].m_nNameHash == hashes[i]) {
                indices[i] = static_cast<int>(a);
                break;
            }
        }
    }
    return 0;
}
