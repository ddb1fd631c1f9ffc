#pragma once
// interim: the render world; only its box and the cameras added to it.
class CCamera;
struct SAabb { float min[3]; float max[3]; };

class NrWorld {
public:
    static NrWorld* Create(SAabb* box);
    static void AddCamera(CCamera* camera);
    // Test hook: Create fails while set.
    static inline bool ms_bInterimFailCreate = false;
};
