/*
 * Loads named sprite-sheet effects from a JSON "VFX" array and plays instances of them in screen
 * space. Each definition keeps its texture, a list of UV rectangles cut from the sheet's columns
 * and rows, a frame time, start and end sizes and a pivot. Definitions are kept by name in
 * myDefinitions. Spawn copies the sprite set-up into an instance that points back at its
 * definition. Update steps each instance's frame and size and drops the ones that finished, and
 * Render draws every live one. Reloading replaces definitions in place and never erases them, so
 * the instances' pointers stay valid.
 */
#include "effects/VfxManager.h"

#include "Engine.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/TextureManager.h"
#include "graphics/TextureResource.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <utility>

namespace
{
    using Json = nlohmann::json;

    // The two reject messages have always used the Windows-1252 em dash.
    constexpr const char* EM_DASH = "\x97";

    // Taken only when present as an array of exactly two numbers' worth of elements.
    void ReadPair(const Json& aDefinition, const char* aKey, Vra::Vector2f& aValue)
    {
        const auto found = aDefinition.find(aKey);
        if (found != aDefinition.end() && found->is_array() && found->size() == 2)
        {
            // An element that is not a number throws the JSON library's type error. LoadFromFile
            // catches it per element.
            aValue = { (*found)[0].get<float>(), (*found)[1].get<float>() };
        }
    }

    // A sheet's columns or rows as a 32-bit integer: a fraction is truncated toward zero, true
    // and false count 1 and 0, anything below 1 is 0 (the empty sheet). False for a count above
    // the most a sheet is cut into, which also keeps every number outside the integer range
    // from being converted. A key that is no number throws the JSON library's type error.
    bool ReadFrameCount(const Json& aDefinition, const char* aKey, std::int32_t& aCount)
    {
        const auto found = aDefinition.find(aKey);
        if (found == aDefinition.end())
        {
            // A missing key means a sheet one frame wide or tall.
            aCount = 1;
            return true;
        }
        const double count = found->is_boolean() ? (found->get<bool>() ? 1.0 : 0.0) : found->get<double>();
        // The negated test also rejects a count that compares false with everything, such as NaN.
        if (!(std::trunc(count) <= static_cast<double>(VfxManager::MAX_FRAMES_PER_SIDE)))
        {
            return false;
        }
        // The cast truncates: 3.7 gives 3, 0.5 gives 0 and −2 gives 0.
        aCount = count < 1.0 ? 0 : static_cast<std::int32_t>(count);
        return true;
    }

    std::vector<Vra::Vector4<float>> CutFrames(std::int32_t aColumns, std::int32_t aRows)
    {
        std::vector<Vra::Vector4<float>> frames;
        // Zero frames gives an empty list, which Spawn refuses.
        if (aColumns <= 0 || aRows <= 0)
        {
            return frames;
        }
        const float columnWidth = 1.0f / static_cast<float>(aColumns);
        const float rowHeight = 1.0f / static_cast<float>(aRows);
        frames.reserve(static_cast<std::size_t>(aColumns) * static_cast<std::size_t>(aRows));
        for (std::int32_t row = 0; row < aRows; ++row)
        {
            for (std::int32_t column = 0; column < aColumns; ++column)
            {
                // Frames run left to right, then row by row from v = 0. For 4 columns and 2 rows,
                // frame 5 is column 1 of row 1: {0.25, 0.5, 0.5, 1.0}.
                frames.push_back({ static_cast<float>(column) * columnWidth, static_cast<float>(row) * rowHeight,
                                   static_cast<float>(column + 1) * columnWidth, static_cast<float>(row + 1) * rowHeight });
            }
        }
        return frames;
    }

    // The sheet, or null when the texture manager could only give its placeholder.
    Vra::TextureResource* FetchSheet(const std::string& aPath)
    {
        Vra::Engine* const engine = Vra::Engine::GetInstance();
        if (!engine || !engine->GetTextureManager())
        {
            return nullptr;
        }
        Vra::TextureResource* const texture = engine->GetTextureManager()->GetTexture(aPath.c_str(), Vra::TextureSrgbMode::ForceSrgb, false);
        return texture && !texture->myIsPlaceholder ? texture : nullptr;
    }

    void LoadDefinition(const Json& anElement, std::unordered_map<std::string, VfxDefinition>& someDefinitions)
    {
        if (!anElement.is_object())
        {
            CommonUtilities::LogError("Invalid VFX definition: not an object.");
            return;
        }
        // value throws a type error for a key that is present but of another type.
        const std::string name = anElement.value("name", std::string());
        const std::string texturePath = anElement.value("texture", std::string());
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        // Columns are checked before rows. The first count that fails ends the definition with
        // that key's message.
        for (const auto& [key, count] : { std::pair<const char*, std::int32_t*>{ "framesX", &columns }, { "framesY", &rows } })
        {
            if (!ReadFrameCount(anElement, key, *count))
            {
                CommonUtilities::LogError(CommonUtilities::ComposeLine("Invalid VFX definition: ", key, " above ",
                                                                       VfxManager::MAX_FRAMES_PER_SIDE, "."));
                return;
            }
        }
        VfxDefinition read;
        // 0.05 s per frame unless given.
        read.myFrameTime = anElement.value("frameTime", 0.05f);
        ReadPair(anElement, "startSize", read.myStartSize);
        // Copied first, so an effect without "endSize" keeps one size throughout.
        read.myEndSize = read.myStartSize;
        ReadPair(anElement, "endSize", read.myEndSize);
        ReadPair(anElement, "pivot", read.myPivot);

        // Checked only after the counts, so a bad count is reported even when the name is missing
        // too.
        if (name.empty() || texturePath.empty())
        {
            CommonUtilities::LogError("Invalid VFX definition: missing name or texture.");
            return;
        }
        read.myTexture = FetchSheet(texturePath);
        if (!read.myTexture)
        {
            CommonUtilities::LogError(CommonUtilities::ComposeLine("ERROR: Failed to load texture for VFX '", name,
                                                                   "' from path: ", texturePath));
            // The rejected definition leaves any earlier entry of that name in place.
            return;
        }
        read.myFrames = CutFrames(columns, rows);
        // Overwritten in place: live instances point at the entry and follow the new values.
        someDefinitions[name] = std::move(read);
        CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Loaded VFX definition: ", name, " with texture: ", texturePath));
    }

    void UpdateInstance(VfxInstance& anInstance, float aDeltaTime)
    {
        // The definition is read through the instance's pointer. The map entry is never erased, so
        // the pointer stays valid.
        const VfxDefinition& definition = *anInstance.myDefinition;
        const auto frameCount = static_cast<std::int32_t>(definition.myFrames.size());
        anInstance.myFrameTimer += aDeltaTime;
        anInstance.myElapsed += aDeltaTime;

        // At most one frame per update: the timer restarts rather than carrying the rest over.
        if (anInstance.myFrameTimer >= definition.myFrameTime)
        {
            ++anInstance.myFrame;
            anInstance.myFrameTimer = 0.0f;
            if (anInstance.myFrame >= frameCount)
            {
                if (anInstance.myIsLooping)
                {
                    anInstance.myFrame = 0;
                }
                else
                {
                    // A one-shot effect goes inactive on passing its last frame. The check below
                    // then returns before the sprite is touched.
                    anInstance.myIsActive = false;
                }
            }
        }

        // Without a positive lifetime (a frame time of 0 or less) there is nothing to divide by: the
        // effect shows its end size.
        float sizeFactor = 1.0f;
        if (anInstance.myLifetime > 0.0f)
        {
            const float progress = anInstance.myElapsed / anInstance.myLifetime;
            // Looping restarts the growth each cycle. With 8 frames at 0.05 the lifetime is 0.4,
            // so 0.5 s elapsed gives 1.25, a factor of 0.25. A one-shot effect holds its end size
            // at 1.
            sizeFactor = anInstance.myIsLooping ? std::fmod(progress, 1.0f) : std::clamp(progress, 0.0f, 1.0f);
        }

        // A definition reloaded with fewer frames can leave the index past its end.
        if (anInstance.myFrame >= frameCount)
        {
            if (anInstance.myIsLooping && frameCount > 0)
            {
                anInstance.myFrame = 0;
            }
            else
            {
                anInstance.myIsActive = false;
                return;
            }
        }
        anInstance.mySprite.myTextureRectangle = definition.myFrames[static_cast<std::size_t>(anInstance.myFrame)];
        anInstance.mySprite.mySize = definition.myStartSize + (definition.myEndSize - definition.myStartSize) * sizeFactor;
    }
}

VfxManager& VfxManager::GetInstance()
{
    // A function-local static, so it is built on the first call.
    static VfxManager ourInstance;
    return ourInstance;
}

void VfxManager::Load()
{
    // Each load adds or overwrites definitions and never removes one.
    LoadFromFile(DEFINITIONS_FILE);
}

void VfxManager::LoadFromFile(const std::string& aPath)
{
    std::ifstream file(aPath);
    if (!file.is_open())
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Failed to open VFX definitions file: ", aPath));
        return;
    }
    Json root;
    try
    {
        root = Json::parse(file);
    }
    catch (const Json::exception& anError)
    {
        // A broken table leaves the effects known so far; the game runs on without the rest.
        CommonUtilities::LogError(CommonUtilities::ComposeLine("Invalid VFX definitions file: ", aPath, ": ", anError.what()));
        return;
    }
    // Every root other than an object holding "VFX" is rejected before anything is read.
    if (!root.is_object() || !root.contains("VFX"))
    {
        CommonUtilities::LogError("Invalid VFX definitions file: missing 'vfx' array.");
        return;
    }
    const Json& list = root["VFX"];
    if (!list.is_array())
    {
        CommonUtilities::LogError("Invalid VFX definitions file: missing 'vfx' array.");
        return;
    }
    for (const Json& element : list)
    {
        // Each element is loaded on its own, so one bad element costs only that effect.
        try
        {
            LoadDefinition(element, myDefinitions);
        }
        catch (const Json::exception& anError)
        {
            CommonUtilities::LogError(CommonUtilities::ComposeLine("Invalid VFX definition: ", anError.what()));
        }
    }
}

const VfxDefinition* VfxManager::FindDefinition(const std::string& aName) const
{
    const auto found = myDefinitions.find(aName);
    // The pointer is into the map and stays valid while the entry exists.
    return found == myDefinitions.end() ? nullptr : &found->second;
}

void VfxManager::Spawn(const std::string& aName, const Vra::Vector2f& aPosition, bool aLoop, bool aFlipX, float aRotation)
{
    const VfxDefinition* const definition = FindDefinition(aName);
    if (!definition)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("ERROR: Cannot spawn VFX '", aName,
                                                               "': no effect of that name is defined."));
        return;
    }
    // These checks run at each spawn, because a definition can be replaced between spawns.
    if (!definition->myTexture)
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("ERROR: Cannot spawn VFX '", aName, "' ", EM_DASH, " texture is null!"));
        return;
    }
    if (definition->myFrames.empty())
    {
        CommonUtilities::LogError(CommonUtilities::ComposeLine("ERROR: Cannot spawn VFX '", aName, "' ", EM_DASH, " UVs are empty!"));
        return;
    }

    VfxInstance instance;
    instance.myDefinition = definition;
    instance.mySprite.myPosition = aPosition;
    instance.mySprite.myPivot = definition->myPivot;
    instance.mySprite.mySize = definition->myStartSize;
    // A negative x scale mirrors the sprite.
    instance.mySprite.myScale = { aFlipX ? -1.0f : 1.0f, 1.0f };
    instance.mySprite.myClipRectangle = { 0.0f, 0.0f, 1.0f, 1.0f };
    instance.mySprite.myColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    instance.mySprite.myTextureRectangle = definition->myFrames.front();
    instance.mySprite.myRotation = aRotation;
    instance.mySprite.myIsHidden = false;
    instance.mySharedData.myColorTexture = definition->myTexture;
    // The time one run through the frames takes, fixed when spawned. It drives the size curve in
    // UpdateInstance.
    instance.myLifetime = static_cast<float>(definition->myFrames.size()) * definition->myFrameTime;
    instance.myIsActive = true;
    instance.myIsLooping = aLoop;

    CommonUtilities::LogInfo(CommonUtilities::ComposeLine("Spawning VFX: ", aName, " at position (", aPosition.x, ", ", aPosition.y, ")"));
    // Stored by value, so the instance carries its own sprite and timers.
    myInstances.push_back(instance);
}

void VfxManager::Update(float aDeltaTime)
{
    for (VfxInstance& instance : myInstances)
    {
        UpdateInstance(instance, aDeltaTime);
    }
    // Removed in the same update that ends them, so a finished effect is never drawn.
    myInstances.erase(std::remove_if(myInstances.begin(), myInstances.end(), [](const VfxInstance& anInstance) { return !anInstance.myIsActive; }),
                      myInstances.end());
}

void VfxManager::StopLooping()
{
    // Looping effects vanish at once, and one-shot effects play on.
    myInstances.erase(std::remove_if(myInstances.begin(), myInstances.end(), [](const VfxInstance& anInstance) { return anInstance.myIsLooping; }),
                      myInstances.end());
}

void VfxManager::Render() const
{
    Vra::Engine* const engine = Vra::Engine::GetInstance();
    if (!engine || !engine->GetGraphicsEngine())
    {
        return;
    }
    Vra::SpriteDrawer& drawer = engine->GetGraphicsEngine()->GetSpriteDrawer();
    for (const VfxInstance& instance : myInstances)
    {
        // One batch per instance, since each may use a different sheet.
        Vra::SpriteBatchScope batch = drawer.BeginBatch(instance.mySharedData);
        batch.Draw(instance.mySprite);
    }
}
