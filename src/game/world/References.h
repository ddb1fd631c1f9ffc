#pragma once
// interim(game/world): registered references.

class CReferences {
public:
    static void Init();
};
