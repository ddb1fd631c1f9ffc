#pragma once
// interim: handling data is not read yet.

class cHandlingDataMgr {
public:
    static void Initialise();
};
