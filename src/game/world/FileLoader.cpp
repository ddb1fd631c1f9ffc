#include "game/world/FileLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/RelocatableChunk.h"
#include "game/visuals/Clouds.h"
#include "game/streaming/ClumpList.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "engine/render/TexDictLoad.h"
#include "game/world/Directory.h"
#include "base/FileMgr.h"

char CFileLoader::ms_line[CFileLoader::kLineSize];
bool g_bCloneGeometry = false;

char* CFileLoader::LoadLine(int handle) {
    if (!CFileMgr::ReadLine(handle, ms_line, kLineSize)) return nullptr;
    for (char* p = ms_line; *p != '\0'; ++p) {
        if (*p == '\n') {
            *p = '\0';
            break;
        }
        if (static_cast<signed char>(*p) < ' ' || *p == ',') *p = ' ';
    }
    char* p = ms_line;
    while (*p == ' ') ++p;
    return p;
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

// One chunk from a stream, fixed up; its first clump cloned. Null at the end
// of the stream or when the chunk is unusable.
CClump* ReadClump(BufferedStream* stream, const char* name, bool* atEnd) {
    base::sChunkHeader header;
    uint8_t* body = ChunkLoadFromStream(stream, name, header, nullptr);
    if (atEnd != nullptr) *atEnd = body == nullptr;
    if (body == nullptr) return nullptr;
    base::cRelocatableChunk chunk(header, body, base::cRelocatableChunk::kClumpTag, 1, true, false, name);
    g_bCloneGeometry = true;
    CClump* clump = CClumpList_CloneFirst(chunk);
    g_bCloneGeometry = false;
    if (clump == nullptr) std::fprintf(stderr, "%s: model chunk holds no usable clump\n", name);
    ChunkFree(body, nullptr);
    return clump;
}

void HandClumpOver(CClump* clump) {
    int index = CModelInfo::GetModelIndexGivenNameHash(HashUCstring(clump->frameName), 0, 12199);
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) ++mi->m_clumpsSet;
    CClump_Destroy(clump);
}

}  // namespace

CTexture* CFileLoader::MoveTexturesCB(CTexture* texture, void* dictionary) {
    if (texture->m_pDictionary != nullptr) texture->m_pDictionary->RemoveTexture(texture);
    static_cast<CTexDictionary*>(dictionary)->AddTexture(texture, false);
    return texture;
}

bool CFileLoader::LoadLevel(const char* name) {
    CTexDictionary* level = CTexDictionary::m_current;
    if (level == nullptr) {
        level = CTexDictionary::Create();
        CTexDictionary::m_current = level;
    }
    int handle = CFileMgr::OpenFile(name, "r");
    if (handle == 0) {
        std::fprintf(stderr, "%s: level file missing\n", name);
        return false;
    }
    while (char* line = LoadLine(handle)) {
        if (StartsWith(line, "EXIT")) break;
        if (line[0] == '#') continue;
        if (StartsWith(line, "IMAGEPATH")) {
            // The image path has no effect on this system.
        } else if (StartsWith(line, "TEXDICTION")) {
            CMemIdScope id(18);
            std::string arg = Argument(line, 10);
            if (arg.size() > 67) {
                std::fprintf(stderr, "%s: texture dictionary name too long: %s\n", name, arg.c_str());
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
            LoadIDEimage(Argument(line, 6).c_str());
        } else if (StartsWith(line, "SKY_DOME")) {
            CMemIdScope id(40);
            Clouds::LoadSkyDomeLayer(Argument(line, 8).c_str());
        }
    }
    CFileMgr::CloseFile(handle);
    CTexDictionary::m_current = level;
    return true;
}

CTexDictionary* CFileLoader::LoadTexDictionary(const char* name) {
    CTexDictionary* dict = TexDictLoad(name);
    if (dict == nullptr) std::fprintf(stderr, "%s: texture dictionary not loaded\n", name);
    return dict;
}

void CFileLoader::LoadAtomicFile(const char* name) {
    BufferedStream* stream = BufferedStream::OpenForRead(name, 0x20000);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: model file missing\n", name);
        return;
    }
    // The interim clump carries one atomic, named by its frame.
    if (CClump* clump = ReadClump(stream, name, nullptr)) {
        int index = CModelInfo::GetModelIndexGivenNameHash(HashUCstring(clump->frameName), 0, 12199);
        if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) ++mi->m_atomicsSet;
        CClump_Destroy(clump);
    }
    stream->Close();
}

void CFileLoader::LoadClumpFile(const char* name) {
    BufferedStream* stream = BufferedStream::OpenForRead(name, 0x20000);
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: model file missing\n", name);
        return;
    }
    for (;;) {
        bool atEnd = false;
        CClump* clump = ReadClump(stream, name, &atEnd);
        if (atEnd) break;
        if (clump != nullptr) HandClumpOver(clump);
    }
    stream->Close();
}

CClump* CFileLoader::LoadAtomicFile2Return(const char* name) {
    BufferedStream* stream = BufferedStream::OpenForRead(name, 0x20000);
    if (stream == nullptr) return nullptr;
    CClump* clump = ReadClump(stream, name, nullptr);
    stream->Close();
    return clump;
}

bool CFileLoader::LoadClumpFile(BufferedStream* stream, unsigned int modelIndex) {
    CClump* clump = ReadClump(stream, "streamed model", nullptr);
    if (clump == nullptr) return false;
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(static_cast<int>(modelIndex))) ++mi->m_clumpsSet;
    CClump_Destroy(clump);
    return true;
}

bool CFileLoader::LoadAtomicFile(BufferedStream* stream, unsigned int modelIndex) {
    CClump* clump = ReadClump(stream, "streamed model", nullptr);
    if (clump == nullptr) return false;
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(static_cast<int>(modelIndex))) ++mi->m_atomicsSet;
    CClump_Destroy(clump);
    return true;
}

void CFileLoader::LoadIDEimage(const char* name) {
    const std::string dirName = std::string(name) + ".DIR";
    const std::string imgName = std::string(name) + ".IMG";
    int dirHandle = CFileMgr::OpenFile(dirName.c_str(), "rb");
    if (dirHandle == 0) {
        std::fprintf(stderr, "%s: missing, model information not loaded\n", dirName.c_str());
        return;
    }
    CStreaming::ImGonnaUseStreamingMemory();
    CDirectory dir(CFileMgr::GetFileSize(dirHandle) / 32);
    CStreaming::IHaveUsedStreamingMemory();
    dir.ReadDirFile(dirName.c_str(), dirHandle);
    CFileMgr::CloseFile(dirHandle);
    uint64_t total = 0;
    for (int i = 0; i < dir.GetCount(); ++i) total += static_cast<uint64_t>(dir.GetEntry(i).size) * 2048;

    int imgHandle = CFileMgr::OpenFile(imgName.c_str(), "rb");
    if (imgHandle == 0) {
        std::fprintf(stderr, "%s: missing, model information not loaded\n", imgName.c_str());
        return;
    }
    if (total > static_cast<uint64_t>(CFileMgr::GetFileSize(imgHandle))) {
        std::fprintf(stderr, "%s: directory lists %llu bytes, the image holds %d; not loaded\n",
                     imgName.c_str(), static_cast<unsigned long long>(total),
                     CFileMgr::GetFileSize(imgHandle));
        CFileMgr::CloseFile(imgHandle);
        return;
    }
    // An image held in memory (the file cache) is walked where it lies;
    // any other is read whole into a buffer of its own.
    std::unique_ptr<uint8_t[]> buffer;
    const uint8_t* image = CFileMgr::ReadInPlace(imgHandle, static_cast<int>(total));
    if (image == nullptr) {
        // Not cleared first: the read fills it, and a short read discards it.
        buffer.reset(new uint8_t[static_cast<size_t>(total)]);
        int got = total == 0 ? 0 : CFileMgr::Read(imgHandle, reinterpret_cast<char*>(buffer.get()),
                                                  static_cast<int>(total));
        if (got != static_cast<int>(total)) {
            CFileMgr::CloseFile(imgHandle);
            std::fprintf(stderr, "%s: short read, model information not loaded\n", imgName.c_str());
            return;
        }
        image = buffer.get();
    }
    // Members follow each other in directory order; their offsets are not used.
    size_t at = 0;
    for (int i = 0; i < dir.GetCount(); ++i) {
        const size_t memberSize = static_cast<size_t>(dir.GetEntry(i).size) * 2048;
        ByteReader r(image + at, memberSize);
        const uint32_t length = r.U32();
        if (!r.Ok() || length > r.Remaining()) {
            std::fprintf(stderr, "%s: member %d length %u does not fit its %zu bytes; skipped\n",
                         imgName.c_str(), i, length, memberSize);
        } else {
            LoadBinObjectTypes(image + at + 4, length, imgName.c_str());
        }
        at += memberSize;
    }
    CFileMgr::CloseFile(imgHandle);
}
