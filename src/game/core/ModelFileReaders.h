#pragma once
// The model files' readers (the level loader's, game/world) as streaming
// reaches them, given the model's index and file name: an atomic's, a
// clump's in one go, and a clump's in two stages (the first answers
// whether a second must follow). game/flow installs the readers once at
// start-up (tests through the streaming services); until then every file
// is refused (false).
class BufferedStream;

class IModelFileReaders {
public:
    virtual ~IModelFileReaders() = default;
    virtual bool LoadAtomicFile(BufferedStream* stream, unsigned index, const char* name) {
        (void)stream, (void)index, (void)name;
        return false;
    }
    virtual bool LoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
        (void)stream, (void)index, (void)name;
        return false;
    }
    virtual bool StartLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
        (void)stream, (void)index, (void)name;
        return false;
    }
    virtual bool FinishLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) {
        (void)stream, (void)index, (void)name;
        return false;
    }
};

// Null puts the resting answer back.
void SetModelFileReaders(IModelFileReaders* readers);
IModelFileReaders& ModelFileReaders();
