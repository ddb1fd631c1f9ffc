/*
 * Forwards to the installed answers, or to a static object whose replies are all false.
 */
#include "game/core/ScriptAnswers.h"

namespace {

IScriptAnswers sNoScriptAnswers;
IScriptAnswers* sScriptAnswers = &sNoScriptAnswers;

}  // namespace

void SetScriptAnswers(IScriptAnswers* answers) {
    sScriptAnswers = answers != nullptr ? answers : &sNoScriptAnswers;
}
IScriptAnswers& ScriptAnswers() { return *sScriptAnswers; }
