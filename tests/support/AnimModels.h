#pragma once
// Animation models registered as a model list's entry registers them: from
// the bytes of their model file.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/BufferedStream.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"

namespace animtest {

// A model without a skeleton with the named sockets, in order; null when
// the manager refuses it. A name registered already gives its model as it
// is, as a second list naming it would.
inline AM_Model* RegisterModel(const char* name, std::initializer_list<const char*> sockets = {}) {
    AM_Model* known = nullptr;
    if (RV_AnimationManager::gAnimationManager.FindModel(0, name, &known)) return known;
    formats::MxdModel m;
    m.name = name;
    for (const char* socket : sockets) {
        formats::MxdSocket s;
        s.name = socket;
        m.sockets.push_back(s);
    }
    const std::vector<uint8_t> bytes = formats::WriteMxd(m);
    BufferedStream* stream = BufferedStream::OpenFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    AM_Model* out = nullptr;
    const int error = RV_AnimationManager::gAnimationManager.RegisterModel(name, &out, stream);
    stream->Close();
    return error == 0 ? out : nullptr;
}

// Forgets every registered model and hierarchy.
inline void ForgetModels() { RV_AnimationManager::gAnimationManager.ResetRegistries(); }

}  // namespace animtest
