// The HUD's shared textures when their dictionary lacks one: the others are
// read (the dictionary found whatever the letter case of its name), the
// missing one is named once with the file, and the element that uses it
// draws without it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudTextures.h"
#include "game/hud/HUDTimeCycle.h"
#include "game/hud/Hud.h"
#include "game/streaming/TxdStore.h"

namespace {

TEST(HudTextures, ATextureMissingFromTheDictionaryIsNamedAndLeftOut) {
    std::array<HUDComponent*, CHud::kComponents> saved{};
    for (int i = 0; i < CHud::kComponents; ++i) saved[size_t(i)] = CHud::m_HUDComponentPtrArray[i];
    CTxdStore::Initialise();
    // The dictionary as a damaged disc might hold it: every shared texture
    // but the clock's face.
    const int slot = CTxdStore::AddTxdSlot("HudElems");
    CTexDictionary* dict = CTexDictionary::Create();
    for (const char* name : formats::kHudTextureNames) {
        if (name == nullptr || std::string(name) == "HUD_clock" || dict->FindNamedTexture(name) != nullptr) continue;
        auto* texture = new CTexture();
        texture->SetName(name);
        dict->AddTexture(texture);
    }
    CTxdStore::SetDictionary(slot, dict);

    testing::internal::CaptureStderr();
    CHud::Initialize();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CHud::m_HUDTexturePtrs[HUDTimeCycle::kFaceTexture], nullptr);
    EXPECT_NE(CHud::m_HUDTexturePtrs[HUDTimeCycle::kOverlayTexture], nullptr);
    EXPECT_NE(CHud::m_HUDTexturePtrs[HUDTimeCycle::kMinuteHandTexture], nullptr);
    EXPECT_NE(said.find("TXD/HUDElems.TXD: 1 of the HUD's textures are missing (the first: HUD_clock)"),
              std::string::npos)
        << said;
    // The clock draws its hands and rim without a face.
    CHud::m_HUDComponentPtrArray[HUDTimeCycle::kSlot]->Draw();

    for (CTexture*& t : CHud::m_HUDTexturePtrs) t = nullptr;
    for (int i = 0; i < CHud::kComponents; ++i) CHud::m_HUDComponentPtrArray[i] = saved[size_t(i)];
    CTxdStore::RemoveTxdSlot(slot);
    CTxdStore::DropIndex();
}

}  // namespace
