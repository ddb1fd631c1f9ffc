#include "game/audio/StreamManager.h"

#include "base/Trace.h"

void StreamManager::Init() {}
bool StreamManager::streamInitialise() { return true; }
void StreamManager::Shutdown() {}
bool StreamManager::RegisterZipFile(const char*, bool) { return false; }
bool StreamManager::PreloadStream(const char* name, float volume, unsigned slot, unsigned looping) {
    MARROWFEN_TRACE("StreamManager::PreloadStream", name != nullptr ? name : "", volume, slot, looping);
    return false;
}
bool StreamManager::PlayPreloadedStream(unsigned) { return false; }
void StreamManager::StopStream(int slot) { MARROWFEN_TRACE("StreamManager::StopStream", slot); }
void StreamManager::StopAllStreams() {}
void StreamManager::FadeStream(int, float, unsigned) {}
void StreamManager::PauseStreams() {}
void StreamManager::ResumeStreams() {}
void StreamManager::Service() {}
void StreamManager::ServiceFades() {}
void StreamManager::AsyncCallback(int32_t, DVDFileInfo*) {}
void StreamManager::PrepareForAreaTransition(bool) {}
void StreamManager::EndOfAreaTransition(bool) {}
bool StreamManager::IsStreamLoaded(int) { return false; }
sndStream* StreamManager::GetStream(int) { return nullptr; }
