/*
 * Makes the GL 4.5 core contexts that devices draw with, and the hidden windows that carry
 * contexts drawing only into textures. ProbeContext holds a context made on such a window until
 * one caller takes it. TakeFor makes the context current on the caller's window before it destroys
 * the hidden window, so the context always has a window it can be current on.
 */
#include "gpu/impl/GlContext.h"

#include "window/impl/WindowSystem.h"

#include "Log.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace Platform::Gpu::impl
{
    SDL_GLContext CreateGlContext(SDL_Window* aWindow)
    {
        if (aWindow == nullptr || (SDL_GetWindowFlags(aWindow) & SDL_WINDOW_OPENGL) == 0)
        {
            return nullptr;
        }
        // The attributes apply to the next context SDL creates, so they must be set before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext context = SDL_GL_CreateContext(aWindow);
        if (context == nullptr)
        {
            CommonUtilities::Log(CommonUtilities::LogSeverity::Error,
                                 CommonUtilities::ComposeLine("OpenGL: no 4.5 core context for the window (", SDL_GetError(), ")"),
                                 CommonUtilities::LogStream::StandardError);
            return nullptr;
        }
        // The driver may give a lower version than asked for; epoxy reports major times ten plus
        // minor, so 4.3 arrives as 43 and is logged as "4.3".
        if (const int version = epoxy_gl_version(); version < 45)
        {
            CommonUtilities::Log(CommonUtilities::LogSeverity::Error,
                                 CommonUtilities::ComposeLine("OpenGL: the context offers ", version / 10, ".", version % 10, ", 4.5 is needed"),
                                 CommonUtilities::LogStream::StandardError);
            SDL_GL_DeleteContext(context);
            return nullptr;
        }
        return context;
    }

    SDL_Window* CreateHiddenWindow()
    {
        if (!Platform::impl::EnsureVideo())
        {
            return nullptr;
        }
        // The size and position do not matter, since the window is never shown.
        return SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }

    ProbeContext::ProbeContext(SDL_Window* aHiddenWindow, SDL_GLContext aContext) : myHiddenWindow(aHiddenWindow), myContext(aContext)
    {
    }

    ProbeContext::~ProbeContext()
    {
        if (myContext != nullptr)
        {
            SDL_GL_DeleteContext(myContext);
        }
        if (myHiddenWindow != nullptr)
        {
            SDL_DestroyWindow(myHiddenWindow);
        }
    }

    SDL_GLContext ProbeContext::TakeFor(SDL_Window* aWindow)
    {
        const std::lock_guard lock(myMutex);
        // On any failure the context and hidden window stay here, so a later call can still take
        // them.
        if (myContext == nullptr || aWindow == nullptr || SDL_GL_MakeCurrent(aWindow, myContext) != 0)
        {
            return nullptr;
        }
        SDL_GLContext taken = myContext;
        myContext = nullptr;
        // This runs only after the context is current on aWindow, so the context never loses its
        // last window.
        SDL_DestroyWindow(myHiddenWindow);
        myHiddenWindow = nullptr;
        return taken;
    }
}
