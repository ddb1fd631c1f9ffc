// The sample disc's carried-weapon table: a townsperson made once the
// slingshot has streamed in carries it on the pelvis by its grip, drawn
// from the streamed model, and a strong hit knocks it off as a projectile.
#include <gtest/gtest.h>

#include "formats/AnimFiles.h"
#include "formats/WeaponAccessoryTable.h"
#include "game/anim/AnimationManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponAccessoryManager.h"
#include "writers/formats/SampleKinds.h"
#include "StreetView.h"

namespace {

class SampleCarriedWeapons : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation model lists of the peds and the
        // objects (the weapons among them) before the level names them.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            StartAnimationModelLists();
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
        }));
        CProjectileInfo::Initialise();
    }
    void TearDown() override {
        CProjectileInfo::RemoveAllProjectiles();
        g_WeaponAccessoryManager.Reset();
        StreetView::TearDown();
    }
};

TEST_F(SampleCarriedWeapons, TheTownsfolkCarryTheirSlingshotOnThePelvis) {
    testing::internal::CaptureStderr();
    g_WeaponAccessoryManager.LoadWeaponAccessoryFile(formats::kWeaponAccessoryTableFile);
    g_WeaponAccessoryManager.MatchLookupToIndex();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const int slingshot = CModelInfo::GetModelIndex(formats::kSampleSlingshot);
    ASSERT_NE(slingshot, -1);
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(slingshot, STREAMFLAGS_REQUIRED));
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSamplePrefectIndex, STREAMFLAGS_REQUIRED));

    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect, nullptr);
    CWeaponAccessoryContainer* carried = prefect->m_pWeaponAccessoryContainer;
    ASSERT_EQ(carried->GetNumberOfWeaponAccessories(), 2) << "the held weapon and, out of winter, the sure pair";
    const int slot = carried->FindByWeaponType(slingshot);
    ASSERT_NE(slot, -1);
    CWeapon* weapon = carried->GetWeaponAccessory(slot);
    EXPECT_NE(weapon->m_pQvlObject, nullptr) << "drawn from the streamed model";
    EXPECT_EQ(weapon->m_weaponSocket, 0) << "its grip is found on its own model";
    unsigned int pelvis = 0;
    ASSERT_NE(prefect->m_pAnimInstance->m_pModel->GetSocket(HashUCstring("Pelvis"), &pelvis), nullptr);
    EXPECT_EQ(weapon->m_parentSocket, static_cast<int>(pelvis));
    ASSERT_TRUE(weapon->IsAttached());
    EXPECT_EQ(weapon->m_attachment->m_pObject, weapon->GetAnimObject()) << "its own animated object rides there";

    carried->KnockWeaponAccessories(2.0f);
    EXPECT_EQ(carried->FindByWeaponType(slingshot), -1);
    EXPECT_EQ(carried->GetNumberOfWeaponAccessories(), 1) << "only the held weapon is left";
    EXPECT_EQ(CProjectileInfo::GetProjectileWeaponType(0), slingshot) << "it flies off";
    delete prefect;
}

}  // namespace
