#pragma once
// Level files and the files they name: texture dictionaries, model files,
// model-information images and sky-dome layers.
#include <cstddef>
#include <cstdint>
#include <string>

class BufferedStream;
class CAtomic;
class CBaseModelInfo;
class CSimpleModelInfo;
class CColData;
class CColModel;
class CClump;
class CTexDictionary;
class CTexture;

// A collision entry's model type ("COL3" entries give it; 1 for the others).
enum TYPE_COLMODEL : int16_t { COLMODEL_DEFAULT = 1, COLMODEL_WIDE_TRIANGLES = 3 };

class CFileLoader {
public:
    static constexpr int kLineSize = 350;
    static char ms_line[kLineSize];

    // Reads a level file; false (with a message) when it cannot be opened.
    // With fault given, the first fault that leaves the level without its
    // file or a model-information image it names (not opened, nothing in
    // it, the image not loaded) goes there, naming its file, instead of
    // being said.
    static bool LoadLevel(const char* name, std::string* fault = nullptr);
    // The next line of a handle with commas and control characters blanked,
    // from its first non-blank character; null at the end of the file.
    static char* LoadLine(int handle);
    static CTexDictionary* LoadTexDictionary(const char* name);
    // Moves a texture of a loaded dictionary into the level dictionary.
    static CTexture* MoveTexturesCB(CTexture* texture, void* dictionary);
    static void LoadAtomicFile(const char* name);
    static void LoadClumpFile(const char* name);
    static CClump* LoadAtomicFile2Return(const char* name);
    // Streamed models; name is the file's, for messages (null: the model index stands for it).
    static bool LoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char* name = nullptr);
    static bool LoadAtomicFile(BufferedStream* stream, unsigned int modelIndex, const char* name = nullptr);
    // A streamed clump read in two steps: Start answers true when the
    // second step (Finish) is still to come; a clump complete after the
    // first goes to its model at once. Finish answers whether a clump came.
    static bool StartLoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char* name = nullptr);
    static bool FinishLoadClumpFile(BufferedStream* stream, unsigned int modelIndex, const char* name = nullptr);
    // Per atomic of a streamed atomic file: to gpRelatedModelInfo, frameless.
    static CAtomic* SetRelatedModelInfoCB(CAtomic* atomic, void* clump);
    // Per atomic of a MODELFILE: to the model its frame names, if any.
    static CAtomic* FindRelatedModelInfoCB(CAtomic* atomic, void* clump);
    // Reads a ".DIR"/".IMG" pair of model-information members; false when
    // nothing of it was loaded. With fault given, why goes there, naming
    // the file at fault, instead of being said.
    static bool LoadIDEimage(const char* name, std::string* fault = nullptr);
    static const char* GetFilename(const char* path);

    // Walks the tagged records of one member (data after its length word).
    // A malformed member is refused whole, with a message naming file, and
    // nothing of it is applied.
    static bool LoadBinObjectTypes(const uint8_t* data, uint32_t length, const char* file);
    static bool LoadBinObjectTypes(char* data, int length);

    // Reads size bytes at byte offset of the named image (the open world
    // image when imageName is null) into buffer and loads them as the
    // placement file of slot, whole. False when the bytes could not be read.
    static bool LoadScene(const char* unused, const char* imageName, int slot, int offset, int size, char* buffer);

    // Collision files: entries "COLL", "COL2" and "COL3" of one model each
    // ("PATH" entries are passed over). The first load of a slot creates
    // the models' collision models and records which models the slot holds;
    // a reload refills the slot's existing ones. A malformed file is refused
    // whole with a message naming its slot, and no model is touched; true
    // when the buffer was walked to its end or to its trailing padding.
    static bool LoadCollisionFileFirstTime(unsigned char* data, unsigned int size, unsigned short slot);
    static bool LoadCollisionFile(unsigned char* data, unsigned int size, unsigned short slot);
    // Reads one model body into model, replacing its volumes. False, model
    // unchanged, when the body is malformed (why, through why when given).
    static bool LoadCollisionModel(unsigned char* body, CColModel& model, int size, int version, TYPE_COLMODEL type,
                                   const char** why = nullptr);
    // Copies the 48-byte bounding record (the caller has checked its size);
    // the position after it.
    static const unsigned char* LoadBoundingBox(const unsigned char* body, CColModel& model);
};

// Gives model a new CColData holding what data holds, and clears data.
void FillColData(CColModel& model, CColData& data);

// Model indices whose models are each placed once in the world.
bool IsModelUnique(int index);
void SetModelInfoFlags(CSimpleModelInfo* model, unsigned int flags);

// The model that SetRelatedModelInfoCB hands atomics to.
extern CSimpleModelInfo* gpRelatedModelInfo;
