#include "engine/script/LuaRealloc.h"

// interim: the "LuaCommonBlock" pool comes with the script runtime.
void LuaReallocInit() {}
