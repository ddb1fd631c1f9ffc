#pragma once
// The grains of a cue: fixed-length records (formats/SeaBank.h) that a
// running cue instance executes in order. A grain object holds only its
// class and a pointer to its record in the bank's script copy; its fields
// are read from there as they are used.
#include <cstdint>

class ScreamScriptInstance;

class GrainType {
public:
    virtual ~GrainType() = default;
    // The record and its length.
    virtual const uint8_t* GetData(int& length) const;
    // The opcode, as the record gives it.
    virtual uint32_t GetType() const;
    virtual bool Load(void* file);
    // True: done, the script goes on; false: it waits and runs again next
    // frame.
    virtual bool Process(ScreamScriptInstance* instance) = 0;
    virtual void SetData(const uint8_t* record) { m_pRecord = record; }

    // The grain of an opcode over its record, built in cell (of the cue's
    // grain array) or, without one, in a new object; null for an opcode
    // outside the table.
    static GrainType* Create(uint32_t opcode, const uint8_t* record, void* cell);
    // The room one grain object takes in a cue's grain array.
    static constexpr int kCellSize = 16;

protected:
    int32_t S32(uint32_t offset) const;
    float F32(uint32_t offset) const;
    int8_t S8(uint32_t offset) const { return static_cast<int8_t>(m_pRecord[offset]); }
    int32_t Delay() const;

    const uint8_t* m_pRecord = nullptr;
};

#define MF_GRAIN_CLASS(Name)                                         \
    class Name final : public GrainType {                            \
    public:                                                          \
        bool Process(ScreamScriptInstance* instance) override;       \
    }

MF_GRAIN_CLASS(GrainWave);
MF_GRAIN_CLASS(GrainLFOSettings);
MF_GRAIN_CLASS(GrainPlayChild);
MF_GRAIN_CLASS(GrainNULL);
MF_GRAIN_CLASS(GrainLoopStart);
MF_GRAIN_CLASS(GrainLoopEnd);
MF_GRAIN_CLASS(GrainStopCue);
MF_GRAIN_CLASS(GrainRandomPlay);
MF_GRAIN_CLASS(GrainRandomDelay);
MF_GRAIN_CLASS(GrainRandomPitchBend);
MF_GRAIN_CLASS(GrainSetRegister);
MF_GRAIN_CLASS(GrainSetRegisterRandom);
MF_GRAIN_CLASS(GrainDecRegister);
MF_GRAIN_CLASS(GrainTestRegister);
MF_GRAIN_CLASS(GrainMarker);
MF_GRAIN_CLASS(GrainGotoMarker);
MF_GRAIN_CLASS(GrainGotoRandomMarker);
MF_GRAIN_CLASS(GrainWaitForVoices);
MF_GRAIN_CLASS(GrainPlayCycle);
MF_GRAIN_CLASS(GrainAddToRegister);
MF_GRAIN_CLASS(GrainKeyOffVoices);
MF_GRAIN_CLASS(GrainOnStopMarker);

#undef MF_GRAIN_CLASS
