/*
 * Keeps at most one full-screen image, held as a dictionary slot and a texture read from it.
 * SetTexture drops the old image and loads the new one, Render draws it if there is one, and
 * Destroy gives it up and resets both fields.
 */
#include "game/flow/SplashScreen.h"

#include "base/Rect.h"
#include "engine/render/DefinedState.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/flow/TxdPath.h"
#include "game/streaming/TxdStore.h"

int CSplashScreen::m_txdID = -1;
CTexture* CSplashScreen::m_pTexture = nullptr;

void CSplashScreen::SetTexture(const char* dictionary, const char* texture) {
    // The old image goes first, so every early return below leaves no image rather than a stale
    // one.
    Destroy();
    if (dictionary == nullptr || texture == nullptr) return;
    char path[96];
    if (!FormatTxdPath(path, sizeof path, "TXD/%s.TXD", dictionary, "CSplashScreen")) return;
    if (!IsSafeTxdName(texture)) {
        FormatTxdPath(path, sizeof path, "%s", texture, "CSplashScreen");
        return;
    }
    int slot = CTxdStore::FindTxdSlot(dictionary, false);
    if (slot < 0) slot = CTxdStore::AddTxdSlot(dictionary);
    if (slot < 0) return;
    // A dictionary already loaded in the slot is used as it is: loading over
    // it would free textures that others draw with.
    if (CTxdStore::GetDictionary(slot) == nullptr && !CTxdStore::LoadTxd(slot, path)) return;
    // The slot is recorded before the texture is read, so Destroy can still release the dictionary
    // when the texture is not found in it.
    m_txdID = slot;
    CTxdStore::AddRef(slot);
    // The texture is looked up in the current dictionary, so ours is made current for the read and
    // the caller's is put back afterwards.
    CTexDictionary* previous = CTexDictionary::m_current;
    CTxdStore::SetCurrentTxd(slot);
    m_pTexture = CTexture::Read(texture);
    CTexDictionary::SetCurrent(previous);
}

void CSplashScreen::SetSplashRenderStates() {
    DefinedState();
    // With depth testing and depth writing off, the image covers what was drawn before it,
    // whatever its depth.
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(0));
}

void CSplashScreen::Render() {
    if (m_pTexture == nullptr) return;
    SetSplashRenderStates();
    CSprite2d::DrawRect(0.0f, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT), m_pTexture,
                        CRGBA{255, 255, 255, 255}, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

void CSplashScreen::Destroy() {
    if (m_txdID < 0) {
        m_pTexture = nullptr;
        return;
    }
    if (m_pTexture != nullptr) m_pTexture->Destroy();
    m_pTexture = nullptr;
    CTexDictionary* dict = CTxdStore::GetDictionary(m_txdID);
    // The current dictionary must not be left pointing at one that is about to be removed.
    if (dict != nullptr && CTexDictionary::m_current == dict) CTexDictionary::SetCurrent(nullptr);
    CTxdStore::RemoveTxd(m_txdID);
    m_txdID = -1;
}
