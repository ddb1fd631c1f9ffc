#pragma once
// Connects the script runtime to what lies above or beside it: the pool its
// script objects come from and what a script's purge deletes and releases.
void InstallScriptHooks();
