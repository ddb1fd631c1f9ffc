#pragma once
// What the folders below the scripts ask and tell the punishment system:
// its count of skipped classes and last punishment type (the conditions),
// and the stimuli it weighs, one just raised and one an authority
// registered. game/script answers through game/flow, which installs the
// answer once at start-up; until then the counts are 0 and nothing is
// punished.
class CStimulus;

class IPunishmentService {
public:
    virtual ~IPunishmentService() = default;
    virtual int ClassSkipCount() { return 0; }
    virtual int LastPunishmentType() { return 0; }
    virtual void StimulusCreated(CStimulus* stimulus) { (void)stimulus; }
    virtual void StimulusSeen(CStimulus* stimulus) { (void)stimulus; }
};

// Null puts the resting answer back.
void SetPunishmentService(IPunishmentService* punishment);
IPunishmentService& PunishmentService();
