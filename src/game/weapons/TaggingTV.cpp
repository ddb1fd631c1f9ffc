// The TV programme every TV prop shows: a slide show of frames from the
// clips' dictionaries, tied to the clip's stream in the music player, or
// silent while scripts switch the TVs on.
#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/ZipHashFile.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/weapons/Tagging.h"

namespace {

// A show number is an index into this table, and the entry is the stem from which the clip
// dictionary, frame and stream names are built.
constexpr const char* kShowNames[] = {"Test"};
constexpr int kShowCount = static_cast<int>(sizeof(kShowNames) / sizeof(kShowNames[0]));
constexpr int kVolumeEmitterSmall = 1;
constexpr int kVolumeEmitterMedium = 2;
constexpr uint16_t kTvStreamFade = 200;
// The frame sits a little before the screen's socket.
const CVector kScreenOffset(-0.025f, 0.185f, 0.8f);

// An index outside the table, the unset -1 included, falls back to entry 0.
const char* ShowName(int show) { return kShowNames[show >= 0 && show < kShowCount ? show : 0]; }

bool ClipTxdLoaded(int slot) { return slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr; }

// A slot without streaming info counts as being read, which keeps UpdateTVShow from requesting it.
bool ClipTxdBeingRead(int slot) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
    return info == nullptr || (info->m_status != STREAMSTATE_NOTLOADED && info->m_status != STREAMSTATE_LOADED);
}

// The slot is taken by reference and left at -1, so a second call releases nothing.
void ForgetTxd(int& slot) {
    if (slot >= 0) CStreaming::RemoveTxd(slot);
    slot = -1;
}

}  // namespace

// Dictionaries count clips from 0: show 0, clip 2 gives "TestC2".
void Tagging::ClipTxdName(int show, int clip, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%sC%d", ShowName(show), clip);
}

// The frame number is padded to two digits: frame 5 of clip 2 gives "TestC2_05".
void Tagging::FrameName(int show, int clip, int frame, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%sC%d_%.2d", ShowName(show), clip, frame);
}

// Streams count clips from 1 while dictionaries count from 0, so the sound of dictionary "TestC0"
// is "TestC1.vkx".
uint32_t Tagging::ClipStreamHash(int show, int clip) {
    char name[32];
    std::snprintf(name, sizeof(name), "%sC%d.vkx", ShowName(show), clip + 1);
    return zipHashFile::Hash(name, false);
}

// Forgets the slot numbers without releasing their dictionaries, so UnloadTextures must come first
// when any are held, as in RemoveTVRef. The -1 values make GetNext begin at show 0, clip 0, frame
// 0.
void Tagging::ResetTVData() {
    m_tvRefCount = 0;
    m_pTvTexture = nullptr;
    m_tvShow = m_tvClip = m_tvFrame = -1;
    m_tvFrameTimer = 0.0f;
    m_tvTxdSlot = m_tvNextTxdSlot = -1;
    m_tvStreamHash = 0;
    m_TVsOn = 0;
    MusicPlayer::ms_pOnStreamStart = [] { g_Tagging.RestartTVFrameTimer(); };
}

// The count stops at zero; reaching it releases both dictionaries and then resets the programme.
void Tagging::RemoveTVRef() {
    if (m_tvRefCount > 0) --m_tvRefCount;
    if (m_tvRefCount > 0) return;
    UnloadTextures();
    ResetTVData();
}

void Tagging::UnloadTextures() {
    // The frame belongs to its dictionary, which goes with it.
    m_pTvTexture = nullptr;
    ForgetTxd(m_tvTxdSlot);
    ForgetTxd(m_tvNextTxdSlot);
}

// With read false this only looks the name up in the slot's dictionary. With read true the
// dictionary is made current for CTexture::Read, and the push and pop give the caller's current
// dictionary back afterwards.
CTexture* Tagging::FindTexture(int txdSlot, int show, int clip, int frame, bool read) const {
    if (!ClipTxdLoaded(txdSlot)) return nullptr;
    char name[32];
    FrameName(show, clip, frame, name, sizeof(name));
    if (!read) return CTxdStore::GetDictionary(txdSlot)->FindNamedTexture(name);
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(txdSlot);
    CTexture* texture = CTexture::Read(name);
    CTxdStore::PopCurrentTxd();
    return texture;
}

// Tries the next frame of the clip, then the next clip, then starts over. From clip 0, frame 3 it
// looks for "TestC0_04", then for a slot named "TestC1", and failing both returns to 0, 0, 0. If
// the slot's dictionary is not loaded, no next frame is found and the clip is tried at once.
void Tagging::GetNext(int txdSlot, int, int* show, int* clip, int* frame) const {
    if (*show == -1 || *clip == -1 || *frame == -1) {
        *show = *clip = *frame = 0;
        return;
    }
    if (FindTexture(txdSlot, *show, *clip, *frame + 1, false) != nullptr) {
        ++*frame;
        return;
    }
    char name[32];
    ClipTxdName(*show, *clip + 1, name, sizeof(name));
    if (CTxdStore::HasIndex() && CTxdStore::FindTxdSlot(name, false) >= 0) {
        ++*clip;
        *frame = 0;
        return;
    }
    *show = *clip = *frame = 0;
}

void Tagging::UpdateTVShow() {
    const MusicPlayer& music = MusicPlayer::Player(0);
    const bool holdsOurs =
        music.Current().m_eState != MusicPlayerState::IDLE && music.Current().m_nHash == m_tvStreamHash;
    // Clearing the timer as well lets the steps below run in this update instead of waiting out
    // the frame's remaining time.
    if (m_TVsOn == 0 && !holdsOurs) {
        m_pTvTexture = nullptr;
        m_tvFrameTimer = 0.0f;
    }
    if (m_tvFrameTimer > 0.0f) {
        // Dividing by 50 turns the time step into seconds: a step of 1.0 takes off 0.02.
        m_tvFrameTimer -= CTimer::ms_fTimeStep / 50.0f;
        return;
    }
    // Works on copies: the members keep the old position until the next clip can really start, so
    // each update in between asks for the same clip again.
    int show = m_tvShow, clip = m_tvClip, frame = m_tvFrame;
    GetNext(m_tvTxdSlot, 0, &show, &clip, &frame);
    // Switched-on TVs are silent and need no sound. Otherwise the emitter manager must have chosen
    // this clip's stream and player 0 must have it preloaded, so that picture and sound start
    // together.
    const bool ready = m_TVsOn != 0 || (m_tvStreamHash == StreamedEmitterMgr.m_nStream &&
                                        m_tvStreamHash == music.Current().m_nHash && music.IsPreloadReady());
    if (show != m_tvShow || clip != m_tvClip) {
        // -1 means the coming clip has not been looked up yet; the slot found is then kept while
        // its dictionary loads.
        if (m_tvNextTxdSlot == -1) {
            char name[32];
            ClipTxdName(show, clip, name, sizeof(name));
            m_tvNextTxdSlot = CTxdStore::HasIndex() ? CTxdStore::FindTxdSlot(name, false) : -1;
            // From here SetTVPosition offers the new clip's stream, which is what leads to the
            // preload awaited above.
            m_tvStreamHash = ClipStreamHash(show, clip);
            if (m_tvNextTxdSlot == -1) {
                // No such clip on the disc: the TVs hiss, and the programme
                // asks again in a while rather than every frame.
                MARROWFEN_TRACE("Tagging::UpdateTVShow no clip", show, clip);
                m_tvFrameTimer = kTvFrameSeconds;
                return;
            }
        }
        if (ClipTxdLoaded(m_tvNextTxdSlot) && ready) {
            // The new picture is taken before the old dictionary is released, so m_pTvTexture does
            // not point into one that is gone.
            m_pTvTexture = FindTexture(m_tvNextTxdSlot, show, clip, frame, true);
            if (m_TVsOn == 0) MusicPlayer::Player(0).PlayPreloadedMusic(MUSIC_PRIORITY_EMITTER);
            if (m_tvTxdSlot != -1 && m_tvTxdSlot != m_tvNextTxdSlot) CStreaming::RemoveTxd(m_tvTxdSlot);
            m_tvTxdSlot = m_tvNextTxdSlot;
            m_tvNextTxdSlot = -1;
            m_tvShow = show, m_tvClip = clip, m_tvFrame = frame;
            // Set after PlayPreloadedMusic, because the stream start hook sets this timer to zero.
            m_tvFrameTimer = kTvFrameSeconds;
        } else if (!ClipTxdBeingRead(m_tvNextTxdSlot)) {
            // Also reached when the dictionary is loaded but the sound is not ready yet.
            CStreaming::RequestTxd(m_tvNextTxdSlot, STREAMFLAGS_DONT_DELETE);
        }
        return;
    }
    // Same clip, so dictionary and stream stay and only the picture moves on.
    m_tvFrame = frame;
    m_pTvTexture = FindTexture(m_tvTxdSlot, show, clip, frame, true);
    m_tvFrameTimer = kTvFrameSeconds;
}

// Offers nothing before a clip's stream has been named, nor while the TVs are switched on, as they
// then play silently.
void Tagging::SetTVPosition(CPropAnim* tv) {
    if (tv == nullptr || m_tvStreamHash == 0 || m_TVsOn != 0) return;
    if (!PropPlays(tv, GlobalName::PlayShow)) return;
    CMatrix socket;
    const CVector at =
        G_GetSocketMat(tv, GlobalName::TagLocation.GetValue(), &socket, false) ? socket.pos : tv->GetPosition();
    // The distance is squared and measured to the screen's socket, or to the prop itself if it has
    // none; the emitter is placed at the prop either way.
    const float d2 = (at - CameraService().Position()).MagnitudeSqr();
    GameAudio().SetClosestStreamedEmitter(m_tvStreamHash, d2, tv->GetPosition(), 1.0f, kVolumeEmitterSmall, true,
                                          kTvStreamFade, kTvStreamFade, false);
}

void Tagging::RenderTV(CPropAnim* tv, CMatrix m) {
    if (!PropPlays(tv, GlobalName::PlayShow)) return;
    if (m_pTvTexture != nullptr) {
        // The matrix came by value, so the shift does not reach the caller's copy.
        m.pos = m.pos + kScreenOffset;
        DrawTag(m, m_pTvTexture, CRGBA(128, 128, 128, 255), 0.4f, 0.425f, 1.0f, 0);
        return;
    }
    // Nothing to show yet: the screen hisses.
    MARROWFEN_TRACE("Tagging::Static");
    CVector at = m.pos;
    LoopSoundMgr::Play(&m_staticSound, cSfxAudioManager::ConvertFromString("TV_STATIC"), &at, kVolumeEmitterMedium,
                       0, false, true);
}
