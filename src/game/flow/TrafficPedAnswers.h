#pragma once
// The peds' answers to what the traffic asks of and tells them (vehicles
// sit below the peds and reach them through game/vehicles/TrafficPeds.h).
class ITrafficPeds;

ITrafficPeds& GameTrafficPeds();
