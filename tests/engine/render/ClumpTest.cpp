/*
 * Checks how clumps, atomics and geometries are cloned, drawn, walked and released, using a native
 * geometry double that records calls where a real one would draw. Tests build small scenes by
 * hand, run one operation, then compare reference counts, pointers and the log that the fixture
 * publishes through g_log. The double writes to that log without a null check, even in its
 * destructor, so geometries have to be released before the fixture's teardown clears the pointer.
 * Many objects live on the stack, so tests take them off lists and frames themselves before the
 * scope ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/RenderTestSupport.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"

namespace {

// What the native geometries of a test did.
struct NativeLog {
    std::vector<int> draws;  // ids, in draw order
    // Starts at -1, which no real bone count can equal, so a test can tell that nothing has been
    // drawn yet.
    int lastCount = -1;
    CMatrix lastWorld;
    // Written only by draws with more than one bone. A single-bone draw leaves the value of an
    // earlier draw in place.
    CMatrix lastBone1;
    // Counts calls to Destroy, while deleted counts destructor runs. They are kept apart because
    // Destroy only drops the display data and leaves the object standing.
    int destroyed = 0;
    int deleted = 0;
};
// A global, because clones are built through ConstructEmpty, which has no parameter that could
// carry a log to them.
NativeLog* g_log = nullptr;

// A native geometry double: display data on request, a payload the clone
// copies, and a log of its draws.
class FakeNative : public NativeGeometry {
public:
    ~FakeNative() override { ++g_log->deleted; }
    // Asks for 64 bytes more than the object needs. Nothing in the double touches the spare room.
    uint32_t GetCloneSize() const override { return sizeof(FakeNative) + 64; }
    // Builds in storage supplied by the caller, so the object has no heap block of its own and
    // must not be freed as if it had.
    NativeGeometry* ConstructEmpty(void* where) const override { return new (where) FakeNative; }
    // The target must already hold a FakeNative, since the cast is unchecked. The id grows by 100,
    // so a draw of the copy of geometry 1 shows up in the log as 101.
    void Clone(CGeometry* target) const override {
        auto* copy = static_cast<FakeNative*>(target->GetNative());
        copy->id = id + 100;
        // Set to true rather than copied: the copy has display data even when its source has
        // already dropped its own.
        copy->display = true;
        copy->bones = bones;
        copy->skinned = skinned;
        copy->skeleton = skeleton;
        copy->sphere = sphere;
    }
    bool HasDisplayData() const override { return display; }
    int GetBoneCount() const override { return bones; }
    bool IsSkinned() const override { return skinned; }
    bool HasSkeleton() const override { return skeleton; }
    // Bone n stands n units up.
    bool GetBindPose(CMatrix* out, int count) const override {
        // Refuses before writing anything, so the caller's array is untouched on failure. A
        // smaller count than the bones there are is accepted.
        if (count > bones) return false;
        for (int n = 0; n < count; ++n) {
            out[n] = CMatrix();
            out[n].pos = CVector(0.0f, 0.0f, float(n));
        }
        return true;
    }
    void SetWorldMatrix(const CMatrix& world) override { g_log->lastWorld = world; }
    void Render(CMaterialList&, int count, CMatrix* forward, CMatrix*, bool) override {
        g_log->draws.push_back(id);
        g_log->lastCount = count;
        // With a count of 1 there may be no second matrix to read, hence the guard.
        if (count > 1) g_log->lastBone1 = forward[1];
    }
    void Destroy() override {
        ++g_log->destroyed;
        display = false;
    }
    const CBoundingSphere& GetBoundingSphere() const override { return sphere; }
    void SetBoundingSphere(const CBoundingSphere& s) override { sphere = s; }

    int id = 0;
    bool display = true;
    int bones = 1;
    bool skinned = false;
    bool skeleton = false;
    CBoundingSphere sphere;
};

// A geometry made as a model load makes it: one block with its native data.
CGeometry* MakeGeometry(int id, int materials = 1) {
    // The size passed in reserves room behind the geometry for the double, and placement new then
    // builds it there. The reference count is left alone and starts at 0, so whoever made the
    // geometry is not counted as a holder.
    CGeometry* g = CGeometry::Create(sizeof(FakeNative));
    auto* native = new (g->GetData()) FakeNative;
    native->id = id;
    native->sphere.center = CVector(1, 2, 3);
    native->sphere.radius = 4.0f;
    g->SetNative(native);
    g->m_materials.SetNumMaterials(uint32_t(materials));
    return g;
}

// Needs an atomic that has a geometry made by MakeGeometry; neither the pointers nor the type are
// checked.
FakeNative* Native(const CAtomic* a) { return static_cast<FakeNative*>(a->GetGeometry()->GetNative()); }

// Asks for geometry copies while it is in scope. Its end sets the flag to false rather than to the
// earlier value, so two of these must not be nested.
struct FreshClone {
    FreshClone() { g_bCloneGeometry = true; }
    ~FreshClone() { g_bCloneGeometry = false; }
};

class ClumpTest : public rendertest::RenderWorldTest {
protected:
    // The base class goes first, and the log is in place before the test body can create a native
    // geometry.
    void SetUp() override {
        RenderWorldTest::SetUp();
        g_log = &log_;
        CAtomic::Init();
    }
    void TearDown() override {
        // These flags are static. A test that leaves early through a failed ASSERT would otherwise
        // hand its filter to the next test, whose draws would then go missing.
        Shader::m_bRenderOnlyAlpha = Shader::m_bRenderOnlyOpaque = false;
        g_log = nullptr;
    }
    NativeLog log_;
};

// Without the fresh-clone flag a clone takes another reference to the same geometry. The source's
// own pointer is not counted, so the count goes 0, 2 after two clones, 1 after the first Destroy,
// and the second Destroy releases the geometry although the source still points at it.
TEST_F(ClumpTest, NonFreshClonesShareTheGeometryUntilTheLastGoes) {
    CGeometry* loaded = MakeGeometry(1);
    CAtomic source;
    source.SetGeometry(loaded);
    source.m_nUser = 42;
    CAtomic* one = source.Clone();
    CAtomic* two = source.Clone();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetGeometry(), loaded);
    EXPECT_EQ(two->GetGeometry(), loaded);
    EXPECT_EQ(loaded->m_nRefCount, 2);
    EXPECT_EQ(one->m_nRefCount, 1);
    EXPECT_EQ(one->m_nUser, 42u);
    // The atomic's sphere packs centre and radius into four values: the geometry's centre (1, 2,
    // 3) and radius 4 arrive as y = 2 and w = 4.
    EXPECT_EQ(one->m_bsphere.w, 4.0f);
    EXPECT_EQ(one->m_bsphere.y, 2.0f);

    CAtomic::Destroy(one);
    EXPECT_EQ(loaded->m_nRefCount, 1);
    EXPECT_EQ(log_.destroyed, 0);
    EXPECT_EQ(loaded->GetNumMaterials(), 1u);
    CAtomic::Destroy(two);  // the last reference releases it
    EXPECT_EQ(log_.destroyed, 1);
    EXPECT_EQ(log_.deleted, 1);
    // The geometry is gone by now, so the stale pointer is cleared before the source itself is
    // destroyed.
    source.SetGeometry(nullptr);
}

// With the flag set, the first clone gets a geometry of its own and adds no reference to the
// loaded one. That independence is what lets the loaded geometry be deleted while the copy goes on
// drawing.
TEST_F(ClumpTest, FreshFirstCloneOwnsAGeometryThatOutlivesTheImage) {
    CGeometry* loaded = MakeGeometry(1, 2);
    loaded->SetFlags(CGeometry::FLAG_APPLY_MATCOLOR);
    CFrame frame;
    CAtomic source;
    source.SetGeometry(loaded);
    source.SetFrame(&frame);
    CAtomic* copy = nullptr;
    {
        // The guard covers the Clone call alone, so the rest of the test runs with the flag off
        // again.
        FreshClone fresh;
        copy = source.Clone();
    }
    ASSERT_NE(copy, nullptr);
    CGeometry* own = copy->GetGeometry();
    ASSERT_NE(own, loaded);
    EXPECT_EQ(own->m_nRefCount, 1);
    EXPECT_EQ(loaded->m_nRefCount, 0);
    EXPECT_EQ(own->GetNumMaterials(), 2u);
    EXPECT_EQ(own->GetFlags(), CGeometry::FLAG_APPLY_MATCOLOR);
    EXPECT_EQ(Native(copy)->id, 101);
    // The copy's frame is its own, listing only the copy.
    ASSERT_NE(copy->GetFrame(), nullptr);
    EXPECT_NE(copy->GetFrame(), &frame);
    EXPECT_EQ(frame.GetFirstAtomic(), &source);

    // The image goes; the copy still draws.
    source.SetGeometry(nullptr);
    CGeometry::Delete(loaded);
    copy->Render(false);
    EXPECT_EQ(log_.draws, std::vector<int>{101});
    CAtomic::Destroy(copy);
    // Two deletions: the loaded geometry's double went with the Delete above, the copy's own with
    // this Destroy.
    EXPECT_EQ(log_.deleted, 2);
    source.SetFrame(nullptr);
}

// The source tree is "body" with the children "wheel_lf" and "spine", and the hierarchy hangs on
// the spine. The clone has to rebuild the frames, match atomics to them by name and find the
// copied hierarchy, while the geometry stays shared.
TEST_F(ClumpTest, ClumpCloneRebuildsTreeAtomicsAndHierarchy) {
    CFrame* root = new CFrame;
    root->SetName("body");
    CFrame* wheel = new CFrame;
    wheel->SetName("wheel_lf");
    root->AddChild(wheel);
    CFrame* spine = new CFrame;
    spine->SetName("spine");
    root->AddChild(spine);
    CAnimHierarchy* h = CAnimHierarchy::Create(2);
    spine->SetAnimHierarchy(h);
    h->Attach(spine);

    auto* clump = new CClump;
    clump->SetFrame(root);
    CGeometry* g = MakeGeometry(1);
    // Two atomics of a model made in code, each holding a reference.
    auto* a = new CAtomic;
    a->SetGeometry(g);
    a->SetFrame(wheel);
    // An atomic made with new gets its reference by hand. CClump::Destroy drops one from each
    // listed atomic, and this is the one it drops.
    a->m_nRefCount = 1;
    clump->AddAtomic(a);
    auto* b = new CAtomic;
    b->SetGeometry(g);
    b->SetFrame(root);
    b->m_nRefCount = 1;
    clump->AddAtomic(b);
    // One reference for each of the two atomics, entered by hand because SetGeometry does not
    // count. Cloning raises it to 4, destroying the copy brings it back to 2, and destroying the
    // source clump takes it to 0.
    g->m_nRefCount = 2;

    CClump* copy = clump->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CountAtomics(), 2);
    EXPECT_EQ(g->m_nRefCount, 4);
    CAtomic* ca = copy->GetFirstAtomic();
    EXPECT_EQ(ca->GetClump(), copy);
    // The clone joined its namesake in the new tree.
    CFrame* copyWheel = copy->GetFrame()->GetFirstChild();  // child order reversed
    ASSERT_STREQ(copyWheel->GetName(), "wheel_lf");
    EXPECT_EQ(copyWheel->GetFirstAtomic(), ca);
    EXPECT_STREQ(ca->GetFrame()->GetName(), "wheel_lf");
    // Two frames are in play: the tree's wheel frame lists the atomic, while the atomic's own
    // pointer goes to a separate frame copy of the same name. Code that changes one must not
    // assume it has changed the other.
    EXPECT_NE(ca->GetFrame(), copyWheel);
    // The copied tree's hierarchy is found and shared by the atomics.
    ASSERT_NE(copy->m_pHierarchy, nullptr);
    EXPECT_NE(copy->m_pHierarchy, h);
    EXPECT_EQ(ca->GetHierarchy(), copy->m_pHierarchy);
    EXPECT_EQ(copy->m_pHierarchy->m_pNodeInfo[0].m_pFrame, copy->GetFrame());
    // Both clumps share one geometry, whose double reports no skin, so the differing answers come
    // from the hierarchy the clone handed to its atomics and not from the geometry.
    EXPECT_TRUE(IsClumpSkinned(copy));
    EXPECT_FALSE(IsClumpSkinned(clump));

    CClump::Destroy(copy);
    EXPECT_EQ(g->m_nRefCount, 2);
    EXPECT_EQ(log_.deleted, 0);
    CClump::Destroy(clump);  // the last references release the geometry
    EXPECT_EQ(log_.deleted, 1);
}

// Counts its own deletion: hung on a frame, it tells when the frame went.
struct FrameGoneMark : NrBase {
    // The counter belongs to the test and must outlive the frame that carries the mark.
    explicit FrameGoneMark(int* gone) : m_gone(gone) {}
    ~FrameGoneMark() override { ++*m_gone; }
    int* m_gone;
};

// A cloned atomic moved onto another frame takes the free-standing frame
// copy it was given with it; a frame of a tree stays where it is.
TEST_F(ClumpTest, AnAtomicMovedOffItsFrameCopyTakesTheCopyButLeavesTreeFrames) {
    CFrame* root = new CFrame;
    root->SetName("torso");
    CFrame* arm = new CFrame;
    arm->SetName("arm");
    root->AddChild(arm);
    auto* clump = new CClump;
    clump->SetFrame(root);
    auto* a = new CAtomic;
    a->SetFrame(arm);
    a->m_nRefCount = 1;
    clump->AddAtomic(a);

    CClump* copy = clump->Clone();
    ASSERT_NE(copy, nullptr);
    CAtomic* ca = copy->GetFirstAtomic();
    CFrame* own = ca->GetFrame();
    ASSERT_NE(own, nullptr);
    // The test means something only if the clone's frame is a free-standing copy and not the arm
    // of the new tree, so that is settled before anything is moved.
    ASSERT_NE(own, copy->GetFrame()->GetFirstChild());
    int gone = 0;
    // The frame takes the mark over and deletes it when it goes itself, which raises gone to 1.
    own->m_pAttached = new FrameGoneMark(&gone);

    ca->MoveToFrame(copy->GetFrame());
    EXPECT_EQ(gone, 1) << "the frame copy is not stranded";
    EXPECT_EQ(ca->GetFrame(), copy->GetFrame());
    EXPECT_EQ(copy->GetFrame()->GetFirstAtomic(), ca);

    // The second mark shares the counter, so a root frame wrongly deleted by the next move would
    // show at once as 2. It reaches 2 only when the clump is destroyed.
    copy->GetFrame()->m_pAttached = new FrameGoneMark(&gone);
    ca->MoveToFrame(nullptr);
    EXPECT_EQ(gone, 1) << "the clump's root frame stays";
    EXPECT_EQ(ca->GetFrame(), nullptr);
    EXPECT_EQ(copy->GetFrame()->GetFirstAtomic(), nullptr);

    CClump::Destroy(copy);
    EXPECT_EQ(gone, 2);
    CClump::Destroy(clump);
}

// The extra atomic is never added to the clump and can be reached only through the frame it shares
// with the listed one. It is drawn straight after that neighbour and before the next listed
// atomic, giving 1, 2, 3.
TEST_F(ClumpTest, AtomicsOnAFrameButNotInTheListDrawAfterTheirListedNeighbour) {
    CClump clump;
    auto* root = new CFrame;
    clump.SetFrame(root);
    CGeometry* g[3] = {MakeGeometry(1), MakeGeometry(2), MakeGeometry(3)};
    CAtomic listed, extra, other;
    listed.SetGeometry(g[0]);
    extra.SetGeometry(g[1]);
    other.SetGeometry(g[2]);
    CFrame part;
    listed.SetFrame(&part);
    extra.SetFrame(&part);
    other.SetFrame(root);
    clump.AddAtomic(&listed);
    clump.AddAtomic(&other);
    clump.Render(true, false);
    EXPECT_EQ(log_.draws, (std::vector<int>{1, 2, 3}));
    // Atomics and the part frame are locals, so they leave the clump and their frames while every
    // object involved is still alive.
    clump.RemoveAtomic(&listed);
    clump.RemoveAtomic(&other);
    listed.SetFrame(nullptr);
    extra.SetFrame(nullptr);
    other.SetFrame(nullptr);
    delete root;
    for (CGeometry* x : g) CGeometry::Delete(x);
}

TEST_F(ClumpTest, ListedAtomicsSharingAFrameDrawOnce) {
    CClump clump;
    auto* root = new CFrame;
    clump.SetFrame(root);
    CGeometry* g[3] = {MakeGeometry(1), MakeGeometry(2), MakeGeometry(3)};
    CAtomic first, second, loose;
    first.SetGeometry(g[0]);
    second.SetGeometry(g[1]);
    loose.SetGeometry(g[2]);
    // All three on one frame; the first two are also in the clump's list.
    first.SetFrame(root);
    second.SetFrame(root);
    loose.SetFrame(root);
    clump.AddAtomic(&first);
    clump.AddAtomic(&second);
    clump.Render(true, false);
    // The loose one follows each listed atomic on the frame: it is drawn
    // after both, the listed ones in their own turn only.
    EXPECT_EQ(log_.draws, (std::vector<int>{1, 3, 2, 3}));
    clump.RemoveAtomic(&first);
    clump.RemoveAtomic(&second);
    first.SetFrame(nullptr);
    second.SetFrame(nullptr);
    loose.SetFrame(nullptr);
    delete root;
    for (CGeometry* x : g) CGeometry::Delete(x);
}

TEST_F(ClumpTest, TextureKindsAndRenderCallbackDecideTheDraw) {
    std::unique_ptr<CTexture> single = rendertest::MakeTexture(4, 4, 0xff0000ff);
    CGeometry* g = MakeGeometry(1);
    g->GetMaterial(0)->SetTexture(single.get());
    CFrame frame;
    CAtomic a;
    a.SetGeometry(g);
    a.SetFrame(&frame);

    // The atomic's only texture counts as opaque, so a pass restricted to alpha must skip it.
    Shader::m_bRenderOnlyAlpha = true;
    EXPECT_FALSE(a.isGoingToRender());
    a.Render(false);
    EXPECT_TRUE(log_.draws.empty());
    // The texture kinds are worked out and stored even though nothing was drawn. The masked bit is
    // part of the comparison to show that it stays clear.
    EXPECT_EQ(a.GetFlags() & (ATOMIC_TEXKINDS | ATOMIC_HAS_OPAQUE | ATOMIC_HAS_MASKED), ATOMIC_TEXKINDS | ATOMIC_HAS_OPAQUE);
    Shader::m_bRenderOnlyAlpha = false;
    EXPECT_TRUE(a.isGoingToRender());

    // A callback answering null suppresses the draw, not the collection.
    CAtomic b;
    b.SetGeometry(g);
    b.SetFrame(&frame);
    b.SetRenderCallback([](CAtomic*) -> CAtomic* { return nullptr; });
    b.Render(false);
    EXPECT_TRUE(log_.draws.empty());
    EXPECT_TRUE(b.GetFlags() & ATOMIC_TEXKINDS);
    // A callback that returns the atomic lets the draw through, so the log goes from empty to one
    // entry.
    b.SetRenderCallback([](CAtomic* x) { return x; });
    b.Render(false);
    EXPECT_EQ(log_.draws.size(), 1u);
    // With the render flag cleared the atomic is skipped although its texture kind would now pass,
    // and the log stays at one entry.
    a.SetFlags(a.GetFlags() & ~ATOMIC_RENDER);
    a.Render(false);
    EXPECT_EQ(log_.draws.size(), 1u);

    a.SetFrame(nullptr);
    b.SetFrame(nullptr);
    // The unique_ptr owns the texture, so the material gives it up before the geometry is deleted.
    g->GetMaterial(0)->SetTexture(nullptr);
    CGeometry::Delete(g);
}

TEST_F(ClumpTest, ForAllMaterialsMarksMaterialColours) {
    CGeometry* g = MakeGeometry(1, 3);
    int calls = 0;
    // Returning null for the first material does not end the walk: all three are visited, and the
    // colour flag stays clear.
    g->ForAllMaterials([](CMaterial*, void* d) -> CMaterial* { ++*static_cast<int*>(d); return nullptr; }, &calls);
    EXPECT_EQ(calls, 3);  // no early stop
    EXPECT_EQ(g->GetFlags() & CGeometry::FLAG_APPLY_MATCOLOR, 0u);
    // Returning a material is what turns the flag on. The callback changes nothing, so the answer
    // alone counts as a sign of altered colours.
    g->ForAllMaterials([](CMaterial* m, void*) { return m; }, nullptr);
    EXPECT_EQ(g->GetFlags() & CGeometry::FLAG_APPLY_MATCOLOR, CGeometry::FLAG_APPLY_MATCOLOR);
    CGeometry::Delete(g);
}

TEST_F(ClumpTest, MaterialsResolveTheirTexturesByNameFromADictionary) {
    CTexDictionary* dict = CTexDictionary::Create();
    auto* fence = new CTexture;
    fence->SetName("fence_mesh");
    dict->AddTexture(fence);
    auto* moss = new CTexture;
    moss->SetName("moss");
    dict->AddTexture(moss);
    EXPECT_EQ(GetFirstTexture(dict), fence);

    CGeometry* g = MakeGeometry(1, 2);
    g->GetMaterial(0)->SetTextureName("moss", true);
    g->GetMaterial(1)->SetTextureName("absent", true);
    CAtomic a;
    a.SetGeometry(g);
    // Lookup goes by name: "moss" is found and its material marked as resolved, while "absent" has
    // no match and keeps its name.
    CClump::SetupTexturePtrs(&a, dict);
    EXPECT_EQ(g->GetMaterial(0)->GetTexture(), moss);
    EXPECT_EQ(g->GetMaterial(0)->m_flags, CMaterial::FlagTextureResolved);
    EXPECT_STREQ(g->GetMaterial(1)->GetTextureName(), "absent");  // kept for a later fix-up

    CTexDictionary::SetCurrent(dict);
    CTexture* found = nullptr;
    // Two textures are walked, so finding the fence shows that the helper keeps the first one and
    // does not overwrite it with the second.
    dict->ForAllTextures(LoadFirstTexture, &found);
    EXPECT_EQ(found, fence);
    // The current dictionary is global state and is cleared before the dictionary is destroyed, so
    // that no dangling pointer remains for later tests.
    CTexDictionary::SetCurrent(nullptr);
    a.SetGeometry(nullptr);
    CGeometry::Delete(g);
    CTexDictionary::Destroy(dict);
}

// Nodes at distinct heights, node 0 at the origin.
CAnimHierarchy* Skeleton(int n) {
    CAnimHierarchy* h = CAnimHierarchy::Create(n);
    // Since node i stands at z = i, a height read back from the log tells which node it came from.
    // The caller owns the hierarchy and deletes it.
    for (int i = 0; i < n; ++i) h->m_pMatrices[i].pos = CVector(0, 0, float(i));
    return h;
}

TEST_F(ClumpTest, SkinnedDrawMovesTheRootForTheDrawOnlyAndRefusesTooManyBones) {
    CGeometry* g = MakeGeometry(1);
    FakeNative* native = static_cast<FakeNative*>(g->GetNative());
    native->skinned = native->skeleton = true;
    CFrame frame;
    CAtomic a;
    a.SetGeometry(g);
    a.SetFrame(&frame);

    CAnimHierarchy* h = Skeleton(NativeGeometry::kMaxBones);
    a.SetHierarchy(h);
    a.Render(false);
    ASSERT_EQ(log_.draws.size(), 1u);
    // The hierarchy was made with kMaxBones nodes, so this pins both the limit of 65 and the fact
    // that a full skeleton is still drawn.
    EXPECT_EQ(log_.lastCount, 65);
    EXPECT_EQ(log_.lastWorld.pos.z, 1.0f);  // moved to node 1 for the draw
    EXPECT_EQ(h->m_pMatrices[0].pos.z, 0.0f);  // and back
    // Node 1 stands at 1 and the root was moved to 1 for the draw, so their difference is 0.
    // Against the unmoved root it would be 1.
    EXPECT_EQ(log_.lastBone1.pos.z, 0.0f);  // node 1 relative to the moved root

    // The flag picks node 2 in place of node 1 as the root's position for the draw, so the world
    // height becomes 2.
    a.SetFlags(a.GetFlags() | ATOMIC_NODE2);
    a.Render(false);
    EXPECT_EQ(log_.lastWorld.pos.z, 2.0f);

    // One node more than the shared arrays hold is not drawn.
    CAnimHierarchy* big = Skeleton(NativeGeometry::kMaxBones + 1);
    a.SetHierarchy(big);
    a.Render(false);
    EXPECT_EQ(log_.draws.size(), 2u);

    // A rigid geometry declaring too many bone slots is refused too.
    native->skinned = native->skeleton = false;
    // The oversized hierarchy is still set, but the refusal must come from the declared bone
    // count, since the geometry is no longer skinned.
    native->bones = NativeGeometry::kMaxBones + 1;
    a.Render(false);
    EXPECT_EQ(log_.draws.size(), 2u);
    native->bones = 3;
    a.SetHierarchy(nullptr);
    a.Render(false);
    EXPECT_EQ(log_.draws.size(), 3u);
    EXPECT_EQ(log_.lastCount, 3);

    delete h;
    delete big;
    a.SetFrame(nullptr);
    CGeometry::Delete(g);
}

TEST_F(ClumpTest, SkinWithoutHierarchyStandsInItsBindPoseOnItsFrame) {
    CGeometry* g = MakeGeometry(1);
    FakeNative* native = static_cast<FakeNative*>(g->GetNative());
    native->skinned = native->skeleton = true;
    native->bones = 4;
    CFrame frame;
    // The frame is placed through its local matrix, and UpdateElements has to follow before a draw
    // can see the new position.
    frame.m_local.pos = CVector(10.0f, 20.0f, 30.0f);
    frame.UpdateElements();
    CAtomic a;
    a.SetGeometry(g);
    a.SetFrame(&frame);
    a.Render(false);
    ASSERT_EQ(log_.draws.size(), 1u);
    EXPECT_EQ(log_.lastCount, 4);
    // The frame places it; the bones stand at their bind matrices.
    EXPECT_EQ(log_.lastWorld.pos.x, 10.0f);
    EXPECT_EQ(log_.lastWorld.pos.z, 30.0f);
    // Bone 1 has its bind height of 1 and an x of 0, not 10: the frame's position goes into the
    // world matrix only and is not applied to the bones a second time.
    EXPECT_EQ(log_.lastBone1.pos.z, 1.0f);
    EXPECT_EQ(log_.lastBone1.pos.x, 0.0f);

    // A pose it cannot give is not drawn.
    native->bones = NativeGeometry::kMaxBones + 1;
    a.Render(false);
    EXPECT_EQ(log_.draws.size(), 1u);
    a.SetFrame(nullptr);
    CGeometry::Delete(g);
}

TEST_F(ClumpTest, ForAllAtomicsMayDestroyTheCurrentAtomicAndListHelpersAnswerNullWhenEmpty) {
    auto* clump = new CClump;
    EXPECT_EQ(GetFirstAtomic(clump), nullptr);
    EXPECT_FALSE(IsClumpSkinned(clump));
    for (int i = 0; i < 3; ++i) {
        auto* a = new CAtomic;
        a->m_nRefCount = 1;
        clump->AddAtomic(a);
    }
    int calls = 0;
    // The callback deletes the atomic it is given, so the walk must have fetched the next one
    // beforehand. The pointer it returns is already dead and may serve only as a yes or no.
    clump->ForAllAtomics(
        [](CAtomic* a, void* d) {
            ++*static_cast<int*>(d);
            CAtomic::Destroy(a);  // its last reference: deleted at once, leaving the list
            return a;
        },
        &calls);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(clump->GetFirstAtomic(), nullptr);
    CClump::Destroy(clump);

    EXPECT_EQ(GetFirstObject(nullptr), nullptr);
    EXPECT_EQ(GetFirstTexture(nullptr), nullptr);

    CClumpList list;
    EXPECT_EQ(list.GetFirst(), nullptr);
    CClump first, second;
    list.Append(&first);
    list.Append(&second);
    EXPECT_EQ(list.GetFirst(), &first);
}

}  // namespace
