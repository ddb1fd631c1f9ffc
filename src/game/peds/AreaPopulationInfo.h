#pragma once
// interim: area population settings; set-up only.

class CAreaPopulationInfo {
public:
    static void Init();
};
