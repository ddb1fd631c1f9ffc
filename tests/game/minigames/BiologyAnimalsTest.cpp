// The perch, the pig, the pigeon, the rat and the turtle on the dissection
// board: every stage played through for one and two players at the points
// the stages lay out, the wrong tool refused at each, gross-out where the
// animal raises it, the pins that stay, the pebbles and the dish, and the
// turtle's close-up loop riding on its organ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite2d.h"
#include "formats/DissectionOutlines.h"
#include "game/minigames/classes/BioStageKit.h"
#include "game/minigames/classes/ClassBiology.h"

namespace bio_animals_test {

using Bio = ClassBiology;

struct Script {
    int animal;
    const char* name;
    int stages, twoPlayerStart;
    // The operation of each one-player stage: Pin, Identify, Cut, Tweeze.
    const char* ops;
    // G where a one-player stage's success raises gross-out.
    const char* gross;
};

const Script kScripts[] = {
    {Bio::kPerch, "perch", 15, 1, "PICTCTICTICTICT", "---G-G--G--G---"},
    {Bio::kPig, "pig", 24, 4, "PICTICTCCCTPICTICTICTICT", "---G--G---G---G--G--G---"},
    {Bio::kPigeon, "pigeon", 17, 1, "PCCCTPICTICTICTTT", "--------G--G--GG-"},
    {Bio::kRat, "rat", 18, 1, "PCCCTPICTICTICTICT", "--------G--G--G---"},
    {Bio::kTurtle, "turtle", 18, 1, "PCTICTICTICTICTICT", "------------------"},
};

// What a played stage left behind.
struct Played {
    std::string ops, gross, pins, instructions;
    std::vector<int> dishTextures;  // after each carry
    std::string swaps;              // S where a carry's success swaps the dish
    int loopsOffTheirOrgan = 0;
};

class BiologyAnimals : public ::testing::Test {
protected:
    void SetUp() override {
        CSprite2d::s_gPAR_x = 1.0f;
        CSprite2d::s_gPAR_y = 1.0f;
    }
    void TearDown() override {
        CSprite2d::s_gPAR_x = 1.0f;
        CSprite2d::s_gPAR_y = 1.0f;
    }

    static void Begin(Bio& game, int animal, int type) {
        ASSERT_TRUE(game.SetGameType(type));
        game.SetAnimal(animal);
        for (int p = 0; p < game.Players(); ++p) {
            game.m_players[p].stage = type == 1 ? Bio::TwoPlayerStartStage(animal) : 0;
            game.SetupStage(p);
        }
    }

    static CVector2D DishIn(const Bio& game, int player) {
        if (!game.TwoPlayers()) return CVector2D(220.0f, 80.0f);
        return CVector2D(player == 0 ? -275.0f : 275.0f, 165.0f);
    }

    // A closed trace lies round the item it is anchored on.
    static bool LoopOnItsOrgan(const Bio::Player& rec) {
        const Bio::Trace& t = rec.traces[0];
        if (t.closed == 0) return true;
        std::vector<formats::OutlinePoint> nodes;
        for (int n = 0; n < t.nodeCount; ++n) nodes.push_back({t.nodes[n].x, t.nodes[n].y});
        const CVector2D at = rec.items[t.anchorItem].pos;
        return formats::InsideOutline(nodes.data(), int(nodes.size()), at.x, at.y);
    }

    // Tries the wrong tool at the stage's own target, then plays the stage
    // with the right one. Returns false when the stage did not move on.
    static bool PlayStage(Bio& game, int p, char op, Played& out) {
        Bio::Player& rec = game.m_players[p];
        const int stage = rec.stage;
        game.m_grossOut = 0;
        rec.dishSwap = 0;
        const CVector2D target = op == 'I'   ? rec.identifyPoints[0]
                                 : op == 'P' ? rec.pinPoints[0]
                                 : op == 'C' ? rec.traces[0].nodes[0]
                                             : rec.tweezes[0].point;
        rec.operation = op == 'T' ? Bio::kOpCut : op == 'C' ? Bio::kOpIdentify : Bio::kOpTweeze;
        rec.cursor = target;
        game.CheckAction(p);
        if (rec.stage != stage || game.m_grossOut != 0) return false;
        rec.holding = 0;
        for (int i = 0; i < Bio::kTweezeTargets; ++i) rec.tweezes[i].held = 0;
        if (op == 'C' && !LoopOnItsOrgan(rec)) ++out.loopsOffTheirOrgan;

        switch (op) {
            case 'I':
                rec.operation = Bio::kOpIdentify;
                rec.cursor = rec.identifyPoints[0];
                game.CheckAction(p);
                break;
            case 'P': {
                const int count = rec.pinCount;
                for (int i = 0; i < count && rec.stage == stage; ++i) {
                    rec.operation = Bio::kOpPin;
                    rec.cursor = rec.pinPoints[i];
                    game.CheckAction(p);
                }
                break;
            }
            case 'C': {
                rec.operation = Bio::kOpCut;
                Bio::Trace& t = rec.traces[0];
                rec.cursor = t.nodes[0];
                game.CheckAction(p);
                for (int guard = 0; guard < 4 * Bio::kNodes && rec.stage == stage; ++guard) {
                    const int c = t.currentNode;
                    const int next = game.GetNextTraceNode(p, 0, c), prev = game.GetPrevTraceNode(p, 0, c);
                    if (next >= 0 && !t.cut[c])
                        rec.cursor = t.nodes[next];
                    else if (prev >= 0 && !t.cut[prev])
                        rec.cursor = t.nodes[prev];
                    game.CheckAction(p);
                }
                break;
            }
            case 'T': {
                const int targets = rec.tweezeCount;
                const bool carry = rec.tweezes[0].direction == Bio::kCarry;
                for (int i = 0; i < targets && rec.stage == stage; ++i) {
                    rec.operation = Bio::kOpTweeze;
                    rec.cursor = rec.tweezes[i].point;
                    game.CheckAction(p);
                    if (carry) {
                        rec.cursor = DishIn(game, p);
                        game.CheckAction(p);
                    } else {
                        rec.pullDirection = rec.tweezes[i].direction;
                        game.CheckAction(p);
                        game.CheckAction(p);
                    }
                }
                if (carry) {
                    out.dishTextures.push_back(rec.dishTexture);
                    out.swaps += rec.dishSwap ? 'S' : '-';
                }
                break;
            }
            default:
                return false;
        }
        out.ops += op;
        out.gross += game.m_grossOut ? 'G' : '-';
        return rec.stage != stage || Over(game, p);
    }

    static bool Over(const Bio& game, int p) { return game.m_bSuccess || game.m_bEnding || game.m_players[p].finished; }

    // Plays a player through every stage of the animal.
    static Played PlayAll(Bio& game, int p, const Script& s) {
        Played out;
        Bio::Player& rec = game.m_players[p];
        for (int guard = 0; guard < 32 && !Over(game, p); ++guard) {
            out.pins += std::to_string(rec.pinCount);
            out.instructions += std::to_string(rec.instruction) + ' ';
            const int stage = rec.stage;
            if (!PlayStage(game, p, s.ops[rec.stage], out)) {
                ADD_FAILURE() << s.name << " stuck at stage " << stage;
                break;
            }
        }
        return out;
    }
};

TEST_F(BiologyAnimals, StageCountsAndStartStagesAndNoFrogInTheirPlace) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Bio::StageCount(s.animal), s.stages);
        EXPECT_EQ(Bio::TwoPlayerStartStage(s.animal), s.twoPlayerStart);
        EXPECT_EQ(Bio::PlayedAnimal(s.animal), s.animal);
        EXPECT_EQ(int(std::string(s.ops).size()), s.stages);
    }
}

TEST_F(BiologyAnimals, OnePlayerPlaysEveryStageToSuccessWithGrossOutWhereTheAnimalRaisesIt) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        Bio game;
        Begin(game, s.animal, 0);
        const Played played = PlayAll(game, 0, s);
        EXPECT_EQ(played.ops, s.ops);
        EXPECT_EQ(played.gross, s.gross);
        EXPECT_EQ(played.loopsOffTheirOrgan, 0);
        EXPECT_TRUE(game.m_bSuccess);
        EXPECT_EQ(game.m_players[0].stage, s.stages - 1);
    }
}

TEST_F(BiologyAnimals, TwoPlayersPlayTheirHalvesToTheFinishWithoutGrossOut) {
    for (const Script& s : kScripts) {
        SCOPED_TRACE(s.name);
        Bio game;
        Begin(game, s.animal, 1);
        // Player 2's board is player 1's moved a half screen right.
        const Bio::Player &one = game.m_players[0], &two = game.m_players[1];
        ASSERT_EQ(one.stage, s.twoPlayerStart);
        ASSERT_GT(one.itemCount, 0);
        EXPECT_FLOAT_EQ(two.items[0].pos.x - one.items[0].pos.x, Bio::kTwoPlayerOffset);
        if (s.ops[s.twoPlayerStart] == 'C') {
            EXPECT_FLOAT_EQ(two.traces[0].nodes[0].x - one.traces[0].nodes[0].x, Bio::kTwoPlayerOffset);
            EXPECT_FLOAT_EQ(two.traces[0].bonusPos.x - one.traces[0].bonusPos.x, Bio::kTwoPlayerOffset);
        } else {
            EXPECT_FLOAT_EQ(two.identifyPoints[0].x - one.identifyPoints[0].x, Bio::kTwoPlayerOffset);
        }

        const std::string ops = std::string(s.ops).substr(s.twoPlayerStart);
        const Played first = PlayAll(game, 0, s);
        EXPECT_EQ(first.ops, ops);
        EXPECT_EQ(first.gross, std::string(ops.size(), '-'));
        EXPECT_EQ(first.loopsOffTheirOrgan, 0);
        EXPECT_TRUE(game.m_players[0].finished);
        EXPECT_FALSE(game.m_bEnding);
        const Played second = PlayAll(game, 1, s);
        EXPECT_EQ(second.ops, ops);
        EXPECT_EQ(second.instructions, first.instructions);
        EXPECT_TRUE(game.m_bEnding);
        // The turtle's two-player instructions skip ahead to the intestines
        // and come back to the liver.
        std::string numbers;
        for (int i = 0; i < int(ops.size()); ++i) {
            const int n = s.animal != Bio::kTurtle || i < 11 ? i : i < 14 ? i + 3 : i - 3;
            numbers += std::to_string(n) + ' ';
        }
        EXPECT_EQ(first.instructions, numbers);
    }
}

TEST_F(BiologyAnimals, ThePigsPinsShowAllFourThenTwoAndTheFlapPinsComeBack) {
    Bio game;
    Begin(game, Bio::kPig, 0);
    const Played played = PlayAll(game, 0, kScripts[1]);
    EXPECT_EQ(played.pins, "440220200002202202202202");
    // The pins that show again are the ones placed, still placed.
    game.m_players[0].stage = 12;
    game.SetupStage(0);
    EXPECT_EQ(game.m_players[0].pinCount, 2);
    EXPECT_TRUE(game.m_players[0].pinned[0] && game.m_players[0].pinned[1]);
}

TEST_F(BiologyAnimals, ThePigeonsPebblesGoToTheDishOneByOneWithTheDishSwapped) {
    for (int type = 0; type < 2; ++type) {
        SCOPED_TRACE(type);
        Bio game;
        Begin(game, Bio::kPigeon, type);
        const Played played = PlayAll(game, 0, kScripts[2]);
        // Heart, liver, then pebbles a, b and c.
        EXPECT_EQ(played.dishTextures, (std::vector<int>{13, 14, 17, 18, 19}));
        EXPECT_EQ(played.swaps, "--SS-");
        // One player sees the flap pins over the pebbles; two players do not.
        EXPECT_EQ(played.pins.substr(played.pins.size() - 3), type == 0 ? "222" : "000");
    }
    // Each pebble stage offers the top pebble left, at its own place.
    Bio game;
    Begin(game, Bio::kPigeon, 0);
    const float pebbleY[] = {49.0f, 67.0f, 85.0f};
    for (int stage = 14; stage <= 16; ++stage) {
        Bio::Player& rec = game.m_players[0];
        rec.stage = stage;
        game.SetupStage(0);
        const int item = rec.tweezes[0].items[0];
        EXPECT_EQ(item, rec.itemCount - 1);
        EXPECT_EQ(rec.items[item].texture, 17 + stage - 14);
        EXPECT_FLOAT_EQ(rec.tweezes[0].point.y, pebbleY[stage - 14]);
        EXPECT_EQ(rec.items[2].texture, 16);  // the gizzard lies open
    }
}

TEST_F(BiologyAnimals, TheTurtlesCloseUpLoopRidesOnItsOrgan) {
    CSprite2d::s_gPAR_x = 0.75f;
    Bio game;
    Begin(game, Bio::kTurtle, 0);
    Bio::Player& rec = game.m_players[0];
    // The heart's close-up: its outline starts straight above the organ.
    rec.stage = 7;
    game.SetupStage(0);
    ASSERT_EQ(rec.traceCount, 1);
    EXPECT_EQ(rec.traces[0].nodeCount, 18);
    EXPECT_EQ(rec.traces[0].closed, 1);
    EXPECT_FLOAT_EQ(rec.traces[0].nodes[0].x, rec.items[0].pos.x);
    EXPECT_FLOAT_EQ(rec.traces[0].nodes[0].y, rec.items[0].pos.y - 89.0f * 1.21f);
    EXPECT_FLOAT_EQ(rec.traces[0].nodes[17].x, rec.items[0].pos.x - 29.0f * 0.75f * 1.21f);
    // Moved organ, moved loop.
    std::vector<CVector2D> before(rec.traces[0].nodes, rec.traces[0].nodes + 18);
    rec.items[0].pos += CVector2D(12.0f, -7.0f);
    biokit::CutRoundItem(game, 0, Bio::kTurtle);
    for (int n = 0; n < 18; ++n) {
        EXPECT_FLOAT_EQ(rec.traces[0].nodes[n].x, before[n].x + 12.0f);
        EXPECT_FLOAT_EQ(rec.traces[0].nodes[n].y, before[n].y - 7.0f);
    }
    // Stages 3 to 5 present the lungs: found, cut round and lifted there.
    rec.stage = 3;
    game.SetupStage(0);
    const CVector2D lungs = rec.items[4].pos;
    EXPECT_EQ(rec.items[4].texture, 8);
    EXPECT_FLOAT_EQ(rec.identifyPoints[0].x, lungs.x);
    EXPECT_FLOAT_EQ(rec.identifyPoints[0].y, lungs.y);
    rec.stage = 4;
    game.SetupStage(0);
    EXPECT_EQ(rec.items[0].texture, 8);
    EXPECT_EQ(rec.traces[0].nodeCount, 18);
    EXPECT_TRUE(LoopOnItsOrgan(rec));
    rec.stage = 5;
    game.SetupStage(0);
    EXPECT_EQ(rec.tweezes[0].items[0], 4);
    EXPECT_EQ(rec.tweezes[0].dishTexture, 8);
}

}  // namespace bio_animals_test
