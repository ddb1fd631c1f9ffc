#pragma once
// What the animation system reads of a model's clump.
class CAnimHierarchy;
class CClump;

// The animation hierarchy of a clump: the frames below its root are walked
// depth first, a frame carrying a hierarchy is recorded and not descended
// into, and the last one recorded is the answer (null when none).
CAnimHierarchy* GetQvlHierarchy(CClump* clump);
