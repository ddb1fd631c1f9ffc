#pragma once
// interim(game/script): persistent entities.

class PersistentEntities {
public:
    static void Update();
    static void Clear();
    // interim(game/script): no progress decides yet; every special instance
    // is created.
    static bool ShouldBeCreated(int id, unsigned int key) {
        (void)id;
        (void)key;
        return true;
    }
};
