/*
 * Text objects get a shared font from a TextService, either one passed in or the engine's, and
 * hand drawing and measuring to it. With no service, Render does nothing and both sizes are 0. A
 * null font path reaches the service as an empty string.
 */
#include "text/Text.h"

#include "Engine.h"
#include "text/TextService.h"

namespace Vra
{
    Text::Text(TextService& aService, const char* aFontPath, uint32_t aSize, uint8_t aBorder)
        : myTextService(&aService)
    {
        // No character set is passed, so the service's empty default loads every character from 32
        // to 255.
        myFont = myTextService->LoadFont(aFontPath != nullptr ? aFontPath : "", aSize, aBorder);
    }

    Text::Text(const char* aFontPath, uint32_t aSize, uint8_t aBorder)
    {
        // The service's empty set: every character.
        LoadFromEngine(aFontPath, aSize, aBorder, std::string());
    }

    Text::Text(const char* aFontPath, uint32_t aSize, uint8_t aBorder, const std::string& someCharacters)
    {
        // No characters at all: the space alone, which draws nothing.
        LoadFromEngine(aFontPath, aSize, aBorder, someCharacters.empty() ? std::string(" ") : someCharacters);
    }

    void Text::LoadFromEngine(const char* aFontPath, uint32_t aSize, uint8_t aBorder, const std::string& someFontCharacters)
    {
        // Without an engine, myTextService keeps its null initializer and myFont stays empty.
        if (const Engine* engine = Engine::GetInstance())
        {
            myTextService = engine->GetTextService();
        }
        if (myTextService != nullptr)
        {
            myFont = myTextService->LoadFont(aFontPath != nullptr ? aFontPath : "", aSize, aBorder, someFontCharacters);
        }
    }

    Text::~Text() = default;

    void Text::Render() const
    {
        if (myTextService != nullptr)
        {
            myTextService->Render(*this, nullptr);
        }
    }

    float Text::GetWidth() const
    {
        return myTextService != nullptr ? myTextService->GetTextWidth(*this) : 0.0f;
    }

    float Text::GetHeight() const
    {
        return myTextService != nullptr ? myTextService->GetTextHeight(*this) : 0.0f;
    }
}
