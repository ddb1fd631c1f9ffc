#pragma once
// The object data table ("Config/Dat/OBJECT.DAT"), a text file: ';' starts a comment line, a
// record is a line of 18 to 21 columns, a reuse line (a model taking the
// record of another) has 6.
#include <optional>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kObjectDataFile = "Config/Dat/OBJECT.DAT";
constexpr int kObjectDataMinColumns = 18;
constexpr int kObjectDataMaxColumns = 21;
constexpr int kObjectDataReuseColumns = 6;
// Blanks between columns.
constexpr const char* kObjectDataSeparators = " \t\r\n";

enum class ObjectDataLineKind { Blank, Comment, Record, Reuse, Bad };
// What a line of columns is by its count (a comment line starts with ';').
ObjectDataLineKind ClassifyObjectDataLine(const char* line, int columns);

struct ObjectDataRecord {
    std::string model;
    std::string weaponModel = "None";
    int hitPoints = 100;
    int targetable = 0;
    int playerWeaponOnly = 0;
    std::string breakEffect[2] = {"None", "None"};
    float breakEffectHeight[2] = {0.0f, 0.0f};
    std::string hitEffect = "None";
    std::string soundBank = "None";
    int bankRadius = 0;
    std::string loopSound = "None";  // a sound, a stream file name or "AttachToEmitter"
    float streamShare = 0.0f;
    std::string breakSound = "None";
    std::string hitSound = "None";
    std::string loopVolume = "small";
    std::string breakVolume = "small";
    // The optional columns, written up to the last one given: an empty
    // class name and pickup list are written as "DAMAGEABLE" and "None"
    // when a later column follows.
    std::string className;
    std::string pickupList;
    std::optional<float> pickupHeight;
};

struct ObjectDataReuse {
    std::string model;
    std::string recordOfModel;  // the model whose record is reused
};

std::string ObjectDataLine(const ObjectDataRecord& record);
std::string ObjectDataReuseLine(const ObjectDataReuse& reuse);
// A comment header, the records, then the reuse lines.
std::string BuildObjectData(const std::vector<ObjectDataRecord>& records, const std::vector<ObjectDataReuse>& reuses);

// The models that have a record of their own or reuse another's, in file
// order, by the line rule the game reads with; for checks of the disc's
// sources.
std::vector<std::string> ObjectDataModels(const std::string& text);

}  // namespace formats
