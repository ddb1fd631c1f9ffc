/*
 * Holds the helpers the tournament screens call on entry, on input and on leaving. A
 * ScreenDictionary goes through Load, texture reads with ReadTexture, Done, and finally Unload;
 * Load makes its dictionary current and Done brings back the previous one. The pointer helpers
 * work on the cursor state kept in FETitle, while SwitchTo and BlackScreenNow act on the front
 * end's and the camera's shared state.
 */
#include "game/frontend/FETournament.h"

#include <cstdio>
#include <cstring>

#include "base/MemoryMgr.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/camera/CameraManager.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEItem.h"
#include "game/frontend/FEText.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEnd.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

namespace FETournament {

// Every row must be filled: the array size is fixed, so a missing row would compile and leave null
// strings.
const FEGameTypeInfo kGameTypeTable[kGameTypes] = {
    {"ENGLISH", "MGEnglish2P", "gm_english"},     {"SHOOTING", "MGShooting2P", "gm_shooting"},
    {"ART", "MGArt2P", "gm_art"},                 {"MATH", "MGMath2P", "gm_math"},
    {"CONSUMO", "MGSumo2P", "gm_consumo"},        {"GEO", "MGGeography2P", "gm_geo"},
    {"PHOTO", "MGPhotography2P", "gm_photo"},     {"BIOLOGY", "MGBiology2P", "gm_biology"},
    {"CHEM", "MGChem2P", "gm_chem"},              {"MUSIC", "MGMusic2P", "gm_music"},
};

namespace {

constexpr int kMemId = 12;

}  // namespace

bool ScreenDictionary::Load(const char* slotName, const char* file) {
    CMemIdScope memId(kMemId);
    m_nSlot = CTxdStore::FindTxdSlot(slotName, false);
    if (m_nSlot < 0) m_nSlot = CTxdStore::AddTxdSlot(slotName);
    CStreaming::ImGonnaUseStreamingMemory();
    // The result is kept rather than returned at once, so the streaming memory is handed back on
    // failure too.
    const bool loaded = m_nSlot >= 0 && CTxdStore::LoadTxd(m_nSlot, file);
    CStreaming::IHaveUsedStreamingMemory();
    if (!loaded) {
        if (!m_bFaultSaid)
            std::fprintf(stderr, "front end: %s cannot be read; the screen shows without its pictures\n", file);
        m_bFaultSaid = true;
        // A failed load gives up the slot, even one that was found rather than added, and m_nSlot
        // returns to -1 so that Loaded is false and Unload skips the dictionary.
        if (m_nSlot >= 0) CTxdStore::RemoveTxdSlot(m_nSlot);
        m_nSlot = -1;
        return false;
    }
    CTxdStore::AddRef(m_nSlot);
    // The push saves the caller's current dictionary before it is replaced; Done pops it back.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(m_nSlot);
    m_bPushed = true;
    return true;
}

void ScreenDictionary::Done() {
    // The flag pairs each pop with one push, so calling Done again, as Unload does, changes
    // nothing.
    if (m_bPushed) CTxdStore::PopCurrentTxd();
    m_bPushed = false;
}

void ScreenDictionary::Unload(FEItem* const* items, int count) {
    CMemIdScope memId(kMemId);
    Done();
    // The items give up their textures before the dictionary goes, and do so even when no
    // dictionary was loaded. All `count` pointers must be non-null.
    for (int i = 0; i < count; ++i) items[i]->DestroyTexture();
    if (m_nSlot < 0) return;
    if (CTxdStore::GetDictionary(m_nSlot) != nullptr) {
        CTxdStore::RemoveRef(m_nSlot);
        // Asked again because dropping the reference may already have removed the dictionary.
        if (CTxdStore::GetDictionary(m_nSlot) != nullptr) CTxdStore::RemoveTxd(m_nSlot);
    }
    CTxdStore::RemoveTxdSlot(m_nSlot);
    m_nSlot = -1;
}

CTexture* ReadTexture(const char* name, const char* alpha) {
    return alpha != nullptr ? CTexture::Read(name, alpha) : CTexture::Read(name);
}

int ActivePad() { return FETitle::ms_sCursorData[0].active ? 0 : 1; }

CVector2D Placed(float x, float y) {
    return CSprite2d::CreatePointBasedOnAlignment(x, y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}

CVector2D HotSpot() {
    const FECursorInfo& c = FETitle::ms_sCursorData[ActivePad()];
    const CVector2D p = Placed(c.x, c.y);
    const CTexture* t = FETextures::GetFrontEndTexturePtr(FETextures::POINTER1);
    if (t == nullptr) return p;
    // The size is halved in whole texels, so 65 counts as 32. For a 64 by 64 texture at scale 1
    // the hot spot is 1 unit left of the pointer's centre and 16 above it. Player 1's texture is
    // measured for either player.
    const float w = static_cast<float>(static_cast<int>(t->GetWidth() / 2));
    const float h = static_cast<float>(static_cast<int>(t->GetHeight() / 2));
    return CVector2D(p.x - 0.5f * w * CSprite2d::s_gPAR_x + 15.0f, p.y - 0.5f * h * CSprite2d::s_gPAR_y);
}

bool PointerOn(int pad) {
    const Pad* p = CPads::GetPad(pad);
    return p != nullptr && p->GetPointerValid();
}

void SwitchTo(int screen, FrontEndScreen* from) {
    // Set before OnEnter, so a screen that acts on entry, such as FEResumeMPGame, can clear it
    // again.
    FrontEnd::m_bIsInSubMenu = true;
    FrontEnd::m_eCurrentScreen = screen;
    if (screen >= 0 && screen < FrontEndScreenEnum::COUNT && FrontEnd::m_aFrontEndScreens[screen] != nullptr)
        FrontEnd::m_aFrontEndScreens[screen]->OnEnter();
    // The old screen leaves last, so its OnExit runs with the new screen already current and
    // entered. It also runs when `screen` is out of range or has no object.
    if (from != nullptr) from->OnExit();
}

void SetActiveCursor(int pad) {
    // Exactly one cursor ends up active; any pad other than 0 selects cursor 1.
    FETitle::ms_sCursorData[0].active = pad == 0;
    FETitle::ms_sCursorData[1].active = pad != 0;
}

void BlackScreenNow() {
    g_CameraManager.SetScreenFade(0.0f, 0, false);
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    g_CameraManager.SetScreenFade(0.0f, 1, false);
    CSprite2d::DrawRect(0.0f, 0.0f, FEDraw::GetScreenWidth(), FEDraw::GetScreenHeight(), nullptr,
                        CRGBA(0, 0, 0, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

bool Pressed(int type, int pad) {
    return Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(type), pad);
}

void SetKey(FEText& text, const char* key) {
    // `key` must not be null, as strcmp reads it. Comparing first lets a screen call this
    // repeatedly without copying the same key each time.
    if (text.GetText() == nullptr || std::strcmp(text.GetText(), key) != 0) text.SetText(FEText::CopyText(key));
}

}  // namespace FETournament
