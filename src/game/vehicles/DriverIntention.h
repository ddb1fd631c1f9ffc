#pragma once
// How hard an AI driver or rider means his wanted direction, which the
// cars' and bikes' pedals follow.

class CEntity;

// His intention's throttle, which carries a race's speed factor (the
// wanted direction itself is a unit); a driver that is no moving ped means
// his direction as far as it reaches, at most fully; none means nothing.
float DriverIntentionStrength(const CEntity* driver);
