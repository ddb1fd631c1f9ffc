#pragma once

class CEntity;

class CWorld {
public:
    // interim: the sector grid does not exist yet, so nothing is removed.
    static void Remove(CEntity* entity) { (void)entity; }
};
