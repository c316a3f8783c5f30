/*
 * Loads fonts into glyph atlases through FreeType and caches them by path, size, border and
 * character set. The cache holds only weak pointers, so a font lives while some Text holds it. A
 * load builds the atlas, trims it, then uploads it and wraps the view in the font's texture
 * resource, in that order. Render lays the glyphs out with TextLayout, turns their positions about
 * the text's centre when the text is rotated, and draws each glyph as a sprite in one batch
 * between a state push and pop.
 */
#include "text/TextService.h"

#include "Engine.h"
#include "drawers/SpriteDrawer.h"
#include "graphics/DX11.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/GraphicsStateStack.h"
#include "settings/Settings.h"
#include "text/Text.h"
#include "text/impl/AtlasTextureUploader.h"
#include "text/impl/GlyphAtlasBuilder.h"
#include "text/impl/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace Vra
{
    namespace
    {
        constexpr uint32_t NO_FONT_SIZE = 0xFFFFFFFF;
        constexpr size_t FONT_CACHE_BUCKETS = 8;
        // From this size up the atlas is sampled linearly; smaller text keeps hard pixel edges.
        constexpr uint32_t LINEAR_FILTER_SIZE = 18;

        // Path, size and border; the border goes in as one raw byte, so border 0 ends the key
        // with a zero character.
        std::string MakeFontKey(const std::string& aPath, uint32_t aSize, uint8_t aBorder, const std::string& someCharacters)
        {
            std::string key = aPath;
            key += '-';
            key += std::to_string(aSize);
            key += '-';
            key += static_cast<char>(aBorder);
            // Characters "cabba" and "abc" both end the key with "-abc"; an empty set appends
            // nothing, so it never shares a key with a set given explicitly.
            if (!someCharacters.empty())
            {
                // The set, not its spelling: sorted and without repeats.
                std::string characters = someCharacters;
                std::sort(characters.begin(), characters.end());
                characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
                key += '-';
                key += characters;
            }
            return key;
        }
    }

    TextService::TextService() : myFontCache(FONT_CACHE_BUCKETS)
    {
        myFontCache.max_load_factor(1.0f);
    }

    TextService::~TextService()
    {
        if (myLibrary != nullptr)
        {
            FT_Done_FreeType(myLibrary);
            myLibrary = nullptr;
        }
    }

    int TextService::Init()
    {
        // Must succeed before LoadFont: the atlas builder returns false while myLibrary is null,
        // so every load fails until then.
        return FT_Init_FreeType(&myLibrary);
    }

    std::shared_ptr<InternalTextAndFontData> TextService::LoadFont(const std::string& aPath, uint32_t aSize,
                                                                   uint8_t aBorder, const std::string& someCharacters)
    {
        // The cache has no lock and the atlas goes through the immediate context: a load from
        // another thread would race both, so it fails instead.
        if (aSize == NO_FONT_SIZE || !DX11::IsOnMainThread())
        {
            return {};
        }
        // FreeType opens the resolved path, but the cache key and myFontPath use the path as
        // given, so two spellings of one file load as two fonts.
        const std::string resolvedPath = ResolveAssetPath(aPath);
        const std::string key = MakeFontKey(aPath, aSize, aBorder, someCharacters);
        if (const auto found = myFontCache.find(key); found != myFontCache.end())
        {
            if (std::shared_ptr<InternalTextAndFontData> alive = found->second.lock())
            {
                return alive;
            }
        }

        auto font = std::make_shared<InternalTextAndFontData>();
        // Registered before building. When a step below fails, the returned empty pointer leaves
        // the new font with no owner, its weak entry expires, and the next request for this key
        // tries again.
        myFontCache[key] = font;
        font->myFontSize = aSize;
        font->myFontPath = aPath;
        if (!impl::GlyphAtlasBuilder::Build(myLibrary, resolvedPath, aSize, aBorder, *font, someCharacters))
        {
            return {};
        }
        // Trim must come first: it sets myAtlasWidth and myAtlasHeight, which are still 0 until
        // then and would make the upload reject the pixels.
        impl::GlyphAtlasBuilder::Trim(*font);
        if (!CreateAtlasTexture(*font))
        {
            return {};
        }
        return font;
    }

    float TextService::GetTextWidth(const Text& aText) const
    {
        const std::shared_ptr<InternalTextAndFontData>& font = aText.GetFont();
        if (!font || aText.GetString().empty())
        {
            return 0.0f;
        }
        return impl::TextLayout::Width(*font, aText.GetString(), aText.GetScale());
    }

    float TextService::GetTextHeight(const Text& aText) const
    {
        const std::shared_ptr<InternalTextAndFontData>& font = aText.GetFont();
        if (!font || aText.GetString().empty())
        {
            return 0.0f;
        }
        return impl::TextLayout::Height(*font, aText.GetString(), aText.GetScale());
    }

    bool TextService::CreateAtlasTexture(InternalTextAndFontData& aFont) const
    {
        // Without both a device and its immediate context no atlas can be uploaded, so LoadFont
        // returns no font.
        if (!DX11::Device || !DX11::Context)
        {
            return false;
        }
        aFont.myAtlasView = impl::AtlasTextureUploader::Upload(*DX11::Device, *DX11::Context, aFont.myAtlasPixels,
                                                               aFont.myAtlasWidth, aFont.myAtlasHeight);
        if (!aFont.myAtlasView)
        {
            return false;
        }
        aFont.myAtlasTexture.SetView(aFont.myAtlasView);
        aFont.myAtlasTexture.myPath = aFont.myFontPath;
        aFont.myAtlasTexture.myRequestedPath = aFont.myFontPath;
        aFont.myAtlasTexture.mySize = { aFont.myAtlasWidth, aFont.myAtlasHeight };
        return true;
    }

    bool TextService::Render(const Text& aText, SpriteShader* aShader)
    {
        const std::shared_ptr<InternalTextAndFontData>& font = aText.GetFont();
        Engine* engine = Engine::GetInstance();
        GraphicsEngine* graphics = engine != nullptr ? engine->GetGraphicsEngine() : nullptr;
        if (!font || !font->myAtlasView || graphics == nullptr)
        {
            return false;
        }
        const std::string& string = aText.GetString();
        const float scale = aText.GetScale();
        const float rotation = aText.GetRotation();
        // The centre is only needed to rotate about; unrotated text leaves it at the default point
        // and never reads it.
        const impl::TextLayout::Point centre =
            rotation != 0.0f ? impl::TextLayout::Centre(*font, string, scale) : impl::TextLayout::Point{};
        const float cosine = std::cos(rotation);
        const float sine = std::sin(rotation);

        GraphicsStateStack& states = graphics->GetGraphicsStateStack();
        states.Push();
        // Chosen by the loaded point size, not the text's scale: a size-18 font samples linearly
        // even at scale 0.5, and a size-17 font stays point-sampled at any scale.
        states.SetSamplerState(font->myFontSize >= LINEAR_FILTER_SIZE ? SamplerFilter::Linear : SamplerFilter::Point,
                               SamplerAddressMode::Clamp);
        {
            // The braces end the batch scope before states.Pop, so the batch scope is destroyed
            // while the pushed sampler state is still in place.
            SpriteSharedData shared;
            shared.myColorTexture = &font->myAtlasTexture;
            shared.myCustomShader = aShader;
            SpriteBatchScope batch = graphics->GetSpriteDrawer().BeginBatch(shared);

            Sprite2DInstanceData sprite;
            // Scale stays 1 because mySize below already carries the text's scale, and the clip
            // rectangle covers the whole sprite.
            sprite.myPivot = { 0.0f, 0.0f };
            sprite.myScale = { 1.0f, 1.0f };
            sprite.myClipRectangle = { 0.0f, 0.0f, 1.0f, 1.0f };
            sprite.myColor = aText.GetColor();
            // Each glyph sprite also gets the text's rotation, while the loop below moves its
            // position around the text's centre.
            sprite.myRotation = rotation;
            const Vector2<float> position = aText.GetPosition();
            impl::TextLayout::ForEachGlyph(*font, string, scale, [&](float aX, float aY, const GlyphRecord& aGlyph) {
                if (rotation != 0.0f)
                {
                    // Example: rotation pi/2, centre (50, 10), glyph at (60, 10): x = 10 and y =
                    // 0, so the glyph moves to (50, 20).
                    const float x = aX - centre.myX;
                    const float y = aY - centre.myY;
                    aX = x * cosine - y * sine + centre.myX;
                    aY = x * sine + y * cosine + centre.myY;
                }
                sprite.myPosition = { aX + position.x, aY + position.y };
                // Glyph width and height already include both borders, and are multiplied by the
                // text scale here.
                sprite.mySize = { static_cast<float>(aGlyph.myWidth) * scale, static_cast<float>(aGlyph.myHeight) * scale };
                sprite.myTextureRectangle = { aGlyph.myTextureRect[0], aGlyph.myTextureRect[1], aGlyph.myTextureRect[2],
                                              aGlyph.myTextureRect[3] };
                batch.Draw(sprite);
            });
        }
        states.Pop();
        return true;
    }
}
