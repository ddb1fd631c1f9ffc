// The accessory table: each written pair block reads back by the labels
// the game's reader uses, by name and by model number.
#include <gtest/gtest.h>

#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "formats/AccessoryTable.h"
#include "support/CacheDisc.h"

namespace {

namespace label = formats::accessory;

// Writes the same hat record twice, as text with model names and then with model numbers, and
// reads it back through a TextFileArchive opened on a CacheDisc file. The numbers flag changes the
// type of the accessory field only: text "reedhat" or the integer 412. Fields are read in the
// order ped, accessory, sockets, probability, season flags, between ReadT_Begin and ReadT_End.
TEST(AccessoryTable, WrittenPairsReadBackByName) {
    formats::AccessoryPairRecord hat;
    hat.ped = "ferryman";
    hat.accessory = "reedhat";
    hat.accessoryModel = 412;
    hat.socketOnPed = "Head";
    hat.socketOnAccessory = "Brim";
    hat.probability = 35;
    hat.winterOnly = true;
    hat.allSeasons = false;
    for (const bool numbers : {false, true}) {
        const std::string text = formats::BuildAccessoryTable({hat, hat}, numbers);
        CacheDisc disc({{"acc.dat", std::vector<uint8_t>(text.begin(), text.end())}});
        TextFileArchive* a = TextFileArchive::Create("acc.dat", FileArchive::Mode::Read, false);
        ASSERT_NE(a, nullptr);
        for (int pair = 0; pair < 2; ++pair) {
            ASSERT_TRUE(a->ReadT_Begin(label::kPairBlock)) << numbers << pair;
            char ped[33] = {};
            // The GameString writes into the char array it wraps, so the checks look at the array
            // itself; the read limit of 33 equals the array's size.
            GameString pedText(ped, sizeof ped);
            ASSERT_TRUE(a->Read(&pedText, 33, label::kPed));
            EXPECT_STREQ(ped, "ferryman");
            if (numbers) {
                int model = 0;
                ASSERT_TRUE(a->Read(&model, label::kAccessory));
                EXPECT_EQ(model, 412);
            } else {
                char name[33] = {};
                GameString nameText(name, sizeof name);
                ASSERT_TRUE(a->Read(&nameText, 33, label::kAccessory));
                EXPECT_STREQ(name, "reedhat");
            }
            char socket[17] = {};
            GameString socketText(socket, sizeof socket);
            ASSERT_TRUE(a->Read(&socketText, 17, label::kSocketOnPed));
            EXPECT_STREQ(socket, "Head");
            ASSERT_TRUE(a->Read(&socketText, 17, label::kSocketOnAccessory));
            EXPECT_STREQ(socket, "Brim");
            int probability = 0;
            ASSERT_TRUE(a->Read(&probability, label::kProbability));
            EXPECT_EQ(probability, 35);
            // Both flags start opposite to the expected values, so a Read that succeeds without
            // storing is caught.
            bool winter = false, all = true;
            ASSERT_TRUE(a->Read(&winter, label::kWinterOnly));
            ASSERT_TRUE(a->Read(&all, label::kAllSeasons));
            EXPECT_TRUE(winter);
            EXPECT_FALSE(all);
            a->ReadT_End();
        }
        // The two blocks are identical, so only this third ReadT_Begin shows that reading moved on
        // from block to block.
        EXPECT_FALSE(a->ReadT_Begin(label::kPairBlock));
        TextFileArchive::Release(a);
    }
}

}  // namespace
