#include "game/visuals/Particle.h"

#include "base/CallLog.h"

void CParticle::Initialise() {
    calllog::Call("CParticle::Initialise");
}

void CParticle::Update() {
    calllog::Call("CParticle::Update");
}

void CParticle::Render() {
    calllog::Call("CParticle::Render");
}

void CParticle::ReloadConfig() {
    calllog::Call("CParticle::ReloadConfig");
}
