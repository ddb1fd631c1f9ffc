#pragma once
// The animation groups as streaming sees them: streaming keeps hierarchies
// as untyped pointers and reaches their groups through its store table,
// whose animation entries these fill (installed by the game's start-up).
struct StreamingStores;

void InstallAnimGroupStores(StreamingStores& stores);
