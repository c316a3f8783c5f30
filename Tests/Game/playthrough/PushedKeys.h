#pragma once
#include "Engine.h"
#include "settings/EngineConfiguration.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace ContentGame
{
    // A key event as SDL delivers it for the engine's window, through SDL's own event queue.
    inline void PushKey(SDL_Keycode aKey, bool anIsDown)
    {
        SDL_Event event{};
        event.type = anIsDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(*Vra::Engine::GetInstance()->GetConfiguration().myWindowHandle));
        event.key.state = anIsDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = aKey;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(aKey);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}
