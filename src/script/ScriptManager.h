#pragma once

class ScriptManager {
public:
    // interim: the script runtime does not exist yet, so there is nothing to
    // purge at a restart.
    static void Purge() {}
};
