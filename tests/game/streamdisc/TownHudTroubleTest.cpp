// The player shoves a townsperson on the square before a prefect: the
// shove is felt round about, the prefect's body tree books him through its
// node's punishment track (the shove's record from the tuning tree), and
// the trouble meter by the radar fills with the offence's message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/render/device/RenderStates.h"
#include "game/ai/StimulusBuffer.h"
#include "game/hud/Font.h"
#include "game/hud/HUDDetention.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_hud_trouble_test {

const CVector kShover(-84.0f, -388.0f, 0.2f);
const CVector kShoved(-84.9f, -388.0f, 0.2f);
const CVector kPrefectAt(-87.0f, -385.5f, 0.2f);
const CVector kTroubleEye(-80.0f, -392.5f, 2.8f);

class TownHudTrouble : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        GlobalButes::Init();
        CStimulusBuffer::Initialise();
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        PutPlayerOnTheSquare(kShover, 4242, kTroubleEye, kShoved);
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        m_shoved = Townsperson(kShoved, kShover, PedTypeEnum::TOWNPERSON);
        m_prefect = Townsperson(kPrefectAt, kShover, PedTypeEnum::PREFECT);
        ASSERT_NE(m_shoved, nullptr);
        ASSERT_NE(m_prefect, nullptr);
        m_player->SetPedHeading(std::atan2(-(kShoved.x - kShover.x), kShoved.y - kShover.y));
    }
    void TearDown() override {
        HUDDetention::Get().Reset();
        CStimulusBuffer::Shutdown();
        CFont::DrawFonts();
        CFont::Shutdown();
        EndTown();
        GlobalButes::Shutdown();
        m_clock.Restore();
    }
    CPed* Townsperson(const CVector& at, const CVector& facing, int type) {
        CPed* ped = CPopulation::AddPed(formats::kSamplePrefectIndex, at, 1, nullptr);
        if (ped == nullptr) return nullptr;
        // Already faded in: the scene is of him standing there, not of his
        // arrival (the population fades a new ped in from nearly clear).
        ped->SetAlpha(255, false);
        ped->m_nPedType = type;
        ped->SetPedHeading(std::atan2(-(facing.x - at.x), facing.y - at.y));
        return ped;
    }
    // Game frames of 33 ms: the stimuli age, the peds sense them and play
    // their trees; the player stays where he stands.
    void TroubleFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_player->SetPosition(kShover);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CStimulusBuffer::Update();
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
    }
    // The player walks into the townsperson at a run, as the peds'
    // collision hands the bump over.
    void Shove() {
        const CVector toward = kShoved - kShover;
        m_player->m_vecNewVelocity = toward * (0.4f / toward.Magnitude());
        m_player->BumpIntoThisPed(m_shoved);
        m_player->m_vecNewVelocity = CVector(0.0f, 0.0f, 0.0f);
    }
    bool PrefectPlays(const char* node) const {
        const ActionNode* current = m_prefect->GetActionController()->GetCurrentNode();
        return current != nullptr && current->GetName() == ActionTreeName(node);
    }

    CPed* m_shoved = nullptr;
    CPed* m_prefect = nullptr;
    SavedTimer m_clock;
};

TEST_F(TownHudTrouble, APrefectBooksAShoveAndTheMeterFillsWithTheOffence) {
    TroubleFrames(10);
    ASSERT_TRUE(m_prefect->IsAuthority());
    EXPECT_FALSE(PrefectPlays("Report")) << "nothing to book yet";
    EXPECT_EQ(m_player->m_nPunishmentPoints, 0);
    HUDDetention& meter = HUDDetention::Get();
    meter.Reset();

    Shove();
    uint32_t bookedAt = 0;
    for (int f = 0; f < 8 && m_player->m_nPunishmentPoints == 0; ++f) {
        TroubleFrames(1);
        bookedAt = CTimer::m_snTimeInMilliseconds;
    }
    EXPECT_TRUE(PrefectPlays("Report")) << "the prefect's node that books him";
    EXPECT_EQ(m_player->m_nPunishmentPoints, 60) << "the shove's record gives its points";
    EXPECT_STREQ(meter.GetLastCrimeName(), "CRIME_INTADULTS");
    EXPECT_EQ(meter.GetLastPoints(), 60);
    EXPECT_EQ(meter.GetMessageCount(), 1u);
    EXPECT_EQ(m_shoved->m_nPunishmentPoints, 0) << "the one shoved books nobody";

    // He goes on standing there: the one shove is booked once.
    TroubleFrames(60);
    EXPECT_EQ(m_player->m_nPunishmentPoints, 60);
    EXPECT_EQ(meter.GetMessageCount(), 1u);

    // The meter over the square: a fifth of the gauge, the message showing.
    Look(kTroubleEye, kShoved);
    CTimer::m_snTimeInMilliseconds = bookedAt + 600;  // the message at its full
    DrawFrame("town_trouble");
    const std::vector<uint32_t> square(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    CFont::InitPerFrame();
    meter.DrawIfVisible();
    int message = 0, gauge = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const size_t i = size_t(y) * 640 + size_t(x);
            if (square[i] == GXHostEfbColor()[i]) continue;
            if (y >= 120 && y < 180) ++message;
            if (y >= 330) ++gauge;
        }
    }
    EXPECT_GT(gauge, 300) << "the gauge's arc by the radar";
    EXPECT_GT(message, 300) << "the offence's message on the screen";
    EXPECT_NEAR(meter.m_fFill, 60.0f / float(CPed::ms_PunishmentTuning.alertThresholds[2]), 1e-4f);
    EXPECT_GT(meter.MessageFade(float(CTimer::m_snTimeInMilliseconds) * 0.001f), 0.9f) << "the offence named";
    EXPECT_EQ(std::u16string(TextManager::Get("CRIME_INTADULTS")), u"Bullying townsfolk");
    ExpectStoredPicture("town-hud-trouble");
}

}  // namespace town_hud_trouble_test
