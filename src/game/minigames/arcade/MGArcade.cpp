/*
 * Runs an arcade cabinet whose behaviour comes from script callbacks: a GameScreen owns a linked
 * list of layers, and each layer holds sprites that are moved, tested for collisions and handed to
 * their callbacks. Update handles quitting and dialogs, then TickScreen visits the layers in order
 * and calls the screen's callback last. A callback may destroy the cabinet itself, so code after
 * one checks s_pTicking before touching a member again. Textures and sounds are given to scripts
 * as small table indices, valid until the dictionary or bank is unloaded. Start and End bracket
 * the noise raster and the stopping of ambient sound.
 */
#include "game/minigames/arcade/MGArcade.h"
#include "game/minigames/TextKey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "base/MemoryMgr.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "host/Framebuffer.h"
#include "host/gx/RgbaTexture.h"
#include "host/gx/TexCodec.h"

namespace {

constexpr int kArcadeMemId = 8;

// The cabinet whose update is running; a callback that destroys the game
// clears it, and the update stops there.
MGArcade* s_pTicking = nullptr;

}  // namespace

void MGArcade::TextItem::Set(float atX, float atY, const char* text) {
    CopyTextKey(key, text);
    x = atX;
    y = atY;
    count = 0;
}

// Centres the picture on the sprite's position and makes the collision box the whole picture: 64
// by 32 gives an offset of (-32, -16). It overwrites any collision size set before, so a different
// one has to be set afterwards.
void MGArcade::GameSprite::SetSize(float w, float h) {
    size = CVector2D(w, h);
    offset = CVector2D(-0.5f * w, -0.5f * h);
    collisionSize = CVector2D(w, h);
}

void MGArcade::GameSprite::SetText(const char* key) { CopyTextKey(text, key); }

// After SetSize the offset and half size cancel out, leaving the position itself. With another
// offset they don't: position 100, offset 0, size 40 and scale 2 give a centre at 140. Rotation is
// not taken into account.
CVector2D MGArcade::GameSprite::CollisionCentre() const {
    return CVector2D(position.x + offset.x * scale.x + 0.5f * size.x * scale.x,
                     position.y + offset.y * scale.y + 0.5f * size.y * scale.y);
}

bool MGArcade::GameSprite::TestCollision(const GameSprite& other) const {
    const CVector2D a = CollisionCentre(), b = other.CollisionCentre();
    const float largestA = std::max(scale.x, scale.y), largestB = std::max(other.scale.x, other.scale.y);
    // A collision height of 0 marks a circle whose diameter is the collision width, scaled by the
    // larger axis scale. Diameters 10 and 6 at scale 1 reach 8, so centres 5 and 6 apart on the
    // two axes meet, since 61 <= 64.
    if (collisionSize.y == 0.0f && other.collisionSize.y == 0.0f) {
        const float reach = 0.5f * collisionSize.x * largestA + 0.5f * other.collisionSize.x * largestB;
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy <= reach * reach;
    }
    // A circle meets a box as the square around it.
    const auto half = [](const GameSprite& s, float largest) {
        if (s.collisionSize.y == 0.0f) return CVector2D(0.5f * s.collisionSize.x * largest, 0.5f * s.collisionSize.x * largest);
        return CVector2D(0.5f * s.collisionSize.x * s.scale.x, 0.5f * s.collisionSize.y * s.scale.y);
    };
    const CVector2D ha = half(*this, largestA), hb = half(other, largestB);
    // The boxes miss when a gap separates them on either axis; edges that just touch count as a
    // hit.
    return !(a.x + ha.x < b.x - hb.x || b.x + hb.x < a.x - ha.x || a.y + ha.y < b.y - hb.y ||
             b.y + hb.y < a.y - ha.y);
}

// Speeds are advanced before what they drive, so a new acceleration already moves the sprite this
// frame: from rest, acceleration 10 and dt 0.1 give velocity 1 and a move of 0.1. The result
// covers movement alone; a sprite that only turns or grows answers false.
bool MGArcade::GameSprite::Tick(float dt) {
    velocity += dt * acceleration;
    position += dt * velocity;
    rotationSpeed += rotationAcceleration * dt;
    rotation += rotationSpeed * dt;
    scale += dt * scaleSpeed;
    return velocity.x != 0.0f || velocity.y != 0.0f;
}

MGArcade::GameScreen::~GameScreen() {
    while (GameLayer* layer = layers) {
        // The next pointer is taken before the delete that would free it.
        layers = layer->next;
        delete layer;
    }
}

// Takes ownership of the layer and appends it, so layers tick in the order they were added. The id
// is one above the highest in the list: with 0 and 2 present, the new layer gets 3. A null layer,
// such as NewLayer returns when memory runs out, gives -1.
int MGArcade::GameScreen::AddLayer(GameLayer* layer) {
    if (layer == nullptr) return -1;
    int id = 0;
    GameLayer** end = &layers;
    for (; *end != nullptr; end = &(*end)->next) id = std::max(id, (*end)->id + 1);
    layer->id = id;
    layer->next = nullptr;
    *end = layer;
    return id;
}

MGArcade::GameLayer* MGArcade::GameScreen::GetLayer(int id) const {
    for (GameLayer* layer = layers; layer != nullptr; layer = layer->next) {
        if (layer->id == id) return layer;
    }
    return nullptr;
}

bool MGArcade::GameScreen::AddText(float x, float y, const char* key, float p1, float p2) {
    if (textCount >= kMaxTexts) return false;
    TextItem& item = texts[textCount++];
    // Set has to precede the parameters, because it puts the item's count back to 0.
    item.Set(x, y, key);
    item.AddParam(p1);
    item.AddParam(p2);
    return true;
}

void MGArcade::GameScreen::ClearText() {
    for (TextItem& item : texts) item.Clear();
    textCount = 0;
}

// Works out where the screen lands on the display. A 320 by 240 screen at scale 2, without fitting
// or aspect correction, is 640 by 480; an origin of (-160, -120) is scaled too and so centres it.
// The position is added without that scale. Fitting divides by the size, which must then not be 0.
void MGArcade::GameScreen::CalcDispValues() {
    CVector2D s(1.0f, 1.0f);
    if (fitToScreen) s = CVector2D(float(SCREEN_WIDTH) / size.x, float(SCREEN_HEIGHT) / size.y);
    if (CSprite2d::IsWideScreen() && !noAspectCorrection) s.x *= CSprite2d::s_gPAR_x;
    s = CVector2D(s.x * scale.x, s.y * scale.y);
    const float left = 0.5f * float(SCREEN_WIDTH) + position.x + s.x * origin.x;
    const float top = 0.5f * float(SCREEN_HEIGHT) + position.y * CSprite2d::s_gPAR_y + s.y * origin.y;
    displaySize = CVector2D(s.x * size.x, s.y * size.y);
    display = CRect(left, top, left + displaySize.x, top + displaySize.y);
    displayCentre = CVector2D(left + 0.5f * displaySize.x, top + 0.5f * displaySize.y);
    displayScale = s;
}

MGArcade::MGArcade() {
    m_Category = kOther;
    m_Name = ARCADE;
}

MGArcade::~MGArcade() {
    // Tells a TickScreen or Call still on the stack that its object is gone.
    if (s_pTicking == this) s_pTicking = nullptr;
    // Named with its class because a virtual call in a destructor would not reach a derived class
    // anyway.
    MGArcade::End();
}

MGArcade::GameLayer* MGArcade::NewLayer() {
    CStreaming::ImGonnaUseStreamingMemory();
    auto* layer = new (std::nothrow) GameLayer;
    CStreaming::IHaveUsedStreamingMemory();
    return layer;
}

MGArcade* MGArcade::Current() { return CurrentAs<MGArcade>(); }

MGArcade::GameSprite* MGArcade::Sprite(int layer, int index) const {
    GameLayer* found = m_Screen.GetLayer(layer);
    return found != nullptr ? found->Sprite(index) : nullptr;
}

// These flags lie outside the cabinet, so a Start without its End would leave the ambient sound
// stopped for the rest of the game.
void MGArcade::StopAmbiences(bool stop) {
    cSfxAudioManager::Ambience().m_bStoppedByScript = stop;
    EmitterQueue::ms_bStopped = stop;
}

void MGArcade::Start() {
    m_bRunning = true;
    m_bHUD = false;
    m_bCancelConfirm = true;
    StopAmbiences(true);
    CreateRaster();
}

// Can run twice, since the destructor calls it again after a normal end; the raster, dictionary
// and bank steps return at once when they hold nothing.
void MGArcade::End() {
    DestroyRaster();
    StopAmbiences(false);
    m_bRunning = false;
    m_bHUD = false;
    Script_UnloadTXD();
    Script_UnloadBNK();
    UnloadTextures();
    UnloadSounds();
}

bool MGArcade::Script_LoadTXD(const char* name) {
    if (name == nullptr) return false;
    // One dictionary a game: a second load takes the first one's place.
    Script_UnloadTXD();
    CMemIdScope memId(kArcadeMemId);
    char path[128];
    std::snprintf(path, sizeof path, "TXD/Arcade/%s.txd", name);
    const int slot = CTxdStore::AddTxdSlot("agscrtex");
    if (slot < 0) {
        std::fprintf(stderr, "%s: no dictionary slot is free; the cabinet's pictures draw as plain rectangles\n", path);
        return false;
    }
    // A failed load does not stop here: the slot and tables are still set up, the result is false,
    // and Script_GetTextureID answers -1. Script_UnloadTXD later gives the slot back.
    if (!CTxdStore::LoadTxd(slot, path)) {
        std::fprintf(stderr, "%s: the cabinet's texture dictionary cannot be loaded; its pictures draw as plain "
                             "rectangles\n", path);
    }
    CTxdStore::AddRef(slot);
    m_ppArcadeTextures = new (std::nothrow) CTexture*[kMaxTextures]();
    m_pArcadeTextureNames = new (std::nothrow) char[kMaxTextures][32]();
    if (m_ppArcadeTextures == nullptr || m_pArcadeTextureNames == nullptr) {
        delete[] m_ppArcadeTextures;
        delete[] m_pArcadeTextureNames;
        m_ppArcadeTextures = nullptr;
        m_pArcadeTextureNames = nullptr;
        CTxdStore::RemoveTxdSlot(slot);
        return false;
    }
    m_nArcadeDictionary = slot;
    m_nArcadeTextureCapacity = kMaxTextures;
    m_nArcadeTextures = 0;
    return CTxdStore::GetDictionary(slot) != nullptr;
}

// Returns the same index for a name asked for again, so a script may call this each frame. Names
// are compared by their first 31 characters, which is what a table row holds, and the mask plays
// no part in the match.
int MGArcade::Script_GetTextureID(const char* name, const char* mask) {
    if (name == nullptr || m_ppArcadeTextures == nullptr || m_nArcadeDictionary < 0) return -1;
    for (int i = 0; i < m_nArcadeTextures; ++i) {
        if (std::strncmp(m_pArcadeTextureNames[i], name, 31) == 0) return i;
    }
    if (m_nArcadeTextures >= m_nArcadeTextureCapacity) return -1;
    if (CTxdStore::GetDictionary(m_nArcadeDictionary) == nullptr) return -1;
    // Read looks the name up in the current dictionary, so the cabinet's is made current for the
    // call and the previous one restored afterwards.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(m_nArcadeDictionary);
    CTexture* texture = CTexture::Read(name, mask);
    CTxdStore::PopCurrentTxd();
    if (texture == nullptr) return -1;
    const int id = m_nArcadeTextures++;
    m_ppArcadeTextures[id] = texture;
    // The row stays terminated for longer names too: the table was zeroed when allocated, and its
    // last byte is never written.
    std::strncpy(m_pArcadeTextureNames[id], name, 31);
    return id;
}

void MGArcade::Script_UnloadTXD() {
    // The texture table doubles as the sign that a dictionary is held, which is why Script_LoadTXD
    // can call this unconditionally.
    if (m_ppArcadeTextures == nullptr) return;
    for (int i = 0; i < m_nArcadeTextures; ++i) {
        // Textures are given up before the dictionary they were read from is removed.
        if (m_ppArcadeTextures[i] != nullptr) m_ppArcadeTextures[i]->Destroy();
    }
    delete[] m_ppArcadeTextures;
    delete[] m_pArcadeTextureNames;
    m_ppArcadeTextures = nullptr;
    m_pArcadeTextureNames = nullptr;
    if (m_nArcadeDictionary >= 0) {
        CTxdStore::RemoveTxd(m_nArcadeDictionary);
        CTxdStore::RemoveTxdSlot(m_nArcadeDictionary);
    }
    m_nArcadeTextures = 0;
    m_nArcadeTextureCapacity = 0;
    m_nArcadeDictionary = -1;
}

void MGArcade::Script_LoadBNK(const char* name) {
    if (name == nullptr) return;
    Script_UnloadBNK();
    const std::string path = std::string("MINIGAME/") + name + ".bnk";
    cSfxBankManager::WaitForCurrentAsync(false, false, true);
    m_nArcadeBank = cSfxBankManager::GetBankIndex(path.c_str());
    cSfxBankManager::LoadManualBank(m_nArcadeBank, true, false);
    m_pArcadeSounds = new (std::nothrow) uint32_t[kMaxSounds]();
    if (m_pArcadeSounds == nullptr) {
        m_nArcadeBank = 0;
        return;
    }
    m_nArcadeSoundCapacity = kMaxSounds;
    m_nArcadeSounds = 0;
}

// Gives the script an index into m_pArcadeSounds, not the converted sound id. The third different
// name gets 2 and keeps it when asked for again; a full table gives -1.
int MGArcade::Script_GetSoundID(const char* name) {
    if (name == nullptr || m_pArcadeSounds == nullptr) return -1;
    const uint32_t id = cSfxAudioManager::ConvertFromString(name);
    // A script asking each frame must not fill the table.
    for (int i = 0; i < m_nArcadeSounds; ++i) {
        if (m_pArcadeSounds[i] == id) return i;
    }
    if (m_nArcadeSounds >= m_nArcadeSoundCapacity) return -1;
    m_pArcadeSounds[m_nArcadeSounds] = id;
    return m_nArcadeSounds++;
}

void MGArcade::Script_UnloadBNK() {
    if (m_pArcadeSounds == nullptr) return;
    // Needs m_nArcadeBank as loading left it, so the index is cleared after this call.
    cSfxBankManager::UnLoadManualBank(m_nArcadeBank, true, true);
    delete[] m_pArcadeSounds;
    m_pArcadeSounds = nullptr;
    m_nArcadeSounds = 0;
    m_nArcadeSoundCapacity = 0;
    m_nArcadeBank = 0;
}

void MGArcade::Update() {
    if (m_nPlayerNumber == 2 && (m_bCountDown || m_bEnding)) return;
    if (!m_bRunning) return;
    // Done before the dialog checks, so the display values stay current while a box holds the
    // game.
    m_Screen.CalcDispValues();
    if (m_Dialog.IsOpen() && m_Dialog.DialogId() == kExitDialog) {
        if (m_Dialog.GetDialogResponse() == 2) m_bRunning = false;
        return;
    }
    if (DialogBoxType::NumActiveBoxes != 0) return;
    if (m_nPlayerNumber < 2) {
        // The flag still describes the previous tick: it is true if no sprite moved then, and
        // INPUT_B quits; otherwise INPUT_ONE does.
        const UserInput::Type quit = g_bArcadeSplashScreen ? UserInput::INPUT_B : UserInput::INPUT_ONE;
        if (Platform_GetUserInputState_IsBeingPressed(quit, 0)) {
            if (m_bCancelConfirm) {
                m_Dialog.SetDialog(kExitDialog, "EXIT_QUESTION", "EXIT_BUTTONS", UserInput::INPUT_A, UserInput::INPUT_B);
            } else {
                m_bRunning = false;
            }
            return;
        }
    }
    // Assumed true until TickLayer finds a sprite with a velocity and clears it.
    g_bArcadeSplashScreen = true;
    TickScreen();
}

void MGArcade::TickScreen() {
    MGArcade* const previous = s_pTicking;
    s_pTicking = this;
    // The time step counts fiftieths of a second, so a step of 1 gives 0.02 seconds.
    const float dt = CTimer::ms_fTimeStep / 50.0f;
    for (GameLayer* layer = m_Screen.layers; layer != nullptr; layer = layer->next) {
        TickLayer(*layer, dt);
        // Checked before the loop reads layer->next, because a callback that destroyed the game
        // has freed the layers. Comparing the pointer touches no member.
        if (s_pTicking != this) return;
    }
    if (m_Screen.callback.Get() != nullptr && !Call(m_Screen.callback, &dt, 1)) return;
    // Puts back the cabinet that was ticking outside this one, if any.
    if (s_pTicking == this) s_pTicking = previous;
}

// Calls a script function and returns false when the game was destroyed meanwhile; the caller must
// then return without touching the sprite, layer or screen.
bool MGArcade::Call(ScriptFunction& function, const float* args, int count) {
    // The reference is held here for the call: the callback may bind
    // another in its place or end the game, which frees what it held.
    ScriptFunction held(std::move(function));
    held.CallWithNumbers(args, count);
    // Has to come before function is looked at, since that reference may lie in a freed sprite or
    // layer.
    if (s_pTicking != this) return false;
    // An empty slot means the callback bound nothing new, so the old function goes back; a newly
    // bound one is kept.
    if (function.Get() == nullptr) function = std::move(held);
    return true;
}

void MGArcade::TickLayer(GameLayer& layer, float dt) {
    const float id = float(layer.id);
    for (int i = 0; i < layer.count; ++i) {
        GameSprite& sprite = layer.sprites[i];
        if (sprite.Tick(dt)) g_bArcadeSplashScreen = false;
        if (sprite.collision.Get() != nullptr) {
            // Each sprite tests against all others in its layer, so a pair is reported once to
            // each side that has a collision function: sprites 0 and 3 of layer 2 get (2, 0, 2, 3)
            // and (2, 3, 2, 0). Sprites with a higher index have not moved yet this frame when
            // they are tested.
            for (int j = 0; j < layer.count; ++j) {
                if (j == i || !sprite.TestCollision(layer.sprites[j])) continue;
                const float args[4] = {id, float(i), id, float(j)};
                if (!Call(sprite.collision, args, 4)) return;
            }
        }
        if (sprite.update.Get() != nullptr) {
            const float args[3] = {dt, id, float(i)};
            if (!Call(sprite.update, args, 3)) return;
        }
    }
    if (layer.callback.Get() != nullptr) {
        const float args[2] = {dt, id};
        // The result can be ignored because nothing is touched afterwards; TickScreen makes its
        // own check.
        Call(layer.callback, args, 2);
    }
}

void MGArcade::CreateRaster() {
    DestroyRaster();
    auto* texture = new (std::nothrow) CTexture;
    const uint32_t bytes = gx::TexLevelSize(kRasterSide, kRasterSide, GX_TF_RGBA8);
    auto* texels = new (std::nothrow) uint8_t[bytes]();
    // Both allocations are checked together; deleting the one that failed is harmless because it
    // is null. The cabinet then runs without a raster, and FillRaster and DestroyRaster return
    // early.
    if (texture == nullptr || texels == nullptr) {
        delete texture;
        delete[] texels;
        return;
    }
    texture->Create(kRasterSide, kRasterSide, 1, GX_TF_RGBA8);
    texture->SetName("arcade_raster");
    texture->SetPixelDataSize(bytes);
    // The texture takes over the texels here, so they must not be deleted separately from now on.
    texture->SetPixelData(texels, CTexture::PixelDataOwnership::Adopted);
    GXTexObj object{};
    gx::InitRgba8TexObj(&object, texture->GetPixelData(), kRasterSide, kRasterSide);
    texture->SetTexObj(&object, 0);
    gpEffectRaster = texture;
    FillRaster(false);
}

// Fills the raster with random grey. Plain noise uses the grey value as its alpha as well; with
// scan lines, even rows get an alpha of 31 to 34 and odd rows 0 to 3, which makes the stripes.
void MGArcade::FillRaster(bool scanLines) {
    if (gpEffectRaster == nullptr) return;
    uint32_t words[kRasterSide * kRasterSide];
    for (int row = 0; row < kRasterSide; ++row) {
        for (int column = 0; column < kRasterSide; ++column) {
            const auto v = uint8_t(base::Random());
            uint8_t alpha = v;
            if (scanLines) alpha = uint8_t((row % 2 == 0 ? 31 : 0) + (base::Random() & 3));
            words[row * kRasterSide + column] = platform::PackRGBA(v, v, v, alpha);
        }
    }
    gx::WriteRgba8Image(words, kRasterSide, kRasterSide, gpEffectRaster->GetPixelData());
}

void MGArcade::DestroyRaster() {
    if (gpEffectRaster == nullptr) return;
    gpEffectRaster->Destroy();
    delete gpEffectRaster;
    // Cleared so that a second call, or the one at the top of CreateRaster, finds nothing to free.
    gpEffectRaster = nullptr;
}
