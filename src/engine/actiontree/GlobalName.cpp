/*
 * Defines the global names and sets their texts from the same list, so a new entry gets both
 * steps.
 */
#include "engine/actiontree/GlobalName.h"

#include "base/Trace.h"

#define GLOBAL_NAME_DEFINE(member, text) ActionTreeName GlobalName::member;
GLOBAL_NAME_LIST(GLOBAL_NAME_DEFINE)
#undef GLOBAL_NAME_DEFINE

void GlobalNameInit() {
    MARROWFEN_TRACE("GlobalNameInit");
#define GLOBAL_NAME_SET(member, text) GlobalName::member.SetString(text);
    GLOBAL_NAME_LIST(GLOBAL_NAME_SET)
#undef GLOBAL_NAME_SET
}
