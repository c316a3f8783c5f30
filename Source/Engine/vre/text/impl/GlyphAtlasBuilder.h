#pragma once
#include <cstdint>
#include <string>

struct FT_LibraryRec_;

namespace Vra
{
    struct InternalTextAndFontData;
}

namespace Vra::impl
{
    // The CPU half of a font load: rasterises the characters 32 to 255 of one face into the
    // font's atlas pixels and fills its glyph table. Uploading the atlas is the caller's job.
    class GlyphAtlasBuilder
    {
    public:
        // aFont's pixel buffer holds whole zeroed rows of ATLAS_SIZE pixels, at most ATLAS_SIZE of
        // them, or none: it gains the zeroed rows the glyphs reach, so a small atlas never
        // touches the memory of a whole one.
        // someCharacters: the characters to place, in code order whatever their order here;
        // empty for all of 32 to 255. False when the face cannot be opened, sized or has no 'x'.
        static bool Build(FT_LibraryRec_* aLibrary, const std::string& aResolvedPath, uint32_t aSize,
                          uint8_t aBorder, InternalTextAndFontData& aFont, const std::string& someCharacters = {});
        // Cuts a built atlas down to the power-of-two corner its glyphs cover, with at least one
        // empty row and column beyond them for filtering, and sets the atlas size and the glyphs'
        // texture rectangles to match. The texels each glyph samples stay the same. Rows the
        // build never reached are zero.
        static void Trim(InternalTextAndFontData& aFont);
    };
}
