/*
 * Owns one GL context and its window on the thread that created them, along with per-device GL
 * objects: framebuffers, an empty vertex array, a default sampler, a cache of linked programs
 * keyed by vertex and pixel shader ids, and the program that presents an image to the window.
 * MakeCurrent succeeds only on the device thread while the device is alive. Release therefore
 * deletes GL objects at once there, and from other threads queues them until DeleteQueued runs.
 * Shutdown frees the queued objects and programs, then the context and, if owned, the window;
 * after that, calls find the device dead and do nothing.
 */
#include "gpu/impl/DeviceState.h"

#include "Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Platform::Gpu::impl
{
    // Ids start at 1 and are unique across threads, so 0 is never handed out.
    uint64_t NextObjectId()
    {
        static std::atomic<uint64_t> nextId{1};
        return nextId.fetch_add(1);
    }

    // Counts mip levels down to 1 on the larger side. For 300x200, 300 halves to 150, 75, 37, 18,
    // 9, 4, 2 and 1, giving 9 levels; sizes of 0 give 1.
    uint32_t FullMipCount(uint32_t aWidth, uint32_t aHeight)
    {
        uint32_t count = 1;
        uint32_t size = std::max(aWidth, aHeight);
        while (size > 1)
        {
            size /= 2;
            ++count;
        }
        return count;
    }

    // Compiles one stage and returns its name. On failure it logs aFailure followed by at most
    // 2047 characters of the driver's log, deletes the shader and returns 0.
    GLuint CompileGlslStage(GLenum aStage, const char* aSource, const char* aFailure)
    {
        const GLuint shader = glCreateShader(aStage);
        glShaderSource(shader, 1, &aSource, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled != GL_TRUE)
        {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            CommonUtilities::Log(CommonUtilities::LogSeverity::Error, CommonUtilities::ComposeLine(aFailure, log),
                                 CommonUtilities::LogStream::StandardError);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Links two stages in the same way. The shaders stay attached and remain the caller's to
    // delete.
    GLuint LinkGlslProgram(GLuint aVertex, GLuint aPixel, const char* aFailure)
    {
        const GLuint program = glCreateProgram();
        glAttachShader(program, aVertex);
        glAttachShader(program, aPixel);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            CommonUtilities::Log(CommonUtilities::LogSeverity::Error, CommonUtilities::ComposeLine(aFailure, log),
                                 CommonUtilities::LogStream::StandardError);
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    namespace
    {
        // A triangle over the whole viewport; each window pixel takes the nearest texel of the
        // image, whose top row comes first, to the window, whose bottom row comes first.
        // sizes: the image's width and height, then the window's.
        constexpr const char* PRESENT_VERTEX_SOURCE = R"(#version 450 core
void main()
{
    const vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
        // Scales each window pixel into image texels by the size ratio and flips the rows. For a
        // 1920x1080 image in a 960x540 window, the pixel centre (10.5, 20.5) reads texel (21, 1079
        // - 41 = 1038).
        constexpr const char* PRESENT_PIXEL_SOURCE = R"(#version 450 core
layout(binding = 0) uniform sampler2D image;
layout(location = 0) uniform ivec4 sizes;
layout(location = 0) out vec4 color;
void main()
{
    const ivec2 texel = ivec2(floor(gl_FragCoord.xy * vec2(sizes.xy) / vec2(sizes.zw)));
    color = texelFetch(image, ivec2(texel.x, sizes.y - 1 - texel.y), 0);
}
)";

        // Only errors are logged; every other message type is dropped.
        void GLAPIENTRY ReportGlMessage(GLenum, GLenum aType, GLuint, GLenum, GLsizei, const GLchar* aMessage, const void*)
        {
            if (aType == GL_DEBUG_TYPE_ERROR)
            {
                CommonUtilities::Log(CommonUtilities::LogSeverity::Error,
                                     CommonUtilities::ComposeLine("GL: ", aMessage),
                                     CommonUtilities::LogStream::StandardError);
            }
        }
    }

    // The calling thread is recorded as the device thread that MakeCurrent is checked against.
    DeviceState::DeviceState(SDL_Window* aWindow, SDL_GLContext aContext, bool anOwnsWindow)
        : myWindow(aWindow), myContext(aContext), myOwnsWindow(anOwnsWindow), myThread(std::this_thread::get_id())
    {
        MakeCurrent();
        const GLubyte* renderer = glGetString(GL_RENDERER);
        // A null renderer string leaves the name empty.
        myRendererName = renderer ? reinterpret_cast<const char*>(renderer) : "";
        glCreateFramebuffers(1, &myDrawFramebuffer);
        glCreateFramebuffers(1, &myScratchFramebuffer);
        glCreateFramebuffers(1, &myReadFramebuffer);
        glCreateVertexArrays(1, &myEmptyVertexArray);
        glCreateSamplers(1, &myDefaultSampler);
        glSamplerParameteri(myDefaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(myDefaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(myDefaultSampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        // Render targets are addressed from the top-left with depth 0..1, as the render code
        // expects; presenting flips the picture into the window.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        glEnable(GL_FRAMEBUFFER_SRGB);
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        // VRA_GL_DEBUG=1 reports the driver's errors on the error stream.
        if (const char* debug = std::getenv("VRA_GL_DEBUG"); debug != nullptr && debug[0] == '1')
        {
            glEnable(GL_DEBUG_OUTPUT);
            glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
            glDebugMessageCallback(ReportGlMessage, nullptr);
        }
    }

    // Shutdown returns at once on a dead device, so calling it explicitly and then from the
    // destructor does no work twice.
    DeviceState::~DeviceState()
    {
        Shutdown();
    }

    // Returns false off the device thread or after shutdown. Otherwise it switches contexts only
    // when another one is current.
    bool DeviceState::MakeCurrent()
    {
        if (!myIsAlive.load() || !IsOnDeviceThread())
        {
            return false;
        }
        if (SDL_GL_GetCurrentContext() != myContext)
        {
            return SDL_GL_MakeCurrent(myWindow, myContext) == 0;
        }
        return true;
    }

    void DeviceState::Shutdown()
    {
        if (!myIsAlive.load())
        {
            return;
        }
        // Off the device thread, the queue and cached programs are not deleted here, but the
        // context is still destroyed below.
        if (MakeCurrent())
        {
            DeleteQueued();
            std::lock_guard lock(myProgramMutex);
            for (const auto& [key, program] : myPrograms)
            {
                glDeleteProgram(program);
            }
            myPrograms.clear();
            glDeleteProgram(myPresentProgram);
            myPresentProgram = 0;
        }
        // Marked dead before the context goes, so Release and MakeCurrent stop touching it.
        myIsAlive.store(false);
        SDL_GL_MakeCurrent(myWindow, nullptr);
        SDL_GL_DeleteContext(myContext);
        if (myOwnsWindow)
        {
            SDL_DestroyWindow(myWindow);
        }
        myContext = nullptr;
    }

    // Deletes at once on the device thread and otherwise queues the name for DeleteQueued. Name 0
    // and a dead device are ignored.
    void DeviceState::Release(GlObjectKind aKind, GLuint aName)
    {
        if (aName == 0 || !myIsAlive.load())
        {
            return;
        }
        if (MakeCurrent())
        {
            DeleteNow(aKind, aName);
            return;
        }
        std::lock_guard lock(myQueueMutex);
        myQueue.emplace_back(aKind, aName);
    }

    void DeviceState::DeleteQueued()
    {
        // The queue is swapped out under its lock, so other threads can keep queueing while
        // deletion runs.
        std::vector<std::pair<GlObjectKind, GLuint>> queued;
        {
            std::lock_guard lock(myQueueMutex);
            queued.swap(myQueue);
        }
        if (!MakeCurrent())
        {
            return;
        }
        for (const auto& [kind, name] : queued)
        {
            DeleteNow(kind, name);
        }
    }

    void DeviceState::DeleteNow(GlObjectKind aKind, GLuint aName)
    {
        switch (aKind)
        {
        case GlObjectKind::Buffer: glDeleteBuffers(1, &aName); break;
        case GlObjectKind::Texture: glDeleteTextures(1, &aName); break;
        case GlObjectKind::Sampler: glDeleteSamplers(1, &aName); break;
        case GlObjectKind::Shader: glDeleteShader(aName); break;
        case GlObjectKind::Program: glDeleteProgram(aName); break;
        case GlObjectKind::VertexArray: glDeleteVertexArrays(1, &aName); break;
        case GlObjectKind::Framebuffer: glDeleteFramebuffers(1, &aName); break;
        }
    }

    // Removes every cached program and recorded link failure that involves the shader id, then
    // releases those programs after the program lock is dropped.
    void DeviceState::ForgetShader(uint64_t aShaderId)
    {
        std::vector<GLuint> programs;
        {
            std::lock_guard lock(myProgramMutex);
            for (auto it = myPrograms.begin(); it != myPrograms.end();)
            {
                if (it->first.first == aShaderId || it->first.second == aShaderId)
                {
                    programs.push_back(it->second);
                    it = myPrograms.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            std::erase_if(myFailedPrograms, [aShaderId](const auto& aKey) { return aKey.first == aShaderId || aKey.second == aShaderId; });
        }
        for (const GLuint program : programs)
        {
            Release(GlObjectKind::Program, program);
        }
    }

    // Returns the linked program for the shader pair, linking it on first use under the program
    // lock. A failed pair is remembered and returns 0 until ForgetShader clears it. After a
    // successful link the shaders are detached, so the program does not keep them alive once they
    // are deleted.
    GLuint DeviceState::GetProgram(Shader& aVertexShader, Shader& aPixelShader)
    {
        const std::pair key(aVertexShader.GetId(), aPixelShader.GetId());
        std::lock_guard lock(myProgramMutex);
        if (const auto found = myPrograms.find(key); found != myPrograms.end())
        {
            return found->second;
        }
        if (std::find(myFailedPrograms.begin(), myFailedPrograms.end(), key) != myFailedPrograms.end())
        {
            return 0;
        }
        if (!Backend::Realize(aVertexShader) || !Backend::Realize(aPixelShader))
        {
            myFailedPrograms.push_back(key);
            return 0;
        }
        const GLuint program = LinkGlslProgram(Backend::GetName(aVertexShader), Backend::GetName(aPixelShader), "GPU: linking shaders failed: ");
        if (program == 0)
        {
            myFailedPrograms.push_back(key);
            return 0;
        }
        glDetachShader(program, Backend::GetName(aVertexShader));
        glDetachShader(program, Backend::GetName(aPixelShader));
        myPrograms.emplace(key, program);
        return program;
    }

    // Builds the present program on the first call. The failure flag is set before trying and
    // cleared only on success, so a failed build is not retried and every later call returns 0.
    GLuint DeviceState::GetPresentProgram()
    {
        if (myPresentProgram != 0 || myIsPresentProgramFailed)
        {
            return myPresentProgram;
        }
        myIsPresentProgramFailed = true;
        const GLuint vertex = CompileGlslStage(GL_VERTEX_SHADER, PRESENT_VERTEX_SOURCE, "GPU: compiling the present shader failed: ");
        const GLuint pixel = vertex != 0 ? CompileGlslStage(GL_FRAGMENT_SHADER, PRESENT_PIXEL_SOURCE, "GPU: compiling the present shader failed: ") : 0;
        const GLuint program = pixel != 0 ? LinkGlslProgram(vertex, pixel, "GPU: linking the present shader failed: ") : 0;
        // Attached shaders go with their program.
        glDeleteShader(vertex);
        // glDeleteShader ignores 0, which covers a stage that was never compiled.
        glDeleteShader(pixel);
        if (program == 0)
        {
            return 0;
        }
        myPresentProgram = program;
        myIsPresentProgramFailed = false;
        return program;
    }
}
