#pragma once
// Level files and the files they name: texture dictionaries, model files,
// model-information images and sky-dome layers.
#include <cstdint>

class BufferedStream;
class CAtomic;
class CBaseModelInfo;
class CClump;
class CTexDictionary;
class CTexture;

class CFileLoader {
public:
    static constexpr int kLineSize = 350;
    static char ms_line[kLineSize];

    // Reads a level file; false (with a message) when it cannot be opened.
    static bool LoadLevel(const char* name);
    // The next line of a handle with commas and control characters blanked,
    // from its first non-blank character; null at the end of the file.
    static char* LoadLine(int handle);
    static CTexDictionary* LoadTexDictionary(const char* name);
    // Moves a texture of a loaded dictionary into the level dictionary.
    static CTexture* MoveTexturesCB(CTexture* texture, void* dictionary);
    static void LoadAtomicFile(const char* name);
    static void LoadClumpFile(const char* name);
    static CClump* LoadAtomicFile2Return(const char* name);
    static bool LoadClumpFile(BufferedStream* stream, unsigned int modelIndex);
    static bool LoadAtomicFile(BufferedStream* stream, unsigned int modelIndex);
    // A streamed clump read in two steps: Start answers true when the
    // second step (Finish) is still to come; a clump complete after the
    // first goes to its model at once. Finish answers whether a clump came.
    static bool StartLoadClumpFile(BufferedStream* stream, unsigned int modelIndex);
    static bool FinishLoadClumpFile(BufferedStream* stream, unsigned int modelIndex);
    // Per atomic of a streamed atomic file: to gpRelatedModelInfo, frameless.
    static CAtomic* SetRelatedModelInfoCB(CAtomic* atomic, void* clump);
    // Per atomic of a MODELFILE: to the model its frame names, if any.
    static CAtomic* FindRelatedModelInfoCB(CAtomic* atomic, void* clump);
    // Reads a ".DIR"/".IMG" pair of model-information members.
    static void LoadIDEimage(const char* name);
    static const char* GetFilename(const char* path);

    // Walks the tagged records of one member (data after its length word).
    // A malformed member is refused whole, with a message naming file, and
    // nothing of it is applied.
    static bool LoadBinObjectTypes(const uint8_t* data, uint32_t length, const char* file);
    static bool LoadBinObjectTypes(char* data, int length);
};

// Model indices whose models are each placed once in the world.
bool IsModelUnique(int index);
void SetModelInfoFlags(CBaseModelInfo* model, unsigned int flags);

// The model that SetRelatedModelInfoCB hands atomics to.
extern CBaseModelInfo* gpRelatedModelInfo;
