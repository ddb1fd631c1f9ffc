// The controls screen: the picture's file and texture by kind, language and
// shape, and left and right wrapping through the three pictures.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "game/frontend/FEControls.h"
#include "game/frontend/FrontEnd.h"

namespace {

// Checks PictureNames as a plain mapping into the caller's buffers, then drives a whole FEControls
// screen from OnEnter through Input to OnExit. Input takes B as an argument but reads left and
// right from FrontEnd's static flags, and time from the static pause-mode clock. The screen test
// resets the input state before and after itself for that reason.
TEST(FEControlsPicture, NamedByKindLanguageAndShape) {
    struct Case {
        int kind, language;
        bool wide;
        const char* path;
        const char* texture;
    };
    // A name is w when wide, then b for bike, v for vehicle or nothing on foot, then ctr_ in the
    // file but cntr_ in the texture, then the language. A wide bike in language 2 gives wbctr_de
    // and wbcntr_de.
    const Case cases[] = {
        {FEControls::FOOT, 0, false, "TXD/Singles/ctr_en.TXD", "cntr_en"},
        {FEControls::BIKE, 2, true, "TXD/Singles/wbctr_de.TXD", "wbcntr_de"},
        {FEControls::VEHICLE, 1, false, "TXD/Singles/vctr_fr.TXD", "vcntr_fr"},
        {FEControls::FOOT, 4, true, "TXD/Singles/wctr_es.TXD", "wcntr_es"},
        {FEControls::VEHICLE, 3, true, "TXD/Singles/wvctr_it.TXD", "wvcntr_it"},
        {FEControls::BIKE, 9, false, "TXD/Singles/bctr_en.TXD", "bcntr_en"},  // any other language: English
    };
    for (const Case& c : cases) {
        char path[64], texture[32];
        FEControls::PictureNames(c.kind, c.language, c.wide, path, sizeof path, texture, sizeof texture);
        EXPECT_STREQ(path, c.path);
        EXPECT_STREQ(texture, c.texture);
    }
    EXPECT_STREQ(ButtonsEnum::GetName(4), "L1");
    EXPECT_STREQ(ButtonsEnum::GetName(16), "INVALID");
}

TEST(FEControlsScreen, LeftAndRightWrapThroughThePicturesAndBGoesBack) {
    FrontEnd::ResetInputState();
    CTimer::m_snTimeInMillisecondsPauseMode = 1000;
    FEControls screen;
    testing::internal::CaptureStderr();  // no pictures on this disc
    screen.OnEnter();
    EXPECT_EQ(screen.Kind(), FEControls::FOOT);
    auto frame = [&](bool left, bool right, bool b = false) {
        // A full second passes between frames, so a direction still held counts again: right is
        // down for three frames running and each one turns the picture.
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = left;
        FrontEnd::ms_bIsRightDown = right;
        screen.Input(b);
    };
    frame(true, false);
    EXPECT_EQ(screen.Kind(), FEControls::VEHICLE);
    frame(false, true);
    EXPECT_EQ(screen.Kind(), FEControls::FOOT);
    frame(false, true);
    EXPECT_EQ(screen.Kind(), FEControls::BIKE);
    FrontEnd::m_bIsInSubMenu = true;
    frame(false, true, true);  // B, and the frame still turns the picture
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    EXPECT_EQ(screen.Kind(), FEControls::VEHICLE);
    screen.OnExit();
    // Ends the capture begun before OnEnter; gtest allows only one stderr capture at a time, so
    // leaving it open would break the next test that starts one.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen.Picture(), nullptr);
    FrontEnd::ResetInputState();
}

}  // namespace
