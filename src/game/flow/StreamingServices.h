#pragma once
// The stages' answers to what streaming and the model descriptions reach of
// the folders above them, in two sets installed by InstallGameHooks.

// What they read: where streaming looks from, the vehicles' looks, the
// memory clean-up, the population's step after a scene load and the props'
// effects.
void AddStreamingReads();
// The services they call on the area transition, the placement and
// collision stores, the model files' readers, the animation and collision
// models, the render lists (their priority and the draw callbacks) and the
// objects and pickups; tests that stream install these alone.
void AddStreamingServices();
