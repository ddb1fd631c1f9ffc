// The bank sets the bank manager keeps by rules of its own: each area's
// banks ("areabank.txt"), each mission's ("missbank.txt"), the season and
// weather's bank and loop ("weather.txt"), the banks of trigger volumes the
// listener is inside ("trigbank.txt") and the weapons' banks for a while
// after use. The files are read once at start-up; every table filled from
// them is bounded and every word width-limited, and a line that is
// malformed, too long or beyond a table is named with its file and line.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/BankInfoFile.h"
#include "formats/BankSetFiles.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/ModelIndices.h"
#include "game/core/SoundServices.h"
#include "game/core/VisibleArea.h"

namespace {

// Valid area indexes run from 0 to kAreas - 1. The manager's current area can also be kNoArea, so
// code that indexes a per-area table with it tests the range first.
constexpr int kAreas = VisibleAreaEnum::kNumAreas;

// The entry's position in the weapons vector is its key: entry i stands for model MI_FIRSTWEAPON +
// i. While timedUnload is set, one bank reference is waiting to be released once unloadTime (ms)
// has passed; a hold other than 0 keeps it from being released.
struct WeaponBankInfo {
    int8_t hold = 0;
    bool timedUnload = false;
    uint32_t unloadTime = 0;
};

// Banks in load gain a reference when the mission's banks are loaded and lose it when they are
// unloaded. Those in unload go the other way: they are static banks that give up a reference for
// the mission and get it back afterwards.
struct MissionBankInfo {
    int mission = -1;
    std::vector<int16_t> load;
    std::vector<int16_t> unload;
};

// held means that this entry itself owns one reference to the bank. It must change together with
// the LoadManualBank or UnLoadManualBank call, or references would leak or be released twice.
struct BankTriggerInfo {
    int16_t bank = -1;
    bool held = false;
    uint32_t hash = 0;
};

// A bank of -1 means no bank for this season and weather, and a loop of 0 means that no loop is
// started.
struct WeatherEntry {
    uint32_t loop = 0;
    int16_t bank = -1;
};

struct BankSets {
    std::vector<WeaponBankInfo> weapons;
    std::vector<MissionBankInfo> missions;
    std::vector<BankTriggerInfo> triggers[kAreas];
    WeatherEntry weather[formats::kSeasons][formats::kWeathers];
    SFXItemPtr weatherLoop;
    uint32_t weatherLoopId = 0;
    int mascotCalls = 0;
};

// The local static is built on first use, so the tables exist whenever a loader or a per-frame
// rule first asks for them, whatever the order of static initialisation.
BankSets& Sets() {
    static BankSets sets;
    return sets;
}

uint32_t BankSetsNow() { return CTimer::m_snTimeInMilliseconds; }

void Say(const std::string& message) { SaySoundProblemOnce(message, message); }

// The file's text, or empty when it cannot be read (said once).
bool ReadConfig(const char* file, std::string& text) {
    // The buffer has one byte more than the limit passed to LoadFile, so a zero byte remains even
    // after a file of the full permitted size.
    text.assign(formats::kBankSetMaxBytes + 1, '\0');
    const int size =
        CFileMgr::LoadFile(file, reinterpret_cast<unsigned char*>(text.data()), formats::kBankSetMaxBytes, "r");
    // A negative size is a failure. When OpenFailure has no reason to give, the message puts it
    // down to the file's size.
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(file);
        Say(std::string(file) + ": " + (why.empty() ? std::string("larger than a bank-set file may be") : why) +
            "; its banks are not tied");
        // The loaders ignore the false result and parse the text anyway, so it must be empty here
        // and not a buffer full of zero bytes.
        text.clear();
        return false;
    }
    text.resize(static_cast<size_t>(size));
    return true;
}

void SayAll(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) Say(e);
}

}  // namespace

void cSfxBankManager::LoadAreaBankFile() {
    std::string text;
    // The result is ignored on purpose: after a failed read the text is empty, and the call below
    // still sizes the bitmap. The bank table must already be filled, since both the bitmap's width
    // and the name lookups depend on it.
    ReadConfig(formats::kAreaBankFile, text);
    LoadAreaBankText(text, formats::kAreaBankFile);
}

void cSfxBankManager::LoadAreaBankText(std::string_view text, const char* fileName) {
    // One column for each bank and one row for each area, plus a spare row. With 100 banks, bank 5
    // in area 2 is bit 5 + 2 × 100 = 205, which is bit 5 of byte 25. A bank table read again with
    // another size needs this bitmap built again.
    m_AreaBitmap.Init(m_BanksInGame, kAreas + 1);
    std::vector<std::string> errors;
    // The body uses words[0] and words[1] without a check, so it relies on the reader to hand over
    // only lines with at least two words. The reader adds its own complaints to the same error
    // list.
    for (const formats::BankSetLine& line : formats::ReadBankSetLines(text, fileName, 2, 7, errors)) {
        int area = -1;
        for (int i = 0; i < kAreas && area < 0; ++i) {
            if (formats::EqualNoCase(line.words[0], VisibleAreaEnum::GetName(i))) area = i;
        }
        // An unknown area costs only its own line, whereas an unknown bank further down ends the
        // reading of the file.
        if (area < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "area \"" + line.words[0] + "\" not found"));
            continue;
        }
        const int bank = GetBankIndex(line.words[1].c_str());
        if (bank < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number,
                                                  "sound bank \"" + line.words[1] + "\" not found; reading ends"));
            // Cells set by earlier lines stay set; the lines after this one have no effect.
            break;
        }
        m_AreaBitmap.SetValue(bank, area, true);
    }
    SayAll(errors);
}

void cSfxBankManager::LoadMissionBankFile() {
    std::string text;
    ReadConfig(formats::kMissionBankFile, text);
    LoadMissionBankText(text, formats::kMissionBankFile);
}

void cSfxBankManager::LoadMissionBankText(std::string_view text, const char* fileName) {
    std::vector<MissionBankInfo>& missions = Sets().missions;
    // Cleared first so that reading the file again does not append the same banks to the old
    // records.
    missions.clear();
    std::vector<std::string> errors;
    for (const formats::BankSetLine& line : formats::ReadBankSetLines(text, fileName, 2, 7, errors)) {
        const int mission = SoundServices().FindMission(line.words[0].c_str());
        if (mission < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "mission \"" + line.words[0] + "\" not found"));
            continue;
        }
        // A leading '-' marks a bank to release for the mission: "-DIR\A.bnk" gives release = true
        // and the path "DIR\A.bnk", while "DIR\A.bnk" is an ordinary bank to load.
        const bool release = !line.words[1].empty() && line.words[1][0] == '-';
        const std::string path = release ? line.words[1].substr(1) : line.words[1];
        const int bank = GetBankIndex(path.c_str());
        // Only a static bank has the standing reference from LoadStaticBanks that a mission can
        // give up and later restore. A bank that was not found passes this test and is reported
        // further down.
        if (release && bank >= 0 && m_pBanks[bank].m_nType != formats::kBankStatic) {
            errors.push_back(formats::LineMessage(fileName, line.number,
                                                  path + " is not a static bank; it cannot be released for a mission"));
            continue;
        }
        // A mission has one record, so its lines may be scattered through the file and still
        // gather in the same place.
        auto it = std::find_if(missions.begin(), missions.end(),
                               [&](const MissionBankInfo& m) { return m.mission == mission; });
        if (it == missions.end()) {
            // The limit applies to new missions only; lines for a mission that already has a
            // record are still accepted when the table is full.
            if (missions.size() >= formats::kMaxMissionRecords) {
                errors.push_back(formats::LineMessage(fileName, line.number, "more missions than the table holds"));
                continue;
            }
            // The record is made before the bank is checked, so a mission whose banks are all
            // unknown still takes a place and is counted by MissionBankRecords.
            missions.push_back(MissionBankInfo{mission, {}, {}});
            // push_back may move the vector's storage, which makes the old iterator invalid, so it
            // is taken again from the end.
            it = missions.end() - 1;
        }
        if (bank < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "sound bank \"" + path + "\" not found"));
            continue;
        }
        // Each list is bounded by itself: a full load list does not stop further banks from being
        // added to the unload list.
        std::vector<int16_t>& list = release ? it->unload : it->load;
        if (list.size() >= formats::kMaxMissionBanks) {
            errors.push_back(formats::LineMessage(fileName, line.number, "more banks for one mission than it holds"));
            continue;
        }
        list.push_back(static_cast<int16_t>(bank));
    }
    SayAll(errors);
}

void cSfxBankManager::LoadWeatherBankFile() {
    std::string text;
    ReadConfig(formats::kWeatherBankFile, text);
    LoadWeatherBankText(text, formats::kWeatherBankFile);
}

void cSfxBankManager::LoadWeatherBankText(std::string_view text, const char* fileName) {
    BankSets& sets = Sets();
    for (auto& season : sets.weather) {
        for (int w = 0; w < formats::kWeathers; ++w) {
            if (w <= 3) season[w].bank = -1;
        }
    }
    std::vector<std::string> errors;
    for (const formats::BankSetLine& line : formats::ReadBankSetLines(text, fileName, 4, 7, errors)) {
        const int season = formats::SeasonNumber(line.words[0]);
        const int weather = formats::WeatherNumber(line.words[1]);
        if (season < 0 || weather < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "unknown season or weather"));
            continue;
        }
        const int bank = GetBankIndex(line.words[2].c_str());
        if (bank < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "sound bank \"" + line.words[2] + "\" not found"));
            continue;
        }
        // When two lines name the same season and weather, the later one replaces both the bank
        // and the loop.
        sets.weather[season][weather].bank = static_cast<int16_t>(bank);
        sets.weather[season][weather].loop = cSfxAudioManager::ConvertFromString(line.words[3].c_str());
    }
    SayAll(errors);
}

// This only empties the lists and releases no bank. References still held by entries are given
// back by ClearBankTriggers, which needs the entries to be there.
void cSfxBankManager::ClearBankTriggerList() {
    for (auto& list : Sets().triggers) list.clear();
}

void cSfxBankManager::LoadTriggerBankFile() {
    std::string text;
    ReadConfig(formats::kTriggerBankFile, text);
    LoadTriggerBankText(text, formats::kTriggerBankFile);
}

void cSfxBankManager::LoadTriggerBankText(std::string_view text, const char* fileName) {
    ClearBankTriggerList();
    std::vector<std::string> errors;
    int lines = 0;
    // The words used are the trigger's name, the area and the bank, in that order; the reader is
    // relied on for at least three.
    for (const formats::BankSetLine& line : formats::ReadBankSetLines(text, fileName, 3, 8, errors)) {
        // An unknown area skips its line and names it.
        const int area = VisibleAreaEnum::GetType(line.words[1].c_str());
        if (area < 0 || area >= kAreas) {
            errors.push_back(formats::LineMessage(fileName, line.number, "area \"" + line.words[1] + "\" not found"));
            continue;
        }
        const int bank = GetBankIndex(line.words[2].c_str());
        if (bank < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number,
                                                  "sound bank \"" + line.words[2] + "\" not found; reading ends"));
            // The entries added so far remain in force.
            break;
        }
        std::vector<BankTriggerInfo>& list = Sets().triggers[area];
        // The order of the two tests matters: a line refused because its area is full never
        // reaches ++lines and does not count towards the total. Once the total is passed, every
        // later line that gets this far is refused as well.
        if (list.size() >= formats::kMaxAreaTriggers || ++lines > formats::kMaxTriggerLines) {
            errors.push_back(formats::LineMessage(fileName, line.number, "more trigger banks than the table holds"));
            continue;
        }
        const uint32_t hash = HashUCstring(line.words[0].c_str());
        // The hash is registered so that CheckBankTriggers can later turn it into a trigger index.
        // Without a gpScreamer the entry is still added, but the triggers are then not checked.
        if (gpScreamer != nullptr && gpScreamer->AddTriggerHash(hash) < 0) {
            errors.push_back(formats::LineMessage(fileName, line.number, "more trigger names than the table holds"));
            continue;
        }
        // Entries start without a reference. One trigger may tie several banks, each with its own
        // entry under the same hash.
        list.push_back(BankTriggerInfo{static_cast<int16_t>(bank), false, hash});
    }
    SayAll(errors);
}

int cSfxBankManager::TriggerBankCount(int area) {
    return area >= 0 && area < kAreas ? static_cast<int>(Sets().triggers[area].size()) : 0;
}

int cSfxBankManager::MissionBankRecords() { return static_cast<int>(Sets().missions.size()); }

void cSfxBankManager::MascotBankHandler() {
    BankSets& sets = Sets();
    // The counter is read before it is raised, so the check runs on call 0, then 10, 20 and so on.
    // The 3000 ms asked for below has to outlast ten calls for the bank to stay in while the
    // costume is worn; after that it lapses by itself.
    const int call = sets.mascotCalls++;
    if (call % 10 != 0) return;
    if (SoundServices().PlayerWears("mascot")) TimedBankLoad(GetBankIndex("MISSION\\CowDance.bnk"), 3000, false);
}

void cSfxBankManager::ExpireWeaponBanks() {
    std::vector<WeaponBankInfo>& weapons = Sets().weapons;
    const uint32_t now = BankSetsNow();
    for (size_t i = 0; i < weapons.size(); ++i) {
        WeaponBankInfo& w = weapons[i];
        // The comparison is strict: an unloadTime of 5000 is not due at 5000 but at 5001.
        if (!w.timedUnload || w.hold != 0 || !(w.unloadTime < now)) continue;
        // The bank is not stored but worked out again from the entry's position, which is why
        // TransferPropToWeaponUnload accepts only the bank that belongs to the model.
        const int bank = GetWeaponBankIndex(MI_FIRSTWEAPON + static_cast<int>(i));
        if (bank >= 0) UnLoadManualBank(bank, true, true);
        // Cleared even when no bank was found, so the entry is not tried again each time and can
        // be armed anew.
        w.timedUnload = false;
    }
}

// Finds the first row that lists the model and looks its bank up by name, so the index stays right
// after the bank table is read again. The result is -1 when no row has the model or the table
// lacks the bank.
int cSfxBankManager::GetWeaponBankIndex(int model) {
    // A negative model could otherwise match a model index that is itself still negative.
    if (model < 0) return -1;
    struct Row {
        // Rows point to the MI_ variables rather than copy their values. The lists are built once,
        // but the values are read at each lookup, so indexes assigned later are still seen. A null
        // pointer ends each list, and a new list must keep it.
        const int32_t* const* models;
        const char* bank;
    };
    static const int32_t* const kSling[] = {&MI_WEAPON_SLINGSHOT, &MI_SUPERSLINGSHOT, nullptr};
    static const int32_t* const kCherry[] = {&MI_WEAPON_CHERRYBOMB, &MI_WEAPON_CHEMICALCOMPOUND, &MI_WEAPON_DETONATOR,
                                             nullptr};
    static const int32_t* const kSpud[] = {&MI_WEAPON_SPUDGUN, &MI_WEAPON_SUPERSPUDGUN, &MI_WEAPON_SPUDCANNON, nullptr};
    static const int32_t* const kBalloon[] = {&MI_WEAPON_WBALLOON, nullptr};
    static const int32_t* const kBanana[] = {&MI_WEAPON_BANANA, nullptr};
    static const int32_t* const kRocket[] = {&MI_WEAPON_ROCKETLAUNCHER, nullptr};
    static const int32_t* const kEgg[] = {&MI_WEAPON_EGG, nullptr};
    static const int32_t* const kStink[] = {&MI_WEAPON_STINKBOMB, nullptr};
    static const int32_t* const kCamera[] = {&MI_WEAPON_CAMERA, &MI_WEAPON_DIGICAM, nullptr};
    static const int32_t* const kSpray[] = {&MI_SPRAYCAN, nullptr};
    static const int32_t* const kApple[] = {&MI_WEAPON_APPLE, nullptr};
    static const int32_t* const kBat[] = {&MI_WEAPON_BAT,       &MI_WEAPON_CRICKET, &MI_WEAPON_MALLET, &MI_WEAPON_BILLYCLUB,
                                          &MI_WEAPON_2X4,       &MI_WEAPON_BROOM,   nullptr};
    static const int32_t* const kUmbrella[] = {&MI_WEAPON_UMBRELLA, nullptr};
    static const int32_t* const kLure2[] = {&MI_WEAPON_SCHOOLHOUSE, nullptr};
    static const int32_t* const kLure1[] = {&MI_WEAPON_FIREWORKFOUNTAIN, nullptr};
    static const int32_t* const kBrick[] = {&MI_WEAPON_BRICK, nullptr};
    static const int32_t* const kLid[] = {&MI_WEAPON_LID, &MI_WEAPON_CAFETERIATRAY, &MI_WEAPON_SHIELD, nullptr};
    static const int32_t* const kNews[] = {&MI_WEAPON_NEWSPAPER, nullptr};
    static const int32_t* const kSnow[] = {&MI_WEAPON_SNOWBALL, nullptr};
    static const int32_t* const kYard[] = {&MI_WEAPON_YARDSTICK, nullptr};
    static const int32_t* const kFireExt[] = {&MI_FIREEXTING, nullptr};
    static const int32_t* const kSledge[] = {&MI_WEAPON_SLEDGEHAMMER, nullptr};
    static const int32_t* const kKick[] = {&MI_WEAPON_KICKME, nullptr};
    static const int32_t* const kBasket[] = {&MI_WEAPON_BASKETBALL, nullptr};
    static const int32_t* const kFooty[] = {&MI_WEAPON_SOCCERBALLFORFOOTY, nullptr};
    static const int32_t* const kMarbles[] = {&MI_WEAPON_MARBLES, nullptr};
    static const int32_t* const kBooks[] = {&MI_NERDBOOKS,   &MI_NERDBOOKS_B, &MI_NERDBOOKS_C,
                                            &MI_NERDBOOKS_D, &MI_NERDBOOKS_E, nullptr};
    static const int32_t* const kPlate[] = {&MI_WEAPON_DECORATIVEPLATE, &MI_WEAPON_PLATE, nullptr};
    static const int32_t* const kVase[] = {&MI_WEAPON_PLANTPOT, &MI_WEAPON_VASE, nullptr};
    static const int32_t* const kShovel[] = {&MI_WEAPON_SNOWSHOVEL, nullptr};
    static const int32_t* const kSoccer[] = {&MI_WEAPON_SOCCERBALL, nullptr};
    static const int32_t* const kRat[] = {&MI_WEAPON_DEADRAT, nullptr};
    static const int32_t* const kBrush[] = {&MI_WEAPON_BRUSH, nullptr};
    static const int32_t* const kFrisbee[] = {&MI_WEAPON_FRISBEE, nullptr};
    static const int32_t* const kFootball[] = {&MI_WEAPON_FOOTBALL, nullptr};
    static const int32_t* const kFootBomb[] = {&MI_WEAPON_FOOTBALL_BOMB, nullptr};
    static const int32_t* const kTennis[] = {&MI_WEAPON_TENNISBALL, nullptr};
    static const int32_t* const kPipe[] = {&MI_WEAPON_LEADPIPE, nullptr};
    static const int32_t* const kItch[] = {&MI_WEAPON_ITCHINGPOWDER, nullptr};
    static const int32_t* const kRatKill[] = {&MI_WEAPON_RATKILLER, nullptr};
    static const int32_t* const kCandy[] = {&MI_WEAPON_JOKECANDY, nullptr};
    static const int32_t* const kRubber[] = {&MI_WEAPON_RUBBERBALL, nullptr};
    static const Row kRows[] = {
        {kSling, "weapons\\slingsht.bnk"},   {kCherry, "weapons\\chrybmb.bnk"},     {kSpud, "weapons\\spudgun.bnk"},
        {kBalloon, "weapons\\wtrbln.bnk"},   {kBanana, "weapons\\banana.bnk"},      {kRocket, "weapons\\btlrokt.bnk"},
        {kEgg, "weapons\\egg.bnk"},          {kStink, "weapons\\stinkbmb.bnk"},     {kCamera, "mission\\camera.bnk"},
        {kSpray, "weapons\\spraycan.bnk"},   {kApple, "weapons\\apple.bnk"},        {kBat, "weapons\\bat.bnk"},
        {kUmbrella, "objects_2\\umbrela.bnk"}, {kLure2, "weapons\\lure02.bnk"},     {kLure1, "weapons\\lure01.bnk"},
        {kBrick, "weapons\\brick.bnk"},      {kLid, "weapons\\lid.bnk"},            {kNews, "weapons\\newsp.bnk"},
        {kSnow, "weapons\\snoball.bnk"},     {kYard, "weapons\\yardstk.bnk"},       {kFireExt, "OBJECTS\\FireExt.bnk"},
        {kSledge, "weapons\\SledgHmr.bnk"},  {kKick, "weapons\\KickMe.bnk"},        {kBasket, "minigame\\beeball.bnk"},
        {kFooty, "minigame\\soccer.bnk"},    {kMarbles, "weapons\\marbles.bnk"},    {kBooks, "OBJECTS_2\\Books.bnk"},
        {kPlate, "objects\\plate.bnk"},      {kVase, "objects\\pVase.bnk"},         {kShovel, "minigame\\snowShvl.bnk"},
        {kSoccer, "weapons\\socrball.bnk"},  {kRat, "objects\\pedrats.bnk"},        {kBrush, "mission\\brush.bnk"},
        {kFrisbee, "objects\\frisbee.bnk"},  {kFootball, "objects\\football.bnk"},  {kFootBomb, "OBJECTS_3\\FtBallXp.bnk"},
        {kTennis, "objects\\tennis.bnk"},    {kPipe, "weapons\\pipe.bnk"},          {kItch, "weapons\\itch.bnk"},
        {kRatKill, "weapons\\spraygun.bnk"}, {kCandy, "weapons\\candy.bnk"},        {kRubber, "weapons\\RbBndBal.bnk"},
    };
    for (const Row& row : kRows) {
        for (const int32_t* const* m = row.models; *m != nullptr; ++m) {
            if (**m == model) return GetBankIndex(row.bank);
        }
    }
    return -1;
}

// Hands a reference over to the weapon timer. None is added here, yet ExpireWeaponBanks will
// release one, so true means that the caller's reference now belongs to the timer and must not be
// released by the caller too. On false nothing was taken over.
bool cSfxBankManager::TransferPropToWeaponUnload(int bank, int model) {
    MARROWFEN_TRACE("cSfxBankManager::TransferPropToWeaponUnload", bank, model);
    if (MI_FIRSTWEAPON < 0 || model < MI_FIRSTWEAPON || model > MI_LASTWEAPON || bank == -1) return false;
    std::vector<WeaponBankInfo>& weapons = Sets().weapons;
    const size_t i = static_cast<size_t>(model - MI_FIRSTWEAPON);
    if (i >= formats::kMaxWeaponEntries) return false;
    // The vector grows on demand: with a first weapon of 300, model 304 gives i = 4 and a size of
    // 5. The reference below must be taken after this, since growing can move the entries.
    if (weapons.size() <= i) weapons.resize(i + 1);
    WeaponBankInfo& w = weapons[i];
    // A weapon has room for one pending release, so a second reference is refused and stays with
    // the caller.
    if (w.timedUnload) return false;
    if (GetWeaponBankIndex(model) != bank || !IsBankLoaded(bank)) return false;
    w.timedUnload = true;
    // Armed at 10000, the deadline is 13000, and the first ExpireWeaponBanks call after that
    // moment releases the bank.
    if (w.hold == 0) w.unloadTime = BankSetsNow() + 3000;
    return true;
}

// Asks about the game's area, not the manager's, which can differ during an area change. Only
// banks named in the area file count, and a bank or area outside the bitmap gives false.
bool cSfxBankManager::IsBankValidForCurArea(int bank) { return m_AreaBitmap.GetValue(bank, CGameState::currArea); }

bool cSfxBankManager::AreTriggerBanksLoaded(uint32_t hash) {
    // Until the manager has caught up with the game's area, its trigger list belongs to another
    // area and cannot answer the question.
    if (m_nCurrentArea != CGameState::currArea || m_nCurrentArea < 0 || m_nCurrentArea >= kAreas) return false;
    for (const BankTriggerInfo& t : Sets().triggers[m_nCurrentArea]) {
        // Every entry with this hash must be loaded. A hash with no entry in the area has nothing
        // to wait for and gives true.
        if (t.hash == hash && !IsBankLoaded(t.bank)) return false;
    }
    return true;
}

// Works in two passes over the current area's triggers: first it releases banks whose volume the
// listener has left, then it requests those whose volume the listener is in. Releasing first lets
// memory be given back before more is asked for.
void cSfxBankManager::CheckBankTriggers() {
    if (gpScreamer == nullptr || m_nCurrentArea < 0 || m_nCurrentArea >= kAreas) return;
    std::vector<BankTriggerInfo>& list = Sets().triggers[m_nCurrentArea];
    const CVector listener = cSfxAudioManager::GetAudioFocusVector();
    const ISoundServices& services = SoundServices();
    bool unloaded = false;
    for (BankTriggerInfo& t : list) {
        if (t.hash == 0) break;
        // A held bank whose background load has not finished is left alone; it is released on a
        // later call, once it is loaded.
        if (!IsBankLoaded(t.bank) || !t.held) continue;
        const int inside = services.TriggerContains(gpScreamer->GetTriggerIndex(t.hash), listener);
        // The answer has three cases: 1 is inside, 0 is outside and a negative value is neither.
        // Only a definite 0 releases the bank.
        if (inside == 0) {
            UnLoadManualBank(t.bank, true, true);
            t.held = false;
            unloaded = true;
        }
    }
    // A call that released something requests nothing; the loads wait for a later call. A player
    // moving too fast also puts off loads, but not the releases above.
    if (unloaded || services.PlayerMovingTooFast()) return;
    for (BankTriggerInfo& t : list) {
        if (t.hash == 0) break;
        // A bank already loaded for another user gets no reference from this entry, so held stays
        // false and the first pass does not release what belongs to others.
        if (IsBankLoaded(t.bank)) continue;
        const int inside = services.TriggerContains(gpScreamer->GetTriggerIndex(t.hash), listener);
        if (inside < 0) continue;
        // A count of 0 shows that the reference behind held has since been dropped elsewhere. The
        // stale flag is cleared, or the bank could not be requested again.
        if (m_pBanks[t.bank].m_nRefCount == 0) t.held = false;
        // While a background load is under way the bank is not loaded but held is already true,
        // which keeps each further call from adding another reference.
        if (!t.held && inside == 1) {
            MARROWFEN_TRACE("cSfxBankManager::TriggerBank", t.bank);
            LoadManualBank(t.bank, true, true);
            t.held = true;
        }
    }
}

void cSfxBankManager::ClearBankTriggers(int area) {
    if (area < 0 || area >= kAreas) return;
    for (BankTriggerInfo& t : Sets().triggers[area]) {
        // Only entries that own a reference release one. Unlike CheckBankTriggers, this does not
        // wait for the bank to be loaded.
        if (!t.held) continue;
        UnLoadManualBank(t.bank, true, true);
        t.held = false;
    }
}

void cSfxBankManager::UpdateWeather(bool keep, bool immediate) {
    BankSets& sets = Sets();
    // Kept so that a change of weather bank can be noticed after the new choice is made.
    const int old = m_nWeatherBank;
    const bool outdoors = m_nCurrentArea >= 0 && m_nCurrentArea < kAreas && CGameState::IsOutSide(m_nCurrentArea);
    const int season = std::clamp(GameTime().CurrentSeason(), 0, formats::kSeasons - 1);
    if (!keep && outdoors) {
        const int weather = std::clamp(SoundServices().WeatherType(), 0, formats::kWeathers - 1);
        // Forced snow takes the weather row of season 2 without changing season itself, so the
        // footstep banks below still follow the calendar.
        const WeatherEntry& e = sets.weather[SoundServices().ForcedSnow() ? 2 : season][weather];
        m_nWeatherBank = e.bank;
        sets.weatherLoopId = e.loop;
    }
    // Indoors (and while an area change keeps it) the last chosen loop goes
    // on with its bank.
    if (m_nWeatherBank != -1) {
        // The former weather's bank is dropped at once instead of staying until its 5000 ms run
        // out.
        if (m_nWeatherBank != old && old != -1) RemoveTimedBankImmediately(old);
        // Asked for again on each call, so the bank stays in as long as calls keep coming and
        // lapses by itself when they stop.
        TimedBankLoad(m_nWeatherBank, 5000, false);
        // The load may still be running in the background; until it is done the loop is not
        // started, and a later call does it.
        if (IsBankLoaded(m_nWeatherBank) && sets.weatherLoopId != 0) {
            LoopSoundMgr::Play(&sets.weatherLoop, sets.weatherLoopId, 0, vt_emittermed,
                               static_cast<int>(VolumeType::GetTotalVolume(1024.0f, VolumeType::VOLUME_EFFECTS)), 0,
                               false);
        }
    }
    if (!keep && outdoors) {
        // Only the footstep banks follow the immediate argument, since steps are heard as soon as
        // the player moves; the snowball bank can arrive later.
        if (season == 2) {
            TimedBankLoad(GetBankIndex("FEET\\FeetSnow.bnk"), 2000, immediate);
            TimedBankLoad(GetBankIndex("Weapons\\SnoBall.bnk"), 2000, false);
        } else {
            TimedBankLoad(GetBankIndex("FEET\\FeetExtr.bnk"), 2000, immediate);
        }
    }
}

void cSfxBankManager::LoadMissionBanks(int mission) {
    auto& missions = Sets().missions;
    auto it = std::find_if(missions.begin(), missions.end(), [&](const MissionBankInfo& m) { return m.mission == mission; });
    if (it == missions.end()) return;
    // The static banks give up their references before anything is loaded, so that their room can
    // serve the mission's own banks.
    for (int16_t bank : it->unload) UnLoadManualBank(bank, true, false);
    for (int16_t bank : it->load) {
        const int type = m_pBanks[bank].m_nType;
        // The two force-load types turn the async argument off: force = true gives async = false.
        // Other banks of the mission are requested in the background.
        const bool force = type == formats::kBankAreaForceLoad || type == formats::kBankMissionForceLoad;
        LoadManualBank(bank, true, !force);
    }
}

void cSfxBankManager::UnLoadMissionBanks(int mission) {
    auto& missions = Sets().missions;
    auto it = std::find_if(missions.begin(), missions.end(), [&](const MissionBankInfo& m) { return m.mission == mission; });
    if (it == missions.end()) return;
    // Mirrors LoadMissionBanks: each reference taken there is released here, and the mission's
    // banks go first to make room. The calls must come in pairs for a mission, or the counts
    // drift.
    for (int16_t bank : it->load) UnLoadManualBank(bank, true, false);
    // The static banks get their reference back with async off, whatever their size or number,
    // rather than through the background queue.
    for (int16_t bank : it->unload) LoadManualBank(bank, true, false);
}
