// The named-socket search over what an animated object carries.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "game/anim/AnimFigure.h"
#include "game/anim/SocketSearch.h"

namespace {

using M = RV_AnimationManager;
using animtest::Figure;

// A carrier with two carried objects; each of the three models has one
// socket whose name the test picks.
struct Carried : ::testing::Test {
    Figure carrier, first, second;
    AM_SocketOffSet carrierSocket, firstSocket, secondSocket;
    AM_RenObj carrierObj, firstObj, secondObj;

    // Points the model at a socket the fixture owns instead of copying it. The distance along x
    // differs for each model, which keeps first's "Grip" at 0.5 apart from second's at 0.9.
    static void Give(Figure& f, AM_SocketOffSet& s, const char* name, float along) {
        s.m_hash = HashUCstring(name);
        s.m_joint = 2;
        s.m_offset = CVector(along, 0.0f, 0.0f);
        f.model.m_pSockets = &s;
        f.model.m_numSockets = 1;
    }
    void SetUp() override {
        Give(carrier, carrierSocket, "PocketOnly", 0.1f);
        Give(first, firstSocket, "Grip", 0.5f);
        Give(second, secondSocket, "Grip", 0.9f);
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&carrierObj, 1, &carrier.model, true, true), 0);
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&firstObj, 1, &first.model, true, true), 0);
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&secondObj, 1, &second.model, true, true), 0);
    }
    // The order matters: firstObj goes on before secondObj, and since both have a "Grip" the
    // search must settle on firstObj.
    void Attach() {
        AM_Attachment* a = nullptr;
        ASSERT_EQ(M::gAnimationManager.AddAttachment(&carrierObj, 0, nullptr, &a, nullptr, &firstObj, nullptr), 0);
        ASSERT_EQ(M::gAnimationManager.AddAttachment(&carrierObj, 0, nullptr, &a, nullptr, &secondObj, nullptr), 0);
    }
    void TearDown() override {
        // The carried objects come off before an instance is destroyed, so the carrier does not
        // hold a destroyed one.
        M::gAnimationManager.RemoveAttachment(&carrierObj, &firstObj);
        M::gAnimationManager.RemoveAttachment(&carrierObj, &secondObj);
        for (AM_RenObj* o : {&carrierObj, &firstObj, &secondObj}) M::gAnimationManager.DestroyModelInstance(o, true);
        for (Figure* f : {&carrier, &first, &second}) {
            // Members are destroyed in reverse order, so the sockets go before the figures.
            // Clearing the pointer and count leaves no model pointing to a dead socket.
            f->model.m_pSockets = nullptr;
            f->model.m_numSockets = 0;
        }
        M::gAnimationManager.EndOfFrameUpdate();
    }
};

TEST_F(Carried, TheEarliestAttachmentWithTheSocketWinsAndGivesItsPosition) {
    Attach();
    AM_RenObj* found = nullptr;
    // 99 cannot be a real answer, as each model has just socket 0, so an index left unwritten
    // would show.
    unsigned int index = 99;
    ASSERT_TRUE(GetRenderObjectWithSocketNameInHiarchy(&found, &index, "grip", &carrierObj));  // names fold case
    EXPECT_EQ(found, &firstObj);
    EXPECT_EQ(index, 0u);

    M::gAnimationManager.Update(&firstObj, 0.1f, 1, nullptr);
    CVector expected, at(7.0f, 7.0f, 7.0f);
    // Asks firstObj directly for its socket 0 to get the reference the search by name has to
    // match.
    ASSERT_EQ(M::gAnimationManager.GetCurSocketPos(&firstObj, 0, &expected, nullptr), 0);
    ASSERT_TRUE(GetSocketPosFromHiarchy(&at, "Grip", &carrierObj));
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.y, expected.y);
    EXPECT_FLOAT_EQ(at.z, expected.z);
}

TEST_F(Carried, MissesLeaveTheOutputsAlone) {
    struct Case {
        const char* what;
        const char* name;
        bool attach;
        bool nullObject;
    };
    // The first row needs a bare carrier, so it has to stay ahead of the rows that attach. The
    // second shows that the search covers what is attached and not the carrier's own sockets.
    const Case cases[] = {
        {"nothing attached yet", "Grip", false, false},
        {"a socket only the carrier has", "PocketOnly", true, false},
        {"a name nobody has", "Nowhere", true, false},
        {"a null name", nullptr, true, false},
        {"a null object", "Grip", true, true},
    };
    // The rows share one fixture, so the two objects are attached once and stay on for the rows
    // after.
    bool attached = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.attach && !attached) {
            Attach();
            attached = true;
        }
        AM_RenObj* found = nullptr;
        unsigned int index = 99;
        AM_RenObj* object = c.nullObject ? nullptr : &carrierObj;
        EXPECT_FALSE(GetRenderObjectWithSocketNameInHiarchy(&found, &index, c.name, object));
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(index, 99u);
        CVector at(7.0f, 7.0f, 7.0f);
        EXPECT_FALSE(GetSocketPosFromHiarchy(&at, c.name, object));
        EXPECT_EQ(at.x, 7.0f);
    }
}

}  // namespace
