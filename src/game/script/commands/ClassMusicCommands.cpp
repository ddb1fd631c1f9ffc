/*
 * Connects Lua scripts with the music lesson. The commands fetch the lesson through Lesson,
 * convert the script's arguments and pass them on, and values the lesson turns down are reported
 * on their first occurrence. Reports go the other way through ScriptFeedback, an object that wraps
 * a script function and is handed over to the lesson, which can then call it without knowing about
 * Lua.
 */
#include "game/script/commands/ClassMusicCommands.h"

#include <atomic>
#include <memory>
#include <string>

#include "base/SayOnce.h"
#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassMusic.h"
#include "game/script/LuaFuncRef.h"

namespace {

// The current game when it is the music lesson; another game's fields are
// not these commands'.
ClassMusic* Lesson() {
    auto* lesson = Minigame::CurrentAs<ClassMusic>();
    if (lesson == nullptr) {
        static std::atomic<bool> said{false};
        SayOnce(said, "Scripts: the music class's commands need the music lesson current; they give their fallbacks");
    }
    return lesson;
}

// The caller passes its own static flag, so one command's message does not silence another's.
void Refuse(std::atomic<bool>& said, const char* what) { SayOnce(said, what); }

// The script's feedback function, called with the sequence, the marker's
// kind, its label, whether it scored and its state.
class ScriptFeedback : public ClassMusic::Feedback {
public:
    // Filled in by cmdClassMusicFeedbackCallback before the object is handed to the lesson.
    NLuaFuncReferences::CLuaFuncRef m_Ref;
    bool Valid() const override { return m_Ref.IsValid(); }
    void Call(int sequence, int kind, const char* label, bool good, int state) override {
        lua_State* L = m_Ref.GetLuaState();
        if (L == nullptr) return;
        // The error handler goes first, then the function, then the arguments in the order the
        // script receives them. The 5 in CallFunction must match the number of arguments pushed.
        LuaParam::PushCallFunctionErrorHandler(L);
        LuaParam::PushFunction(L, m_Ref);
        LuaParam::PushInt(L, sequence);
        LuaParam::PushInt(L, kind);
        LuaParam::PushString(L, label);
        LuaParam::PushBool(L, good);
        LuaParam::PushInt(L, state);
        LuaParam::CallFunction(L, 5, 0);
    }
};

}  // namespace

int cmdClassMusicSetPlayers(lua_State* L) {
    ClassMusic* lesson = Lesson();
    // The null test comes first, so without the lesson only Lesson's own message can appear, not
    // the one about the mode.
    if (lesson != nullptr && !lesson->SetNumberofPlayers(LuaParam::GetInt(L, 0, 0))) {
        static std::atomic<bool> said{false};
        Refuse(said, "Scripts: ClassMusicSetPlayers takes mode 1, 2 or 3; another is refused");
    }
    return 0;
}

int cmdClassMusicSetSong(lua_State* L) {
    ClassMusic* lesson = Lesson();
    if (lesson == nullptr) return 0;
    // Only the name is required. The other three arguments have fallbacks: 1.0, 500 and 1000.
    if (!LuaParam::IsString(L, 0)) {
        static std::atomic<bool> said{false};
        Refuse(said, "Scripts: ClassMusicSetSong needs a song's name; the song is unchanged");
        return 0;
    }
    lesson->SetSong(LuaParam::GetString(L, 0), LuaParam::GetFloat(L, 1, 1.0f), LuaParam::GetInt(L, 2, 500),
                    LuaParam::GetInt(L, 3, 1000));
    return 0;
}

int cmdClassMusicInstrument(lua_State* L) {
    ClassMusic* lesson = Lesson();
    if (lesson == nullptr) return 0;
    // The file is optional: without a string the lesson gets null instead of a name.
    const char* file = LuaParam::IsString(L, 1) ? LuaParam::GetString(L, 1) : nullptr;
    // Scripts count from 1 and the lesson from 0, so 1 becomes 0.
    lesson->LoadActionSet(LuaParam::GetInt(L, 0, 0) - 1, file);
    return 0;
}

int cmdClassMusicStartSeq(lua_State* L) {
    ClassMusic* lesson = Lesson();
    // A lesson that is not running ignores the command without a message. The level below is
    // passed on as the script gives it, with nothing subtracted.
    if (lesson == nullptr || !lesson->m_bRunning) return 0;
    if (!lesson->StartSeq(LuaParam::GetInt(L, 0, 0))) {
        static std::atomic<bool> said{false};
        Refuse(said, "Scripts: ClassMusicStartSeq takes level 1 to 6; another is refused");
    }
    return 0;
}

int cmdClassMusicFeedbackCallback(lua_State* L) {
    ClassMusic* lesson = Lesson();
    if (lesson == nullptr) return 0;
    // The object is made first because the function is read straight into its m_Ref. If none is
    // read, the lesson's feedback is cleared and this object is freed on return.
    auto feedback = std::make_unique<ScriptFeedback>();
    if (LuaParam::GetFunctionAllowNil(L, 0, feedback->m_Ref)) {
        lesson->SetFeedback(std::move(feedback));
    } else {
        lesson->SetFeedback(nullptr);
    }
    return 0;
}

int cmdClassMusicGetWinner(lua_State* L) {
    const ClassMusic* lesson = Lesson();
    if (lesson == nullptr) {
        LuaParam::PushInt(L, 0);
        LuaParam::PushInt(L, 0);
        return 2;
    }
    const int winner = lesson->GetWinner();
    LuaParam::PushInt(L, winner);
    // In mode 2 the winner's number picks the score, in the other modes it is score 0. With winner
    // 1, mode 2 pushes GetScore(1) and mode 3 pushes GetScore(0).
    LuaParam::PushInt(L, lesson->GetScore(lesson->Mode() == 2 ? winner : 0));
    return 2;
}
