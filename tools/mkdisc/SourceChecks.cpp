/*
 * Parses text tables that were copied to the output folder and fails the build when one is
 * missing, is not read whole or lacks an entry the samples need. Each check fetches its file with
 * ReadCopied, hands the text to a reader from formats and tests the result against a count, a
 * range or a list of names. Problems go to build.Error and turn the result false, but a check
 * carries on where it can, so one run may report several. The checks write nothing and have to run
 * after the copy, since they read below build.Out().
 */
#include "SourceChecks.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/CarCols.h"
#include "formats/HandlingFile.h"
#include "formats/ObjectData.h"
#include "formats/PedData.h"
#include "formats/PedStats.h"
#include "formats/ProgressTables.h"
#include "formats/SurfaceTables.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleCars.h"
#include "writers/formats/SampleMower.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleTown.h"

namespace tools {

namespace {

// The copied file's text; false (with an error) when it cannot be read.
bool ReadCopied(DiscBuild& build, const std::string& discPath, std::string& text) {
    // The copy is read, not the source, so the check sees what the disc will hold; the message
    // names the source folder because that is where the file has to be added.
    std::ifstream in(build.Out() / discPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A failed open leaves its mark on the input stream. An empty file marks only the string
    // stream, so it passes here with empty text and is left to the caller to judge.
    if (!in) {
        build.Error(discPath + ": missing from " + build.Src().string());
        return false;
    }
    text = all.str();
    return true;
}

// The lines of a ped table that hold values (neither blank nor a comment).
size_t PedTableValueLines(const std::string& text) {
    size_t lines = 0;
    for (const formats::PedTableLine& l : formats::SplitPedTableLines(text.data(), text.size())) {
        const std::vector<std::string> tokens = formats::PedTableTokens(l.text);
        // The test for no tokens must come first, because a blank line has no tokens[0] to look
        // at.
        if (!tokens.empty() && tokens[0][0] != '#') ++lines;
    }
    return lines;
}

}  // namespace

bool CheckSurfaceTables(DiscBuild& build) {
    // Both tables are tried whatever happens to the first, so one run can report problems in each.
    bool ok = true;
    std::string text;
    if (ReadCopied(build, formats::kAdhesionTableFile, text)) {
        float limits[formats::kNumAdhesionGroups][formats::kNumAdhesionGroups];
        // The limits are read only to learn whether the reader returns zero; the values are
        // dropped.
        if (formats::ReadAdhesionTable(text.c_str(), formats::kAdhesionTableFile, limits) != 0) {
            build.Error(std::string(formats::kAdhesionTableFile) + ": not read whole (see above)");
            ok = false;
        }
    } else {
        ok = false;
    }
    // The game opens the surface data as "CONFIG/..."; the disc matches names
    // without regard to case, and its folder is "Config".
    const std::string surfaceData = "Config/Dat/SURFDATA.DAT";
    if (ReadCopied(build, surfaceData, text)) {
        formats::SurfaceDataTable table;
        std::string why;
        if (!formats::ReadSurfaceData(text, table, why)) {
            build.Error(surfaceData + ": " + why);
            ok = false;
        }
    } else {
        ok = false;
    }
    return ok;
}

bool CheckCarCols(DiscBuild& build) {
    std::string text;
    if (!ReadCopied(build, formats::kCarColsFile, text)) return false;
    const formats::CarColsFile file = formats::ReadCarCols(text.data(), text.size(), formats::kCarColsFile);
    bool ok = true;
    for (const formats::CarColours& car : file.cars) {
        for (const auto& [primary, secondary] : car.pairs) {
            const int colours = static_cast<int>(file.palette.size());
            // Indices count from 0, so with a palette of 100 colours 0 to 99 pass and 100 fails.
            // Each bad pair gets its own error, and a model with two of them is named twice.
            if (primary < 0 || primary >= colours || secondary < 0 || secondary >= colours) {
                build.Error(std::string(formats::kCarColsFile) + ": " + car.model + " names a colour past the " +
                            std::to_string(colours) + " of the palette");
                ok = false;
            }
        }
    }
    return ok;
}

bool CheckHandling(DiscBuild& build) {
    std::string text;
    if (!ReadCopied(build, formats::kHandlingFile, text)) return false;
    const formats::HandlingTable table = formats::ReadHandling(text.data(), text.size(), formats::kHandlingFile);
    bool ok = true;
    // Faults do not end the check: the vehicles are still looked up among the lines that were
    // read.
    if (!table.faults.empty()) {
        build.Error(std::string(formats::kHandlingFile) + ": not read whole (see above)");
        ok = false;
    }
    // The kart and the mower are not in kSampleCars, so they are added by hand around the cars. A
    // vehicle with a handling identifier outside that list needs its own line here.
    std::vector<const char*> identifiers = {formats::kSampleKartHandling};
    for (const formats::SampleCarDesc& car : formats::kSampleCars) identifiers.push_back(car.handling);
    identifiers.push_back(formats::kSampleMowerHandling);
    for (const char* identifier : identifiers) {
        const int id = formats::HandlingIdOf(identifier);
        bool found = false;
        // Records are matched by the id that HandlingIdOf gives, not by their text.
        for (const formats::HandlingCarLine& car : table.cars) found = found || car.id == id;
        if (!found) {
            build.Error(std::string(formats::kHandlingFile) + ": no record for the vehicle handling \"" + identifier +
                        "\"");
            ok = false;
        }
    }
    return ok;
}

bool CheckObjectData(DiscBuild& build) {
    std::string text;
    if (!ReadCopied(build, formats::kObjectDataFile, text)) return false;
    const std::vector<std::string> models = formats::ObjectDataModels(text);
    bool ok = true;
    // The comparison runs one way: a model the town uses must have a record, while a record the
    // town does not use is no error.
    for (const std::string& model : formats::SampleTownObjectModels()) {
        if (std::find(models.begin(), models.end(), model) == models.end()) {
            build.Error(std::string(formats::kObjectDataFile) + ": no record for the town's object \"" + model + "\"");
            ok = false;
        }
    }
    return ok;
}

bool CheckPedTables(DiscBuild& build) {
    bool ok = true;
    std::string text;
    if (ReadCopied(build, formats::kPedDataFile, text)) {
        // The reader's record count is held against an independent count of value lines, so a
        // skipped line shows up: 40 value lines that yield 39 records are an error.
        if (formats::ReadPedData(text.data(), text.size(), formats::kPedDataFile).size() != PedTableValueLines(text)) {
            build.Error(std::string(formats::kPedDataFile) + ": not read whole (see above)");
            ok = false;
        }
    } else {
        ok = false;
    }
    if (ReadCopied(build, formats::kPedStatsFile, text)) {
        const std::vector<formats::PedStatsLine> profiles =
            formats::ReadPedStats(text.data(), text.size(), formats::kPedStatsFile);
        if (profiles.size() != PedTableValueLines(text)) {
            build.Error(std::string(formats::kPedStatsFile) + ": not read whole (see above)");
            ok = false;
        }
        // The profile is looked for even when the counts differ, so both problems can be reported
        // in one run.
        const bool named = std::any_of(profiles.begin(), profiles.end(), [](const formats::PedStatsLine& p) {
            return p.name == formats::kSamplePrefectProfile;
        });
        if (!named) {
            build.Error(std::string(formats::kPedStatsFile) + ": no profile \"" + formats::kSamplePrefectProfile +
                        "\" for the sample ped");
            ok = false;
        }
    } else {
        ok = false;
    }
    return ok;
}

bool CheckProgressTables(DiscBuild& build) {
    bool ok = true;
    for (const char* file : {formats::kUnlockFile, formats::kCollectiblesFile}) {
        std::string text;
        if (!ReadCopied(build, file, text)) {
            ok = false;
            continue;
        }
        int passedOver = 0;
        // Wrapping one side in std::string makes this compare the characters and not the two
        // pointers.
        const bool unlocks = std::string(file) == formats::kUnlockFile;
        const size_t read = unlocks ? formats::ReadUnlocks(text.data(), text.size(), file, &passedOver).size()
                                    : formats::ReadCollectibles(text.data(), text.size(), file, &passedOver).size();
        // Zero records count as a failure of their own, since an empty file has no line to pass
        // over.
        if (read == 0 || passedOver != 0) {
            build.Error(std::string(file) + ": not read whole (see above)");
            ok = false;
        }
    }
    return ok;
}

}  // namespace tools
