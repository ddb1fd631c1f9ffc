#pragma once
// The frame's side of the mirrors: the reflected scene drawn through the
// scene camera mirrored in the mirror's plane, and the depth buffer then
// prepared so the normal scene shows the reflection only through the mirror.

// Installs the passes and the clothing screen's test into the reflection
// manager (start-up).
void InstallReflectionPass();
