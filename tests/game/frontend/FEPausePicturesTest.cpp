// The pause screens' pictures on the built sample disc: a controls picture
// for every kind, language and shape under the name the controls screen
// asks for, the streaming archive's "Yearbook" dictionary holding every
// photo the yearbook lists and the placeholder, and the controls screen's
// stills with two of its pictures; and every screen's help line fitting
// the screen in every language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "formats/ArchiveDirectory.h"
#include "formats/ByteWriter.h"
#include "formats/TexDictionary.h"
#include "game/frontend/FEControls.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEYearBook.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOptions.h"
#include "game/frontend/YearBookPhotos.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"
#include "host/Framebuffer.h"
#include "support/ChunkBytes.h"
#include "support/RenderTestSupport.h"
#include "support/StillCheck.h"

namespace {

// The names of the textures with pixels in a dictionary image; empty when
// it is not one.
std::set<std::string> Textures(const std::vector<uint8_t>& bytes, const std::string& what) {
    std::set<std::string> names;
    if (bytes.size() < base::kChunkHeaderSize) return names;
    ChunkOverBytes image(bytes, base::cRelocatableChunk::kTexDictTag, what.c_str());
    formats::TexDictRead dict;
    std::string error;
    uint32_t at = 0;
    EXPECT_TRUE(image.chunk->IsValid() && formats::ReadTexDictionary(*image.chunk, dict, error, at)) << what << error;
    for (const formats::TexDictTextureRead& t : dict.textures)
        if (t.pixels != 0) names.insert(t.name);
    return names;
}

std::vector<uint8_t> DiscFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(formats::ReadHostFile(std::string(SAMPLE_DISC_DIR) + "/" + path, bytes)) << path;
    return bytes;
}

TEST(PausePictures, EveryControlsPictureIsOnTheDiscUnderItsName) {
    for (int kind = 0; kind < FEControls::kKinds; ++kind)
        for (int language = 0; language < 5; ++language)
            for (bool wide : {false, true}) {
                char path[64], texture[32];
                FEControls::PictureNames(kind, language, wide, path, sizeof path, texture, sizeof texture);
                const std::set<std::string> names = Textures(DiscFile(path), path);
                EXPECT_EQ(names, std::set<std::string>{texture}) << path;
            }
}

TEST(PausePictures, TheYearbookDictionaryHoldsEveryPhotoAndThePlaceholder) {
    const std::vector<uint8_t> dir = DiscFile(formats::kStreamDirectoryName);
    const std::vector<uint8_t> img = DiscFile(formats::kStreamImageName);
    const formats::DirectoryContents contents = formats::ReadDirectory(dir, formats::ImageSectors(img.size()));
    const std::string member = std::string(FEYEARBOOK_CONSTS::kDictionary) + ".txd";
    std::vector<uint8_t> bytes;
    for (const auto& e : contents.entries) {
        if (e.fault != nullptr || e.record.Name() != member) continue;
        const size_t from = size_t(e.record.position) * formats::kSectorSize;
        const size_t size = size_t(e.record.size) * formats::kSectorSize;
        ASSERT_LE(from, img.size());
        bytes.assign(img.begin() + long(from), img.begin() + long(std::min(img.size(), from + size)));
    }
    ASSERT_FALSE(bytes.empty()) << member << " is not in the streaming archive";
    std::set<std::string> expected = {FEYEARBOOK_CONSTS::kPlaceholder};
    for (int i = 0; i < YearBookPhotos::kCount; ++i) expected.insert(YearBookPhotos::Name(i) + 2);
    EXPECT_EQ(Textures(bytes, member), expected);
}

// The sample disc mounted with its typeface up, for the screens' texts;
// the disc, the language and the fonts are put back afterwards.
class PauseTexts : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = platform::DiscRoot();
        savedLanguage_ = TextManager::GetLanguage();
        rendertest::ResetRenderWorld();
        ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
        CFileMgr::Initialise();
        CTxdStore::Initialise();
        CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);
        CFont::Initialize();
    }
    void TearDown() override {
        TextManager::UnloadFrontend();
        CFont::DrawFonts();
        CFont::Shutdown();
        TextManager::SetLanguage(savedLanguage_);
        platform::DiscMount(savedRoot_);
    }
    // The game's and the front end's texts in the language set.
    static void LoadTexts() {
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load()) << TextManager::LanguageName();
        ASSERT_TRUE(TextManager::LoadFrontendText("Frontend")) << TextManager::LanguageName();
    }

private:
    std::string savedRoot_;
    int savedLanguage_ = 0;
};

TEST_F(PauseTexts, TheControlsScreenStill) {
    ASSERT_NO_FATAL_FAILURE(LoadTexts());
    // English on foot, as the screen opens; German in a vehicle, one to the
    // left, the picture with the longest words.
    const int savedLanguage = GameOptions().Language();
    for (int language : {0, 2}) {
        GameOptions().SetLanguage(language);
        FEControls screen;
        screen.OnEnter();
        if (language != 0) {
            FrontEnd::ResetInputState();
            CTimer::m_snTimeInMillisecondsPauseMode += 1000;
            FrontEnd::ms_bIsLeftDown = true;
            screen.Input(false);
            FrontEnd::ResetInputState();
            EXPECT_EQ(screen.Kind(), FEControls::VEHICLE);
        }
        ASSERT_NE(screen.Picture(), nullptr);
        rendertest::SetUpFlatDrawing();
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        platform::Framebuffer cleared;
        GXCopyDisp(cleared, GX_TRUE);
        CFont::InitPerFrame();
        screen.OnUpdateActive();
        CFont::DrawFonts();
        stillcheck::CheckStill(language == 0 ? "pause-controls" : "pause-controls-de-vehicle");
        screen.OnExit();
        EXPECT_EQ(screen.Picture(), nullptr);
    }
    GameOptions().SetLanguage(savedLanguage);
}

// The help line is one centred line with no wrap: a text wider than the
// screen runs off both edges, so each must fit in every language.
TEST_F(PauseTexts, EveryHelpLineFitsOnTheScreenInEveryLanguage) {
    rendertest::SetUpFlatDrawing();
    const char* const keys[] = {"FE_PAUSE_C",   "FE_SELECT_C",     "FE_SELECT_Z",     "FEC_CONTROLS",
                                "FEI_CONTROLS", "FEI_CTL_NCHS",    "FELO_CONTROLS",   "FEO_CHGCTRL",
                                "FEO_CONTROLS", "FEPA_CONTROLS_D", "FEPA_CONTROLS_N", "FER_CONTROLS",
                                "FESA_CONTROLS", "FEST_CONTROLS",  "FEU_CONTROLS",    "FEYB_CONTROLS",
                                "MC_CONFIRM"};
    for (int language = 0; language < 5; ++language) {
        TextManager::SetLanguage(language);
        ASSERT_NO_FATAL_FAILURE(LoadTexts());
        for (const char* key : keys) {
            CFont::InitPerFrame();
            FEDraw::DrawHelpTextWithBorder(key);
            const CRect& r = FEDraw::ms_RenderedTextRect;
            EXPECT_GE(r.left, 0.0f) << key << " in " << TextManager::LanguageName();
            EXPECT_LE(r.right, float(SCREEN_WIDTH)) << key << " in " << TextManager::LanguageName();
            CFont::DrawFonts();
        }
        TextManager::UnloadFrontend();
        TextManager::Unload();
    }
}

}  // namespace
