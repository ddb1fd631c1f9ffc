#pragma once
// The collectibles as the placement loader and the objects ask of them:
// the collectible a placement stands for (-1 none), whether it has been
// collected and whether it is out to be found yet, and whether it is
// collected by breaking its object (a gnome, a pumpkin, a tombstone), and
// collecting one so (with its message). game/progress answers (part of the
// player's progress, Progress.h); until then no placement is a
// collectible.
class ICollectibles {
public:
    virtual ~ICollectibles() = default;
    virtual short CollectibleIndex(unsigned int placementId) const {
        (void)placementId;
        return -1;
    }
    virtual bool CollectibleCollected(short collectible) const {
        (void)collectible;
        return false;
    }
    virtual bool CollectibleAvailable(short collectible) const {
        (void)collectible;
        return true;
    }
    virtual bool CollectedByBreaking(short collectible) const {
        (void)collectible;
        return false;
    }
    virtual void CollectByBreaking(short collectible) { (void)collectible; }
};

// Null puts the resting answer back.
void SetCollectibles(ICollectibles* collectibles);
ICollectibles& Collectibles();
