/*
 * Parses the text of a town plan into a TownPlan. Each line is split into words and handed by its
 * keyword to a handler, which checks it and adds to the plan; the first error stops the parse with
 * the file and, where there is one, its line in the message. Lines that belong together attach to
 * the latest opened thing: a group to its data file, a trigger or corner to its group, a point to
 * its list. Models, collision slots and tile characters may be named before their statements,
 * since a last pass resolves them, while rotations, and the slots that hold rails, camera paths
 * and occluders, must come first. The caller's plan is replaced only when all of this succeeds.
 */
#include "writers/formats/TownPlan.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "writers/formats/HallPhotoProps.h"
#include "writers/formats/TownTextures.h"
#include "writers/formats/TownWalkable.h"

namespace formats {

namespace {

// One line that holds at least one word by the time a handler sees it; number counts from 1 and
// includes blank and comment lines, so it matches what an editor shows.
struct PlanLine {
    int number = 0;
    std::vector<std::string> words;  // the keyword first
};

// Splits a line into words: blanks separate them, '#' ends the line and
// "..." keeps blanks inside one word.
bool SplitPlanLine(const std::string& text, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The carriage return counts as a blank because the plan is read in binary mode, where a
        // line ending in CR LF keeps its CR.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside a quoted field: the next quote ends it. An
            // empty pair of quotes gives an empty word, which still counts as a word.
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quoted field is not closed";
                return false;
            }
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A bare word also ends at a quote or a '#', with no blank needed: ab"c d"e gives the
            // three words ab, c d and e, and ab#c gives just ab.
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
                   text[end] != '#' && text[end] != '"')
                ++end;
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// The fields of a statement after its keyword and its leading positional
// words: "key value..." pairs, each key at most once.
class PlanFields {
public:
    // One allowed field: values is how many words follow its name. A field with 0 values is a
    // plain flag, present or absent.
    struct Key {
        const char* name;
        int values;
        bool required;
    };

    // Starts at word index first and steps from field name to field name. With first 2, "trigger
    // NAME at 1 2 3 yaw 90" finds "at" at index 2, takes indices 3 to 5 as its values and goes on
    // at index 6 with "yaw". The order of the fields is free.
    bool Read(const PlanLine& line, size_t first, std::initializer_list<Key> keys, std::string& error) {
        for (size_t i = first; i < line.words.size();) {
            const std::string& word = line.words[i];
            const auto key = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return word == k.name; });
            if (key == keys.end()) {
                error = "\"" + line.words[0] + "\" has no field \"" + word + "\"";
                return false;
            }
            if (m_values.count(word) != 0) {
                error = "the field \"" + word + "\" is given twice";
                return false;
            }
            // This must pass before the values are copied, or the iterators below would run past
            // the words. Only the count is checked, so a field with too few values swallows the
            // next field's name as a value, and the error then shows up later.
            if (i + 1 + static_cast<size_t>(key->values) > line.words.size()) {
                error = "the field \"" + word + "\" needs " + std::to_string(key->values) + " value(s)";
                return false;
            }
            // Indexing by the field's name creates the entry even when there are no values to
            // copy, which is what lets Has answer for flags.
            m_values[word].assign(line.words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                  line.words.begin() + static_cast<std::ptrdiff_t>(i + 1 + static_cast<size_t>(key->values)));
            i += 1 + static_cast<size_t>(key->values);
        }
        // Missing fields can be told only once the whole line is read, as they may come in any
        // order.
        for (const Key& k : keys)
            if (k.required && m_values.count(k.name) == 0) {
                error = "\"" + line.words[0] + "\" is missing its field \"" + k.name + "\"";
                return false;
            }
        return true;
    }

    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    // at() throws for a field that was not given, so an optional field needs a Has before this; a
    // required one is certain to be there once Read has returned true.
    const std::vector<std::string>& Values(const std::string& key) const { return m_values.at(key); }

private:
    std::map<std::string, std::vector<std::string>> m_values;
};

// The whole word has to be a finite number: "1.5m" stops before its end and fails, and "inf" or
// "nan" convert but are turned away. from_chars ignores the locale and takes no leading '+'. After
// a failure value may already hold the part that converted.
bool PlanFloat(const std::string& word, float& value, std::string& error) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    if (word.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        error = "\"" + word + "\" is not a number";
        return false;
    }
    return true;
}

// Decimal digits with an optional minus: "2.0", "+3" and "0x10" all fail, and so does a number too
// large for an int, with the same message.
bool PlanInt(const std::string& word, int& value, std::string& error) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    if (word.empty() || result.ec != std::errc() || result.ptr != end) {
        error = "\"" + word + "\" is not a whole number";
        return false;
    }
    return true;
}

// Reads N numbers in a row from words[first] on. The indices are not checked here, so the caller
// must have made sure that first + N words exist, by Count or by a field's number of values.
template <size_t N>
bool PlanFloats(const std::vector<std::string>& words, size_t first, std::array<float, N>& out, std::string& error) {
    for (size_t k = 0; k < N; ++k)
        if (!PlanFloat(words[first + k], out[k], error)) return false;
    return true;
}

// The models the mesh code can make by name (buildings are made from their
// own statement).
bool TownModelMade(const std::string& name) {
    for (TownTileKind k : {TownTileKind::Road, TownTileKind::Crossing, TownTileKind::Paving, TownTileKind::Grass,
                           TownTileKind::Pond})
        if (name == TownTileModel(k)) return true;
    for (int i = 0; i < kTownPropCount; ++i)
        if (name == kTownProps[i]) return true;
    for (int i = 0; i < kTownFurnitureCount; ++i)
        if (name == kTownFurniture[i]) return true;
    // Building names are not looked for here, as a building enters the models by its own statement
    // without passing this check.
    return name == kTownRoom || name == kTownShopRoom || name == kTownFolk || IsTownWalkModel(name);
}

// Finds `name` among count names made by `nameOf`.
template <class NameOf>
int PlanIndexOf(const std::string& name, int count, NameOf nameOf) {
    for (int i = 0; i < count; ++i)
        if (name == nameOf(i)) return i;
    return -1;
}

// Call Statement for each non-empty line in file order, then Finish once. It writes straight into
// the plan and the error string it was given, so both must outlive it, and after a false return
// the plan is half filled and has to be dropped.
class PlanParser {
public:
    PlanParser(TownPlan& plan, std::string& error) : m_plan(plan), m_error(error) {}

    bool Statement(const PlanLine& line) {
        // Set before the dispatch, since Fail puts this number in front of whatever message a
        // handler gives.
        m_line = line.number;
        const std::string& key = line.words[0];
        if (key == "first-model") return FirstModel(line);
        if (key == "rotation") return Rotation(line);
        if (key == "slot") return Slot(line);
        if (key == "colslot") return ColSlot(line);
        if (key == "model") return Model(line);
        if (key == "photoprops") return PhotoProps(line);
        if (key == "ground") return Ground(line);
        if (key == "tile") return Tile(line);
        if (key == "row") return Row(line);
        if (key == "building") return Building(line);
        if (key == "place") return Place(line);
        if (key == "rail") return Rail(line);
        if (key == "campath") return CameraPath(line);
        if (key == "occluder") return Occluder(line);
        if (key == "datfile") return DatFileStart(line);
        if (key == "group") return Group(line);
        if (key == "corner") return Corner(line);
        if (key == "trigger") return Trigger(line);
        if (key == "popnumbers") return PopNumbers(line);
        if (key == "vehnumbers") return VehNumbers(line);
        if (key == "points") return Points(line);
        if (key == "point") return Point(line);
        return Fail("unknown keyword \"" + key + "\"");
    }

    // What needs the whole plan: the ground's tiles go first, then the
    // placements in their order; each instance to the slot whose cell holds it.
    bool Finish() {
        if (!m_haveFirstModel) return FailAt(0, "no \"first-model\" statement");
        // The sum is taken in 64 bits so that it cannot overflow. It is one past the last model's
        // index, and even that has to fit: a first index of 2147483647 is refused with a single
        // model.
        if (m_plan.firstModel < 0 ||
            static_cast<int64_t>(m_plan.firstModel) + static_cast<int64_t>(m_plan.models.size()) > INT32_MAX)
            return FailAt(m_firstModelLine, "the models' indices do not fit from " + std::to_string(m_plan.firstModel));
        // An entry's index is the first index plus its position in the list: from 100, the third
        // model gets 102. The positions are final here because no model is added after the last
        // statement.
        for (TownModelEntry& e : m_plan.models) e.index = m_plan.firstModel + static_cast<int32_t>(&e - m_plan.models.data());
        for (const PendingGroup& g : m_groups) {
            const DatPerimeter& perimeter = m_plan.datFiles[g.file].dat.groups[g.group].perimeter;
            // Corners arrive on the lines after their group, so their number is known only now;
            // the error still names the group's own line.
            if (perimeter.corners.size() < 3) return FailAt(g.line, "the group has fewer than three corners");
            if (perimeter.placement.empty()) continue;
            const auto model = m_modelByName.find(perimeter.placement);
            if (model == m_modelByName.end()) return FailAt(g.line, "no model \"" + perimeter.placement + "\"");
            if (!m_plan.models[static_cast<size_t>(model->second)].animated)
                return FailAt(g.line, "the prop \"" + perimeter.placement + "\" is not an animated model");
        }
        // The order of this list becomes the order of the instances in the plan.
        std::vector<PendingPlace> all;
        if (!m_rows.empty()) {
            // Without a ground statement the map would have no south-west corner to be laid out
            // from.
            if (!m_haveGround) return FailAt(m_rows.front().line, "rows of tiles without a \"ground\" statement");
            for (size_t j = 0; j < m_rows.size(); ++j) {
                // The first row is the northmost; tiles are placed from the south.
                const MapRow& row = m_rows[m_rows.size() - 1 - j];
                for (size_t i = 0; i < row.tiles.size(); ++i) {
                    const auto tile = m_tiles.find(row.tiles[i]);
                    if (tile == m_tiles.end())
                        return FailAt(row.line, std::string("no \"tile\" statement for '") + row.tiles[i] + "'");
                    PendingPlace p = tile->second;
                    // The copy brings the tile's model and rotation. Its line becomes the row's,
                    // so that a later error, such as a position outside the cells, points at the
                    // row that used the tile.
                    p.line = row.line;
                    // The half puts the tile's centre, not its corner, at the position. With west
                    // -50 the second tile of a row (i = 1) lies at -50 + 25 * 1.5 = -12.5, and
                    // with south -50 the last row written (j = 0) at -37.5.
                    p.pos = {m_west + kTownTile * (static_cast<float>(i) + 0.5f),
                             m_south + kTownTile * (static_cast<float>(j) + 0.5f), 0.0f};
                    all.push_back(p);
                }
            }
        }
        // Buildings are among these places too, in file order with the place statements.
        all.insert(all.end(), m_places.begin(), m_places.end());
        for (const PendingPlace& p : all) {
            const auto model = m_modelByName.find(p.model);
            if (model == m_modelByName.end()) return FailAt(p.line, "no model \"" + p.model + "\"");
            TownInstance in;
            // The same sum as the entry's index above, so instance and model entry agree.
            in.model = m_plan.firstModel + model->second;
            in.pos = p.pos;
            in.rotation = p.rotation;
            in.slot = -1;
            // The first slot whose cell fits wins, so where cells overlap the order of the slot
            // statements decides.
            for (size_t s = 0; s < m_plan.slots.size() && in.slot < 0; ++s) {
                const std::array<float, 4>& c = m_plan.slots[s].cell;
                // A cell includes its low edges and excludes its high ones, so cells that share an
                // edge never both claim a point: between 0 to 25 and 25 to 50, x = 25 belongs to
                // the second.
                if (p.pos[0] >= c[0] && p.pos[0] < c[2] && p.pos[1] >= c[1] && p.pos[1] < c[3])
                    in.slot = static_cast<int>(s);
            }
            if (in.slot < 0) return FailAt(p.line, "no slot's cell holds " + p.model + " at its position");
            m_plan.instances.push_back(in);
        }
        // Checked here rather than in AddModel so that a colslot statement may follow the models
        // that name it. Models that are never placed are checked as well.
        for (const TownModelEntry& e : m_plan.models)
            if (std::none_of(m_plan.colSlots.begin(), m_plan.colSlots.end(),
                             [&](const TownColSlot& c) { return c.name == e.colSlot; }))
                return FailAt(m_modelLines[static_cast<size_t>(&e - m_plan.models.data())],
                              "no collision slot \"" + e.colSlot + "\"");
        // Copies the tour's positions out of the point lists, so the tour follows the order of the
        // data files, then of the lists, then of the points. The lists themselves stay in their
        // files.
        for (const TownDatSource& f : m_plan.datFiles)
            for (const DatPointList& list : f.dat.pointLists)
                if (list.name == kTownTourList && list.area == 0)
                    for (const DatPoint& p : list.points) m_plan.tour.push_back(p.position);
        return true;
    }

private:
    // A placement whose model is still just a name; the line is kept for errors found in Finish.
    // The default rotation is the quaternion for no turn, with W last as in the rotation
    // statement.
    struct PendingPlace {
        int line = 0;
        std::string model;
        std::array<float, 3> pos{};
        std::array<float, 4> rotation{0, 0, 0, 1};
    };
    // One row of the map, a character for each tile, west to east.
    struct MapRow {
        int line = 0;
        std::string tiles;
    };
    // Finds a group again by position and not by pointer, because both the data files and their
    // groups are vectors that go on growing while lines are read.
    struct PendingGroup {
        int line = 0;
        size_t file = 0, group = 0;
    };

    bool Fail(const std::string& message) { return FailAt(m_line, message); }
    // Leaves "12: message", or " message" when there is no line; ParseTownPlan puts the file and a
    // colon in front, giving "file:12: message" or "file: message". It always returns false, so a
    // handler can return the call itself.
    bool FailAt(int line, const std::string& message) {
        m_error = line > 0 ? std::to_string(line) + ": " + message : " " + message;
        return false;
    }
    // Reads the fields and turns a failure into this parser's error with the line number.
    bool Fields(const PlanLine& line, size_t first, std::initializer_list<PlanFields::Key> keys, PlanFields& fields) {
        std::string error;
        return fields.Read(line, first, keys, error) || Fail(error);
    }
    // least and most count the keyword too. The lower bound is what makes it valid to index
    // line.words up to least - 1 afterwards, so call this before touching them.
    bool Count(const PlanLine& line, size_t least, size_t most, const char* form) {
        if (line.words.size() < least || line.words.size() > most) return Fail(std::string("expected ") + form);
        return true;
    }
    bool Number(const std::string& word, float& value) {
        std::string error;
        return PlanFloat(word, value, error) || Fail(error);
    }
    bool Whole(const std::string& word, int& value) {
        std::string error;
        return PlanInt(word, value, error) || Fail(error);
    }
    template <size_t N>
    bool Numbers(const std::vector<std::string>& words, size_t first, std::array<float, N>& out) {
        std::string error;
        return PlanFloats(words, first, out, error) || Fail(error);
    }
    // Claims the name as well as checking it. The index must be the place the new entry is about
    // to take, so call this just before the push, while the list's size is still that index.
    bool NewName(std::map<std::string, int>& names, const std::string& name, const char* what, int index) {
        if (!names.emplace(name, index).second) return Fail(std::string("a second ") + what + " \"" + name + "\"");
        return true;
    }
    // Looks up at once, so a rotation has to be stated above the line that uses it.
    bool RotationNamed(const std::string& name, std::array<float, 4>& rotation) {
        const auto r = m_rotations.find(name);
        if (r == m_rotations.end()) return Fail("no rotation \"" + name + "\"");
        rotation = r->second;
        return true;
    }

    bool FirstModel(const PlanLine& line) {
        if (!Count(line, 2, 2, "first-model INDEX")) return false;
        if (m_haveFirstModel) return Fail("a second \"first-model\"");
        m_haveFirstModel = true;
        // Kept because Finish finds out whether the indices fit long after this line has passed.
        m_firstModelLine = m_line;
        return Whole(line.words[1], m_plan.firstModel);
    }

    bool Rotation(const PlanLine& line) {
        if (!Count(line, 6, 6, "rotation NAME X Y Z W")) return false;
        std::array<float, 4> q{};
        if (!Numbers(line.words, 2, q)) return false;
        if (!m_rotations.emplace(line.words[1], q).second) return Fail("a second rotation \"" + line.words[1] + "\"");
        return true;
    }

    // The order of these statements matters: a slot is known by its position, and the first cell
    // that holds a point gets it.
    bool Slot(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 2, 99, "slot NAME area A bounds L T R B cell X0 Y0 X1 Y1") ||
            !Fields(line, 2, {{"area", 1, true}, {"bounds", 4, true}, {"cell", 4, true}}, f))
            return false;
        TownSlot s;
        s.name = line.words[1];
        // NewName comes last so that a name is claimed only when the rest of the line is good and
        // the slot is certain to be pushed.
        if (!Whole(f.Values("area")[0], s.area) || !Numbers(f.Values("bounds"), 0, s.bounds) ||
            !Numbers(f.Values("cell"), 0, s.cell) ||
            !NewName(m_slotNames, s.name, "slot", static_cast<int>(m_plan.slots.size())))
            return false;
        m_plan.slots.push_back(s);
        return true;
    }

    // Collision slots have names of their own, so one may share its name with a slot.
    bool ColSlot(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 2, 99, "colslot NAME area A bounds L T R B") ||
            !Fields(line, 2, {{"area", 1, true}, {"bounds", 4, true}}, f))
            return false;
        TownColSlot s;
        s.name = line.words[1];
        if (!Whole(f.Values("area")[0], s.area) || !Numbers(f.Values("bounds"), 0, s.bounds) ||
            !NewName(m_colSlotNames, s.name, "collision slot", static_cast<int>(m_plan.colSlots.size())))
            return false;
        m_plan.colSlots.push_back(s);
        return true;
    }

    // The one way into the plan's models, for plain models, photo props and buildings alike. It
    // keeps the models, their lines and the index by name in step; a push that bypassed it would
    // shift every later lookup.
    bool AddModel(TownModelEntry e) {
        if (!NewName(m_modelByName, e.name, "model", static_cast<int>(m_plan.models.size()))) return false;
        m_plan.models.push_back(std::move(e));
        m_modelLines.push_back(m_line);
        return true;
    }

    bool Model(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 2, 99, "model NAME txd TXD col SLOT draw DISTANCE") ||
            !Fields(line, 2,
                    {{"txd", 1, true}, {"col", 1, true}, {"draw", 1, true}, {"animated", 0, false}, {"object", 0, false}},
                    f))
            return false;
        TownModelEntry e;
        e.name = line.words[1];
        // Refused here, where the line is at hand, rather than when the mesh is to be built.
        if (!TownModelMade(e.name)) return Fail("no mesh is made for a model \"" + e.name + "\"");
        e.txd = f.Values("txd")[0];
        e.colSlot = f.Values("col")[0];
        e.animated = f.Has("animated");
        e.object = f.Has("object");
        // The name is claimed only after the distance has been read, and e is given away by the
        // move, so nothing may use it afterwards.
        return Number(f.Values("draw")[0], e.drawDistance) && AddModel(std::move(e));
    }

    // The photography lesson's boards, a model each, all alike but for
    // their names.
    bool PhotoProps(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 1, 99, "photoprops txd TXD col SLOT draw DISTANCE") ||
            !Fields(line, 1, {{"txd", 1, true}, {"col", 1, true}, {"draw", 1, true}}, f))
            return false;
        for (const std::string& name : HallPhotoPropNames()) {
            // A fresh entry for each name, because AddModel moves the entry away. All of them
            // share this statement's line, and a name already taken by another model fails the
            // statement.
            TownModelEntry e;
            e.name = name;
            e.txd = f.Values("txd")[0];
            e.colSlot = f.Values("col")[0];
            if (!Number(f.Values("draw")[0], e.drawDistance) || !AddModel(std::move(e))) return false;
        }
        return true;
    }

    // West and south give the outer corner of the south-west tile, not its centre. The statement
    // may stand before or after the rows, as positions are worked out in Finish.
    bool Ground(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 1, 99, "ground west X south Y") ||
            !Fields(line, 1, {{"west", 1, true}, {"south", 1, true}}, f))
            return false;
        if (m_haveGround) return Fail("a second \"ground\"");
        m_haveGround = true;
        return Number(f.Values("west")[0], m_west) && Number(f.Values("south")[0], m_south);
    }

    bool Tile(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 3, 99, "tile CHARACTER MODEL [turn ROTATION]") || !Fields(line, 3, {{"turn", 1, false}}, f))
            return false;
        // Rows are looked up character by character, so a longer name could never match. A blank
        // or '#' can serve as a tile if it is quoted, both here and in the rows, as otherwise the
        // splitter would drop it.
        if (line.words[1].size() != 1) return Fail("a tile is one character, not \"" + line.words[1] + "\"");
        // The line stays 0 here; Finish fills in the line of the row that uses the tile.
        PendingPlace p;
        p.model = line.words[2];
        // Without a turn the placement keeps its default of no rotation.
        if (f.Has("turn") && !RotationNamed(f.Values("turn")[0], p.rotation)) return false;
        if (!m_tiles.emplace(line.words[1][0], p).second) return Fail("a second tile '" + line.words[1] + "'");
        return true;
    }

    bool Row(const PlanLine& line) {
        if (!Count(line, 2, 2, "row TILES")) return false;
        // Each row must be as long as the first, since a tile's x comes from its place in the row
        // and a missing character would shift the rest of it west.
        if (!m_rows.empty() && m_rows.front().tiles.size() != line.words[1].size())
            return Fail("the row is " + std::to_string(line.words[1].size()) + " tiles long, the first " +
                        std::to_string(m_rows.front().tiles.size()));
        m_rows.push_back({m_line, line.words[1]});
        return true;
    }

    // One statement makes three things that share a name: a model entry, the building plan its
    // mesh is made from, and a placement. The side given by front is in the model's own space, and
    // turn then rotates the placed model, so a turned building's door faces another way.
    bool Building(const PlanLine& line) {
        PlanFields f;
        if (!Count(line, 2, 99, "building NAME block BLOCK at X Y Z size W D storeys N style STYLE front SIDE draw D") ||
            !Fields(line, 2,
                    {{"block", 1, true},
                     {"at", 3, true},
                     {"size", 2, true},
                     {"storeys", 1, true},
                     {"style", 1, true},
                     {"front", 1, true},
                     {"draw", 1, true},
                     {"shop", 2, false},
                     {"gable", 0, false},
                     {"shutters", 0, false},
                     {"turn", 1, false}},
                    f))
            return false;
        TownBuildingPlan b;
        b.name = line.words[1];
        std::array<float, 2> size{};
        PendingPlace p;
        p.line = m_line;
        p.model = b.name;
        TownModelEntry e;
        e.name = b.name;
        // The block's name serves both as the texture dictionary and as the collision slot, so a
        // colslot of that name must be stated somewhere in the plan.
        e.txd = e.colSlot = f.Values("block")[0];
        // The position the building takes when it is pushed below; nothing else may be pushed to
        // the buildings in between.
        e.building = static_cast<int>(m_plan.buildings.size());
        if (!Numbers(f.Values("at"), 0, p.pos) || !Numbers(f.Values("size"), 0, size) ||
            !Whole(f.Values("storeys")[0], b.storeys) || !Number(f.Values("draw")[0], e.drawDistance))
            return false;
        if (size[0] <= 0.0f || size[1] <= 0.0f || b.storeys < 1) return Fail("a building needs a size and a storey");
        b.width = size[0];
        b.depth = size[1];
        b.style = PlanIndexOf(f.Values("style")[0], kTownWallStyles, TownWallStyle);
        if (b.style < 0) return Fail("no wall style \"" + f.Values("style")[0] + "\"");
        // The order is that of TownBuildingPlan's front: south is 0 (-y), east 1 (+x), north 2
        // (+y) and west 3 (-x). Changing it would put doors on the wrong walls.
        static const char* const kSides[] = {"south", "east", "north", "west"};
        b.front = PlanIndexOf(f.Values("front")[0], 4, [](int i) { return kSides[i]; });
        if (b.front < 0) return Fail("a front is south, east, north or west, not \"" + f.Values("front")[0] + "\"");
        if (f.Has("shop")) {
            // The field's two values are the trade and then the keeper, each matched by name
            // against the lists the textures offer.
            b.shop = true;
            b.trade = PlanIndexOf(f.Values("shop")[0], kTownTrades, TownTrade);
            b.keeper = PlanIndexOf(f.Values("shop")[1], kTownKeepers, TownKeeper);
            if (b.trade < 0) return Fail("no trade \"" + f.Values("shop")[0] + "\"");
            if (b.keeper < 0) return Fail("no keeper \"" + f.Values("shop")[1] + "\"");
        }
        b.gable = f.Has("gable");
        b.shutters = f.Has("shutters");
        if (f.Has("turn") && !RotationNamed(f.Values("turn")[0], p.rotation)) return false;
        // Last of the checks: a duplicate name stops here, before the building and its placement
        // are added, and the three lists stay in step.
        if (!AddModel(std::move(e))) return false;
        m_plan.buildings.push_back(b);
        m_places.push_back(p);
        return true;
    }

    // The model may be stated further down, and buildings can be placed again by name, as the name
    // is looked up in Finish; the rotation must already be known.
    bool Place(const PlanLine& line) {
        if (!Count(line, 5, 6, "place MODEL X Y Z [ROTATION]")) return false;
        PendingPlace p;
        p.line = m_line;
        p.model = line.words[1];
        if (!Numbers(line.words, 2, p.pos)) return false;
        if (line.words.size() == 6 && !RotationNamed(line.words[5], p.rotation)) return false;
        m_places.push_back(p);
        return true;
    }

    // Rails and camera paths share one form and one check but keep separate lists, so a rail and a
    // camera path may have the same name.
    bool Rail(const PlanLine& line) { return PointRun(line, "rail", m_plan.rails); }
    bool CameraPath(const PlanLine& line) { return PointRun(line, "campath", m_plan.cameraPaths); }

    // A named run of points (a rail or a camera path), kept in the slot whose
    // cell holds its first point.
    bool PointRun(const PlanLine& line, const char* what, std::vector<TownRail>& runs) {
        const std::string kind = what;
        // Keyword and name are two words and each point adds three: 5 words make one point and 8
        // make two, while 7 leave a remainder of 2 and are refused. There is no upper limit.
        if (line.words.size() < 5 || (line.words.size() - 2) % 3 != 0)
            return Fail("expected \"" + kind + " NAME X Y Z [X Y Z ...]\"");
        TownRail rail;
        rail.name = line.words[1];
        for (const TownRail& other : runs)
            if (other.name == rail.name) return Fail("a second " + kind + " \"" + rail.name + "\"");
        // The coordinates are kept flat, x y z after x y z, so a point k starts at 3 * k.
        for (size_t k = 2; k < line.words.size(); ++k) {
            float v = 0.0f;
            if (!Number(line.words[k], v)) return false;
            rail.xyz.push_back(v);
        }
        rail.slot = -1;
        // Looked up right now and not in Finish, so the slot statements must come before the rails
        // and camera paths they hold. Later points may lie outside the cell.
        for (size_t s = 0; s < m_plan.slots.size() && rail.slot < 0; ++s) {
            const std::array<float, 4>& c = m_plan.slots[s].cell;
            if (rail.xyz[0] >= c[0] && rail.xyz[0] < c[2] && rail.xyz[1] >= c[1] && rail.xyz[1] < c[3])
                rail.slot = static_cast<int>(s);
        }
        if (rail.slot < 0) return Fail("no slot's cell holds " + kind + " " + rail.name + " at its first point");
        runs.push_back(std::move(rail));
        return true;
    }

    bool Occluder(const PlanLine& line) {
        if (line.words.size() != 7 && line.words.size() != 8)
            return Fail("expected \"occluder X Y Z WIDTH LENGTH HEIGHT [HEADING]\"");
        TownOccluder o;
        // Starts at zero so that the optional seventh number, the heading, is 0 when left out.
        float v[7] = {};
        for (size_t k = 1; k < line.words.size(); ++k) {
            if (!Number(line.words[k], v[k - 1])) return false;
        }
        o.pos = {v[0], v[1], v[2]};
        o.width = v[3];
        o.length = v[4];
        o.height = v[5];
        o.heading = v[6];
        // Zero is allowed; only negative sizes are refused.
        if (o.width < 0.0f || o.length < 0.0f || o.height < 0.0f) return Fail("an occluder's size is not negative");
        o.slot = -1;
        // As with rails, the slot must already be stated above this line.
        for (size_t s = 0; s < m_plan.slots.size() && o.slot < 0; ++s) {
            const std::array<float, 4>& c = m_plan.slots[s].cell;
            if (o.pos[0] >= c[0] && o.pos[0] < c[2] && o.pos[1] >= c[1] && o.pos[1] < c[3]) o.slot = static_cast<int>(s);
        }
        if (o.slot < 0) return Fail("no slot's cell holds the occluder");
        m_plan.occluders.push_back(o);
        return true;
    }

    bool DatFileStart(const PlanLine& line) {
        if (!Count(line, 2, 2, "datfile NAME")) return false;
        for (const TownDatSource& f : m_plan.datFiles)
            if (f.name == line.words[1]) return Fail("a second datfile \"" + line.words[1] + "\"");
        m_plan.datFiles.push_back({line.words[1], {}});
        // Closes whatever the previous file had open. The new file has no groups or lists yet, and
        // a corner or point let through here would call back() on an empty vector.
        m_inGroup = m_inPoints = false;
        return true;
    }

    // The file that group, point and number lines go to. On null the error is already set and the
    // handler just returns false. The pointer holds until the next datfile is pushed, so don't
    // keep it beyond one statement.
    DatFile* CurrentDat(const char* what) {
        if (m_plan.datFiles.empty()) {
            Fail(std::string("\"") + what + "\" before any \"datfile\"");
            return nullptr;
        }
        return &m_plan.datFiles.back().dat;
    }

    bool Group(const PlanLine& line) {
        PlanFields f;
        DatFile* dat = CurrentDat("group");
        // A group has no name, so its fields start right after the keyword.
        if (dat == nullptr ||
            !Fields(line, 1, {{"height", 1, true}, {"depth", 1, true}, {"box", 2, false}, {"prop", 1, false}}, f))
            return false;
        float height = 0.0f, depth = 0.0f;
        if (!Number(f.Values("height")[0], height) || !Number(f.Values("depth")[0], depth)) return false;
        DatTriggerGroup g;
        g.perimeter.height = height;
        g.perimeter.depth = depth;
        // Remembered past this line so that Corner can refuse to add to a finished box.
        m_boxGroup = f.Has("box");
        if (m_boxGroup) {
            std::array<float, 2> half{};
            if (!Numbers(f.Values("box"), 0, half)) return false;
            // This replaces the whole perimeter, which is why height and depth are handed over
            // again and why the prop's name has to be set after it.
            g.perimeter = BoxPerimeter(half[0], half[1], height, depth);
        }
        // The group's triggers each place this animated prop (checked once
        // every model is known).
        if (f.Has("prop")) g.perimeter.placement = f.Values("prop")[0];
        dat->groups.push_back(g);
        // Noted for Finish, which checks the corners and the prop once the rest of the plan is
        // known.
        m_groups.push_back({m_line, m_plan.datFiles.size() - 1, dat->groups.size() - 1});
        m_inGroup = true;
        m_inPoints = false;
        return true;
    }

    // Corners are kept in the order they are written.
    bool Corner(const PlanLine& line) {
        if (!Count(line, 3, 3, "corner X Y")) return false;
        DatFile* dat = CurrentDat("corner");
        if (dat == nullptr) return false;
        // This flag also guarantees that the file has a group, which back() below relies on.
        if (!m_inGroup) return Fail("\"corner\" outside a \"group\"");
        if (m_boxGroup) return Fail("a \"box\" group has its corners already");
        std::array<float, 2> c{};
        if (!Numbers(line.words, 1, c)) return false;
        dat->groups.back().perimeter.corners.push_back(c);
        return true;
    }

    // "trigger NAME at X Y Z [area A] [yaw DEG] [population] [mission]": a
    // "mission" trigger's prop is not placed with its area but made by a
    // script when it wants it.
    bool Trigger(const PlanLine& line) {
        PlanFields f;
        DatFile* dat = CurrentDat("trigger");
        if (dat == nullptr) return false;
        if (!m_inGroup) return Fail("\"trigger\" outside a \"group\"");
        if (!Count(line, 2, 99, "trigger NAME at X Y Z") ||
            !Fields(line, 2, {{"at", 3, true}, {"area", 1, false}, {"yaw", 1, false}, {"population", 0, false},
                                   {"mission", 0, false}},
                    f))
            return false;
        DatTrigger t;
        t.name = line.words[1];
        if (!Numbers(f.Values("at"), 0, t.position)) return false;
        // Area and yaw keep DatTrigger's own defaults when they are not given.
        if (f.Has("area") && !Whole(f.Values("area")[0], t.area)) return false;
        if (f.Has("yaw") && !Number(f.Values("yaw")[0], t.yaw)) return false;
        // A later popnumbers line sets this flag as well, so the word is needed only for a trigger
        // without such numbers.
        t.population = f.Has("population");
        t.missionSpecific = f.Has("mission");
        dat->groups.back().triggers.push_back(t);
        return true;
    }

    // "popnumbers PERIOD TOTAL N1 .. N12": the last trigger's population
    // numbers for one period (0 day, 1 class, 2 night, 3 curfew).
    bool PopNumbers(const PlanLine& line) {
        return PeriodNumbers(line, "popnumbers", "popnumbers PERIOD TOTAL N1 .. N12", 12, false);
    }

    // "vehnumbers PERIOD TOTAL CARS BIKES POLICE": the traffic the last
    // trigger wants for one period while the player is inside it.
    bool VehNumbers(const PlanLine& line) {
        return PeriodNumbers(line, "vehnumbers", "vehnumbers PERIOD TOTAL CARS BIKES POLICE", 3, true);
    }

    // A period's total and its `count` numbers for the last trigger's
    // population (or, with vehicles, its traffic) block.
    bool PeriodNumbers(const PlanLine& line, const char* key, const char* form, size_t count, bool vehicles) {
        DatFile* dat = CurrentDat(key);
        if (dat == nullptr) return false;
        // The order of the test matters: inside a group there is at least one group, so back() is
        // valid by the time its triggers are asked for.
        if (!m_inGroup || dat->groups.back().triggers.empty())
            return Fail(std::string("\"") + key + "\" before its \"trigger\"");
        // Keyword, period and total come before the numbers: 15 words for the 12 population
        // numbers and 6 for the 3 traffic ones.
        if (!Count(line, 3 + count, 3 + count, form)) return false;
        int period = 0;
        if (!Whole(line.words[1], period)) return false;
        // The period is used as an index below, so it has to be held to 0 to 3 first.
        if (period < 0 || period > 3) return Fail("a period is 0 to 3");
        DatPeriodNumbers numbers;
        if (!Whole(line.words[2], numbers.total)) return false;
        numbers.numbers.resize(count);
        for (size_t i = 0; i < count; ++i)
            if (!Whole(line.words[3 + i], numbers.numbers[i])) return false;
        DatTrigger& trigger = dat->groups.back().triggers.back();
        const size_t p = static_cast<size_t>(period);
        // Giving numbers also switches the block on. A second line for the same period replaces
        // the first.
        if (vehicles) {
            trigger.ambientVehicles = true;
            trigger.vehiclePeriods[p] = numbers;
        } else {
            trigger.population = true;
            trigger.populationPeriods[p] = numbers;
        }
        return true;
    }

    bool Points(const PlanLine& line) {
        PlanFields f;
        DatFile* dat = CurrentDat("points");
        if (dat == nullptr || !Count(line, 2, 99, "points NAME [area A]") || !Fields(line, 2, {{"area", 1, false}}, f))
            return false;
        DatPointList list;
        list.name = line.words[1];
        if (f.Has("area") && !Whole(f.Values("area")[0], list.area)) return false;
        // Within one data file the name and the area together must be new, so one name can serve
        // several areas; another data file may repeat both.
        for (const DatPointList& other : dat->pointLists)
            if (other.name == list.name && other.area == list.area) return Fail("a second point list \"" + list.name + "\"");
        dat->pointLists.push_back(list);
        // Starting a list ends the group, so a trigger after it needs a new group statement first,
        // just as a group ends the list.
        m_inGroup = false;
        m_inPoints = true;
        return true;
    }

    // Adds to the list opened last. Fields that are left out keep DatPoint's defaults, so a plain
    // point and a sound emitter share this one statement.
    bool Point(const PlanLine& line) {
        PlanFields f;
        DatFile* dat = CurrentDat("point");
        if (dat == nullptr) return false;
        if (!m_inPoints) return Fail("\"point\" outside a \"points\" list");
        if (!Count(line, 2, 99, "point LABEL at X Y Z [yaw DEGREES] [sound fields]") ||
            !Fields(line, 2,
                    {{"at", 3, true}, {"yaw", 1, false}, {"sfx", 1, false}, {"bank", 1, false},
                     {"volume", 1, false}, {"sml", 1, false}, {"hours", 2, false}, {"weather", 1, false},
                     {"occlusion", 1, false}, {"mission", 1, false}},
                    f))
            return false;
        DatPoint p;
        p.label = line.words[1];
        if (!Numbers(f.Values("at"), 0, p.position)) return false;
        if (f.Has("yaw") && !Number(f.Values("yaw")[0], p.yaw)) return false;
        // An emitter's fields: its sound (a ".vkx" stream, else an emitter
        // sound of a bank), loudness class, hours, weather and mission.
        if (f.Has("sfx")) p.sfx = f.Values("sfx")[0];
        if (f.Has("bank")) p.bank = f.Values("bank")[0];
        if (f.Has("volume") && !Number(f.Values("volume")[0], p.volume)) return false;
        if (f.Has("sml") && !Whole(f.Values("sml")[0], p.sml)) return false;
        if (f.Has("hours")) {
            if (!Whole(f.Values("hours")[0], p.startHour) || !Whole(f.Values("hours")[1], p.endHour)) return false;
            // The start may be later than the end, as in 22 to 5; just the range of each hour is
            // checked.
            if (p.startHour < 0 || p.startHour > 23 || p.endHour < 0 || p.endHour > 23)
                return Fail("an emitter's hours are 0 to 23");
        }
        if (f.Has("weather")) p.weather = f.Values("weather")[0];
        if (f.Has("occlusion")) {
            int on = 0;
            if (!Whole(f.Values("occlusion")[0], on)) return false;
            // Any whole number but 0 turns it on.
            p.occlusion = on != 0;
        }
        if (f.Has("mission")) p.mission = f.Values("mission")[0];
        dat->pointLists.back().points.push_back(p);
        return true;
    }

    TownPlan& m_plan;
    std::string& m_error;
    int m_line = 0;
    bool m_haveFirstModel = false;
    int m_firstModelLine = 0;
    bool m_haveGround = false;
    float m_west = 0.0f, m_south = 0.0f;
    // The first two are never true together, and each promises that the last data file has a group
    // or a list to add to. The third has meaning only while a group is open.
    bool m_inGroup = false, m_inPoints = false, m_boxGroup = false;
    std::map<std::string, std::array<float, 4>> m_rotations;
    // From a name to its position in the matching list. The two slot maps serve to catch
    // duplicates, while the models' one is also read in Finish.
    std::map<std::string, int> m_slotNames, m_colSlotNames, m_modelByName;
    // The line of each model, by the same position as in the plan's models.
    std::vector<int> m_modelLines;
    std::map<char, PendingPlace> m_tiles;
    // In file order, which is north to south.
    std::vector<MapRow> m_rows;
    std::vector<PendingPlace> m_places;
    std::vector<PendingGroup> m_groups;
};

}  // namespace

// The file name is used just for the error text. On failure plan is left as it was and error is
// set; on success error is not touched.
bool ParseTownPlan(const std::string& text, const std::string& file, TownPlan& plan, std::string& error) {
    TownPlan parsed;
    std::string message;
    // The parser keeps a reference to message, so its errors can be read here after a call returns
    // false.
    PlanParser parser(parsed, message);
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool ok = true;
    while (ok && std::getline(lines, raw)) {
        PlanLine line;
        line.number = ++number;
        std::string splitError;
        if (!SplitPlanLine(raw, line.words, splitError)) {
            // A line that cannot be split never reaches the parser, so its number is put in front
            // here in the same form as FailAt's.
            message = std::to_string(number) + ": " + splitError;
            // Lines without words are skipped, which Statement needs, as it reads the first word
            // unchecked.
            ok = false;
        } else if (!line.words.empty()) {
            ok = parser.Statement(line);
        }
    }
    if (ok) ok = parser.Finish();
    if (!ok) {
        error = file + ":" + message;
        return false;
    }
    plan = std::move(parsed);
    return true;
}

bool ReadTownPlanFile(const std::string& path, TownPlan& plan, std::string& error) {
    // Binary mode hands the bytes over as they are; the splitter copes with either kind of line
    // ending.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file puts nothing in the text and goes on to the parser, which then reports the
    // missing first-model statement.
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return ParseTownPlan(text.str(), path, plan, error);
}

}  // namespace formats
