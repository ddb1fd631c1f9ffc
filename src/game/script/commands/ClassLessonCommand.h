#pragma once
// The current minigame as the lesson a command belongs to. Another game (or
// none) gets the command's fallback, and that is said once per lesson.
#include <cstdio>

#include "game/minigames/Minigame.h"

template <class Lesson>
Lesson* CurrentLesson(const char* lessonName) {
    auto* lesson = Minigame::CurrentAs<Lesson>();
    static bool s_Said = false;
    if (lesson == nullptr && !s_Said) {
        s_Said = true;
        std::fprintf(stderr, "%s commands: the current minigame is not the %s; they give their fallbacks\n",
                     lessonName, lessonName);
    }
    return lesson;
}
