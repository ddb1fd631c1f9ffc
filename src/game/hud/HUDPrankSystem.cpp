/*
 * Turns a controller and move into a gesture number and draws that gesture's picture. SetTexture
 * does the table lookup once and keeps the result; Draw fetches the texture by that number every
 * frame and draws nothing when the number is -1 or the texture can't be had.
 */
#include "game/hud/HUDPrankSystem.h"

#include <cmath>

#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/streaming/TxdStore.h"

namespace {

constexpr CRGBA kGestureWhite{255, 255, 255, 255};

// Rows are controllers and columns are moves, so controller 1 with move 2 gives gesture 7. Several
// moves may share one picture.
constexpr int kGestureTable[HUDPrankSystem::kControllers][HUDPrankSystem::kMoves] = {
    {15, 8, 9, 10, 15, 8, 16, 14, 13, 17, 16, 11, 9},
    {6, 0, 7, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1},
    {18, 0, 7, 1, 1, 1, 1, 1, 1, 19, 2, 1, 1},
};

}  // namespace

HUDPrankSystem& HUDPrankSystem::Get() {
    static HUDPrankSystem s_Element;
    return s_Element;
}

int HUDPrankSystem::GestureFor(int controller, int move) {
    if (controller < 0 || controller >= kControllers || move < 0 || move >= kMoves) return -1;
    return kGestureTable[controller][move];
}

void HUDPrankSystem::SetTexture(int controller, int move) {
    m_nController = controller;
    m_nMove = move;
    m_nGesture = GestureFor(controller, move);
}

void HUDPrankSystem::Reset() {
    HUDComponent::Reset();
    m_nController = m_nMove = m_nGesture = -1;
}

CTexture* HUDPrankSystem::GestureTexture(int gesture) {
    // Looked up each time: the shared dictionary may be read again.
    const int slot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) return nullptr;
    // The current dictionary is shared state: the caller's is saved here and must be put back on
    // the way out, so no return may come between push and pop.
    CTxdStore::PushCurrentTxd();
    CTxdStore::SetCurrentTxd(slot);
    CTexture* texture = CTexture::Read(formats::kPrankGestureTextures[gesture]);
    CTxdStore::PopCurrentTxd();
    return texture;
}

void HUDPrankSystem::Draw() {
    if (m_nGesture < 0) return;
    CTexture* texture = GestureTexture(m_nGesture);
    if (texture == nullptr) return;
    // The halved size is cut to whole units before the aspect scale: a width of 65 gives 32, then
    // times s_gPAR_x.
    const float w = std::trunc(0.5f * float(texture->GetWidth())) * CSprite2d::s_gPAR_x;
    const float h = std::trunc(0.5f * float(texture->GetHeight())) * CSprite2d::s_gPAR_y;
    const CVector2D centre =
        CSprite2d::CreatePointBasedOnAlignment(0.0f, 176.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    CSprite2d::DrawRect(centre.x - 0.5f * w, centre.y - 0.5f * h, centre.x + 0.5f * w, centre.y + 0.5f * h, texture,
                        kGestureWhite, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}
