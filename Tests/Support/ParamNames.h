#pragma once
#include <cctype>
#include <string>

namespace TestSupport
{
    // A test name from a case's description: letters and digits only, each word capitalised
    // ("top-left pivot" -> "TopLeftPivot"), so the listing reads as the table does.
    inline std::string ParamName(const std::string& aText)
    {
        std::string name;
        bool wordStart = true;
        for (const char character : aText)
        {
            const unsigned char byte = static_cast<unsigned char>(character);
            if (!std::isalnum(byte))
            {
                wordStart = true;
                continue;
            }
            name += wordStart ? static_cast<char>(std::toupper(byte)) : character;
            wordStart = false;
        }
        return name.empty() ? std::string("Case") : name;
    }
}
