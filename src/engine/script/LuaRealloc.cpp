#include "engine/script/LuaRealloc.h"

// interim(engine/script): the "LuaCommonBlock" pool comes with the script
// runtime.
void LuaReallocInit() {}
