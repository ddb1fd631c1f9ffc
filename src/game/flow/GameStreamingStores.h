#pragma once
// The game's stores behind the streaming records: the stores' own calls
// plus what ranks above streaming keeps, the animation system's groups and
// the script runtime's streamed scripts. Installed once at start-up.
void InstallGameStreamingStores();
