#pragma once
// Connects the script runtime to what lies above or beside it: the pool its
// script objects come from and the streaming system's streamed-script slots.
void InstallScriptHooks();
