/*
 * Turns text descriptions of sounds and cues into sound banks, and puts these and the audio
 * configuration texts on the disc. ReadSoundBankSource parses a source into sounds and cues,
 * BuildSoundBank synthesizes the sounds and packs them with the cues, and GenerateSampleAudio runs
 * both for the sources in "banks" and checks each bank before writing it. The configuration texts
 * are parsed only to find errors and are then written with their own bytes. A fault is reported
 * and the run goes on to the next file, save for a missing bank list, which ends it at once.
 */
#include "writers/formats/SoundBankWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "formats/BankInfoFile.h"
#include "formats/BankSetFiles.h"
#include "formats/ByteWriter.h"
#include "formats/SampleContainer.h"
#include "formats/SoundIndexFile.h"
#include "formats/StreamContainer.h"
#include "formats/TrigEmit.h"
#include "writers/DiscBuilder.h"

namespace formats {

namespace {

uint32_t SoundId(const std::string& name) { return SoundIdHash(name.data(), name.size()); }

// The whole text must be a number: an empty one, or one with anything left over such as "12x", is
// refused. "0x1F" gives 31; a bare "0x" falls to strtod, which stops at the x, so it is refused
// too. The finite test is there because strtod also accepts "inf" and "nan".
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        out = static_cast<double>(std::strtoul(text.c_str() + 2, &end, 16));
    } else {
        out = std::strtod(text.c_str(), &end);
    }
    return end != nullptr && *end == '\0' && std::isfinite(out);
}

// Offsets count from the start of the grain, whose first 8 bytes are not kept in the operands, so
// an offset must be at least 8. The value goes in big-endian: 0x01020304 at offset 12 fills
// operand bytes 4 to 7 with 01 02 03 04. Operands that are too short grow with zeros.
void Put32(std::vector<uint8_t>& operands, uint32_t offset, uint32_t value) {
    if (operands.size() < offset - 8 + 4) operands.resize(offset - 8 + 4, 0);
    operands[offset - 8] = static_cast<uint8_t>(value >> 24);
    operands[offset - 8 + 1] = static_cast<uint8_t>(value >> 16);
    operands[offset - 8 + 2] = static_cast<uint8_t>(value >> 8);
    operands[offset - 8 + 3] = static_cast<uint8_t>(value);
}
// Stores the float's bit pattern, not a rounded integer: 1.0 becomes 3F 80 00 00.
void PutF(std::vector<uint8_t>& operands, uint32_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(operands, offset, bits);
}
// The same offsets as Put32, for one byte; a negative value is stored in two's complement, so -1
// becomes 0xFF.
void Put8(std::vector<uint8_t>& operands, uint32_t offset, int value) {
    if (operands.size() < offset - 8 + 1) operands.resize(offset - 8 + 1, 0);
    operands[offset - 8] = static_cast<uint8_t>(static_cast<int8_t>(value));
}

// A child grain whose cue is looked up after the last line, since a cue may play one defined
// further down. It keeps indices rather than pointers because both lists may still grow and move,
// and the line so that a late error can name it.
struct PendingChild {
    size_t cue, grain;
    std::string child;
    int line;
};

}  // namespace

// Clears `out` first and fills it as the lines are read, so after a failure it holds whatever came
// before the bad line and must not be used. A sound has to be defined above the wave that plays
// it; cues may be named before they are defined.
bool ReadSoundBankSource(const std::string& text, const char* file, SoundBankSource& out, std::string& error) {
    out = SoundBankSource{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool inCue = false;
    std::map<std::string, size_t> soundIndex, cueIndex;
    std::vector<PendingChild> children;
    // Gives back false so that a caller can report and leave in one statement. It takes the line
    // number as it stands at the time of the call.
    auto fail = [&](const std::string& why) {
        error = std::string(file) + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = ListLineWords(line);
        if (w.empty()) continue;
        // key=value fields after the first words.
        std::map<std::string, std::string> fields;
        // Splits at the first "=", so a value may hold further ones. A word without a name before
        // the "=" is refused, and a repeated name keeps its last value.
        auto takeFields = [&](size_t from) -> bool {
            for (size_t i = from; i < w.size(); ++i) {
                const size_t eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) return false;
                fields[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
            return true;
        };
        // An absent field gives the fallback and counts as good. A field that is found is erased
        // even when its value is bad, so that whatever remains at the end of the line is a name
        // nobody asked for.
        auto number_ = [&](const char* key, double fallback, double& value) -> bool {
            value = fallback;
            auto it = fields.find(key);
            if (it == fields.end()) return true;
            const bool ok = ParseNumber(it->second, value);
            fields.erase(it);
            return ok;
        };
        if (w[0] == "sound") {
            if (inCue) return fail("a sound inside a cue (end the cue first)");
            if (w.size() < 3) return fail("a sound needs a name and a recipe");
            if (!IsRecipeKind(w[2])) return fail("an unknown recipe '" + w[2] + "'");
            if (soundIndex.count(w[1])) return fail("a second sound named '" + w[1] + "'");
            if (!takeFields(3)) return fail("a field that is not name=value");
            SoundBankSound s;
            s.name = w[1];
            s.recipe.kind = w[2];
            double v;
            if (!number_("length", 0.2, v)) return fail("a bad length");
            s.recipe.length = static_cast<float>(v);
            if (!number_("pitch", 440, v)) return fail("a bad pitch");
            s.recipe.pitch = static_cast<float>(v);
            if (!number_("noise", 0.5, v)) return fail("a bad noise");
            s.recipe.noise = static_cast<float>(v);
            if (!number_("level", 0.8, v)) return fail("a bad level");
            s.recipe.level = static_cast<float>(v);
            if (!number_("seed", 1, v)) return fail("a bad seed");
            s.recipe.seed = static_cast<uint32_t>(v);
            if (!number_("rate", 32000, v)) return fail("a bad rate");
            s.recipe.rate = static_cast<uint32_t>(v);
            if (!number_("loop", 0, v)) return fail("a bad loop");
            s.loop = v != 0.0;
            auto codec = fields.find("codec");
            if (codec != fields.end()) {
                // "pcm16" is accepted but sets nothing: it leaves the codec the sound was
                // constructed with.
                if (codec->second == "adpcm") s.codec = SampleCodec::kAdpcm;
                else if (codec->second != "pcm16") return fail("a codec other than pcm16 or adpcm");
                fields.erase(codec);
            }
            // The known fields have been erased by now, so a misspelt name is caught here instead
            // of quietly giving way to its default.
            if (!fields.empty()) return fail("an unknown field '" + fields.begin()->first + "'");
            // Synthesized here just to test the recipe, as an empty result means refusal; the
            // samples are thrown away and BuildSoundBank makes them again. This way the error can
            // name the source line.
            if (SynthesizeRecipe(s.recipe).empty()) return fail("a recipe whose length or rate is out of reason");
            // The sound's place in the list is the number a wave grain stores, so the order of the
            // list must not change afterwards.
            soundIndex[s.name] = out.sounds.size();
            out.sounds.push_back(s);
        } else if (w[0] == "cue") {
            if (inCue) return fail("a cue inside a cue (end the cue first)");
            if (w.size() < 2) return fail("a cue needs a name");
            if (w[1].size() > 63) return fail("a cue name longer than 63 characters");
            if (cueIndex.count(w[1])) return fail("a second cue named '" + w[1] + "'");
            if (!takeFields(2)) return fail("a field that is not name=value");
            SeaCue cue;
            cue.name = w[1];
            double v;
            // The id defaults to the hash of the name. Passing it through a double loses nothing,
            // since a double holds any 32-bit integer exactly.
            if (!number_("id", SoundId(w[1]), v)) return fail("a bad id");
            cue.id = static_cast<uint32_t>(v);
            if (!number_("max", 0, v) || v < 0) return fail("a bad max");
            cue.maxInstances = static_cast<int32_t>(v);
            if (!number_("volume", 1.0, v)) return fail("a bad volume");
            cue.volume = static_cast<float>(v);
            if (!fields.empty()) return fail("an unknown field '" + fields.begin()->first + "'");
            cueIndex[cue.name] = out.cues.size();
            // Added before its grains are known: the lines up to "end" go to the last cue in the
            // list.
            out.cues.push_back(cue);
            inCue = true;
        } else if (w[0] == "end") {
            if (!inCue) return fail("an end without a cue");
            inCue = false;
        } else {
            // Any word other than sound, cue and end is taken for a grain's name, which has
            // meaning only inside a cue.
            if (!inCue) return fail("a grain outside a cue, or an unknown word '" + w[0] + "'");
            const GrainKind* kind = FindGrainKind(w[0].c_str());
            if (kind == nullptr) return fail("an unknown grain '" + w[0] + "'");
            if (!takeFields(1)) return fail("a field that is not name=value");
            SeaGrain g;
            g.opcode = kind->opcode;
            // The kind's length counts the 8 bytes the operands leave out. Starting from zeros
            // means that operands no field sets are still defined.
            g.operands.assign(kind->length - 8, 0);
            double v;
            if (!number_("delay", 0, v)) return fail("a bad delay");
            g.delay = static_cast<int32_t>(v);
            std::string badField;
            // Used inside expressions, where it cannot leave the function, so it notes the first
            // bad field and carries on with the fallback. The check after the switch turns that
            // note into an error.
            auto num = [&](const char* key, double fallback) -> double {
                double x;
                if (number_(key, fallback, x)) return x;
                if (badField.empty()) badField = key;
                return fallback;
            };
            {
                switch (kind->opcode) {
                    case kGrainWave: {
                        auto s = fields.find("sound");
                        if (s == fields.end() || !soundIndex.count(s->second)) return fail("a wave without a known sound");
                        // Stored as the sound's index in the bank, not its name or a hash.
                        Put32(g.operands, kWaveSubSound, static_cast<uint32_t>(soundIndex[s->second]));
                        fields.erase(s);
                        PutF(g.operands, kWavePitch, static_cast<float>(num("pitch", 1.0)));
                        PutF(g.operands, kWavePitchLow, static_cast<float>(num("pitchlow", 0.0)));
                        PutF(g.operands, kWavePitchHigh, static_cast<float>(num("pitchhigh", 0.0)));
                        // Goes through a signed integer first because converting a negative double
                        // straight to unsigned is undefined; -1 ends up as 0xFFFFFFFF. The other
                        // whole-number operands do the same.
                        Put32(g.operands, kWaveVolumeSource, static_cast<uint32_t>(static_cast<int32_t>(num("volsource", 0))));
                        Put32(g.operands, kWaveVolume, static_cast<uint32_t>(static_cast<int32_t>(num("volume", 127))));
                        Put32(g.operands, kWavePanMode, static_cast<uint32_t>(static_cast<int32_t>(num("panmode", 0))));
                        Put32(g.operands, kWavePan, static_cast<uint32_t>(static_cast<int32_t>(num("pan", 0))));
                        Put32(g.operands, kWaveAttack, static_cast<uint32_t>(static_cast<int32_t>(num("attack", 0))));
                        Put32(g.operands, kWaveRelease, static_cast<uint32_t>(static_cast<int32_t>(num("release", 0))));
                        Put32(g.operands, kWaveHold, static_cast<uint32_t>(static_cast<int32_t>(num("hold", 0))));
                        // One field drives both reverb operands.
                        const uint32_t reverb = num("reverb", 0) != 0.0 ? 1 : 0;
                        Put32(g.operands, kWaveReverbA, reverb);
                        Put32(g.operands, kWaveReverbB, reverb);
                        Put32(g.operands, kWaveLooping, num("loop", 0) != 0.0 ? 1 : 0);
                        break;
                    }
                    case kGrainPlayChild: {
                        auto c = fields.find("child");
                        if (c == fields.end()) return fail("a child grain without its cue");
                        // This grain is not in the cue yet, so the cue's present grain count is
                        // the index it will get: with two grains before it, that is 2.
                        children.push_back({out.cues.size() - 1, out.cues.back().grains.size(), c->second, number});
                        fields.erase(c);
                        Put32(g.operands, kChildVolumeSource, static_cast<uint32_t>(static_cast<int32_t>(num("volsource", 0))));
                        Put32(g.operands, kChildVolume, static_cast<uint32_t>(static_cast<int32_t>(num("volume", 127))));
                        break;
                    }
                    case kGrainRandomPlay:
                    case kGrainPlayCycle:
                        Put8(g.operands, kVariantCount, static_cast<int>(num("count", 1)));
                        Put8(g.operands, kVariantLength, static_cast<int>(num("length", 1)));
                        break;
                    case kGrainRandomDelay:
                        Put32(g.operands, kRandomDelayRange, static_cast<uint32_t>(static_cast<int32_t>(num("range", 0))));
                        break;
                    case kGrainSetRegister:
                        Put8(g.operands, kRegisterOperand, static_cast<int>(num("register", 0)));
                        Put8(g.operands, kRegisterValue, static_cast<int>(num("value", 0)));
                        break;
                    case kGrainSetRegisterRandom:
                        Put8(g.operands, kRegisterOperand, static_cast<int>(num("register", 0)));
                        // The low end goes in the operand that a plain register set uses for its
                        // value.
                        Put8(g.operands, kRegisterValue, static_cast<int>(num("low", 0)));
                        Put8(g.operands, kRegisterHigh, static_cast<int>(num("high", 0)));
                        break;
                    case kGrainDecRegister:
                        Put8(g.operands, kRegisterOperand, static_cast<int>(num("register", 0)));
                        break;
                    case kGrainAddToRegister:
                        Put8(g.operands, kAddRegister, static_cast<int>(num("register", 0)));
                        Put8(g.operands, kAddAmount, static_cast<int>(num("amount", 0)));
                        break;
                    // The operand names mislead here: the expected outcome (0 less, 1 equal, 2
                    // greater) goes in kRegisterValue, and the number to compare with goes in
                    // kRegisterHigh. Without an expect field the test is for equal.
                    case kGrainTestRegister: {
                        Put8(g.operands, kRegisterOperand, static_cast<int>(num("register", 0)));
                        auto e = fields.find("expect");
                        int expect = 1;
                        if (e != fields.end()) {
                            if (e->second == "less") expect = 0;
                            else if (e->second == "equal") expect = 1;
                            else if (e->second == "greater") expect = 2;
                            else return fail("an expect other than less, equal or greater");
                            fields.erase(e);
                        }
                        Put8(g.operands, kRegisterValue, expect);
                        Put8(g.operands, kRegisterHigh, static_cast<int>(num("value", 0)));
                        break;
                    }
                    case kGrainMarker:
                    case kGrainGotoMarker:
                        Put32(g.operands, kMarkerId, static_cast<uint32_t>(static_cast<int32_t>(num("marker", 0))));
                        break;
                    case kGrainGotoRandomMarker:
                        // The lowest marker shares its operand with the single marker of the two
                        // kinds above.
                        Put32(g.operands, kMarkerId, static_cast<uint32_t>(static_cast<int32_t>(num("lowest", 0))));
                        Put32(g.operands, kMarkerHighest, static_cast<uint32_t>(static_cast<int32_t>(num("highest", 0))));
                        break;
                    case kGrainLfoSettings:
                        // Plain offsets from the grain's start: 8, 12 and 16 are operand bytes 0,
                        // 4 and 8.
                        Put32(g.operands, 8, static_cast<uint32_t>(static_cast<int32_t>(num("a", 0))));
                        Put32(g.operands, 12, static_cast<uint32_t>(static_cast<int32_t>(num("b", 0))));
                        Put32(g.operands, 16, static_cast<uint32_t>(static_cast<int32_t>(num("c", 0))));
                        break;
                    // Other kinds take no field but the delay; their operands stay zero, and any
                    // further field is refused below.
                    default:
                        break;
                }
            }
            // Has to come before the grain is stored, and before the unknown-field test so that a
            // bad value is reported first.
            if (!badField.empty()) return fail("a bad " + badField);
            if (!fields.empty()) return fail("an unknown field '" + fields.begin()->first + "' for " + w[0]);
            out.cues.back().grains.push_back(std::move(g));
        }
    }
    // The line number is still that of the last line, so the error points at the end of the text.
    if (inCue) return fail("a cue without its end");
    // With the cues all known, each child name can be turned into an index, whether its cue came
    // before or after the grain.
    for (const PendingChild& c : children) {
        auto it = cueIndex.find(c.child);
        if (it == cueIndex.end()) {
            // Puts the line number back to the child grain's own line, as the error text is built
            // from it.
            number = c.line;
            return fail("a child cue '" + c.child + "' the bank lacks");
        }
        // The child is stored as its cue's place in the list, not as the cue's id.
        Put32(out.cues[c.cue].grains[c.grain].operands, kChildCue, static_cast<uint32_t>(it->second));
    }
    return true;
}

// Keeps the samples in the order of the sounds, since the wave grains hold indices into that
// order. The recipes give one channel each.
std::vector<uint8_t> BuildSoundBank(const SoundBankSource& source) {
    std::vector<SampleSource> samples;
    for (const SoundBankSound& s : source.sounds) {
        SampleSource sample;
        sample.rate = s.recipe.rate;
        sample.channels = 1;
        sample.codec = s.codec;
        sample.samples = SynthesizeRecipe(s.recipe);
        sample.loopStart = 0;
        sample.loopEnd = 0;
        samples.push_back(std::move(sample));
    }
    // A source may hold cues without sounds; the bank then gets empty sample data instead of a
    // container built from an empty list.
    const std::vector<uint8_t> container = samples.empty() ? std::vector<uint8_t>{} : BuildSampleContainer(samples);
    return BuildSeaBank(source.cues, container);
}

}  // namespace formats

namespace tools {

namespace {

// `ok` tells whether the file could be opened, so an empty file reads well and gives an empty
// text. Binary mode keeps line ends as they are, which matters because the configuration texts are
// written out from this string.
std::string ReadText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives names one case for comparing. The cast is needed because toupper is undefined for a
// negative char.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Returns false if any file failed, but files that passed have been written by then, so a false
// result does not mean an untouched disc.
bool GenerateSampleAudio(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path folder = build.Src().parent_path() / "audio";
    // A source tree without an "audio" folder beside the build's source folder simply has no
    // audio, which is not an error.
    if (!fs::is_directory(folder)) return true;
    bool ok = true;

    // The banks: each source into its ".sea", checked by the game's reader.
    std::vector<std::string> built;  // upper-cased stems
    std::vector<fs::path> sources;
    if (fs::is_directory(folder / "banks")) {
        for (const auto& entry : fs::directory_iterator(folder / "banks")) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") sources.push_back(entry.path());
        }
    }
    // A directory is listed in no set order; sorting makes the banks, and the errors, come in the
    // same order on each run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        bool read = false;
        const std::string text = ReadText(path, read);
        formats::SoundBankSource source;
        std::string error;
        // The source is parsed only when it could be read; otherwise `error` is empty, which is
        // why the message below is chosen by `read`.
        if (!read || !formats::ReadSoundBankSource(text, path.string().c_str(), source, error)) {
            build.Error(read ? error : "cannot read " + path.string());
            ok = false;
            continue;
        }
        const std::vector<uint8_t> bank = formats::BuildSoundBank(source);
        formats::SeaLayout layout;
        std::string why;
        // A null return means the bank is good; anything else is the text of the fault, and the
        // bank is not written.
        if (const char* bad = formats::CheckSeaBank(bank.data(), bank.size(), layout, why)) {
            build.Error(path.string() + ": the bank does not check: " + bad);
            ok = false;
            continue;
        }
        const std::string stem = path.stem().string();
        // The write stands to the left of the && so that it still happens after an earlier
        // failure. The later writes keep this order too.
        ok = build.WriteFile("Audio/Wii/" + stem + ".sea", bank) && ok;
        // Reached only by banks that passed the check, whether or not the write succeeded.
        built.push_back(Upper(stem));
    }

    // The bank list, read as the game reads it.
    bool read = false;
    const std::string list = ReadText(folder / "bankinfo.txt", read);
    if (!read) {
        build.Error((folder / "bankinfo.txt").string() + ": missing");
        // Without the list nothing below can be checked against it, so the configuration files are
        // not reached either.
        return false;
    }
    std::vector<std::string> errors;
    const std::string listName = (folder / "bankinfo.txt").string();
    const std::vector<formats::BankInfoLine> banks = formats::ReadBankInfo(list, listName.c_str(), errors);
    for (const std::string& e : errors) build.Error(e);
    if (!errors.empty()) ok = false;
    for (const formats::BankInfoLine& b : banks) {
        // Banks of other types need no source in the "banks" folder.
        if (b.type != formats::kBankStatic) continue;
        // Compared without regard to case: a source "town.txt" serves a bank whose short name is
        // "TOWN".
        if (std::find(built.begin(), built.end(), Upper(b.shortName)) == built.end()) {
            build.Error(listName + ": the static bank " + b.path + " has no source in " + (folder / "banks").string());
            ok = false;
        }
    }
    // Copies the list's own text rather than rebuilding it from the parsed lines, and does so even
    // when errors were found; `ok` is false by then.
    ok = build.WriteFile("Audio/Config/bankinfo.txt", std::vector<uint8_t>(list.begin(), list.end())) && ok;

    // The bank sets (areas, missions, weather, triggers), each read as the
    // game reads its lines; a file that is not there is left out.
    struct SetFile {
        const char* name;
        const char* disc;
        size_t columns;
        size_t minLength;
    };
    // The two numbers are handed to ReadBankSetLines as they stand, and they differ between files:
    // weather has four columns, and trigbank has three and the larger least length.
    const SetFile sets[] = {{"areabank.txt", "Audio/Config/areabank.txt", 2, 7},
                            {"missbank.txt", "Audio/Config/missbank.txt", 2, 7},
                            {"weather.txt", "Audio/Config/weather.txt", 4, 7},
                            {"trigbank.txt", "Audio/Config/trigbank.txt", 3, 8}};
    for (const SetFile& set : sets) {
        const fs::path path = folder / "config" / set.name;
        if (!fs::exists(path)) continue;
        bool setRead = false;
        const std::string text = ReadText(path, setRead);
        std::vector<std::string> setErrors;
        // The parsed lines are dropped; this call is made for the errors it collects.
        formats::ReadBankSetLines(text, path.string().c_str(), set.columns, set.minLength, setErrors);
        for (const std::string& e : setErrors) build.Error(e);
        if (!setRead || !setErrors.empty()) {
            ok = false;
            continue;
        }
        ok = build.WriteFile(set.disc, std::vector<uint8_t>(text.begin(), text.end())) && ok;
    }

    // The volume emitters, read as the game reads them.
    if (const fs::path path = folder / "config" / "trigemit.txt"; fs::exists(path)) {
        bool emitRead = false;
        const std::string text = ReadText(path, emitRead);
        std::vector<std::string> emitErrors;
        formats::ReadTrigEmit(text, path.string().c_str(), emitErrors);
        for (const std::string& e : emitErrors) build.Error(e);
        // A file with errors is kept off the disc, as with the bank sets above.
        if (emitRead && emitErrors.empty()) {
            ok = build.WriteFile("Audio/Config/trigemit.txt", std::vector<uint8_t>(text.begin(), text.end())) && ok;
        } else {
            ok = false;
        }
    }
    return ok;
}

}  // namespace tools
