// A frame of 40 texts through the text renderer at 640 × 480: numbers and
// texts filled into their formats, colour and bold tokens and a button
// icon, wrapped, fully justified and outlined, laid out and drawn as quad
// batches; beside a plain loop that measures the same glyphs from the same
// metrics and writes the same quads by hand. Fonts from the sample disc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"
#include "host/Disc.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

bool g_textOpen = false;
bool g_textDisc = false;
constexpr int kTexts = 40;
const char16_t* const kFormat =
    u"~b~Day ~z~~b~: take ~i~ eels to ~a~ before the ~c230 200 80~tide~c255 255 255~ turns, and mind the rope "
    u"on the quay; press ~HUD_buttonCross~ to ask the way";

void TextBenchSetUp() {
    if (!g_textDisc) {
        BenchMountSampleDisc("bench_text");
        CTxdStore::Initialise();
        g_textDisc = true;
    }
    BenchOpen2dScreen(g_textOpen);
    CFont::Initialize();
    TextManager::Init();
    TextManager::Load();
    CHud::CreateComponents();
    CHud::Reset();
    CFont::InitializePostHUD();
}

void TextStyle() {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetJustification(JustificationEnum::FULL);
    CFont::SetWrapX(600.0f);
    CFont::Details.flags |= CFontDetails::kOutline;
    CFont::SetDropShadow(1, CRGBA(0, 0, 0, 255));
}

void BM_TextFrame(benchmark::State& state) {
    TextBenchSetUp();
    for (auto _ : state) {
        CFont::InitPerFrame();
        TextStyle();
        for (int i = 0; i < kTexts; ++i) {
            CFont::AddFormatParamNum(float(i));
            CFont::AddFormatParamNum(float(3 + i % 5));
            CFont::AddFormatNumParam(u"the mill");
            char16_t text[512];
            CFont::FormatText(text, kFormat, 512);
            CFont::PrintString(20.0f, 10.0f + float(i % 10) * 46.0f, text);
        }
        CFont::DrawFonts();
    }
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMicrosecond);

// The same glyphs: the formatted text once, then each frame every glyph
// measured and its quad (with the outline's sixteen copies) written.
void BM_PlainGlyphs(benchmark::State& state) {
    TextBenchSetUp();
    TextStyle();
    CFont::AddFormatParamNum(1.0f);
    CFont::AddFormatParamNum(3.0f);
    CFont::AddFormatNumParam(u"the mill");
    char16_t text[512];
    CFont::FormatText(text, kFormat, 512);
    std::vector<int> glyphs;
    for (const char16_t* c = text; *c != 0; ++c) glyphs.push_back(int(*c) + 120);
    CTexture* font = CFont::FontTexture(0);
    for (auto _ : state) {
        CFont::InitPerFrame();
        TextStyle();
        NrRenderer::DrawQuad2dBegin(font, false);
        for (int i = 0; i < kTexts; ++i) {
            for (int copy = 0; copy < 17; ++copy) {
                float x = 20.0f + float(copy % 3), y = 10.0f + float(i % 10) * 46.0f;
                for (int glyph : glyphs) {
                    // A full batch is sent, as the text renderer sends its own.
                    if (NrRenderer::VertexCount() + 4u > NrRenderer::kMaxVertices) {
                        NrRenderer::DrawQuad2dEnd(0, 0);
                        NrRenderer::DrawQuad2dBegin(font, false);
                    }
                    const float w = CFont::GetCharacterWidth(glyph);
                    if (x + w > 600.0f) x = 20.0f, y += CFont::GetFontHeight();
                    if (glyph == 32 + 120) {  // spaces draw nothing
                        x += w;
                        continue;
                    }
                    CSprite2d::DrawRectNoSetup(x, y, x + w, y + CFont::GetFontHeight(), font, CRGBA(255, 255, 255, 255),
                                               CVector2D(0.0f, 0.0f), CVector2D(0.1f, 0.1f));
                    x += w;
                }
            }
        }
        NrRenderer::DrawQuad2dEnd(0, 0);
    }
}
BENCHMARK(BM_PlainGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
