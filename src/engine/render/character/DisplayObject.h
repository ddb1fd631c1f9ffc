#pragma once
// A display object: one drawable use of a palette entry (an actor's bones
// and its skin each get their own), drawn by running its display states and
// display lists through the GPU library.
#include <cstdint>

#include "formats/CharacterImage.h"
#include "host/gx/GX.h"

class CMaterialList;
class Shader;

struct DODisplayObj {
    formats::DOLayout layout;  // own copies of the headers; their data stays in the palette
    uint32_t visible = 1;
    Mtx world = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    uint32_t spare[2] = {};
};

// The renderer's state: one renderer at a time.
struct DOPipelineState {
    const Mtx* skinForward = nullptr;      // non-null only while a skin draws on the GPU
    const Mtx* skinInverse = nullptr;
    uint32_t skinMatrixCount = 0;          // entries of the two arrays
    const CMaterialList* lastMaterials = nullptr;
    int lastMaterial = -1;
    Shader* currentShader = nullptr;
};
extern DOPipelineState g_doState;

// The built-in normal table: 252 unit normals of three big-endian floats,
// the normal array of objects whose normal header carries no data.
constexpr uint32_t kDOBuiltInNormalCount = 252;
const uint8_t* DOBuiltInNormalArray();
void DOBuiltInNormal(uint32_t index, float out[3]);

// A display object for descriptor index of the palette, or null (index out
// of range, no memory). The name form is not used.
DODisplayObj* DOGet(const formats::GEOPalette& palette, int index);
void DORelease(DODisplayObj*& object);
void DOSetWorldMatrix(DODisplayObj& object, const Mtx matrix);

// Draws the object; buffer (bufferSize bytes) replaces the position and
// normal data when given (CPU-skinned vertices).
void DOVARender(const DODisplayObj& object, const Mtx view, uint8_t lighting, const CMaterialList* materials,
                const uint8_t* buffer, uint32_t bufferSize);
// Draws the object with the GPU blending per-vertex bone matrices.
void DOVARenderSkin(const DODisplayObj& object, const Mtx view, const Mtx* skin, const Mtx* normalSkin,
                    uint32_t count, uint8_t lighting, const CMaterialList* materials);
