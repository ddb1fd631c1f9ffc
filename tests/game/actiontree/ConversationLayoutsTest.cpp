// The conversation, social, ally and stimulus tracks built from records that
// set nothing: each keeps exactly its class's defaults, 0 in every other
// stored word, and the class its short name names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/CancelConversationTrack.h"
#include "game/actiontree/tracks/ConversationCameraTracks.h"
#include "game/actiontree/tracks/ConversationLayoutTracks.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/tracks/FacialTracks.h"
#include "game/actiontree/tracks/SocialAllyTracks.h"
#include "game/actiontree/tracks/StimulusTracks.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// Converts modulo 2^32, so a negative default keeps its two's complement bits: -1 becomes
// 0xFFFFFFFF, the word expected at 0x44 of CameraXYZ.
uint32_t LayoutInt(int32_t v) { return static_cast<uint32_t>(v); }
// Takes the float's bits, not its value, so defaults are compared exactly and one map can hold
// integers and floats side by side. 1.0f, for example, is stored as 0x3F800000.
uint32_t LayoutFloat(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// What one track class must look like when its record sets nothing. The row's position in the
// table also serves as the track's index in the tree built from it.
struct LayoutRow {
    const char* shortName;
    // Holds the getter rather than its result, so the id is read while the test runs, after the
    // registries are set up, and not during static initialisation of the table.
    int16_t (*classId)();
    int32_t keepAlive;
    uint32_t storedSize;                      // 0: not fixed
    // A stored field whose offset is left out is expected to hold 0, and an offset listed here
    // must belong to a stored field, or the test fails.
    std::map<uint16_t, uint32_t> defaults;  // stored offset, bits; strings are null
};

// Pastes the class name into its getter: MF_ID(MenuTrack) becomes &MenuTrack::GetMenuTrack. A
// class fits in the table if it has a static getter named this way.
#define MF_ID(Class) &Class::Get##Class

// Offsets are written in hex in some rows and in decimal in others, but both count bytes from the
// same start. A new row needs no other change, because the test generates its text and its track
// indexes from this table.
const LayoutRow kLayoutRows[] = {
    // The conversation and cut-scene tracks.
    {"CancelConversation", MF_ID(CancelConversationTrack), 0, 0, {}},
    {"CameraLookatPlayer", MF_ID(CameraLookatPlayerTrack), 0, 0, {}},
    {"CameraFadeSetup", MF_ID(CameraFadeSetupTrack), 1, 0, {{0x1C, LayoutInt(30)}, {0x24, LayoutInt(180)}}},
    {"CameraXYZ",
     MF_ID(CameraXYZTrack),
     1,
     0,
     {{0x20, LayoutInt(1)},
      {0x24, LayoutFloat(0.3f)},
      {0x28, LayoutFloat(-3.0f)},
      {0x2C, LayoutFloat(0.5f)},
      {0x3C, LayoutInt(1)},
      {0x44, LayoutInt(-1)},
      {0x50, LayoutFloat(-360.0f)},
      {0x54, LayoutFloat(360.0f)},
      {0x58, LayoutFloat(-75.0f)},
      {0x5C, LayoutFloat(75.0f)}}},
    {"TextGood", MF_ID(DrawTextTrack), 0, 0, {}},
    {"Text",
     MF_ID(TextTrack),
     0,
     0,
     {{0x20, LayoutInt(255)}, {0x24, LayoutInt(255)}, {0x28, LayoutInt(255)}, {0x2C, LayoutInt(255)},
      {0x3C, LayoutInt(1)}, {0x40, LayoutInt(1)}}},
    {"TextLine", MF_ID(TextLineTrack), 1, 0, {}},
    {"CameraCutscenePath",
     MF_ID(CameraCutscenePathTrack),
     1,
     0,
     {{0x1C, LayoutInt(1)}, {0x20, LayoutInt(1)}, {0x28, LayoutInt(1)}, {0x2C, LayoutInt(1)},
      {0x30, LayoutFloat(-1.0f)}}},
    {"CameraPath", MF_ID(CameraPathTrack), 0, 0, {}},
    {"Script", MF_ID(ScriptTrack), 1, 0, {}},
    {"Menu",
     MF_ID(MenuTrack),
     1,
     0x68,
     {{0x20, LayoutFloat(1000000.0f)}, {0x24, LayoutFloat(-1000000.0f)}, {0x28, LayoutFloat(-1000000.0f)},
      {0x2C, LayoutFloat(1000000.0f)}}},
    {"FacialMouth", MF_ID(FacialMouthTrack), 0, 0, {}},
    {"FacialEyeBrow", MF_ID(FacialEyeBrowTrack), 0, 0, {}},
    {"FacialEyeLid", MF_ID(FacialEyeLidTrack), 0, 0, {}},
    {"FacialEye", MF_ID(FacialEyeTrack), 0, 0, {}},
    {"DialogShot",
     MF_ID(DialogShotTrack),
     0,
     0,
     {{0x20, LayoutInt(1000)}, {0x24, LayoutInt(1)}, {0x30, LayoutInt(1)}, {0x34, LayoutInt(1)}}},
    {"Cinematic", MF_ID(CinematicTrack), 1, 0, {{0x24, LayoutInt(1)}, {0x34, LayoutInt(1)}}},
    {"Mission", MF_ID(MissionTrack), 1, 0, {{0x24, LayoutInt(-1)}}},
    {"DialogLine",
     MF_ID(DialogLineTrack),
     1,
     0x7C,
     {{44, LayoutInt(1)}, {56, LayoutInt(1)}, {60, LayoutInt(1)}, {64, LayoutInt(1)}, {72, LayoutInt(1)},
      {80, LayoutInt(1)}, {84, LayoutInt(1)}}},
    // The ally, attitude and stance tracks.
    {"DeteriorateAttitudeToTarget", MF_ID(DeteriorateAttitudeToTargetTrack), 1, 28, {}},
    {"RegisterAsGirlfriend", MF_ID(RegisterAsGirlfriendTrack), 1, 32, {}},
    {"SetAllyMorale", MF_ID(SetAllyMoraleTrack), 0, 28, {}},
    {"SetAllyState", MF_ID(SetAllyStateTrack), 0, 28, {{24, LayoutInt(1)}}},
    {"RecruitAlly", MF_ID(RecruitAllyTrack), 0, 28, {}},
    {"RecruitAllySelf", MF_ID(RecruitAllySelfTrack), 0, 32, {{24, LayoutInt(1)}}},
    {"DismissAlly", MF_ID(DismissAllyTrack), 0, 28, {}},
    {"DismissAllySelf", MF_ID(DismissAllySelfTrack), 1, 28, {}},
    {"TetherClear", MF_ID(TetherClear), 0, 28, {}},
    {"TetherToTarget", MF_ID(TetherToTarget), 0, 32, {{24, LayoutFloat(15.0f)}}},
    {"PedSetConversationStance", MF_ID(PedSetConversationStanceTrack), 1, 40, {{32, LayoutInt(2)}}},
    // The stimulus and objective tracks.
    {"CreateStimulus", MF_ID(CreateStimulusTrack), 1, 36, {{28, LayoutInt(1)}}},
    {"ClearStimulus", MF_ID(ClearStimulusTrack), 0, 28, {}},
    {"ClearCurrentStimulus", MF_ID(ClearCurrentStimulusTrack), 0, 28, {}},
    {"MoveToStimulus",
     MF_ID(MoveToStimulusTrack),
     1,
     56,
     {{24, LayoutFloat(8.0f)}, {28, LayoutFloat(0.5f)}, {32, LayoutInt(1)}}},
    {"MoveAwayFromStimulus", MF_ID(MoveAwayFromStimulusTrack), 1, 36, {{24, LayoutFloat(10.0f)}, {28, LayoutFloat(0.5f)}}},
    {"InvestigateArea",
     MF_ID(InvestigateAreaTrack),
     1,
     72,
     {{28, LayoutFloat(2.0f)}, {32, LayoutFloat(0.5f)}, {36, LayoutFloat(5000.0f)}}},
    {"MoveToCurrentPlayerPosition",
     MF_ID(MoveToCurrentPlayerPositionTrack),
     1,
     52,
     {{24, LayoutFloat(5.0f)}, {28, LayoutFloat(0.5f)}}},
    {"RemoveObjective", MF_ID(RemoveObjectiveTrack), 1, 32, {}},
    {"AddWanderObjective", MF_ID(AddWanderObjectiveTrack), 1, 28, {}},
};

#undef MF_ID

// Searches linearly and returns the first row with that exact name, or null if none is registered.
// The result points into the row array the table refers to, not into the local copy of the table,
// so it stays usable after the return.
const TrackRegistrationRow* LayoutRegistryRow(const char* shortName) {
    const TrackRegistrationTable table = GetActionTreeCatalogues().tracks();
    for (uint32_t i = 0; i < table.m_Count; ++i)
        if (std::strcmp(table.m_pRows[i].m_pShortName, shortName) == 0) return &table.m_pRows[i];
    return nullptr;
}

// The stored word a field holds now, as the record would carry it.
uint32_t StoredWordOf(const StoredField& field, TrackOrCondition* object, bool* isNullString) {
    // The accessor gives the address of the field inside this object. The field's type then
    // decides how that address may be read, so the cast must agree with m_Type.
    void* member = field.m_pMember(object);
    *isNullString = true;
    // A string has no single word to compare. It reports 0, which agrees with a field that has no
    // listed default, and leaves the real check to the null flag.
    if (field.m_Type == StoredType::String) {
        *isNullString = static_cast<ActionTreeString*>(member)->GetString() == nullptr;
        return 0;
    }
    if (field.m_Type == StoredType::Name) return static_cast<ActionTreeName*>(member)->GetValue();
    uint32_t bits = 0;
    // Covers the remaining types by copying four raw bytes, so an integer and a float come back in
    // the same form that LayoutInt and LayoutFloat produce.
    std::memcpy(&bits, member, sizeof bits);
    return bits;
}

// Builds one tree holding a track for each row, then checks each track against both its row and
// the registered layout, so a wrong default, a missing field and a wrong class all show up under
// the row's name.
TEST(ConversationLayouts, EmptyRecordsKeepEachClassesDefaultsAndZeroElsewhere) {
    EnsureRegistries();
    std::string text;
    std::string play;
    for (size_t i = 0; i < std::size(kLayoutRows); ++i) {
        // The index makes each track name unique and ties it to its row: row 0 gives "track t0
        // CancelConversation", row 1 "track t1 CameraLookatPlayer". With nothing after the short
        // name, the record sets no value.
        text += "track t" + std::to_string(i) + " " + kLayoutRows[i].shortName + "\n";
        play += " t" + std::to_string(i);
    }
    // One leaf plays all the tracks in table order. This is what lets the loop below ask for track
    // i and compare it with row i.
    text += "bank Top {\n  leaf Talk play" + play + "\n}\n";
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Talk.cat", &error));
    ASSERT_TRUE(tree) << error;

    for (size_t i = 0; i < std::size(kLayoutRows); ++i) {
        const LayoutRow& row = kLayoutRows[i];
        SCOPED_TRACE(row.shortName);
        // The caller owns the track that is built here, so it is freed at the end of each pass.
        std::unique_ptr<Track> track(tree->GetChild(0)->DecompressTrack(static_cast<int>(i)));
        ASSERT_TRUE(track);
        EXPECT_TRUE(track->IsType(row.classId()));
        EXPECT_EQ(track->m_bKeepNodeAlive, row.keepAlive);
        // The record gives no times, so a start of 0 and an end of -1 are the defaults of the
        // track base.
        EXPECT_EQ(track->m_fTimeStart, 0.0f);
        EXPECT_EQ(track->m_fTimeEnd, -1.0f);
        // Looked up by the same short name the text used. The assertion has to come before the
        // layout is read through this pointer.
        const TrackRegistrationRow* registered = LayoutRegistryRow(row.shortName);
        ASSERT_NE(registered, nullptr);
        const StoredLayout& layout = *registered->m_pLayout;
        EXPECT_EQ(layout.m_pBase, &Track::s_StoredLayout) << "every one derives from the track base directly";
        if (row.storedSize != 0) {
            EXPECT_EQ(layout.m_StoredSize, row.storedSize);
        }
        // A working copy from which each visited offset is struck off. Without it, a row could
        // list an offset that no field has and the loop would pass over it silently.
        std::map<uint16_t, uint32_t> unseen = row.defaults;
        for (uint32_t f = 0; f < layout.m_FieldCount; ++f) {
            const StoredField& field = layout.m_pFields[f];
            // The class's own fields start at byte 24 or later.
            EXPECT_GE(field.m_Offset, 24u);
            // The end of the field must lie within the stored size. The float of TetherToTarget
            // starts at 24 and ends at 28, inside its 32 bytes.
            EXPECT_LE(field.m_Offset + StoredTypeSize(field.m_Type), layout.m_StoredSize);
            bool nullString = true;
            const uint32_t word = StoredWordOf(field, track.get(), &nullString);
            const auto expected = row.defaults.find(field.m_Offset);
            // For Text, offset 0x20 must hold 255, while offset 28 is not in its map and so must
            // hold 0.
            EXPECT_EQ(word, expected != row.defaults.end() ? expected->second : 0u) << "at " << field.m_Offset;
            // The flag stays true for anything but a string, so this check can fail for string
            // fields alone.
            EXPECT_TRUE(nullString) << "at " << field.m_Offset;
            unseen.erase(field.m_Offset);
        }
        EXPECT_TRUE(unseen.empty()) << "a default at " << (unseen.empty() ? 0 : unseen.begin()->first)
                                    << " that no stored field carries";
    }
}

// The stored word at an offset of a track built under the short name.
uint32_t LayoutWordAt(const char* shortName, Track* track, uint16_t offset) {
    // An unknown name or offset yields 0xDEADBEEF instead of 0, because 0 is a word the tests
    // expect. A mistaken lookup therefore fails the comparison rather than matching it.
    const TrackRegistrationRow* registered = LayoutRegistryRow(shortName);
    if (registered == nullptr) return 0xDEADBEEFu;
    const StoredLayout& layout = *registered->m_pLayout;
    for (uint32_t f = 0; f < layout.m_FieldCount; ++f) {
        if (layout.m_pFields[f].m_Offset != offset) continue;
        // The null flag is dropped here, so a string field would read as 0 whether or not it is
        // set.
        bool nullString = true;
        return StoredWordOf(layout.m_pFields[f], track, &nullString);
    }
    return 0xDEADBEEFu;
}

// "TextGood" and "Text" name two classes; a record's values reach the words
// of their own layouts and leave the defaults beside them.
TEST(ConversationLayouts, TheTwoTextTracksAreDistinctAndReadTheirOwnWords) {
    EnsureRegistries();
    std::vector<uint8_t> image;
    std::string error;
    // Each value is a type, a byte offset and the value itself. Offsets 64, 68 and 88 are 0x40,
    // 0x44 and 0x58 in the table above, where the defaults are 1, -1 and -75, so those three
    // values replace something other than 0.
    ASSERT_TRUE(actc::CompileCatText("track good TextGood s32 28 7\ntrack plain Text s32 28 7 s32 64 0\n"
                                     "track cam CameraXYZ f32 88 -12.5 s32 68 4\n"
                                     "bank Top {\n  leaf Say play good plain cam\n}\n",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Say.cat", &error));
    ASSERT_TRUE(tree) << error;
    // Indexes 0, 1 and 2 follow the order of the names after "play", not the order in which the
    // tracks are declared, though here the two agree.
    std::unique_ptr<Track> good(tree->GetChild(0)->DecompressTrack(0));
    std::unique_ptr<Track> plain(tree->GetChild(0)->DecompressTrack(1));
    std::unique_ptr<Track> cam(tree->GetChild(0)->DecompressTrack(2));
    ASSERT_TRUE(good && plain && cam);
    EXPECT_TRUE(good->IsType(DrawTextTrack::GetDrawTextTrack()));
    // Testing each track against the other's class as well shows that the two names do not lead to
    // one shared class.
    EXPECT_FALSE(good->IsType(TextTrack::GetTextTrack()));
    EXPECT_FALSE(plain->IsType(DrawTextTrack::GetDrawTextTrack()));
    EXPECT_EQ(LayoutWordAt("TextGood", good.get(), 28), 7u);
    EXPECT_EQ(LayoutWordAt("Text", plain.get(), 28), 7u);
    // The default here is 1, so reading 0 shows that an explicit zero in the record is stored and
    // not taken for a value left out.
    EXPECT_EQ(LayoutWordAt("Text", plain.get(), 64), 0u);
    EXPECT_EQ(LayoutWordAt("Text", plain.get(), 60), 1u) << "the default beside it stays";
    EXPECT_EQ(LayoutWordAt("CameraXYZ", cam.get(), 88), LayoutFloat(-12.5f));
    EXPECT_EQ(LayoutWordAt("CameraXYZ", cam.get(), 68), 4u);
    // Offset 92 is 0x5C, the word right after the changed one, and it must still hold its default
    // of 75.
    EXPECT_EQ(LayoutWordAt("CameraXYZ", cam.get(), 92), LayoutFloat(75.0f));
}

}  // namespace
