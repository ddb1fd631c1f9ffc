#pragma once
// Checks of the disc's text sources, run after they are copied: a source
// that the game's reader would not read whole fails the build.
namespace tools {
class DiscBuild;

// The adhesion table and the surface data read without a problem.
bool CheckSurfaceTables(DiscBuild& build);
}  // namespace tools
