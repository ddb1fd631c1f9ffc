#pragma once
// What the folders below the scripts ask and tell the punishment system:
// its count of skipped classes and last punishment type (the conditions),
// and the stimuli it weighs, one just raised and one an authority
// registered. game/script answers through game/flow, which installs the
// answer once at start-up; until then the counts are 0 and nothing is
// punished.
class CPed;
class CStimulus;
class PunishmentButes;

class IPunishmentService {
public:
    virtual ~IPunishmentService() = default;
    virtual int ClassSkipCount() { return 0; }
    virtual int LastPunishmentType() { return 0; }
    // The offence the trouble meter's message names (a PunishmentTypesEnum
    // value, -1 for a key that names none).
    virtual void SetLastPunishmentType(int type) { (void)type; }
    virtual void StimulusCreated(CStimulus* stimulus) { (void)stimulus; }
    virtual void StimulusSeen(CStimulus* stimulus) { (void)stimulus; }
    // A punishment record's points given to a ped (the points counter
    // grows by what was given); without the punishment system, nothing.
    // A conversation holds the system's two switches (the whole system off,
    // authorities answering the player only) on while it runs.
    virtual void HoldForConversation(bool on) { (void)on; }
    virtual void ProcessPunishmentPoints(CPed* ped, int& points, const PunishmentButes* butes, bool showMessage,
                                         bool force) {
        (void)ped, (void)points, (void)butes, (void)showMessage, (void)force;
    }
};

// Null puts the resting answer back.
void SetPunishmentService(IPunishmentService* punishment);
IPunishmentService& PunishmentService();
