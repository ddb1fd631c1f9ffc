#pragma once
// The object data table ("Config/Dat/OBJECT.DAT"), a text file: ';' starts a comment line, a
// record is a line of 18 to 21 columns, a reuse line (a model taking the
// record of another) has 6.
#include <optional>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kObjectDataFile = "Config/Dat/OBJECT.DAT";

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

}  // namespace formats
