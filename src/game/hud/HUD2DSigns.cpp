/*
 * Shows a close-up of one of three props as a textured card with text over it. Opening the view
 * finds the player's prop, and Begin maps its model to a sign object whose Setup fills in the
 * card's size, place, text key and dictionary slot. Draw then polls that slot each frame; once the
 * texture is there it moves the card towards the camera and lets the sign print its text. OnClose
 * undoes what opening did, so it must run before ResetState forgets the slot and texture. A null
 * m_pCurrentSign means there is nothing to draw.
 */
#include "game/hud/HUD2DSigns.h"

#include <cmath>
#include <cstdio>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudMenus.h"
#include "game/core/ModelIndices.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/HUDStreamedTxd.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/world/Entity.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

constexpr CRGBA kCardColour{215, 215, 215, 255};
constexpr CRGBA kBoardText{96, 96, 96, 255};
constexpr CRGBA kCardText{52, 34, 11, 255};
constexpr int kCloseSound = 1;

// Squaring the fade makes the text come in slowly at first: scale 192 at fade 0.5 gives 48, and at
// 1.0 the full 192. The scale must stay within 255 to fit the byte.
uint8_t FadeAlpha(int scale, float fade) { return uint8_t(std::trunc(float(scale) * fade * fade)); }

// The numbers are queued first because FormatText uses them up in order. max must not exceed
// kTextMax, the size of the local buffer.
void PrintSignText(float x, float y, const char16_t* format, std::initializer_list<float> numbers, int max) {
    char16_t text[HUD2DSigns::kTextMax];
    for (float n : numbers) CFont::AddFormatParamNum(n);
    CFont::FormatText(text, format, max);
    CFont::PrintString(x, y, text, true);
}

}  // namespace

void HUD2DSigns::CSign::DrawTexts(int alphaScale, const CRGBA& colour, float wrap, float textY, const char* exitKey,
                                  float exitY) {
    // Steps once per drawn frame, so the text reaches full strength after about 20 frames. Setup
    // puts it back to 0.
    m_fFade = std::fmin(m_fFade + 0.05f, 1.0f);
    const uint8_t alpha = FadeAlpha(alphaScale, m_fFade);
    CFont::Reset();
    CFont::SetDropShadow(0, CRGBA(0, 0, 0, alpha));
    CFont::SetColor(CRGBA(colour.red, colour.green, colour.blue, alpha));
    CFont::SetJustification(JustificationEnum::CENTRE);
    if (m_nTextKey != 0) {
        CFont::SetScale(TextSizeEnum::GENERIC);
        CFont::SetCentreSize(wrap);
        PrintSignText(320.0f, textY, TextManager::Get(m_nTextKey), {}, kTextMax);
    }
    CFont::SetScale(TextSizeEnum::SMALL);
    PrintSignText(0.5f * float(SCREEN_WIDTH), exitY, TextManager::Get(exitKey), {}, kTextMax);
}

// Treats random as a 31-bit fraction, so it must not be negative. With a count of 5 and random
// 2^30, (2^30 * 4) >> 31 is 2, which picks card 3; the largest draw gives 4. The product needs 64
// bits.
int HUD2DSigns::CCardSign::PickCard(int32_t random, int keyCount) {
    if (keyCount <= 0) return 0;
    return 1 + int((int64_t(random) * int64_t(keyCount - 1)) >> 31);
}

// The text key is cleared first and the dictionary is requested last, so a count of 0 or less
// fails without requesting anything.
bool HUD2DSigns::CCardSign::Setup(float& halfWidth, float& halfHeight, CVector& position, int& dictionarySlot,
                                  const CEntity* prop) {
    m_fFade = 0.0f;
    m_nTextKey = 0;
    halfWidth = 0.4f;
    halfHeight = 0.2f;
    position = prop->GetPosition();
    m_nCard = PickCard(base::Random(), m_nKeyCount);
    // No card to show: the view closes instead of waiting on a key that
    // cannot exist.
    if (m_nCard == 0) return false;
    char key[16];
    std::snprintf(key, sizeof key, m_pKeyFormat, m_nCard);
    m_nTextKey = HashUCstring(key);
    dictionarySlot = HUDStreamedTxd::Request(m_pDictionary, false);
    return dictionarySlot != -1;
}

void HUD2DSigns::CCardSign::Draw() {
    DrawTexts(192, kCardText, m_fWrap, m_fTextY, m_pExitKey, m_fExitY);
    CFont::DrawFonts();
}

bool HUD2DSigns::CBulletinBoard::Setup(float& halfWidth, float& halfHeight, CVector& position, int& dictionarySlot,
                                       const CEntity* prop) {
    m_fFade = 0.0f;
    m_nTextKey = 0;
    m_nMessageCount = m_nCurrent = 0;
    halfWidth = 0.47f;
    halfHeight = CSprite2d::IsWideScreen() ? 0.3f : 0.4f;
    CMatrix socket;
    // The card starts from the prop's "Sign" socket rather than the prop's own position; without
    // that socket the setup fails.
    if (!G_GetSocketMat(prop, HashUCstring("Sign"), &socket, false)) return false;
    position = socket.pos;
    LoadMessages();
    dictionarySlot = HUDStreamedTxd::Request(BulletinBoard().TextureHash(), false);
    return dictionarySlot != -1;
}

void HUD2DSigns::CBulletinBoard::LoadMessages() {
    m_nMessageCount = m_nCurrent = 0;
    BulletinBoard().GetMessages(m_aMessages, m_nMessageCount, m_nCurrent);
    // A count out of range is treated as an empty board. This check must come before the clamp
    // below, which then gives -1 for an empty board and 2 for index 3 of 3.
    if (m_nMessageCount < 0 || m_nMessageCount > IBulletinBoard::kMaxMessages) m_nMessageCount = 0;
    if (m_nCurrent >= m_nMessageCount) m_nCurrent = m_nMessageCount - 1;
}

void HUD2DSigns::CBulletinBoard::HandleInput() {
    IStoreServices& frontEnd = StoreServices();
    if (!frontEnd.IsInputReady() || m_nMessageCount <= 0) return;
    const bool right = frontEnd.IsRightDown(), left = frontEnd.IsLeftDown();
    if (!right && !left) return;
    // Right wins when both are down. With three messages, right from 2 goes to 0 and left from 0
    // goes to 2. A single message stays put and only the sound plays.
    if (right) m_nCurrent = m_nCurrent + 1 >= m_nMessageCount ? 0 : m_nCurrent + 1;
    else m_nCurrent = m_nCurrent <= 0 ? m_nMessageCount - 1 : m_nCurrent - 1;
    if (m_nMessageCount > 1) frontEnd.SetActionPerformedRepeatable(0);
    frontEnd.PlayFeedbackSound();
}

void HUD2DSigns::CBulletinBoard::SetCurrentMessageAsRead() {
    if (m_nCurrent >= 0 && m_nCurrent < m_nMessageCount) BulletinBoard().SetMessageRead(m_aMessages[m_nCurrent], true);
}

void HUD2DSigns::CBulletinBoard::Draw() {
    // Input comes first so that the text, the counter and the read mark of this frame all refer to
    // the same message.
    HandleInput();
    const bool any = m_nCurrent >= 0 && m_nCurrent < m_nMessageCount;
    m_nTextKey = any ? BulletinBoard().MessageKeyHash(m_aMessages[m_nCurrent]) : 0;
    const float pY = CSprite2d::s_gPAR_y;
    DrawTexts(215, kBoardText, 300.0f, 100.0f, "BB_EXIT", 370.0f * pY);
    CFont::SetJustification(JustificationEnum::RIGHT);
    // Queued only after DrawTexts, whose own FormatText calls would otherwise use these numbers
    // up. An empty board has index -1 and so counts 0 of 0.
    CFont::AddFormatParamNum(float(m_nCurrent + 1));
    CFont::AddFormatParamNum(float(m_nMessageCount));
    CFont::FormatText(m_acCounter, TextManager::Get("BB_NMSGS"), 16);
    CFont::PrintString(0.5f * float(SCREEN_WIDTH) + 140.0f, 395.0f * pY, m_acCounter, true);
    CFont::DrawFonts();
    SetCurrentMessageAsRead();
}

HUD2DSigns::HUD2DSigns()
    : m_FortuneTeller("FortuneCard", "FT_%03d", "FT_EXIT", 400.0f, 185.0f, 290.0f),
      m_Globe("GlobeCard", "GLB_%03d", "GLB_EXIT", 470.0f, 160.0f, 300.0f) {}

void HUD2DSigns::Reset() {
    HUDComponent::Reset();
    ResetState();
}

// Only forgets the slot and the texture pointer; giving them back is OnClose's work.
void HUD2DSigns::ResetState() {
    m_pProp = nullptr;
    m_nTxdSlot = -1;
    m_pCardTexture = nullptr;
    m_fApproach = 0.0f;
    m_nWaitFrames = 0;
}

void HUD2DSigns::OnOpen() {
    // Paired with the restore in OnClose, under the same slot.
    CHud::SaveHudComponentsVisibility(kSlot);
    ResetState();
    // The prop the player interacts with: the one he uses, else the one
    // his tree has just picked to use (a sign is read where it stands, not
    // taken up).
    const CPed* player = FindPlayerPed();
    const CEntity* prop = player != nullptr ? player->GetPropContextEntity(0) : nullptr;
    if (prop == nullptr && player != nullptr) prop = player->GetPropContextEntity(1);
    Begin(prop);
}

bool HUD2DSigns::Begin(const CEntity* prop) {
    m_pProp = prop;
    m_pCurrentSign = nullptr;
    // No prop gives -1, and the model >= 0 tests below keep that from matching a model index that
    // is itself -1.
    const int model = prop != nullptr ? prop->m_nModelIndex : -1;
    if (model >= 0 && model == MI_2DSIGN) {
        m_pCurrentSign = &m_BulletinBoard;
    } else if (model >= 0 && model == MI_FORTUNE_TELLER) {
        // Copied before Setup runs, since Setup picks the card from this count.
        m_FortuneTeller.m_nKeyCount = m_nFortuneTellerKeys;
        m_pCurrentSign = &m_FortuneTeller;
    } else if (model >= 0 && model == MI_GLOBE) {
        m_Globe.m_nKeyCount = m_nGlobeKeys;
        m_pCurrentSign = &m_Globe;
    }
    if (m_pCurrentSign == nullptr ||
        !m_pCurrentSign->Setup(m_fHalfWidth, m_fHalfHeight, m_CardPosition, m_nTxdSlot, prop)) {
        if (m_bVisible) SetVisibility(false);
        else OnClose();
        return false;
    }
    CTimer::StartUserPause();
    return true;
}

void HUD2DSigns::OnClose() {
    // The GPU may still be reading the card's texture, so it has to finish before the texture is
    // destroyed.
    cGu::WaitUntilIdle();
    CHud::RestoreHudComponentsVisibility(kSlot);
    if (m_pCurrentSign != nullptr) m_pCurrentSign->Close();
    if (m_pCardTexture != nullptr) m_pCardTexture->Destroy();
    m_pCardTexture = nullptr;
    HUDStreamedTxd::Release(m_nTxdSlot);
    m_pCurrentSign = nullptr;
    m_pProp = nullptr;
    CTimer::EndUserPause();
}

void HUD2DSigns::DrawCard() const {
    const CVector target = g_CameraManager.GetPosition() + g_CameraManager.GetForward();
    // Blends from the prop (approach 0) to a point ahead of the camera (approach 1). The corners
    // use the camera's axes, so the card faces the viewer all the way.
    const CVector c = target * m_fApproach + m_CardPosition * (1.0f - m_fApproach);
    // The negated half width puts corner 0, where the texture's u is 0, on the GetRight() side;
    // flipping the sign would mirror the picture.
    const CVector r = g_CameraManager.GetRight() * -m_fHalfWidth;
    const CVector u = g_CameraManager.GetUp() * m_fHalfHeight;
    const CVector corners[4] = {c + u - r, c + u + r, c - u + r, c - u - r};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const uint8_t alpha = uint8_t(std::trunc(255.0f * m_fApproach));
    // With depth test and write off, the card shows over the world even while it is still at the
    // prop. Each of the three pushes needs its pop below.
    NrRenderer::PushAndSetRenderState(QVLRS_ZWRITE, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::PushAndSetRenderState(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    NrRenderer::DrawTri3dBegin(m_pCardTexture, nullptr, 0);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        NrRenderer::DrawVertex3dSetAll(corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], kCardColour.red,
                                       kCardColour.green, kCardColour.blue, alpha);
    }
    NrRenderer::DrawTri3dEnd();
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
    NrRenderer::PopRenderState();
}

void HUD2DSigns::Draw() {
    if (m_pCurrentSign == nullptr) return;
    CTimer::StartUserPause();
    if (m_pCardTexture == nullptr) {
        m_pCardTexture = HUDStreamedTxd::First(m_nTxdSlot);
        if (m_pCardTexture == nullptr) {
            // A dictionary that never arrives would hold the game paused
            // for good.
            if (++m_nWaitFrames >= kDictionaryWaitFrames) {
                std::fprintf(stderr, "HUD2DSigns: the card's dictionary did not load in %d frames; the view closes\n",
                             kDictionaryWaitFrames);
                SetVisibility(false);
            }
            return;
        }
    }
    // Halves the remaining distance each frame: 0.5, 0.75, 0.875 and so on. The snap to exactly 1
    // comes on the 18th step, and the equality test for B below depends on it; earlier releases of
    // B are ignored.
    m_fApproach = std::fabs(m_fApproach - 1.0f) <= kArrived ? 1.0f : m_fApproach + 0.5f * (1.0f - m_fApproach);
    DrawCard();
    m_pCurrentSign->Draw();
    if (m_fApproach == 1.0f && Platform_GetUserInputState_IsBeingReleased(UserInput::INPUT_B, 0)) {
        if (gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(kCloseSound, 1);
        HudMenus().InhibitInput();
        SetVisibility(false);
    }
}
