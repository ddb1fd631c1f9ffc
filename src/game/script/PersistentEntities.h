#pragma once
// interim(game/script): persistent entities.

class PersistentEntities {
public:
    static void Update();
    static void Clear();
};
