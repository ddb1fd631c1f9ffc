/*
 * Logs the chapter number passed in, without storing or checking it.
 */
#include "script/SeasonManager.h"

#include "core/CallLog.h"

void SeasonManager::SetChapter(int chapter) {
    calllog::Call("SeasonManager::SetChapter", chapter);
}
