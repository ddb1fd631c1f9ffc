/*
 * Hands out one shared menu, constructed on the first getInstance call.
 */
#include "render/homemenu/HomeButtonMenu.h"

CHomeButtonMenu* CHomeButtonMenu::getInstance() {
    static CHomeButtonMenu menu;
    return &menu;
}
