#pragma once
// The frame names a vehicle model is built from: a car's or bike's model
// file names its frames with these, and loading a vehicle model finds them
// by name, gives each its id and handles it by its component flags (bit 0:
// a position only, skipped when ids are handed out; VEHCOMP_* in the vehicle
// model information for the rest). Tables end with a null name.
#include <cstdint>

namespace formats::vehicleframes {

struct FrameName {
    const char* name;
    int32_t id;
    uint32_t flags;
};

// Names a model writer needs by themselves.
inline constexpr char kWheelRf[] = "wheel_rf_dummy";
inline constexpr char kWheelLf[] = "wheel_lf_dummy";
inline constexpr char kBonnet[] = "bonnet_dummy";
inline constexpr char kFrontSeat[] = "ped_frontseat";
inline constexpr char kExtra1[] = "extra1";

// The rows cars and bikes end with, and the end of the table.
#define MF_VEHICLE_SIRENS_AND_EXTRAS                                                                      \
    {"Siren_blue", 7, 0x9}, {"Siren_red", 8, 0x9}, {"Siren_sound", 9, 0x9}, {kExtra1, 0, 0x601},          \
        {"extra2", 0, 0x601}, {"extra3", 0, 0x601}, {"extra4", 0, 0x601}, {"extra5", 0, 0x601},           \
        {"extra6", 0, 0x601}, {nullptr, 0, 0},

inline constexpr FrameName kCar[] = {
    {kWheelRf, 1, 0x44},
    {"wheel_rm_dummy", 2, 0x44},
    {"wheel_rb_dummy", 3, 0x44},
    {kWheelLf, 4, 0x24},
    {"wheel_lm_dummy", 5, 0x24},
    {"wheel_lb_dummy", 6, 0x24},
    {"bump_front_dummy", 7, 0x82},
    {kBonnet, 17, 0x2},
    {"wing_rf_dummy", 9, 0x2},
    {"wing_rr_dummy", 10, 0x42},
    {"door_rf_dummy", 11, 0x5052},
    {"door_rr_dummy", 12, 0x3152},
    {"wing_lf_dummy", 13, 0x2},
    {"wing_lr_dummy", 14, 0x22},
    {"door_lf_dummy", 15, 0x5032},
    {"door_lr_dummy", 16, 0x3132},
    {"boot_dummy", 18, 0x102},
    {"bump_rear_dummy", 8, 0x102},
    {"windscreen_dummy", 19, 0xc82},
    {kFrontSeat, 2, 0x9},
    {"ped_backseat", 3, 0x9},
    {"headlights", 0, 0x9},
    {"taillights", 1, 0x9},
    {"enter_exit", 4, 0x9},
    {"exhaust", 6, 0x9},
    MF_VEHICLE_SIRENS_AND_EXTRAS
};

inline constexpr FrameName kBike[] = {
    {"chassis_dummy", 1, 0},
    {"forks_front", 2, 0},
    {"forks_rear", 3, 0},
    {"wheel_front", 4, 0},
    {"wheel_rear", 5, 0},
    {"mudguard", 6, 0},
    {"handlebars", 7, 0},
    {kFrontSeat, 2, 0x9},
    {"ped_backseat", 3, 0x9},
    {"headlights", 0, 0x9},
    {"taillights", 1, 0x9},
    {"exhaust", 6, 0x9},
    MF_VEHICLE_SIRENS_AND_EXTRAS
};

#undef MF_VEHICLE_SIRENS_AND_EXTRAS

}  // namespace formats::vehicleframes
