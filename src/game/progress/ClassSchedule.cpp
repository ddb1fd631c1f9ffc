#include "game/progress/ClassSchedule.h"

#include <cstdio>
#include <cstring>

#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"

CClassSchedule g_ClassSchedule;

namespace {

// Where the period records come from, for the messages about them.
constexpr const char* kScheduleRecordsFile = "Act/Globals.act";
constexpr int kScheduleDefaultDays = 5;
constexpr const char* kScheduleDefaultScript = "STimeCycle.lua";

long long ScheduleSecondsOfDay(long long hour, long long minute) { return hour * 3600 + minute * 60; }

using SchedulePeriod = CClassSchedule::Period;

long long SchedulePeriodStart(const SchedulePeriod& p) {
    return ScheduleSecondsOfDay(p.m_nStartHour, p.m_nStartMinute);
}
long long SchedulePeriodEnd(const SchedulePeriod& p) { return ScheduleSecondsOfDay(p.m_nEndHour, p.m_nEndMinute); }

// A time moved outside the day by a lead or a cut is brought back into it;
// the end of the day (24:00) stays as it is.
long long ScheduleIntoDay(long long seconds) {
    if (seconds >= 0 && seconds <= CClassSchedule::kSecondsPerDay) return seconds;
    const long long day = CClassSchedule::kSecondsPerDay;
    return ((seconds % day) + day) % day;
}

// Copies a record's text, cut to the room there is; none gives "".
void CopyScheduleText(char (&to)[CClassSchedule::kTextLength], const ActionTreeString& from) {
    const char* text = from.GetString() != nullptr ? from.GetString() : "";
    std::snprintf(to, sizeof to, "%s", text);
}

SchedulePeriod CopySchedulePeriod(const TimePeriodButes& record) {
    SchedulePeriod p;
    CopyScheduleText(p.m_szName, record.m_sName);
    CopyScheduleText(p.m_szStartFunction, record.m_sStartFunction);
    CopyScheduleText(p.m_szEndFunction, record.m_sEndFunction);
    p.m_nStartHour = record.m_nStartHour;
    p.m_nStartMinute = record.m_nStartMinute;
    p.m_nEndHour = record.m_nEndHour;
    p.m_nEndMinute = record.m_nEndMinute;
    p.m_nType = record.m_nType;
    return p;
}

const char* ScheduleScriptName() {
    const TimeCycleButes* butes = TimeCycleButes::s_pTimeCycleButes;
    const char* name = butes != nullptr ? butes->m_sScript.GetString() : nullptr;
    return name != nullptr && name[0] != '\0' ? name : kScheduleDefaultScript;
}

int ScheduleDaysPerCycle() {
    const TimeCycleButes* butes = TimeCycleButes::s_pTimeCycleButes;
    // A cycle of no days would divide by zero: the record's default stands.
    return butes != nullptr && butes->m_nDaysPerCycle > 0 ? butes->m_nDaysPerCycle : kScheduleDefaultDays;
}

}  // namespace

void CClassSchedule::Init() {
    MARROWFEN_TRACE("CClassSchedule::Init");
    ActionTreeName names[] = {ActionTreeName("TimeCycle"), ActionTreeName("TimePeriods")};
    const ActionTreeNamePath path(2, names);
    const int records = GlobalButes::FindGetCount(path);
    m_nPeriodCount = 0;
    for (int i = 0; i < records; ++i) {
        const auto* period =
            static_cast<const TimePeriodButes*>(GlobalButes::Find(path, i, TimePeriodButes::m_MembersClassName));
        if (period == nullptr) {
            std::fprintf(stderr, "%s: record %d of TimeCycle/TimePeriods is not a time period; left out\n",
                         kScheduleRecordsFile, i);
            continue;
        }
        if (m_nPeriodCount == kMaxPeriods) {
            std::fprintf(stderr,
                         "%s: TimeCycle/TimePeriods holds %d records; the periods after the first %d are left out\n",
                         kScheduleRecordsFile, records, kMaxPeriods);
            break;
        }
        m_aPeriods[m_nPeriodCount++] = CopySchedulePeriod(*period);
    }
    if (m_nCurrentPeriod >= m_nPeriodCount) m_nCurrentPeriod = 0;
    // A reload of the tuning records reads them again.
    if (m_bRegistered) GlobalButes::UnRegisterCB(&OnTuningReloaded, this);
    GlobalButes::RegisterCB(&OnTuningReloaded, this);
    m_bRegistered = true;
}

void CClassSchedule::OnTuningReloaded(void* schedule) {
    auto* self = static_cast<CClassSchedule*>(schedule);
    GlobalButes::UnRegisterCB(&OnTuningReloaded, schedule);
    self->m_bRegistered = false;
    self->Init();
}

void CClassSchedule::Reset() {
    m_nCurrentPeriod = 0;
    m_nDay = 0;
}

void CClassSchedule::Term() {
    if (m_bRegistered) GlobalButes::UnRegisterCB(&OnTuningReloaded, this);
    m_bRegistered = false;
}

void CClassSchedule::Update() {
    if (m_nPeriodCount == 0 || IsActivePeriod(m_nCurrentPeriod)) return;
    // Between periods the old one stays current: its end call waits for the
    // next period, so each change makes one end and one start call.
    const int next = FirstActivePeriod();
    if (next < 0) return;
    ChangePeriod(next);
    if (m_nCurrentPeriod == 0) ++m_nDay;
}

int CClassSchedule::FirstActivePeriod() const {
    for (int i = 0; i < m_nPeriodCount; ++i) {
        if (IsActivePeriod(i)) return i;
    }
    return -1;
}

void CClassSchedule::ChangePeriod(int next) {
    MARROWFEN_TRACE("CClassSchedule::ChangePeriod", m_nCurrentPeriod, next);
    const char* script = ScheduleScriptName();
    ScriptEvents().LoadScript(script);
    if (const SchedulePeriod* old = GetPeriod(m_nCurrentPeriod); old != nullptr && old->m_szEndFunction[0] != '\0') {
        ScriptEvents().CallScriptFunction(script, old->m_szEndFunction);
    }
    m_nCurrentPeriod = next;
    CPopulation::OnChangePeriod();
    const char* start = m_aPeriods[next].m_szStartFunction;
    if (start[0] != '\0') ScriptEvents().CallScriptFunction(script, start);
}

void CClassSchedule::SetDay(int day) { m_nDay = day < 0 || day > 4 ? 0 : day; }

bool CClassSchedule::IsDay(int day, bool inCycle) const {
    return (inCycle ? m_nDay % ScheduleDaysPerCycle() : m_nDay) == day;
}

int CClassSchedule::FindPeriod(const char* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < m_nPeriodCount; ++i) {
        if (std::strcmp(m_aPeriods[i].m_szName, name) == 0) return i;
    }
    return -1;
}

const CClassSchedule::Period* CClassSchedule::GetPeriod(int period) const {
    return period >= 0 && period < m_nPeriodCount ? &m_aPeriods[period] : nullptr;
}

bool CClassSchedule::IsTimeInRange(long long start, long long end) {
    const long long now = ScheduleSecondsOfDay(Clock::ms_nGameClockHours, Clock::ms_nGameClockMinutes) +
                          (Clock::ms_nGameClockSeconds & 0xFF);
    if (start <= end) return start <= now && now < end;
    return now >= start || now < end;
}

bool CClassSchedule::IsActivePeriod(int period) const {
    const SchedulePeriod* p = GetPeriod(period);
    return p != nullptr && IsTimeInRange(SchedulePeriodStart(*p), SchedulePeriodEnd(*p));
}

bool CClassSchedule::IsPeriodActive(int period, int minutesBefore, int minutesAfterStart) const {
    const SchedulePeriod* p = GetPeriod(period);
    if (p == nullptr) return false;
    const long long start = SchedulePeriodStart(*p);
    const long long end = minutesAfterStart != -1 ? start + 60LL * minutesAfterStart : SchedulePeriodEnd(*p);
    return IsTimeInRange(ScheduleIntoDay(start - 60LL * minutesBefore), ScheduleIntoDay(end));
}

void CClassSchedule::GetPeriodStartTime(int period, int& hour, int& minute) const {
    const SchedulePeriod* p = GetPeriod(period);
    hour = p != nullptr ? p->m_nStartHour : 0;
    minute = p != nullptr ? p->m_nStartMinute : 0;
}

void CClassSchedule::GetPeriodEndTime(int period, int& hour, int& minute) const {
    const SchedulePeriod* p = GetPeriod(period);
    hour = p != nullptr ? p->m_nEndHour : 0;
    minute = p != nullptr ? p->m_nEndMinute : 0;
}

int CClassSchedule::GetMinutesLeftInPeriod(int period) const {
    const SchedulePeriod* p = GetPeriod(period);
    if (p == nullptr) return 0;
    const long long now = 60LL * Clock::ms_nGameClockHours + Clock::ms_nGameClockMinutes;
    long long left = 60LL * p->m_nEndHour + p->m_nEndMinute - now;
    if (left < 0) left += 24 * 60;
    return int(left);
}

int CClassSchedule::GetTotalPeriodMinutes(int period) const {
    const SchedulePeriod* p = GetPeriod(period);
    if (p == nullptr) return 0;
    long long total = (SchedulePeriodEnd(*p) - SchedulePeriodStart(*p)) / 60;
    if (total < 0) total += 24 * 60;
    return int(total);
}

int CClassSchedule::GetTimePeriodType(int period) const {
    const SchedulePeriod* p = GetPeriod(period);
    if (p == nullptr) p = GetPeriod(m_nCurrentPeriod);
    return p != nullptr ? p->m_nType : 0;
}

bool CClassSchedule::AfterCurfew() const { return GetTimePeriodType(m_nCurrentPeriod) == kTypeCurfew; }

int CClassSchedule::GetNextWarningPeriod() const {
    for (int i = m_nCurrentPeriod; i < m_nPeriodCount; ++i) {
        const int type = m_aPeriods[i].m_nType;
        if (type == kTypeClass || type == kTypeCurfew) return i;
    }
    return -1;
}
