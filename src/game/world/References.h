#pragma once
// interim: registered references.

class CReferences {
public:
    static void Init();
};
