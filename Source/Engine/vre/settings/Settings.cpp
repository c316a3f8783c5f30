/*
 * Reads the engine's JSON settings file and keeps the asset folders it names, then resolves asset
 * paths against them. LoadSettings finds the executable's folder, opens a file in its "settings"
 * subfolder, and fills the asset paths and the EngineConfiguration from the parsed root in a fixed
 * order. Every other function here reads the four file-scope paths, which stay empty until
 * LoadSettings sets them or after impl::ClearSettingsPaths resets them. ResolveAssetPath looks in
 * the executable's "data" folder, then the game folder, then the engine folder, first by exact
 * spelling and then by case-insensitive matching of each part of the path.
 */
#include "settings/Settings.h"

#include "scene/JsonReading.h"
#include "settings/EngineConfiguration.h"

#include "window/ModulePath.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace Vra
{
    namespace
    {
        fs::path ourExecutableFolder;
        fs::path ourEngineAssetsPath;
        fs::path ourGameAssetsPath;
        fs::path ourCookedAssetsPath;

        // A missing key reads as null; looking into something that is neither an object nor null
        // raises the JSON library's type error, as indexing it would.
        const Json& Member(const Json& anObject, const char* aKey)
        {
            // One shared null, so a missing key can be returned by reference.
            static const Json null;
            if (anObject.is_null())
            {
                return null;
            }
            if (!anObject.is_object())
            {
                // at on a non-object throws the library's type error, which is what is wanted
                // here.
                return anObject.at(aKey);
            }
            const auto found = anObject.find(aKey);
            return found == anObject.end() ? null : *found;
        }

        std::string FolderOf(const std::string& aPath)
        {
            // Only '/' counts as a separator; a backslash is part of the name.
            const size_t lastSeparator = aPath.find_last_of('/');
            if (lastSeparator == std::string::npos)
            {
                // "game.exe" has no folder part and gives "".
                return {};
            }
            std::string folder = aPath.substr(0, lastSeparator);
            while (folder.size() > 1 && folder.back() == '/')
            {
                folder.pop_back();
            }
            // "/game.exe" leaves an empty folder and gives "/"; "a//b" gives "a".
            return folder.empty() ? std::string("/") : folder;
        }

        void ReadAssetFolders(const Json& aRoot, const fs::path& anExecutableFolder)
        {
            // Without "assets_path" the folders are left as they are.
            if (!aRoot.is_object() || !aRoot.contains("assets_path"))
            {
                return;
            }
            const Json& assets = aRoot["assets_path"];
            // Once "assets_path" is present, "engine" and "game" must both be given as strings, or
            // at throws.
            const std::string engine = assets.at("engine").get<std::string>();
            const std::string game = assets.at("game").get<std::string>();
            std::optional<std::string> cooked;
            if (assets.contains("cooked"))
            {
                cooked = assets.at("cooked").get<std::string>();
            }
            // Relative folders are taken from the executable's folder; an absolute one replaces
            // it, as the path join does.
            ourEngineAssetsPath = (anExecutableFolder / engine).lexically_normal();
            ourGameAssetsPath = (anExecutableFolder / game).lexically_normal();
            // Without "cooked" the cooked folder keeps its previous value.
            if (cooked)
            {
                ourCookedAssetsPath = (anExecutableFolder / *cooked).lexically_normal();
            }
        }

        Vector2<std::uint32_t> ReadSize(const Json& aSize)
        {
            return { impl::ReadUint32(aSize.at("w"), "w"), impl::ReadUint32(aSize.at("h"), "h") };
        }

        void ReadBool(const Json& anObject, const char* aKey, bool& aField)
        {
            // A missing key leaves the field at its current value.
            const Json& value = Member(anObject, aKey);
            if (!value.is_null())
            {
                aField = value.get<bool>();
            }
        }

        void ReadWindowSettings(const Json& aRoot, EngineConfiguration& aConfiguration)
        {
            const Json& window = Member(aRoot, "window_settings");

            const Json& title = Member(window, "title");
            if (!title.is_null())
            {
                // An empty title keeps the one already configured.
                std::string text = title.get<std::string>();
                if (!text.empty())
                {
                    aConfiguration.myTitle = std::move(text);
                }
            }

            const Json& clearColor = Member(window, "clear_color");
            if (!clearColor.is_null())
            {
                // All four channels must be present, or at throws.
                aConfiguration.myClearColor = Color(clearColor.at("r").get<float>(), clearColor.at("g").get<float>(),
                                                    clearColor.at("b").get<float>(), clearColor.at("a").get<float>());
            }

            // One size given alone sets both: the game then renders at its window's size.
            const Json& windowSize = Member(window, "window_size");
            const Json& renderSize = Member(window, "render_size");
            // Both given: window and render size are set separately.
            if (!windowSize.is_null() && !renderSize.is_null())
            {
                aConfiguration.myWindowSize = ReadSize(windowSize);
                aConfiguration.myRenderSize = ReadSize(renderSize);
            }
            else if (!windowSize.is_null() || !renderSize.is_null())
            {
                const Vector2<std::uint32_t> size = ReadSize(windowSize.is_null() ? renderSize : windowSize);
                aConfiguration.myWindowSize = size;
                aConfiguration.myRenderSize = size;
            }

            ReadBool(window, "enable_vsync", aConfiguration.myEnableVsync);
            ReadBool(window, "start_in_fullscreen", aConfiguration.myStartInFullscreen);
            ReadBool(window, "start_maximized", aConfiguration.myStartMaximized);
            ReadBool(window, "borderless", aConfiguration.myBorderless);
        }

        std::uint32_t ReadDebugFeatures(const Json& aRoot)
        {
            struct NamedFeature
            {
                const char* myName;
                DebugFeature myFeature;
            };
            static constexpr NamedFeature FEATURES[] = {
                { "Fps", DebugFeature::Fps },
                { "Mem", DebugFeature::Mem },
                { "Drawcalls", DebugFeature::Drawcalls },
                { "Cpu", DebugFeature::Cpu },
                { "FpsGraph", DebugFeature::FpsGraph },
                { "Filewatcher", DebugFeature::Filewatcher },
                { "OptimizeWarnings", DebugFeature::OptimizeWarnings },
                { "MemoryTrackingStackTraces", DebugFeature::MemoryTrackingStackTraces },
                { "MemoryTrackingAllAllocations", DebugFeature::MemoryTrackingAllAllocations },
            };

            // The whole mask is replaced, so it is 0 when the list is missing.
            std::uint32_t mask = 0;
            const Json& list = Member(aRoot, "debug_features");
            if (list.is_null())
            {
                return mask;
            }
            for (const std::string& name : list.get<std::vector<std::string>>())
            {
                // "All" and "None" are final: whatever follows them is not read.
                if (name == "All")
                {
                    // ["Fps", "All"] returns the All mask, and ["Fps", "None"] returns the None
                    // mask; the earlier "Fps" is dropped either way.
                    return ToMask(DebugFeature::All);
                }
                if (name == "None")
                {
                    return ToMask(DebugFeature::None);
                }
                // Names not in the table are ignored without a message, and matching is
                // case-sensitive.
                for (const NamedFeature& feature : FEATURES)
                {
                    if (name == feature.myName)
                    {
                        // ["Fps", "Cpu"] gives the Fps bit OR-ed with the Cpu bit.
                        mask |= ToMask(feature.myFeature);
                    }
                }
            }
            return mask;
        }

        void ReadMultisampling(const Json& aRoot, EngineConfiguration& aConfiguration)
        {
            const Json& value = Member(aRoot, "multisampling");
            if (value.is_null())
            {
                return;
            }
            // A value that is not a string throws; an unrecognised or differently cased string
            // leaves the setting unchanged.
            const std::string level = value.get<std::string>();
            if (level == "Off")
            {
                aConfiguration.myMultisampling = MultisamplingLevel::Off;
            }
            else if (level == "Low")
            {
                aConfiguration.myMultisampling = MultisamplingLevel::Low;
            }
            else if (level == "Medium")
            {
                aConfiguration.myMultisampling = MultisamplingLevel::Medium;
            }
            else if (level == "High")
            {
                aConfiguration.myMultisampling = MultisamplingLevel::High;
            }
        }

        bool EqualIgnoringCase(const std::string& aFirst, const std::string& aSecond)
        {
            // Only ASCII letters fold to lower case, and strings of different lengths never match.
            return std::equal(aFirst.begin(), aFirst.end(), aSecond.begin(), aSecond.end(), [](char a, char b) {
                const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
                return lower(a) == lower(b);
            });
        }

        bool Exists(const fs::path& aPath)
        {
            std::error_code error;
            // The error_code form turns permission and other failures into false instead of an
            // exception.
            return fs::exists(aPath, error);
        }

        // Walks someElements below aFolder, taking at each step the exact name when it exists and
        // otherwise every entry whose name differs only in case, in name order.
        std::optional<fs::path> FindIgnoringCase(const fs::path& aFolder, const std::vector<std::string>& someElements,
                                                 size_t anIndex)
        {
            if (anIndex == someElements.size())
            {
                return aFolder;
            }
            const std::string& element = someElements[anIndex];
            const bool isLast = anIndex + 1 == someElements.size();

            std::vector<fs::path> candidates;
            // The exact name is tried first, so it wins over any name that differs only in case.
            if (Exists(aFolder / element))
            {
                candidates.push_back(aFolder / element);
            }
            // "." and ".." are only taken as written.
            if (element != "." && element != "..")
            {
                std::vector<fs::path> others;
                std::error_code error;
                // An error opening or reading the folder ends the listing quietly with what was
                // found so far.
                for (fs::directory_iterator entry(aFolder, error), end; !error && entry != end; entry.increment(error))
                {
                    const std::string name = entry->path().filename().string();
                    if (name != element && EqualIgnoringCase(name, element))
                    {
                        others.push_back(entry->path());
                    }
                }
                // Sorting makes the choice between several matches the same on every run.
                std::sort(others.begin(), others.end());
                candidates.insert(candidates.end(), others.begin(), others.end());
            }

            for (const fs::path& candidate : candidates)
            {
                std::error_code error;
                // Every element but the last must be a folder to descend into.
                if (!isLast && !fs::is_directory(candidate, error))
                {
                    continue;
                }
                // If a candidate folder leads to no match deeper down, the next candidate is
                // tried.
                if (std::optional<fs::path> found = FindIgnoringCase(candidate, someElements, anIndex + 1))
                {
                    return found;
                }
            }
            return std::nullopt;
        }

        std::optional<fs::path> FindAsset(const fs::path& aFolder, const fs::path& anAssetPath)
        {
            const fs::path exact = aFolder / anAssetPath;
            if (Exists(exact))
            {
                return exact;
            }
            // Only the asset's own part of the path is matched loosely, never the folder it lies in.
            const fs::path base = anAssetPath.is_absolute() ? anAssetPath.root_path() : aFolder;
            std::vector<std::string> elements;
            for (const fs::path& element : anAssetPath.relative_path())
            {
                // Empty and "." elements are dropped, so "a/./b" is searched as "a" then "b".
                if (!element.empty() && element != ".")
                {
                    elements.push_back(element.string());
                }
            }
            if (elements.empty())
            {
                // A path with nothing left to match, such as "" or ".", is not searched.
                return std::nullopt;
            }
            return FindIgnoringCase(base, elements, 0);
        }
    }

    bool LoadSettings(const std::string& aFileName)
    {
        const std::string modulePath = Platform::GetModulePath();
        // An empty module path is the only sign of failure checked here.
        if (modulePath.empty())
        {
            CommonUtilities::LogError("GetModuleFileName failed in Vra::LoadSettings");
            return false;
        }

        const std::string executableFolder = FolderOf(modulePath);
        // Stored before the file is opened, so the executable folder is known even when reading
        // fails.
        ourExecutableFolder = executableFolder;

        std::string settingsPath = executableFolder + "/settings/" + aFileName;
        // "game" becomes "settings/game.json", while any name with a dot, even only in a folder
        // part, is used as given.
        if (aFileName.find('.') == std::string::npos)
        {
            settingsPath += ".json";
        }

        std::ifstream file(settingsPath);
        if (!file.is_open())
        {
            // Assertions stay on in shipped builds, so a missing file is reported, not fatal:
            // the engine then starts from its defaults.
            CommonUtilities::LogError("Could not open project settings file in Vra::LoadSettings");
            return false;
        }

        // Malformed JSON throws from here; nothing has been changed yet except the executable
        // folder.
        const Json root = Json::parse(file);
        EngineConfiguration& configuration = GetEngineConfiguration();
        // Asset folders are read first, then the window, debug and multisampling settings.
        ReadAssetFolders(root, ourExecutableFolder);
        ReadWindowSettings(root, configuration);
        configuration.myDebugFeatures = ReadDebugFeatures(root);
        ReadMultisampling(root, configuration);
        return true;
    }

    // These return empty paths before LoadSettings has set them; the cooked path stays empty
    // unless the file gives one.
    const fs::path& ExecutableFolder() { return ourExecutableFolder; }
    const fs::path& EngineAssetsPath() { return ourEngineAssetsPath; }
    const fs::path& GameAssetsPath() { return ourGameAssetsPath; }
    const fs::path& CookedAssetsPath() { return ourCookedAssetsPath; }

    std::string ResolveAssetPath(std::string_view aPath)
    {
        const fs::path assetPath(aPath);
        // The executable's "data" folder is always searched, and first.
        std::vector<fs::path> folders{ ourExecutableFolder / "data" };
        if (!ourGameAssetsPath.empty())
        {
            folders.push_back(ourGameAssetsPath);
        }
        if (!ourEngineAssetsPath.empty())
        {
            folders.push_back(ourEngineAssetsPath);
        }

        // Every folder is tried with the exact spelling before any is searched ignoring case.
        for (const fs::path& folder : folders)
        {
            const fs::path exact = folder / assetPath;
            if (Exists(exact))
            {
                return exact.string();
            }
        }
        for (const fs::path& folder : folders)
        {
            if (std::optional<fs::path> found = FindAsset(folder, assetPath))
            {
                return found->string();
            }
        }
        // An empty string means the asset was found in no folder.
        return {};
    }

    namespace impl
    {
        void ClearSettingsPaths()
        {
            // Returns all four paths to empty, as if LoadSettings had never run.
            ourExecutableFolder.clear();
            ourEngineAssetsPath.clear();
            ourGameAssetsPath.clear();
            ourCookedAssetsPath.clear();
        }
    }
}
