#pragma once
// What the front end asks of the game above it (the loading icon, the
// player, the title's music and effects); part of InstallGameHooks.
void InstallFrontEndHooks();
