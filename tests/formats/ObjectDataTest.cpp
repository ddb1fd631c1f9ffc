// The object data table: the models of a written table read back by the
// line rule the game uses, and lines of other column counts are not models.
#include <gtest/gtest.h>

#include "formats/ObjectData.h"

namespace {

TEST(ObjectData, WrittenModelsReadBackByTheLineRule) {
    formats::ObjectDataRecord plain;
    plain.model = "lantern";
    formats::ObjectDataRecord full = plain;
    full.model = "rowboat";
    full.className = "DAMAGEABLE";
    full.pickupList = "Oars";
    full.pickupHeight = 0.5f;  // 21 columns
    const std::string text = formats::BuildObjectData({plain, full}, {{"skiff", "rowboat"}});
    EXPECT_EQ(formats::ObjectDataModels(text), (std::vector<std::string>{"lantern", "rowboat", "skiff"}));

    const std::string odd = ";commented 1 2 3 4 5\n"
                            "\n"
                            "short 1 2 3 4\n"              // five columns
                            "seven 1 2 3 4 5 6\n"          // seven
                            "  \treuse\tA B C D reed\r\n"  // six, blanks around
                            "cut None 40";                 // the file's end inside a record
    EXPECT_EQ(formats::ObjectDataModels(odd), (std::vector<std::string>{"reuse"}));
    EXPECT_TRUE(formats::ObjectDataModels("").empty());
}

}  // namespace
