#pragma once
// The sound engine's messages about damaged or missing data: each said
// once (per file), on stderr, so that a bank asked for every frame does not
// flood the output.
#include <string>

// Prints "marrowfen: <message>" the first time key is seen.
void SaySoundProblemOnce(const std::string& key, const std::string& message);
// Forgets what was said (tests).
void ForgetSoundProblems();
