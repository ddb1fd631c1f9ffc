/*
 * Exercises the frame tree of the scene graph: lazy world matrices, child links, cloning, names
 * and node flags, attached atomics and animation hierarchies. Small trees are built with AddChild,
 * changed, then read back through the public fields and getters. A move only marks the tree dirty,
 * and GetLTM does the rebuild, so the order of reads and checks matters throughout. Frames made
 * with new belong to the test that made them, which frees a whole tree through DestroyHierarchy on
 * its root.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"

namespace {

CFrame* Named(const char* name) {
    CFrame* f = new CFrame;
    f->SetName(name);
    return f;
}

// Walks the sibling links from the first child. AddChild prepends, so the names come back in the
// reverse of the order they were added.
std::vector<std::string> ChildNames(const CFrame* f) {
    std::vector<std::string> names;
    for (const CFrame* c = f->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) names.push_back(c->GetName());
    return names;
}

void Translate(CFrame* f, float x, float y, float z) {
    const CVector v(x, y, z);
    f->PostConcatTranslation(&v);
}

// Sets the flag for the duration of a fresh-model clone.
struct FreshClone {
    // The flag is global, and the destructor sets it to false rather than to its earlier value, so
    // nesting two of these would clear it early.
    FreshClone() { g_bCloneGeometry = true; }
    ~FreshClone() { g_bCloneGeometry = false; }
};

TEST(Frame, ConstructedFrameIsItsOwnDirtyRootWithIdentityMatrices) {
    CFrame f;
    EXPECT_EQ(f.m_type, NRTYPE_FRAME);
    EXPECT_EQ(f.GetRoot(), &f);
    EXPECT_TRUE(f.IsDirty());
    EXPECT_EQ(f.m_nId, -1);
    EXPECT_STREQ(f.GetName(), "");
    // This read rebuilds the matrices and clears the dirty state, so the IsDirty check that
    // expects true has to come before it.
    EXPECT_EQ(f.GetLTM().pos.x, 0.0f);
    EXPECT_EQ(f.GetLTM().right.x, 1.0f);
    EXPECT_FALSE(f.IsDirty());
}

TEST(Frame, WorldMatricesFollowAParentMoveLazilyAcrossTheWholeTree) {
    CFrame* root = Named("root");
    CFrame* arm = Named("arm");
    CFrame* hand = Named("hand");
    CFrame* leg = Named("leg");
    root->AddChild(arm);
    arm->AddChild(hand);
    root->AddChild(leg);
    Translate(arm, 1, 0, 0);
    Translate(hand, 0, 2, 0);
    Translate(leg, 0, 0, -3);
    // The parent turns a quarter about z: the child's offset turns with it.
    const CVector z(0, 0, 1);
    root->SetRotation(&z, 3.14159265f / 2.0f);
    Translate(root, 10, 0, 0);

    // Before the root moves, the hand sits at (1, 2, 0). The quarter turn takes that to (-2, 1,
    // 0), and the later shift by 10 gives (8, 1, 0).
    const CMatrix& h = hand->GetLTM();
    EXPECT_NEAR(h.pos.x, 10.0f - 2.0f, 1e-5f);
    EXPECT_NEAR(h.pos.y, 1.0f, 1e-5f);
    EXPECT_FALSE(root->IsDirty());
    // The other branch was rebuilt by the same pass.
    EXPECT_NEAR(leg->m_world.pos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(leg->m_world.pos.z, -3.0f, 1e-5f);

    // A move of the parent alone reaches the leaf on its next read only.
    Translate(root, 0, 0, 5);
    // Reads the stored matrix directly, because GetLTM would trigger the rebuild and hide the
    // stale value.
    EXPECT_NEAR(hand->m_world.pos.z, 0.0f, 1e-5f);  // not rebuilt yet
    EXPECT_NEAR(hand->GetLTM().pos.z, 5.0f, 1e-5f);
    CFrame::DestroyHierarchy(root);
}

TEST(Frame, RemovedChildKeepsItsChildrensOldRootUntilResetRoot) {
    CFrame* root = Named("root");
    CFrame* mid = Named("mid");
    CFrame* leaf = Named("leaf");
    root->AddChild(mid);
    mid->AddChild(leaf);
    // New frames start dirty, so the tree is rebuilt first; otherwise the dirty checks below could
    // pass without the removal or the mark.
    root->GetLTM();
    mid->RemoveChild();
    EXPECT_EQ(mid->GetParent(), nullptr);
    EXPECT_EQ(mid->GetRoot(), mid);
    EXPECT_TRUE(mid->IsDirty());
    EXPECT_TRUE(ChildNames(root).empty());
    EXPECT_EQ(leaf->GetRoot(), root);
    leaf->UpdateElements();  // marks the old root
    EXPECT_TRUE(root->IsDirty());
    // Has to come before the old root is destroyed, or the leaf would keep a root pointer to a
    // freed frame.
    mid->ResetRoot();
    EXPECT_EQ(leaf->GetRoot(), mid);
    CFrame::DestroyHierarchy(mid);
    CFrame::DestroyHierarchy(root);
}

TEST(Frame, CloneHierarchyReversesEveryChildList) {
    CFrame* root = Named("root");
    CFrame* first = Named("first");
    // Prepending: add in reverse to get first, second, third.
    root->AddChild(Named("third"));
    root->AddChild(Named("second"));
    root->AddChild(first);
    first->AddChild(Named("b"));
    first->AddChild(Named("a"));
    ASSERT_EQ(ChildNames(root), (std::vector<std::string>{"first", "second", "third"}));

    CFrame* copy = root->CloneHierarchy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"third", "second", "first"}));
    // The reversed copy holds "first" last, hence two sibling steps.
    const CFrame* firstCopy = copy->GetFirstChild()->GetNextSibling()->GetNextSibling();
    EXPECT_EQ(ChildNames(firstCopy), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(firstCopy->GetFirstChild()->GetRoot(), copy);
    EXPECT_EQ(copy->GetRoot(), copy);
    CFrame::DestroyHierarchy(copy);
    CFrame::DestroyHierarchy(root);
}

TEST(Frame, NamesAreBoundedAndNodeFlagsComeOnlyWithAFreshClone) {
    const char* exact = "abcdefghijklmnopqrstuvw";  // 23 characters
    CFrame f;
    f.SetName(exact);
    EXPECT_STREQ(f.GetName(), exact);
    f.SetName("abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_STREQ(f.GetName(), exact);

    CFrame src;
    src.SetName("door_lf_dam");
    // Set by hand, not derived from the name, so a plain clone that recomputed them would be
    // noticed.
    src.m_nHash = 77;
    src.m_nNodeFlags = 0x40;
    CFrame* copy = src.CloneHierarchy();
    EXPECT_EQ(copy->m_nHash, 77u);  // as copied
    EXPECT_EQ(copy->m_nNodeFlags, 0x40);
    CFrame::DestroyHierarchy(copy);

    // Flags combine when a name holds several markers, as "wheel_hi_ok" does. Matching is
    // case-sensitive: "Extra_1" gets none.
    struct Case {
        const char* name;
        uint8_t flags;
    } cases[] = {{"bonnet_ok", FRAMEFLAG_OK},      {"door_lf_dam", FRAMEFLAG_DAM}, {"wheel_hi_ok", FRAMEFLAG_HI | FRAMEFLAG_OK},
                 {"extra_1", FRAMEFLAG_EXTRA},     {"Extra_1", 0},                 {"windscreen_dam", FRAMEFLAG_WINDSCREEN | FRAMEFLAG_DAM},
                 {"chassis", 0}};
    // Created only after the plain clone above, which needs the flag off, and kept alive for the
    // whole loop.
    FreshClone fresh;
    for (const Case& c : cases) {
        CFrame g;
        SetupNodeFlags(&g, c.name);
        EXPECT_EQ(GetFrameFlags(&g), c.flags) << c.name;
        EXPECT_EQ(GetFrameHash(&g), HashUCstring(c.name)) << c.name;
    }
}

TEST(Frame, AtomicListKeepsOrderAndIgnoresStrangers) {
    CFrame f;
    CAtomic a, b, c, stranger;
    a.SetFrame(&f);
    b.SetFrame(&f);
    c.SetFrame(&f);
    f.RemoveObject(&stranger);
    std::vector<CAtomic*> seen;
    f.ForAllObjects(
        [](CAtomic* x, void* d) {
            static_cast<std::vector<CAtomic*>*>(d)->push_back(x);
            return x;
        },
        &seen);
    // Atomics are appended, unlike child frames, so they are visited in the order they were
    // attached.
    EXPECT_EQ(seen, (std::vector<CAtomic*>{&a, &b, &c}));
    f.RemoveObject(&a);
    EXPECT_EQ(f.GetFirstAtomic(), &b);
    EXPECT_EQ(b.m_pFramePrev, nullptr);
    // Stops at the first null answer.
    int calls = 0;
    f.ForAllObjects(
        [](CAtomic*, void* d) -> CAtomic* {
            ++*static_cast<int*>(d);
            return nullptr;
        },
        &calls);
    // Both b and c are still attached, so a walk that ignored the null would count 2.
    EXPECT_EQ(calls, 1);
    // A frame going away clears the references of its atomics.
    {
        CFrame g;
        a.SetFrame(&g);
    }
    EXPECT_EQ(a.GetFrame(), nullptr);
    // b and c are still linked to f, and being declared later they are destroyed before it, so
    // they are detached first.
    b.SetFrame(nullptr);
    c.SetFrame(nullptr);
}

TEST(Frame, ChildWalkMayDestroyTheCurrentChild) {
    CFrame* root = Named("root");
    root->AddChild(Named("x"));
    root->AddChild(Named("y"));
    // The callback frees the frame it is given, so the walk must have read the next sibling before
    // calling it.
    root->ForAllChildren(
        [](CFrame* c, void*) {
            delete c;
            return true;
        },
        nullptr);
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    delete root;
}

TEST(Frame, CopiedHierarchiesAreIndependent) {
    CFrame a;
    a.SetAnimHierarchy(CAnimHierarchy::Create(3));
    a.GetAnimHierarchy()->m_pKeyFrames[1].m_t.x = 4.0f;
    auto* b = new CFrame;
    *b = a;
    ASSERT_NE(b->GetAnimHierarchy(), nullptr);
    EXPECT_NE(b->GetAnimHierarchy(), a.GetAnimHierarchy());
    // The copied hierarchy must point back at its new owner, not at the frame it was copied from.
    EXPECT_EQ(b->GetAnimHierarchy()->GetFrame(), b);
    EXPECT_EQ(b->GetAnimHierarchy()->m_pKeyFrames[1].m_t.x, 4.0f);
    delete b;
    EXPECT_EQ(a.GetAnimHierarchy()->GetNumNodes(), 3);
    EXPECT_EQ(a.GetAnimHierarchy()->m_pKeyFrames[1].m_t.x, 4.0f);
}

TEST(Frame, DestroyHierarchyLeavesTheRootsOwnAnimationHierarchy) {
    CAnimHierarchy* h = CAnimHierarchy::Create(2);
    CFrame* root = Named("root");
    root->AddChild(Named("child"));
    root->SetAnimHierarchy(h);
    h->Attach(root);
    CFrame::DestroyHierarchy(root);
    EXPECT_EQ(h->GetNumNodes(), 2);  // still alive, detached
    EXPECT_EQ(h->GetFrame(), nullptr);
    // Destroying the tree only detached the hierarchy, so the test still has to free it.
    delete h;
}

}  // namespace
