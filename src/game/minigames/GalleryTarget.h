#pragma once
// The model the two-player shooting gallery's targets take while it runs.

// interim(game/minigames): the two-player gallery is not built, so there is
// no current target model (-1); a gallery target prop is then not made.
inline int GalleryTargetModelIndex() { return -1; }
