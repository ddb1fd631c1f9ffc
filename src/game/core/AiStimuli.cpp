/*
 * Routes stimulus calls to the installed object, which must outlive its use here.
 */
#include "game/core/AiStimuli.h"

namespace {

IAiStimuli sNoAiStimuli;
IAiStimuli* sAiStimuli = &sNoAiStimuli;

}  // namespace

void SetAiStimuli(IAiStimuli* stimuli) { sAiStimuli = stimuli != nullptr ? stimuli : &sNoAiStimuli; }
IAiStimuli& AiStimuli() { return *sAiStimuli; }
