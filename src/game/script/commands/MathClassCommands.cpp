/*
 * Lets scripts run the maths lesson: the commands read their Lua arguments by zero-based index,
 * pass them to the current ClassMath and return how many results they pushed. Each one fetches the
 * lesson through MaMath; when there is none, setters change nothing and queries push false or 0.
 * The list questions go through shared helpers that cap the answer count, gather the answers and
 * pass them on with the kind of question. Scripts number answers, players, game types and levels
 * from one and the lesson from zero, so one is subtracted on the way in.
 */
#include "game/script/commands/MathClassCommands.h"

#include <algorithm>
#include <cstdio>

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassMath.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

// The lesson is looked up again by each command and not kept. The result can be null and has to be
// tested before use.
ClassMath* MaMath() { return CurrentLesson<ClassMath>("maths lesson"); }

// The flag belongs to the caller, a static beside the call, so each message is printed once for
// the whole run of the program and not once a lesson.
void MaSayOnce(bool& said, const char* what) {
    if (!said) std::fprintf(stderr, "%s\n", what);
    said = true;
}

// A list command's count of answers, cut to what it takes (said once).
int MaListCount(lua_State* L, int index, int most, const char* command) {
    // A missing count reads as 0. With a most of 4, a count of 6 gives 4 and one of -2 gives 0, so
    // callers can use the result as a loop bound over a fixed array.
    const int count = LuaParam::GetInt(L, index, 0);
    if (count <= most) return std::max(count, 0);
    // One flag serves every list command, so only the first cut is reported, under the name of the
    // command that met it.
    static bool s_Said = false;
    if (!s_Said) std::fprintf(stderr, "%s: a question takes at most %d answers; the rest are cut\n", command, most);
    s_Said = true;
    return most;
}

// The answer texts from argument first on.
struct MaTexts {
    // Sized for the text lists. A caller's most must not exceed kTextListAnswers, or the
    // constructor would write past the end. Only pointers are stored here, not copies of the
    // texts.
    const char* texts[ClassMath::kTextListAnswers] = {};
    int count = 0;
    MaTexts(lua_State* L, int countIndex, int first, int most, const char* command)
        : count(MaListCount(L, countIndex, most, command)) {
        // With first at 3, answer 0 is argument 3 and answer 1 is argument 4.
        for (int i = 0; i < count; ++i) texts[i] = LuaParam::GetString(L, first + i, "");
    }
};

// The returned 1 tells Lua that one result is on the stack.
int MaPushBool(lua_State* L, bool value) {
    LuaParam::PushBool(L, value);
    return 1;
}

// Arguments: the count, the correct answer, then the texts from argument 2. The answers are texts,
// yet they are capped at the picture list's size. Any kind but kHighest is set as lowest.
int MaSetLabelled(lua_State* L, int kind) {
    auto* game = MaMath();
    if (game == nullptr) return 0;
    const MaTexts t(L, 0, 2, ClassMath::kPictureListAnswers, kind == ClassMath::kHighest ? "ClassMathSetHighest" : "ClassMathSetLowest");
    // The script's answer 3 becomes index 2; a missing one becomes -1, which matches no entry.
    const int correct = LuaParam::GetInt(L, 1, 0) - 1;
    if (kind == ClassMath::kHighest) {
        game->SetHighest(t.count, correct, t.texts);
    } else {
        game->SetLowest(t.count, correct, t.texts);
    }
    return 0;
}

// Same order of arguments as the labelled questions, with picture numbers in place of texts.
int MaSetPictures(lua_State* L, int kind) {
    auto* game = MaMath();
    if (game == nullptr) return 0;
    const int count = MaListCount(L, 0, ClassMath::kPictureListAnswers, "ClassMath picture questions");
    // Entries from count on stay 0, which could pass for a picture number, so the count has to
    // travel with the array.
    int pictures[ClassMath::kPictureListAnswers] = {};
    for (int i = 0; i < count; ++i) pictures[i] = LuaParam::GetInt(L, 2 + i, -1);
    game->SetPictures(kind, count, LuaParam::GetInt(L, 1, 0) - 1, pictures);
    return 0;
}

// A number comes before the count here, which moves the count to argument 1, the correct answer to
// 2 and the texts to 3.
int MaSetShapes(lua_State* L, int kind) {
    auto* game = MaMath();
    if (game == nullptr) return 0;
    const MaTexts t(L, 1, 3, ClassMath::kTextListAnswers, kind == ClassMath::kCircles ? "ClassMathSetCircles" : "ClassMathSetSquares");
    game->SetShapes(kind, LuaParam::GetInt(L, 0, 0), t.count, LuaParam::GetInt(L, 2, 0) - 1, t.texts);
    return 0;
}

}  // namespace

int cmdClassMathAnswerGiven(lua_State* L) {
    auto* game = MaMath();
    return MaPushBool(L, game != nullptr && game->AnswerGiven());
}

int cmdClassMathValidAnswer(lua_State* L) {
    auto* game = MaMath();
    return MaPushBool(L, game != nullptr && game->ValidAnswer());
}

int cmdClassMathInvalidAnswer(lua_State* L) {
    auto* game = MaMath();
    return MaPushBool(L, game != nullptr && game->InvalidAnswer());
}

int cmdClassMathBothInvalid(lua_State* L) {
    const auto* game = MaMath();
    return MaPushBool(L, game != nullptr && game->BothInvalid());
}

int cmdClassMathSetTimer(lua_State* L) {
    if (auto* game = MaMath()) game->SetTimer(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f));
    return 0;
}

int cmdClassMathSetWarnTime(lua_State* L) {
    if (auto* game = MaMath()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassMathSetTrigFunc(lua_State* L) {
    if (auto* game = MaMath()) {
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        // Anything but a function as the second argument, or nothing at all, releases the function
        // set earlier. The time above is stored either way.
        if (LuaParam::IsFunction(L, 1)) {
            LuaParam::GetFunction(L, 1, game->m_TrigFunc);
        } else {
            game->m_TrigFunc.Release();
        }
    }
    return 0;
}

int cmdClassMathSubtractTime(lua_State* L) {
    if (auto* game = MaMath()) game->SubtractTime(LuaParam::GetFloat(L, 0, 0.0f));
    return 0;
}

int cmdClassMathSetNumQuestions(lua_State* L) {
    if (auto* game = MaMath()) game->SetNumQuestions(LuaParam::GetInt(L, 0, 1));
    return 0;
}

int cmdClassMathSetScorePercentage(lua_State* L) {
    if (auto* game = MaMath()) game->m_nPassPercent = LuaParam::GetInt(L, 0, 100);
    return 0;
}

int cmdClassMathGetScorePercentage(lua_State* L) {
    const auto* game = MaMath();
    LuaParam::PushInt(L, game != nullptr ? game->GetPercentScore() : 0);
    return 1;
}

int cmdClassMathGetScore(lua_State* L) {
    const auto* game = MaMath();
    const int player = LuaParam::GetInt(L, 0, 1);
    // This test only decides the message. The call below still goes out with the index as given,
    // player 3 as 2, so GetScore itself has to answer for indexes other than 0 and 1.
    if (game != nullptr && player != 1 && player != 2) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "ClassMathGetScore: only players 1 and 2 are taken; another scores 0");
    }
    LuaParam::PushInt(L, game != nullptr ? game->GetScore(player - 1) : 0);
    return 1;
}

int cmdClassMathSetScoreMsg(lua_State* L) {
    if (auto* game = MaMath()) game->SetScoreMessage(float(LuaParam::GetInt(L, 0, 0)), LuaParam::GetString(L, 1, nullptr));
    return 0;
}

// The script's 1 and 2 become 0 and 1, and a missing type means one player. SetGameType answers
// false for a type it refuses, which is only reported here.
int cmdClassMathSetGameType(lua_State* L) {
    auto* game = MaMath();
    if (game != nullptr && !game->SetGameType(LuaParam::GetInt(L, 0, 1) - 1)) {
        static bool s_Said = false;
        MaSayOnce(s_Said, "ClassMathSetGameType: only 1 (one player) or 2 (two) is taken");
    }
    return 0;
}

int cmdClassMathSetLevel(lua_State* L) {
    if (auto* game = MaMath()) game->SetLevel(LuaParam::GetInt(L, 0, 1) - 1);
    return 0;
}

int cmdClassMathFinished(lua_State*) {
    if (auto* game = MaMath()) game->SetFinished();
    return 0;
}

int cmdClassMathSetEquation(lua_State* L) {
    auto* game = MaMath();
    if (game == nullptr) return 0;
    // The count comes before the equation.
    const MaTexts t(L, 1, 3, ClassMath::kTextListAnswers, "ClassMathSetEquation");
    // An equation "2+2" with count 3, correct answer 2 and texts "3", "4", "5" arrives as three
    // texts with index 1 correct, which is "4".
    game->SetEquation(LuaParam::GetString(L, 0, ""), t.count, LuaParam::GetInt(L, 2, 0) - 1, t.texts);
    return 0;
}

int cmdClassMathSetHighest(lua_State* L) { return MaSetLabelled(L, ClassMath::kHighest); }
int cmdClassMathSetLowest(lua_State* L) { return MaSetLabelled(L, ClassMath::kLowest); }

// There is no list and so no count: four fixed numbers, of which only the second is shifted to
// count from zero.
int cmdClassMathSetDifference(lua_State* L) {
    if (auto* game = MaMath()) {
        game->SetDifference(LuaParam::GetInt(L, 0, 0), LuaParam::GetInt(L, 1, 0) - 1, LuaParam::GetInt(L, 2, -1),
                            LuaParam::GetInt(L, 3, -1));
    }
    return 0;
}

// Laid out like the equation command, with a number, -1 when missing, in place of the equation
// text.
int cmdClassMathSetTriangles(lua_State* L) {
    auto* game = MaMath();
    if (game == nullptr) return 0;
    const MaTexts t(L, 1, 3, ClassMath::kTextListAnswers, "ClassMathSetTriangles");
    game->SetTriangles(LuaParam::GetInt(L, 0, -1), t.count, LuaParam::GetInt(L, 2, 0) - 1, t.texts);
    return 0;
}

// This command and the five after it differ only in the kind they pass, so a change to
// MaSetPictures changes the arguments of all six.
int cmdClassMathSetTallest(lua_State* L) { return MaSetPictures(L, ClassMath::kTallest); }
int cmdClassMathSetShortest(lua_State* L) { return MaSetPictures(L, ClassMath::kShortest); }
int cmdClassMathSetFastest(lua_State* L) { return MaSetPictures(L, ClassMath::kFastest); }
int cmdClassMathSetSlowest(lua_State* L) { return MaSetPictures(L, ClassMath::kSlowest); }
int cmdClassMathSetFattest(lua_State* L) { return MaSetPictures(L, ClassMath::kFattest); }
int cmdClassMathSetThinnest(lua_State* L) { return MaSetPictures(L, ClassMath::kThinnest); }
int cmdClassMathSetSquares(lua_State* L) { return MaSetShapes(L, ClassMath::kSquares); }
int cmdClassMathSetCircles(lua_State* L) { return MaSetShapes(L, ClassMath::kCircles); }
