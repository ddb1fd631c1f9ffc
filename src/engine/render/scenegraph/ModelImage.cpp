/*
 * Turns a model chunk into a clump that can be used on its own. The reader first decodes the chunk
 * into plain records; the builder then makes frames, geometries and atomics from them, in that
 * order, because atomics refer to the other two by index. ImageObjects holds what is made and
 * frees it on success and failure alike. Between building and freeing, the materials are fixed up
 * and the clump is cloned with g_bCloneGeometry set, so the result does not lean on the temporary
 * objects.
 */
#include "engine/render/scenegraph/ModelImage.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/ModelNative.h"
#include "formats/ModelImage.h"

namespace {

static_assert(formats::kModelFrameNameSize == CFrame::kNameSize, "a stored frame name fills the frame's name");

// Everything made from one image; freed together, whatever happened.
struct ImageObjects {
    // Filled in while the build goes on, so a build that stops halfway is still freed from here.
    CClump* clump = nullptr;
    CFrame* root = nullptr;
    std::vector<CAtomic*> atomics;
    std::vector<CGeometry*> geometries;
    // Kept apart from their geometries, because the two are freed in separate steps.
    std::vector<NativeGeometry*> natives;

    ImageObjects() = default;
    ImageObjects(const ImageObjects&) = delete;
    ImageObjects& operator=(const ImageObjects&) = delete;
    ~ImageObjects() {
        for (CAtomic* a : atomics) {
            // Neither its frame nor its geometry is the atomic's to free.
            if (a->m_pFrame) a->m_pFrame->RemoveObject(a);
            a->m_pFrame = nullptr;
            a->m_pGeometry = nullptr;
            a->m_nRefCount = 0;
            delete a;
        }
        for (CGeometry* g : geometries) {
            // The native object is freed by the next loop, so the geometry lets go of it first.
            g->SetNative(nullptr);
            CGeometry::Delete(g);
        }
        for (NativeGeometry* n : natives) DestroyImageNative(n);
        // The root stays null when MakeFrames fails, since that method has then deleted its frames
        // itself.
        if (root) CFrame::DestroyHierarchy(root);
        if (clump) {
            clump->SetFrame(nullptr);
            delete clump;
        }
    }
};

// Makes the host objects of one clump as read; false (with a message) when
// memory runs out or a native geometry is unusable.
class ImageBuilder {
public:
    ImageBuilder(const base::cRelocatableChunk& chunk, const char* name) : m_chunk(chunk), m_name(name) {}

    bool Fail(const char* what, uint32_t at) {
        std::fprintf(stderr, "%s: model rejected: %s (offset %u)\n", m_name, what, at);
        return false;
    }
    bool Build(const formats::ModelClumpRead& read, ImageObjects& objects);

private:
    bool MakeFrames(const formats::ModelClumpRead& read, ImageObjects& objects);
    bool MakeHierarchy(const formats::ModelHierarchy& stored, CFrame& frame);
    CGeometry* MakeGeometry(const formats::ModelGeometryRead& stored, ImageObjects& objects);

    const base::cRelocatableChunk& m_chunk;
    const char* m_name;
    // Both lists keep the stored order, so an index in a record finds its object. They are for
    // lookup; the final freeing goes through ImageObjects.
    std::vector<CFrame*> m_frames;
    std::vector<CGeometry*> m_geometries;
};

// On false, the objects made so far stay in objects for its destructor, so the exits here free
// nothing themselves.
bool ImageBuilder::Build(const formats::ModelClumpRead& read, ImageObjects& objects) {
    objects.clump = new (std::nothrow) CClump;
    if (!objects.clump) return Fail("out of memory", 0);
    objects.clump->m_alpha = read.alpha;
    if (!MakeFrames(read, objects)) return false;
    objects.clump->SetFrame(objects.root);
    for (const formats::ModelGeometryRead& g : read.geometries) {
        m_geometries.push_back(MakeGeometry(g, objects));
        if (!m_geometries.back()) return false;
    }
    for (const formats::ModelAtomic& a : read.atomics) {
        CAtomic* atomic = new (std::nothrow) CAtomic;
        if (!atomic) return Fail("out of memory", 0);
        objects.atomics.push_back(atomic);
        atomic->SetFrame(m_frames[size_t(a.frame)]);
        // A negative index means an atomic without geometry. The pointer is set without counting a
        // reference on the geometry, which is why ImageObjects clears it again before deleting the
        // atomic. Several atomics may name the same geometry.
        if (a.geometry >= 0) atomic->m_pGeometry = m_geometries[size_t(a.geometry)];
        atomic->m_nFlags = a.flags;
        atomic->m_nUser = a.user;
        atomic->m_bsphere = CVector(a.sphere[0], a.sphere[1], a.sphere[2], a.sphere[3]);
        atomic->m_worldBsphere = atomic->m_bsphere;
        atomic->m_nRefCount = 1;
        objects.clump->AddAtomic(atomic);
    }
    return true;
}

bool ImageBuilder::MakeFrames(const formats::ModelClumpRead& read, ImageObjects& objects) {
    // The frames are linked only once all are made; until then a failure
    // frees them one by one.
    auto fail = [&]() {
        for (CFrame* f : m_frames) delete f;
        m_frames.clear();
        objects.root = nullptr;
        return Fail("out of memory", 0);
    };
    for (const formats::ModelFrame& stored : read.frames) {
        CFrame* frame = new (std::nothrow) CFrame;
        if (!frame) return fail();
        // Listed before the hierarchy is made, so that fail also frees a frame whose hierarchy
        // could not be made.
        m_frames.push_back(frame);
        frame->SetName(stored.name.c_str());
        CMatrix& m = frame->GetLocal();
        for (int row = 0; row < 4; ++row) {
            CVector& r = m.Row(row);
            // The sixteen values are stored row by row: row 2, for example, takes elements 8 to
            // 11.
            r.x = stored.local[size_t(4 * row)];
            r.y = stored.local[size_t(4 * row + 1)];
            r.z = stored.local[size_t(4 * row + 2)];
            r.w = stored.local[size_t(4 * row + 3)];
        }
        frame->m_nId = stored.id;
        if (stored.hierarchy && !MakeHierarchy(*stored.hierarchy, *frame)) return fail();
    }
    // The first record is the root, so the read must hold at least one frame. From here on the
    // tree is freed through objects.root instead of one frame at a time.
    objects.root = m_frames.front();
    // Children are prepended: adding them last to first keeps the stored order.
    for (size_t i = read.frames.size(); i-- > 1;) {
        m_frames[size_t(read.frames[i].parent)]->AddChild(m_frames[i]);
    }
    objects.root->ResetRoot();
    return true;
}

bool ImageBuilder::MakeHierarchy(const formats::ModelHierarchy& stored, CFrame& frame) {
    // A record without nodes still gives the frame a hierarchy; the node loop below then does
    // nothing.
    CAnimHierarchy* h = stored.nodes.empty() ? new (std::nothrow) CAnimHierarchy
                                             : CAnimHierarchy::Create(int(stored.nodes.size()));
    if (!h) return false;
    h->m_nFlags = stored.flags;
    h->m_bUpdateFrames = stored.updateFrames;
    for (size_t i = 0; i < stored.nodes.size(); ++i) {
        const formats::ModelHierarchyNode& n = stored.nodes[i];
        CAnimNodeInfo& info = h->m_pNodeInfo[i];
        info.m_nNodeId = n.id;
        info.m_nIndex = n.index;
        info.m_nFlags = n.flags;
        // A node's info and its key frame sit at the same index, and the key frame starts from the
        // stored rotation and translation.
        CAnimKeyFrame& k = h->m_pKeyFrames[i];
        k.m_q = CQuaternion(n.q[0], n.q[1], n.q[2], n.q[3]);
        k.m_t = CVector(n.t[0], n.t[1], n.t[2]);
    }
    // The frame owns it from here, whatever happens to the rest.
    frame.SetAnimHierarchy(h);
    h->Attach(&frame);
    return true;
}

// Null means failure, with the message already printed. The geometry is in objects before any
// later step can fail, so a half-filled one is freed there and the caller has nothing to clean up.
CGeometry* ImageBuilder::MakeGeometry(const formats::ModelGeometryRead& stored, ImageObjects& objects) {
    CGeometry* geometry = new (std::nothrow) CGeometry;
    if (!geometry) {
        Fail("out of memory", stored.native.at);
        return nullptr;
    }
    objects.geometries.push_back(geometry);
    geometry->SetFlags(stored.flags);
    if (!stored.materials.empty() && !geometry->GetMaterialList().SetNumMaterials(uint32_t(stored.materials.size()))) {
        Fail("out of memory", stored.native.at);
        return nullptr;
    }
    for (size_t i = 0; i < stored.materials.size(); ++i) {
        const formats::ModelMaterialRead& m = stored.materials[i];
        CMaterial* material = geometry->GetMaterial(uint32_t(i));
        material->m_colour = RGBA{m.rgba[0], m.rgba[1], m.rgba[2], m.rgba[3]};
        // The material takes its own copy of the name, so it does not depend on how long the read
        // record lives. An unnamed material is left with neither name nor texture.
        if (m.named && !material->SetTextureName(m.texture.c_str(), true)) {
            Fail("out of memory", stored.native.at);
            return nullptr;
        }
    }
    // The flag, not the number of matrices, decides whether a skin is made.
    if (stored.skinned) {
        CSkin* skin = CSkin::Create(int(stored.skinMatrices.size()));
        if (!skin) {
            Fail("out of memory", stored.native.at);
            return nullptr;
        }
        for (size_t i = 0; i < stored.skinMatrices.size(); ++i) {
            CMatrix* m = skin->GetMatrix(int(i));
            for (int row = 0; row < 4; ++row) {
                CVector& v = m->Row(row);
                v.x = stored.skinMatrices[i][size_t(4 * row)];
                v.y = stored.skinMatrices[i][size_t(4 * row + 1)];
                v.z = stored.skinMatrices[i][size_t(4 * row + 2)];
                v.w = stored.skinMatrices[i][size_t(4 * row + 3)];
            }
        }
        // No step between making the skin and this line can fail, so the skin reaches its owner
        // once it exists.
        geometry->SetSkin(skin);
    }
    NativeGeometry* native = nullptr;
    // No Fail call is needed, as MakeImageNative prints its own message. Success with a null
    // native means there is no display data, and the geometry is kept without a native object.
    if (!MakeImageNative(m_chunk, stored.native, m_name, native)) return nullptr;
    if (native) {
        objects.natives.push_back(native);
        geometry->SetNative(native);
    }
    return geometry;
}

}  // namespace

CClump* CloneFirstClumpOfImage(const base::cRelocatableChunk& chunk, const char* name, ModelImageResult* result) {
    ModelImageResult dummy;
    ModelImageResult& res = result ? *result : dummy;
    // Set up front, so the failure exits below need not set it; only an empty list and a finished
    // clone overwrite it.
    res = ModelImageResult::Rejected;
    if (!chunk.IsValid()) return nullptr;
    formats::ModelClumpRead read;
    std::string error;
    uint32_t errorAt = 0;
    ImageBuilder builder(chunk, name);
    switch (formats::ReadModelImage(chunk, read, error, errorAt)) {
        case formats::ModelReadResult::EmptyList:
            res = ModelImageResult::EmptyList;
            return nullptr;
        case formats::ModelReadResult::Rejected:
            builder.Fail(error.c_str(), errorAt);
            return nullptr;
        case formats::ModelReadResult::Read:
            break;
    }
    // Declared after read, so it is destroyed first. Its destructor runs on each return below,
    // after the clone has been made.
    ImageObjects objects;
    if (!builder.Build(read, objects)) return nullptr;
    // Materials resolve against the current dictionary; then the clone takes
    // copies of everything while the image objects still exist.
    objects.clump->FixUp();
    // With the flag clear, cloning would only add a reference to the image's geometries, and the
    // clone would be left pointing at objects about to be freed. The flag is global, so it is
    // cleared straight after the call, before the result is tested.
    g_bCloneGeometry = true;
    CClump* clone = objects.clump->Clone();
    g_bCloneGeometry = false;
    if (!clone) {
        std::fprintf(stderr, "%s: out of memory for the model\n", name);
        return nullptr;
    }
    res = ModelImageResult::Cloned;
    return clone;
}
