#pragma once
// The animated prop a world-data trigger places: the trigger's prop record
// gives the model, the trigger where and how it stands.
class CPropAnim;
class Trigger;

// Null without a model (or without a description of it) and with the
// prop pool full. A model override other than -1 replaces the prop's model.
CPropAnim* CreatePropFromTrigger(Trigger* trigger, bool doorTransition, int modelOverride, bool hasObstacle);
// The prop a trigger placed; null for none and for a null trigger.
CPropAnim* GetPropFromTrigger(Trigger* trigger);
// Makes the props registered for the current placement file's triggers
// (game/areas/RegisteredAnimProps), each in its placement slot; a trigger
// gone since, or already holding its prop, makes none. How many it made.
int RegisterAnimProps();
