#pragma once
// A skinned character's actor: the bone tree built from an actor layout,
// the display objects of its bones and skin, its matrix arrays and the draw
// list, and the per-frame draw (CPU skinning into a buffer of the vertex
// ring, or matrices the GPU blends).
#include <cstdint>

#include "formats/CharacterImage.h"
#include "engine/render/character/DisplayObject.h"
#include "host/gx/GX.h"

class CMaterialList;

// Most bones an actor may have: the skinning matrix arrays hold 65.
constexpr uint16_t kMaxActorBones = 65;

struct ACTBone {
    uint16_t boneId = 0;
    uint8_t inherit = 0;
    uint8_t priority = 0;
    ACTBone* prevSibling = nullptr;
    ACTBone* nextSibling = nullptr;
    ACTBone* parent = nullptr;
    ACTBone* firstChild = nullptr;
    DODisplayObj* displayObject = nullptr;
    formats::CTRLControl control;
    formats::CTRLControl control2;  // type cleared, not read here
    uint32_t spare = 0;
    Mtx* forward = nullptr;
    Mtx* skin = nullptr;
    Mtx* normalSkin = nullptr;
    Mtx* bindInverse = nullptr;
    ACTBone* drawPrev = nullptr;
    ACTBone* drawNext = nullptr;
};

struct ACTActor {
    const formats::ACTLayout* layout = nullptr;
    uint16_t actorId = 0;
    uint16_t numBones = 0;
    ACTBone* rootBone = nullptr;
    const formats::GEOPalette* palette = nullptr;
    DODisplayObj* skinObject = nullptr;
    ACTBone** boneTable = nullptr;
    uint8_t flag = 0;
    Mtx* forward = nullptr;
    Mtx* skin = nullptr;
    Mtx* bindInverse = nullptr;
    Mtx* normalSkin = nullptr;
    ACTBone* drawHead = nullptr;
    ACTBone* drawTail = nullptr;
    const formats::SKHeader* skinData = nullptr;
    // Blocks loaded from the disc for this actor alone (no cache): freed
    // with it.
    struct DiscPalette* ownedPalette = nullptr;
    struct DiscSkin* ownedSkin = nullptr;
};

// Builds an actor over a fixed-up layout. palette and skin are the blocks
// the geometry carries, or null to load them by the layout's palette name.
// Answers false, with a message naming what, when the layout's bones do not
// match its count, there are more than 65 bones, the skin names a bone the
// actor lacks or the named palette cannot be loaded; the actor is then
// released.
bool InitActorWithLayout(ACTActor& actor, const formats::ACTLayout& layout, const formats::GEOPalette* palette,
                         const formats::SKHeader* skin, const char* what);
// An actor from the general heap built as above, or null.
ACTActor* ACTKmrCreate(const formats::ACTLayout& layout, const formats::GEOPalette* palette, const formats::SKHeader* skin,
                       const char* what);
void ACTKmrRelease(ACTActor*& actor);
// Frees what an actor built in caller storage holds.
void ACTKmrReleaseContents(ACTActor& actor);

// Draws the actor; the two arrays hold one matrix per bone in bone-table
// order (at least numBones each).
void ACTKmrRender(ACTActor& actor, const Mtx view, uint8_t lighting, const Mtx* boneMatrices,
                  const Mtx* boneNormalMatrices, const CMaterialList* materials);

void ACTSort(ACTActor& actor);
void ACTKmrBuildMatricesChr(ACTActor& actor, const Mtx* boneMatrices);
void ACTKmrBuildMatricesObj(ACTActor& actor, const Mtx* boneMatrices, const Mtx* boneNormalMatrices);
void BuildBoneSkinOrientationMatrix(ACTBone* bone, const Mtx parentFrame);
// Bytes of the CPU-skinning output: the largest end over every group and the
// accumulation area, rounded up to 32.
uint32_t KmrACTGetDestBufferSize(const ACTActor& actor);
// Skins every group into buffer (bufferSize bytes, big-endian s16 vertices).
void KmrSKNIt(ACTBone* const* boneTable, uint32_t numBones, const formats::SKHeader& skin, uint8_t* buffer,
              uint32_t bufferSize);
