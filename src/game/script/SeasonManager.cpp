#include "game/script/SeasonManager.h"

#include "base/CallLog.h"

void SeasonManager::SetChapter(int chapter) {
    calllog::Call("SeasonManager::SetChapter", chapter);
}
