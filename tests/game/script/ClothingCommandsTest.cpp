// The scripts' clothing commands against the player's wardrobe: wearing and
// owning by slot, outfits, locks, the backup and the catalogue loaded only
// for the call that needs it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/script/commands/ClothingCommands.h"

namespace {

// One item a line, with its name first and its slot second. The tests look items up by these
// names, so renaming one here means changing them too.
constexpr const char* kTestCatalogue =
    "Heron_Cap   HEAD   NERD     2  INITIALCLOTHING\n"
    "Reed_Vest   TORSO  GREASER  3\n"
    "Silt_Jeans  LEGS   PREP     2\n"
    "Marsh_Boot  FEET   DROPOUT  1\n"
    "Tangle      HAIR   CASUAL   0\n";

// Runs the commands on a bare script state, with no script: Call lays out the arguments on the
// stack, and the tests read the results there or look at the wardrobe through w.
class ClothingCommands : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        // Init has to come before getInstance and the loading of the catalogue. The capture around
        // it keeps its messages out of the test output.
        CClothingManager::Init();
        testing::internal::GetCapturedStderr();
        w = CClothingManager::getInstance();
        LoadCatalogue();
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override {
        ScriptVM::Close(L);
        CClothingManager::UnloadClothingOverlay();
    }
    // Hands the new object to the manager, which the fixture leaves to drop it through
    // UnloadClothingOverlay. The items come from the text in memory, although a file name is
    // passed along.
    static void LoadCatalogue() {
        auto* impl = new ClothingManagerImpl();
        CClothingManager::SetImpl(impl);
        impl->LoadAllClothing(kTestCatalogue, std::strlen(kTestCatalogue), "Cloths.dat");
    }
    // Calls the command with the arguments (numbers, strings, booleans or a
    // nil) and gives how many results it pushed.
    struct Arg {
        // The constructors are implicit so that a braced list can mix kinds. The one for int is
        // needed because an int converts equally well to double and bool, which would be
        // ambiguous. The one for nullptr keeps a nil from becoming a string without text.
        enum Kind { Number, String, Bool, Nil } kind;
        double number = 0;
        const char* text = nullptr;
        Arg(double n) : kind(Number), number(n) {}
        Arg(int n) : kind(Number), number(n) {}
        Arg(const char* s) : kind(String), text(s) {}
        Arg(bool b) : kind(Bool), number(b ? 1 : 0) {}
        Arg(std::nullptr_t) : kind(Nil) {}
    };
    // Empties the stack first, so argument i is at 0-based index i. The command has to leave its
    // arguments in place and return exactly the number of values it pushed on top of them, which
    // the check on the stack's height enforces.
    int Call(int (*command)(lua_State*), std::initializer_list<Arg> args) {
        ScriptVM::SetTop(L, 0);
        for (const Arg& a : args) {
            switch (a.kind) {
                case Arg::Number: ScriptVM::PushNumber(L, a.number); break;
                case Arg::String: ScriptVM::PushString(L, a.text); break;
                case Arg::Bool: ScriptVM::PushBool(L, a.number != 0); break;
                case Arg::Nil: ScriptVM::PushNil(L); break;
            }
        }
        const int before = ScriptVM::GetTop(L);
        const int results = command(L);
        EXPECT_EQ(ScriptVM::GetTop(L), before + results);
        return results;
    }
    // Result r (0-based) of the last call with n arguments.
    unsigned HashResult(int n, int r) { return LuaParam::GetHashID(L, n + r); }
    // Results lie above the arguments: with two arguments, the first result is at index 2.
    bool BoolResult(int n, int r) { return LuaParam::GetBool(L, n + r); }

    CClothingManager* w = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ClothingCommands, WearsAndOwnsBySlotAndIgnoresUnknownSlots) {
    Call(cmdClothingSetPlayer, {1, "Reed_Vest"});
    ASSERT_EQ(Call(cmdClothingGetPlayer, {1}), 2);
    EXPECT_EQ(HashResult(1, 0), HashUCstring("Reed_Vest"));
    // One argument was passed, so index 1 is the first of the two results.
    EXPECT_TRUE(LuaParam::IsHashID(L, 1));

    // The argument order differs between the commands: wearing takes the slot first, while giving,
    // removing and asking take the item first.
    Call(cmdClothingGivePlayer, {"Silt_Jeans", 4});
    ASSERT_EQ(Call(cmdClothingPlayerOwns, {"Silt_Jeans", 4}), 1);
    EXPECT_TRUE(BoolResult(2, 0));
    Call(cmdClothingRemovePlayer, {"Silt_Jeans", 4});
    Call(cmdClothingPlayerOwns, {"Silt_Jeans", 4});
    EXPECT_FALSE(BoolResult(2, 0));

    // Slot numbers outside the six name nothing: nothing is given, worn or
    // read past the wardrobe's slots.
    const int owned = w->ownedCount;
    for (int slot : {-1, 6, 99}) {
        Call(cmdClothingGivePlayer, {"Marsh_Boot", slot});
        Call(cmdClothingSetPlayer, {slot, "Marsh_Boot"});
        // A bad slot still returns two values, the first a hash of 0, so a script can unpack the
        // answer as usual.
        ASSERT_EQ(Call(cmdClothingGetPlayer, {slot}), 2) << slot;
        EXPECT_TRUE(LuaParam::IsHashID(L, 1)) << slot;
        EXPECT_EQ(HashResult(1, 0), 0u) << slot;
        ASSERT_EQ(Call(cmdClothingPlayerOwns, {"Marsh_Boot", slot}), 1) << slot;
        EXPECT_FALSE(BoolResult(2, 0)) << slot;
    }
    EXPECT_EQ(w->ownedCount, owned);
}

TEST_F(ClothingCommands, OutfitsAreGivenMarkedAndAskedAbout) {
    ASSERT_EQ(Call(cmdClothingGetPlayerOutfit, {}), 1);
    EXPECT_TRUE(LuaParam::IsHashID(L, 0)) << "no outfit is the empty hash, not nil";
    EXPECT_EQ(HashResult(0, 0), 0u);
    Call(cmdClothingIsWearingAnyOutfit, {});
    EXPECT_FALSE(BoolResult(0, 0));

    // After the name and the label come six items in slot order, with nil for slots 2 and 3, which
    // this outfit leaves empty, and then two flags.
    Call(cmdClothingDefineOutfit,
         {"Wader", "WADER_LABEL", "Heron_Cap", "Reed_Vest", nullptr, nullptr, "Silt_Jeans", "Marsh_Boot", false, false});
    COutfit* outfit = w->GetOutfit(HashUCstring("Wader"));
    ASSERT_NE(outfit, nullptr);
    EXPECT_FALSE(outfit->Has(COutfit::kAvailable));

    Call(cmdClothingGivePlayerOutfit, {"Nowhere"});  // not defined: nothing
    // Giving the outfit marks it available and makes its pieces owned too. They were not given one
    // by one.
    Call(cmdClothingGivePlayerOutfit, {"Wader"});
    EXPECT_TRUE(outfit->Has(COutfit::kAvailable));
    for (const char* item : {"Reed_Vest", "Silt_Jeans"}) {
        CClothingItemKey key;
        // A key is made of a name and a slot. The first letter tells the vest from the trousers.
        key.Init(item, item[0] == 'R' ? ClothingEnum::TORSO : ClothingEnum::LEGS);
        EXPECT_TRUE(w->IsOwned(key)) << item;
    }

    Call(cmdClothingSetPlayerOutfit, {"Wader"});
    Call(cmdClothingGetPlayerOutfit, {});
    EXPECT_EQ(HashResult(0, 0), HashUCstring("Wader"));
    Call(cmdClothingIsWearingOutfit, {"Wader"});
    EXPECT_TRUE(BoolResult(1, 0));
    Call(cmdClothingIsWearingAnyOutfit, {});
    EXPECT_TRUE(BoolResult(0, 0));
}

TEST_F(ClothingCommands, LocksNameASlotOrTheOutfits) {
    Call(cmdClothingLock, {"OUTFIT", true});
    // The lock for outfits has its own place right behind those of the slots, at index kCount, so
    // the arrays are longer than the number of slots.
    EXPECT_EQ(w->wardrobeLocks[ClothingEnum::kCount], 1);
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) EXPECT_EQ(w->wardrobeLocks[slot], 0) << slot;
    Call(cmdClothingStoreLock, {"FEET", true});
    EXPECT_EQ(w->storeLocks[ClothingEnum::FEET], 1);
    // Store and wardrobe locks are separate: locking FEET in the store leaves the wardrobe's lock
    // open.
    EXPECT_EQ(w->wardrobeLocks[ClothingEnum::FEET], 0);
    uint8_t before[CClothingManager::kLockCount];
    std::memcpy(before, w->wardrobeLocks, sizeof(before));
    // Names have to match exactly, case included, and one that names no slot changes nothing. The
    // copy already holds the outfit lock, so a cleared lock would show as well.
    for (const char* name : {"BELT", "", "feet"}) Call(cmdClothingLock, {name, true});
    EXPECT_EQ(std::memcmp(before, w->wardrobeLocks, sizeof(before)), 0);
    Call(cmdClothingExitButton, {false});
    EXPECT_EQ(w->exitAllowed, 0);
}

TEST_F(ClothingCommands, TheBackupRestoresWhatWasWorn) {
    Call(cmdClothingSetPlayer, {0, "Heron_Cap"});
    Call(cmdClothingBackup, {});
    Call(cmdClothingSetPlayer, {0, "NOT_IN_CATALOGUE"});
    // Shows that the cap was really replaced. Without this the restore could pass by doing
    // nothing.
    EXPECT_NE(w->currentItems[0].nameHash, HashUCstring("Heron_Cap"));
    Call(cmdClothingRestore, {});
    EXPECT_EQ(w->currentItems[0].nameHash, HashUCstring("Heron_Cap"));
}

TEST_F(ClothingCommands, TheCatalogueIsLoadedOnlyForTheCallThatNeedsIt) {
    // The address is kept to show that the hair command uses the loaded catalogue and does not
    // replace it with another.
    ClothingManagerImpl* loaded = CClothingManager::GetImpl();
    Call(cmdClothingSetPlayersHair, {"Tangle"});
    EXPECT_EQ(CClothingManager::GetImpl(), loaded) << "a loaded catalogue stays";
    EXPECT_EQ(w->hair.nameHash, HashUCstring("Tangle"));
    Call(cmdClothingGetPlayersHair, {});
    EXPECT_EQ(HashResult(0, 0), HashUCstring("Tangle"));

    // Switching the overlay off drops the catalogue, which puts the next two commands in the state
    // where they must load one themselves.
    Call(cmdClothingOverlay, {false});
    ASSERT_EQ(CClothingManager::GetImpl(), nullptr);
    // The output of those loads is caught and thrown away. Both captures have to be ended before
    // the test returns.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Call(cmdClothingSetPlayersHair, {"Tangle"});
    Call(cmdClothingBuildPlayer, {});
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CClothingManager::GetImpl(), nullptr) << "loaded for the call and dropped after it";
}

}  // namespace
