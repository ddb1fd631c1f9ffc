/*
 * Supplies the out-of-line definitions for the records in CameraButes.h, passing each class once
 * through AT_BUTES_STATICS and once through MF_TUNING_DEFINE. The header declares the class
 * statics without inline, so a class added there needs its pair here.
 */
#include "game/tuning/CameraButes.h"

AT_BUTES_STATICS(FightCamButes);

MF_TUNING_DEFINE(FightCamButes);

AT_BUTES_STATICS(FollowCam3Butes);

MF_TUNING_DEFINE(FollowCam3Butes);

AT_BUTES_STATICS(VehicleCamButes);

MF_TUNING_DEFINE(VehicleCamButes);

AT_BUTES_STATICS(CoasterCamButes);

MF_TUNING_DEFINE(CoasterCamButes);

AT_BUTES_STATICS(OffsetCamButes);

MF_TUNING_DEFINE(OffsetCamButes);

AT_BUTES_STATICS(FirstPersonCamButes);

MF_TUNING_DEFINE(FirstPersonCamButes);

AT_BUTES_STATICS(StoreCamButes);

MF_TUNING_DEFINE(StoreCamButes);

AT_BUTES_STATICS(ArcadeRaceCameraButes);

MF_TUNING_DEFINE(ArcadeRaceCameraButes);

AT_BUTES_STATICS(CinematicButes);

MF_TUNING_DEFINE(CinematicButes);

AT_BUTES_STATICS(CinematicShotButes);

MF_TUNING_DEFINE(CinematicShotButes);

AT_BUTES_STATICS(CinematicShotGroupButes);

MF_TUNING_DEFINE(CinematicShotGroupButes);
