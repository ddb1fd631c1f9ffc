#pragma once
// interim: the frame's render entry ahead of the main loop; only the
// vertex-colour season written before the 3D pass.
extern int iActualSeasonCPV;  // 0, or 1 for the season with bleached vertex colours
