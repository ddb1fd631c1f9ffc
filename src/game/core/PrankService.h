#pragma once
// The prank system as a ped's prank track drives it: a prank move handed
// over (by the controller, the move and the ped), whether it still runs,
// and ending whichever prank runs. game/flow installs the prank system's
// answer once at start-up; until then no prank starts or runs.
class CPed;

class IPrankService {
public:
    virtual ~IPrankService() = default;
    virtual bool StartPrank(int controller, int move, CPed* ped) {
        (void)controller, (void)move, (void)ped;
        return false;
    }
    virtual bool UpdatePrank() { return false; }
    virtual void EndCurrentPrank() {}
    // Whether a prank runs now (subtitles wait for it).
    virtual bool PrankRunning() const { return false; }
};

// Null puts the resting answer back.
void SetPrankService(IPrankService* pranks);
IPrankService& PrankService();
