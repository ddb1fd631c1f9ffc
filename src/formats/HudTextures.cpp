/*
 * Holds the tables that turn the HUD's slot, gesture, icon and piece numbers into texture names.
 * There is no code here: a reader indexes a table directly, so the order of the entries is the
 * data. The header fixes each table's length; an initializer with too many entries does not
 * compile, while one with too few leaves null pointers at the end.
 */
#include "formats/HudTextures.h"

namespace formats {

// Five names to a row, so a row's first slot is five times its number from 0; the last name,
// "bike_blip", is slot 160. Slots 51 to 58 are null and must be tested before the name is used.
// Some names stand twice, "MI_NextClass" at 109 and 132 for one, so a name does not lead back to a
// single slot.
const char* const kHudTextureNames[kHudTextureSlots] = {
    "Bar_health_full", "Bar_health_danger", "Bar_outline", "Bar_other_full", "HUD_buttonCross",
    "HUD_buttonCircle", "HUD_ButtonSquare", "Wii_A", "Wii_B", "Wii_minus",
    "Wii_1", "Wii_2", "Wii_C", "Wii_nun", "Wii_pad",
    "Wii_pad_d", "Wii_pad_u", "Wii_pad_u_d", "Wii_pad_r", "Wii_pad_l",
    "Wii_plus", "Wii_wiimote", "icon_rem_sh_rl", "Wii_z", "Wii_ctrl_stick",
    "HUD_ButtonTriangle", "Button_L1", "Button_L2", "Analog_L3", "Button_R1",
    "Button_R2", "Analog_R3", "Button_arrowR", "Button_arrowL", "Button_arrowU",
    "Button_arrowD", "pointer", "arrow_up", "arrow_down", "arrow_left",
    "arrow_right", "Button_start", "Button_select", "grispCrest", "Wii_stick_u",
    "Wii_nun_att", "Wii_nun_remup", "Wii_rem_att", "Wii_nunrem_d", "Analog_L",
    "ANalog_R", nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "Bar_iconhealth",
    "mailbox1", "mailbox2", "newspaper", "Social_dis", "Social_fol",
    "Social_Shove01", "Social_Taunt01", "Social_Taunt02", "Social_Wedgie01", "Social_Bumpinch01",
    "Social_Wave01", "Social_Stop", "Social_cashlg", "Social_cashmed", "Social_cashsma",
    "Social_choc", "Social_collect", "Social_flower", "Social_mag", "Social_radio",
    "Social_token", "Social_pickpoc", "Social_Join", "Social_gif", "Crab",
    "DrugBttl", "coin_penny", "package", "Social_jacket", "Social_Teddy01",
    "Social_Bottle01", "Social_diary01", "Social_boltcut", "Social_Apologize01", "Social_Apologize02",
    "Social_Flirt01", "Social_Flirt02", "Social_Kiss01", "Social_Humiliate01", "Social_Labnotes01",
    "Social_Transistor01", "Social_Talk01", "Clothing_pickup", "Social_Panties01", "Social_Photos01",
    "Social_bull", "Social_TeachNote", "Social_Errands", "Social_kickme", "MI_NextClass",
    "MI_NextClassdone", "Weap_arrow_dow", "Weap_arrow_nor", "HUD_circleoutline", "HUD_clock",
    "HUD_ArmMinute", "HUD_ArmHour", "Icon_Health", "Icon_Punish", "radar_north",
    "Grade_check", "Grade_cross", "gnome", "Pumpkin", "Tombstone",
    "HUDIcon_fist", "tagdraw", "tagpaint", "HUDIcon_scope", "Infinity",
    "MI_Missionsec", "MI_mission", "MI_NextClass", "MI_Vendetta", "MI_errand",
    "MI_save", "MI_missionamb", "MI_bus", "MI_bikerack", "MI_racing",
    "MI_enemy", "MI_boxing", "MI_hobo", "MI_Missionsec", "MI_punish",
    "MI_NextClassdone", "BlipUp", "BlipDown", "MI_barber", "MI_bikestore",
    "MI_cloth", "MI_generalstore", "HUDIconBG", "catcher", "CAM_center",
    "CAM_zoom_in", "CAM_zoom_out", "CAM_zoom_box_on", "CAM_zoom_box", "CantMove",
    "bike_blip",
};

// Indexed by gesture number, 0 to 19. These are separate from the shared slots even where a name
// is in both: "icon_rem_sh_rl" is gesture 17 here and slot 22 above.
const char* const kPrankGestureTextures[kPrankGestureCount] = {
    "icon_nun_d",     "icon_nun_sh_rl", "icon_nun_sh_ud", "icon_nun_t_r",  "icon_nun_twi_l",
    "icon_nun_twi_r", "icon_nun_u",     "icon_nun_l",     "icon_rem_d",    "icon_rem_l",
    "icon_rem_r",     "icon_rem_r_ab",  "icon_rem_t_l",   "icon_rem_twi_l", "icon_rem_twi_r",
    "icon_rem_u",     "icon_rem_sh_ud", "icon_rem_sh_rl", "Both_Up",       "Both_Shake",
};

// Six names to a row. Icons 2, 7, 17 and 27 have an empty name, not a null one. Icons 29 to 34 use
// pictures that earlier numbers also use, so 29 shows the same "MI_mission" as 0; the numbers stay
// distinct all the same.
const char* const kRadarIconTextures[kRadarIconCount] = {
    "MI_mission",    "MI_missionamb", "",              "MI_Missionact", "MI_punish",   "MI_NextClass",
    "MI_NextClassdone", "",           "MI_save",       "MI_bikerack",   "MI_generalstore", "MI_bikestore",
    "MI_fireworks",  "MI_barber",     "MI_cloth",      "MI_prank",      "MI_bike",     "",
    "MI_sleep",      "MI_errand",     "MI_racing",     "MI_boxing",     "MI_tattoo",   "MI_hobo",
    "MI_Vendetta",   "MI_Missionsec", "MI_enemy",      "",              "MI_bus",      "MI_mission",
    "MI_missionamb", "MI_Missionact", "MI_Missionsec", "MI_Vendetta",   "MI_enemy",    "radio",
    "rubberband",    "gngcard",       "gnome01",
};

// The winter quarters stand four places after their summer ones, in the same order: "minimap02" is
// piece 7 and "minimap_win02" piece 11. Keep both runs in step when editing.
const char* const kRadarPieceNames[kRadarPieceCount] = {
    "radar_centre",  "",              "HUD_winleft",   "HUD_winmid",    "HUD_winright", "HUD_checkmark",
    "minimap01",     "minimap02",     "minimap03",     "minimap04",     "minimap_win01", "minimap_win02",
    "minimap_win03", "minimap_win04",
};

// "Wii_Z" here and "Wii_z" in slot 23 name the same texture, as letter case does not count in the
// lookup.
const char* const kBigMapButtonTextures[kBigMapButtonCount] = {"Wii_B", "Wii_ctrl_stick", "Wii_pad_u_d",
                                                               "Wii_C", "Wii_Z",          "Wii_A"};

// Formats by floor, lowest index first. The number is padded to at least two digits and not cut to
// two: 7 gives "1stradar07" and 123 gives "1stradar123".
const char* const kRadarFloorTextures[3] = {"1stradar%02d", "2ndradar%02d", "3rdradar%02d"};

}  // namespace formats
