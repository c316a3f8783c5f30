#pragma once
#include <SDL2/SDL.h>

#include <mutex>

namespace Platform::Gpu::impl
{
    // A GL 4.5 core context on the window (which must have been made for GL), current on this
    // thread; null when the driver offers none.
    SDL_GLContext CreateGlContext(SDL_Window* aWindow);
    // A hidden window for a context that draws only into textures; null on failure. Video and the
    // GL library stay loaded for the process, as for the window layer's windows.
    SDL_Window* CreateHiddenWindow();

    // The context the factory made on a hidden window to ask the driver about itself. The first
    // device made for the factory's adapter takes it rather than making a second context (each
    // costs the software renderer milliseconds); what is not taken goes with the last holder.
    class ProbeContext
    {
    public:
        ProbeContext(SDL_Window* aHiddenWindow, SDL_GLContext aContext);
        ~ProbeContext();
        ProbeContext(const ProbeContext&) = delete;
        ProbeContext& operator=(const ProbeContext&) = delete;

        // The context, made current on aWindow, for the caller to own; null when it was taken
        // already or cannot be current on that window (it stays here then).
        SDL_GLContext TakeFor(SDL_Window* aWindow);

    private:
        std::mutex myMutex;
        SDL_Window* myHiddenWindow;
        SDL_GLContext myContext;
    };
}
