/*
 * Supplies the out-of-line definitions for the records in GameButes.h, passing each class once
 * through AT_BUTES_STATICS and once through MF_TUNING_DEFINE. Leaving a class out would leave its
 * non-inline statics declared but undefined, which fails at link time once something uses them.
 */
#include "game/tuning/GameButes.h"

AT_BUTES_STATICS(DodgeballCamButes);

MF_TUNING_DEFINE(DodgeballCamButes);

AT_BUTES_STATICS(DodgeballPhysicsButes);

MF_TUNING_DEFINE(DodgeballPhysicsButes);

AT_BUTES_STATICS(DodgeballAIButes);

MF_TUNING_DEFINE(DodgeballAIButes);

AT_BUTES_STATICS(DodgeballAIRampButes);

MF_TUNING_DEFINE(DodgeballAIRampButes);

AT_BUTES_STATICS(DodgeballGameButes);

MF_TUNING_DEFINE(DodgeballGameButes);

AT_BUTES_STATICS(DodgeballArenaButes);

MF_TUNING_DEFINE(DodgeballArenaButes);

AT_BUTES_STATICS(SoccerPButes);

MF_TUNING_DEFINE(SoccerPButes);

AT_BUTES_STATICS(ArmWrestlingButes);

MF_TUNING_DEFINE(ArmWrestlingButes);

AT_BUTES_STATICS(TimeCycleButes);

MF_TUNING_DEFINE(TimeCycleButes);

AT_BUTES_STATICS(TimePeriodButes);

MF_TUNING_DEFINE(TimePeriodButes);

AT_BUTES_STATICS(AreaTransitionButes);

MF_TUNING_DEFINE(AreaTransitionButes);

AT_BUTES_STATICS(RadarButes);

MF_TUNING_DEFINE(RadarButes);

AT_BUTES_STATICS(MenuButes);

MF_TUNING_DEFINE(MenuButes);
