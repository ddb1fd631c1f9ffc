// Loading a cutscene: its description, models, hierarchies, groups,
// character models, camera path, subtitles and sound.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/BufferedStream.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/CutsceneFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/anim/cutscene/CutsceneState.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/anim/CutsceneObject.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Directory.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/TempColModels.h"

namespace cutscene {

// Also answers no when the directory is not there or the name is null. ReadImageMember relies on
// this before it uses ms_pCutsceneDir itself. The offset and size found here are dropped, so a
// reader has to look the item up again.
bool ImageHas(const char* name) {
    uint32_t offset = 0, size = 0;
    return CCutsceneMgr::ms_pCutsceneDir != nullptr && name != nullptr &&
           CCutsceneMgr::ms_pCutsceneDir->FindItem(name, offset, size);
}

// Fills out with one member of the cutscene image. The directory gives offset and size in sectors,
// which are turned into bytes and cut to the image's end. On false, out is empty; a member listed
// with size 0 gives true and an empty out, so callers must cope with no bytes.
bool ReadImageMember(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t offset = 0, size = 0;
    if (!ImageHas(name)) return false;
    CCutsceneMgr::ms_pCutsceneDir->FindItem(name, offset, size);
    BufferedStream* image = BufferedStream::OpenForRead(formats::kCutsImageName, 0x20000);
    if (image == nullptr) {
        std::fprintf(stderr, "%s: the cutscene image does not open; \"%s\" is left out\n", formats::kCutsImageName,
                     name);
        return false;
    }
    const uint64_t start = uint64_t(offset) * formats::kSectorSize;
    const uint64_t imageSize = image->GetFileSize();
    // The image's last member need not fill its last sector.
    uint64_t bytes = uint64_t(size) * formats::kSectorSize;
    // Seek takes a signed 32-bit position, so a start beyond INT32_MAX counts as unreadable. If
    // sectors were 2048 bytes, offset 10 and size 3 in an image of 25000 bytes would give start
    // 20480 and 6144 bytes, ending at 26624; the length is then cut to 4520.
    if (start > imageSize || start > uint64_t(INT32_MAX)) bytes = 0;
    else if (start + bytes > imageSize) bytes = imageSize - start;
    // Zero bytes for a member that has sectors means that it starts at or past the image's end, or
    // too far to seek to. A member of size 0 goes on and reads nothing.
    if (bytes == 0 && size != 0) {
        std::fprintf(stderr, "%s: member \"%s\" lies beyond the image; left out\n", formats::kCutsImageName, name);
        image->Close();
        return false;
    }
    out.resize(static_cast<size_t>(bytes));
    image->Seek(static_cast<int32_t>(start));
    const int32_t got = bytes != 0 ? image->Read(out.data(), static_cast<int32_t>(bytes)) : 0;
    image->Close();
    // A partial read is thrown away whole, so that no parser is given half a member.
    if (got != static_cast<int32_t>(bytes)) {
        std::fprintf(stderr, "%s: member \"%s\" is cut short; left out\n", formats::kCutsImageName, name);
        out.clear();
        return false;
    }
    return true;
}

}  // namespace cutscene

// Named, not anonymous: the unity build batches this file with others.
namespace cutscene_load {

using namespace cutscene;

// Both strings must end together: the loop stops at the first NUL, and the last comparison then
// holds only if the other string ends there too.
bool EqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// Compares at most n characters, and a prefix that ends sooner counts as a match. A text shorter
// than the prefix fails at its own NUL, so nothing is read past its end.
bool StartsNoCase(const char* text, const char* prefix, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (prefix[i] == '\0') return true;
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool IsPlayerObject(const char* name) { return StartsNoCase(name, "CS_PLAY", 7); }
bool IsFacialName(const char* name) { return StartsNoCase(name, "f_", 2); }

// The part after the last '\' or '/'.
const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    return base;
}

// A group of the cutscene: its name is the cutscene's, or it and "_" more.
bool IsCutsceneGroup(const char* group, const char* cutscene) {
    const size_t n = std::strlen(cutscene);
    // The length test makes sure that group[n] is inside the string. For the cutscene "1-02D", the
    // groups "1-02D" and "1-02D_A" belong to it, while "1-02DA" does not, since an "A" follows the
    // name.
    if (!StartsNoCase(group, cutscene, n) || strnlen(group, n) < n) return false;
    return group[n] == '\0' || group[n] == '_';
}

bool HasCutsceneGroup(const AM_Hierarchy* h, const char* cutscene) {
    if (h == nullptr) return false;
    for (unsigned g = 0; g < h->m_numGroups; ++g) {
        // A stored name may fill all 32 bytes without a NUL; the zeroed 33rd byte ends it.
        char name[33] = {};
        std::memcpy(name, h->m_pGroups[g].m_szName, 32);
        if (IsCutsceneGroup(name, cutscene)) return true;
    }
    return false;
}

// Adds a hierarchy to the cutscene's list once, however many models share it, so LoadGroups goes
// through it a single time. When the list is full the hierarchy is neither listed nor flagged. The
// pointer must not be null.
void AddHierarchy(AM_Hierarchy* h) {
    for (int i = 0; i < CCutsceneMgr::ms_numHierarchies; ++i) {
        if (CCutsceneMgr::ms_pHierarchies[i] == h) return;
    }
    if (CCutsceneMgr::ms_numHierarchies >= CCutsceneMgr::kNumHierarchies) return;
    h->m_nFlags |= AM_Hierarchy::kRegistered;
    CCutsceneMgr::ms_pHierarchies[CCutsceneMgr::ms_numHierarchies++] = h;
}

// Cuts a name to fit its slot and always ends it with a NUL. The winter mark is looked for after
// the cut, so it is the stored ending that counts.
void SetNameBounded(char (&buffer)[CCutsceneMgr::kObjectNameSize], std::string_view name) {
    const size_t n = name.size() < sizeof buffer - 1 ? name.size() : sizeof buffer - 1;
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    // A trailing "_w" is read as the winter mark "_W".
    if (n >= 2 && buffer[n - 2] == '_' && buffer[n - 1] == 'w') buffer[n - 1] = 'W';
}

// A member as its messages name it: in the image.
std::string MemberLabel(const char* member) { return std::string(formats::kCutsImageName) + ": " + member; }

// A text member as text, up to its first NUL; an empty member is no text.
std::string_view TextOf(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return {};
    const char* text = reinterpret_cast<const char*>(bytes.data());
    return {text, strnlen(text, bytes.size())};
}

// Copies at most kMaxSubtitles entries and drops the rest. The current subtitle becomes the first
// one, or -1 when there are none, so an empty list never leaves an index that points at an entry.
void KeepSubtitles(const std::vector<formats::CutSubtitle>& subtitles) {
    const int n = subtitles.size() < size_t(kMaxSubtitles) ? int(subtitles.size()) : kMaxSubtitles;
    for (int i = 0; i < n; ++i) {
        CutsceneSubtitle& s = CCutsceneMgr::ms_SubtitleInfoArray[i];
        s.start = subtitles[size_t(i)].start;
        s.end = subtitles[size_t(i)].end;
        std::memcpy(s.key, subtitles[size_t(i)].key, sizeof s.key);
    }
    CCutsceneMgr::ms_iNumSubtitles = n;
    CCutsceneMgr::ms_iCurrentSubtitle = n > 0 ? 0 : -1;
}

// A model (and its hierarchy) read from bytes of the image.
AM_Model* RegisterModelFrom(const char* registeredName, const std::vector<uint8_t>& bytes, size_t offset,
                            size_t size, char (&hierarchyName)[65]) {
    BufferedStream* stream = BufferedStream::OpenFromMemory(bytes.data() + offset, static_cast<int32_t>(size));
    AM_Model* model = nullptr;
    const int error =
            RV_AnimationManager::gAnimationManager.RegisterCutsceneModel(registeredName, &model, stream, hierarchyName);
    // Closed before the error is looked at, so that both ways out have released the stream.
    stream->Close();
    if (error != 0) {
        std::fprintf(stderr, "Cutscene: %s: model \"%s\" is not registered (%d)\n", formats::kCutsImageName,
                     registeredName, error);
        return nullptr;
    }
    return model;
}

// Registers a hierarchy from a slice of bytes already in memory; offset and size must lie within
// it. Null means that registration failed and has been reported, so each caller checks before
// listing the result.
AM_Hierarchy* RegisterHierarchyFrom(const char* name, const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    BufferedStream* stream = BufferedStream::OpenFromMemory(bytes.data() + offset, static_cast<int32_t>(size));
    void* h = nullptr;
    const int error = RV_AnimationManager::gAnimationManager.RegisterHierarchy(0, name, &h, stream);
    stream->Close();
    if (error != 0) {
        std::fprintf(stderr, "Cutscene: %s: hierarchy \"%s\" is not registered (%d)\n", formats::kCutsImageName, name,
                     error);
        return nullptr;
    }
    return static_cast<AM_Hierarchy*>(h);
}

// Points the model at h, keeps the name hash in step with the pointer and counts one reference.
// Setting the same hierarchy again returns early, otherwise the count would rise twice for one
// model. A null on either side changes nothing.
void SetModelsHierarchy(AM_Model* model, AM_Hierarchy* h) {
    if (model == nullptr || h == nullptr || model->m_pHierarchy == h) return;
    model->m_pHierarchy = h;
    model->m_nHierarchyHash = h->m_nNameHash;
    ++h->m_nRefCount;
}

// Takes the registered mark off the model's hierarchy first and then off the model, and only then
// has the manager check the model. The caller must clear its own pointer afterwards, as
// LoadObjectModel does with its slot.
void ReleaseModel(AM_Model* model) {
    if (model == nullptr) return;
    if (model->m_pHierarchy != nullptr) {
        const_cast<AM_Hierarchy*>(model->m_pHierarchy)->m_nFlags &= ~AM_Hierarchy::kRegistered;
    }
    model->m_nFlags &= ~AM_Model::kRegistered;
    RV_AnimationManager::gAnimationManager.CheckModel(model);
}

// The cutscene's own hierarchy for a model naming `inner`:
// cutscene + "_" + its base name.
void OwnHierarchyName(char (&out)[140], const char* cutscene, const char* inner) {
    // For the cutscene "1-02D" and the inner name "chars\hero" this gives "1-02D_hero.hxd". With a
    // cutscene name of at most 64 characters the longest result is 64 + 1 + 63 + 4 = 132
    // characters, which fits with its NUL.
    std::snprintf(out, sizeof out, "%s_%.63s.hxd", cutscene, BaseName(inner));
}

// The text path's model of object i (step 6).
void LoadObjectModel(int i, const char* cutscene, bool winter) {
    const char* object = CCutsceneMgr::ms_CutsceneObjectNames[i];
    char file[96];
    bool useWinter = false;
    // The winter model is tried only in winter, never for the player's object, and not for the one
    // object of the one cutscene named as the exception. If the image lacks the "_W" file, the
    // plain model is used.
    if (winter && !IsPlayerObject(object) &&
        !(EqualNoCase(cutscene, CCutsceneMgr::kWinterExceptCutscene) &&
          EqualNoCase(object, CCutsceneMgr::kWinterExceptObject))) {
        std::snprintf(file, sizeof file, "%s_W.mxd", object);
        useWinter = ImageHas(file);
    }
    // Kept for later: LoadCharacterModels reads this mark to choose between the "_W" name and the
    // plain one.
    CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[i] = useWinter;
    std::snprintf(file, sizeof file, useWinter ? "%s_W.mxd" : "%s.mxd", object);
    std::vector<uint8_t> bytes;
    if (!ReadImageMember(file, bytes)) return;
    char registered[96];
    std::snprintf(registered, sizeof registered, useWinter ? "Cuts/Models/%s_W" : "Cuts/Models/%s", object);
    char inner[65] = {};
    AM_Model* model = RegisterModelFrom(registered, bytes, 0, bytes.size(), inner);
    if (model == nullptr) return;
    CCutsceneMgr::ms_pModels[i] = model;
    // One past the highest slot filled, not a count of models: slots follow object numbers here,
    // so a lone model for object 2 makes it 3. A model released below leaves a null slot inside
    // that range.
    if (CCutsceneMgr::ms_uNumModels <= i) CCutsceneMgr::ms_uNumModels = i + 1;
    char own[140];
    OwnHierarchyName(own, cutscene, inner);
    AM_Hierarchy* h = nullptr;
    // The same buffer is used again, so the model's own bytes are gone from here on.
    if (inner[0] != '\0' && ReadImageMember(own, bytes)) {
        h = RegisterHierarchyFrom(own, bytes, 0, bytes.size());
        SetModelsHierarchy(model, h);
    }
    // A hierarchy without a group of this cutscene would get no animation from LoadGroups, so its
    // model is given up. This also catches a missing or unregistered hierarchy, because a null one
    // has no groups.
    if (!HasCutsceneGroup(h, cutscene)) {
        ReleaseModel(model);
        CCutsceneMgr::ms_pModels[i] = nullptr;
        return;
    }
    AddHierarchy(h);
}

// The binary path (steps 4 and 6): false when the file cannot be used.
bool LoadBinaryDescription(const char* file, const char* cutscene) {
    std::vector<uint8_t> bytes;
    if (!ReadImageMember(file, bytes)) return false;
    // Cut before parsing, so the description is read from the same bytes that the chunk offsets
    // are later applied to. The buffer must stay as it is until the camera path has been loaded.
    if (bytes.size() > formats::kMaxCutBytes) bytes.resize(formats::kMaxCutBytes);
    formats::CutDescription d;
    std::string error;
    if (!formats::ReadCutFile(bytes, file, d, error)) {
        std::fprintf(stderr, "Cutscene: %s: %s\n", formats::kCutsImageName, error.c_str());
        // Both failing returns come before any name, subtitle or model is stored, so the caller
        // can fall back to the text files with a clean start.
        return false;
    }
    for (const std::string& o : d.objects) {
        if (CCutsceneMgr::ms_numObjectNames >= CCutsceneMgr::kNumObjectNames) break;
        SetNameBounded(CCutsceneMgr::ms_CutsceneObjectNames[CCutsceneMgr::ms_numObjectNames++], o);
    }
    KeepSubtitles(d.subtitles);
    // Hierarchies come before models, because each model below finds its hierarchy by name among
    // those already registered.
    for (const formats::CutChunk& c : d.hierarchies) {
        if (AM_Hierarchy* h = RegisterHierarchyFrom(c.name.c_str(), bytes, c.offset, c.size)) AddHierarchy(h);
    }
    for (const formats::CutChunk& c : d.models) {
        if (CCutsceneMgr::ms_uNumModels >= CCutsceneMgr::kNumCutsceneObjects) break;
        char registered[96];
        std::snprintf(registered, sizeof registered, "CUTS/MODELS/%s", c.name.c_str());
        char inner[65] = {};
        AM_Model* model = RegisterModelFrom(registered, bytes, c.offset, c.size, inner);
        if (model == nullptr) continue;
        char own[140];
        OwnHierarchyName(own, cutscene, inner);
        char normal[64];
        AM_Hierarchy* h = nullptr;
        // Zero from ProcessAMFileName means success, and the lookup uses the name it wrote to
        // normal. If either step fails, h stays null and the model is kept without a new
        // hierarchy, unlike on the text path, where it would be released.
        if (RV_AnimationManager::gAnimationManager.ProcessAMFileName(own, normal, RV_AnimationManager::kExtHXD) == 0 &&
            RV_AnimationManager::gAnimationManager.FindHierarchy(0, normal, &h)) {
            SetModelsHierarchy(model, h);
        }
        // Models are packed in file order here, so a slot number need not be the object's number.
        CCutsceneMgr::ms_pModels[CCutsceneMgr::ms_uNumModels++] = model;
    }
    bCameraAvailable = d.hasCamera && CameraService().LoadCutsceneCameraPath(
                                          reinterpret_cast<const char*>(bytes.data() + d.camera.offset),
                                          d.camera.size, MemberLabel(file).c_str());
    return true;
}

// Facial names go to the end of the list, uncounted, and mark the object
// they belong to (step 5). Returns the number of objects.
int SortFacialNames() {
    // Works in place: object names move down in order while facial names wait in a copy, then the
    // copies follow the objects. The list A, f_A, B becomes A, B, f_A; the result is 2, and only A
    // is marked as having a facial animation.
    char (*names)[CCutsceneMgr::kObjectNameSize] = CCutsceneMgr::ms_CutsceneObjectNames;
    const int total = CCutsceneMgr::ms_numObjectNames;
    char facial[CCutsceneMgr::kNumObjectNames][CCutsceneMgr::kObjectNameSize];
    int objects = 0, faces = 0;
    for (int i = 0; i < total; ++i) {
        if (IsFacialName(names[i])) std::memcpy(facial[faces++], names[i], sizeof facial[0]);
        else std::memmove(names[objects++], names[i], sizeof names[0]);
    }
    for (int f = 0; f < faces; ++f) std::memcpy(names[objects + f], facial[f], sizeof names[0]);
    if (objects > CCutsceneMgr::kNumCutsceneObjects) objects = CCutsceneMgr::kNumCutsceneObjects;
    for (int i = 0; i < objects; ++i) {
        bool has = false;
        // Skips the two characters of "f_", so that "f_A" is compared as "A".
        for (int f = 0; f < faces && !has; ++f) has = EqualNoCase(names[i], facial[f] + 2);
        CCutsceneMgr::ms_CutsceneObjectHasFacialAnim[i] = has;
    }
    return objects;
}

// Loads the animation of each group that belongs to the cutscene, from the member named after the
// group with ".AGR". It walks the list built by AddHierarchy, so it has to run after the models
// and hierarchies are in. Other groups and missing members are passed over.
void LoadGroups(const char* cutscene) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < CCutsceneMgr::ms_numHierarchies; ++i) {
        AM_Hierarchy* h = CCutsceneMgr::ms_pHierarchies[i];
        for (unsigned g = 0; g < h->m_numGroups; ++g) {
            char group[33] = {};
            std::memcpy(group, h->m_pGroups[g].m_szName, 32);
            if (!IsCutsceneGroup(group, cutscene)) continue;
            char file[48];
            std::snprintf(file, sizeof file, "%s.AGR", group);
            if (!ReadImageMember(file, bytes)) continue;
            // Room for the group is asked for before the load, and the load itself stays between
            // the two streaming memory calls. Keep that pair around LoadAnimGroup, with no way out
            // between them.
            CStreaming::MakeSpaceFor(static_cast<int>(bytes.size()), false);
            BufferedStream* stream = BufferedStream::OpenFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
            CStreaming::ImGonnaUseStreamingMemory();
            const int error = RV_AnimationManager::gAnimationManager.LoadAnimGroup(h, g, stream);
            CStreaming::IHaveUsedStreamingMemory();
            stream->Close();
            if (error != 0) {
                std::fprintf(stderr, "Cutscene: %s: group \"%s\" did not load (%d)\n", formats::kCutsImageName, file,
                             error);
            }
            CCutsceneMgr::ms_animLoaded = true;
        }
    }
}

// An index without streaming info counts as not loaded, so callers need no check of their own.
bool ModelLoaded(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    return info != nullptr && info->IsLoaded();
}

// Step 8: the character models, in at most 11 passes.
void LoadCharacterModels(int objects) {
    CCutsceneMgr::ms_loaded = true;
    if (MI_FIRSTSPECIALCHAR < 0) {
        static std::atomic<bool> said{false};
        if (objects > 0) SayOnce(said, "Cutscene: the level has no special character models; no cutscene objects are made");
        // An index of -1 tells LoadCutsceneData to create no object for this name.
        for (int i = 0; i < objects; ++i) CCutsceneMgr::ms_CutsceneObjectModelIndexes[i] = -1;
        return;
    }
    // Objects beyond the level's special characters get none: the model
    // after the last is another's.
    if (MI_LASTSPECIALCHAR >= MI_FIRSTSPECIALCHAR && objects > MI_LASTSPECIALCHAR - MI_FIRSTSPECIALCHAR + 1) {
        std::fprintf(stderr, "Cutscene: %d objects for %d special characters; the rest are left out\n", objects,
                     MI_LASTSPECIALCHAR - MI_FIRSTSPECIALCHAR + 1);
        // With special characters 100 to 109 there is room for 109 - 100 + 1 = 10 objects; of 12
        // objects, numbers 10 and 11 get -1 and the loops below stop at 10.
        for (int i = MI_LASTSPECIALCHAR - MI_FIRSTSPECIALCHAR + 1; i < objects; ++i) {
            CCutsceneMgr::ms_CutsceneObjectModelIndexes[i] = -1;
        }
        objects = MI_LASTSPECIALCHAR - MI_FIRSTSPECIALCHAR + 1;
    }
    auto request = [](int i) {
        // The stored name's size already counts its NUL, so two more bytes are enough for "_W".
        char name[CCutsceneMgr::kObjectNameSize + 2];
        std::snprintf(name, sizeof name, CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[i] ? "%s_W" : "%s",
                      CCutsceneMgr::ms_CutsceneObjectNames[i]);
        CStreaming::RequestSpecialModel(MI_FIRSTSPECIALCHAR + i, name, 14);
    };
    for (int i = 0; i < objects; ++i) {
        request(i);
        // Object i always takes the special character slot i places after the first, so object 3
        // gets model 103 when the first is 100. The loading test below depends on the same sum.
        CCutsceneMgr::ms_CutsceneObjectModelIndexes[i] = MI_FIRSTSPECIALCHAR + i;
    }
    for (int pass = 0; pass < kModelLoadPasses; ++pass) {
        CStreaming::LoadAllRequestedModels(pass == 0);
        // With no objects this starts as false, so ms_loadStatus is not set to 1 for a cutscene
        // without characters.
        bool all = objects > 0;
        for (int i = 0; i < objects; ++i) {
            if (ModelLoaded(MI_FIRSTSPECIALCHAR + i)) continue;
            all = false;
            // Whatever has not arrived is requested again for the next pass. If some model is
            // still missing after the last pass, ms_loadStatus is left as it was.
            request(i);
        }
        if (all) {
            CCutsceneMgr::ms_loadStatus = 1;
            break;
        }
    }
}

// Hands the player's object to the link that dresses it; without that link the object keeps the
// look of its model.
void BuildPlayer(CCutsceneObject* object) {
    MARROWFEN_TRACE("ClothingManagerImpl::BuildPlayer", object);
    if (const CutsceneLinks& links = GetCutsceneLinks(); links.dressPlayerObject != nullptr) {
        links.dressPlayerObject(object);
    }
}

}  // namespace cutscene_load

// Frees memory, reads the description (binary if usable, text files otherwise), then loads groups
// and character models, creates the objects, and finishes with camera, subtitles and sound. The
// order matters: names must be sorted before they are numbered, hierarchies listed before their
// groups load, and models loaded before objects are made from them. A null name returns before
// anything is touched.
void CCutsceneMgr::LoadCutsceneData(const char* name, bool loadSound) {
    if (name == nullptr) return;
    MARROWFEN_TRACE("CCutsceneMgr::LoadCutsceneData", name);
    const CutsceneLinks& links = GetCutsceneLinks();
    LoadingDisplay().LoadIconStart(true, false, false);
    CMemIdScope memId(45);
    ms_cutsceneProcessing = true;
    ms_wasCutsceneSkipped = false;
    ms_numObjectNames = 0;
    CTimer::Stop();

    // Room first: nothing is freed from inside the allocator.
    if (!cutscene::bBigCutscene) CStreaming::RemoveCurrentZonesModels();
    if (cutscene_load::EqualNoCase(name, "1-02D")) {
        RemoveEverythingBecauseCutsceneDoesntFitInMemory();
        cutscene::bEverythingRemoved = false;
    }
    // The work is in the condition: vehicles are removed one at a time until the call reports that
    // none was.
    while (CStreaming::RemoveLoadedVehicle()) {
    }
    CStreaming::RemoveUnusedModelsInLoadedList();
    if (links.drasticTidyUpMemory != nullptr) links.drasticTidyUpMemory(cutscene::kCutsceneMemory);

    // At most 64 characters are kept, and every file name below is built from this copy, so all of
    // them see the same cut.
    std::snprintf(ms_cutsceneName, sizeof ms_cutsceneName, "%.64s", name);
    char file[96];
    std::snprintf(file, sizeof file, "%s_SUB", ms_cutsceneName);
    HudService().LoadConversationText(file);

    const bool winter = links.isWinter != nullptr && links.isWinter();
    std::snprintf(file, sizeof file, "%s.CUT", ms_cutsceneName);
    if (winter) {
        char winterFile[96];
        std::snprintf(winterFile, sizeof winterFile, "%s_W.CUT", ms_cutsceneName);
        // Both buffers have the same size, so the whole array can be copied. Without a winter file
        // the plain name stays.
        if (cutscene::ImageHas(winterFile)) std::memcpy(file, winterFile, sizeof file);
    }
    // Cleared before either path runs, since a missing or unusable subtitle source would otherwise
    // leave the last cutscene's entries in use.
    ms_iNumSubtitles = 0;
    ms_iCurrentSubtitle = -1;
    cutscene::bCameraAvailable = false;
    // The file must be present and also parse; if not, the text files are read instead.
    const bool binary = cutscene::ImageHas(file) && cutscene_load::LoadBinaryDescription(file, ms_cutsceneName);
    int objects = 0;
    if (binary) {
        // A binary description sets no winter marks.
        objects = cutscene_load::SortFacialNames();
        for (int i = 0; i < kNumCutsceneObjects; ++i) ms_CutsceneObjectUsesWinterModel[i] = false;
    } else {
        std::snprintf(file, sizeof file, "%s.INF", ms_cutsceneName);
        std::vector<uint8_t> bytes;
        std::vector<std::string> names;
        std::string error, warning;
        if (cutscene::ReadImageMember(file, bytes)) {
            // The text is a view into bytes, so the buffer has to outlive the parsing.
            const std::string_view text = cutscene_load::TextOf(bytes);
            if (!formats::ReadInfFile(text, file, names, error, &warning)) {
                std::fprintf(stderr, "Cutscene: %s: %s\n", formats::kCutsImageName, error.c_str());
            }
            if (!warning.empty()) std::fprintf(stderr, "Cutscene: %s: %s\n", formats::kCutsImageName, warning.c_str());
        } else {
            std::fprintf(stderr, "Cutscene: \"%s\" has no description in %s\n", ms_cutsceneName,
                         formats::kCutsImageName);
        }
        for (const std::string& n : names) cutscene_load::SetNameBounded(ms_CutsceneObjectNames[ms_numObjectNames++], n);
        // Sorted first, because LoadObjectModel takes i as an object number and facial names must
        // not be given models.
        objects = cutscene_load::SortFacialNames();
        for (int i = 0; i < objects; ++i) cutscene_load::LoadObjectModel(i, ms_cutsceneName, winter);
    }
    // CreateCutsceneObject appends at this count, so it must be zero before the loop below.
    ms_numCutsceneObjs = 0;
    cutscene_load::LoadGroups(ms_cutsceneName);
    cutscene_load::LoadCharacterModels(objects);
    int playerObject = -1;
    for (int i = 0; i < objects; ++i) {
        // If several names match, the last one is taken as the player's.
        if (cutscene_load::IsPlayerObject(ms_CutsceneObjectNames[i])) playerObject = i;
        // Objects without a loaded model are skipped, so the created objects are packed and their
        // positions can differ from the name numbers. That is why the player's object is later
        // found by its model index.
        if (ms_CutsceneObjectModelIndexes[i] >= 0 && cutscene_load::ModelLoaded(ms_CutsceneObjectModelIndexes[i])) {
            CreateCutsceneObject(ms_CutsceneObjectModelIndexes[i]);
        }
    }

    // A binary description carries its own camera path and has already set bCameraAvailable, so
    // the ".DAT" file is read only on the text path.
    if (!binary) {
        std::snprintf(file, sizeof file, "%s.DAT", ms_cutsceneName);
        std::vector<uint8_t> bytes;
        cutscene::bCameraAvailable = cutscene::ReadImageMember(file, bytes) &&
                           CameraService().LoadCutsceneCameraPath(reinterpret_cast<const char*>(bytes.data()),
                                                                  bytes.size(), cutscene_load::MemberLabel(file).c_str());
    }

    ms_cutsceneTimer = 0.0f;
    CTimer::Update();
    // Dressing waits for ms_loadStatus 1, which LoadCharacterModels sets once all the character
    // models it asked for are in.
    if (playerObject >= 0 && ms_loadStatus == 1) {
        for (CCutsceneObject* object : ms_pCutsceneObjects) {
            if (object != nullptr && object->m_nModelIndex == ms_CutsceneObjectModelIndexes[playerObject]) {
                cutscene_load::BuildPlayer(object);
            }
        }
    }

    // Subtitles of a binary description were kept while it was read. On the text path a missing
    // ".SUB" leaves the empty state set earlier.
    if (!binary) {
        std::snprintf(file, sizeof file, "%s.SUB", ms_cutsceneName);
        std::vector<uint8_t> bytes;
        if (cutscene::ReadImageMember(file, bytes)) {
            std::string warning;
            const std::string_view text = cutscene_load::TextOf(bytes);
            cutscene_load::KeepSubtitles(formats::ReadSubtitles(text, file, &warning));
            if (!warning.empty()) std::fprintf(stderr, "Cutscene: %s: %s\n", formats::kCutsImageName, warning.c_str());
        }
    }

    if (loadSound) LoadCutsceneSound(ms_cutsceneName);

    if (links.setPlayerInCutscene != nullptr) links.setPlayerInCutscene(true);
    if (cutscene::bEverythingRemoved && links.loadSceneAroundPlayer != nullptr) links.loadSceneAroundPlayer();
    // Ends what LoadIconStart began. The only early return comes before that call, so the two stay
    // paired.
    LoadingDisplay().LoadIconStop();
}

// Makes one object of a loaded model and appends it to the cutscene's list. Nothing happens when
// the list is full or the model has no info, so the count rises only for objects that exist.
void CCutsceneMgr::CreateCutsceneObject(int modelIndex) {
    if (ms_numCutsceneObjs >= kNumCutsceneObjects) return;
    CBaseModelInfo* info = CModelInfo::GetModelInfo(modelIndex);
    if (info == nullptr) return;
    if (modelIndex >= MI_FIRSTSPECIALCHAR && modelIndex <= MI_LASTSPECIALCHAR && MI_FIRSTSPECIALCHAR >= 0) {
        // A model still using the shared ped collision gets its own first; otherwise the bounds
        // set below would change it for everything that shares it.
        if (info->GetColModel() == &CTempColModels::ms_colModelPed1) {
            CColModel* own = new CColModel;
            info->SetColModel(*own, true);
        }
        if (CColModel* col = info->GetColModel()) {
            // Special characters get wide bounds around their origin: a sphere of radius 2 and a
            // box 4 units along each side.
            col->m_boundingSphere.Set(2.0f, CVector(0.0f, 0.0f, 0.0f));
            col->m_boundingBox.Set(CVector(-2.0f, -2.0f, -2.0f), CVector(2.0f, 2.0f, 2.0f));
        }
    }
    CCutsceneObject* object = new CCutsceneObject;
    if (object == nullptr) return;  // the pool is full
    object->SetModelIndex(static_cast<unsigned>(modelIndex), true);
    ms_pCutsceneObjects[ms_numCutsceneObjs++] = object;
}
