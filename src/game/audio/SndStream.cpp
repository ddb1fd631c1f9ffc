/*
 * Runs a fixed pool of audio stream slots, together with the index files that turn a name's hash
 * into a sub-sound number. A slot loads in one of two ways: it takes a sub-sound from a parent
 * stream opened on a whole sample file, or, when ownRead is set, it reads one item asynchronously
 * into its own buffer and opens that memory as a sound. Both ways step through m_eState. InitClass
 * and Create must come before a load, and Update must keep being called, because it finishes
 * loads, fades, queued pieces and delayed stops.
 */
#include "game/audio/SndStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/SampleContainer.h"
#include "game/audio/AudioMath.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/SoundServices.h"
#include "game/core/SpeechLinks.h"
#include "game/core/ZipHashFile.h"
#include "game/world/Entity.h"
#include "host/PrintableText.h"

// The pool owns its slots: InitClass allocates them and ShutdownClass deletes them, with
// sm_MaxStreams as the length and 0 while the pointer is null.
sndStream* sndStream::sm_Streams = nullptr;
int sndStream::sm_MaxStreams = 0;
ZipFileManager* sndStream::ZipFileMgr = nullptr;

namespace {

constexpr const char* kPlaylist = "audio/PLAYLIST/";
// The kit's bits of a stream: hardware voice, non-blocking open, no tag
// reading, custom roll-off and low memory; then 3D or 2D.
constexpr audiokit::Mode kStreamMode = audiokit::kHardware | audiokit::kNonBlocking | audiokit::kIgnoreTags |
                                       audiokit::kCustomRolloff | audiokit::kLowMemory;
// For a 2D stream, a change no larger than this is not sent to the channel. After 0.5, a total of
// 0.50005 is skipped and 0.51 is sent.
constexpr float kVolumeEpsilon = 0.0001f;
// Update treats a faded level below this as silence, so a fade that ends a rounding error above
// zero still stops the stream.
constexpr float kSilent = 0.000001f;
constexpr float kReverbOff = -10000.0f;

// A sample file several slots share is named once for each fault that
// keeps it from serving.
void SayNotPlayed(const char* path, const std::string& why) {
    // The match is on path and reason together, so the same file is named again if it fails for a
    // different reason.
    static std::vector<std::string> named;
    const std::string said = std::string(path) + ": " + why;
    if (std::find(named.begin(), named.end(), said) != named.end()) return;
    named.push_back(said);
    std::fprintf(stderr, "marrowfen: %s: %s; its streams are not played\n", platform::PrintableText(path).c_str(),
                 why.c_str());
}

// The records of a stream's sample file, read from its head; false (said,
// naming the file) when it is missing or its records do not read.
bool ReadSampleRecords(const char* path, std::vector<audiokit::SubSoundDesc>& out) {
    // Emptied first, so that after a failure the slot has no items and an ownRead load is refused
    // by its range check.
    out.clear();
    const int handle = CFileMgr::OpenFile(path, "rb");
    if (handle < 1) {
        SayNotPlayed(path, CFileMgr::OpenFailure(path));
        return false;
    }
    const int fileSize = CFileMgr::GetFileSize(handle);
    // The fixed header is read on its own because it holds the count that decides how many more
    // bytes are needed.
    uint8_t head[formats::kSampleContainerHeaderSize] = {};
    const char* bad = nullptr;
    std::string why;
    std::vector<formats::SampleInfo> infos;
    if (CFileMgr::Read(handle, reinterpret_cast<char*>(head), sizeof head) != int(sizeof head)) {
        bad = "a truncated sample container header";
    } else {
        // The count is a big-endian word at byte 8. Capping it at one past the limit bounds the
        // allocation whatever the file holds, while the header bytes handed to the reader still
        // carry the uncapped count.
        const uint32_t count = std::min(ByteReader::BE32(head + 8), formats::kSampleContainerMaxSounds + 1);
        const uint64_t size = formats::SampleContainerRecordsSize(count);
        // The file's real size is a second limit, with a negative size taken as 0, so a truncated
        // file gives a shorter buffer rather than space that cannot be filled.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, uint64_t(std::max(fileSize, 0)))));
        // The handle already stands past the header, so those bytes are copied in and only the
        // rest is read. The minimum keeps the copy inside a buffer shorter than the header.
        std::memcpy(bytes.data(), head, std::min(bytes.size(), sizeof head));
        if (bytes.size() > sizeof head) {
            const int rest = static_cast<int>(bytes.size() - sizeof head);
            // A short read empties the buffer, so the reader sees no bytes at all instead of
            // records that are half zeros.
            if (CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data() + sizeof head), rest) != rest) bytes.clear();
        }
        // Null means the records were read; otherwise the result is the text of the fault to
        // print.
        bad = formats::ReadSampleContainerRecords(bytes.data(), bytes.size(), uint64_t(std::max(fileSize, 0)), infos,
                                                  why);
    }
    CFileMgr::CloseFile(handle);
    if (bad != nullptr) {
        SayNotPlayed(path, bad);
        return false;
    }
    out.reserve(infos.size());
    // The order is kept, because an item's position in this list is its sub-sound number, the same
    // number the index files store.
    for (const formats::SampleInfo& s : infos) out.push_back(KitSubSound(s));
    return true;
}

// Whether the game holds its sound: a covering menu or message, or the
// scripts' pause.
bool SoundHeld() {
    // Start asks this before letting a channel sound, so a piece whose load completes behind a
    // menu stays silent. A null gpScreamer counts as no script pause.
    const ISoundServices& services = SoundServices();
    return services.FrontEndPause() || services.CoveringMessage() ||
           (gpScreamer != nullptr && gpScreamer->m_bScriptPaused);
}

}  // namespace

// ---------------------------------------------------------------------------
// Containers

ZipFileManager::~ZipFileManager() {
    // The manager owns the indexes. A speech container has a null one, which delete accepts.
    for (Record& r : m_aZips) delete r.index;
}

bool ZipFileManager::AddZip(const char* indexPath, bool speech) {
    // These refusals come before anything is created, so a null path, a full table or an overlong
    // path leaves the table as it was.
    if (indexPath == nullptr || m_nCount >= kMaxZips || std::strlen(indexPath) > size_t(kMaxPath)) return false;
    zipHashFile* index = nullptr;
    // A speech container has no index to search, yet it still takes a container number.
    if (!speech) {
        index = zipHashFile::Create(indexPath);
        if (index == nullptr) return false;
    }
    // The record is claimed after the index has loaded, so a failed add uses up no container
    // number.
    Record& r = m_aZips[m_nCount++];
    r.index = index;
    std::snprintf(r.path, sizeof r.path, "%s", indexPath);
    return true;
}

bool ZipFileManager::LocateStream(const char* name, unsigned& container, unsigned& first, unsigned& second,
                                  unsigned& third, unsigned& fourth) const {
    return LocateStream(zipHashFile::Hash(name, true), container, first, second, third, fourth);
}

bool ZipFileManager::LocateStream(unsigned hash, unsigned& container, unsigned& first, unsigned& second,
                                  unsigned& third, unsigned& fourth) const {
    // Containers are searched in the order they were added, so the earliest wins when two hold the
    // same hash. The outputs are written on a hit and left alone on a miss.
    for (int i = 0; i < m_nCount; ++i) {
        const zipHashFile* index = m_aZips[i].index;
        if (index == nullptr) continue;
        uint32_t a = 0, b = 0, c = 0, d = 0;
        if (index->Locate(hash, a, b, c, d)) {
            container = unsigned(i);
            first = a;
            second = b;
            third = c;
            fourth = d;
            return true;
        }
    }
    return false;
}

// Combines container and item into one number that tells playing streams apart; a hash found in no
// container gives 0.
unsigned ZipFileManager::GetStreamUniqueId(unsigned hash) const {
    unsigned container = 0, first = 0, second = 0, third = 0, fourth = 0;
    if (!LocateStream(hash, container, first, second, third, fourth)) return 0;
    // Our index's first value is the sub-sound's number (not a byte offset
    // with its low bits free), so it is moved above the container's.
    return container + (first << 8);
}

const char* ZipFileManager::Path(int container) const {
    return container >= 0 && container < m_nCount ? m_aZips[container].path : "";
}

// Forgets the handles without stopping or releasing them, so a caller must first stop the channel
// and release a sound it owns. The file, the buffer and ownRead are untouched, which lets the slot
// load again.
void FMODStream::Free() {
    sound = nullptr;
    channel = audiokit::Channel();
    subSound = -1;
}

// ---------------------------------------------------------------------------
// The pool

sndStream::~sndStream() {
    // The channel is stopped before the sounds behind it are released, and the buffer that reads
    // write into goes last. Kit calls are skipped once the system is gone, but the file is still
    // closed and the memory freed.
    if (m_Stream.channel.IsNull() == false && AudioWii::sm_System != nullptr) m_Stream.channel.Stop();
    if (m_Stream.ownRead) {
        DVDClose(&m_Stream.fileInfo);
        if (m_Stream.sound != nullptr && AudioWii::sm_System != nullptr) m_Stream.sound->Release();
    }
    if (m_pParent != nullptr && AudioWii::sm_System != nullptr) m_pParent->Release();
    delete[] m_Stream.buffer;
}

void sndStream::InitClass(int count) {
    // Clearing any earlier pool first lets this be called again. A negative count makes an empty
    // pool, for which GetStream returns null.
    ShutdownClass();
    sm_MaxStreams = std::max(count, 0);
    sm_Streams = sm_MaxStreams > 0 ? new sndStream[static_cast<size_t>(sm_MaxStreams)] : nullptr;
    ZipFileMgr = new ZipFileManager();
}

void sndStream::ShutdownClass() {
    // This runs the destructor of each slot, which can stop and release kit objects only while
    // AudioWii::sm_System still exists.
    delete[] sm_Streams;
    sm_Streams = nullptr;
    sm_MaxStreams = 0;
    delete ZipFileMgr;
    ZipFileMgr = nullptr;
}

// Expects idle slots: it overwrites the state without stopping a channel or waiting for a read.
// The slot number it hands out matters later, since SetVolume chooses reverb by it.
void sndStream::Begin() {
    for (int i = 0; i < sm_MaxStreams; ++i) {
        sndStream& s = sm_Streams[i];
        s.m_nSlot = i;
        s.m_eState = AUDIO_FREE;
        s.m_nSize = 0;
        s.m_bStopWhenFaded = false;
        s.m_fLastVolume = -1.0f;
        s.m_Stream.startWhenLoaded = false;
    }
}

sndStream* sndStream::GetStream(int i) { return i >= 0 && i < sm_MaxStreams ? &sm_Streams[i] : nullptr; }

bool sndStream::SetZipFile(const char* indexPath, bool speech) {
    return ZipFileMgr != nullptr && ZipFileMgr->AddZip(indexPath, speech);
}

// Worked out afresh at each use, because SetPosition can change m_bPositional between Create,
// loading and Start.
audiokit::Mode sndStream::BaseMode() const { return kStreamMode | (m_bPositional ? audiokit::k3D : audiokit::k2D); }

// Binds the slot to one sample file and one way of loading. An ownRead slot keeps the file open
// and its buffer allocated for later reads. Other slots open a parent stream on the whole file; if
// that fails, m_pParent stays null, which PlayInternal and Append take as a refusal.
void sndStream::Create(const char* container, bool ownRead, bool positional) {
    std::snprintf(m_szSamplePath, sizeof m_szSamplePath, "%s%s.fsb", kPlaylist, container != nullptr ? container : "");
    m_pParent = nullptr;
    m_bPaused = false;
    m_bPositional = positional;
    m_Stream.ownRead = ownRead;
    const bool read = ReadSampleRecords(m_szSamplePath, m_aSubSounds);
    if (ownRead) {
        if (m_Stream.buffer == nullptr) m_Stream.buffer = new uint8_t[kReadBufferSize]();
        // When the file will not open, clearing the list makes the range check in PreloadInternal
        // fail, so no read is queued on an unopened file.
        if (read && !DVDOpen(m_szSamplePath, &m_Stream.fileInfo)) m_aSubSounds.clear();
        return;
    }
    if (!read || AudioWii::sm_System == nullptr) return;
    audiokit::CreateSoundExInfo info;
    info.subSounds = m_aSubSounds.data();
    info.numSubSounds = static_cast<int>(m_aSubSounds.size());
    // No sub-sound is chosen at this point; LoadKitItem asks the parent for the one it needs.
    info.initialSubSound = audiokit::kSubSoundOnDemand;
    FMODMEM();
    audiokit::Sound* parent = nullptr;
    if (AudioWii::sm_System->CreateStream(m_szSamplePath, BaseMode(), &info, &parent) == audiokit::kOk)
        m_pParent = parent;
    FMODMEM();
}

// ---------------------------------------------------------------------------
// Loading

bool sndStream::Locate(const char* name, unsigned hash, unsigned& container, unsigned& first, unsigned& second,
                       unsigned& third, unsigned& fourth) const {
    // A name takes precedence over a hash, and a hash of 0 without a name means there is nothing
    // to look up.
    if (ZipFileMgr == nullptr) return false;
    if (name != nullptr) return ZipFileMgr->LocateStream(name, container, first, second, third, fourth);
    if (hash != 0) return ZipFileMgr->LocateStream(hash, container, first, second, third, fourth);
    return false;
}

// False, the slot freed, when the sub-sound cannot be had.
bool sndStream::LoadKitItem(unsigned first, unsigned third, unsigned fourth, bool looping, bool startWhenLoaded) {
    audiokit::Sound* sub = nullptr;
    if (m_pParent != nullptr) {
        // The mode is set again before the sub-sound is fetched, because the slot may have become
        // positional or flat since Create.
        m_pParent->SetMode(BaseMode());
        m_pParent->GetSubSound(static_cast<int>(first), &sub);
    }
    if (sub == nullptr) {
        FreeRecord();
        m_eState = AUDIO_FREE;
        return false;
    }
    // Opening does not block, so the slot only enters AUDIO_LOADING here. Update polls it and
    // calls Start if startWhenLoaded was set.
    m_Stream.Take(sub, static_cast<int32_t>(first), looping, startWhenLoaded, third, fourth);
    m_eState = AUDIO_LOADING;
    return true;
}

// Loads an item without playing it; once Update reaches AUDIO_LOADED, a separate Start is needed.
// With neither name nor hash, a speech call uses m_nSpeechSlot and m_nSpeechSample, which must be
// set beforehand. A failed lookup returns before the volume, hash or record changes.
bool sndStream::PreloadInternal(const char* name, unsigned hash, float volume, int category, bool looping,
                                bool speech) {
    MARROWFEN_TRACE("sndStream::PreloadInternal", m_nSlot, name != nullptr ? name : "", hash, volume, category,
                    looping, speech);
    // An ownRead slot has no parent, so it gets past this test only with the speech flag.
    if (m_pParent == nullptr && !speech) return false;
    m_nSize = 0;
    unsigned container = 0, first = 0, second = 0, third = 0, fourth = 0;
    uint32_t offset = 0, readLength = 0;
    if (name == nullptr && hash == 0 && speech) {
        // A speech line: its lip-sync entry gives the span of its audio in
        // the sample file, which is one of the file's own items.
        unsigned at = 0, size = 0;
        if (!SpeechLinks().LocateSpeech(m_nSpeechSlot, m_nSpeechSample, at, size)) return false;
        bool found = false;
        for (size_t i = 0; i < m_aSubSounds.size() && !found; ++i) {
            // Offset and size must both match, so a span covering just part of an item is refused.
            if (m_aSubSounds[i].dataOffset != at || m_aSubSounds[i].dataSize != size) continue;
            first = static_cast<unsigned>(i);
            found = true;
        }
        if (!found) {
            static std::atomic<bool> s_Said{false};
            SayOnce(s_Said, "sndStream: a speech line's lip-sync entry points at no item of the speech file");
            return false;
        }
    } else if (!Locate(name, hash, container, first, second, third, fourth)) {
        return false;
    }
    if (m_Stream.ownRead) {
        // A whole item read into the slot's buffer: its samples' bytes.
        if (first >= m_aSubSounds.size()) return false;
        const audiokit::SubSoundDesc& d = m_aSubSounds[first];
        offset = d.dataOffset;
        m_nSize = d.dataSize;
        // Disc reads need a length that is a multiple of 32, so the size is rounded up: 100
        // becomes (100 + 31) & ~31 = 128, and 64 stays 64.
        readLength = (d.dataSize + 31u) & ~31u;
        // The unrounded size is tested as well because rounding can wrap. A size of 0xFFFFFFF0
        // would round to 0 and pass the second test alone.
        if (d.dataSize > kReadBufferSize - 31u || readLength > kReadBufferSize) {
            m_nSize = 0;
            std::fprintf(stderr,
                         "marrowfen: %s: stream item %u (%u bytes) is longer than the %u-byte read buffer; not played\n",
                         platform::PrintableText(m_szSamplePath).c_str(), first, d.dataSize, kReadBufferSize);
            return false;
        }
    }
    // A last volume of -1 lies far from any normal total, so the next comparison sees a change and
    // the volume is sent.
    m_fLastVolume = -1.0f;
    // A fresh VolumeType drops any fader left from the previous piece.
    m_Volume = VolumeType();
    m_nLoadedHash = name != nullptr ? zipHashFile::Hash(name, true) : hash;
    SetVolume(volume, category);
    if (m_Stream.ownRead) {
        m_Stream.Take(nullptr, static_cast<int32_t>(first), looping, false, third, fourth);
        m_Stream.readLength = readLength;
        // The state is set before the read is queued, because ReadFinished marks a read as done
        // only from AUDIO_LOADING. A completion arriving earlier would be lost.
        m_eState = AUDIO_LOADING;
        if (!DVDReadAsyncPrio(&m_Stream.fileInfo, m_Stream.buffer, static_cast<int32_t>(readLength),
                              static_cast<int32_t>(offset), StreamManager::AsyncCallback, DVD_PRIO_NORMAL)) {
            // Not queued: the slot is free again and the caller told.
            FreeRecord();
            m_eState = AUDIO_FREE;
            return false;
        }
        return true;
    }
    if (!LoadKitItem(first, third, fourth, looping, false)) return false;
    return true;
}

// Loads an item and has it start by itself once open, replacing whatever the slot plays. It needs
// the parent stream, so ownRead slots are refused.
bool sndStream::PlayInternal(const char* name, unsigned hash, float volume, int category, bool looping) {
    MARROWFEN_TRACE("sndStream::PlayInternal", m_nSlot, name != nullptr ? name : "", hash, volume, category, looping);
    if (m_pParent == nullptr) return false;
    if (IsPlaying() || IsPaused()) {
        m_bPositional = false;
        // The piece playing gives way (its channel would play on unowned).
        if (!m_Stream.channel.IsNull()) m_Stream.channel.Stop();
        m_Stream.channel = audiokit::Channel();
    }
    // Pieces queued behind the old one go with it.
    m_nAppended = 0;
    m_Volume = VolumeType();
    m_bStopWhenFaded = false;
    SetVolume(volume, category);
    m_nSize = 0;
    unsigned container = 0, first = 0, second = 0, third = 0, fourth = 0;
    if (!Locate(name, hash, container, first, second, third, fourth)) {
        // The sound assertion log discards its text.
        return false;
    }
    m_fLastVolume = -1.0f;
    m_nSize = second;
    m_nLoadedHash = name != nullptr ? zipHashFile::Hash(name, true) : hash;
    if (!LoadKitItem(first, third, fourth, looping, true)) return false;
    return true;
}

// Queues a piece behind the current one, or loads and starts it directly when the slot is idle. No
// volume is passed, so the piece plays at m_fVolume; Stop leaves that at 0, and a caller reusing a
// stopped slot must set it.
bool sndStream::Append(unsigned hash, bool looping, StreamAppendType type, int a, int b) {
    MARROWFEN_TRACE("sndStream::Append", m_nSlot, hash, looping, static_cast<int>(type));
    (void)a;
    (void)b;
    if (m_pParent == nullptr) return false;
    unsigned container = 0, first = 0, second = 0, third = 0, fourth = 0;
    if (!Locate(nullptr, hash, container, first, second, third, fourth)) return false;
    // A slot that is loading or loaded counts as occupied, since its piece is still to be heard
    // and the new one must wait its turn.
    const bool playing = (m_eState == AUDIO_PLAYING_ONCE || m_eState == AUDIO_PLAYING_LOOPED || m_eState == AUDIO_LOADING ||
                          m_eState == AUDIO_LOADED) &&
                         m_Stream.sound != nullptr;
    if (playing) {
        if (m_nAppended >= kMaxAppended) return false;
        Appended& q = m_aAppended[m_nAppended++];
        q.hash = hash;
        q.looping = looping;
        q.first = first;
        q.second = second;
        q.third = third;
        q.fourth = fourth;
        // The piece before it plays to its end and no further; the queued
        // one opens meanwhile.
        if (m_nAppended == 1 && !m_Stream.channel.IsNull()) m_Stream.channel.SetMode(audiokit::kLoopOff);
        // The request is made just to begin opening the sub-sound early. The pointer is not kept,
        // because StartNextAppended fetches it again.
        audiokit::Sound* sub = nullptr;
        m_pParent->GetSubSound(static_cast<int>(first), &sub);
        return true;
    }
    m_nSize = 0;
    m_fLastVolume = -1.0f;
    m_nSize = second;
    m_nLoadedHash = hash;
    if (!LoadKitItem(first, third, fourth, looping, true)) return false;
    return true;
}

void sndStream::ClearAppended(StreamAppendType type) {
    (void)type;
    // Append turned looping off so the current piece would end. With nothing left to follow it, a
    // looped piece gets its loop back; a once-only piece is left alone.
    if (m_nAppended > 0 && m_Stream.looping && !m_Stream.channel.IsNull())
        m_Stream.channel.SetMode(audiokit::kLoopNormal);
    m_nAppended = 0;
}

// The next piece waiting takes the slot at once (the one before has ended).
bool sndStream::StartNextAppended() {
    if (m_nAppended <= 0) return false;
    // Copied out first, because the shift below overwrites entry 0.
    const Appended next = m_aAppended[0];
    // With three waiting, entries 1 and 2 move to 0 and 1 and the count becomes 2. With one
    // waiting, zero bytes move.
    std::memmove(&m_aAppended[0], &m_aAppended[1], sizeof(Appended) * size_t(m_nAppended - 1));
    --m_nAppended;
    m_Stream.channel = audiokit::Channel();
    m_nSize = next.second;
    m_nLoadedHash = next.hash;
    m_fLastVolume = -1.0f;
    if (!LoadKitItem(next.first, next.third, next.fourth, next.looping, true)) return false;
    // The next in line, if any, waits behind this one.
    if (m_nAppended > 0) {
        audiokit::Sound* sub = nullptr;
        m_pParent->GetSubSound(static_cast<int>(m_aAppended[0].first), &sub);
    }
    // If the early request made by Append has already opened the item, it starts within this call,
    // keeping the gap short. Otherwise Update starts it later through startWhenLoaded.
    if (IsPreloaded()) {
        m_eState = AUDIO_LOADED;
        Start();
    }
    return true;
}

void sndStream::CreateSound() {
    if (AudioWii::sm_System == nullptr || m_Stream.subSound < 0 || size_t(m_Stream.subSound) >= m_aSubSounds.size())
        return;
    audiokit::SubSoundDesc d = m_aSubSounds[size_t(m_Stream.subSound)];
    // The record's offset counts from the sample file's data, but the buffer begins at the item
    // itself, so the copy is given offset 0.
    d.dataOffset = 0;
    audiokit::CreateSoundExInfo info;
    info.length = m_Stream.readLength;
    info.subSounds = &d;
    info.numSubSounds = 1;
    audiokit::Sound* sound = nullptr;
    // Opened as 3D whatever the slot's setting; Start sets the mode that fits m_bPositional.
    const audiokit::Mode mode = kStreamMode | audiokit::k3D | audiokit::kOpenMemory;
    if (AudioWii::sm_System->CreateSound(m_Stream.buffer, mode, &info, &sound) != audiokit::kOk) return;
    // The item is the sound's one sub-sound, taken once it has opened.
    m_Stream.sound = sound;
    // Kept separately because Update later points m_Stream.sound at the sub-sound, while this
    // outer sound is the one that must be released.
    m_pOwnSound = sound;
}

// Besides answering, this stores the open state, which Update reads afterwards to tell an error
// from a load still going on. Slots with ownRead get false, as Update polls their sound itself.
bool sndStream::IsPreloaded() {
    if (m_Stream.ownRead || AudioWii::sm_System == nullptr || m_Stream.sound == nullptr) return false;
    audiokit::OpenState state = audiokit::kOpenLoading;
    const audiokit::Result r = m_Stream.sound->GetOpenState(&state);
    m_Stream.openState = state;
    return r == audiokit::kOk && state == audiokit::kOpenReady;
}

// ---------------------------------------------------------------------------
// Playing

bool sndStream::Start() {
    MARROWFEN_TRACE("sndStream::Start", m_nSlot, m_nLoadedHash);
    if (AudioWii::sm_System == nullptr || m_Stream.sound == nullptr) return false;
    m_Stream.sound->SetMode(BaseMode() | (m_Stream.looping ? audiokit::kLoopNormal : audiokit::kLoopOff));
    audiokit::Channel channel;
    // The channel is created paused, so that roll-off, loop points and volume are all in place
    // before anything is heard.
    AudioWii::sm_System->PlaySound(audiokit::kChannelFree, m_Stream.sound, true, &channel);
    m_Stream.startWhenLoaded = false;
    if (channel.IsNull()) {
        // No channel: the slot is freed and the caller told.
        const bool ownRead = m_Stream.ownRead;
        // A sound made from the slot's own buffer is released here; a sub-sound belongs to the
        // parent, so its reference is merely dropped.
        if (ownRead && m_pOwnSound != nullptr) m_pOwnSound->Release();
        m_pOwnSound = nullptr;
        FreeRecord();
        m_bPaused = false;
        m_nAppended = 0;
        m_eState = AUDIO_FREE;
        return false;
    }
    m_Stream.channel = channel;
    if (m_bPositional) AudioMath::SetCustomRollOff(channel, m_eCurve);
    channel.SetPriority(0);
    // Start and end both 0 mean no loop points were given, and the channel's range is left as it
    // is.
    if (m_Stream.looping && (m_Stream.loopStart != 0 || m_Stream.loopEnd != 0))
        channel.SetLoopPoints(m_Stream.loopStart, m_Stream.loopEnd);
    // A piece waits behind this one: it plays through once.
    if (m_nAppended > 0) channel.SetMode(audiokit::kLoopOff);
    m_fLastVolume = -1.0f;
    // Sends the stored volume to the new channel; -1 keeps the current category.
    SetVolume(m_fVolume, -1);
    if (!m_bPaused && !SoundHeld()) channel.SetPaused(false);
    m_bPaused = false;
    m_eState = m_Stream.looping ? AUDIO_PLAYING_LOOPED : AUDIO_PLAYING_ONCE;
    m_nPlayingId = ZipFileMgr != nullptr ? ZipFileMgr->GetStreamUniqueId(m_nLoadedHash) : 0;
    m_nCompletedPlays = 0;
    m_nLastFrame = 0;
    return true;
}

// Clears the record and play counters but not m_eState, which the caller must set. Update relies
// on knowing that the completed plays are zeroed here.
void sndStream::FreeRecord() {
    m_Stream.Free();
    m_Stream.startWhenLoaded = false;
    m_nPlayingId = 0;
    m_nCompletedPlays = 0;
}

// Ends the piece, though the slot may not be free on return. An open or a read still in progress
// cannot be dropped, so the slot waits in AUDIO_STOP_REQUESTED until Update can free it. Volume,
// fader, queue and position are reset either way.
void sndStream::Stop() {
    MARROWFEN_TRACE("sndStream::Stop", m_nSlot);
    m_Stream.startWhenLoaded = false;
    if (!m_Stream.channel.IsNull()) {
        if (AudioWii::sm_System != nullptr) m_Stream.channel.Stop();
        m_Stream.channel = audiokit::Channel();
    }
    m_bPaused = false;
    m_nAppended = 0;
    if (m_Stream.sound != nullptr) {
        if (m_Stream.ownRead) {
            // A sound on an ownRead slot exists only after its read has finished, so it can be
            // released without waiting.
            if (m_pOwnSound != nullptr && AudioWii::sm_System != nullptr) m_pOwnSound->Release();
            m_pOwnSound = nullptr;
            FreeRecord();
            m_eState = AUDIO_FREE;
        } else if (m_eState != AUDIO_LOADING || IsPreloaded()) {
            FreeRecord();
            m_eState = AUDIO_FREE;
        } else {
            // The sub-sound is still opening; Update frees the slot once IsPreloaded reports it
            // ready.
            m_eState = AUDIO_STOP_REQUESTED;
        }
    } else if (m_Stream.ownRead) {
        // With no sound yet, what matters is whether the read has ended. In the first group of
        // states nothing is writing to the buffer any more, so the slot can be freed now.
        switch (m_eState) {
            case AUDIO_READ_DONE:
            case AUDIO_OPENING:
            case AUDIO_LOADED:
            case AUDIO_READ_DONE_STOPPED:
                FreeRecord();
                m_eState = AUDIO_FREE;
                break;
            case AUDIO_FREE:
            case AUDIO_STOP_REQUESTED:
                break;
            default:
                // A read in flight: its completion moves the slot to 9.
                m_eState = AUDIO_STOP_REQUESTED;
                break;
        }
    } else {
        FreeRecord();
        m_eState = AUDIO_FREE;
    }
    m_Volume = VolumeType();
    m_nCategory = 6;
    m_fVolume = 0.0f;
    m_bStopWhenFaded = false;
    m_bPositional = false;
}

void sndStream::Pause() {
    // Without a channel there is nothing to pause, so a slot that is still loading is unaffected.
    if (m_Stream.channel.IsNull()) return;
    m_Stream.channel.SetPaused(true);
    m_bPaused = true;
}

void sndStream::Resume() {
    if (m_Stream.channel.IsNull()) return;
    m_Stream.channel.SetPaused(false);
    m_bPaused = false;
}

void sndStream::FadeOutAndStop(int ms) {
    // A slot that is idle, loading, already stopping or paused is stopped outright instead of
    // faded.
    if (!IsPlaying() || m_eState == AUDIO_LOADING || m_eState == AUDIO_STOP_REQUESTED || m_bPaused) {
        Stop();
        return;
    }
    const auto now = static_cast<int32_t>(CTimer::m_snTimeInMillisecondsPauseMode);
    if (m_Volume.m_pFader != nullptr) {
        // A fade already heading for zero keeps its own timing and ms is ignored; just the stop at
        // its end is added.
        if (m_Fader.m_nDuration != 0 && m_Fader.m_fTo == 0.0f) {
            m_bStopWhenFaded = true;
            return;
        }
        m_Fader.RedirectFade(1.0f, 0.0f, now, ms);
    } else {
        m_Volume.SetFader(&m_Fader, m_fVolume, 0.0f, now, ms);
        // Update copies m_fFade into m_fVolume, so it has to begin at the current level or the
        // volume could jump.
        m_Volume.m_fFade = m_fVolume;
    }
    m_bStopWhenFaded = true;
}

void sndStream::Fade(float to, int now, int ms) { Fade(m_fVolume, to, now, ms); }

void sndStream::Fade(float from, float to, int now, int ms) {
    m_Volume.SetFader(&m_Fader, from, to, now, ms);
    m_Volume.m_fFade = from;
    // A new fade cancels a stop still pending from FadeOutAndStop, so a piece can be brought back
    // up before it ends.
    m_bStopWhenFaded = false;
}

// Keeps the volume as given in m_fVolume and sends the total scaled by category. Because the
// stored value is unscaled, Update can pass it back in on each call without scaling it twice. A
// category of -1 keeps the present one.
void sndStream::SetVolume(float volume, int category) {
    const int slot = m_nSlot;
    float reverb = kReverbOff;
    // Slots 2 to 4 get a reverb level of 0 outside cutscenes, or at any time while the dizzy hook
    // returns true. Other slots stay at kReverbOff.
    if (slot >= 2 && slot <= 4) {
        const bool dizzy = StreamManager::ms_Hooks.dizzyReverb != nullptr && StreamManager::ms_Hooks.dizzyReverb();
        if (dizzy || !CutsceneActivity::ms_bProcessing) reverb = 0.0f;
    }
    m_fVolume = volume;
    if (category != -1) m_nCategory = category;
    const float total = VolumeType::GetTotalVolume(volume, m_nCategory);
    const audiokit::Channel channel = m_Stream.channel;
    float sent = total;
    if (m_bPositional) {
        CVector at = m_vPosition;
        // A live entity overrides the stored point, and its position is read on each call so the
        // sound follows it.
        if (m_pEntity.Get() != nullptr) at = m_pEntity.Get()->GetPosition();
        sent = MapVolume(total);
        AudioMath::Apply3DPositioning(channel, at, CVector(0.0f, 0.0f, 0.0f));
        AudioMath::Apply2DVolume(channel, sent);
        AudioMath::ApplyReverb(channel, reverb);
    } else {
        AudioMath::ApplyReverb(channel, reverb);
        if (std::fabs(total - m_fLastVolume) > kVolumeEpsilon) AudioMath::Apply2DVolume(channel, MapVolume(total));
    }
    if (!channel.IsNull() && std::fabs(total - m_fLastVolume) > kVolumeEpsilon) m_fLastVolume = m_bPositional ? sent : total;
}

void sndStream::SetPosition(CEntity* entity, VolumeTableEnum curve) {
    m_vPosition = CVector(0.0f, 0.0f, 0.0f);
    m_pEntity = entity;
    m_eCurve = curve;
    // A null entity turns positioning off. SetVolume follows the flag from its next call, while
    // the kit's 3D or 2D mode changes at the next load or Start.
    m_bPositional = entity != nullptr;
}

void sndStream::SetPosition(const CVector& position, VolumeTableEnum curve) {
    m_vPosition = position;
    // The entity must be cleared, because SetVolume would prefer its position to the one given
    // here.
    m_pEntity = nullptr;
    m_eCurve = curve;
    m_bPositional = true;
}

// Tells whether the slot is in use rather than audible: loading, opening and waiting to stop all
// count.
bool sndStream::IsPlaying() const {
    switch (m_eState) {
        case AUDIO_PLAYING_ONCE:
        case AUDIO_PLAYING_LOOPED:
        case AUDIO_LOADING:
        case AUDIO_READ_DONE:
        case AUDIO_OPENING:
        case AUDIO_LOADED:
        case AUDIO_READ_DONE_STOPPED:
        case AUDIO_STOP_REQUESTED:
            return true;
        default:
            return false;
    }
}

// Records the outcome of an asynchronous read by changing the state alone, leaving the kit calls
// to Update. A failed read, or one whose stop was requested meanwhile, ends in
// AUDIO_READ_DONE_STOPPED and is freed there. Other states are left unchanged.
void sndStream::ReadFinished(bool ok) {
    if (m_eState == AUDIO_STOP_REQUESTED || (!ok && m_eState == AUDIO_LOADING)) m_eState = AUDIO_READ_DONE_STOPPED;
    else if (m_eState == AUDIO_LOADING) m_eState = AUDIO_READ_DONE;
}

// Counts the passes of the piece playing: a looped piece's position going
// back is a pass completed.
void sndStream::TrackPlays() {
    uint32_t frame = 0;
    if (m_Stream.channel.GetPosition(&frame) != audiokit::kOk) return;
    // A position going from 90000 to 1200 counts as one pass. A pass is missed if the position has
    // overtaken its old value again by the next call.
    if (frame < m_nLastFrame) ++m_nCompletedPlays;
    m_nLastFrame = frame;
}

// Advances the slot: first the fade, then the end of the piece, then loading. The loading steps
// are separate tests rather than one chain, so a slot can go from read done through opening to
// loaded in a single call.
void sndStream::Update() {
    if (IsPlaying()) {
        if (m_Volume.m_pFader != nullptr) {
            m_Volume.UpdateFade();
            m_fVolume = m_Volume.m_fFade;
        }
        // Both conditions are needed: a fader still attached means the fade is running, and a
        // level above kSilent means it did not end in silence.
        if (m_bStopWhenFaded && m_Volume.m_pFader == nullptr && m_fVolume < kSilent) {
            Stop();
        } else {
            SetVolume(m_fVolume, -1);
        }
    } else if (gpScreamer != nullptr && gpScreamer->m_bSoundPaused && m_bPaused) {
        SetVolume(m_fVolume, -1);
    }
    // Worked out after the fade step, since the Stop there may have just freed the slot.
    const bool playingState = m_eState == AUDIO_PLAYING_ONCE || m_eState == AUDIO_PLAYING_LOOPED;
    if (playingState && !m_Stream.channel.IsNull() && AudioWii::sm_System != nullptr &&
        (m_eState == AUDIO_PLAYING_ONCE || m_nAppended > 0)) {
        // A once-only piece, or one with another waiting, is watched for its end. A looped piece
        // with an empty queue does not end by itself and just has its passes counted below.
        bool playing = false;
        const audiokit::Result r = m_Stream.channel.IsPlaying(&playing);
        // A channel that was stolen or whose handle is no longer valid will not sound again, so it
        // counts as ended.
        if (!playing || r == audiokit::kErrInvalidHandle || r == audiokit::kErrChannelStolen) {
            // The piece has ended: the next waiting follows, or the slot
            // is freed.
            ++m_nCompletedPlays;
            if (m_nAppended > 0) {
                if (m_Stream.ownRead && m_pOwnSound != nullptr) m_pOwnSound->Release();
                m_pOwnSound = nullptr;
                m_Stream.channel = audiokit::Channel();
                StartNextAppended();
            } else {
                // Stop clears the count through FreeRecord, so it is saved and put back to let a
                // caller still see that the piece finished.
                const int plays = m_nCompletedPlays;
                Stop();
                m_nCompletedPlays = plays;
            }
        } else {
            TrackPlays();
        }
    } else if (playingState && !m_Stream.channel.IsNull()) {
        TrackPlays();
    }
    // Completes a Stop that came while the sub-sound was still opening.
    if (m_eState == AUDIO_STOP_REQUESTED && !m_Stream.ownRead && IsPreloaded()) {
        FreeRecord();
        m_eState = AUDIO_FREE;
    }
    if (m_eState == AUDIO_LOADING && !m_Stream.ownRead) {
        // IsPreloaded has to run first, because it refreshes the openState tested in the next
        // branch.
        if (IsPreloaded()) {
            m_eState = AUDIO_LOADED;
            if (m_Stream.startWhenLoaded) Start();
        } else if (m_Stream.openState == audiokit::kOpenError) {
            // The item's samples do not read: the slot is freed (a
            // once-only piece so ends).
            FreeRecord();
            m_nAppended = 0;
            m_eState = AUDIO_FREE;
        }
    }
    if (m_eState == AUDIO_READ_DONE && m_Stream.ownRead) {
        // If this makes no sound, the opening step just below finds a null pointer and frees the
        // slot in the same call.
        CreateSound();
        m_eState = AUDIO_OPENING;
    }
    if (m_eState == AUDIO_OPENING && m_Stream.ownRead) {
        audiokit::OpenState state = audiokit::kOpenLoading;
        if (m_Stream.sound == nullptr || m_Stream.sound->GetOpenState(&state) != audiokit::kOk ||
            state == audiokit::kOpenError) {
            // The item does not open: the slot is freed.
            if (m_pOwnSound != nullptr) m_pOwnSound->Release();
            m_pOwnSound = nullptr;
            FreeRecord();
            m_eState = AUDIO_FREE;
        } else if (state == audiokit::kOpenReady) {
            // Playback uses the inner sub-sound, while m_pOwnSound keeps the outer sound for
            // release. If the sub-sound cannot be had, the outer one stays in place.
            audiokit::Sound* sub = nullptr;
            if (m_pOwnSound != nullptr && m_pOwnSound->GetSubSound(0, &sub) == audiokit::kOk && sub != nullptr)
                m_Stream.sound = sub;
            // Nothing starts here: PreloadInternal loads these slots with startWhenLoaded false,
            // so they wait for Start.
            m_eState = AUDIO_LOADED;
        }
    }
    if (m_eState == AUDIO_READ_DONE_STOPPED && m_Stream.ownRead) {
        // The stopped or failed read has completed, so the buffer is free to take another item.
        FreeRecord();
        m_eState = AUDIO_FREE;
    }
}
