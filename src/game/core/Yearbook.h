#pragma once
// The yearbook's photographs as the player's camera and the scripts ask:
// whether a model may be photographed for it and the page masks a model's
// photograph unlocks. The front end keeps the photo list; game/flow
// installs its answer at start-up.
class IYearbook {
public:
    virtual ~IYearbook() = default;
    // The resting answer, before the front end's: no model may be
    // photographed for it and every mask is 0.
    virtual bool IsPedValidForYearBookPhoto(int model) {
        (void)model;
        return false;
    }
    // The three masks, each 0 unless the answer sets it.
    void GetYearBookPhotoMask(int model, int& a, int& b, int& c) {
        a = b = c = 0;
        PhotoMask(model, &a, &b, &c);
    }

protected:
    virtual void PhotoMask(int model, int* a, int* b, int* c) { (void)model, (void)a, (void)b, (void)c; }
};

// Null puts the resting answer back.
void SetYearbook(IYearbook* yearbook);
IYearbook& Yearbook();
