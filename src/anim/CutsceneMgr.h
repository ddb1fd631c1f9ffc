#pragma once
// interim: the cutscene manager's running flag; cutscenes are still to come.
class CCutsceneMgr {
public:
    static inline bool ms_running = false;
};
