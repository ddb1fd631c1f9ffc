// The hook post past the north road: put up by its trigger with the town's
// props, its own tree hangs a board on its hook as the post comes near
// the camera. The board follows the hook when the post moves, and goes
// with the post's render object (hung afresh when that comes back) and
// with the post itself.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "game/anim/AnimResources.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "SquareScene.h"

namespace {

const CVector kHookPostAt(30.0f, -262.0f, 0.1f);
// The hook under the arm's end, and the board's top bar that hangs on it.
const CVector kPostHook(0.59f, 0.0f, 2.22f);
const CVector kBoardHook(0.0f, 0.0f, 0.52f);

class LaneHookPost : public SquareScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlace(kHookPostAt));
        // From the grass south-east of the post, at the board.
        const CVector board = kHookPostAt + kPostHook - kBoardHook * 0.5f;
        g_CameraManager.SetTransform(board + CVector(1.2f, -3.4f, -0.2f), board);
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }
    void BeforeStreaming() override { Tagging::Init(); }
    void AfterPropsGone() override { Tagging::Init(); }
    void TearDown() override { EndPlace(); }

    static CPropAnim* ThePost() { return FirstProp("town_hookpost"); }
    static int Boards() {
        const int model = CModelInfo::GetModelIndex("town_hooksign");
        int n = 0;
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            n += p != nullptr && static_cast<int>(p->m_nModelIndex) == model ? 1 : 0;
        }
        return n;
    }
    // A frame in the game's order: the post's own update near the camera
    // (its tree), what it asked for streamed in, then the street.
    void Frame(CPropAnim* post, const char* name) {
        post->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        CStreaming::LoadAllRequestedModels(false);
        DrawFrameWithTags(name);
    }
    // Where the board's frame stands in the world.
    static CVector BoardAt(const CPropAnim* board) {
        const CMatrix* m = board->GetQvlMatrix();
        return m != nullptr ? m->pos : CVector(1e6f, 1e6f, 1e6f);
    }
    static void ExpectNear(const CVector& got, const CVector& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.y, want.y, 0.01f) << what;
        EXPECT_NEAR(got.z, want.z, 0.01f) << what;
    }

};

TEST_F(LaneHookPost, HangsItsBoardWhichFollowsTheHookAndGoesWithThePost) {
    CPropAnim* post = ThePost();
    ASSERT_NE(post, nullptr) << "put up by its trigger past the north road";
    for (int f = 0; f < 4 && post->GetChild(0) == nullptr; ++f) Frame(post, "town_hookpost_bare");
    ASSERT_NE(post->m_pActionTree, nullptr) << "its tree streamed in by name";
    ASSERT_EQ(post->GetNumChildIndices(), 1);
    CPropAnim* board = post->GetChild(0);
    ASSERT_NE(board, nullptr) << "its tree hung the board";
    EXPECT_EQ(static_cast<int>(board->m_nModelIndex), CModelInfo::GetModelIndex("town_hooksign"));
    unsigned hook = 0;
    ASSERT_NE(post->m_pAnimInstance->m_pModel->GetSocket(HashUCstring("SignHook"), &hook), nullptr);
    EXPECT_EQ(board->m_attachSocket, static_cast<int>(hook));
    Frame(post, "town_sign_post");
    ExpectNear(BoardAt(board), kHookPostAt + kPostHook - kBoardHook, "the board's top bar on the hook");
    ExpectStoredPicture("town-sign-post");

    // The post moved: the board is on its hook where the post now stands.
    const CVector moved = kHookPostAt + CVector(0.0f, 0.0f, 0.5f);
    post->SetPosition(moved.x, moved.y, moved.z);
    post->UpdateQvlMatrix();
    Frame(post, "town_sign_post_moved");
    ExpectNear(BoardAt(board), moved + kPostHook - kBoardHook, "the board followed the hook");
    post->SetPosition(kHookPostAt.x, kHookPostAt.y, kHookPostAt.z);
    post->UpdateQvlMatrix();

    // The render object goes (out of streaming range): the board with it;
    // back again, the tree hangs one board afresh, not a second.
    RefPtr<CPropAnim> first(board);
    post->DeleteQvlObject();
    EXPECT_EQ(first.Get(), nullptr) << "deleted with the post's render object";
    EXPECT_EQ(Boards(), 0);
    post->CreateQvlObject(true, true);
    for (int f = 0; f < 4 && post->GetChild(0) == nullptr; ++f) Frame(post, "town_hookpost_again");
    EXPECT_EQ(Boards(), 1) << "hung afresh";

    RefPtr<CPropAnim> second(post->GetChild(0));
    ASSERT_NE(second.Get(), nullptr);
    CWorld::Remove(post);
    delete post;
    EXPECT_EQ(second.Get(), nullptr) << "deleted with the post";
    EXPECT_EQ(Boards(), 0);
}

}  // namespace
