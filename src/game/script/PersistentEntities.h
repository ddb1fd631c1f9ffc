#pragma once
// interim: persistent entities.

class PersistentEntities {
public:
    static void Update();
    static void Clear();
};
