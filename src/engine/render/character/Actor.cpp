/*
 * Builds actors from stored layouts and draws them from one matrix per bone. InitActorWithLayout
 * finds the geometry, allocates the matrix arrays, creates the bone tree, checks the skin against
 * it, derives the inverse bind matrices and sorts the draw list. A bone's index in boneTable is
 * also its index in the matrix arrays and in the matrices handed in for a frame. ACTKmrRender then
 * either skins the vertices itself into a ring buffer or passes skinning matrices on with the skin
 * object, and afterwards draws the objects attached to single bones.
 */
#include "engine/render/character/Actor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/render/character/CharacterFiles.h"
#include "engine/render/character/Controls.h"
#include "engine/render/device/DMABuffer.h"
#include "engine/render/device/QvlEngine.h"

namespace {

const Mtx kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// Only prints the reason; the caller still has to release the actor and return failure.
void Reject(const char* what, const char* why) {
    std::fprintf(stderr, "%s: %s; model rejected\n", what ? what : "actor", why);
}

// Appends element as the last child of parent (null: the last root-level
// sibling).
void DSInsertBranchBelow(ACTActor& actor, ACTBone* parent, ACTBone* element) {
    ACTBone* last = parent ? parent->firstChild : actor.rootBone;
    element->parent = parent;
    element->nextSibling = nullptr;
    if (!last) {
        element->prevSibling = nullptr;
        if (parent)
            parent->firstChild = element;
        else
            actor.rootBone = element;
        return;
    }
    while (last->nextSibling) last = last->nextSibling;
    last->nextSibling = element;
    element->prevSibling = last;
}

// Inserts element before cursor, or at the tail when cursor is null.
void DSInsertListObject(ACTActor& actor, ACTBone* cursor, ACTBone* element) {
    if (!cursor) {
        // In an empty list drawTail is null, and element becomes head and tail at once.
        element->drawPrev = actor.drawTail;
        element->drawNext = nullptr;
        if (actor.drawTail)
            actor.drawTail->drawNext = element;
        else
            actor.drawHead = element;
        actor.drawTail = element;
        return;
    }
    element->drawNext = cursor;
    element->drawPrev = cursor->drawPrev;
    if (cursor->drawPrev)
        cursor->drawPrev->drawNext = element;
    else
        actor.drawHead = element;
    cursor->drawPrev = element;
}

// Creates bones in depth-first order, and that order sets their indices. A root with children A
// and B, where A has a child C, gives root 0, A 1, C 2, B 3.
struct BoneBuilder {
    ACTActor& actor;
    const formats::ACTLayout& layout;
    uint32_t created = 0;
    bool overflow = false;

    // Creates the bones of the sibling chain starting at record, depth first.
    bool Build(int32_t record, ACTBone* parent) {
        for (; record >= 0; record = layout.bones[size_t(record)].nextSibling) {
            // Tested before a bone is made, so the index stays inside boneTable and the matrix
            // arrays. It also bounds the recursion when the records loop through their children.
            if (created >= layout.numBones) {
                // More bones than the count (the records link in a loop).
                overflow = true;
                return false;
            }
            const formats::ACTBoneLayout& r = layout.bones[size_t(record)];
            ACTBone* bone = new (std::nothrow) ACTBone;
            if (!bone) return false;
            DSInsertBranchBelow(actor, parent, bone);
            // Once the bone is in the table ACTKmrReleaseContents can find it, so a failure
            // further down does not leak it.
            uint32_t index = created++;
            actor.boneTable[index] = bone;
            bone->boneId = r.boneId;
            bone->inherit = r.inherit;
            bone->priority = r.priority;
            if (r.hasControl) bone->control = r.control;
            if (r.displayObject != -1 && actor.palette) bone->displayObject = DOGet(*actor.palette, r.displayObject);
            // The bone's pointers lead into the actor's shared arrays, so writing actor.skin[i]
            // updates bone i as well. Arrays the actor lacks are skipped: all but forward exist
            // only with a skin object.
            Mtx** arrays[4] = {&bone->forward, &bone->skin, &bone->normalSkin, &bone->bindInverse};
            Mtx* sources[4] = {actor.forward, actor.skin, actor.normalSkin, actor.bindInverse};
            for (int a = 0; a < 4; ++a) {
                if (!sources[a]) continue;
                *arrays[a] = &sources[a][index];
                qvlmtx::Identity(sources[a][index]);
            }
            if (!Build(r.firstChild, bone)) return false;
        }
        return true;
    }
};

// Asks for at least one matrix, so a layout without bones still gets an array. Running out of
// memory gives null, which the callers test.
Mtx* NewMatrices(uint32_t n) { return new (std::nothrow) Mtx[n ? n : 1]; }

// skin = a × b for every bone.
void Concat(const Mtx a, const Mtx b, Mtx out) { qvlmtx::Concat(a, b, out); }

}  // namespace

// Works out each bone's frame in the bind pose and stores its inverse, taking siblings in the loop
// and children by recursion. Multiplying a bone's current matrix by this inverse gives the
// identity while the bone stands in its bind pose, so the skin then stays where it was modelled.
void BuildBoneSkinOrientationMatrix(ACTBone* bone, const Mtx parentFrame) {
    for (; bone; bone = bone->nextSibling) {
        Mtx frame;
        if (bone->inherit == 1) {
            Mtx local;
            CTRLBuildMatrix(bone->control, local);
            // The parent's frame is applied on the left. With pure translations of 5 for the
            // parent and 2 for the bone, the frame is 7 and the stored inverse is -7.
            Concat(parentFrame, local, frame);
            if (bone->bindInverse) chrmtx::Inverse(frame, *bone->bindInverse);
        } else {
            // The bone's own bind is its control alone; its children build
            // on that same frame.
            CTRLBuildMatrix(bone->control, frame);
            if (bone->bindInverse) CTRLBuildInverseMatrix(bone->control, *bone->bindInverse);
        }
        BuildBoneSkinOrientationMatrix(bone->firstChild, frame);
    }
}

// Rebuilds the draw list from nothing, in ascending priority. Bones without a display object are
// left out, which is what lets ACTKmrRender use the object without a test.
void ACTSort(ACTActor& actor) {
    for (uint32_t i = 0; i < actor.numBones; ++i) {
        if (actor.boneTable[i]) actor.boneTable[i]->drawPrev = actor.boneTable[i]->drawNext = nullptr;
    }
    actor.drawHead = actor.drawTail = nullptr;
    for (uint32_t i = 0; i < actor.numBones; ++i) {
        ACTBone* bone = actor.boneTable[i];
        if (!bone || !bone->displayObject) continue;
        // Passing over equal priorities keeps such bones in table order. Priorities 2, 1, 2, 1 for
        // bones 0 to 3 give the order 1, 3, 0, 2.
        ACTBone* cursor = actor.drawHead;
        while (cursor && cursor->priority <= bone->priority) cursor = cursor->drawNext;
        DSInsertListObject(actor, cursor, bone);
    }
}

bool InitActorWithLayout(ACTActor& actor, const formats::ACTLayout& layout, const formats::GEOPalette* palette,
                         const formats::SKHeader* skin, const char* what) {
    // Overwrites the actor without releasing anything, so it must not own contents yet. The layout
    // is kept by pointer and has to outlive the actor.
    actor = ACTActor{};
    actor.layout = &layout;
    actor.actorId = layout.actorId;
    actor.numBones = layout.numBones;
    // Checked before anything is allocated, so this return has nothing to release.
    if (layout.numBones > kMaxActorBones) {
        char why[96];
        std::snprintf(why, sizeof why, "%u bones (at most %u)", unsigned(layout.numBones), unsigned(kMaxActorBones));
        Reject(what, why);
        return false;
    }
    if (layout.paletteName) {
        // A palette and skin passed in are borrowed: the owned pointers stay unset and release
        // leaves both alone.
        if (palette) {
            actor.palette = palette;
            actor.skinData = skin;
        } else {
            DiscPalette* loaded = nullptr;
            DiscSkin* loadedSkin = GEOGetPalette(loaded, layout.paletteName);
            if (!loaded) {
                // A skin can come back without its palette and must be freed here, as the actor
                // has not taken it.
                SKNFreeFile(loadedSkin);
                Reject(what, "its geometry palette is missing");
                return false;
            }
            actor.palette = &loaded->palette;
            actor.skinData = loadedSkin ? &loadedSkin->skin : nullptr;
            // Only without the display-object cache does the actor own what was loaded and free it
            // in ACTKmrReleaseContents.
            if (!DOCacheInitialized) {
                actor.ownedPalette = loaded;
                actor.ownedSkin = loadedSkin;
            }
        }
    }
    // The trailing parentheses fill the table with nulls, so an actor given up halfway can be
    // released: the release loop skips the entries not yet made.
    actor.boneTable = new (std::nothrow) ACTBone*[layout.numBones ? layout.numBones : 1]();
    actor.forward = NewMatrices(layout.numBones);
    bool ok = actor.boneTable && actor.forward;
    if (ok && layout.skinIndex != -1 && actor.palette) {
        actor.skinObject = DOGet(*actor.palette, layout.skinIndex);
        if (actor.skinObject) {
            // The bone matrices already place the skinned vertices, so the skin object adds no
            // movement of its own.
            DOSetWorldMatrix(*actor.skinObject, kIdentity);
            actor.skin = NewMatrices(layout.numBones);
            actor.bindInverse = NewMatrices(layout.numBones);
            ok = actor.skin && actor.bindInverse;
            if (ok && actor.skinObject->layout.hasNormal) {
                actor.normalSkin = NewMatrices(layout.numBones);
                ok = actor.normalSkin != nullptr;
            }
        }
    }
    if (!ok) {
        Reject(what, "no memory for its actor");
        ACTKmrReleaseContents(actor);
        return false;
    }
    BoneBuilder builder{actor, layout};
    bool built = builder.Build(layout.rootBone, nullptr);
    // Too few bones are refused as well as too many, since the per-frame loops use all numBones
    // table entries without testing for null.
    if (builder.created != layout.numBones || builder.overflow) {
        std::fprintf(stderr, "Incorrect number of bones in actor\n");
        char why[96];
        std::snprintf(why, sizeof why, "its layout counts %u bones but links %s%u", unsigned(layout.numBones),
                      builder.overflow ? "more than " : "", unsigned(builder.created));
        Reject(what, why);
        ACTKmrReleaseContents(actor);
        return false;
    }
    if (!built) {
        Reject(what, "no memory for its bones");
        ACTKmrReleaseContents(actor);
        return false;
    }
    if (actor.skinData) {
        // Every group must name a bone the actor has.
        const formats::SKHeader& s = *actor.skinData;
        bool bad = false;
        for (const formats::SKOneBoneGroup& g : s.one) bad |= g.bone >= actor.numBones;
        for (const formats::SKTwoBoneGroup& g : s.two) bad |= g.bones[0] >= actor.numBones || g.bones[1] >= actor.numBones;
        for (const formats::SKAccGroup& g : s.acc) bad |= g.bone >= actor.numBones;
        if (bad) {
            Reject(what, "its skin names a bone the actor does not have");
            ACTKmrReleaseContents(actor);
            return false;
        }
        // The skin's output is the skin object's vertex array: every vertex
        // its display lists may name must be written by the skinning.
        const formats::DOLayout* d = actor.skinObject ? &actor.skinObject->layout : nullptr;
        if (d && d->hasPosition && s.HasGroups()) {
            // Multiplied in 64 bits so that a huge count cannot wrap round and pass the test. 100
            // positions of 12 bytes need 1200 bytes, so a skin that writes 1188 is rejected.
            const uint64_t needed = uint64_t(d->position.count) * d->position.Stride();
            if (needed > s.OutputSize()) {
                char why[128];
                std::snprintf(why, sizeof why, "its skin writes %u bytes of vertices but its skin geometry has %u",
                              unsigned(s.OutputSize()), unsigned(needed));
                Reject(what, why);
                ACTKmrReleaseContents(actor);
                return false;
            }
        }
    }
    // Needs the finished bone tree, and runs only with a skin object because bindInverse is
    // allocated only then.
    if (actor.skinObject) BuildBoneSkinOrientationMatrix(actor.rootBone, kIdentity);
    ACTSort(actor);
    return true;
}

ACTActor* ACTKmrCreate(const formats::ACTLayout& layout, const formats::GEOPalette* palette, const formats::SKHeader* skin, const char* what) {
    ACTActor* actor = new (std::nothrow) ACTActor;
    if (!actor) return nullptr;
    if (!InitActorWithLayout(*actor, layout, palette, skin, what)) {
        // InitActorWithLayout has already released the contents when it fails, so only the struct
        // is left to delete.
        delete actor;
        return nullptr;
    }
    return actor;
}

// Gives back whatever the actor holds, even when it is only partly built. Display objects were
// obtained from the palette, so they are released before it is freed. Borrowed palettes and skins
// are not touched.
void ACTKmrReleaseContents(ACTActor& actor) {
    if (actor.boneTable) {
        for (uint32_t i = 0; i < actor.numBones; ++i) {
            ACTBone* bone = actor.boneTable[i];
            if (!bone) continue;
            DORelease(bone->displayObject);
            delete bone;
        }
    }
    delete[] actor.boneTable;
    delete[] actor.forward;
    delete[] actor.skin;
    delete[] actor.bindInverse;
    delete[] actor.normalSkin;
    DORelease(actor.skinObject);
    GeoPaletteFree(actor.ownedPalette);
    SKNFreeFile(actor.ownedSkin);
    // Leaves no pointer to freed memory, so the struct can be initialised again.
    actor = ACTActor{};
}

void ACTKmrRelease(ACTActor*& actor) {
    if (!actor) return;
    ACTKmrReleaseContents(*actor);
    delete actor;
    actor = nullptr;
}

// Prepares a frame for skinning on the CPU. boneMatrices needs numBones entries in boneTable
// order; they are copied into forward, which the bones point into.
void ACTKmrBuildMatricesChr(ACTActor& actor, const Mtx* boneMatrices) {
    for (uint32_t i = 0; i < actor.numBones; ++i) {
        ACTBone* bone = actor.boneTable[i];
        qvlmtx::Copy(boneMatrices[i], actor.forward[i]);
        if (bone->displayObject) DOSetWorldMatrix(*bone->displayObject, actor.forward[i]);
        // The inverse bind matrix first takes a vertex from model space into the bone's space,
        // then forward carries it to the bone's current place.
        if (actor.skinObject) Concat(actor.forward[i], actor.bindInverse[i], actor.skin[i]);
    }
}

// Prepares a frame without CPU skinning. The matrices are used straight from the caller, so
// forward keeps its earlier contents.
void ACTKmrBuildMatricesObj(ACTActor& actor, const Mtx* boneMatrices, const Mtx* boneNormalMatrices) {
    for (uint32_t i = 0; i < actor.numBones; ++i) {
        ACTBone* bone = actor.boneTable[i];
        if (bone->displayObject) DOSetWorldMatrix(*bone->displayObject, boneMatrices[i]);
        if (!actor.skinObject) continue;
        Concat(boneMatrices[i], actor.bindInverse[i], actor.skin[i]);
        // boneNormalMatrices is read only here, so it may be null for an actor without normalSkin.
        if (actor.normalSkin) Concat(boneNormalMatrices[i], actor.bindInverse[i], actor.normalSkin[i]);
    }
}

uint32_t KmrACTGetDestBufferSize(const ACTActor& actor) {
    return actor.skinData ? actor.skinData->OutputSize() : 0;
}

void ACTKmrRender(ACTActor& actor, const Mtx view, uint8_t lighting, const Mtx* boneMatrices,
                  const Mtx* boneNormalMatrices, const CMaterialList* materials) {
    const bool cpuSkinned = actor.skinData && actor.skinData->HasGroups();
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (cpuSkinned) {
        // Must come before KmrSKNIt, which works from the bones whose matrices are filled here.
        ACTKmrBuildMatricesChr(actor, boneMatrices);
        size = KmrACTGetDestBufferSize(actor);
        // Nothing would draw the skinned vertices without a skin object.
        if (actor.skinObject && size != 0) buffer = DMABuffer::getInstance()->getBuffer(size);
        if (buffer) KmrSKNIt(actor.boneTable, actor.numBones, *actor.skinData, buffer, size);
    } else {
        ACTKmrBuildMatricesObj(actor, boneMatrices, boneNormalMatrices);
    }
    if (actor.skinObject) {
        if (actor.skinData) {
            // The ring gave no room: the skin is left out of this frame
            // rather than drawn from vertices nobody wrote.
            if (!cpuSkinned || buffer) {
                // A skin without groups comes through here too, with a null buffer and size 0.
                DOVARender(*actor.skinObject, view, lighting, materials, buffer, size);
            }
            // Posted only when a buffer was obtained, and after the draw that uses it.
            if (buffer) DMABuffer::getInstance()->postBuffer();
        } else {
            // Without skin data the vertices stay as stored, and the bone matrices go along with
            // the draw instead.
            DOVARenderSkin(*actor.skinObject, view, actor.skin, actor.normalSkin, actor.numBones, lighting,
                           materials);
        }
    }
    // Follows the order set by ACTSort, after the skin object has been drawn.
    for (ACTBone* bone = actor.drawHead; bone; bone = bone->drawNext) {
        DOVARender(*bone->displayObject, view, lighting, materials, nullptr, 0);
    }
}
