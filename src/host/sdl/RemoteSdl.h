#pragma once
// The SDL side of the remote library: the keyboard, the mouse and up to two
// game controllers become the remotes and nunchuks of channels 0 and 1.
//
// Channel 0 is the keyboard and mouse (present while the window is) together
// with the first controller; channel 1 is the second controller. Controllers
// come and go with hot-plugging, and so do the channels' connections.
//
// The SDL backend (host/Host.h) uses these: its window thread offers the
// events, its InputFrame makes the frame's samples.
//
// Thread use: the first four calls belong to the thread that runs the SDL
// event loop; RemoteSdlFrame belongs to the thread that reads the pads.
// They share state under a lock.
#include <cstdint>

union SDL_Event;

namespace remote {

// After SDL's video is up: starts the controller and sensor subsystems and
// attaches the keyboard.
void RemoteSdlInit();
// The keyboard and mouse serve channel 0 from now on (part of
// RemoteSdlInit; alone where no controller subsystem is wanted).
void RemoteSdlAttachKeyboard();
// Offers one event; true when it was input for the remotes.
bool RemoteSdlHandleEvent(const SDL_Event& event);
// After each batch of events: passes rumble changes to the controllers.
void RemoteSdlService();
// Before SDL_Quit: closes the controllers and forgets every key held.
void RemoteSdlShutdown();
// The shape of the picture in the window (4:3 or 16:9), so that the pointer
// maps onto the picture and not onto the bars beside it.
void RemoteSdlSetPictureAspect(int width, int height);

// The pointer (-1 to 1 across and down the picture) of a mouse position in
// a window of the given size showing a picture of the given aspect; false
// when the position lies outside the picture.
bool PointerFromWindow(int x, int y, int windowWidth, int windowHeight, float aspect, float* px, float* py);

// Once a frame, before the pads are read: brings the devices up to date and
// makes the samples due up to nowMs (the remote library's clock).
void RemoteSdlFrame(int64_t nowMs);

}  // namespace remote
