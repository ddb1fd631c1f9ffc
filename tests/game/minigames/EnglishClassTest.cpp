// The English lessons: the verdicts of a submitted word, the trigger's
// timing, the score messages and their limits, the letter row's scramble
// and cursor, and the two-player game's first finder, duplicate flash,
// ties with carried scores and tournament point.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/audio/MusicPlayer.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/classes/ClassEnglish.h"
#include "game/minigames/classes/MGEnglish2P.h"
#include "game/script/commands/EnglishClassCommands.h"
#include "support/CommandCall.h"

namespace {

using wordpuzzle::Verdict;

// Keeps the reported winners in order, so a test can check both who won and that the point was
// given once.
class EnglishWinners : public IMinigameLinks {
public:
    void MatchWon(int player) override { winners.push_back(player); }
    std::vector<int> winners;
};

// The texts of a small lesson: one level of five words from the letters
// of STARE, a bad word and two short ones, under prefix.
class EnglishTexts {
public:
    // Each list has a count, stored as text, and then entries numbered from 01. The five words of
    // the first set have 4 + 5 + 4 + 3 + 3 = 19 letters, which is the top score the tests expect.
    explicit EnglishTexts(const std::string& p) {
        Add(p + "_BADWORDS", u"1");
        Add(p + "_BADW01", u"RESAT");
        Add(p + "_SHORTWORDS", u"2");
        Add(p + "_SHORTW01", u"AT");
        Add(p + "_SHORTW02", u"TA");
        Add(p + "_T1G01WORDS", u"5");
        const char16_t* words[] = {u"STAR", u"STARE", u"RATS", u"ART", u"EAT"};
        // The zero before the number is fixed, so this builds W01 to W05 and would serve up to
        // nine words.
        for (int i = 0; i < 5; ++i) Add(p + "_T1G01W0" + std::to_string(i + 1), words[i]);
        // A second set of two three-letter words.
        Add(p + "_T2G01WORDS", u"2");
        Add(p + "_T2G01W01", u"TEA");
        Add(p + "_T2G01W02", u"ATE");
    }
    // The text table is shared by the whole test program, so the keys this object added are
    // written over when it goes. That is what keys_ is kept for.
    ~EnglishTexts() {
        for (const std::string& key : keys_) TextManager::AddText(key.c_str(), u"");
    }
    void Add(const std::string& key, const std::u16string& text) {
        TextManager::AddText(key.c_str(), text);
        keys_.push_back(key);
    }

private:
    std::vector<std::string> keys_;
};

// Picks the letters of word from the row; false when it cannot be formed.
bool PickLetters(wordpuzzle::LetterRow& row, const char16_t* word) {
    // Each letter takes the first free tile that shows it, so a letter needed twice takes two
    // tiles. On failure the tiles picked so far stay picked.
    for (; *word != 0; ++word) {
        int found = -1;
        for (int i = 0; i < row.count && found < 0; ++i) {
            if (row.letters[i].available && row.letters[i].character == *word) found = i;
        }
        if (found < 0) return false;
        row.Select(found);
    }
    return true;
}

// The texts are members and so exist before SetUp and before a lesson is created, which needs them
// for its words.
class EnglishLessons : public ::testing::Test {
protected:
    void SetUp() override {
        SetMinigameLinks(&links);
        SetScriptEvents(&scripts);
        // A time step of 1.0 is a fiftieth of a second on the lesson clock, as 25 steps make half
        // a second. The tests that change it rely on TearDown to put it back.
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 50000;
    }
    void TearDown() override {
        // The game goes first, while the links and script events are still registered, because
        // destroying a two-player game reports its winner through the links.
        Minigame::Destroy(false);
        SetScriptEvents(nullptr);
        SetMinigameLinks(nullptr);
        CTimer::ms_fTimeStep = 1.0f;
        // The end sequence's sting would hold the next suite's screens.
        MusicPlayer::InitPlayers();
    }
    template <class Game>
    Game& Make(int number) {
        // EXPECT is used here because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(Minigame::Create(number));
        auto* game = dynamic_cast<Game*>(Minigame::ms_pCurMinigame);
        EXPECT_NE(game, nullptr);
        game->Start();
        // The info box closed: play runs.
        game->m_Dialog.Answer(0);
        game->m_Dialog.GetDialogResponse();
        return *game;
    }
    EnglishTexts texts{"MGCE"};
    EnglishTexts texts2p{"MGE2"};
    EnglishWinners links;
    objective_test::RecordingScripts scripts;
    CommandCall call;
};

// The cases run in turn on one game, so their order counts: the second STAR is a duplicate only
// because the first was accepted.
TEST_F(EnglishLessons, EachSubmittedWordGetsOneVerdictReadOnceWithItsTimeChange) {
    auto& game = Make<ClassEnglish>(Minigame::ENGLISH);
    ASSERT_EQ(game.m_Row.count, 5) << "the letters of the longest word";
    // In each case flag is the one verdict command that must answer true, and before and after are
    // the clock around the submission.
    struct Case {
        const char16_t* word;
        float penalty, before;
        int (*flag)(lua_State*);
        float after;
    } cases[] = {
        {u"STAR", 0.0f, 100.0f, cmdClassEnglishWordWasValid, 105.0f},
        {u"STAR", 0.0f, 100.0f, cmdClassEnglishWordWasDuplicate, 100.0f},
        {u"RESAT", 30.0f, 20.0f, cmdClassEnglishWordWasNaughty, 0.0f},
        {u"", 0.0f, 100.0f, cmdClassEnglishWordWasNotValid, 100.0f},
        {u"AT", 0.0f, 100.0f, cmdClassEnglishWordWasTooShort, 100.0f},
        {u"SATE", 0.0f, 100.0f, cmdClassEnglishWordWasNotValid, 100.0f},
    };
    // All five verdicts are asked after each word, so a word that set two of them would be caught.
    int (*const flags[])(lua_State*) = {cmdClassEnglishWordWasValid, cmdClassEnglishWordWasNotValid,
                                        cmdClassEnglishWordWasDuplicate, cmdClassEnglishWordWasNaughty,
                                        cmdClassEnglishWordWasTooShort};
    // A valid word adds the bonus, 100 + 5 = 105. The bad word takes 30 from 20 and stops at 0.
    // SATE can be spelt from the letters but is in no list, so it is simply not valid and costs
    // nothing.
    for (const Case& c : cases) {
        const std::u16string wide(c.word);
        const std::string word(wide.begin(), wide.end());
        // The second number is the bonus for a valid word. Setting the clock anew for each case
        // keeps one case's change out of the next.
        call(cmdClassEnglishSetTimer, {double(c.before), 5.0});
        call(cmdClassEnglishSetPenaltyTime, {double(c.penalty)});
        // For the empty word this succeeds without picking a tile, so SubmitWord meets a row of
        // length 0.
        ASSERT_TRUE(PickLetters(game.m_Row, c.word)) << word;
        game.SubmitWord();
        EXPECT_EQ(game.m_fTimeLeft, c.after) << word;
        EXPECT_EQ(game.m_Row.length, 0) << word << ": the letters go back";
        // The word and its length must still be readable after the row has been emptied.
        call(cmdClassEnglishGetLastSubmittedWord, {});
        EXPECT_EQ(std::string(LuaParam::GetString(call.L, 0, "?")), word);
        call(cmdClassEnglishGetLastSubmittedWordLength, {});
        EXPECT_EQ(call.Number(0), double(word.size()));
        // The first call must match the verdict and the second must be false, since reading a
        // verdict clears it.
        for (auto* flag : flags) {
            call(flag, {});
            EXPECT_EQ(call.Bool(0), flag == c.flag) << word;
            call(flag, {});
            EXPECT_FALSE(call.Bool(0)) << word << ": read once";
        }
    }
    // Only the first STAR scores, one point a letter. The duplicate, the bad word and the short
    // word add nothing.
    EXPECT_EQ(game.GetScore(), 4);
    EXPECT_EQ(game.GetMaxScore(), 19);
}

TEST_F(EnglishLessons, TheTriggerRunsOnceAtTheTimeItsTicksLeaveIt) {
    // Half a second a frame: the ticks lower the trigger time by a second
    // in each drawn frame at or below it plus one.
    struct Case {
        float trigger;
        int frame;  // the frame of the call, -1 never, 0 the ending's
    } cases[] = {{15.0f, 0}, {15.5f, -1}, {200.0f, 1}};
    for (const Case& c : cases) {
        auto& game = Make<ClassEnglish>(Minigame::ENGLISH);
        CTimer::ms_fTimeStep = 25.0f;
        game.m_bHUD = true;
        game.m_TrigFunc = scripts.Make();
        // The first case leaves the field alone and runs on the lesson's own value, while the
        // other two put theirs in after Start.
        if (c.trigger != 15.0f) game.m_fNextTick = c.trigger;
        // Calls recorded while the lesson was being set up must not count as the trigger.
        scripts.calls_.clear();
        int calledAt = -1, frame = 0, ended = 0;
        // The limit of 400 frames, 200 seconds at half a second each, stops a lesson that fails to
        // end from hanging the test.
        while (frame < 400) {
            ++frame;
            // Set again in each turn, so every frame is worth the same half second whatever the
            // one before left behind.
            CTimer::ms_fTimeStep = 25.0f;
            const bool was = game.m_bRunning;
            game.Update();
            game.Render2D();
            // The frame in which m_bRunning turns false is the ending's frame, needed for the case
            // whose expected frame is written as 0.
            if (was && !game.m_bRunning) ended = frame;
            if (calledAt < 0 && !scripts.calls_.empty()) calledAt = frame;
            if (!game.m_bRunning) break;
        }
        ASSERT_GT(ended, 0);
        // A case of 0 is compared with the ending's frame, and -1 matches the starting value of
        // calledAt, which stays when no call was made.
        EXPECT_EQ(calledAt, c.frame == 0 ? ended : c.frame) << c.trigger;
        EXPECT_LE(scripts.calls_.size(), 1u) << c.trigger;
        EXPECT_EQ(game.m_fTimeLeft, 0.0f);
        Minigame::Destroy(false);
    }
}

TEST_F(EnglishLessons, TheScoreMessageIsTheLastStoredAtOrBelowTheScoreAndTheirLimitsHold) {
    auto& game = Make<ClassEnglish>(Minigame::ENGLISH);
    // The thresholds are stored in rising order, and the one at 0 gives a message before any word
    // is found.
    for (int threshold : {0, 50, 80}) call(cmdClassEnglishSetScoreMsg, {threshold, ("MSG" + std::to_string(threshold)).c_str()});
    EXPECT_STREQ(game.CurrentScoreMessage(), "MSG0");
    // These four words make 4 + 4 + 3 + 3 = 14 of 19 points, or 73.7 percent. That is past 50 and
    // short of 80, so the middle message applies.
    for (const char16_t* w : {u"STAR", u"RATS", u"ART", u"EAT"}) {
        ASSERT_TRUE(PickLetters(game.m_Row, w));
        game.SubmitWord();
    }
    call(cmdClassEnglishGetScorePercentage, {});
    EXPECT_NEAR(call.Number(0), 1400.0 / 19.0, 1e-4);
    EXPECT_STREQ(game.CurrentScoreMessage(), "MSG50") << "73 percent";

    // Lengths 64 and 63 stand on either side of the limit, so the first key is refused and the
    // second is stored.
    const std::string longKey(64, 'K');
    EXPECT_FALSE(game.SetScoreMessage(60.0f, longKey.c_str())) << "a key over 63 characters";
    EXPECT_TRUE(game.SetScoreMessage(60.0f, std::string(63, 'K').c_str()));
    while (game.m_nScoreMessages < ClassEnglish::kScoreMessages) game.SetScoreMessage(99.0f, "MORE");
    // The loop above has filled the table, so this one is refused for want of room and the count
    // stays put.
    EXPECT_FALSE(game.SetScoreMessage(1.0f, "ELEVENTH"));
    EXPECT_EQ(game.m_nScoreMessages, ClassEnglish::kScoreMessages);

    // A level without words: 0 percent, and the first frame of play ends it
    // with success.
    call(cmdClassEnglishSetLevel, {5});
    game.Start();
    game.m_Dialog.Answer(0);
    game.m_Dialog.GetDialogResponse();
    // With no words the highest score is 0 too, and the percentage must come out as 0 rather than
    // as 0 divided by 0.
    call(cmdClassEnglishGetScorePercentage, {});
    EXPECT_EQ(call.Number(0), 0.0);
    game.Update();
    EXPECT_FALSE(game.m_bRunning);
    EXPECT_TRUE(game.m_bSuccess);
}

TEST_F(EnglishLessons, TheRowScramblesToItsOwnOrdersAndTheCursorSkipsPickedLetters) {
    wordpuzzle::LetterRow row;
    row.Place(0.0f, -24.0f, -94.0f);
    auto order = [&row] {
        std::u16string s;
        for (int i = 0; i < row.count; ++i) s += row.letters[i].character;
        return s;
    };
    // Three letters may end only with one neighbouring pair swapped: ACB swaps the last two and
    // BAC the first two. Trying 39 seeds also shows that ABC itself does not come back.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        base::SeedRandom(seed);
        row.Init(u"AB");
        EXPECT_EQ(order(), u"AB") << "a pair keeps its order";
        row.Init(u"ABC");
        const std::u16string three = order();
        EXPECT_TRUE(three == u"ACB" || three == u"BAC") << seed;
    }
    row.Init(u"ABCD");
    row.Select(0);
    EXPECT_EQ(row.cursor, 1);
    row.Select(2);
    EXPECT_EQ(row.cursor, 3) << "the picked letter is skipped";
    // From place 3 the step wraps to 0, which is picked already, and so goes on to 1.
    row.MoveToNext();
    EXPECT_EQ(row.cursor, 1);
    row.Select(1);
    row.Select(3);
    EXPECT_EQ(row.length, 4);
    // All four letters are picked, so the search for a free one has to give up after a single
    // round and leave the cursor where it was.
    row.MoveToPrev();
    EXPECT_EQ(row.cursor, 3) << "once round with none available";
    row.Scramble();
    EXPECT_EQ(row.length, 0) << "picked letters go back first";
}

// Each player has a row of letters, but the words are shared: the first to submit one takes its
// points, and the other gets a duplicate and no score.
TEST_F(EnglishLessons, TwoPlayersClaimWordsFirstAndADuplicateFlashes) {
    auto& game = Make<MGEnglish2P>(Minigame::ENGLISH_2P);
    ASSERT_EQ(game.m_aRows[0].count, 5);
    ASSERT_TRUE(PickLetters(game.m_aRows[0], u"STAR"));
    game.SubmitWord(0);
    ASSERT_TRUE(PickLetters(game.m_aRows[1], u"STAR"));
    game.SubmitWord(1);
    EXPECT_EQ(game.GetScore(0), 4);
    EXPECT_EQ(game.GetScore(1), 0);
    call(cmdMGEnglish2PWordWasDuplicate, {});
    EXPECT_TRUE(call.Bool(0));
    EXPECT_EQ(game.m_aDuplicate[0], 1);
    game.m_bHUD = true;
    CTimer::ms_fTimeStep = 1.0f;
    // Each drawn frame takes one time step off the flash, so it is still on after 199 frames and
    // goes out in the next.
    for (int frame = 0; frame < 199; ++frame) game.Render2D();
    EXPECT_EQ(game.m_aDuplicate[0], 1);
    game.Render2D();
    EXPECT_EQ(game.m_aDuplicate[0], 0) << "200 time steps of flashing";

    // A bad word costs the shared clock, whoever enters it.
    game.m_fTimeLeft = 50.0f;
    // The bad word is entered by the second player and takes the one clock from 50 to 40.
    call(cmdMGEnglish2PSetPenaltyTime, {10.0});
    ASSERT_TRUE(PickLetters(game.m_aRows[1], u"RESAT"));
    game.SubmitWord(1);
    EXPECT_EQ(game.m_fTimeLeft, 40.0f);
}

// Follows one match through two ties to a decision. STAR and RATS give each player 4 points, so
// the clock runs out with the scores level.
TEST_F(EnglishLessons, LevelScoresGoToSuddenDeathWithCarriedScoresUntilAWordDecides) {
    auto& game = Make<MGEnglish2P>(Minigame::ENGLISH_2P);
    ASSERT_TRUE(PickLetters(game.m_aRows[0], u"STAR"));
    game.SubmitWord(0);
    ASSERT_TRUE(PickLetters(game.m_aRows[1], u"RATS"));
    game.SubmitWord(1);
    // Less than the 0.02 seconds of one frame, so a single Update brings the clock to 0.
    game.m_fTimeLeft = 0.01f;
    game.Update();
    EXPECT_TRUE(game.m_bSuddenDeath);
    EXPECT_FALSE(game.m_bEnding);
    call(cmdMGEnglish2PTieOccurred, {});
    EXPECT_TRUE(call.Bool(0));
    call(cmdMGEnglish2PTieOccurred, {});
    EXPECT_FALSE(call.Bool(0)) << "once a tie";
    EXPECT_EQ(game.m_anCarried[0], 4);
    EXPECT_EQ(game.m_anCarried[1], 4);

    // A set of two three-letter words found one each: all found level is a
    // further tie, each carried score twice the old plus the new letters.
    call(cmdMGEnglish2PSetWordSet, {2});
    // Choosing the set and loading it are two commands. The row of three letters below shows that
    // the new set is in place.
    call(cmdMGEnglish2PLoadWordSet, {});
    ASSERT_EQ(game.m_aRows[0].count, 3);
    ASSERT_TRUE(PickLetters(game.m_aRows[0], u"TEA"));
    game.SubmitWord(0);
    ASSERT_TRUE(PickLetters(game.m_aRows[1], u"ATE"));
    game.SubmitWord(1);
    game.Update();
    EXPECT_FALSE(game.m_bEnding);
    call(cmdMGEnglish2PTieOccurred, {});
    EXPECT_TRUE(call.Bool(0));
    // Each player carried 4 and found 3 letters, so the new carried score is 2 * 4 + 3 = 11. Until
    // another set is loaded, the 3 letters of this one still count on top.
    EXPECT_EQ(game.GetScore(0), 11 + 3);
    EXPECT_EQ(game.m_anCarried[1], 11);

    // The clock at 0 in sudden death with level scores plays on; the first
    // new word ends the game for its finder.
    call(cmdMGEnglish2PSetWordSet, {1});
    call(cmdMGEnglish2PLoadWordSet, {});
    game.m_fTimeLeft = 0.0f;
    game.Update();
    EXPECT_TRUE(game.m_bRunning);
    EXPECT_FALSE(game.m_bEnding);
    // ART was not found when this set was first played, so it counts as a new word and breaks the
    // tie.
    ASSERT_TRUE(PickLetters(game.m_aRows[1], u"ART"));
    game.SubmitWord(1);
    // The test looks for the end only after an Update, which follows the submitted word as in a
    // normal frame.
    game.Update();
    EXPECT_TRUE(game.m_bEnding);
    EXPECT_EQ(game.m_nWinner, 1);
    // The match is reported when the game is destroyed, so the links can only be checked after
    // this.
    Minigame::Destroy(false);
    EXPECT_EQ(links.winners, std::vector<int>{1}) << "one point, for the finder";
}

TEST_F(EnglishLessons, ALevelGameEndedByTheScriptGivesPlayerTwoThePointAndCommandsKeepToTheirLesson) {
    // Nobody scores before the game is destroyed, so it ends level at 0 to 0 and index 1, the
    // second player, is credited.
    Make<MGEnglish2P>(Minigame::ENGLISH_2P);
    Minigame::Destroy(false);
    EXPECT_EQ(links.winners, std::vector<int>{1});

    // The one-player lesson's rows leave the two-player game alone.
    auto& game = Make<MGEnglish2P>(Minigame::ENGLISH_2P);
    // A value unlike the 99 sent next, so a command that reached the wrong lesson would show up in
    // the clock.
    game.m_fTimeLeft = 30.0f;
    call(cmdClassEnglishSetTimer, {99.0});
    call(cmdClassEnglishGetLastSubmittedWord, {});
    // With another lesson current the word command answers nil, while the percentage falls back to
    // the number 0.
    EXPECT_TRUE(call.IsNil(0));
    call(cmdClassEnglishGetScorePercentage, {});
    EXPECT_EQ(call.Number(0), 0.0);
    EXPECT_EQ(game.m_fTimeLeft, 30.0f);
}

// A lesson's text missing from the tables shows nothing, and the number
// given for it does not turn up in the next text formatted.
TEST(WordPuzzleTexts, AMissingTextTakesItsNumberWithIt) {
    TextManager::AddText("WP_TEST_SCORE", u"Score ~i~");
    // This number is meant for the missing text. If FormatKey left it waiting when the key is not
    // found, the next text would read "Score 6" instead of "Score 40".
    CFont::AddFormatParamNum(6.0f);
    char16_t text[64];
    wordpuzzle::FormatKey(text, 64, "WP_TEST_NOT_THERE");
    EXPECT_EQ(std::u16string(text), u"");
    CFont::AddFormatParamNum(40.0f);
    wordpuzzle::FormatKey(text, 64, "WP_TEST_SCORE");
    EXPECT_EQ(std::u16string(text), u"Score 40");
    TextManager::AddText("WP_TEST_SCORE", u"");
}

}  // namespace
