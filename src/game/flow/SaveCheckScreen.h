#pragma once
// The start-up save check's frames: while it asks the player something (a
// full disk, damaged data, a failure, the quit question) each frame is drawn
// here on black with the question and its answers, and pad 0 answers. The
// check's usual paths (a save loaded, or nothing saved) ask nothing and
// draw no frame.
class CWiiLoadSave;

namespace savecheck {

void InstallSaveCheckScreen();
// One frame of the check (the hook the check calls); false while the
// controller is not fine (the check then waits on the controller screen).
bool Frame(CWiiLoadSave& manager, bool* a, bool* up, bool* down);
// What the last frame drew (tests and stills): the message key, the upper
// and lower answers' keys and which is chosen (1 upper, 0 lower).
struct Shown {
    const char* message = nullptr;
    const char* upper = nullptr;
    const char* lower = nullptr;
    int option = 0;
};
const Shown& LastShown();
// Draws the question the check's state asks (no frame of its own).
const Shown& DrawQuestion(const CWiiLoadSave& manager);

}  // namespace savecheck
