#pragma once
// interim: exclusion zones.

class ExclusionManager {
public:
    static void Init();
};
