/*
 * Holds the fixed data of nine geography maps and answers lookups on it. Each map has an array of
 * targets, and one row of the level table ties that array to its length, its map index and its
 * texts. A level is simply a row's position in that table, while the map index is a separate
 * numbering, so callers go from map index to level and from level to row. The data is constant,
 * and the pointers handed out refer to it directly.
 */
#include "formats/GeographyMaps.h"

#include <cstring>

namespace formats {
namespace {

// A row is a text key, a flag name and a signed x, y position. x grows eastwards and y southwards:
// Finland is at (125, -175), Greece at (85, 105). Flag names are spelled out because they don't
// follow from the keys by one rule.
const GeographyTarget kEurope[] = {
    {"MGGE_ITALY", "flag_ita", -10, 60},       {"MGGE_GERMANY", "flag_ger", -35, -25},
    {"MGGE_FRANCE", "flag_fra", -105, 25},     {"MGGE_UK", "flag_uk", -145, -50},
    {"MGGE_SWITZ", "flag_swi", -45, 27},       {"MGGE_SPAIN", "flag_spa", -165, 100},
    {"MGGE_PORTUGAL", "flag_por", -210, 90},   {"MGGE_DENMARK", "flag_den", -38, -95},
    {"MGGE_FINLAND", "flag_fin", 125, -175},   {"MGGE_SWEDEN", "flag_swe", 15, -125},
    {"MGGE_GREECE", "flag_gre", 85, 105},      {"MGGE_IRELAND", "flag_ire", -205, -53},
    {"MGGE_NORWAY", "flag_nor", -45, -165},    {"MGGE_POLAND", "flag_pol", 60, -40},
    {"MGGE_ROMANIA", "flag_rom", 117, 30},     {"MGGE_UKRAINE", "flag_ukr", 150, -15}};

// Positions belong to this map alone. New York and Michigan return in kEasternUsa with the same
// keys and flags but other coordinates, so a key identifies a target only together with its map.
const GeographyTarget kUsa[] = {
    {"MGGE_ALABAMA", "flag_alab", 120, 60},     {"MGGE_ARIZONA", "flag_ariz", -180, 40},
    {"MGGE_CALIFORNIA", "flag_cali", -255, -10}, {"MGGE_FLORIDA", "flag_flor", 190, 115},
    {"MGGE_KANSAS", "flag_kans", -20, 10},      {"MGGE_KENTUCKY", "flag_kent", 130, 0},
    {"MGGE_LOUISIANA", "flag_loui", 60, 90},    {"MGGE_MICHIGAN", "flag_mich", 130, -90},
    {"MGGE_MINNESOTA", "flag_minn", 30, -110},  {"MGGE_MONTANA", "flag_mont", -150, -130},
    {"MGGE_N_CAROLINA", "flag_ncar", 220, 20},  {"MGGE_NEWYORK", "flag_ny", 240, -90},
    {"MGGE_S_DAKOTA", "flag_sdac", -50, -90},   {"MGGE_TEXAS", "flag_texa", -60, 90},
    {"MGGE_UTAH", "flag_utah", -150, -30}};

// The flag can't be worked out from the key: MGGE_KOREA goes with flag_skor.
const GeographyTarget kAsia[] = {
    {"MGGE_AFGHANISTAN", "flag_afgh", -200, -30}, {"MGGE_CHINA", "flag_chin", 20, -60},
    {"MGGE_INDIA", "flag_indi", -110, 40},        {"MGGE_JAPAN", "flag_japa", 230, -70},
    {"MGGE_TAJIKISTAN", "flag_taji", -210, -100}, {"MGGE_MONGOLIA", "flag_mong", 40, -150},
    {"MGGE_MYANMAR", "flag_myan", -10, 50},       {"MGGE_NEPAL", "flag_nepa", -90, -40},
    {"MGGE_PAKISTAN", "flag_paki", -190, 40},     {"MGGE_PHILIPINES", "flag_phil", 200, 60},
    {"MGGE_KOREA", "flag_skor", 170, -110},       {"MGGE_SRILLANKA", "flag_sril", -80, 130},
    {"MGGE_TAIWAN", "flag_taiw", 150, 0},         {"MGGE_THAILAND", "flag_thai", 30, 110},
    {"MGGE_VIETNAM", "flag_viet", 90, 70}};

// Countries from Tunisia to Iran and Oman share this map. Niger's flag_nige begins with the whole
// of flag_nig, which is Nigeria's in kSouthernAfrica, so flag names must be compared in full and
// not by prefix.
const GeographyTarget kAfrica[] = {
    {"MGGE_CHAD", "flag_chad", -100, 40},   {"MGGE_EGYPT", "flag_egyp", 20, -60},
    {"MGGE_ETHIOPIA", "flag_ethi", 90, 90}, {"MGGE_IRAN", "flag_iran", 230, -90},
    {"MGGE_IRAQ", "flag_iraq", 140, -110},  {"MGGE_QATAR", "flag_qata", 230, 0},
    {"MGGE_JORDAN", "flag_jord", 80, -120}, {"MGGE_LIBYA", "flag_liby", -70, -50},
    {"MGGE_NIGER", "flag_nige", -190, 30},  {"MGGE_OMAN", "flag_oman", 280, 60},
    {"MGGE_SAUDIARABIA", "flag_saud", 160, -20}, {"MGGE_SUDAN", "flag_suda", 10, 50},
    {"MGGE_SYRIA", "flag_syri", 110, -175}, {"MGGE_TUNISIA", "flag_tuni", -160, -120},
    {"MGGE_SOMALIA", "flag_soma", 200, 120}, {"MGGE_YEMEN", "flag_yemn", 150, 60}};

// MGGE_STKITTS goes with flag_kine, another pair that has to be listed by hand.
const GeographyTarget kCentralSouthAmerica[] = {
    {"MGGE_BOLIVIA", "flag_boli", 20, 90},       {"MGGE_BRAZIL", "flag_braz", 120, 50},
    {"MGGE_COLUMBIA", "flag_colo", -60, -20},    {"MGGE_STKITTS", "flag_kine", 150, -150},
    {"MGGE_ARUBA", "flag_arub", 0, -120},        {"MGGE_MARTINIQUE", "flag_mart", 210, -110},
    {"MGGE_ECUADOR", "flag_ecua", -130, 20},     {"MGGE_ELSALVADOR", "flag_elsa", -240, -110},
    {"MGGE_F_GUIANA", "flag_fgui", 140, -50},    {"MGGE_GUYANA", "flag_gyan", 60, -70},
    {"MGGE_JAMAICA", "flag_jama", -90, -150},    {"MGGE_NICARAGUA", "flag_nica", -190, -60},
    {"MGGE_PANAMA", "flag_pana", -130, -70},     {"MGGE_PERU", "flag_peru", -80, 80},
    {"MGGE_TRINIDAD", "flag_trin", 90, -140},    {"MGGE_VENEZUELA", "flag_vene", -10, -60}};

// Thirteen targets; the arrays differ in length, from 8 to 16, so loops must take their bound from
// the map's own row.
const GeographyTarget kCanada[] = {
    {"MGGE_BRITISHCOLUMBIA", "flag_bc", -230, 0}, {"MGGE_ALBERTA", "flag_albt", -160, 20},
    {"MGGE_SASKATCHEWAN", "flag_sask", -100, 40}, {"MGGE_MANITOBA", "flag_mani", -40, 30},
    {"MGGE_ONTARIO", "flag_ont", 40, 80},         {"MGGE_QUEBEC", "flag_qb", 120, 20},
    {"MGGE_NEWFOUNDLAND", "flag_nwfn", 230, -20}, {"MGGE_NEWBRUNSWICK", "flag_newb", 170, 90},
    {"MGGE_NOVASCOTIA", "flag_nova", 240, 110},   {"MGGE_PEI", "flag_pei", 210, 40},
    {"MGGE_NWT", "flag_nwt", -120, -100},         {"MGGE_YUKON", "flag_yukn", -220, -110},
    {"MGGE_NUNAVUT", "flag_nuna", 0, -120}};

// Some keys here contain spaces, such as "MGGE_IVORY COAST", so a key has to be handled as a whole
// string and not split at blanks.
const GeographyTarget kSouthernAfrica[] = {
    {"MGGE_ZAIRE", "flag_zai", 0, -60},          {"MGGE_ANGOLA", "flag_ang", -60, 20},
    {"MGGE_SOUTH AFRICA", "flag_safr", 0, 120},  {"MGGE_MADAGASCAR", "flag_mad", 180, 60},
    {"MGGE_TANZANIA", "flag_tan", 100, -40},     {"MGGE_ZAMBIA", "flag_zam", 40, 20},
    {"MGGE_REPUBLIC OF THE CONGO", "flag_con", -80, -90}, {"MGGE_ZIMBABWE", "flag_zim", 70, 80},
    {"MGGE_NIGERIA", "flag_nig", -200, -160},    {"MGGE_IVORY COAST", "flag_ivo", -270, -130},
    {"MGGE_KENYA", "flag_ken", 150, -110},       {"MGGE_BOTSWANA", "flag_bot", -10, 60},
    {"MGGE_NAMIBIA", "flag_nam", -90, 100},      {"MGGE_UGANDA", "flag_uga", 80, -130},
    {"MGGE_MOZAMBIQUE", "flag_moz", 130, 30}};

const GeographyTarget kOceania[] = {
    {"MGGE_AUSTRALIA", "flag_aust", -40, 60},   {"MGGE_NEWZEALAND", "flag_newz", 220, 120},
    {"MGGE_INDONESIA", "flag_indo", -150, -80}, {"MGGE_MALAYSIA", "flag_maly", -230, -150},
    {"MGGE_NEWGUINEA", "flag_papu", 40, -80},   {"MGGE_SOLOMANS", "flag_solo", 150, -60},
    {"MGGE_FIJI", "flag_fiji", 260, -10},       {"MGGE_NEWCALEDONIA", "flag_nwca", 170, 40}};

// Closer view of part of kUsa's ground: New York is at (80, -60) here and at (240, -90) there.
const GeographyTarget kEasternUsa[] = {
    {"MGGE_MAINE", "flag_main", 220, -150},    {"MGGE_NEWYORK", "flag_ny", 80, -60},
    {"MGGE_VERMONT", "flag_vt", 150, -130},    {"MGGE_MICHIGAN", "flag_mich", -180, -70},
    {"MGGE_OHIO", "flag_ohio", -100, 20},      {"MGGE_INDIANA", "flag_ida", -190, 40},
    {"MGGE_PENNSYLVANIA", "flag_penn", 10, 20}, {"MGGE_CONNECTICUT", "flag_ct", 170, -20},
    {"MGGE_MARYLAND", "flag_mary", 60, 100}};

// Takes the array by reference so that its length is deduced from the type; a plain pointer would
// not compile. Adding or removing a target therefore corrects the count in kLevels by itself.
template <int N>
constexpr int Count(const GeographyTarget (&)[N]) {
    return N;
}

// Row order defines the level numbers, so moving a row renumbers levels. The first value is the
// map index, which departs from the row position at levels 1 to 3: they hold 3, 1 and 2. Those
// indices must stay unique, since the search by map index stops at its first match. Each row must
// also count and point to the same array.
const GeographyMap kLevels[kGeographyMaps] = {
    {0, Count(kEurope), "MG_Geography_Europe", "europe", "flag_p_x", kEurope},
    {3, Count(kUsa), "MG_Geography_Usa", "usa", "flag_x_p", kUsa},
    {1, Count(kAsia), "MG_Geography_Asia", "asia", "flag_p_x", kAsia},
    {2, Count(kAfrica), "MG_Geography_Africa", "africa", "flag_p_x", kAfrica},
    {4, Count(kCentralSouthAmerica), "MG_Geography_Cename", "centamer", "flag_x_p", kCentralSouthAmerica},
    {5, Count(kCanada), "MG_Geography_Canada", "canada", "flag_p_x", kCanada},
    {6, Count(kSouthernAfrica), "MG_Geography_AfrSth", "bafr", "flag_x_p", kSouthernAfrica},
    {7, Count(kOceania), "MG_Geography_Ocean", "ocamap", "flag_x_p", kOceania},
    {8, Count(kEasternUsa), "MG_Geography_EUs", "eastus", "flag_p_x", kEasternUsa}};

}  // namespace

// Null for a level outside the table, including the -1 that GeographyLevelOfMap gives for an
// unknown map, so the two can be chained with one null check at the end. The row is static and not
// the caller's to free.
const GeographyMap* GeographyLevel(int level) {
    return level >= 0 && level < kGeographyMaps ? &kLevels[level] : nullptr;
}

// Searches the rows, as the two numberings differ: map index 3 is found in row 1, so the answer is
// 1.
int GeographyLevelOfMap(int mapIndex) {
    for (int i = 0; i < kGeographyMaps; ++i) {
        if (kLevels[i].mapIndex == mapIndex) return i;
    }
    return -1;
}

// The flag must not be null. The result is a new string, independent of the target.
std::string GeographyPinnedName(const GeographyTarget& target) {
    // Portugal's name does not follow the suffix rule: flag_por gives flag_port_p, while flag_ita
    // gives flag_ita_p. The test is on the exact flag name, so renaming that flag in kEurope would
    // silently lose the exception.
    if (std::strcmp(target.flag, "flag_por") == 0) return "flag_port_p";
    return std::string(target.flag) + "_p";
}

}  // namespace formats
