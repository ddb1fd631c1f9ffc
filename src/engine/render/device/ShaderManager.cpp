/*
 * Owns one instance of each shader class, created at first use and indexed by its type number, and
 * tracks which one is bound. Binding goes through bind, which unbinds the old shader before it
 * sets up the new one. ForceShader makes bind use one chosen shader in place of the type asked
 * for.
 */
#include "engine/render/device/ShaderManager.h"

#include <new>

#include "host/Panic.h"
#include "engine/render/device/PPPone.h"
#include "engine/render/device/Shaders.h"

ShaderManager* ShaderManager::getInstance() {
    // Kept for the whole run; a function-local static so that the
    // instances are freed in order at exit.
    static ShaderManager* instance = [] {
        static ShaderManager manager;
        manager.init();
        return &manager;
    }();
    return instance;
}

void ShaderManager::init() {
    for (Shader*& slot : m_apShaders) slot = nullptr;
    m_pCurrentShader = nullptr;
    m_pForced = nullptr;
    m_eCurrentType = SHADER_NONE;
    m_eForcedType = SHADER_NONE;
    m_apShaders[SHADER_UNLIT_NOTEXTURE] = new (std::nothrow) Unlit_NoTexture;
    m_apShaders[SHADER_UNLIT_SINGLETEXTURE] = new (std::nothrow) Unlit_SingleTexture;
    m_apShaders[SHADER_LIT_SINGLETEXTURE] = new (std::nothrow) Lit_SingleTexture;
    m_apShaders[SHADER_PRELIT_SINGLETEXTURE] = new (std::nothrow) PreLit_SingleTexture;
    m_apShaders[SHADER_LIT_TEXRECONFIG] = new (std::nothrow) Lit_TexReconfig;
    m_apShaders[SHADER_PPPONE] = new (std::nothrow) PPPone;
    m_apShaders[SHADER_LIT_ENVIRONMENTMAP] = new (std::nothrow) Lit_EnvironmentMap;
    m_apShaders[SHADER_UNLIT_SAMPLETEXTURE] = new (std::nothrow) Unlit_SampleTexture;
    m_apShaders[SHADER_UNLIT_SHADOWCASTER] = new (std::nothrow) Unlit_ShadowCaster;
    m_apShaders[SHADER_UNLIT_GLOWBEAM] = new (std::nothrow) Unlit_GlowBeam;
    // Types 4 and 6 have no class, so their slots stay null; a null slot elsewhere means that the
    // nothrow new above failed.
    for (int i = 0; i < SHADER_NONE; ++i) {
        if (i == SHADER_EMPTY4 || i == SHADER_EMPTY6) continue;
        if (!m_apShaders[i]) OS_PANIC("ShaderManager::init: out of memory for shader %d", i);
    }
    bind(SHADER_UNLIT_NOTEXTURE);
}

ShaderManager::~ShaderManager() {
    // Has to come before the deletes, because it calls the bound shader through a pointer to one
    // of the instances freed below.
    unbind();
    for (Shader*& slot : m_apShaders) {
        delete slot;
        slot = nullptr;
    }
}

Shader* ShaderManager::getShader(SHADERTYPES type) const {
    // SHADER_NONE is 12, one past the last type, so it gives null, as do the empty types 4 and 6.
    if (type < 0 || type >= SHADER_NONE) return nullptr;
    return m_apShaders[type];
}

Shader* ShaderManager::bind(SHADERTYPES type) {
    if (type == m_eCurrentType) return m_pCurrentShader;
    if (m_pCurrentShader) m_pCurrentShader->unbind();
    if (m_eForcedType != SHADER_NONE) type = m_eForcedType;
    m_pCurrentShader = getShader(type);
    if (m_pCurrentShader) m_pCurrentShader->bind();
    return m_pCurrentShader;
}

void ShaderManager::unbind() {
    if (m_pCurrentShader) m_pCurrentShader->unbind();
    m_eCurrentType = SHADER_NONE;
    m_pCurrentShader = nullptr;
}

Shader* ShaderManager::ForceShader(SHADERTYPES type) {
    if (m_pForced) {
        m_eForcedType = SHADER_NONE;
        m_pForced->unbind();
        m_pForced = nullptr;
    }
    // With SHADER_NONE nothing new is bound and the answer is null.
    if (type == SHADER_NONE) return nullptr;
    m_eForcedType = type;
    m_pForced = bind(type);
    return m_pForced;
}
