/*
 * Holds the chapter setter, which leaves ms_nInterimChapter as it is.
 */
#include "game/script/SeasonManager.h"

void SeasonManager::SetChapter(int chapter) {}
