#pragma once
// interim(game/peds): the ambient population; nobody is spawned yet.

class CPopulation {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update(bool full);
    // interim(game/peds): no ambient population to move between areas yet.
    static void UpdatePopulationOnAreaTransition() {}
};
