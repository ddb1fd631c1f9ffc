#pragma once
// Owns one instance of each shader class and binds one at a time; a forced
// type replaces every bind until the force is lifted.
#include "engine/render/device/Shader.h"

class ShaderManager {
public:
    static ShaderManager* getInstance();

    // Binds type (or the forced type) and answers the bound shader. Binding
    // the type already current (only possible for none) changes nothing.
    // An empty slot or a value out of range binds nothing and answers null.
    Shader* bind(SHADERTYPES type);
    void unbind();
    // Forces type for every later bind; SHADER_NONE lifts the force.
    Shader* ForceShader(SHADERTYPES type);

    Shader* getShader(SHADERTYPES type) const;
    Shader* getCurrentShader() const { return m_pCurrentShader; }
    SHADERTYPES getCurrentType() const { return m_eCurrentType; }
    SHADERTYPES getForcedType() const { return m_eForcedType; }

    ~ShaderManager();

private:
    ShaderManager() = default;
    void init();

    Shader* m_apShaders[SHADER_NONE] = {};
    Shader* m_pCurrentShader = nullptr;
    SHADERTYPES m_eCurrentType = SHADER_NONE;
    Shader* m_pForced = nullptr;
    SHADERTYPES m_eForcedType = SHADER_NONE;
};
