#pragma once
// The global tuning tree.
// interim(game/actiontree): only the registration of the tuning classes exists
// yet; loading the tree from "Act/Globals.act", lookups and reload callbacks
// come with the tuning tree itself.
class TrackRegistry;

class GlobalButes {
public:
    // Registers the 49 tuning classes into the registry (after the tracks).
    static void RegisterClasses(TrackRegistry& registry);
    // Loads the tuning tree at start-up.
    static void Init();
};
