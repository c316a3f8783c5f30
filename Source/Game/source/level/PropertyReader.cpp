/*
 * Checks a scene object's property values against an expected type and logs a warning naming the
 * key and the object when they disagree.
 */
#include "level/PropertyReader.h"

#include "scene/SceneObject.h"
#include "Log.h"


PropertyReader::PropertyReader(const Vra::SceneObject& anObject, const std::vector<Vra::PropertyDefinition>& someProperties)
    : myObject(anObject),
      myProperties(someProperties)
{
}

bool PropertyReader::IsOfType(const Vra::PropertyDefinition& aProperty, const Vra::PropertyTypeBase& anExpected) const
{
    const Vra::PropertyTypeBase* const found = aProperty.myValue.GetType();
    // The value's type and the declared type must both be that very type object, compared by
    // address; a mismatch or no value at all is reported and skipped.
    if (found == &anExpected && aProperty.myType == &anExpected)
    {
        return true;
    }
    CommonUtilities::LogWarning(CommonUtilities::ComposeLine("Skipping key \"", aProperty.myName.CStr(), "\" of object \"",
                                                             myObject.myName, "\": expected ", anExpected.GetName(),
                                                             ", found ", (found ? found->GetName() : "no value")));
    return false;
}
