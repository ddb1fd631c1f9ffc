#pragma once
// Window events for the input layer. The window's thread pumps SDL events;
// a listener installed here sees every event after the platform's own
// handling (closing the window, the reset key), on that thread, together
// with where the 640 x 480 picture lies in the window, so that pointer
// positions can be mapped onto the picture.
#include <SDL.h>

namespace platform {

struct PictureRect {
    int x;
    int y;
    int w;
    int h;
};

using SdlEventListener = void (*)(const SDL_Event& event, const PictureRect& picture);

// Installs the listener (null removes it); returns the previous one.
SdlEventListener SetSdlEventListener(SdlEventListener listener);

}  // namespace platform
