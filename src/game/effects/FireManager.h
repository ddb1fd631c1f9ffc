#pragma once
// interim: fires.

class CFireManager {
public:
    static void Update();
};
