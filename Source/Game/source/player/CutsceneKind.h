#pragma once

// The scripted sequences the bird plays. Levels name them by these numbers, and a cutscene
// state's name ends with its number.
namespace CutsceneKind
{
    inline constexpr int NONE = 0;
    inline constexpr int INTRO = 1;
    inline constexpr int OUTRO = 2;
    inline constexpr int POWER_UP = 3;
}
