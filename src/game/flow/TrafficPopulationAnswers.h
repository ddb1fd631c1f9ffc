#pragma once
// The population's and the punishment system's answers to what the ambient
// traffic asks (vehicles sit below the peds and reach them through
// game/vehicles/TrafficPopulation.h).
class ITrafficPopulation;

ITrafficPopulation& GameTrafficPopulation();
