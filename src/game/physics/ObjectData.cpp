/*
 * Loads a text table of per-model object properties into two fixed arrays and ties the models to
 * their records. Initialise clears the arrays, turns each accepted line into either a full record
 * or a reuse entry, and after the last line changes every reuse entry from a model number to a
 * record number. RelinkModelInfo then writes the record numbers into the model infos, and
 * GetObjectData goes back through that link, so the tables must be read before the linking and the
 * linking done before lookups. The fields are read strictly in column order, with the parser
 * advanced between one column and the next.
 */
#include "game/physics/ObjectData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/TextParser.h"
#include "formats/ObjectData.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/GameAudio.h"
#include "game/core/ZipHashFile.h"
#include "game/core/GameEffects.h"
#include "game/streaming/ModelInfo.h"
#include "game/core/ModelIndices.h"

CObjectData* CObjectData::ms_aObjectInfo = nullptr;
int CObjectData::ms_nObjectIndex = 0;
CObjectData::Reuse* CObjectData::ms_aReuseObjectInfo = nullptr;
int CObjectData::ms_nReuseObjectIndex = 0;

namespace {

// Counting the columns and reading them split on the same characters, so a count from CountTokens
// also holds for the parser that reads the fields.
constexpr const char* kSeparators = formats::kObjectDataSeparators;

// The current token, cut to the buffer.
void Token(const TextParser& parser, char* buffer, int size) {
    parser.copyTokenToBuffer(parser.GetCurrent(), buffer, size, ' ', true);
}

// The tests run left to right and stop at the first mismatch, so a token shorter than four letters
// is never read past its terminator. The last test rejects longer words that merely begin with
// these letters.
bool IsNone(const char* token) {
    return (token[0] == 'N' || token[0] == 'n') && (token[1] == 'O' || token[1] == 'o') &&
           (token[2] == 'N' || token[2] == 'n') && (token[3] == 'E' || token[3] == 'e') && token[4] == '\0';
}

// Folds only the letters A to Z. The loop ends when either string does, and the final comparison
// then demands that both have ended: "vk" against "vkx" compares a terminator with 'x' and gives
// false.
bool EqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

// A model named (or numbered, when the table names models by number); -1
// when it is no model.
int ModelOf(const char* token) {
    if (IsNone(token)) return -1;
    if (Loading::ObjectDataUseModelIndex) {
        const int index = std::atoi(token);
        return CModelInfo::GetModelInfo(index) != nullptr ? index : -1;
    }
    int index = -1;
    return CModelInfo::GetModelInfo(token, &index) != nullptr ? index : -1;
}

// trunc(scale × value) held in 16 bits; a value out of range saturates and
// one that is not a number gives 0, where a plain conversion is undefined.
int16_t Fixed16(float value, float scale) {
    // The product is taken in double and cut toward zero: 0.2 at scale 256 is 51.2 and gives 51,
    // and -1.5 gives -384. The test for NaN has to come first, since NaN fails both range tests
    // and would reach the cast.
    const double v = std::trunc(static_cast<double>(value) * static_cast<double>(scale));
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

// Walks the line with a parser of its own, so counting does not move the one that later reads the
// fields.
int CountTokens(const char* line) {
    TextParser parser(line, kSeparators);
    int count = 0;
    while (!parser.AtEnd()) {
        ++count;
        parser.GetNextToken();
    }
    return count;
}

}  // namespace

// 0xFFFF stands for no effect, the same value a fresh record holds, so "None" and an unset field
// look alike to whoever reads the record.
uint16_t CObjectData::GetEffectID(const char* name) {
    if (name == nullptr || IsNone(name)) return 0xFFFF;
    return GameEffects().EffectId(name);
}

uint32_t CObjectData::GetSFXID(TextParser& parser) {
    char name[kMaxLine];
    Token(parser, name, sizeof name);
    if (IsNone(name)) return 0;
    return zipHashFile::Hash(name);
}

int16_t CObjectData::GetSoundBankIndex(TextParser& parser) {
    char name[kMaxLine];
    Token(parser, name, sizeof name);
    if (IsNone(name)) return -1;
    return static_cast<int16_t>(GameAudio().BankIndex(name));
}

// Gives a number from 0 to 9, which must stay below 16 because Initialise packs two of them into
// one byte. An unknown word gives 1, the same as "small", while 0 has to be asked for with
// "generic".
int CObjectData::GetVolumeTable(TextParser& parser) {
    static const struct {
        const char* word;
        int table;
    } kTables[] = {{"small", 1},      {"medium", 2}, {"large", 3},     {"speech", 4},
                   {"extralarge", 5}, {"jumbo", 8},  {"supersize", 9}, {"generic", 0}};
    for (const auto& t : kTables) {
        if (parser.MatchCurrentTokenCaseInsensitive(t.word)) return t.table;
    }
    return 1;
}

void CObjectData::Initialise(const char* fileName) {
    MARROWFEN_TRACE("CObjectData::Initialise", fileName);
    // The arrays are allocated once and kept over later calls, so a record pointer obtained
    // earlier stays valid memory but its contents change with the next load.
    if (ms_aObjectInfo == nullptr) ms_aObjectInfo = new CObjectData[kNumRecords];
    if (ms_aReuseObjectInfo == nullptr) ms_aReuseObjectInfo = new Reuse[kNumReuseRecords];
    // The reset matters beyond tidiness: the stream and emitter flags are set with |=, and the
    // loop sound and optional columns are written only on some lines, so values from an earlier
    // load would otherwise survive.
    for (int i = 0; i < kNumRecords; ++i) ms_aObjectInfo[i] = CObjectData();
    for (int i = 0; i < kNumReuseRecords; ++i) ms_aReuseObjectInfo[i] = Reuse();
    ms_nObjectIndex = 0;
    ms_nReuseObjectIndex = 0;

    const int file = CFileMgr::OpenFile(fileName, "r", 0x20000);
    // Both counts are already zero here, so GetObjectData rejects whatever index a model info
    // still carries from an earlier load.
    if (file == 0) {
        std::fprintf(stderr, "%s: not read (%s); no object can be damaged\n", fileName,
                     CFileMgr::OpenFailure(fileName).c_str());
        return;
    }
    char line[kMaxLine];
    char token[kMaxLine];
    int lineNumber = 0;
    int badLines = 0;
    int firstBadLine = 0;
    int firstBadColumns = 0;
    while (CFileMgr::ReadLine(file, line, kMaxLine)) {
        ++lineNumber;
        const int columns = CountTokens(line);
        const formats::ObjectDataLineKind kind = formats::ClassifyObjectDataLine(line, columns);
        if (kind == formats::ObjectDataLineKind::Blank || kind == formats::ObjectDataLineKind::Comment) continue;
        const bool reuse = kind == formats::ObjectDataLineKind::Reuse;
        if (kind == formats::ObjectDataLineKind::Bad) {
            // Said once for the file, naming the first such line: a file of
            // noise or a cut line is one fault, not one per line.
            if (badLines++ == 0) {
                firstBadLine = lineNumber;
                firstBadColumns = columns;
            }
            continue;
        }
        // Each table has its own limit. A full one skips only lines of its own kind, and reading
        // goes on because later lines may still fit the other table.
        if (reuse && ms_nReuseObjectIndex >= kNumReuseRecords) {
            std::fprintf(stderr, "%s: line %d: more than %d reuse lines; line skipped\n", fileName, lineNumber,
                         kNumReuseRecords);
            continue;
        }
        if (!reuse && ms_nObjectIndex >= kNumRecords) {
            std::fprintf(stderr, "%s: line %d: more than %d object records; line skipped\n", fileName, lineNumber,
                         kNumRecords);
            continue;
        }

        // Both kinds of line share the first five columns. The sixth is a model name on a reuse
        // line and the first break effect on a full record, which is why it is fetched as a token
        // before the two part ways.
        TextParser parser(line, kSeparators);
        Token(parser, token, sizeof token);
        const int model = ModelOf(token);
        parser.GetNextToken();
        Token(parser, token, sizeof token);
        const int weaponModel = ModelOf(token);
        parser.GetNextToken();
        const int hitPoints = parser.GetTokenAsInt();
        parser.GetNextToken();
        const int targetable = parser.GetTokenAsInt() & 1;
        parser.GetNextToken();
        const int playerWeaponOnly = parser.GetTokenAsInt() & 1;
        parser.GetNextToken();
        Token(parser, token, sizeof token);
        if (reuse) {
            Reuse& u = ms_aReuseObjectInfo[ms_nReuseObjectIndex++];
            u.m_model = static_cast<int16_t>(model);
            // For now this holds the number of the model whose record is wanted. It can be turned
            // into a record number only after the whole file is read, since that record may stand
            // further down.
            u.m_record = static_cast<int16_t>(ModelOf(token));
            continue;
        }
        CObjectData& r = ms_aObjectInfo[ms_nObjectIndex];
        r.m_modelIndex = model;
        r.m_weaponModel = weaponModel;
        // Hit points keep 15 bits; more would spill into the targetable bit.
        const int kept = hitPoints < 0 ? 0 : (hitPoints > 32767 ? 32767 : hitPoints);
        // 100 hit points on a targetable object become 100 * 2 + 1 = 201, and GetHitPoints shifts
        // 201 back to 100. At the limit, 32767 gives 65535 and just fills the 16 bits.
        r.m_hitPointsAndTargetable = static_cast<uint16_t>((kept << 1) | targetable);
        r.m_playerWeaponOnly = static_cast<uint16_t>(playerWeaponOnly << 15);
        r.m_breakEffect[0] = GetEffectID(token);
        parser.GetNextToken();
        Token(parser, token, sizeof token);
        r.m_breakEffect[1] = GetEffectID(token);
        for (int16_t& height : r.m_breakEffectHeight) {
            parser.GetNextToken();
            height = Fixed16(parser.GetTokenAsFloat(), 256.0f);
        }
        parser.GetNextToken();
        Token(parser, token, sizeof token);
        r.m_hitEffect = GetEffectID(token);
        parser.GetNextToken();
        r.m_soundBank = GetSoundBankIndex(parser);
        parser.GetNextToken();
        const int64_t radius = parser.GetTokenAsInt();
        // Squared in 64 bits because the 32-bit field overflows early: 46340 squared still fits,
        // 46341 squared does not and is held at the maximum.
        const int64_t squared = radius * radius;
        r.m_bankRadiusSquared = static_cast<int32_t>(
            squared > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : squared);
        parser.GetNextToken();
        Token(parser, token, sizeof token);
        // The form of the token picks the kind of sound. An extension marks a stream, and bit 7
        // then tells readers that the hash is a stream name; another extension is reported and
        // leaves the object without a loop sound.
        if (const char* dot = std::strrchr(token, '.')) {
            if (EqualNoCase(dot + 1, "vkx")) {
                r.m_streamFlags |= 0x80;
                r.m_loopSound = zipHashFile::Hash(token, true);
            } else {
                std::fprintf(stderr, "Warning! %s is invalid stream name in object.dat.\n", token);
            }
        } else if (EqualNoCase(token, "AttachToEmitter")) {
            r.m_emitterFlags |= 0x80;
        } else if (!IsNone(token)) {
            r.m_loopSound = zipHashFile::Hash(token);
        }
        parser.GetNextToken();
        float share = parser.GetTokenAsFloat();
        if (!(share >= 0.0f)) share = 0.0f;  // also a share that is not a number
        if (share > 1.0f) share = 1.0f;
        // The share is clamped first so that the percentage, at most 100, stays within the low
        // seven bits. A stream with share 0.5 gives 0x80 | 50 = 178; bit 7 from the sound column
        // is kept.
        r.m_streamFlags = static_cast<uint8_t>((r.m_streamFlags & 0x80) | static_cast<int>(100.0f * share));
        parser.GetNextToken();
        r.m_breakSound = GetSFXID(parser);
        parser.GetNextToken();
        r.m_hitSound = GetSFXID(parser);
        parser.GetNextToken();
        const int loopTable = GetVolumeTable(parser);
        parser.GetNextToken();
        const int breakTable = GetVolumeTable(parser);
        // A "large" loop with a "small" break sound packs to 3 * 16 + 1 = 49.
        r.m_volumeTables = static_cast<uint8_t>((loopTable << 4) | breakTable);
        r.m_className = GlobalName::DAMAGEABLE.GetValue();
        // The optional columns build on each other: a line of 20 columns has also passed this
        // test, so the parser stands on column 19 and one advance reaches the next. Columns left
        // out keep the defaults.
        if (columns >= 19) {
            parser.GetNextToken();
            Token(parser, token, sizeof token);
            r.m_className = HashUCstring(token);
        }
        if (columns >= 20) {
            parser.GetNextToken();
            Token(parser, token, sizeof token);
            ActionTreeName path[3] = {ActionTreeName("Props"), ActionTreeName("PickupLists"), ActionTreeName(token)};
            // The list is looked up now and kept as a pointer, so the tuning data must be in place
            // before this table is read.
            r.m_pPickupList = static_cast<PickupListButes*>(
                GlobalButes::Find(ActionTreeNamePath(3, path), PickupListButes::m_MembersClassName));
        }
        if (columns >= 21) {
            parser.GetNextToken();
            r.m_pickupHeight = Fixed16(parser.GetTokenAsFloat(), 256.0f);
        }
        // Counted only when the record is complete; until then GetObjectData cannot return it.
        ++ms_nObjectIndex;
    }
    CFileMgr::CloseFile(file);
    const char* outcome = ms_nObjectIndex == 0 ? "no object can be damaged" : "the records read are used";
    if (badLines > 0) {
        std::fprintf(stderr, "%s: line %d: %d columns where a record has 6 or 18 to 21; %d such line%s skipped; %s\n",
                     fileName, firstBadLine, firstBadColumns, badLines, badLines == 1 ? "" : "s", outcome);
    } else if (ms_nObjectIndex == 0) {
        std::fprintf(stderr, "%s: %s; %s\n", fileName, lineNumber == 0 ? "empty" : "no object record", outcome);
    }

    // A reuse line names a model; it becomes the first record of that model.
    // A name that is no model reuses nothing (not the first unnamed record).
    for (int i = 0; i < ms_nReuseObjectIndex; ++i) {
        Reuse& u = ms_aReuseObjectInfo[i];
        int found = -1;
        if (u.m_record >= 0) {
            for (int k = 0; k < ms_nObjectIndex && found < 0; ++k) {
                if (ms_aObjectInfo[k].m_modelIndex == u.m_record) found = k;
            }
        }
        // When nothing was found this stores -1, which RelinkModelInfo passes on as "no record".
        u.m_record = static_cast<int16_t>(found);
    }
    // With the flag set, the tables are filled but no model info is touched, and the linking is
    // left to a separate call of RelinkModelInfo.
    if (!Loading::SkipWorldDat) RelinkModelInfo();
}

// The range test runs against the records read, not the array size, so a negative or outdated
// index gives null instead of a blank record. Callers must expect null.
CObjectData* CObjectData::GetObjectData(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr || ms_aObjectInfo == nullptr) return nullptr;
    const int index = info->m_objectDataIndex;
    if (index < 0 || index >= ms_nObjectIndex) return nullptr;
    return &ms_aObjectInfo[index];
}

bool CObjectData::IsSimpleDamageable(int model) { return GetObjectData(model) != nullptr; }

// Where several records name one model, the last one linked stays. Models in neither table keep
// the index they had.
void CObjectData::RelinkModelInfo() {
    for (int i = 0; i < ms_nObjectIndex; ++i) {
        if (CBaseModelInfo* info = CModelInfo::GetModelInfo(ms_aObjectInfo[i].m_modelIndex)) {
            info->m_objectDataIndex = static_cast<int16_t>(i);
        }
    }
    // Runs after the records so that a reuse entry wins over a record of the model's own; an
    // unresolved entry therefore clears the link with -1.
    for (int i = 0; i < ms_nReuseObjectIndex; ++i) {
        if (CBaseModelInfo* info = CModelInfo::GetModelInfo(ms_aReuseObjectInfo[i].m_model)) {
            info->m_objectDataIndex = ms_aReuseObjectInfo[i].m_record;
        }
    }
}
