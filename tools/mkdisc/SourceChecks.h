#pragma once
// Checks of the disc's text sources, run after they are copied: a source
// that the game's reader would not read whole fails the build.
namespace tools {
class DiscBuild;

// The adhesion table and the surface data read without a problem.
bool CheckSurfaceTables(DiscBuild& build);
// Every car's colour pairs name colours of the palette.
bool CheckCarCols(DiscBuild& build);
// The object data has a record for every model the town places as an
// object.
bool CheckObjectData(DiscBuild& build);
// The ped type and stat tables read whole, the sample ped's profile among them.
bool CheckPedTables(DiscBuild& build);
// The upgrade and collectibles tables read with nothing passed over.
bool CheckProgressTables(DiscBuild& build);
// The handling table reads whole, with a general record for every vehicle
// description's identifier.
bool CheckHandling(DiscBuild& build);
}  // namespace tools
