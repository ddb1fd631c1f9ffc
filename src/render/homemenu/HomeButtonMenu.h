#pragma once
// interim: the home-button menu ahead of its integration; never shown yet.
class CHomeButtonMenu {
public:
    static CHomeButtonMenu* getInstance();
    bool isActive() const { return m_bActive; }
    // Draws the menu over the picture while it is shown.
    void Render() {}
    void setActiveForTest(bool active) { m_bActive = active; }

private:
    bool m_bActive = false;
};
