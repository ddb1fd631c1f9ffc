#pragma once
// interim(engine/render): the home-button menu ahead of its integration; never
// shown yet.
// Its enabled switch is kept so that loading and the disc-error screen can
// turn it off and back on.
class CHomeButtonMenu {
public:
    static CHomeButtonMenu* getInstance();
    bool isActive() const { return m_bActive; }
    // Draws the menu over the picture while it is shown.
    void Render() {}
    void Update() {}
    // The menu opens and closes over the game.
    // interim(engine/render): only the shown flag changes; pausing the game's
    // clock and sound around the menu comes with the menu.
    void OnEnter() { m_bActive = true; }
    void OnExit() { m_bActive = false; }

    // Whether the home button may open the menu.
    static void EnableHomeButtonMenu(bool on) { getInstance()->m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    // The console is set to 16:9.
    bool IsWideScreen() const;
    // Runs the disc-error screen when the disc cannot be read.
    static void CheckDisc();

private:
    bool m_bActive = false;
    bool m_bEnabled = true;
};
