#pragma once
// What the folders below the script runtime ask it to answer: a mission
// condition's script call, and whether a script holds an action tree file
// already (then a ped does not load it again). game/flow installs the
// runtime's answer once at start-up; until then both answers are no.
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
};

// Null puts the resting answer back.
void SetScriptAnswers(IScriptAnswers* answers);
IScriptAnswers& ScriptAnswers();
