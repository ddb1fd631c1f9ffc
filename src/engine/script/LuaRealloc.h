#pragma once
// interim(engine/script): the script runtime's allocator; only its set-up call
// exists.

// Sets up the script allocator's small-block pool; called by InitMemoryMgr
// after the simple heap exists and before the Lua heap is carved.
void LuaReallocInit();
