/*
 * Creates the renderer's drawers, full-screen post-process passes and graphics state stack, and
 * releases them in reverse order. Init binds the back buffer first, then builds the sprite, model,
 * custom-shape and line drawers, then four full-screen passes and the pixelate effect, and last
 * the state stack, which reads the texture manager and the engine's times through callbacks. Any
 * pass or state-stack failure makes Init return false and leaves myIsInitialized unset, while a
 * sprite shader failure is only logged.
 */
#include "graphics/GraphicsEngine.h"

#include "Engine.h"
#include "drawers/CustomShapeDrawer.h"
#include "drawers/LineDrawer.h"
#include "drawers/ModelDrawer.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/DX11.h"
#include "graphics/FullscreenEffect.h"
#include "graphics/GraphicsStateStack.h"
#include "graphics/RenderTarget.h"
#include "postprocess/FullscreenPixelateEffect.h"
#include "settings/Settings.h"
#include "Log.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace Vra
{
    namespace
    {
        // Names the shader objects that are missing from the cooked folder (or, when all are
        // there, that they did not load), so a missing or half-built folder shows in the start's failure.
        void ReportShaderFailure(std::initializer_list<const char*> someNames)
        {
            bool isAnyMissing = false;
            for (const char* name : someNames)
            {
                // Each name is a path below the cooked assets folder with the compiled shader
                // extension appended, so Shaders/PostprocessVS is looked for as
                // Shaders/PostprocessVS.cso there.
                const std::filesystem::path path = CookedAssetsPath() / (std::string(name) + ".cso");
                if (!std::filesystem::is_regular_file(path))
                {
                    CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load shader: ", name, " (no file ",
                                                                           path.string(), ")"));
                    isAnyMissing = true;
                }
            }
            // Only when every named file is present does each name get the generic message; a
            // single missing file suppresses it for all of them.
            if (!isAnyMissing)
            {
                for (const char* name : someNames)
                {
                    CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to load shader: ", name,
                                                                           " (its cooked object did not load)"));
                }
            }
        }

        // aPass is replaced with a fresh effect even when Init fails, so the member then holds an
        // object whose Init failed; the shared vertex shader is reported along with the pixel
        // shader.
        bool CreatePass(std::unique_ptr<FullscreenEffect>& aPass, const char* aPixelShaderName)
        {
            aPass = std::make_unique<FullscreenEffect>();
            if (!aPass->Init(aPixelShaderName))
            {
                ReportShaderFailure({ "Shaders/PostprocessVS", aPixelShaderName });
                return false;
            }
            return true;
        }
    }

    GraphicsEngine::GraphicsEngine() = default;

    GraphicsEngine::~GraphicsEngine()
    {
        // Reverse creation order: the passes, the state stack, then the drawers.
        myPixelateEffect.reset();
        myGaussianHorizontalEffect.reset();
        myGaussianVerticalEffect.reset();
        myTonemapEffect.reset();
        myCopyEffect.reset();
        myGraphicsStateStack.reset();
        myLineDrawer.reset();
        myCustomShapeDrawer.reset();
        myModelDrawer.reset();
        mySpriteDrawer.reset();
    }

    bool GraphicsEngine::Init()
    {
        DX11::BackBuffer->SetAsActiveTarget(nullptr);

        mySpriteDrawer = std::make_unique<SpriteDrawer>();
        mySpriteDrawer->Init();
        // A sprite drawer whose shaders failed is only logged; Init carries on and can still
        // return true.
        if (!mySpriteDrawer->IsLoaded())
        {
            ReportShaderFailure({ "shaders/instanced_sprite_shader_VS", "shaders/model_shader_vertex_color_textured_PS" });
        }
        myModelDrawer = std::make_unique<ModelDrawer>();
        myModelDrawer->Init();
        myCustomShapeDrawer = std::make_unique<CustomShapeDrawer>();
        myCustomShapeDrawer->Init();
        myLineDrawer = std::make_unique<LineDrawer>();
        myLineDrawer->Init();

        // The || chain stops at the first failing pass, so later passes stay null while earlier
        // ones stay allocated until destruction.
        if (!CreatePass(myCopyEffect, "Shaders/PostprocessCopyPS")
            || !CreatePass(myTonemapEffect, "Shaders/PostprocessTonemapPS")
            || !CreatePass(myGaussianVerticalEffect, "Shaders/PostprocessGaussianV_PS")
            || !CreatePass(myGaussianHorizontalEffect, "Shaders/PostprocessGaussianH_PS"))
        {
            return false;
        }

        myPixelateEffect = std::make_unique<FullscreenPixelateEffect>(DEFAULT_PIXEL_SIZE);
        if (!myPixelateEffect->Init("Shaders/PostprocessPixelate_PS"))
        {
            ReportShaderFailure({ "Shaders/PostprocessVS", "Shaders/PostprocessPixelate_PS" });
            return false;
        }

        GraphicsStateStack::Services stateServices;
        stateServices.myTextureManager = Engine::GetInstance()->GetTextureManager();
        // The lambdas ask the engine singleton at each call, so the stack sees the current times
        // rather than values captured here.
        stateServices.myTotalTime = [] { return Engine::GetInstance()->GetTotalTime(); };
        stateServices.myDeltaTime = [] { return Engine::GetInstance()->GetDeltaTime(); };
        myGraphicsStateStack = std::make_unique<GraphicsStateStack>(std::move(stateServices));
        if (!myGraphicsStateStack->Init())
        {
            CommonUtilities::LogError("Failed to create the graphics state objects and the frame constant buffers");
            return false;
        }

        myIsInitialized = true;
        return true;
    }
}
