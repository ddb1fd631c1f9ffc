#pragma once
// interim(game/peds): attitudes; no table is read yet.

class CAttitudes {
public:
    static void Initialise();
    static void Update();
    // interim(game/peds): no table is read, so every type is dispassionate
    // (2) towards every other.
    static int GetAttitude(int fromType, int toType) {
        (void)fromType;
        (void)toType;
        return kDispassionate;
    }
    static constexpr int kDispassionate = 2;
};
