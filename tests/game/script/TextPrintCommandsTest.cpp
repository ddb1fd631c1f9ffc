// The text commands' prints: the place a text goes to, which prints use up
// the collected parameters, the generic lines and the credits' answers.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/camera/CameraManager.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/script/commands/TextCommands.h"

namespace {

// Calls the print commands directly and looks at which HUD text received the message. The place
// comes from the third argument or, by default, from the camera's border mode. Parameters
// collected beforehand sit in a static list that some prints empty and others leave, so the order
// of prints within a test matters. HUD texts, border mode and parameter count are global, and the
// fixture resets them on both sides of a test.
class TextPrintCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        CMD_TEXT::s_iNumParameters = 0;
        ResetTexts();
        g_CameraManager.m_bBorderMode = false;
        TextManager::AddText("SHOP_OPEN", u"Open till ~i~");
    }
    void TearDown() override {
        CMD_TEXT::s_iNumParameters = 0;
        ResetTexts();
        g_CameraManager.m_bBorderMode = false;
        TextManager::AddText("SHOP_OPEN", u"");
        ScriptVM::Close(L);
    }
    // A print: text, seconds and the further numbers given.
    void Print(int (*command)(lua_State*), const std::string& text, std::initializer_list<double> more) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, text.c_str());
        // The text is argument 0 and the seconds argument 1, so an empty list makes a two-argument
        // call and the first further number is the place.
        ScriptVM::PushNumber(L, 3.0);
        for (double a : more) ScriptVM::PushNumber(L, a);
        EXPECT_EQ(command(L), 0);
    }
    // Adds 10, 11, 12 and so on, so a value tells which position it was collected at.
    void AddNumbers(int count) {
        for (int i = 0; i < count; ++i) {
            ScriptVM::SetTop(L, 0);
            ScriptVM::PushNumber(L, 10.0 + i);
            cmdTextAddParamNum(L);
        }
    }
    static void ResetTexts() {
        HUDSmallScriptText::Get().Reset();
        HUDGenericText::Get().Reset();
        HUDBigScriptText::Get().Reset();
    }
    static std::u16string Line(int slot) { return HUDGenericText::Get().GetString(slot); }
    lua_State* L = nullptr;
};

TEST_F(TextPrintCommands, TheLetterboxChoosesTheSmallTextWhichUsesUpTheParameters) {
    AddNumbers(4);
    g_CameraManager.m_bBorderMode = true;
    Print(cmdTextPrint, "SHOP_OPEN", {});
    const HUDSmallScriptText& small = HUDSmallScriptText::Get();
    EXPECT_STREQ(small.GetMessage(), "SHOP_OPEN");
    ASSERT_EQ(small.GetParameterCount(), 3) << "the fourth number was ignored";
    // Of 10, 11, 12 and 13 the first three are kept, which puts 12 at index 2.
    EXPECT_EQ(small.GetParameter(2).number, 12.0f);
    EXPECT_EQ(CMD_TEXT::s_iNumParameters, 0);

    g_CameraManager.m_bBorderMode = false;
    AddNumbers(1);
    Print(cmdTextPrint, "SHOP_OPEN", {});
    // The generic line shows the ~i~ mark as it stands, with no number put in, which fits the
    // parameter being left in the list.
    EXPECT_EQ(Line(0), u"Open till ~i~");
    EXPECT_EQ(CMD_TEXT::s_iNumParameters, 1) << "the generic lines leave the parameters";

    // Place 1 would be the big text, as the three-argument call below shows. With four arguments
    // it is disregarded, and the text lands in the next generic line.
    Print(cmdTextPrint, "SHOP_OPEN", {1.0, 7.0});
    EXPECT_EQ(Line(1), u"Open till ~i~") << "four arguments: the default place";
    Print(cmdTextPrintBig, "SHOP_OPEN", {1.0});
    EXPECT_STREQ(HUDBigScriptText::Get().GetMessage(), "SHOP_OPEN");
    // The number added before the generic prints is still in the list, so it is this print that
    // receives it.
    EXPECT_EQ(HUDBigScriptText::Get().GetParameterCount(), 1);
    // Place 5 is the help message, which keeps the key itself.
    Print(cmdTextPrintBig, "HELP_CENTRED", {5.0});
    EXPECT_TRUE(CHud::DoesHudTextMatch("HELP_CENTRED"));
    EXPECT_STREQ(CHud::m_NewHelpMessage_C, "HELP_CENTRED");
    Print(cmdTextPrintBig, "NOWHERE", {9.0});
}

TEST_F(TextPrintCommands, LiteralTextsGoToTheirLineOrAreRefusedWhenTooLong) {
    Print(cmdTextPrintString, "Gate closes", {6.0, 3.0});
    EXPECT_EQ(Line(3), u"Gate closes");
    EXPECT_TRUE(Line(0).empty());
    Print(cmdTextPrintString, "Gate closes", {6.0, 9.0});
    Print(cmdTextPrintString, "Gate closes", {6.0, -4.0});

    Print(cmdTextPrintString, "Last bell", {1.0});
    const HUDBigScriptText& big = HUDBigScriptText::Get();
    // The big text holds a message key, so a literal text travels as the wide parameter of a fixed
    // key.
    EXPECT_STREQ(big.GetMessage(), "UNLOCALIZED_HACK");
    ASSERT_EQ(big.GetParameterCount(), 1);
    EXPECT_EQ(std::u16string(big.GetParameter(0).wide), u"Last bell");

    Print(cmdTextPrintString, std::string(255, 'w'), {});
    EXPECT_EQ(Line(0).size(), 255u);
    Print(cmdTextPrintString, std::string(256, 'v'), {});
    EXPECT_TRUE(Line(1).empty()) << "past 255 characters nothing is shown";

    AddNumbers(2);
    EXPECT_EQ(cmdTextClear(L), 0);
    for (int slot = 0; slot < HUDGenericText::kSlots; ++slot) EXPECT_TRUE(Line(slot).empty());
    EXPECT_STREQ(HUDBigScriptText::Get().GetMessage(), "");
    EXPECT_EQ(CMD_TEXT::s_iNumParameters, 2) << "clearing keeps the parameters";
}

TEST_F(TextPrintCommands, CreditsWithoutTheirTextsAnswerNothing) {
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "CREDIT_YEAR");
    ASSERT_EQ(cmdCreditGetInteger(L), 1);
    // The pushed key still holds index 0, so the result is at 1. The load call below has no
    // argument, and its result is at 0.
    EXPECT_EQ(LuaParam::GetInt(L, 1), 0);
    ScriptVM::SetTop(L, 0);
    ASSERT_EQ(cmdCreditLoadDB(L), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 0));
}

}  // namespace
