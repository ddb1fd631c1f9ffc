#pragma once
// What the folders below the script runtime ask it to answer: a mission
// condition's script call, and whether a script holds an action tree file
// already (then a ped does not load it again), and the scene tracks' calls.
// game/flow installs the runtime's answer once at start-up; until then the
// answers are no.
class CPed;

// A scene track's call of a script function.
struct ScriptTrackCall {
    // "mission": the running mission's script; otherwise the named script,
    // loaded when it is not yet (a name inside the game's archives only), or
    // else the main script.
    const char* script = nullptr;
    // Null or empty: the script is only made sure of.
    const char* function = nullptr;
    // With arguments: the ped's id or the trigger index when asked, then the
    // number.
    bool passArguments = false;
    bool passPedId = false;
    const CPed* ped = nullptr;
    bool passTrigger = false;
    int trigger = -1;
    float number = 0.0f;
};

class IScriptAnswers {
public:
    virtual ~IScriptAnswers() = default;
    // The function of the script of that name ("mission": the top running
    // mission's; none found: the main script), whose id *scriptId remembers
    // between calls (-1: look it up), returns a number above 0.
    virtual bool ScriptCondition(const char* script, const char* function, int* scriptId) {
        (void)script, (void)function, (void)scriptId;
        return false;
    }
    virtual bool ScriptHoldsActionFile(const char* file) {
        (void)file;
        return false;
    }
    // False when no script was found or called; *result is the function's
    // integer result.
    virtual bool CallForTrack(const ScriptTrackCall& call, int* result) {
        (void)call, (void)result;
        return false;
    }
};

// Null puts the resting answer back.
void SetScriptAnswers(IScriptAnswers* answers);
IScriptAnswers& ScriptAnswers();
