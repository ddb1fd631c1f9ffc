#pragma once
// A fault of an animation file is told once a run, however often the file is
// asked for again (a hierarchy that every model of a list names, a group
// every ped requests). Keyed by the file's name.

// Says the message (printf form, a line of its own) the first time file is
// named since the registries were last reset.
void SayAnimFileFault(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forgets what was said (the registries' reset).
void ForgetAnimFileFaults();
