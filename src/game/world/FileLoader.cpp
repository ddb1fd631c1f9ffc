#include "game/world/FileLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/RelocatableChunk.h"
#include "formats/ArchiveDirectory.h"
#include "formats/LoaderLine.h"
#include "formats/ModelInfoFile.h"
#include "game/core/GameEffects.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "engine/render/DffLoad.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/streaming/Directory.h"
#include "game/world/World.h"

#include "game/world/detail/StreamArchiveFile.h"
#include "base/FileMgr.h"
#include "host/PrintableText.h"

char CFileLoader::ms_line[CFileLoader::kLineSize];

char* CFileLoader::LoadLine(int handle) {
    if (!CFileMgr::ReadLine(handle, ms_line, kLineSize)) return nullptr;
    return formats::CleanLoaderLine(ms_line);
}

const char* CFileLoader::GetFilename(const char* path) {
    if (path == nullptr) return nullptr;
    if (const char* back = std::strrchr(path, '\\')) return back + 1;
    if (const char* slash = std::strrchr(path, '/')) return slash + 1;
    return path;
}

namespace {

// The argument of a directive: from keyword length + 1, trailing blanks cut;
// empty when the line ends sooner.
std::string Argument(const char* line, size_t keywordLength) {
    if (std::strlen(line) <= keywordLength) return {};
    std::string arg(line + keywordLength + 1);
    while (!arg.empty() && arg.back() == ' ') arg.pop_back();
    return arg;
}

bool StartsWith(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// Hands a loaded clump to the model description its root frame names;
// without one the clump is destroyed.
void HandClumpOver(CClump* clump, const char* name) {
    CFrame* root = clump->GetFrame();
    const int index = root ? CModelInfo::GetModelIndexGivenNameHash(GetFrameHash(root), 0, 12199) : -1;
    CClumpModelInfo* mi = CModelInfo::GetClumpModelInfo(index);
    if (mi == nullptr) {
        std::fprintf(stderr, "%s: no clump model description named \"%s\"; its clump is dropped\n", name,
                     platform::PrintableText(root ? root->GetName() : "").c_str());
        CClump::Destroy(clump);
        return;
    }
    mi->SetClump(clump, true);
}

CClumpModelInfo* ClumpModelInfoOf(unsigned int modelIndex) {
    return modelIndex <= 12199u ? CModelInfo::GetClumpModelInfo(static_cast<int>(modelIndex)) : nullptr;
}

CSimpleModelInfo* SimpleModelInfoOf(unsigned int modelIndex) {
    return modelIndex <= 12199u ? CModelInfo::GetSimpleModelInfo(static_cast<int>(modelIndex)) : nullptr;
}

}  // namespace

CTexture* CFileLoader::MoveTexturesCB(CTexture* texture, void* dictionary) {
    auto* level = static_cast<CTexDictionary*>(dictionary);
    CTexDictionary* from = texture->m_pDictionary;
    if (from != nullptr && from->m_kind == CTexDictionary::KindLoaded) {
        // A texture of a loaded image lives in the image's block, which goes
        // when its dictionary is destroyed right after the move: the level
        // dictionary takes a copy that owns its pixel data.
        CTexture* copy = new (std::nothrow) CTexture;
        if (copy == nullptr) return texture;
        if (!copy->CopyTexture(texture)) copy->SetName(texture->GetName());  // no picture: drawn untextured
        if (!level->AddTexture(copy, false)) delete copy;
        return texture;
    }
    if (from != nullptr) from->RemoveTexture(texture);
    level->AddTexture(texture, false);
    return texture;
}

namespace {

// A fault that leaves a level or model-information file unloaded: said, with
// what it leaves out, or handed to a caller that tells it itself.
bool Unloaded(std::string* fault, const std::string& what, const char* consequence) {
    if (fault != nullptr) *fault = what;
    else std::fprintf(stderr, "%s; %s\n", what.c_str(), consequence);
    return false;
}

constexpr const char* kNoModelInfo = "model information not loaded";

}  // namespace

bool CFileLoader::LoadLevel(const char* name, std::string* fault) {
    CTexDictionary* level = CTexDictionary::m_current;
    if (level == nullptr) {
        level = CTexDictionary::Create();
        CTexDictionary::m_current = level;
    }
    int handle = CFileMgr::OpenFile(name, "r");
    if (handle == 0) {
        return Unloaded(fault, std::string(name) + ": " + CFileMgr::OpenFailure(name), "level file not loaded");
    }
    // Lines that are not directives are skipped; they are counted so that a
    // damaged or wrong file is told once rather than loading silently.
    int lines = 0;
    int directives = 0;
    int skipped = 0;
    int firstSkipped = 0;
    std::string firstSkippedText;
    while (char* line = LoadLine(handle)) {
        ++lines;
        if (StartsWith(line, "EXIT")) break;
        if (line[0] == '#' || line[0] == '\0') continue;
        ++directives;
        if (StartsWith(line, "IMAGEPATH")) {
            // The image path has no effect on this system.
        } else if (StartsWith(line, "TEXDICTION")) {
            CMemIdScope id(18);
            std::string arg = Argument(line, 10);
            if (arg.size() > 67) {
                std::fprintf(stderr, "%s: texture dictionary name too long: %s\n", name, platform::PrintableText(arg).c_str());
                continue;
            }
            if (CTexDictionary* dict = LoadTexDictionary(arg.c_str())) {
                dict->ForAllTextures(MoveTexturesCB, level);
                CTexDictionary::Destroy(dict);
            }
        } else if (StartsWith(line, "COLFILE")) {
            // Collision comes from the collision store.
        } else if (StartsWith(line, "MODELFILE")) {
            LoadAtomicFile(Argument(line, 9).c_str());
        } else if (StartsWith(line, "HIERFILE")) {
            LoadClumpFile(Argument(line, 8).c_str());
        } else if (StartsWith(line, "IMGIDE")) {
            std::string imageFault;
            if (!LoadIDEimage(Argument(line, 6).c_str(), fault != nullptr ? &imageFault : nullptr) &&
                fault != nullptr && fault->empty()) {
                *fault = imageFault;
            }
        } else if (StartsWith(line, "SKY_DOME")) {
            CMemIdScope id(40);
            GameEffects().LoadSkyDomeLayer(Argument(line, 8).c_str());
        } else {
            --directives;
            if (skipped++ == 0) {
                firstSkipped = lines;
                firstSkippedText.assign(line, std::min<size_t>(std::strlen(line), 40));
            }
        }
    }
    CFileMgr::CloseFile(handle);
    CTexDictionary::m_current = level;
    CWorld::RepositionCertainDynamicObjects();
    if (skipped > 0) {
        std::fprintf(stderr, "%s: %d of %d lines are not directives and were skipped (the first is line %d: \"%s\")\n",
                     name, skipped, lines, firstSkipped, platform::PrintableText(firstSkippedText).c_str());
    }
    if (directives == 0) {
        Unloaded(fault, std::string(name) + ": " + (lines == 0 ? "empty" : "no directives"), "nothing loaded");
    }
    return true;
}

CTexDictionary* CFileLoader::LoadTexDictionary(const char* name) {
    CTexDictionary* dict = nullptr;
    std::vector<uint8_t> archived;
    if (BufferedStream* stream = OpenLevelFile(name, archived)) {
        dict = TexDictLoadUsingStream(stream, nullptr, name);
        stream->Close();
    }
    if (dict == nullptr) std::fprintf(stderr, "%s: texture dictionary not loaded\n", name);
    return dict;
}

CSimpleModelInfo* gpRelatedModelInfo = nullptr;

namespace {

// A cloned clump's atomic is listed by its namesake frame in the clump's tree
// while its own frame is a free-standing copy. Handed to a model, it leaves
// that list too: a later atomic for the same model replaces (and destroys)
// it, and the clump's frames must not point at it then.
void UnlistFromTree(CFrame* frame, CAtomic* atomic) {
    for (; frame != nullptr; frame = frame->GetNextSibling()) {
        frame->RemoveObject(atomic);
        UnlistFromTree(frame->GetFirstChild(), atomic);
    }
}

void LeaveClump(CAtomic* atomic, CClump* clump) {
    clump->RemoveAtomic(atomic);
    UnlistFromTree(clump->GetFrame(), atomic);
}

}  // namespace

CAtomic* CFileLoader::FindRelatedModelInfoCB(CAtomic* atomic, void* clump) {
    CFrame* frame = atomic->GetFrame();
    const int index = frame ? CModelInfo::GetModelIndexGivenNameHash(GetFrameHash(frame), 0, 12199) : -1;
    if (CSimpleModelInfo* mi = CModelInfo::GetSimpleModelInfo(index)) {
        atomic->m_nUser = 0;
        LeaveClump(atomic, static_cast<CClump*>(clump));
        mi->SetAtomic(atomic);
        atomic->m_nUser = static_cast<uint32_t>(index);
    }
    return atomic;
}

CAtomic* CFileLoader::SetRelatedModelInfoCB(CAtomic* atomic, void* clump) {
    CSimpleModelInfo* mi = gpRelatedModelInfo;
    atomic->m_nUser = 0;
    LeaveClump(atomic, static_cast<CClump*>(clump));
    // The atomic leaves its own frame, which goes with it; the entity gives
    // its instances their frames.
    if (CFrame* frame = atomic->GetFrame()) {
        atomic->SetFrame(nullptr);
        delete frame;
    }
    mi->SetAtomic(atomic);
    const int index = CModelInfo::GetModelIndexGivenNameHash(mi->m_nameHash, 0, 12199);
    atomic->m_nUser = static_cast<uint32_t>(index);
    return atomic;
}

void CFileLoader::LoadAtomicFile(const char* name) {
    std::vector<uint8_t> archived;
    BufferedStream* stream = OpenLevelFile(name, archived);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: %s; model file not loaded\n", name, CFileMgr::OpenFailure(name).c_str());
        return;
    }
    if (CClump* clump = DffReadClump(stream, name)) {
        // Atomics whose frame names a model go to it; the rest go with the clump.
        clump->ForAllAtomics(FindRelatedModelInfoCB, clump);
        CClump::Destroy(clump);
    }
    stream->Close();
}

void CFileLoader::LoadClumpFile(const char* name) {
    std::vector<uint8_t> archived;
    BufferedStream* stream = OpenLevelFile(name, archived);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: %s; model file not loaded\n", name, CFileMgr::OpenFailure(name).c_str());
        return;
    }
    // Images back to back until the file ends; a corrupt one is skipped.
    for (;;) {
        bool atEnd = false;
        CClump* clump = DffReadClump(stream, name, &atEnd);
        if (atEnd) break;
        if (clump != nullptr) HandClumpOver(clump, name);
    }
    stream->Close();
}

CClump* CFileLoader::LoadAtomicFile2Return(const char* name) {
    std::vector<uint8_t> archived;
    BufferedStream* stream = OpenLevelFile(name, archived);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: %s; model file not loaded\n", name, CFileMgr::OpenFailure(name).c_str());
        return nullptr;
    }
    CClump* clump = DffReadClump(stream, name);
    stream->Close();
    return clump;
}

namespace {
// What a streamed model's messages call it: its file's name, else its model
// index.
struct StreamedModelName {
    char text[104];
    StreamedModelName(unsigned int modelIndex, const char* name) {
        if (name != nullptr)
            std::snprintf(text, sizeof text, "%s", platform::PrintableText(name).c_str());
        else
            std::snprintf(text, sizeof text, "streamed model %u", modelIndex);
    }
};
}  // namespace

bool CFileLoader::LoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char* name) {
    const StreamedModelName model(modelIndex, name);
    CClump* clump = DffReadClump(stream, model.text);
    if (clump == nullptr) return false;
    CClumpModelInfo* mi = ClumpModelInfoOf(modelIndex);
    if (mi == nullptr) {
        std::fprintf(stderr, "%s: no clump model description %u; its clump is dropped\n", model.text, modelIndex);
        CClump::Destroy(clump);
        return false;
    }
    mi->SetClump(clump, true);
    return true;
}

bool CFileLoader::LoadAtomicFile(BufferedStream* stream, unsigned int modelIndex, const char* name) {
    const StreamedModelName model(modelIndex, name);
    CClump* clump = DffReadClump(stream, model.text);
    if (clump == nullptr) return false;
    gpRelatedModelInfo = SimpleModelInfoOf(modelIndex);
    if (gpRelatedModelInfo == nullptr) {
        std::fprintf(stderr, "%s: no simple model description %u; its atomics are dropped\n", model.text, modelIndex);
    } else {
        clump->ForAllAtomics(SetRelatedModelInfoCB, clump);
    }
    gpRelatedModelInfo = nullptr;
    CClump::Destroy(clump);
    return true;
}

bool CFileLoader::StartLoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char* name) {
    const StreamedModelName model(modelIndex, name);
    CClump* clump = nullptr;
    CClump* pending = CClumpQexStreamRead1(stream, &clump, model.text);
    if (pending == nullptr && clump != nullptr) {
        // Complete in one step: the model takes it at once.
        if (CClumpModelInfo* mi = ClumpModelInfoOf(modelIndex)) {
            mi->SetClump(clump, true);
        } else {
            std::fprintf(stderr, "%s: no clump model description %u; its clump is dropped\n", model.text,
                         modelIndex);
            CClump::Destroy(clump);
        }
    }
    return pending != nullptr;
}

bool CFileLoader::FinishLoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char*) {
    CClump* clump = CClumpQexStreamRead2(stream);
    if (clump == nullptr) return false;
    CClumpModelInfo* mi = ClumpModelInfoOf(modelIndex);
    if (mi == nullptr) {
        CClump::Destroy(clump);
        return false;
    }
    mi->SetClump(clump, true);
    return true;
}

namespace {

// A model-information directory is read into a buffer of 80 records; the
// level files stay within it, and anything larger is refused before memory
// is taken for it.
constexpr int kMaxImageRecords = 80;
constexpr uint32_t kSector = formats::kSectorSize;
// The most sectors a disc file can hold.
constexpr uint32_t kMaxFileSectors = static_cast<uint32_t>(INT32_MAX) / kSector;

// The records of a model-information directory, every one describing a
// member: false, with the fault naming the file, when it does not open or
// is damaged.
bool ReadImageDirectory(const std::string& dirName, std::vector<CDirectory::readDirectoryInfo>* records,
                        std::string* fault) {
    const char* file = dirName.c_str();
    const int handle = CFileMgr::OpenFile(file, "rb");
    if (handle == 0) return Unloaded(fault, dirName + ": " + CFileMgr::OpenFailure(file), kNoModelInfo);
    const int bytes = CFileMgr::GetFileSize(handle);
    std::string damage;
    if (bytes % 32 != 0) {
        damage = std::to_string(bytes) + " bytes are not a whole number of 32-byte records";
    } else if (bytes / 32 > kMaxImageRecords) {
        damage = std::to_string(bytes / 32) + " records, more than the " + std::to_string(kMaxImageRecords) +
                 " a model-information directory may list";
    } else {
        records->reserve(static_cast<size_t>(bytes / 32));
        int unusable = 0;
        std::string first;
        uint8_t raw[32];
        while (const int got = CFileMgr::Read(handle, reinterpret_cast<char*>(raw), 32)) {
            if (got != 32) {
                damage = "cut short while it was read";
                break;
            }
            const CDirectory::readDirectoryInfo r = CDirectory::readDirectoryInfo::Parse(raw);
            const std::string index = "record " + std::to_string(records->size());
            std::string problem;
            if (!r.HasName()) {
                problem = index + " has no readable name";
            } else if (r.size == 0) {
                problem = index + " (\"" + r.Name() + "\") is 0 sectors long, too short for a member";
            } else if (r.size > kMaxFileSectors) {
                problem = index + " (\"" + r.Name() + "\") is " + std::to_string(r.size) +
                          " sectors long, more than a disc file can hold";
            }
            if (!problem.empty() && unusable++ == 0) first = problem;
            records->push_back(r);
        }
        if (damage.empty() && unusable > 0) {
            damage = std::to_string(unusable) + " of " + std::to_string(records->size()) +
                     " records are unusable; the first: " + first;
        }
    }
    CFileMgr::CloseFile(handle);
    if (damage.empty()) return true;
    return Unloaded(fault, dirName + ": damaged: " + damage, kNoModelInfo);
}

// True when every record starts where the ones before it end, as the disc
// builder lays them out; the loader does not need it, but it tells a
// directory whose sizes were damaged from an image that was cut short.
bool MembersFollowEachOther(const std::vector<CDirectory::readDirectoryInfo>& records) {
    uint64_t next = 0;
    for (const CDirectory::readDirectoryInfo& r : records) {
        if (r.offset != next) return false;
        next += r.size;
    }
    return true;
}

}  // namespace

bool CFileLoader::LoadIDEimage(const char* name, std::string* fault) {
    const std::string dirName = std::string(name) + ".DIR";
    const std::string imgName = std::string(name) + ".IMG";
    const char* img = imgName.c_str();
    std::vector<CDirectory::readDirectoryInfo> records;
    {
        CStreaming::ImGonnaUseStreamingMemory();
        const bool read = ReadImageDirectory(dirName, &records, fault);
        CStreaming::IHaveUsedStreamingMemory();
        if (!read) return false;
    }
    if (records.empty()) return Unloaded(fault, dirName + ": empty", "no model information loaded");
    uint64_t total = 0;
    for (const CDirectory::readDirectoryInfo& r : records) total += static_cast<uint64_t>(r.size) * kSector;

    int imgHandle = CFileMgr::OpenFile(img, "rb");
    if (imgHandle == 0) return Unloaded(fault, imgName + ": " + CFileMgr::OpenFailure(img), kNoModelInfo);
    const int imgBytes = CFileMgr::GetFileSize(imgHandle);
    if (total > static_cast<uint64_t>(imgBytes)) {
        CFileMgr::CloseFile(imgHandle);
        if (MembersFollowEachOther(records)) {
            return Unloaded(fault,
                            imgName + ": cut short: holds " + std::to_string(imgBytes) + " bytes, " + dirName +
                                " lists " + std::to_string(total),
                            kNoModelInfo);
        }
        return Unloaded(fault,
                        dirName + ": damaged: its records list " + std::to_string(total) +
                            " bytes of members, more than the " + std::to_string(imgBytes) + " of " + imgName +
                            ", and do not follow each other",
                        kNoModelInfo);
    }
    // An image held in memory (the file cache) is walked where it lies;
    // any other is read whole into a buffer of its own.
    std::unique_ptr<uint8_t[]> buffer;
    const uint8_t* image = CFileMgr::ReadInPlace(imgHandle, static_cast<int>(total));
    if (image == nullptr) {
        // Not cleared first: the read fills it, and a short read discards it.
        CStreaming::ImGonnaUseStreamingMemory();
        buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(total)]);
        CStreaming::IHaveUsedStreamingMemory();
        if (buffer == nullptr) {
            CFileMgr::CloseFile(imgHandle);
            return Unloaded(fault,
                            imgName + ": its " + std::to_string(total) + " bytes of members do not fit in memory",
                            kNoModelInfo);
        }
        int got = CFileMgr::Read(imgHandle, reinterpret_cast<char*>(buffer.get()), static_cast<int>(total));
        if (got != static_cast<int>(total)) {
            CFileMgr::CloseFile(imgHandle);
            return Unloaded(fault, imgName + ": short read", kNoModelInfo);
        }
        image = buffer.get();
    }
    CFileMgr::CloseFile(imgHandle);
    // Members follow each other in directory order; their offsets are not used.
    size_t at = 0;
    int skipped = 0;
    int refused = 0;
    int empty = 0;
    std::string firstSkipped;
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t memberSize = static_cast<size_t>(records[i].size) * kSector;
        const std::string member = "member " + std::to_string(i) + " (\"" + records[i].Name() + "\")";
        formats::ModelInfoRecords stored;
        if (!formats::ReadModelInfoMember(image + at, memberSize, stored)) {
            if (skipped++ == 0) {
                firstSkipped = member + " gives " + std::to_string(stored.length) + " bytes in " +
                               std::to_string(memberSize);
            }
        } else if (stored.length == 0) {
            ++empty;
        } else if (!LoadBinObjectTypes(stored.data, stored.length, (imgName + " " + member).c_str())) {
            ++refused;
        }
        at += memberSize;
    }
    const std::string skippedText =
        imgName + ": " + std::to_string(skipped) + " of " + std::to_string(records.size()) +
        " members skipped: their length word does not fit their sectors (the first: " + firstSkipped + ")";
    // Not one member applied: the level has none of these models.
    const bool none = skipped + refused + empty == static_cast<int>(records.size());
    if (none && fault != nullptr) {
        *fault = skipped > 0   ? skippedText
                 : refused > 0 ? imgName + ": not one member could be read"
                               : imgName + ": its members hold no model information";
        return false;
    }
    if (skipped > 0) std::fprintf(stderr, "%s\n", skippedText.c_str());
    return !none;
}
