#pragma once
// interim(game/ai): the wrappers that move entities along authored paths;
// none is kept yet, so the world's step only names itself.

class EntityPathWrappers {
public:
    void Update();
};

inline EntityPathWrappers g_EntityPathWrappers;
