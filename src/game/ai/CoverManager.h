#pragma once
// interim: cover points.

class CoverManager {
public:
    static void Init();
    static void Update();
};
