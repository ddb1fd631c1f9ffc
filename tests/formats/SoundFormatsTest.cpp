// The sound formats: the sample container, the ".sea" bank, the stream
// index ".BIN" and the bank list, each written by its writer and read back,
// and refused, with a reason, when damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "formats/BankInfoFile.h"
#include "formats/ByteWriter.h"
#include "formats/SampleContainer.h"
#include "formats/SeaBank.h"
#include "formats/SoundIndexFile.h"
#include "writers/formats/SoundBankWriter.h"

using namespace formats;

namespace {

// Builds one sine at amplitude 1000 with a phase step of 0.1 radian for each stored value. With
// two channels the loop runs on through frames * channels values, so 29 stereo frames give 58. The
// first value is 0 and the second 99, from 99.8 cut to an integer, which is why the tests look at
// the second one. Loop points are left as SampleSource sets them.
SampleSource Tone(uint32_t frames, SampleCodec codec = SampleCodec::kPcm16, uint16_t channels = 1) {
    SampleSource s;
    s.codec = codec;
    s.channels = channels;
    for (uint32_t i = 0; i < frames * channels; ++i) s.samples.push_back(static_cast<int16_t>(1000.0 * std::sin(i * 0.1)));
    return s;
}

// Overwrites four bytes in place, high byte first, to match the byte order of the files under
// test. Nothing checks the range, so the caller must leave at least four bytes from the offset to
// the end of the vector.
void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v) { ByteReader::PutBE32(b.data() + at, v); }

// A bank source's image, built as the disc builder builds it.
std::vector<uint8_t> Bank(const std::string& text) {
    SoundBankSource source;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // can't be used in a function that returns one. After a failed parse the build below still
    // runs, on whatever the source then holds.
    EXPECT_TRUE(ReadSoundBankSource(text, "test.txt", source, error)) << error;
    return BuildSoundBank(source);
}

// Zed comes first in the text and plays Alpha, which is defined after it, so the parser must
// resolve a child named before its cue exists. The order of Zed's four grains matters: the bank
// tests reach each one by adding up the sizes of those before it.
const char* kTwoCues = R"(
sound tick blip length=0.01 pitch=1000
cue Zed
  PlayCycle count=2 length=1
  Wave sound=tick
  SetRegister register=-3 value=9
  PlayChild child=Alpha
end
cue Alpha
  TestRegister register=1 expect=equal value=0
  Marker marker=4
end
)";

}  // namespace

TEST(SampleContainer, WritesAndReadsBothCodecs) {
    SampleSource looped = Tone(100);
    looped.loopStart = 10;
    looped.loopEnd = 89;
    // One sound of each codec. The second is stereo and has no loop points of its own, so the
    // container's handling of channels and of an absent loop is covered too.
    const std::vector<uint8_t> image = BuildSampleContainer({looped, Tone(29, SampleCodec::kAdpcm, 2)});
    std::vector<SampleInfo> sounds;
    std::string why;
    ASSERT_EQ(ReadSampleContainer(image.data(), image.size(), sounds, why), nullptr) << why;
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].length, 100u);
    EXPECT_EQ(sounds[0].loopStart, 10u);
    EXPECT_EQ(sounds[0].loopEnd, 89u);
    // 100 mono frames at two bytes each.
    EXPECT_EQ(sounds[0].dataSize, 200u);
    // Two bytes into the data is the second sample, the first one that isn't zero. The cast is
    // needed because BE16 gives the raw unsigned bits while the source sample is signed.
    EXPECT_EQ(ByteReader::BE16(image.data() + sounds[0].dataOffset + 2), static_cast<uint16_t>(looped.samples[1]));
    EXPECT_EQ(sounds[1].codec, SampleCodec::kAdpcm);
    EXPECT_EQ(sounds[1].channels, 2);
    // The loop end is the index of the last sample played, so 29 frames end at 28.
    EXPECT_EQ(sounds[1].loopEnd, 28u);  // no loop: the whole sound
    // 3 frames of 8 bytes for each of 2 channels is 48 bytes. A last frame that is only partly
    // filled still takes its full 8 bytes.
    EXPECT_EQ(sounds[1].dataSize, 3u * 8u * 2u);  // 29 samples: three frames a channel
    // Looks at the second channel, to show that the predictor table is stored for it as well as
    // for the first.
    EXPECT_EQ(sounds[1].coefficients[1][2], AdpcmPredictorPairs()[2]);
}

TEST(SampleContainer, DamagedContainersAreRefusedWithAReason) {
    // 50 mono 16-bit samples, so 100 bytes of data and a last valid sample index of 49. The damage
    // values below are chosen around these numbers.
    const std::vector<uint8_t> good = BuildSampleContainer({Tone(50)});
    // The single sound's record follows the header directly, so a record field lies at this offset
    // plus its place in the record: the rate at 0, length at 8, loop start and end at 12 and 16,
    // data offset and size at 20 and 24.
    const uint32_t record = kSampleContainerHeaderSize;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Some values sit just past a limit: loop end 50 is one beyond the last sample, and 98 bytes
    // is one sample short. Others are there to catch arithmetic that wraps: data offset 0xFFFFFFF0
    // plus 100 bytes is 0x54 in 32 bits, which would look like a place inside the file. The
    // channel and codec cases change just the low byte of a 16-bit field.
    const Case cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }},
        {"version", [](auto& b) { Poke32(b, 4, 2); }},
        {"truncated header", [](auto& b) { b.resize(10); }},
        {"count past the records", [](auto& b) { Poke32(b, 8, 2); }},
        {"count past the limit", [](auto& b) { Poke32(b, 8, 0x7FFFFFFF); }},
        {"rate", [&](auto& b) { Poke32(b, record, 10); }},
        {"channels", [&](auto& b) { b[record + 5] = 3; }},
        {"codec", [&](auto& b) { b[record + 7] = 9; }},
        {"no samples", [&](auto& b) { Poke32(b, record + 8, 0); }},
        {"loop past the end", [&](auto& b) { Poke32(b, record + 16, 50); }},
        {"loop backwards", [&](auto& b) { Poke32(b, record + 12, 40); Poke32(b, record + 16, 30); }},
        {"size not the length's", [&](auto& b) { Poke32(b, record + 24, 98); }},
        {"data past the end", [&](auto& b) { Poke32(b, record + 20, 0xFFFFFFF0u); }},
        {"data cut off", [](auto& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a refusal can be put down to one fault alone.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::vector<SampleInfo> sounds;
        std::string why;
        // The reader returns null for success and a reason for failure, the reverse of a bool
        // result.
        EXPECT_NE(ReadSampleContainer(bytes.data(), bytes.size(), sounds, why), nullptr) << c.what;
        // A refused container must leave no sounds behind, even where the fault lies after a
        // record that reads well, as when only the last data byte is gone.
        EXPECT_TRUE(sounds.empty()) << c.what;
    }
}

TEST(SeaBank, ABuiltBankChecksWhole) {
    const std::vector<uint8_t> bank = Bank(kTwoCues);
    SeaLayout layout;
    std::string why;
    ASSERT_EQ(CheckSeaBank(bank.data(), bank.size(), layout, why), nullptr) << why;
    ASSERT_EQ(layout.cueCount, 2u);
    ASSERT_EQ(layout.sounds.size(), 1u);
    // Sorted by id; the child operand follows its cue into the sorted order.
    const uint32_t id0 = ByteReader::BE32(bank.data() + kSeaHeaderSize + kCueId);
    // Cue records are of fixed size and stand back to back after the header, so the second id is
    // one record size further on.
    const uint32_t id1 = ByteReader::BE32(bank.data() + kSeaHeaderSize + kSeaCueRecordSize + kCueId);
    // Strictly less, since two cues with the same id would not do.
    EXPECT_LT(id0, id1);
    // The records are ordered by id and not as the text lists them, so the test finds Zed's place
    // by its name. With two cues, Alpha has the other index.
    const int zed = std::string(reinterpret_cast<const char*>(bank.data() + kSeaHeaderSize + kCueName)) == "Zed" ? 0 : 1;
    const int alpha = 1 - zed;
    // The first grain's position is a byte offset into the bank. PlayCycle takes 12 bytes, Wave 68
    // and SetRegister 12, which puts PlayChild 92 bytes further on.
    const uint32_t child = layout.firstGrain[zed] + 12 + 68 + 12;  // after the cycle, the wave and the register
    EXPECT_EQ(ByteReader::BE32(bank.data() + child), kGrainPlayChild);
    // The operand holds the child's index among the sorted records, not its id, so a writer that
    // sorts cues must also renumber the operands.
    EXPECT_EQ(ByteReader::BE32(bank.data() + child + kChildCue), static_cast<uint32_t>(alpha));
    // The bank's first word is the script size. It is also the offset at which the samples begin,
    // which the damage test below uses to hit them.
    EXPECT_EQ(layout.scriptSize + 0u, ByteReader::BE32(bank.data()));
    // Scripts only: the samples' part is empty.
    const std::vector<uint8_t> bare = Bank("cue Only\n NULL delay=5\nend\n");
    // The same layout is passed in again while it still holds one sound from the first bank, so
    // this also shows that a check replaces old results.
    ASSERT_EQ(CheckSeaBank(bare.data(), bare.size(), layout, why), nullptr) << why;
    EXPECT_TRUE(layout.sounds.empty());
}

TEST(SeaBank, DamagedBanksAreRefusedNamingTheCue) {
    const std::vector<uint8_t> good = Bank(kTwoCues);
    SeaLayout layout;
    std::string why;
    ASSERT_EQ(CheckSeaBank(good.data(), good.size(), layout, why), nullptr);
    const int zed = std::string(reinterpret_cast<const char*>(good.data() + kSeaHeaderSize + kCueName)) == "Zed" ? 0 : 1;
    const size_t zedRecord = kSeaHeaderSize + kSeaCueRecordSize * zed;
    // Each offset is the one before plus that grain's size: 12 for PlayCycle, 68 for Wave, 12 for
    // SetRegister. Adding or reordering grains in the text of kTwoCues means changing these sums.
    const size_t cycle = layout.firstGrain[zed], wave = cycle + 12, setRegister = wave + 68, child = setRegister + 12;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* names;  // a word the reason holds
    };
    // Each value breaks one rule. PlayCycle has 2 variants, so a length of 3 asks for 6 grains
    // where Zed has 3 left. Child 7 and sub-sound 1 don't exist in a bank with cues 0 and 1 and
    // the single sound 0. Register 4 is out of range, though -3 and 1 are accepted. 0x7FC00000 is
    // the bit pattern of a float NaN, which slips through plain range comparisons.
    const Case cases[] = {
        {"truncated", [](auto& b) { b.resize(12); }, "truncated"},
        {"script past the end", [](auto& b) { Poke32(b, 0, 0x7FFFFFFF); }, "past the end"},
        {"cues past the script", [](auto& b) { Poke32(b, 12, 500); }, "past the script"},
        {"ids out of order", [](auto& b) { Poke32(b, kSeaHeaderSize + kSeaCueRecordSize + kCueId, 0); }, "order"},
        {"unterminated name", [&](auto& b) { std::fill_n(b.begin() + zedRecord + kCueName, kSeaCueNameSize, 'z'); }, "name"},
        {"unknown opcode", [&](auto& b) { Poke32(b, setRegister, 99); }, "Zed"},
        {"grains past the script", [&](auto& b) { Poke32(b, zedRecord, 400); }, "Zed"},
        {"child cue missing", [&](auto& b) { Poke32(b, child + kChildCue, 7); }, "child"},
        {"register out of range", [&](auto& b) { b[setRegister + kRegisterOperand] = 4; }, "register"},
        {"variant past the cue", [&](auto& b) { b[cycle + kVariantLength] = 3; }, "variant"},
        {"no variants", [&](auto& b) { b[cycle + kVariantCount] = 0; }, "variant"},
        {"sub-sound missing", [&](auto& b) { Poke32(b, wave + kWaveSubSound, 1); }, "sub-sound"},
        {"pitch not a number", [&](auto& b) { Poke32(b, wave + kWavePitch, 0x7FC00000); }, "pitch"},
        {"script size short of the grains", [&](auto& b) { Poke32(b, 0, ByteReader::BE32(b.data()) - 8); }, ""},
        {"samples damaged", [&](auto& b) { b[ByteReader::BE32(b.data())] = 'X'; }, "samples"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const char* bad = CheckSeaBank(bytes.data(), bytes.size(), layout, why);
        // This has to be fatal, as the next line builds a std::string from the pointer and that is
        // undefined for null.
        ASSERT_NE(bad, nullptr) << c.what;
        EXPECT_NE(std::string(bad).find(c.names), std::string::npos) << c.what << ": " << bad;
        // The layout holds two cues from the good check when the loop starts, so a zero here means
        // the failed check cleared it.
        EXPECT_EQ(layout.cueCount, 0u) << c.what;
    }
}

TEST(SeaBank, VariantBlocksStayWithinTheFirst255Grains) {
    std::string text = "sound s blip\ncue Long\n";
    for (int i = 0; i < 250; ++i) text += " NULL\n";
    // This grain has index 250, and its 2 variants of 3 grains cover indices 251 to 256. The first
    // 255 grains end at index 254, so the block runs two past the bound.
    text += " RandomPlay count=2 length=3\n";
    // Six grains fill the variant block exactly. With fewer the block would also run past the end
    // of the cue, and the check could refuse it for that reason instead.
    for (int i = 0; i < 6; ++i) text += " NULL\n";
    text += "end\n";
    const std::vector<uint8_t> bank = Bank(text);
    SeaLayout layout;
    std::string why;
    const char* bad = CheckSeaBank(bank.data(), bank.size(), layout, why);
    // The text parses and builds without complaint; it is the bank check that enforces this bound.
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(std::string(bad).find("255"), std::string::npos) << bad;
}

TEST(SoundIndex, WritesSortedAndRefusesDamage) {
    // Given out of order by hash, the first member. The entry with hash 30 and loop end 99 must
    // move from first place to last.
    std::vector<SoundIndexEntry> entries = {{30, 2, 7, 0, 99}, {10, 0, 5, 1, 2}, {20, 1, 6, 3, 4}};
    const std::vector<uint8_t> file = BuildSoundIndex(entries);
    std::vector<SoundIndexEntry> read;
    ASSERT_EQ(ReadSoundIndex(file.data(), file.size(), read), nullptr);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].hash, 10u);
    EXPECT_EQ(read[2].loopEnd, 99u);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The magic is at byte 0, the count at 4 and the first entry's hash at 8. The count must fit
    // the file exactly, so both 4 and 2 are refused for three entries. The huge count would wrap
    // if multiplied by an entry's size in 32 bits. A first hash of 25 stands before 20 and breaks
    // the sorting.
    const Case cases[] = {
        {"magic", [](auto& b) { b[0] = 'H'; }},
        {"count past the entries", [](auto& b) { Poke32(b, 4, 4); }},
        {"count short of the file", [](auto& b) { Poke32(b, 4, 2); }},
        {"huge count", [](auto& b) { Poke32(b, 4, 0xFFFFFFFF); }},
        {"truncated", [](auto& b) { b.resize(6); }},
        {"out of order", [](auto& b) { Poke32(b, 8, 25); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = file;
        c.damage(bytes);
        EXPECT_NE(ReadSoundIndex(bytes.data(), bytes.size(), read), nullptr) << c.what;
        // The vector comes in with the three good entries, so an empty one proves it was cleared.
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

TEST(BankInfo, ReadsTheListAsTheGameDoes) {
    const std::string text =
        "# a comment\n"
        "\tindented, skipped\n"
        "short\n"
        "FEET\\FeetSnow.bnk\tMANUAL\n"
        "objects_2/heart.bnk\tstatic\t80\r\n"
        "MISSION\\Crowd.bnk\tSomethingElse\t-5\n";
    std::vector<std::string> errors;
    const std::vector<BankInfoLine> banks = ReadBankInfo(text, "bankinfo.txt", errors);
    // The comment, the indented line and the very short line are passed over without an error,
    // leaving three banks from six lines.
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(banks.size(), 3u);
    // The path is turned to upper case with forward slashes, while the short name keeps the case
    // of the text and drops the folder and extension.
    EXPECT_EQ(banks[0].path, "FEET/FEETSNOW.BNK");
    EXPECT_EQ(banks[0].shortName, "FeetSnow");
    EXPECT_EQ(banks[0].type, kBankManual);
    // The line gives no priority, so the default of 50 applies.
    EXPECT_EQ(banks[0].priority, 50);
    EXPECT_EQ(banks[1].type, kBankStatic);
    EXPECT_EQ(banks[1].priority, 80);
    // A type word that isn't known is accepted as a plain bank and not reported.
    EXPECT_EQ(banks[2].type, kBankPlain);
    EXPECT_EQ(banks[2].priority, -5);
    EXPECT_EQ(BankPathStem("A.B/C.bnk"), "A.B/C");
    // The extension is looked for in the last part of the path only. Cutting at the last dot of
    // the whole string would turn this into "A".
    EXPECT_EQ(BankPathStem("A.B/C"), "A.B/C");
    // Written and read again.
    errors.clear();
    // Feeds the writer's text back to the reader, so a plain bank must be written in a form that
    // is read as plain again.
    const std::vector<BankInfoLine> again = ReadBankInfo(BuildBankInfo(banks), "again", errors);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].type, kBankPlain);
    EXPECT_EQ(again[1].priority, 80);
}

TEST(BankInfo, BadLinesAreNamedWithFileAndLineAndLeftOut) {
    std::string text = "GOOD\\One.bnk\tSTATIC\n";                                       // 1
    text += std::string(300, 'x') + "\n";                                               // 2 too long
    text += std::string(60, 'P') + ".bnk\tMANUAL\n";                                     // 3 path too long
    text += "NOTYPE\\Lonely.bnk\n";                                                     // 4 no type
    text += "BAD\\Prio.bnk\tAREA\tlots\n";                                              // 5 priority
    text += "LONG\\AFileNameOfSixteen.bnk\tAREA\n";                                    // 6 short name too long
    std::vector<std::string> errors;
    const std::vector<BankInfoLine> banks = ReadBankInfo(text, "cfg/bankinfo.txt", errors);
    ASSERT_EQ(banks.size(), 1u);
    ASSERT_EQ(errors.size(), 5u);
    for (int line = 2; line <= 6; ++line) {
        // rfind with a start position of 0 can match only at the very beginning, so this tests for
        // a prefix.
        EXPECT_EQ(errors[static_cast<size_t>(line - 2)].rfind("cfg/bankinfo.txt:" + std::to_string(line) + ": ", 0), 0u)
            << errors[static_cast<size_t>(line - 2)];
    }
    // The table holds at most its bound.
    std::string many;
    // The loop includes the bound itself and so writes one line too many. The table must stop at
    // the bound and report the surplus once.
    for (size_t i = 0; i <= kBankInfoMaxBanks; ++i) many += "B\\Bank" + std::to_string(i) + ".bnk\tAREA\n";
    errors.clear();
    EXPECT_EQ(ReadBankInfo(many, "many", errors).size(), kBankInfoMaxBanks);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1024"), std::string::npos);
}

TEST(SoundBankSource, FaultsAreNamedWithFileAndLine) {
    // The line expected is the one where the fault shows: an undeclared sound or child is reported
    // at the grain that uses it, and a cue without its end at the last line of the text.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"sound a unknownrecipe\n", 1},
        {"sound a blip\ncue C\n Wave sound=b\nend\n", 3},
        {"cue C\n Flutter\nend\n", 2},
        {"cue C\n NULL delay=soon\nend\n", 2},
        {"cue C\n PlayChild child=Nobody\nend\n", 2},
        {"cue C\n NULL\n", 2},
        {"Wave sound=a\n", 1},
        {"sound a blip colour=red\n", 1},
    };
    for (const auto& c : cases) {
        SoundBankSource source;
        std::string error;
        EXPECT_FALSE(ReadSoundBankSource(c.text, "bank.txt", source, error)) << c.text;
        EXPECT_EQ(error.rfind("bank.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    }
}
