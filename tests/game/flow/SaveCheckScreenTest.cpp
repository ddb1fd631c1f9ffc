// The start-up save check's questions as the player sees them: each state
// of the check shows its message and the two answers it offers, the chosen
// one in its own words on the full-disk page.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/SaveCheckScreen.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

using S = CWiiLoadSave;

TEST(SaveCheckScreen, EachFailureShowsItsMessageAndAnswers) {
    TempDir dir;
    savestore::SetFolder((dir.Path() / "save").string());
    CWiiLoadSave::Init();
    S& m = *CWiiLoadSave::Instance();
    const struct {
        int error;
        uint32_t blocks;
        bool damaged;
        int option;
        const char *message, *upper, *lower;
    } cases[] = {
        {S::kErrorNoRoom, 14, false, 1, "ERR_FULL", "CWSSQ", "RETMENU_WII"},
        {S::kErrorNoRoom, 14, false, 0, "ERR_FULL", "CWSUQ", "RETMEN2_WII"},
        {S::kErrorNoRoom, 0, false, 1, "ERR_FULL_P", "CWSSQ", "RETMENU_WII"},
        {S::kErrorConfirmMenu, 14, false, 0, "CONF_WM_WII", "YES", "NO"},
        {0, S::kNoMeasure, true, 0, "NAND_07_WII", "OKS", nullptr},
        {S::kErrorOther, S::kNoMeasure, false, 1, "ERR_CHANGE", "YES", "NO"},
        // No room found before the space was measured: the retry page.
        {S::kErrorNoRoom, S::kNoMeasure, false, 1, "ERR_FULL_P", "YES", "NO"},
    };
    for (const auto& c : cases) {
        m.m_eState = S::Error;
        m.m_iError = c.error;
        m.m_nNeededBlocks = c.blocks;
        m.m_bDataDamaged = c.damaged;
        m.m_nStartOption = c.option;
        const savecheck::Shown& shown = savecheck::DrawQuestion(m);
        SCOPED_TRACE(c.message);
        EXPECT_STREQ(shown.message, c.message);
        EXPECT_STREQ(shown.upper, c.upper);
        EXPECT_STREQ(shown.lower, c.lower);
        EXPECT_EQ(m.StartupMessageKey() != nullptr, true) << "a question is a frame of its own";
    }
    // The usual paths ask nothing, and so draw no frame.
    m.m_bDataDamaged = false;
    m.m_iError = 0;
    m.m_eState = S::Ready;
    EXPECT_EQ(m.StartupMessageKey(), nullptr);
    bool a = false, up = false, down = false;
    EXPECT_TRUE(savecheck::Frame(m, &a, &up, &down));
    m.m_eState = S::Refresh;
    savestore::ResetFolder();
}

}  // namespace
