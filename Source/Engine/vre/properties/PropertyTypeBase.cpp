/*
 * Keeps a fixed-size registry of property types, which each type's constructor joins, and freezes
 * it at the first lookup. Each constructor appends itself to a static array and takes its slot
 * number as its index. The first call to Finalize, FindByName or GetSortedNames links the built-in
 * types, marks the registry final, and builds a map from name to type plus a list of names sorted
 * by text. A constructor that runs after that aborts the process, so every type must be
 * constructed before the first lookup.
 */
#include "properties/PropertyTypeBase.h"

#include "properties/PropertyTypes.h"
#include "stringRegistry/StringRegistry.h"

#include "Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace Vra
{
    namespace
    {
        // Constant-initialised, so types in any file may register during static initialisation.
        PropertyTypeBase* theTypes[PropertyTypeBase::MAX_TYPE_COUNT] = {};
        // Number of filled slots in theTypes, which is also the index the next constructed type
        // receives.
        std::uint32_t theTypeCount = 0;
        // Set when the lookup starts to be built; constructors check it to refuse late
        // registration.
        std::atomic<bool> theFinalized = false;
        std::once_flag theFinalizeOnce;

        struct NameLookup
        {
            // Starts with 8 buckets and a load factor of 1, so the map rehashes once it holds more
            // entries than it has buckets.
            NameLookup() : myTypesByName(8)
            {
                myTypesByName.max_load_factor(1.0f);
            }

            std::unordered_map<StringId, const PropertyTypeBase*, StringIdHash> myTypesByName;
            std::vector<StringId> mySortedNames;
        };

        NameLookup& GetLookup()
        {
            // Function-local, so it is built on first use whatever order the static objects in
            // other files are initialised in.
            static NameLookup lookup;
            return lookup;
        }

        [[noreturn]] void AbortRegistration(const char* aName, const char* aReason)
        {
            CommonUtilities::Log(CommonUtilities::LogSeverity::Error,
                                 CommonUtilities::ComposeLine("Cannot register property type \"", aName ? aName : "", "\": ", aReason),
                                 CommonUtilities::LogStream::StandardError);
            // Terminates at once without unwinding; registration errors are never returned to the
            // caller.
            std::abort();
        }
    }

    void PropertyTypeBase::BuildLookup()
    {
        // Built-in types are linked first, while the registry still accepts them; only after that
        // is it marked final.
        impl::LinkBuiltInPropertyTypes();
        theFinalized.store(true);
        NameLookup& lookup = GetLookup();
        lookup.mySortedNames.reserve(theTypeCount);
        for (std::uint32_t index = 0; index < theTypeCount; ++index)
        {
            PropertyTypeBase& type = *theTypes[index];
            // The name is interned once here and its id is cached on the type.
            const StringId nameId = StringRegistry::RegisterOrGet(type.GetName());
            type.myNameId = nameId;
            // If two types share a name, the one registered later wins in the map, while both ids
            // stay in the sorted list.
            lookup.myTypesByName[nameId] = &type;
            lookup.mySortedNames.push_back(nameId);
        }
        // Ordered by the names' text, not by their id values.
        std::sort(lookup.mySortedNames.begin(), lookup.mySortedNames.end(), StringIdTextLess());
    }

    PropertyTypeBase::PropertyTypeBase(const char* aName)
    {
        if (theFinalized.load())
        {
            AbortRegistration(aName, "the type registry is already finalised");
        }
        if (theTypeCount >= MAX_TYPE_COUNT)
        {
            AbortRegistration(aName, "the type registry is full");
        }
        myName = aName;
        // The index follows registration order; the third type constructed gets index 2.
        myIndex = static_cast<int>(theTypeCount);
        theTypes[theTypeCount] = this;
        ++theTypeCount;
    }

    void PropertyTypeBase::Finalize()
    {
        // Concurrent first callers wait until the one that builds the lookup has finished.
        std::call_once(theFinalizeOnce, &BuildLookup);
    }

    bool PropertyTypeBase::IsFinalized()
    {
        return theFinalized.load();
    }

    const PropertyTypeBase* PropertyTypeBase::FindByName(StringId aName)
    {
        Finalize();
        const auto& table = GetLookup().myTypesByName;
        const auto found = table.find(aName);
        return found != table.end() ? found->second : nullptr;
    }

    std::uint32_t PropertyTypeBase::GetTypeCount()
    {
        // Does not finalise, so before the first lookup the count can still grow.
        return theTypeCount;
    }

    const PropertyTypeBase* PropertyTypeBase::GetTypeAt(std::uint32_t anIndex)
    {
        // An index at or past the count gives null, not an error.
        return anIndex < theTypeCount ? theTypes[anIndex] : nullptr;
    }

    const std::vector<StringId>& PropertyTypeBase::GetSortedNames()
    {
        Finalize();
        return GetLookup().mySortedNames;
    }
}
