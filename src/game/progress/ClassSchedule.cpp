/*
 * Gives fixed answers: day 0 alone matches, and no period is found or active.
 */
#include "game/progress/ClassSchedule.h"

CClassSchedule g_ClassSchedule;

bool CClassSchedule::IsDay(int day, bool) const { return day == 0; }

int CClassSchedule::FindPeriod(const char*) const { return -1; }

bool CClassSchedule::IsPeriodActive(int, int, int) const { return false; }
