// Props hung on a parent's sockets belong to it: detached by socket or
// deleted with the parent, they go too.
#include <gtest/gtest.h>

#include "game/core/Pools.h"
#include "game/weapons/PropAnim.h"

namespace {

TEST(ChildProps, DetachedBySocketOrDeletedWithTheParent) {
    CPools::Initialise();
    auto* post = new CPropAnim();
    auto* sign = new CPropAnim();
    auto* lamp = new CPropAnim();
    RefPtr<CPropAnim> signWatch(sign), lampWatch(lamp);

    post->PropAttach(3, sign, -1);
    post->PropAttach(5, lamp, 0);
    post->PropAttach(7, lamp, 0);  // already his: not listed twice
    post->PropAttach(9, post, -1);  // never on itself
    ASSERT_EQ(post->GetNumChildIndices(), 2);
    EXPECT_EQ(post->GetChildIndex(5), 1);
    EXPECT_EQ(lamp->m_attachSocket2, 0);
    EXPECT_EQ(post->GetChildIndex(4), -1);

    post->PropDetach(4);  // nothing hangs there
    EXPECT_EQ(post->GetNumChildIndices(), 2);
    post->PropDetach(3);
    EXPECT_EQ(signWatch.Get(), nullptr) << "a detached child is deleted";
    EXPECT_EQ(post->GetChildIndex(5), 0) << "later children move down";

    // A parent whose children all went hangs the next at index 0.
    post->PropDetach(5);
    EXPECT_EQ(lampWatch.Get(), nullptr);
    auto* flag = new CPropAnim();
    RefPtr<CPropAnim> flagWatch(flag);
    post->PropAttach(3, flag, -1);
    EXPECT_EQ(post->GetChildIndex(3), 0);

    delete post;
    EXPECT_EQ(flagWatch.Get(), nullptr) << "deleted with its parent";
}

}  // namespace
