#pragma once
// The input manager: every controller event is offered to six handlers in
// a fixed order until one takes it; it also holds the switches that turn
// player control off. The handlers themselves belong to the game, which
// installs the factory that makes them.
#include "engine/input/UserInput.h"

class UserInputHandler {
public:
    virtual ~UserInputHandler() = default;
    // True when the handler takes the event.
    virtual bool HandleUserInput(const UserInput& input) = 0;
};

class UserInputManager {
public:
    static constexpr int kSlots = 6;

    UserInputManager() = default;
    virtual ~UserInputManager();

    void StartUp();
    void ShutDown();
    bool HandleUserInput(const UserInput& input);
    void SetInputEnabledFromScripts(bool on) { m_EnabledFromScripts = on; }
    void SetInputEnabledFromCutscene(bool on) { m_EnabledFromCutscene = on; }
    void SetInputEnabledFromShop(bool on) { m_EnabledFromShop = on; }
    void SetInputEnabledFromAreaTransitions(bool on) { m_EnabledFromAreaTransitions = on; }
    bool IsInputEnabled() const;
    // Whether scripts have left the player's input on.
    bool IsInputEnabledFromScripts() const { return m_EnabledFromScripts; }
    bool IsInputEnabledFromCutscene() const { return m_EnabledFromCutscene; }
    bool IsInputEnabledFromAreaTransitions() const { return m_EnabledFromAreaTransitions; }
    bool IsLeftPressed() const;
    bool IsRightPressed() const;
    bool IsUpPressed() const;
    bool IsDownPressed() const;

    // Makes the handler for a slot (0 to 5); null leaves the slot empty.
    using HandlerFactory = UserInputHandler* (*)(int kind);
    static void SetHandlerFactory(HandlerFactory factory);
    static UserInputHandler* CreateUserInputHandler(int kind);
    static void ReleaseUserInputHandler(UserInputHandler* handler);

    UserInputHandler* m_Handlers[kSlots] = {};

private:
    bool m_EnabledFromScripts = true;
    bool m_EnabledFromCutscene = true;
    bool m_EnabledFromShop = true;
    bool m_EnabledFromAreaTransitions = true;
};

extern UserInputManager g_UserInputManager;
