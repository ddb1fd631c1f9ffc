#pragma once
// Lends the cutscene manager what it asks of the folders above it.
void InstallCutsceneLinks();
