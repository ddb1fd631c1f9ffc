#pragma once
// Connects the script runtime to what lies above or beside it: the pool its
// script objects come from, the streaming system's streamed-script slots and
// what a script's purge deletes and releases.
void InstallScriptHooks();
