/*
 * Reads object definitions from JSON files ending in .vro and hands them to an
 * ObjectDefinitionManager. LoadObjectDefinitions walks a folder tree, makes a path relative to the
 * game asset folder for each matching file, and calls LoadObjectDefinition, which names the
 * definition after the file's stem. It then reads the parent name and each entry of "properties".
 * A property whose type is not found through PropertyTypeBase::FindByName is logged and dropped,
 * so that lookup also freezes the type registry. Definitions whose name is already held by the
 * store are reported and not kept.
 */
#include "scene/ObjectDefinitionSerialize.h"

#include "properties/PropertyTypeBase.h"
#include "scene/JsonReading.h"
#include "settings/Settings.h"
#include "stringRegistry/StringRegistry.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using nlohmann::json;

namespace Vra
{
    namespace
    {
        // Compared against the whole extension, including its dot.
        constexpr const char* DEFINITION_EXTENSION = ".vro";

        bool ReadFlag(const json& aProperty, const char* aKey)
        {
            return impl::Member(aProperty, aKey).get<bool>();
        }

        // False for a property whose type is not registered: it cannot hold a value, so it is left out.
        bool ReadPropertyDefinition(const json& aProperty, const char* aPath, PropertyDefinition& aDefinition)
        {
            // The name is read before the type check, so the warning for an unknown type can name
            // the property.
            aDefinition.myName = impl::InternString(impl::Member(aProperty, "name"));
            // Missing group or description become the interned empty string.
            aDefinition.myGroup = StringRegistry::RegisterOrGet(aProperty.value("group", std::string()));
            aDefinition.myDescription = StringRegistry::RegisterOrGet(aProperty.value("description", std::string()));
            if (ReadFlag(aProperty, "is-dynamic"))
            {
                // Flags are OR-ed into whatever the definition already holds, so the caller passes
                // a fresh one.
                aDefinition.myFlags |= PropertyDefinition::IS_DYNAMIC;
            }
            if (ReadFlag(aProperty, "is-per-instance"))
            {
                aDefinition.myFlags |= PropertyDefinition::IS_PER_INSTANCE;
            }
            const StringId typeName = impl::InternString(impl::Member(aProperty, "type"));
            aDefinition.myType = PropertyTypeBase::FindByName(typeName);
            if (!aDefinition.myType)
            {
                CommonUtilities::LogWarning(CommonUtilities::ComposeLine("Skipping property \"", aDefinition.myName.CStr(),
                                                                         "\" of \"", aPath, "\": unknown type \"", typeName.CStr(), "\""));
                return false;
            }
            // The value is read only once the type is known, because PropertyValue is built from
            // it.
            aDefinition.myValue = PropertyValue(aDefinition.myType, impl::Member(aProperty, "value"));
            return true;
        }

        std::string RelativeToGameAssets(const fs::path& aPath)
        {
            // With game assets at "/g", the entry "/g/defs/a.vro" becomes "defs/a.vro".
            const fs::path relative = aPath.lexically_relative(GameAssetsPath());
            // Without a game asset folder the path is kept whole; joining it to an empty folder gives it back.
            return relative.empty() ? aPath.string() : relative.string();
        }
    }

    void LoadObjectDefinitions(ObjectDefinitionManager& aStore, std::string_view aFolder)
    {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(aFolder)))
        {
            // Folders and files with any other extension are passed over, but the walk still
            // descends into every subfolder.
            if (!entry.is_regular_file() || entry.path().extension() != DEFINITION_EXTENSION)
            {
                continue;
            }
            auto definition = std::make_unique<ObjectDefinition>();
            const std::string relativePath = RelativeToGameAssets(entry.path());
            LoadObjectDefinition(*definition, relativePath.c_str());
            // The name is captured before the move, because definition is empty after
            // AddDefinition takes it.
            const StringId name = definition->myName;
            if (!aStore.AddDefinition(std::move(definition)))
            {
                CommonUtilities::LogError(CommonUtilities::ComposeLine("Multiple vro files exist with same name. That is not allowed: ",
                                                                       name.CStr()));
            }
        }
    }

    void LoadObjectDefinition(ObjectDefinition& aDefinition, const char* aRelativePath)
    {
        aDefinition.myPath = aRelativePath;
        // The stem names the definition, so "defs/crate.vro" gives "crate" wherever it lies in the
        // tree.
        aDefinition.myName = StringRegistry::RegisterOrGet(fs::path(aRelativePath).stem().string());

        // A file that cannot be read parses as empty input: the library's parse error.
        const std::string text = impl::ReadWholeFile(GameAssetsPath() / aRelativePath).value_or(std::string());
        // The arguments are no callback, exceptions on, and comments not allowed, so malformed
        // text or comments throw out of this function.
        const json root = json::parse(text, nullptr, true, false);
        aDefinition.myParent = impl::InternString(impl::Member(root, "parent-object-definition"));
        // Properties are kept in file order, less any whose type is unknown.
        for (const json& property : impl::Member(root, "properties"))
        {
            PropertyDefinition definition;
            if (ReadPropertyDefinition(property, aRelativePath, definition))
            {
                aDefinition.myProperties.push_back(std::move(definition));
            }
        }
    }
}
