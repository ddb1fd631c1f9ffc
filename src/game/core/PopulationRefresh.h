#pragma once
// The population's step after a scene is loaded around a new position (an
// area transition), which streaming's scene load asks for. game/flow
// installs the population's answer once at start-up; until then nothing
// follows.
class IPopulationRefresh {
public:
    virtual ~IPopulationRefresh() = default;
    virtual void PopulationOnAreaTransition() {}
};

// Null puts the resting answer back.
void SetPopulationRefresh(IPopulationRefresh* refresh);
IPopulationRefresh& PopulationRefresh();
