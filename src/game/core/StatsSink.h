#pragma once
// Additions to the player's integer statistics from the folders below the
// player's progress (hits, money, punishments, the shops, throwables).
// game/flow installs the statistics' answer (CStats::AddToInt) once at
// start-up; until then none is counted.
class IStatsSink {
public:
    virtual ~IStatsSink() = default;
    virtual void AddToStat(int stat, int amount) { (void)stat, (void)amount; }
};

// Null puts the resting answer back.
void SetStatsSink(IStatsSink* sink);
IStatsSink& StatsSink();
