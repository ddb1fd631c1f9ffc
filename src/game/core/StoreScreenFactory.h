#pragma once
// The store screens, as the clothing catalogue makes and drops them with its
// overlay (game/hud answers; without it there are no screens).
class IStoreScreenFactory {
public:
    virtual ~IStoreScreenFactory() = default;
    virtual void MakeStoreScreens() = 0;
    virtual void DropStoreScreens() = 0;
};

void SetStoreScreenFactory(IStoreScreenFactory* factory);
IStoreScreenFactory* StoreScreenFactory();
