#pragma once
// A flying projectile's trigger events (the triggers of game/areas), raised
// as it moves and dropped when it goes. game/flow installs the trigger
// manager's answer once at start-up; until then none is raised.
class CProjectile;

class IProjectileTriggers {
public:
    virtual ~IProjectileTriggers() = default;
    virtual void ProjectileTriggerEvents(CProjectile* projectile) { (void)projectile; }
    virtual void ClearProjectileTriggerEvents(CProjectile* projectile) { (void)projectile; }
};

// Null puts the resting answer back.
void SetProjectileTriggers(IProjectileTriggers* triggers);
IProjectileTriggers& ProjectileTriggers();
