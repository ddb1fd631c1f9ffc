/*
 * Makes, owns and deletes the one current minigame, and loads and frees what the games share.
 * Create destroys the old game, builds the new one through Make and stores it in ms_pCurMinigame;
 * the base constructor loads the shared pictures on the way. A game then fills its own texture and
 * sound arrays with LoadTextures and LoadSounds, addressed by slot. Destroy ends a running game
 * and deletes it, and the base destructor gives back what is still held. The effect proxies are
 * static and outlive every game.
 */
#include "game/minigames/Minigame.h"

#include <cstdio>
#include <new>
#include <string>

#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/hud/HUDComponent.h"
#include "game/minigames/CarnivalBaseballToss.h"
#include "game/minigames/CarnivalDunkTank.h"
#include "game/minigames/CarnivalShooting.h"
#include "game/minigames/CarnivalShooting2P.h"
#include "game/minigames/CarnivalStriker.h"
#include "game/minigames/MGDarts.h"
#include "game/minigames/MGKeepUps.h"
#include "game/minigames/MGLock.h"
#include "game/minigames/SoccerP.h"
#include "game/minigames/LawnMowing.h"
#include "game/minigames/classes/ClassArt.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/minigames/classes/ClassChem.h"
#include "game/minigames/classes/ClassEnglish.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/minigames/classes/ClassMath.h"
#include "game/minigames/classes/MGArt2P.h"
#include "game/minigames/classes/MGEnglish2P.h"
#include "game/minigames/classes/ClassMusic.h"
#include "game/minigames/classes/ClassPhotography2P.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/arcade/MGArcade.h"
#include "game/minigames/race/Race.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr int kRingSize = 4;
constexpr int kTxdFlags = 9;

// The two rings of screen-space effect proxies, made before the game starts
// and gone at exit.
EffectProxySetLocation& Proxy(int player, int index) {
    static EffectProxySetLocation s_Rings[2][kRingSize];
    // The masks keep both subscripts in range: player 3 becomes 1 and index 5 becomes 1. The index
    // mask works only while kRingSize is a power of two.
    return s_Rings[player & 1][index & (kRingSize - 1)];
}

// Each row is a texture name and its mask. The row order is the index order of m_p2PTextures: 0 to
// 2 the numerals, 3 and 4 player one's win pictures, 5 and 6 player two's. The two pictures of a
// player share one mask.
const char* const kTwoPlayerNames[7][2] = {
    {"multi_count_1", "multi_count_1_m"}, {"multi_count_2", "multi_count_2_m"},
    {"multi_count_3", "multi_count_3_m"}, {"multi_win_p1a", "multi_win_p1_m"},
    {"multi_win_p1b", "multi_win_p1_m"},  {"multi_win_p2a", "multi_win_p2_m"},
    {"multi_win_p2b", "multi_win_p2_m"},
};

// Called with true by the base constructor and with false by the destructor, so the pads are in
// minigame mode just as long as a game exists.
void SetPointerSensitivity(bool minigame) {
    for (int pad = 0; pad < 2; ++pad) {
        Pad* p = CPads::GetPad(pad);
        if (p == nullptr) continue;
        if (minigame) {
            p->SetMinigamePointerSensitivity();
        } else {
            p->SetNormalPointerSensitivity();
        }
    }
}

// The game of a number; those whose own classes are not built are inert.
Minigame* Make(int number) {
    using M = Minigame;
    // The nothrow form makes a failed allocation come back as null, which Create reports as false
    // in the same way as a number without a case.
    switch (number) {
        case M::ENGLISH: return new (std::nothrow) ClassEnglish;
        case M::ENGLISH_2P: return new (std::nothrow) MGEnglish2P;
        case M::MATH: return new (std::nothrow) ClassMath;
        case M::GEOGRAPHY: return new (std::nothrow) ClassGeography;
        case M::BIOLOGY: return new (std::nothrow) ClassBiology;
        case M::CHEM: return new (std::nothrow) ClassChem;
        case M::ART: return new (std::nothrow) MGClassArt;
        case M::STRIKER: return new (std::nothrow) CarnivalStriker;
        case M::BALLTOSS: return new (std::nothrow) CarnivalBaseballToss;
        case M::DARTS: return new (std::nothrow) MGDarts;
        case M::LOCK: return new (std::nothrow) MGLock;
        case M::LAWNMOWING: return new (std::nothrow) PLawnMowing;
        case M::SOCCERP: return new (std::nothrow) SoccerP;
        case M::DUNKTANK: return new (std::nothrow) CarnivalDunkTank;
        case M::RACE: return new (std::nothrow) CRace;
        case M::ARCADE: return new (std::nothrow) MGArcade;
        case M::SHOOT: return new (std::nothrow) CarnivalShooting;
        // Both galleries answer 17 and both art games 7.
        case M::SHOOT_2P: return new (std::nothrow) CarnivalShooting2P;
        case M::KEEPUPS: return new (std::nothrow) MGKeepUps;
        case M::PHOTOGRAPHY_2P: return new (std::nothrow) ClassPhotography2P;
        case M::ART_2P: return new (std::nothrow) MGArt2P;
        case M::MUSIC: return new (std::nothrow) ClassMusic;
        default: return nullptr;
    }
}

}  // namespace

// Gives the slot that ReadFrom and DropDictionary take, or -1 when no such dictionary is
// registered. The request is followed at once by a load of everything requested, because callers
// read textures from the slot straight after.
int Minigame::LoadDictionary(const char* name) {
    const int slot = CTxdStore::FindTxdSlot(name, false);
    if (slot < 0) return -1;
    CStreaming::RequestModel(CTxdStore::kFirstStreamIndex + slot, kTxdFlags);
    CStreaming::LoadAllRequestedModels(true);
    return slot;
}

void Minigame::DropDictionary(int slot) {
    if (slot >= 0) CStreaming::RemoveModel(CTxdStore::kFirstStreamIndex + slot);
}

// Texture reads go to the current dictionary, so the slot is made current for this one read and
// the former one is put back afterwards. Push and pop must stay paired; the early return comes
// before the push for that reason.
CTexture* Minigame::ReadFrom(int slot, const char* name, const char* mask) {
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) return nullptr;
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    CTexture* texture = CTexture::Read(name, mask);
    CTxdStore::PopCurrentTxd();
    return texture;
}

Minigame::Minigame() {
    SetPointerSensitivity(true);
    for (int player = 0; player < 2; ++player) {
        m_CurEffectProxyIndex[player] = 0;
        // The screen effects draw in the effect pass after the 2D layer.
        for (int i = 0; i < kRingSize; ++i) Proxy(player, i).m_bRenderPass = true;
    }
    // Without the dictionary the pictures stay null from their initialisers, and the game is still
    // built.
    if (const int slot = LoadDictionary("Hud2PMG"); slot >= 0) {
        for (int i = 0; i < 7; ++i) m_p2PTextures[i] = ReadFrom(slot, kTwoPlayerNames[i][0], kTwoPlayerNames[i][1]);
    }
    if (const int slot = LoadDictionary("MG_Dialog"); slot >= 0) {
        m_pInfoBackgrounds[0] = ReadFrom(slot, "info_screen", nullptr);
        m_pInfoBackgrounds[1] = ReadFrom(slot, "info_screen_w", nullptr);
    }
    // The dialog box is given the array only after it has been filled; both entries are null if
    // MG_Dialog was not found.
    m_Dialog.SetBGTextures(m_pInfoBackgrounds);
}

// Runs after the derived game's own destructor, so only base members may be used here. In each
// group the textures are destroyed before their dictionary is dropped.
Minigame::~Minigame() {
    if (m_pHudElement != nullptr) m_pHudElement->SetVisibility(false);
    for (CTexture*& texture : m_pInfoBackgrounds) {
        if (texture != nullptr) texture->Destroy();
        texture = nullptr;
    }
    // The constructor did not keep the slot, so it is looked up again by name. DropDictionary
    // ignores the -1 of a failed search.
    DropDictionary(CTxdStore::FindTxdSlot("MG_Dialog", false));
    for (CTexture*& texture : m_p2PTextures) {
        if (texture != nullptr) texture->Destroy();
        texture = nullptr;
    }
    DropDictionary(CTxdStore::FindTxdSlot("Hud2PMG", false));
    // A box still open when its game goes must not hold the clock.
    if (m_Dialog.IsOpen()) m_Dialog.Answer(0);
    // Both unload calls return early when their array is already null, so a game may have unloaded
    // its own things before this point.
    UnloadTextures();
    UnloadSounds();
    SetPointerSensitivity(false);
    DestroyAllEffect(0);
}

// A number outside 1 to 22 is refused before anything is touched, so the current game survives a
// bad call. If Make fails, though, the old game is already gone.
bool Minigame::Create(int number) {
    if (number < ENGLISH || number > LAST) return false;
    // The current game goes first: its textures, bank and box are its own.
    if (ms_pCurMinigame != nullptr) Destroy(false);
    MARROWFEN_TRACE("Minigame::Create", number);
    // The old destructor has run by now. Were the new game built first, that destructor would set
    // the pointers back to normal sensitivity and drop the shared dictionaries under it.
    // ms_pCurMinigame is still null during construction, so CurrentName answers 0 there.
    ms_pCurMinigame = Make(number);
    if (ms_pCurMinigame == nullptr) return false;
    MinigameLinks().SuspendPunishment(true);
    return true;
}

void Minigame::Destroy(bool restoreWorld) {
    if (Minigame* game = ms_pCurMinigame) {
        // End is virtual and must be called while the derived object is whole; from the base
        // destructor it would reach only the base version. A game already stopped, for example by
        // SetSuccess, does not get End called here.
        if (game->m_bRunning) game->End();
        // Cleared before the delete, so that anything asking for the current game during
        // destruction finds none instead of a half-destroyed one.
        ms_pCurMinigame = nullptr;
        delete game;
    }
    // The steps from here on run even when there was no game, so Destroy can also be used just to
    // put the world, camera and punishment back.
    if (restoreWorld) MinigameLinks().RestoreWorld();
    g_CameraManager.m_bOverrideFOV = false;
    MinigameLinks().SuspendPunishment(false);
    MinigameLinks().SetObjectiveReminderTime(-1.0f);
}

void Minigame::SetElapsedGameTime(unsigned char hours, unsigned char minutes) {
    const unsigned char h = static_cast<unsigned char>(GameTime().ClockHours() + hours);
    const unsigned char m = static_cast<unsigned char>(GameTime().ClockMinutes() + minutes);
    GameTime().SetClock(h, m);
}

void Minigame::Initialize() {
    MARROWFEN_TRACE("Minigame::Initialize");
    ms_bShowingGrades = false;
    ms_fGradesExitDelay = 0.0f;
    ResetCompletion();
    // Whatever the tables held is overwritten with the defaults, so scores loaded before this call
    // are lost.
    for (int t = 0; t < kTables; ++t) {
        for (int e = 0; e < kEntries; ++e) {
            ms_ArcadeScore[t][e] = ms_ArcadeScoreInit[t][e];
            for (int c = 0; c < kInitials; ++c) ms_ArcadeName[t][e][c] = ms_ArcadeNameInit[t][e][c];
        }
    }
}

void Minigame::SetSuccess() {
    m_bSuccess = true;
    // Clearing the flag makes IsActive false, but the game stays current until Destroy is called.
    m_bRunning = false;
    m_TimerWarningLoop.Release();
}

// The count is both the length of the list and the size of the array, so valid slots run from 0 to
// count - 1. An earlier set is unloaded first. False means that some texture is missing or the
// array could not be made; the textures that were found stay usable, and GameTexture gives null
// for the others.
bool Minigame::LoadTextures(int count, const TexDef* list, const char* dictionary) {
    UnloadTextures();
    if (count <= 0 || list == nullptr) return true;
    m_nTextureDictionary = LoadDictionary(dictionary);
    // The empty parentheses zero the array, so a slot that no entry names reads as null.
    m_ppTextures = new (std::nothrow) CTexture*[size_t(count)]();
    if (m_ppTextures == nullptr) return false;
    m_nTextureCount = count;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const TexDef& def = list[i];
        CTexture* texture = ReadFrom(m_nTextureDictionary, def.name, def.mask);
        // With a count of 3, an entry for slot 3 has nowhere to go: its texture is destroyed again
        // and the entry is reported as missing.
        if (def.slot >= 0 && def.slot < count) {
            m_ppTextures[def.slot] = texture;
        } else if (texture != nullptr) {
            texture->Destroy();
            texture = nullptr;
        }
        if (texture == nullptr) {
            all = false;
            std::fprintf(stderr, "%s: the minigame texture \"%s\" is missing; it is not drawn\n",
                         dictionary != nullptr ? dictionary : "(no dictionary)", def.name != nullptr ? def.name : "");
        }
    }
    return all;
}

// Destroys the textures and nulls the entries but leaves the array itself to the caller. The
// dictionary goes last, after its textures.
void Minigame::UnloadTextures(CTexture** array, int count, int dictionarySlot) {
    if (array == nullptr) return;
    for (int i = 0; i < count; ++i) {
        if (array[i] != nullptr) array[i]->Destroy();
        array[i] = nullptr;
    }
    DropDictionary(dictionarySlot);
}

void Minigame::UnloadTextures() {
    if (m_ppTextures == nullptr) return;
    UnloadTextures(m_ppTextures, m_nTextureCount, m_nTextureDictionary);
    delete[] m_ppTextures;
    // Pointer, count and slot are reset together, since GameTexture checks the first two and the
    // next LoadTextures starts from this empty state.
    m_ppTextures = nullptr;
    m_nTextureCount = 0;
    m_nTextureDictionary = -1;
}

// The bank is loaded even when the list is empty; the list only fills the ids that SoundId looks
// up. A bank named "X" is read from "MINIGAME/X.bnk".
bool Minigame::LoadSounds(int count, const SndDef* list, const char* bank) {
    UnloadSounds();
    const std::string file = std::string("MINIGAME/") + (bank != nullptr ? bank : "") + ".bnk";
    // Bank loading already under way is waited for before this bank is looked up and loaded.
    cSfxBankManager::WaitForCurrentAsync(true, true, true);
    m_nSoundBank = cSfxBankManager::GetBankIndex(file.c_str());
    cSfxBankManager::LoadManualBank(m_nSoundBank, true, false);
    if (count <= 0 || list == nullptr) return true;
    m_pSoundIds = new (std::nothrow) uint32_t[size_t(count)]();
    if (m_pSoundIds == nullptr) return false;
    m_nSoundCount = count;
    for (int i = 0; i < count; ++i) {
        // An entry whose slot is out of range is skipped without lowering the result, unlike in
        // LoadTextures.
        if (list[i].slot >= 0 && list[i].slot < count) {
            m_pSoundIds[list[i].slot] = cSfxAudioManager::ConvertFromString(list[i].name);
        }
    }
    return true;
}

void Minigame::UnloadSounds() {
    // The clock and firework sounds are released on every call, before the bank is unloaded and
    // even if there is no id array.
    for (SFXItemPtr* item : {&m_TimerWarningLoop, &m_TimerWarning, &m_TimerBell, &m_FireworkBang, &m_FireworkWhistle}) {
        item->Release();
    }
    if (m_pSoundIds == nullptr) return;
    cSfxBankManager::UnLoadManualBank(m_nSoundBank, true, true);
    delete[] m_pSoundIds;
    m_pSoundIds = nullptr;
    m_nSoundCount = 0;
    m_nSoundBank = 0;
}

// Hands out the ring's proxies in turn, 0, 1, 2, 3 and then 0 again. The one handed out is first
// cleared of its effect, so a player's fifth effect ends the first if it is still running. A
// pointer kept by a caller therefore controls its own effect only until the ring comes round.
EffectProxySetLocation* Minigame::GetEffectProxy(int player) {
    player &= 1;
    EffectProxySetLocation& proxy = Proxy(player, m_CurEffectProxyIndex[player]);
    proxy.KillEffect();
    m_CurEffectProxyIndex[player] = (m_CurEffectProxyIndex[player] + 1) % kRingSize;
    return &proxy;
}

EffectProxySetLocation* Minigame::SpawnEffect(const char* name, const CVector2D& position, int player, bool) {
    EffectProxySetLocation* proxy = GetEffectProxy(player);
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
    EffectManager::CreateEffect(id, proxy, false);
    // The position is measured from the screen centre: x of -320 lands at 0 and x of 0 at 320. The
    // depth is the shared m_fmarkz.
    proxy->SetLocation(CVector(position.x + 320.0f, position.y + 240.0f * CSprite2d::s_gPAR_y, m_fmarkz), true);
    return proxy;
}

void Minigame::EffectSetLocation(EffectProxySetLocation* proxy, const CVector2D& position) {
    if (proxy != nullptr) proxy->SetLocation(CVector(position.x + 320.0f, position.y + 240.0f, m_fmarkz), true);
}

// Clears one player's four proxies; the ring index is left where it was, as any proxy can be
// reused next.
void Minigame::DestroyAllEffect(int player) {
    for (int i = 0; i < kRingSize; ++i) Proxy(player, i).KillEffect();
}
