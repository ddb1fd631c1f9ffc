#pragma once
// The peds' answers to what a targeting system asks of them (the weapons sit
// below the peds and ask through game/weapons/TargetingPeds.h).
class ITargetingPeds;

ITargetingPeds& GameTargetingPeds();
