#include "game/audio/SndStream.h"

sndStream* sndStream::sm_Streams = nullptr;
int sndStream::sm_MaxStreams = 0;
ZipFileManager* sndStream::ZipFileMgr = nullptr;

ZipFileManager::~ZipFileManager() = default;
bool ZipFileManager::AddZip(const char*, bool) { return false; }
bool ZipFileManager::LocateStream(const char*, unsigned&, unsigned&, unsigned&, unsigned&, unsigned&) const {
    return false;
}
bool ZipFileManager::LocateStream(unsigned, unsigned&, unsigned&, unsigned&, unsigned&, unsigned&) const {
    return false;
}
unsigned ZipFileManager::GetStreamUniqueId(unsigned) const { return 0; }
const char* ZipFileManager::Path(int) const { return ""; }

void FMODStream::Free() {
    sound = nullptr;
    channel = audiokit::Channel();
    subSound = -1;
}

sndStream::~sndStream() = default;
void sndStream::InitClass(int) {}
void sndStream::ShutdownClass() {}
void sndStream::Begin() {}
sndStream* sndStream::GetStream(int) { return nullptr; }
bool sndStream::SetZipFile(const char*, bool) { return false; }
void sndStream::Create(const char*, bool, bool) {}
bool sndStream::PreloadInternal(const char*, unsigned, float, int, bool, bool) { return false; }
bool sndStream::PlayInternal(const char*, unsigned, float, int, bool) { return false; }
bool sndStream::Append(unsigned, bool, StreamAppendType, int, int) { return false; }
void sndStream::ClearAppended(StreamAppendType) {}
bool sndStream::Start() { return false; }
void sndStream::Stop() {}
void sndStream::Pause() {}
void sndStream::Resume() {}
void sndStream::FadeOutAndStop(int) {}
void sndStream::Fade(float, int, int) {}
void sndStream::Fade(float, float, int, int) {}
void sndStream::SetVolume(float, int) {}
void sndStream::SetPosition(CEntity*, VolumeTableEnum) {}
void sndStream::SetPosition(const CVector&, VolumeTableEnum) {}
void sndStream::Update() {}
bool sndStream::IsPlaying() const { return false; }
bool sndStream::IsPreloaded() { return false; }
void sndStream::ReadFinished() {}
