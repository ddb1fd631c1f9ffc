// The art lessons' pencil, effects and power-up label: steering by stick
// and d-pad (dead zone, the larger axis first, the first-held direction),
// snapping back off captured canvas, power-up length and reversed controls,
// the two-player trapped test and self-destruct; particle rings and flashes
// living out their lifetimes, and the label's fades and cut name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/scenegraph/Texture.h"
#include "game/minigames/classes/art/ArtDeck.h"
#include "game/minigames/classes/art/ArtEffects.h"
#include "game/minigames/classes/art/ArtPlayer.h"

namespace {

using namespace art;

// A pencil whose pad is a table of control states.
class PencilOnTable : public Player {
public:
    using Player::Player;
    std::map<int, float> controls;
    // The stick pushed by (x, y) in steering terms (the pad reads it negated).
    void Stick(float x, float y) {
        controls.clear();
        controls[UserInput::INPUT_STICK_X] = -x;
        controls[UserInput::INPUT_STICK_Y] = -y;
    }
    void Hold(std::initializer_list<UserInput::Type> held) {
        controls.clear();
        for (UserInput::Type t : held) controls[t] = 1.0f;
    }

protected:
    float ReadInput(UserInput::Type type) const override {
        const auto it = controls.find(type);
        return it == controls.end() ? 0.0f : it->second;
    }
};

struct Pencil {
    explicit Pencil(float speed = 1.0f, unsigned players = 1)
        : deck(10, nullptr, nullptr, players),
          player(&look.texture, nullptr, &reversal.texture, deck, speed, 1.0f, 2.0f, 0.5f) {
        look.texture.SetWidth(20);
        look.texture.SetHeight(20);
        player.SwitchPhase(PHASE_ACTIVE);
    }
    struct Tex {
        CTexture texture;
    } look, reversal;
    Deck deck;
    PencilOnTable player;
};

TEST(ArtPlayer, StillWithoutInputAndDeafBelowTheDeadZone) {
    Pencil p;
    const CVector2D at = p.player.m_vPosition;
    EXPECT_EQ(p.player.Update(1), RESULT_NONE);
    EXPECT_EQ(p.player.m_nMoveResult, 1);
    p.player.Stick(0.24f, -0.2f);
    p.player.Update(1);
    EXPECT_EQ(p.player.m_vVirtualPosition, at);
    EXPECT_EQ(p.player.m_vPosition, at);
    EXPECT_FALSE(p.player.m_bMoving);
}

TEST(ArtPlayer, TheLargerAxisGoesFirstAndARefusalTriesTheOther) {
    Pencil p;
    p.deck.MovePlayer(AXIS_DOWN);  // drawing down from (5, 0)
    p.player.ResetPosition();
    // Up (larger) would go straight back and is refused: right instead.
    p.player.Stick(0.5f, -0.8f);
    p.player.Update(1);
    EXPECT_EQ(p.player.m_nMoveResult, 2);
    EXPECT_EQ(p.deck.GetPlayerPosition(), CVector2D(0.6f, 0.1f));
    // The drawn pencil glides there over three updates.
    EXPECT_TRUE(p.player.m_bMoving);
    p.player.Stick(0.0f, 0.0f);
    p.player.Update(1);
    p.player.Update(1);
    EXPECT_NEAR(p.player.m_vPosition.x, 0.6f, 1e-6f);
    EXPECT_NEAR(p.player.m_vPosition.y, 0.1f, 1e-6f);
    p.player.Update(1);
    EXPECT_FALSE(p.player.m_bMoving);
}

TEST(ArtPlayer, TheFirstHeldDirectionOutweighsLaterOnes) {
    Pencil p;
    p.player.Hold({UserInput::INPUT_RIGHT});
    EXPECT_EQ(p.player.GetPadInput(), CVector2D(1.0f, 0.0f));
    p.player.Hold({UserInput::INPUT_RIGHT, UserInput::INPUT_UP});
    EXPECT_EQ(p.player.GetPadInput(), CVector2D(1.0f, -0.99f));
    p.player.Hold({});
    p.player.GetPadInput();
    p.player.Hold({UserInput::INPUT_UP});
    p.player.GetPadInput();
    p.player.Hold({UserInput::INPUT_UP, UserInput::INPUT_RIGHT});
    EXPECT_EQ(p.player.GetPadInput(), CVector2D(0.99f, -1.0f));
    // Moving ends a fresh life's protection.
    EXPECT_EQ(p.player.m_uAge, kSpawnGraceTicks);
}

TEST(ArtPlayer, PushingAgainstCapturedCanvasBuildsNoHiddenOffset) {
    Pencil p(0.3f);
    for (int i = 0; i < 10; ++i) p.deck.MovePlayer(AXIS_DOWN);  // fills columns 5 to 9
    for (int i = 0; i < 10; ++i) p.deck.MovePlayer(AXIS_UP);
    p.deck.MovePlayer(AXIS_RIGHT);  // (6, 0), over captured canvas
    p.player.ResetPosition();
    p.player.SwitchPhase(PHASE_ACTIVE);
    p.player.Stick(0.0f, 1.0f);
    p.player.Update(1);
    EXPECT_NEAR(p.player.m_vVirtualPosition.y, 0.03f, 1e-6f);
    p.player.Update(1);
    EXPECT_EQ(p.player.m_nMoveResult, 0);
    EXPECT_EQ(p.player.m_vVirtualPosition, CVector2D(0.6f, 0.0f));
}

TEST(ArtPlayer, APowerUpLastsItsSecondsAndReversalSwapsControlsAndLook) {
    Pencil p;
    CTexture* normal = p.player.m_pTexture;
    p.player.SetPowerUp(POWERUP_REVERSAL, CRGBA(255, 0, 0, 255), 5.0f);
    EXPECT_EQ(p.player.m_pTexture, &p.reversal.texture);
    // Right on the pad moves left, all the way in a second's update.
    p.player.Hold({UserInput::INPUT_RIGHT});
    p.player.Update(60);
    EXPECT_EQ(p.deck.GetPlayerPosition(), CVector2D(0.0f, 0.0f));
    p.player.Hold({});
    // 300 ticks in all; it ends in the first update with less time left
    // than its own length.
    for (int second = 2; second <= 5; ++second) {
        p.player.Update(60);
        EXPECT_TRUE(p.player.m_bPowerUpActive) << second;
    }
    p.player.Update(1);
    EXPECT_FALSE(p.player.m_bPowerUpActive);
    EXPECT_EQ(p.player.m_pTexture, normal);
    // A power-up replacing reversal gives the look back at once.
    p.player.SetPowerUp(POWERUP_REVERSAL, CRGBA(), 5.0f);
    p.player.SetPowerUp(POWERUP_SPEED_BOOST, CRGBA(), 5.0f);
    EXPECT_EQ(p.player.m_pTexture, normal);
}

TEST(ArtPlayer, TwoPlayerCapturesTrapTheOpponentButNeverTheCapturer) {
    Deck deck(10, nullptr, nullptr, 2);
    CTexture texture;
    PencilOnTable p0(&texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    PencilOnTable p1(&texture, nullptr, nullptr, deck, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1);
    // Player 1 up the right border and along the top to (7, 0).
    for (int i = 0; i < 10; ++i) deck.MovePlayer(AXIS_UP, 1);
    for (int i = 0; i < 3; ++i) deck.MovePlayer(AXIS_LEFT, 1);
    p1.ResetPosition();
    // Player 0 along the top to (5, 0) and down to (5, 9).
    for (int i = 0; i < 5; ++i) deck.MovePlayer(AXIS_RIGHT, 0);
    for (int i = 0; i < 9; ++i) deck.MovePlayer(AXIS_DOWN, 0);
    p0.ResetPosition();
    EXPECT_EQ(p1.Update(1), RESULT_NONE);
    // The last step captures the right half, round player 1's corner.
    p0.Hold({UserInput::INPUT_DOWN});
    EXPECT_EQ(p0.Update(1), RESULT_NONE);
    EXPECT_EQ(p0.m_nMoveResult, 3);
    EXPECT_EQ(p1.Update(1), PLAYER_TRAPPED);
    p0.Hold({});
    EXPECT_EQ(p0.Update(1), RESULT_NONE);
    // The second controller's self-destruct control.
    p1.ResetPosition();
    p1.Hold({UserInput::INPUT_SPARE});
    EXPECT_EQ(p1.Update(1), PLAYER_SELF_DESTRUCT);
}

// ---- Effects ----

TEST(ArtEffects, RingsAndFlashesLiveOutTheirLifetimes) {
    EffectController effects;
    effects.SpawnSoftExplosion({0.5f, 0.5f}, 0.04f, 0.1f, nullptr, nullptr);
    EXPECT_EQ(effects.m_Groups.GetSize(), 3u);
    EXPECT_EQ(effects.m_Particles.GetSize(), 1u);
    effects.Update(30);  // the flash's whole life
    EXPECT_EQ(effects.m_Particles.GetSize(), 1u);
    effects.Update(1);
    EXPECT_EQ(effects.m_Particles.GetSize(), 0u);
    effects.Update(29);
    EXPECT_EQ(effects.m_Groups.GetSize(), 3u);
    effects.Update(1);
    EXPECT_EQ(effects.m_Groups.GetSize(), 0u);

    // A ring keeps its alpha to four fifths of its life, then fades to 0.
    ParticleRing ring(6, nullptr, CRGBA(120, 180, 240, 200), 0.01f, 100, 0.5f);
    ring.BuildRing({0.5f, 0.5f}, 0.01f, 0.02f, 0.0f);
    struct Case {
        unsigned age;
        uint8_t alpha;
    };
    for (const Case& c : {Case{0, 200}, Case{79, 200}, Case{90, 100}, Case{100, 0}}) {
        ring.m_uAge = c.age;
        EXPECT_NEAR(ring.CurrentColour(255).alpha, c.alpha, 1) << c.age;
    }
    ring.m_uAge = 0;
    EXPECT_NEAR(ring.CurrentColour(51).alpha, 40, 1);
    // Each particle ends within its scatter of the radius from the centre.
    for (int i = 0; i < 100; ++i) ring.Update(1);
    for (unsigned i = 0; i < ring.m_uCount; ++i) {
        const float d = (ring.m_pParticles[i].position - CVector2D(0.5f, 0.5f)).Magnitude();
        EXPECT_LE(d, 0.0201f);
        EXPECT_GE(d, 0.02f - 2.0f * 0.0071f);
    }
}

TEST(ArtEffects, ThePowerUpLabelFadesInHoldsAndFadesOut) {
    PowerUpHUD label(nullptr, u"Swift", nullptr, CRGBA(255, 255, 0, 255), 5.0f);
    EXPECT_EQ(label.m_uTicksLeft, 300u);
    EXPECT_EQ(label.m_nFadeState, PowerUpHUD::FADE_IN);
    for (int i = 0; i < 64; ++i) label.Update(1);
    EXPECT_EQ(label.m_uAlpha, 255u);
    EXPECT_EQ(label.m_nFadeState, PowerUpHUD::FADE_STEADY);
    // It fades out from 63 ticks left, over 64 updates: 301 in all.
    int updates = 64;
    while (label.Update(1)) ++updates;
    EXPECT_EQ(updates, 301);

    // A short one fades out from the start, and with no alpha yet is done at
    // once; one told to fade out while still fading in goes from where it is.
    PowerUpHUD brief(nullptr, u"Blink", nullptr, CRGBA(), 63.0f / 60.0f);
    EXPECT_TRUE(brief.Update(1));
    EXPECT_TRUE(brief.m_bFinished);
    EXPECT_FALSE(brief.Update(1));
    PowerUpHUD cut(nullptr, u"Glide", nullptr, CRGBA(), 5.0f);
    for (int i = 0; i < 10; ++i) cut.Update(1);
    EXPECT_EQ(cut.m_uAlpha, 40u);
    cut.m_nFadeState = PowerUpHUD::FADE_OUT;
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(cut.Update(1));
    EXPECT_TRUE(cut.m_bFinished);
    EXPECT_FALSE(cut.Update(1));

    PowerUpHUD longName(nullptr, u"Twenty-six letters long abc", nullptr, CRGBA(), 1.0f);
    EXPECT_EQ(std::u16string(longName.m_szName), u"Twenty-six letters long a");
}

}  // namespace
