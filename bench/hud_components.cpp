// The HUD's play components through the software GPU at 640 × 480: a frame
// of the social pad choosing for the player's target among 23 peds round
// him (the target moves on every frame), the weapon wheel turning over ten
// weapons with the ammunition ring, the secondary bars of a fight (the
// opponent's and the player's, both draining with their trails) and the
// tagging meter mid-stroke (its stencils, wet spots and prompt), beside a
// plain loop reading the same ped facts and drawing the same quads and
// arcs through CSprite2d.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "formats/HudDataFile.h"
#include "game/core/Pools.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDSocial.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "game/hud/HUDPadInput.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/hud/HUDWeapons.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/hud/Hud.h"
#include "host/gx/GX.h"
#include "host/gx/TexCodec.h"

#include "Bench2dScreen.h"

namespace {

bool g_open = false;
constexpr int kWeapons = 10;
CTexture* g_texture = nullptr;

// One 16-texel picture standing for every HUD texture (the weapons' own
// icons stay missing, so neither loop draws them).
CTexture* BenchTexture() {
    constexpr uint32_t kTexels = 16;
    std::vector<uint32_t> words(size_t(kTexels) * kTexels, 0xFFE0E0E0u);
    const uint32_t size = GXGetTexBufferSize(kTexels, kTexels, GX_TF_RGBA8, GX_FALSE, 0);
    auto* pixels = new uint8_t[size];
    gx::EncodeLevel(words.data(), kTexels, kTexels, GX_TF_RGBA8, pixels);
    auto* tex = new CTexture();
    GXInitTexObj(tex->GetTexObj(0), pixels, kTexels, kTexels, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(tex->GetTexObj(0), GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    tex->SetPixelDataSize(size);
    tex->SetPixelData(pixels, CTexture::PixelDataOwnership::Adopted);
    tex->SetName("bench");
    tex->SetWidth(kTexels);
    tex->SetHeight(kTexels);
    tex->SetDepth(1);
    tex->SetFormat(GX_TF_RGBA8);
    return tex;
}

// Ten weapons in the pockets, each with a clip of five and three left.
class BenchPockets final : public HUDWeaponsWorld {
public:
    Facts WeaponFacts(int model) const override {
        Facts f;
        f.ammoModel = model;
        if (model < 100 || model >= 100 + kWeapons) return f;
        f.hasRecord = true;
        f.wheelKind = 1;
        f.clipSize = 5;
        return f;
    }
    int Count(int model) const override { return model >= 100 && model < 100 + kWeapons ? 3 : 0; }
    int HeldModel() const override { return held; }
    void RequestWeapon(int model) override { held = model; }
    bool OnVehicle() const override { return false; }
    bool Riding() const override { return false; }
    bool DrivesBarredVehicle() const override { return false; }
    bool InWater() const override { return false; }
    bool WearsMascot() const override { return false; }
    int MinigameNumber() const override { return 0; }
    float SlingshotCharge() const override { return 0.0f; }
    float RespawnPct() const override { return 1.0f; }
    void FrontEndSound(int) override {}
    int held = -1;
};

// Minus pressed every fifth frame, the stick held along the tag's stroke.
class BenchPad final : public HUDPadInput {
public:
    float State(UserInput::Type type) const override {
        if (type == UserInput::INPUT_STICK_X) return stickX;
        if (type == UserInput::INPUT_STICK_Y) return stickY;
        return type == UserInput::INPUT_MINUS && minus ? 1.0f : 0.0f;
    }
    bool NewlyPressed(UserInput::Type type) const override {
        return (type == UserInput::INPUT_MINUS && minus) || (type == UserInput::INPUT_A && a);
    }
    bool Enabled() const override { return true; }
    bool Locked(UserInput::Type) const override { return false; }
    bool minus = false, a = false;
    float stickX = 0.0f, stickY = 0.0f;
};

BenchPockets g_pockets;
BenchPad g_pad;
HUDWeapons g_weapons;
HUDTaggingMeter g_meter;

void ReadRecord(HUDComponent& component, const char* name, std::vector<uint8_t> bytes) {
    BinArchive archive;
    if (archive.LoadFromMemory(formats::BuildBinArchive({{name, std::move(bytes)}}), "bench.htb"))
        archive.Read(&component, name);
}

// The player at the origin and the ped pool's 23 others round him from 0.8
// to 6.5 m, a few beyond the pad's reach; two of them fight him. (The pool
// holds 24 peds with the player: one more was never made.)
constexpr int kPeds = 23;
constexpr int kPedModel = 9811;
std::vector<CPed*> g_peds;
CPed* g_player = nullptr;

void StandPeds() {
    if (g_player != nullptr) return;
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
    CModelInfo::Initialise();
    CModelInfo::AddPedModel(kPedModel, "bench_socialped", false);
    CWorld::Player.m_pPed = nullptr;
    g_player = SetupPlayerPed();
    if (g_player == nullptr) {
        std::fprintf(stderr, "bench_hud_components: no player\n");
        std::abort();
    }
    g_player->SetPosition(CVector(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < kPeds; ++i) {
        auto* ped = new CPed;
        if (ped == nullptr) {
            std::fprintf(stderr, "bench_hud_components: the ped pool is full at %d peds\n", i);
            std::abort();
        }
        ped->SetModelIndexNoCreate(kPedModel);
        ped->m_nPedType = i % 3 == 0 ? PedTypeEnum::TOWNPERSON : PedTypeEnum::NERD;
        ped->m_nCreatedBy = 1;
        ped->m_fMaxHealth = 100.0f;
        ped->m_fHealth = 30.0f + float(i * 3);
        if (i % 5 == 0) ped->SetAcceptableGiftType(22);
        const float a = 6.2831853f * float(i) / float(kPeds), r = 0.8f + 5.7f * float(i % 8) / 7.0f;
        ped->SetPosition(CVector(r * std::cos(a), r * std::sin(a), 0.0f));
        CWorld::Add(ped);
        g_peds.push_back(ped);
    }
}

// The sample layouts of the components whose records the frame draws with.
void ReadSampleLayouts() {
    std::vector<uint8_t> text;
    const std::string path = MARROWFEN_SOURCE_DIR "/data/hud/hud_data.txt";
    std::vector<formats::NamedBytes> blocks;
    std::string error;
    if (!formats::ReadHostFile(path, text) ||
        !formats::ParseHudDataText(std::string(text.begin(), text.end()), path, blocks, error)) {
        std::fprintf(stderr, "bench_hud_components: %s %s\n", path.c_str(), error.c_str());
        std::abort();
    }
    for (const formats::NamedBytes& block : blocks) {
        for (int id = 0; id < CHud::kComponents; ++id) {
            HUDComponent* c = CHud::m_HUDComponentPtrArray[id];
            if (c == nullptr || block.name != HUDComponentEnum::GetName(id)) continue;
            if (id != HUDComponentEnum::SOCIAL && id != HUDComponentEnum::SECONDARY_BAR &&
                !(id >= social::kFirstComponent && id < social::kFirstComponent + social::kActionCount))
                continue;
            ReadRecord(*c, block.name.c_str(), block.bytes);
        }
    }
}

// The fight's bars: the opponent's and the player's, each losing a
// slice every tenth frame and healed once low, so the trails keep running.
void StartFight() {
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    bar.SetPed(g_peds[1], nullptr);
    bar.m_bFancy = true;
    bar.m_bFightStyle = true;
    bar.SetVisibility(true);
}

void Hurt(int frame) {
    if (frame % 10 != 0) return;
    for (CPed* ped : {g_peds[1], g_player}) {
        ped->m_fHealth -= 7.0f;
        if (ped->m_fHealth < 20.0f) ped->m_fHealth = 100.0f;
    }
}

void SetUp() {
    BenchOpen2dScreen(g_open);
    StandPeds();
    CHud::CreateComponents();
    CHud::Reset();
    if (g_texture == nullptr) g_texture = BenchTexture();
    for (CTexture*& t : CHud::m_HUDTexturePtrs) t = g_texture;
    HUDWeaponsWorld::Install(&g_pockets);
    HUDPadInput::Install(&g_pad);
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS] = &g_weapons;
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::HEALTH_METER]->SetVisibility(true);
    ReadSampleLayouts();
    CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL]->SetVisibility(true);
    StartFight();
    formats::ByteWriter weapons;
    weapons.zeros(8);
    for (int i = 0; i < 10; ++i) weapons.u16(0);
    weapons.zeros(6);
    weapons.fixed("Left", 8);
    weapons.fixed("Bottom", 8);
    ReadRecord(g_weapons, "Weapons", weapons.data());
    formats::ByteWriter tag;
    for (int16_t v : {200, 200, 0, 0, 32, 32}) tag.u16(uint16_t(v));
    tag.fixed("Center", 8);
    tag.fixed("Center", 8);
    ReadRecord(g_meter, "Tagging_Meter", tag.data());
    g_weapons.UnInitialize();
    g_weapons.InitializeWheel();
    for (int m = 100; m < 100 + kWeapons; ++m) g_weapons.AddWeaponToWheel(m, 1);
    g_weapons.Reset();
    CTimer::ms_fTimeStep = 1.0f;
}

// Starts a tag whose first stroke is under way, the stick along it.
void StartTag(uint32_t& now) {
    g_meter.Reset();
    g_meter.SetVisibility(true);
    g_meter.StartDrawing(7);
    g_pad.a = true;
    CTimer::m_snTimeInMilliseconds = now += 20;
    g_meter.Draw();
    g_pad.a = false;
}

void AimStick() {
    const PowerMeter& path = g_meter.PathMeter(g_meter.m_nStroke);
    const float p = g_meter.m_fProgress;
    const CVector2D a = path.PathPoint(std::max(p - 0.01f, 0.0f)), b = path.PathPoint(std::min(p + 0.01f, 1.0f));
    const float dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
    g_pad.stickX = n > 0.0f ? -dx / n : 0.0f;
    g_pad.stickY = n > 0.0f ? -dy / n : 0.0f;
}

void BM_HudComponents(benchmark::State& state) {
    SetUp();
    uint32_t now = 100000;
    int frame = 0;
    StartTag(now);
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds = now += 20;
        g_pad.minus = frame++ % 5 == 0;
        if (!g_meter.m_bActive || g_meter.m_fFinishTimer != 0.0f || g_meter.m_fProgress > 0.9f) StartTag(now);
        AimStick();
        g_player->m_PedTarget.SetTarget(g_peds[size_t(frame % kPeds)]);
        Hurt(frame);
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL]->Draw();
        HUDSecondaryHealthBar::Get().Draw();
        g_weapons.Draw();
        g_meter.Draw();
    }
    g_player->m_PedTarget.SetTarget(nullptr);
    HUDWeaponsWorld::Install(nullptr);
    HUDPadInput::Install(nullptr);
}
BENCHMARK(BM_HudComponents)->Unit(benchmark::kMicrosecond);

// The same quads and arcs drawn directly: the wheel's five slot
// backgrounds, the ring's band, fill and five separators, the tag's two
// stencils over five strokes of 128 quads, 40 wet spots and the stick
// prompt.
void BM_PlainComponents(benchmark::State& state) {
    SetUp();
    const CRGBA grey(200, 200, 200, 255), stencil(16, 16, 16, 64), paint(200, 16, 16, 160);
    const CRGBA frameColour(24, 24, 24, 230), trail(255, 255, 255, 200), fill(60, 200, 60, 255);
    int frame = 0, chosen = 0;
    for (auto _ : state) {
        // The pad: the target's facts read plainly, the rules' choice, and
        // the pad with its two icons.
        CPed* target = g_peds[size_t(frame % kPeds)];
        Hurt(frame++);
        social::TargetFacts f;
        f.dist2 = (target->GetPosition() - g_player->GetPosition()).MagnitudeSqr();
        if (f.dist2 <= HUDSocial::kMaxTargetDist2) {
            f.giftType = f.storedGift = target->GetAcceptableGiftType();
            f.willAcceptGift = target->WillAcceptGift();
            f.pedType = target->m_nPedType;
            f.ambient = target->m_nCreatedBy == 1;
            f.ally = g_player->m_PedAlly.IsAlly(target);
            f.emotion = int(target->m_PedSocial.GetSocialEmotionTowardsPed(g_player));
            f.healthRatio = target->m_fHealth / target->m_fMaxHealth;
            const social::Choice choice = social::ChooseActions(f, false);
            chosen += int(choice.lower) + int(choice.right);
            CSprite2d::DrawRect(500.0f, 330.0f, 548.0f, 378.0f, g_texture, grey, CVector2D(0, 0), CVector2D(1, 1));
            CSprite2d::DrawRect(508.0f, 378.0f, 540.0f, 410.0f, g_texture, grey, CVector2D(0, 0), CVector2D(1, 1));
            CSprite2d::DrawRect(548.0f, 338.0f, 580.0f, 370.0f, g_texture, grey, CVector2D(0, 0), CVector2D(1, 1));
        }
        // The two fight bars: frame, pill ends, trail, fill and its end.
        for (int b = 0; b < 2; ++b) {
            const float cx = b == 0 ? 220.0f : 420.0f, cy = 40.0f;
            CSprite2d::DrawRect(CRect(cx - 104.0f, cy + 10.0f, cx + 104.0f, cy - 10.0f), frameColour);
            CSprite2d::DrawRect(CRect(cx - 104.0f, cy + 11.0f, cx + 104.0f, cy - 11.0f), frameColour);
            CSprite2d::DrawArc(CVector2D(cx + 104.0f, cy), 11.0f, frameColour, 30, 0.0f, 3.14159f);
            CSprite2d::DrawArc(CVector2D(cx - 104.0f, cy), 11.0f, frameColour, 30, 3.14159f, 6.28318f);
            CSprite2d::DrawRect(CRect(cx, cy + 6.0f, cx + 80.0f, cy - 6.0f), trail);
            CSprite2d::DrawRect(CRect(cx, cy + 6.0f, cx + 60.0f, cy - 6.0f), fill);
            CSprite2d::DrawArc(CVector2D(cx + 60.0f, cy), 6.0f, fill, 18, 0.0f, 3.14159f);
        }
        benchmark::DoNotOptimize(chosen);
        for (int i = 0; i < 5; ++i) {
            const float x = 40.0f + float(i) * 20.0f;
            CSprite2d::DrawRect(x, 300.0f, x + 40.0f, 340.0f, g_texture, grey, CVector2D(0, 0), CVector2D(1, 1));
        }
        const CVector2D centre(92.0f, 356.0f);
        CSprite2d::DrawArc(centre, 29.0f, 37.0f, CRGBA(16, 16, 16, 128), 64, 3.14159f, -3.14159f);
        CSprite2d::DrawArc(centre, 31.0f, 35.0f, CRGBA(50, 50, 50, 128), 64, 1.0f, -3.14159f);
        CSprite2d::DrawArc(centre, 31.0f, 35.0f, CRGBA(192, 192, 100, 128), 64, 3.14159f, 1.0f);
        for (int k = 0; k < 5; ++k) CSprite2d::DrawArc(centre, 31.0f, 35.0f, CRGBA(16, 16, 16, 128), 3, 0.1f * k, 0.1f * k - 0.08f);
        for (int s = 0; s < 5; ++s) {
            for (int band = 0; band < 2; ++band) {
                for (int k = 0; k <= 127; ++k) {
                    const float a = 2.6f + 0.9f * float(k) / 127.0f, r = 50.0f + 20.0f * float(s);
                    const float x = 320.0f + std::sin(a) * r, y = 160.0f - std::cos(a) * r;
                    const float h = band == 0 ? 4.75f : 3.5f;
                    CSprite2d::DrawSkewed(x - h, y - h, x + h, y - h, x - h, y + h, x + h, y + h, g_texture, stencil,
                                          CVector2D(0, 0), CVector2D(1, 1));
                }
            }
        }
        for (int i = 0; i < 40; ++i) {
            const float x = 250.0f + float(i) * 3.0f;
            CSprite2d::DrawRect(x - 14.0f, 200.0f, x + 14.0f, 228.0f, g_texture, paint, CVector2D(0, 0), CVector2D(1, 1));
        }
        CSprite2d::DrawRect(300.0f, 180.0f, 332.0f, 212.0f, g_texture, grey, CVector2D(0, 0), CVector2D(1, 1));
    }
}
BENCHMARK(BM_PlainComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
