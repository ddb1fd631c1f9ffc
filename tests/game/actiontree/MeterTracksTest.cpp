// The tracks that move money, items, gifts, statistics and meters, built
// from their records where the record is the point, else directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/StandIns.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/DamageTracks.h"
#include "game/actiontree/tracks/EffectTracks.h"
#include "game/actiontree/tracks/MeterTracks.h"
#include "game/actiontree/tracks/StatTracks.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"
#include "writers/actiontree/CatText.h"

namespace {

// A HUD that holds items of gift types and records what it is given.
class ItemHud : public NoHudService {
public:
    // Answers with a slot, not a yes or no: the first pair whose gift type matches gives its slot,
    // and -1 means none is held, so slot 0 still counts as held.
    int HasItemOfGiftType(int giftType) const override {
        for (const auto& [type, slot] : held)
            if (type == giftType) return slot;
        return -1;
    }
    // Only notes the slot. The pair stays in held, so a test sees what was asked for and not a
    // changed inventory.
    void RemoveItem(int index) override { removed.push_back(index); }
    // The two flags are dropped; a test compares just the model and the count.
    void AddItem(int model, int count, bool, bool) override { added.push_back({model, count}); }
    std::vector<std::pair<int, int>> held;  // gift type, slot
    std::vector<int> removed;
    std::vector<std::pair<int, int>> added;  // model, count
};

// A base class and not a member of MeterRig, because bases are constructed before members: the
// pools are thus set up before the rig's two peds are built.
struct PoolsReady {
    PoolsReady() { CPools::Initialise(); }
};

// The player and another ped, each with a context; the HUD double is
// installed for the rig's life.
struct MeterRig : PoolsReady {
    CPlayerPed player;
    CPed other;
    ActionContext playerContext, otherContext;
    ItemHud hud;
    // This initialiser runs before the constructor body, so it catches the player pointer that was
    // there before the rig puts its own in.
    CPed* savedPlayer = CWorld::Player.m_pPed;
    MeterRig() {
        CWorld::Player.m_pPed = &player;
        // The contexts hold plain pointers to the rig's own peds, so they are good only as long as
        // this rig lives and stays where it is.
        playerContext.m_Ped = &player;
        otherContext.m_Ped = &other;
        SetHudService(&hud);
    }
    // The body runs before any member is destroyed, so the two globals let go of the HUD and the
    // player while both still exist. Tests that build a rig per case rely on this, since the next
    // rig saves whatever pointer it finds.
    ~MeterRig() {
        SetHudService(nullptr);
        CWorld::Player.m_pPed = savedPlayer;
    }
};

// Compiles the text into image, then builds the tree from those bytes. Null means that one of the
// two steps failed, with error passed to both to say why. The image belongs to the caller; the
// tests declare it before the tree, so the tree is destroyed first.
std::unique_ptr<ActionNodeBankWithCompressedData> LoadMeterTree(const std::string& text, std::vector<uint8_t>* image,
                                                           std::string* error) {
    EnsureRegistries();
    if (!actc::CompileCatText(text, image, error)) return nullptr;
    return std::unique_ptr<ActionNodeBankWithCompressedData>(
        CompressedActionTree::decompress(image->data(), image->size(), "Meters.cat", error));
}

// Makes a track directly, without a record or the registry. Reset runs before the caller sees it,
// so a test sets just the fields it cares about and the rest hold their defaults.
template <class T>
std::unique_ptr<T> FreshMeter() {
    auto track = std::make_unique<T>();
    track->Reset();
    return track;
}

TEST(MeterTracks, TheRecordsFieldCodesReachTheirMembers) {
    // Price at 24 and amount at 28: codes 0x00C5 (4 bytes, another follows)
    // and 0x00E4 (4 bytes, the last).
    std::vector<uint8_t> image;
    std::string error;
    // Each field in the text is a type, a byte offset and a value, so "f32 24 2.25" puts the float
    // 2.25 at byte 24 of the track.
    auto tree = LoadMeterTree("track t AttributesForCash f32 24 2.25 s32 28 7\nbank Top {\n  leaf Buy play t\n}\n", &image,
                         &error);
    ASSERT_TRUE(tree) << error;
    // The stored words are big-endian. A code is the offset times eight plus its low bits: 24 * 8
    // + 5 = 197 = 0x00C5 and 28 * 8 + 4 = 228 = 0x00E4. After each comes its value: 2.25f has the
    // bits 0x40100000, and 7 is 0x00000007.
    const uint8_t codes[] = {0x00, 0xC5, 0x40, 0x10, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x00, 0x00, 0x07};
    // The run of bytes is looked for anywhere in the image, so the test holds the record's form
    // and not its place.
    EXPECT_NE(std::search(image.begin(), image.end(), std::begin(codes), std::end(codes)), image.end());
    // The caller owns the decompressed track, hence the unique_ptr.
    std::unique_ptr<Track> track(tree->GetChild(0)->DecompressTrack(0));
    ASSERT_TRUE(track);
    // The cast is unchecked; it holds because the record names AttributesForCash.
    auto* cash = static_cast<AttributesForCashTrack*>(track.get());
    EXPECT_EQ(cash->m_fPrice, 2.25f);
    EXPECT_EQ(cash->m_nAmount, 7);
    EXPECT_EQ(cash->m_Attribute, 0);  // the default stays
}

TEST(MeterTracks, RecordsPastTheirClassAreRefusedByName) {
    struct Case {
        const char* track;
        const char* name;
    };
    // The names are searched for with their quotation marks, so that "DamageFalling" cannot be
    // satisfied by a message about DamageFallingHandle.
    for (const Case c : {Case{"AddMoney f32 32 1.0", "\"AddMoney\""}, Case{"StatAddToInt s32 44 1", "\"StatAddToInt\""},
                         Case{"DamageFalling f32 80 1.0", "\"DamageFalling\""}}) {
        SCOPED_TRACE(c.track);
        std::vector<uint8_t> image;
        std::string error;
        // Compiling or decompressing may be the step that refuses; either way the result is null
        // and the message is in error, so the test does not depend on which.
        auto tree = LoadMeterTree(std::string("track t ") + c.track + "\nbank Top {\n  leaf A play t\n}\n", &image, &error);
        EXPECT_FALSE(tree);
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    }
}

// The gift reward track's record runs to 28 bytes: its last word loads,
// a word past it does not.
TEST(MeterTracks, GiftRewardRecordKeepsItsLastWord) {
    // A four-byte word at 24 fills bytes 24 to 27 and just fits in 28 bytes; one at 28 would need
    // bytes 28 to 31.
    for (const auto& [field, loads] : {std::pair{"s32 24 3", true}, std::pair{"s32 28 3", false}}) {
        SCOPED_TRACE(field);
        std::vector<uint8_t> image;
        std::string error;
        auto tree = LoadMeterTree(std::string("track t CreateGiftRewardPickup ") + field +
                                      "\nbank Top {\n  leaf A play t\n}\n",
                                  &image, &error);
        EXPECT_EQ(tree != nullptr, loads) << error;
    }
}

TEST(MeterTracks, DefaultsOfTheRegistryMatchTheStoredLayouts) {
    EnsureRegistries();
    // Builds a track by its short name, as the registry hands it out. The test calls no Reset
    // itself, so the values checked below are the ones a track has straight after creation.
    auto made = [](const char* name) {
        return std::unique_ptr<TrackOrCondition>(Track::m_TrackRegistry.Create(ActionTreeName(name)));
    };
    auto stat = made("StatAddToFloat");
    ASSERT_TRUE(stat);
    EXPECT_EQ(static_cast<Track*>(stat.get())->m_bKeepNodeAlive, 1);
    EXPECT_EQ(static_cast<StatAddToFloatTrack*>(stat.get())->m_fAmount, 1.0f);
    auto give = made("GiveItemToPlayer");
    EXPECT_EQ(static_cast<GiveItemToPlayerTrack*>(give.get())->m_nCount, 1);
    // The track is a temporary here. It lives until the comparison is finished, so reading a field
    // through it is valid, but the pointer must not be kept.
    EXPECT_EQ(static_cast<Track*>(made("PurchaseItem").get())->m_bKeepNodeAlive, 1);
    EXPECT_EQ(static_cast<Track*>(made("SprintIncrementCharge").get())->m_bKeepNodeAlive, 0);
    auto cash = made("AttributesForCash");
    EXPECT_EQ(static_cast<AttributesForCashTrack*>(cash.get())->m_fPrice, 1.5f);
    EXPECT_EQ(static_cast<AttributesForCashTrack*>(cash.get())->m_nAmount, 100);
}

TEST(MeterTracks, EveryShortNameBuildsItsOwnClass) {
    EnsureRegistries();
    struct Row {
        const char* name;
        int16_t id;
    };
    // The short names do not follow one pattern: some keep the Track ending, some start in lower
    // case, and DamageTarget stands for TargetDamageTrack. The table therefore spells out each
    // pair. It is local to the test, so the ids are asked for after EnsureRegistries.
    const Row rows[] = {
        {"StatAddToFloat", StatAddToFloatTrack::GetStatAddToFloatTrack()},
        {"StatAddToInt", StatAddToIntTrack::GetStatAddToIntTrack()},
        {"StatSetAsFloat", StatSetAsFloatTrack::GetStatSetAsFloatTrack()},
        {"StatSetAsInt", StatSetAsIntTrack::GetStatSetAsIntTrack()},
        {"AddMoney", AddMoneyTrack::GetAddMoneyTrack()},
        {"AttributesForCash", AttributesForCashTrack::GetAttributesForCashTrack()},
        {"GiveItemToPlayer", GiveItemToPlayerTrack::GetGiveItemToPlayerTrack()},
        {"RemoveItem", RemoveItemTrack::GetRemoveItemTrack()},
        {"AcceptGift", AcceptGiftTrack::GetAcceptGiftTrack()},
        {"SetCanAcceptGift", SetCanAcceptGiftTrack::GetSetCanAcceptGiftTrack()},
        {"CreateGiftRewardPickup", CreateGiftRewardPickupTrack::GetCreateGiftRewardPickupTrack()},
        {"PurchaseItem", PurchaseItemTrack::GetPurchaseItemTrack()},
        {"TransferComboToSpecialTrack", TransferComboToSpecialTrack::GetTransferComboToSpecialTrack()},
        {"ComboCounterSetTrack", ComboCounterSetTrack::GetComboCounterSetTrack()},
        {"ComboCounterAddTrack", ComboCounterAddTrack::GetComboCounterAddTrack()},
        {"SpecialPointsAddTrack", SpecialPointsAddTrack::GetSpecialPointsAddTrack()},
        {"SpecialIncreaseTrack", SpecialIncreaseTrack::GetSpecialIncreaseTrack()},
        {"SprintIncreaseTrack", SprintIncreaseTrack::GetSprintIncreaseTrack()},
        {"SprintIncrementCharge", SprintIncrementChargeTrack::GetSprintIncrementChargeTrack()},
        {"SpecialIncrementCharge", SpecialIncrementChargeTrack::GetSpecialIncrementChargeTrack()},
        {"SetPunishmentPoints", SetPunishmentPointsTrack::GetSetPunishmentPointsTrack()},
        {"Damage", DamageTrack::GetDamageTrack()},
        {"DamageTarget", TargetDamageTrack::GetTargetDamageTrack()},
        {"DamageHandle", HandleDamageTrack::GetHandleDamageTrack()},
        {"DamageFalling", FallingDamageTrack::GetFallingDamageTrack()},
        {"DamageFallingHandle", FallingDamageHandleTrack::GetFallingDamageHandleTrack()},
        {"Death", DeathTrack::GetDeathTrack()},
        {"AddForce", AddForceTrack::GetAddForceTrack()},
        {"AddTurnForce", AddTurnForceTrack::GetAddTurnForceTrack()},
        {"TargetGrappleRelease", TargetGrappleReleaseTrack::GetTargetGrappleReleaseTrack()},
        {"AttackTimerReset", AttackTimerResetTrack::GetAttackTimerResetTrack()},
        {"HoldState", HoldStateTrack::GetHoldStateTrack()},
        {"FXWeaponImpact", FXWeaponImpactTrack::GetFXWeaponImpactTrack()},
        {"WallImpact", WallImpactTrack::GetWallImpactTrack()},
        {"GroundImpact", GroundImpactTrack::GetGroundImpactTrack()},
        {"fxWaterRipples", FXWaterRipplesTrack::GetFXWaterRipplesTrack()},
        {"fxDecal", FXDecalTrack::GetFXDecalTrack()},
        {"DialogFxDecal", DialogFXDecalTrack::GetDialogFXDecalTrack()},
        {"fxCeiling", FXCeilingTrack::GetFXCeilingTrack()},
        {"fxBreath", BreathTrack::GetBreathTrack()},
        {"AttachedEffect", AddAttachedEffectTrack::GetAddAttachedEffectTrack()},
        {"DialogAttachedEffect", DialogAddAttachedEffectTrack::GetDialogAddAttachedEffectTrack()},
        {"DetachEffect", DetachEffectTrack::GetDetachEffectTrack()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(row.name)));
        // Fatal, because the next check dereferences the pointer.
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->IsType(row.id));
    }
    // A derived class answers for its base too, and not the other way.
    std::unique_ptr<TrackOrCondition> target(Track::m_TrackRegistry.Create(ActionTreeName("DamageTarget")));
    EXPECT_TRUE(target->IsType(DamageTrack::GetDamageTrack()));
    std::unique_ptr<TrackOrCondition> plain(Track::m_TrackRegistry.Create(ActionTreeName("Damage")));
    EXPECT_FALSE(plain->IsType(TargetDamageTrack::GetTargetDamageTrack()));
}

// Records are decoded on the promise that no two fields of a class share
// a byte: an entry that names one field whole writes nothing else.
TEST(MeterTracks, NoClassHasOverlappingStoredFields) {
    EnsureRegistries();
    const ActionTreeCatalogues& catalogues = GetActionTreeCatalogues();
    for (auto table : {catalogues.tracks, catalogues.conditions}) {
        // The catalogue entry is a function pointer that is called next, so a null one has to end
        // the test here.
        ASSERT_TRUE(table);
        const TrackRegistrationTable rows = table();
        for (uint32_t r = 0; r < rows.m_Count; ++r) {
            const TrackRegistrationRow& row = rows.m_pRows[r];
            SCOPED_TRACE(row.m_pShortName);
            // Each span is a field's first byte and the byte just past it. The walk along m_pBase
            // adds inherited fields, so a class is also checked against its bases and not just
            // against itself.
            std::vector<std::pair<uint32_t, uint32_t>> spans;
            for (const StoredLayout* l = row.m_pLayout; l != nullptr; l = l->m_pBase)
                for (uint32_t i = 0; i < l->m_FieldCount; ++i)
                    spans.push_back({l->m_pFields[i].m_Offset,
                                     l->m_pFields[i].m_Offset + StoredTypeSize(l->m_pFields[i].m_Type)});
            std::sort(spans.begin(), spans.end());
            // Once the spans are sorted by start, comparing neighbours is enough to find any
            // overlap. A four-byte field at 24 gives {24, 28}: a next field at 28 passes, one at
            // 26 does not. Starting at 1 lets a class with no fields or one field through.
            for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << spans[i].first;
        }
    }
}

TEST(MeterTracks, MoneyIsTakenOrAddedInWholeQuarters) {
    struct Case {
        float amount;
        uint32_t after;  // from 1000 cents
    };
    // The amount is cut down to whole quarters, not rounded to the nearest: 0.4 is 40 cents and
    // adds 25, and 0.019 is under one quarter and adds nothing. Taking 20.0 from 1000 cents stops
    // at 0; the balance is unsigned and must not wrap.
    for (const Case c : {Case{-2.5f, 750}, Case{0.019f, 1000}, Case{3.0f, 1300}, Case{-20.0f, 0}, Case{0.4f, 1025}}) {
        SCOPED_TRACE(c.amount);
        MeterRig rig;
        rig.player.m_nMoneyCents = 1000;
        auto track = FreshMeter<AddMoneyTrack>();
        track->m_fAmount = c.amount;
        track->Begin(&rig.playerContext);
        EXPECT_FALSE(track->Update(0.02f));  // instant
        EXPECT_EQ(rig.player.m_nMoneyCents, c.after);
    }
    // Without a ped nothing happens and nothing breaks.
    auto track = FreshMeter<AddMoneyTrack>();
    ActionContext empty;
    // Two different cases: a context whose ped is not set, and no context at all.
    track->Begin(&empty);
    track->Begin(nullptr);
}

TEST(MeterTracks, AttributesForCashBuysWhatItCanAndOtherwiseTellsThePlayer) {
    MeterRig rig;
    rig.player.m_nMoneyCents = 200;
    rig.player.m_fHealth = 50.0f;
    // The price is left at its default of 1.5, which is 150 cents: 200 - 150 leaves 50. The
    // default attribute 0 is health here, so 50 + 30 gives 80.
    auto buy = FreshMeter<AttributesForCashTrack>();
    buy->m_nAmount = 30;
    buy->Begin(&rig.playerContext);
    EXPECT_EQ(rig.player.m_nMoneyCents, 50u);
    EXPECT_EQ(rig.player.m_fHealth, 80.0f);
    EXPECT_FALSE(buy->Update(0.02f));

    // Too poor: the player sees the message for two seconds of game time.
    auto poor = FreshMeter<AttributesForCashTrack>();
    const uint32_t savedNow = CTimer::m_snTimeInMilliseconds;
    // The message is timed by the game clock and not by the step given to Update, so the test
    // moves the clock by hand. Begin at 10000 sets the end at 12000.
    CTimer::m_snTimeInMilliseconds = 10000;
    poor->Begin(&rig.playerContext);
    EXPECT_EQ(rig.player.m_nMoneyCents, 50u);
    EXPECT_TRUE(poor->Update(0.02f));
    CTimer::m_snTimeInMilliseconds = 12000;
    // Exactly at the end the track still reports itself running. The next Update returns false
    // although the clock has not moved, so a caller needs that one extra call.
    EXPECT_TRUE(poor->Update(0.02f));  // shown this frame, then cleared
    EXPECT_FALSE(poor->Update(0.02f));
    // The clock is global, so later tests need the old value back.
    CTimer::m_snTimeInMilliseconds = savedNow;

    // Another ped too poor gets no message.
    auto other = FreshMeter<AttributesForCashTrack>();
    other->Begin(&rig.otherContext);
    // The first Update already returns false: with no message to show, the track has nothing to
    // wait for.
    EXPECT_FALSE(other->Update(0.02f));
}

TEST(MeterTracks, GiveItemToPlayerSortsWeaponsFromObjects) {
    MeterRig rig;
    const int object = 12010;
    const int savedFirst = MI_FIRSTOBJECT, savedLast = MI_LASTOBJECT;
    // The range has to contain 12010, since it is what makes the model count as an object and not
    // as a weapon.
    MI_FIRSTOBJECT = 12000;
    MI_LASTOBJECT = 12050;
    // The model table must be set up before a model can be added to it.
    CModelInfo::Initialise();
    ASSERT_TRUE(CModelInfo::AddSimpleModel(object, "fen_lantern"));
    auto give = FreshMeter<GiveItemToPlayerTrack>();
    EXPECT_EQ(give->m_fTimeStart, 0.0f);
    give->m_ModelName = ActionTreeName("fen_lantern");
    give->m_nCount = 3;
    // The context is the other ped's, yet the item goes to the HUD, which is the player's side.
    give->Begin(&rig.otherContext);
    // One item, whatever the count.
    EXPECT_EQ(rig.hud.added, (std::vector<std::pair<int, int>>{{object, 1}}));

    auto unknown = FreshMeter<GiveItemToPlayerTrack>();
    unknown->m_ModelName = ActionTreeName("no_such_model_here");
    unknown->Begin(&rig.otherContext);
    // Still the one entry from the first track: a name that matches no model adds nothing.
    EXPECT_EQ(rig.hud.added.size(), 1u);
    // The range and the model table are global and outlive the rig, so both are set up again for
    // later tests.
    MI_FIRSTOBJECT = savedFirst;
    MI_LASTOBJECT = savedLast;
    CModelInfo::Initialise();
}

TEST(MeterTracks, GiftsAreRemovedAndAcceptedByTheirClass) {
    struct Case {
        int gift;
        uint32_t money;
        std::vector<std::pair<int, int>> held;
        bool accepted;
        uint32_t moneyAfter;
        std::vector<int> removed;
    };
    const Case cases[] = {
        {3, 0, {{3, 12}}, true, 0, {12}},       // an item held is taken
        {3, 0, {}, false, 0, {}},               // none held: nothing
        {4, 0, {{4, 80}}, true, 0, {}},         // the slot always had stays
        {21, 0, {}, true, 0, {}},               // a weapon gift is accepted at once
        {23, 600, {}, true, 100, {}},           // cash: 500 cents
        {23, 400, {}, false, 400, {}},          // too poor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift);
        MeterRig rig;
        rig.hud.held = c.held;
        rig.player.m_nMoneyCents = c.money;
        // The type lies on the ped that accepts, while the item or the money comes from the
        // player. That is why the track gets the other ped's context and the checks below read the
        // player and the HUD.
        rig.other.SetAcceptableGiftType(c.gift);
        auto accept = FreshMeter<AcceptGiftTrack>();
        accept->Begin(&rig.otherContext);
        // The flag, the money and the removed slots are checked together, so a refused gift must
        // also cost nothing: 400 cents is below the 500 asked and stays 400.
        EXPECT_EQ(rig.other.m_bAcceptedGift, c.accepted);
        EXPECT_EQ(rig.player.m_nMoneyCents, c.moneyAfter);
        EXPECT_EQ(rig.hud.removed, c.removed);
    }
    // RemoveItem takes the cash from the player only when it is there.
    for (uint32_t money : {600u, 400u}) {
        MeterRig rig;
        rig.player.m_nMoneyCents = money;
        auto remove = FreshMeter<RemoveItemTrack>();
        // This track names the gift in its own field, so unlike AcceptGift it needs no acceptable
        // type set on the ped.
        remove->m_GiftId = 23;
        remove->Begin(&rig.otherContext);
        EXPECT_EQ(rig.player.m_nMoneyCents, money == 600u ? 100u : 400u);
    }
    MeterRig rig;
    auto can = FreshMeter<SetCanAcceptGiftTrack>();
    can->m_GiftId = 5;
    can->Begin(&rig.otherContext);
    // One track sets both the type and the permission.
    EXPECT_EQ(rig.other.m_nAcceptableGiftType, 5);
    EXPECT_TRUE(rig.other.m_bCanAcceptGift);
}

TEST(MeterTracks, StatisticsPassTheirGates) {
    struct Case {
        int playerOnly, targetIsPlayerOnly;
        bool onPlayer, withPed;
        bool changes;
    };
    // The two gates treat a missing ped differently. The player gate wants a ped that is the
    // player, so no ped fails it; the target gate refuses a ped without a target but lets a
    // context without a ped through.
    const Case cases[] = {
        {0, 0, false, true, true}, {1, 0, false, true, false}, {1, 0, true, true, true},
        {0, 1, false, true, false},  // the other ped targets no one
        {0, 1, false, false, true},  // no ped: the target gate passes
        {1, 0, false, false, false},
    };
    const int stat = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playerOnly << c.targetIsPlayerOnly << c.onPlayer << c.withPed);
        MeterRig rig;
        // Statistics are global and outlive the rig, so each case starts again from 10 and ends at
        // 15 or stays at 10.
        CStats::SetAsInt(stat, 10);
        auto add = FreshMeter<StatAddToIntTrack>();
        add->m_StatId = stat;
        add->m_nAmount = 5;
        add->m_bPlayerOnly = c.playerOnly;
        add->m_bTargetIsPlayerOnly = c.targetIsPlayerOnly;
        ActionContext none;
        // The missing ped is decided first; onPlayer matters only when there is a ped.
        add->Begin(!c.withPed ? &none : c.onPlayer ? &rig.playerContext : &rig.otherContext);
        EXPECT_EQ(CStats::GetAsInt(stat), c.changes ? 15 : 10);
    }
    MeterRig rig;
    auto setFloat = FreshMeter<StatSetAsFloatTrack>();
    setFloat->m_StatId = stat;
    setFloat->m_fValue = 2.5f;
    setFloat->Begin(&rig.otherContext);
    EXPECT_EQ(CStats::GetAsFloat(stat), 2.5f);
    CStats::SetAsInt(stat, 0);
}

TEST(MeterTracks, ComboAndSpecialMetersMove) {
    MeterRig rig;
    auto set = FreshMeter<ComboCounterSetTrack>();
    set->m_fValue = 3.0f;
    set->Begin(&rig.otherContext);
    auto add = FreshMeter<ComboCounterAddTrack>();
    add->m_fValue = 2.0f;
    add->Begin(&rig.otherContext);
    EXPECT_EQ(rig.other.m_fComboCounter, 5.0f);
    const float before = rig.other.m_fSpecialCharge + rig.other.m_nSpecialPoints * CPed::kSpecialPerOrb;
    // Both parts start from zero, so whatever is found afterwards came from the transfer.
    rig.other.m_nSpecialPoints = 0;
    rig.other.m_fSpecialCharge = 0.0f;
    auto transfer = FreshMeter<TransferComboToSpecialTrack>();
    transfer->Begin(&rig.otherContext);
    EXPECT_EQ(rig.other.m_fComboCounter, 0.0f);
    // Charge and whole orbs are added up in the same unit, so the check holds whether the transfer
    // filled an orb or only part of one.
    EXPECT_GT(rig.other.m_fSpecialCharge + rig.other.m_nSpecialPoints * CPed::kSpecialPerOrb, 0.0f);
    (void)before;

    auto punish = FreshMeter<SetPunishmentPointsTrack>();
    punish->m_nPoints = 40;
    punish->Begin(&rig.playerContext);
    // Only the sign is checked; the test makes no claim on how the 40 points are counted.
    EXPECT_GT(rig.player.m_nPunishmentPoints, 0);
}

TEST(MeterTracks, AChargeCutShortStillPutsItsRateBack) {
    // A node holding the sprint rate for 2 s is left at 0.5 s.
    std::vector<uint8_t> image;
    std::string error;
    auto tree = LoadMeterTree(
        "track charge SprintIncrementCharge f32 16 2.0 f32 24 7.5\n"
        "track hold HoldState f32 16 2.0\n"
        "bank Top {\n  leaf Charge play charge hold\n}\n",
        &image, &error);
    ASSERT_TRUE(tree) << error;
    MeterRig rig;
    rig.player.m_fSprintRate = 1.25f;
    // Declared after the tree and the rig, so it is destroyed before the nodes and the context it
    // points to.
    ActionController controller;
    // Controller and context refer to each other, and both links are made before Play starts the
    // tracks.
    rig.playerContext.m_pController = &controller;
    controller.m_pContext = &rig.playerContext;
    controller.Play(tree->GetChild(0));
    controller.Update(0.25f);
    EXPECT_EQ(rig.player.m_fSprintRate, 7.5f);
    controller.Update(0.25f);
    EXPECT_EQ(rig.player.m_fSprintRate, 7.5f);
    // Two steps of 0.25 s have run, well short of 2 s. Stop has to end the running charge, which
    // restores the 1.25 that was there before Play.
    controller.Stop();
    EXPECT_EQ(rig.player.m_fSprintRate, 1.25f);

    // Run to its end, the special rate comes back the same way.
    auto special = FreshMeter<SpecialIncrementChargeTrack>();
    // The old rate has to be in place before Begin, as it is the value End gives back.
    rig.player.m_fSpecialRate = 0.5f;
    special->m_fRate = 3.0f;
    special->Begin(&rig.playerContext);
    EXPECT_TRUE(special->Update(0.02f));
    EXPECT_EQ(rig.player.m_fSpecialRate, 3.0f);
    // Without a controller the test calls End itself; the last Update alone leaves the rate at
    // 3.0.
    special->End();
    EXPECT_EQ(rig.player.m_fSpecialRate, 0.5f);
    // A charge that never found a ped has nothing to put back.
    auto orphan = FreshMeter<SprintIncrementChargeTrack>();
    ActionContext none;
    orphan->Begin(&none);
    orphan->End();
    // The sprint rate still holds the value restored by Stop above, so an End without a ped wrote
    // nothing to the player.
    EXPECT_EQ(rig.player.m_fSprintRate, 1.25f);
}

TEST(MeterTracks, SprintSpreadOverTimeFollowsTheGameStep) {
    MeterRig rig;
    rig.player.m_aStats[16] = 200;  // the reserve's ceiling
    rig.player.m_fSprint = 0.0f;
    auto spread = FreshMeter<SprintIncreaseTrack>();
    spread->m_nAmount = 10;
    spread->m_bSpread = 1;
    spread->Begin(&rig.playerContext);
    EXPECT_EQ(rig.player.m_fSprint, 0.0f);
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 25.0f;  // half a second of game time
    // The step of 99 is deliberately absurd: the track goes by CTimer::ms_fTimeStep. At 50 units a
    // second, 25 is half a second, and 10 * 0.5 gives 5.
    EXPECT_TRUE(spread->Update(99.0f));
    EXPECT_NEAR(rig.player.m_fSprint, 5.0f, 1e-4f);
    CTimer::ms_fTimeStep = savedStep;

    auto once = FreshMeter<SprintIncreaseTrack>();
    once->m_nAmount = 4;
    once->Begin(&rig.playerContext);
    EXPECT_FALSE(once->Update(0.02f));
    // With m_bSpread left at its default the whole amount arrives at once: 5 + 4 = 9.
    EXPECT_NEAR(rig.player.m_fSprint, 9.0f, 1e-4f);
}

TEST(MeterTracks, PurchaseItemAsksTheShop) {
    standins::OpenShopWithFreeItem();
    // The count runs on between tests, so the check is on the difference and not on the total.
    const int before = standins::ShopPurchases();
    auto buy = FreshMeter<PurchaseItemTrack>();
    // The purchase needs no context, so null is a valid argument for this track.
    buy->Begin(nullptr);
    EXPECT_FALSE(buy->Update(0.02f));
    EXPECT_EQ(standins::ShopPurchases(), before + 1);
    // The shop is a singleton; resetting it keeps the opened shop from reaching later tests.
    cShop::getInstance().Reset();
}

}  // namespace
