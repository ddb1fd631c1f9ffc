/*
 * Compiles the text form of an action tree, one statement to a line. CompileCatText splits each
 * line with Tokenize and passes the words to Compiler::Line, which stores conditions, groups and
 * tracks under their ids and hands the tree's nodes to Node. Statements refer to one another by
 * id, and an id must be defined before the line that uses it. Nodes nest through a stack of open
 * blocks that "{" pushes and "}" pops. After the last line Finish works out the weighted choices'
 * thresholds and has CatWriter produce the image. The first error ends the compilation.
 */
#include "writers/actiontree/CatText.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "formats/CatFile.h"
#include "base/Hash.h"
#include "formats/MissionTreeFields.h"
#include "formats/TuningFields.h"

namespace actc {

using namespace formats;

namespace {

// Splits a line into words; quoted strings are one word without quotes.
bool Tokenize(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A comment is recognised only where a word could begin, so "a//b" stays one word and
        // slashes inside quotes are kept.
        if (line.compare(i, 2, "//") == 0) break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                *error = "unterminated string";
                return false;
            }
            // There are no escapes: the next quote ends the string. An empty pair of quotes gives
            // an empty word.
            words->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        words->push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

bool ParseNumber(const std::string& word, int64_t* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose: "10" is 10, "0x10" is 16 and "010" is 8. The whole word must
    // be used up, so "12a" is refused, and *out is set only on success.
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (*end != '\0') return false;
    *out = v;
    return true;
}

// Gives the bytes a field type takes in the image. It also serves Fields as the test for whether a
// word is a type at all; for an unknown word *size is left alone.
bool FieldSize(const std::string& type, uint32_t* size) {
    static const std::map<std::string, uint32_t> kSizes = {{"u8", 1},  {"s8", 1},  {"u16", 2},  {"s16", 2},
                                                           {"u32", 4}, {"s32", 4}, {"f32", 4},  {"name", 4},
                                                           {"text", 4}, {"group", 4}};
    auto it = kSizes.find(type);
    if (it == kSizes.end()) return false;
    *size = it->second;
    return true;
}

// Holds what must survive from one line to the next. The maps turn ids into numbers: a condition's
// is its index in m_ConditionImages, a group's or track's is what CatWriter returned.
// m_ConditionImages, m_ConditionIds and m_ThresholdSet run in parallel, so each new condition must
// add to all three.
class Compiler {
public:
    // Takes the words of one line; a line without words is accepted and changes nothing.
    bool Line(const std::vector<std::string>& w, std::string* error);
    bool Finish(std::vector<uint8_t>* image, std::string* error);

private:
    // The value stays as text until the statement knows whether it is a scalar, a text or a group
    // id.
    struct Field {
        std::string type;
        uint32_t offset;
        std::string value;
    };
    bool Fields(const std::vector<std::string>& w, size_t from, const std::string& className,
                std::vector<Field>* out, uint32_t* size, std::string* error);
    // Reads ids from w[*i] on and leaves *i at the word that ended the list.
    bool Ids(const std::map<std::string, int>& table, const std::vector<std::string>& w, size_t* i,
             std::vector<int>* out, std::string* error);
    bool Node(const std::vector<std::string>& w, std::string* error);
    bool BalanceWeights(const CatNode& node, std::string* error);

    CatWriter m_Writer;
    std::map<std::string, int> m_Conditions, m_Groups, m_Tracks;
    // The conditions are handed to the writer at the end, once the weighted
    // choices have their thresholds.
    std::vector<CatCondition> m_ConditionImages;
    std::vector<std::string> m_ConditionIds;
    // True once BalanceWeights has handled the threshold itself, which tells a computed threshold
    // from one given in the text.
    std::vector<bool> m_ThresholdSet;
    CatNode m_Root;
    bool m_bHaveRoot = false;
    // The blocks not yet closed, outermost first, starting with m_Root. Children are added only to
    // the last entry, so a parent's list does not grow while a pointer to one of its children is
    // still on the stack.
    std::vector<CatNode*> m_Open;
};

// A field is a type, an offset and a value; a tuning class's field may
// instead be named, followed by its value ("m_fSoloOffsetY -2.75"), and so may the
// field of a track class with a declared list ("m_nType 4").
bool Compiler::Fields(const std::vector<std::string>& w, size_t from, const std::string& className,
                      std::vector<Field>* out, uint32_t* size, std::string* error) {
    for (size_t i = from; i < w.size();) {
        uint32_t fieldSize = 0;
        // Type words are tried first, so a class's field that shares its name with a type can only
        // be reached by type and offset.
        if (!FieldSize(w[i], &fieldSize)) {
            TuningFieldSpot spot;
            if (className.empty() ||
                       (!FindTuningField(className, w[i], &spot) && !FindMissionTreeField(className, w[i], &spot))) {
                *error = className.empty() ? "unknown field type '" + w[i] + "'"
                                           : "'" + w[i] + "' is neither a field type nor a field of " + className;
                return false;
            }
            if (i + 1 >= w.size()) {
                *error = "field '" + w[i] + "' needs a value";
                return false;
            }
            // A named field takes its type and offset from the class's table and does not touch
            // *size; only the typed form below can enlarge it.
            out->push_back({spot.m_pType, spot.m_Offset, w[i + 1]});
            i += 2;
            continue;
        }
        if (i + 2 >= w.size()) {
            *error = "a field needs a type, an offset and a value";
            return false;
        }
        int64_t offset = 0;
        if (!ParseNumber(w[i + 1], &offset) || offset < 1 || offset > 8191) {
            *error = "field offset '" + w[i + 1] + "' is not between 1 and 8191";
            return false;
        }
        out->push_back({w[i], static_cast<uint32_t>(offset), w[i + 2]});
        // The size grows to the end of the furthest field: an f32 at offset 12 needs 16 bytes.
        // Tracks pass no size, hence the null test.
        if (size && offset + fieldSize > *size) *size = static_cast<uint32_t>(offset + fieldSize);
        i += 3;
    }
    return true;
}

// Turns a value's text into the bits stored at the offset. Line takes out the text and group types
// beforehand, because they go into lists of their own.
bool Scalar(const std::string& type, uint32_t offset, const std::string& value, CatScalar* out, std::string* error) {
    uint32_t size = 0;
    FieldSize(type, &size);
    out->m_Offset = offset;
    out->m_Size = size;
    if (type == "name") {
        out->m_Value = HashUCstring(value.c_str());
        return true;
    }
    if (type == "f32") {
        char* end = nullptr;
        float f = std::strtof(value.c_str(), &end);
        if (value.empty() || *end != '\0') {
            *error = "'" + value + "' is not a number";
            return false;
        }
        out->m_Value = FloatBits(f);
        return true;
    }
    int64_t v = 0;
    if (!ParseNumber(value, &v)) {
        *error = "'" + value + "' is not a number";
        return false;
    }
    // Only the low bytes that fit the field are kept, which gives negative numbers their two's
    // complement form: -1 as s8 becomes 0xFF and -2 as s16 becomes 0xFFFE.
    out->m_Value = static_cast<uint64_t>(v) & (size == 4 ? 0xFFFFFFFFull : size == 2 ? 0xFFFFull : 0xFFull);
    return true;
}

bool Compiler::Ids(const std::map<std::string, int>& table, const std::vector<std::string>& w, size_t* i,
                   std::vector<int>* out, std::string* error) {
    // The list has no end mark of its own; the words that can follow it in a node statement end
    // it. An id spelled like one of them could therefore not be listed.
    for (; *i < w.size() && w[*i] != "if" && w[*i] != "play" && w[*i] != "{"; ++*i) {
        auto it = table.find(w[*i]);
        if (it == table.end()) {
            *error = "unknown id '" + w[*i] + "'";
            return false;
        }
        out->push_back(it->second);
    }
    return true;
}

bool Compiler::Node(const std::vector<std::string>& w, std::string* error) {
    const std::string& kind = w[0];
    CatNode node;
    if (kind == "include" || kind == "shared") {
        if (w.size() != 3) {
            *error = kind + " needs a file name and a folder";
            return false;
        }
        node.m_Type = kind == "include" ? 'i' : 'r';
        node.m_FileName = w[1];
        node.m_Folder = w[2];
    } else {
        node.m_Type = kind == "bank" ? 'b' : kind == "playable" ? 'n' : 'l';
        if (w.size() < 2) {
            *error = kind + " needs a name";
            return false;
        }
        // "#" gives the key itself in place of a name: "#0x1F" stores key 31.
        if (w[1][0] == '#') {
            int64_t key = 0;
            if (!ParseNumber(w[1].substr(1), &key) || key < 0 || key > 0x7FFFFFFF) {
                *error = "raw key '" + w[1] + "' is not a 31-bit number";
                return false;
            }
            node.m_bRawKey = true;
            node.m_Key = static_cast<uint32_t>(key);
        } else {
            node.m_Name = w[1];
        }
        size_t i = 2;
        // The clauses may come in either order and may repeat, adding to the same lists. A bank
        // takes no "play", which falls through to the error.
        while (i < w.size() && w[i] != "{") {
            if (w[i] == "if") {
                ++i;
                if (!Ids(m_Conditions, w, &i, &node.m_Conditions, error)) return false;
            } else if (w[i] == "play" && node.m_Type != 'b') {
                ++i;
                if (!Ids(m_Tracks, w, &i, &node.m_Tracks, error)) return false;
            } else {
                *error = "unexpected '" + w[i] + "'";
                return false;
            }
        }
        if (node.m_Conditions.size() > 255 || node.m_Tracks.size() > 255) {
            *error = "a node holds at most 255 conditions and 255 tracks";
            return false;
        }
        // The loop stops early only at "{", so words left over mean that this node opens a block.
        bool opens = i < w.size();
        if (opens && (i + 1 != w.size() || node.m_Type == 'l')) {
            *error = node.m_Type == 'l' ? "a leaf has no children" : "'{' must end the line";
            return false;
        }
        // With no block open, only the root may start, and it must be a bank with "{". Once it has
        // been closed m_bHaveRoot stays set, which refuses a second tree.
        if (m_Open.empty()) {
            if (m_bHaveRoot || node.m_Type != 'b' || !opens) {
                *error = "the tree is one top-level bank block";
                return false;
            }
            m_Root = node;
            m_bHaveRoot = true;
            // The stack must point at the member, not at the local node, which is gone after the
            // return.
            m_Open.push_back(&m_Root);
            return true;
        }
        CatNode& added = m_Open.back()->Add(node);
        // Only a node with "{" goes on the stack; without it the node is complete and the next
        // line adds a sibling.
        if (opens) m_Open.push_back(&added);
        return true;
    }
    // A file reference can never be the root, so a block must already be open.
    if (m_Open.empty()) {
        *error = "file references belong inside a bank";
        return false;
    }
    m_Open.back()->Add(node);
    return true;
}

bool Compiler::Line(const std::vector<std::string>& w, std::string* error) {
    if (w.empty()) return true;
    const std::string& kind = w[0];
    if (kind == "}") {
        if (m_Open.empty() || w.size() != 1) {
            *error = "unmatched '}'";
            return false;
        }
        m_Open.pop_back();
        return true;
    }
    if (kind == "condition") {
        if (w.size() < 3 || m_Conditions.count(w[1])) {
            *error = "condition needs a new id and a class";
            return false;
        }
        CatCondition c;
        c.m_ClassName = w[2];
        size_t from = 3;
        // The size starts at 4, the least a condition may have, and a stated size or the fields
        // raise it.
        uint32_t size = 4;
        if (w.size() > 4 && w[3] == "size") {
            int64_t s = 0;
            if (!ParseNumber(w[4], &s) || s < 4 || s > 8192) {
                *error = "condition size must be 4 to 8192";
                return false;
            }
            size = static_cast<uint32_t>(s);
            from = 5;
        }
        // A class whose layout is known takes its stored size and, for the
        // fields the line leaves out, its defaults.
        const MissionFieldDefault* defaults = nullptr;
        uint32_t classSize = 0, defaultCount = 0;
        const bool known = MissionConditionImage(c.m_ClassName, &classSize, &defaults, &defaultCount);
        // Starting from the larger size and refusing any excess after the fields leaves a known
        // class with exactly its own size. For a class of 12 bytes, an f32 at offset 12 gives 16
        // and is refused, as is a stated size of 16.
        if (known) size = classSize > size ? classSize : size;
        std::vector<Field> fields;
        if (!Fields(w, from, known ? c.m_ClassName : std::string(), &fields, &size, error)) return false;
        if (known && size > classSize) {
            *error = c.m_ClassName + " is " + std::to_string(classSize) + " bytes; a field lies past them";
            return false;
        }
        c.m_ImageSize = size;
        for (uint32_t d = 0; known && d < defaultCount; ++d) {
            bool given = false;
            // A default gives way to any field at the same offset, whichever form the line used
            // for it.
            for (const Field& f : fields) given = given || f.offset == defaults[d].m_Offset;
            if (!given) c.m_Values.push_back(CatScalar{defaults[d].m_Offset, 4, defaults[d].m_Bits});
        }
        for (const Field& f : fields) {
            if (f.type == "text") {
                c.m_Texts.push_back({f.offset, f.value});
            } else if (f.type == "group") {
                auto it = m_Groups.find(f.value);
                if (it == m_Groups.end()) {
                    *error = "unknown group '" + f.value + "' (define groups before their use)";
                    return false;
                }
                c.m_Groups.push_back({f.offset, it->second});
            } else {
                CatScalar s;
                if (!Scalar(f.type, f.offset, f.value, &s, error)) return false;
                c.m_Values.push_back(s);
            }
        }
        // The index is taken before the push, so it is the new condition's own place.
        m_Conditions[w[1]] = static_cast<int>(m_ConditionImages.size());
        m_ConditionImages.push_back(c);
        m_ConditionIds.push_back(w[1]);
        m_ThresholdSet.push_back(false);
        return true;
    }
    if (kind == "group") {
        if (w.size() < 2 || m_Groups.count(w[1])) {
            *error = "group needs a new id";
            return false;
        }
        std::vector<int> ids;
        size_t i = 2;
        if (!Ids(m_Conditions, w, &i, &ids, error)) return false;
        // Ids also stops at "if", "play" and "{", which mean nothing in a group, so the whole line
        // must have been used.
        if (i != w.size() || ids.size() > 255) {
            *error = "a group lists at most 255 condition ids";
            return false;
        }
        m_Groups[w[1]] = m_Writer.AddGroup(ids);
        return true;
    }
    if (kind == "track") {
        if (w.size() < 3 || m_Tracks.count(w[1])) {
            *error = "track needs a new id and a class (or -)";
            return false;
        }
        CatTrack t;
        // "-" leaves the class unset, and Fields then accepts only fields written with type and
        // offset.
        if (w[2] != "-") t.m_ClassName = w[2];
        size_t from = 3;
        if (w.size() > 4 && w[3] == "base") {
            // Only tracks from earlier lines are in the map, so a track cannot be based on itself
            // or on a later one.
            auto it = m_Tracks.find(w[4]);
            if (it == m_Tracks.end()) {
                *error = "unknown base track '" + w[4] + "'";
                return false;
            }
            t.m_Base = it->second;
            from = 5;
        }
        std::vector<Field> fields;
        if (!Fields(w, from, t.m_ClassName, &fields, nullptr, error)) return false;
        for (const Field& f : fields) {
            if (f.type == "text") {
                t.m_Texts.push_back({f.offset, f.value});
            } else if (f.type == "group") {
                auto it = m_Groups.find(f.value);
                if (it == m_Groups.end()) {
                    *error = "unknown group '" + f.value + "' (define groups before their use)";
                    return false;
                }
                t.m_Groups.push_back({f.offset, it->second});
            } else {
                CatScalar s;
                if (!Scalar(f.type, f.offset, f.value, &s, error)) return false;
                t.m_Values.push_back(s);
            }
        }
        m_Tracks[w[1]] = m_Writer.AddTrack(t);
        return true;
    }
    if (kind == "bank" || kind == "playable" || kind == "leaf" || kind == "include" || kind == "shared")
        return Node(w, error);
    *error = "unknown statement '" + kind + "'";
    return false;
}

// The weight (offset 4) and cumulative threshold (offset 8) of the
// weighted-random choice.
constexpr uint32_t kWeightOffset = 4, kThresholdOffset = 8;

// Finds the first four-byte value at the offset, or null when there is none. The pointer goes into
// m_Values and must not be used after a value has been added.
const CatScalar* ValueAt(const CatCondition& c, uint32_t offset) {
    for (const CatScalar& v : c.m_Values)
        if (v.m_Offset == offset && v.m_Size == 4) return &v;
    return nullptr;
}

float FloatOf(const CatScalar* v) {
    // A missing value counts as 0, so a weighted condition without a weight adds nothing to the
    // total.
    if (v == nullptr) return 0.0f;
    const uint32_t bits = static_cast<uint32_t>(v->m_Value);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The stored trees carry their weighted choices' thresholds: among each
// node's children, the first weighted-random condition of each child gets
// the running sum of the weights over their total (the total is 1 for a
// single child), as the game would work it out. A threshold the text gives
// stands. One condition shared by two choices must come out the same in
// both.
bool Compiler::BalanceWeights(const CatNode& node, std::string* error) {
    // One entry for each child, in order; -1 marks a child without a weighted condition.
    std::vector<int> weighted(node.m_Children.size(), -1);
    float total = 0.0f;
    for (size_t i = 0; i < node.m_Children.size(); ++i) {
        for (int id : node.m_Children[i].m_Conditions) {
            if (m_ConditionImages[id].m_ClassName != "WeightedRandom") continue;
            weighted[i] = id;
            total += FloatOf(ValueAt(m_ConditionImages[id], kWeightOffset));
            break;
        }
    }
    // A lone child thus keeps its weight as its threshold: 0.25 stays 0.25 where dividing by its
    // own total would give 1.
    if (node.m_Children.size() == 1) total = 1.0f;
    float running = 0.0f;
    for (int id : weighted) {
        if (id < 0) continue;
        CatCondition& c = m_ConditionImages[id];
        const CatScalar* given = ValueAt(c, kThresholdOffset);
        // This threshold came from the text, so it is kept and the sum for the next child
        // continues from it.
        if (given != nullptr && !m_ThresholdSet[id]) {
            running = FloatOf(given);
            continue;
        }
        // Without a positive total there is nothing to divide by, so no threshold is written. The
        // negated form also catches a total that is not a number.
        if (!(total > 0.0f)) {
            running = FloatOf(given);
            continue;
        }
        // Weights 1, 1 and 2 have the total 4 and give 0.25, 0.5 and 1.
        const float threshold = running + FloatOf(ValueAt(c, kWeightOffset)) / total;
        // A value found here was computed for an earlier choice. A condition of weight 1 that came
        // first of a total of 2 has 0.5; coming first of a total of 4 it would need 0.25, which is
        // an error.
        if (given != nullptr && FloatOf(given) != threshold) {
            *error = "condition '" + m_ConditionIds[id] + "' is weighted in two choices with different thresholds";
            return false;
        }
        if (given == nullptr) c.m_Values.push_back(F32(kThresholdOffset, threshold));
        // The image must reach past the threshold, to at least 12 bytes.
        if (c.m_ImageSize < kThresholdOffset + 4) c.m_ImageSize = kThresholdOffset + 4;
        m_ThresholdSet[id] = true;
        running = threshold;
    }
    for (const CatNode& child : node.m_Children)
        if (!BalanceWeights(child, error)) return false;
    return true;
}

bool Compiler::Finish(std::vector<uint8_t>* image, std::string* error) {
    if (!m_bHaveRoot) {
        *error = "no tree";
        return false;
    }
    if (!m_Open.empty()) {
        *error = "missing '}'";
        return false;
    }
    // Thresholds change the stored conditions, so they must be settled before the writer receives
    // them.
    if (!BalanceWeights(m_Root, error)) return false;
    // The conditions go in the order they were defined, because groups and nodes already refer to
    // them by that index.
    for (const CatCondition& c : m_ConditionImages) m_Writer.AddCondition(c);
    *image = m_Writer.Write(m_Root);
    return true;
}

}  // namespace

// An error is reported with its line number, counted from 1; one found by Finish carries the
// number of the last line. *image is assigned only when everything has succeeded, and error may be
// null.
bool CompileCatText(const std::string& text, std::vector<uint8_t>* image, std::string* error) {
    Compiler compiler;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::string message;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        if (!Tokenize(line, &words, &message) || !compiler.Line(words, &message)) {
            if (error) *error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    if (!compiler.Finish(image, &message)) {
        if (error) *error = "line " + std::to_string(number) + ": " + message;
        return false;
    }
    return true;
}

}  // namespace actc
