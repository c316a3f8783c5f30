/*
 * Renders the wanted characters from 32 to 255 of a font face with FreeType into a 1024-pixel-wide
 * atlas, filling rows left to right. It records each glyph's atlas rectangle, size, advance and
 * bearings in the font's table. Build opens and sizes the face and hands each character to
 * PlaceCharacter with one shared Pen. A positive border writes a black stroked outline first and
 * the white fill over it. myAtlasPixels grows only by the rows glyphs reach. Trim must follow
 * Build, since it reads those rectangles to cut the atlas to power-of-two sides and rescale them.
 */
#include "text/impl/GlyphAtlasBuilder.h"

#include "Assert.h"
#include "text/InternalTextAndFontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <limits>
#include <memory>

namespace Vra::impl
{
    namespace
    {
        // Glyphs start 2 pixels in from the top and left edges and are kept 8 pixels apart; sizes
        // are in points at 100 dpi.
        constexpr int32_t ATLAS = static_cast<int32_t>(InternalTextAndFontData::ATLAS_SIZE);
        constexpr int32_t PEN_START = 2;
        constexpr int32_t GLYPH_GAP = 8;
        constexpr FT_ULong FIRST_CHARACTER = 32;
        constexpr FT_ULong LAST_CHARACTER = 255;
        constexpr FT_UInt DPI = 100;

        struct FaceCloser
        {
            void operator()(FT_Face aFace) const { FT_Done_Face(aFace); }
        };
        using FacePointer = std::unique_ptr<FT_FaceRec_, FaceCloser>;

        struct Pen
        {
            int32_t myX = PEN_START;
            int32_t myY = PEN_START;
            // Where the next row starts; raised by each placed glyph that has at least one bitmap
            // row.
            int32_t myNextRowY = 0;
        };

        struct Offset
        {
            int32_t myX = 0;
            int32_t myY = 0;
        };

        int16_t ToInt16(long aValue)
        {
            return static_cast<int16_t>(std::clamp<long>(aValue, std::numeric_limits<int16_t>::min(),
                                                         std::numeric_limits<int16_t>::max()));
        }

        uint8_t Intensity(const FT_Bitmap& aBitmap, uint32_t aX, uint32_t aY)
        {
            const unsigned char* row = aBitmap.buffer + static_cast<std::ptrdiff_t>(aY) * aBitmap.pitch;
            // Gray bitmaps give one byte per pixel. Mono ones give one bit, high bit first, so x =
            // 10 reads bit 0x20 of byte 1, and set bits map to 255. Any other mode reads as empty.
            switch (aBitmap.pixel_mode)
            {
            case FT_PIXEL_MODE_GRAY:
                return row[aX];
            case FT_PIXEL_MODE_MONO:
                return (row[aX >> 3] & (0x80 >> (aX & 7))) != 0 ? 0xFF : 0;
            default:
                return 0;
            }
        }

        // A bitmap whose first column (row) is empty is written one pixel further left (up).
        Offset TrimOffsets(const FT_Bitmap& aBitmap)
        {
            Offset offset;
            if (aBitmap.width == 0 || aBitmap.rows == 0)
            {
                return offset;
            }
            bool columnEmpty = true;
            // Each scan stops at the first lit pixel. A glyph with nothing in column 0 is shifted
            // one pixel left, so that blank column lands in the space before its slot.
            for (uint32_t y = 0; y < aBitmap.rows && columnEmpty; ++y)
            {
                columnEmpty = Intensity(aBitmap, 0, y) == 0;
            }
            bool rowEmpty = true;
            for (uint32_t x = 0; x < aBitmap.width && rowEmpty; ++x)
            {
                rowEmpty = Intensity(aBitmap, x, 0) == 0;
            }
            offset.myX = columnEmpty ? -1 : 0;
            offset.myY = rowEmpty ? -1 : 0;
            return offset;
        }

        // Calls aWrite(pixel, intensity) for every bitmap pixel that lands inside the atlas;
        // a stroke or trim offset may reach past an edge, and those pixels are dropped. The
        // atlas gains the zeroed rows the bitmap reaches.
        template <typename Write>
        void ForEachAtlasPixel(const FT_Bitmap& aBitmap, int32_t aLeft, int32_t aTop, std::vector<uint32_t>& somePixels,
                               Write&& aWrite)
        {
            // The bitmap's rows and columns that land inside, found once rather than per pixel.
            const int64_t firstX = std::max<int64_t>(0, -int64_t{aLeft});
            // Example: aLeft 1020 and a 10-pixel-wide bitmap give endX = min(10, 4) = 4, so only
            // bitmap columns 0 to 3 are written, to atlas columns 1020 to 1023.
            const int64_t endX = std::min<int64_t>(aBitmap.width, int64_t{ATLAS} - aLeft);
            const int64_t firstY = std::max<int64_t>(0, -int64_t{aTop});
            const int64_t endY = std::min<int64_t>(aBitmap.rows, int64_t{ATLAS} - aTop);
            // Grows only, never shrinks: aTop 40 with endY 20 needs 60 rows, or 61440 pixels, and
            // new pixels start at 0.
            if (firstY < endY && somePixels.size() < static_cast<size_t>(aTop + endY) * ATLAS)
            {
                somePixels.resize(static_cast<size_t>(aTop + endY) * ATLAS, 0);
            }
            for (int64_t y = firstY; y < endY; ++y)
            {
                uint32_t* atlasRow = somePixels.data() + (aTop + y) * ATLAS;
                for (int64_t x = firstX; x < endX; ++x)
                {
                    aWrite(atlasRow[aLeft + x], Intensity(aBitmap, static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
                }
            }
        }

        // The outline pass: black pixels whose alpha is the stroke, overwriting what was there.
        void WriteBorder(FT_Library aLibrary, FT_Face aFace, FT_ULong aCharacter, uint8_t aBorder, const Pen& aPen,
                         std::vector<uint32_t>& somePixels)
        {
            if (FT_Load_Char(aFace, aCharacter, FT_LOAD_NO_BITMAP) != 0)
            {
                return;
            }
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(aFace->glyph, &glyph) != 0)
            {
                return;
            }
            // Only an outline can be stroked; a bitmap glyph passed to the stroker as one would be misread.
            FT_Stroker stroker = nullptr;
            if (glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Stroker_New(aLibrary, &stroker) == 0)
            {
                // The radius goes in as 26.6 fixed point, so border 3 becomes 192, a 3-pixel
                // stroke radius.
                FT_Stroker_Set(stroker, static_cast<FT_Fixed>(aBorder) * 64, FT_STROKER_LINECAP_ROUND,
                               FT_STROKER_LINEJOIN_ROUND, 0);
                // With destroy set, each step replaces glyph with its result, so the one
                // FT_Done_Glyph below frees whichever glyph is current. StrokeBorder with inside
                // false keeps only the outer border.
                if (FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0 &&
                    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0)
                {
                    const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
                    const Offset trim = TrimOffsets(bitmap);
                    // Written at the pen itself, while the fill goes aBorder pixels further right
                    // and down, so the outer stroke surrounds it.
                    ForEachAtlasPixel(bitmap, aPen.myX + trim.myX, aPen.myY + trim.myY, somePixels,
                                      [](uint32_t& aPixel, uint8_t aValue) { aPixel = static_cast<uint32_t>(aValue) << 24; });
                }
                FT_Stroker_Done(stroker);
            }
            FT_Done_Glyph(glyph);
        }

        // The fill pass: white with the coverage as alpha, kept over the border's alpha.
        void WriteFill(const FT_Bitmap& aBitmap, uint8_t aBorder, const Pen& aPen, std::vector<uint32_t>& somePixels)
        {
            const Offset trim = TrimOffsets(aBitmap);
            ForEachAtlasPixel(aBitmap, aPen.myX + trim.myX + aBorder, aPen.myY + trim.myY + aBorder, somePixels,
                              [](uint32_t& aPixel, uint8_t aValue) {
                                  // Example: over a border pixel 0xFF000000, coverage 128 gives
                                  // red, green and blue 128 and alpha 255, an opaque grey
                                  // 0xFF808080. Over an empty pixel, coverage 200 gives
                                  // 0xC8C8C8C8.
                                  const uint32_t merged = aPixel | aValue;
                                  const uint32_t level = merged & 0xFF;
                                  const uint32_t green = ((merged >> 8) & 0xFF) | level;
                                  const uint32_t blue = ((merged >> 16) & 0xFF) | level;
                                  const uint32_t alpha = ((merged >> 24) & 0xFF) | level;
                                  aPixel = level | (green << 8) | (blue << 16) | (alpha << 24);
                              });
        }

        bool Fits(const Pen& aPen, int32_t aWidth, int32_t aHeight)
        {
            // Both the right and the bottom edge must stay within the 1024 side: pen y 1000 with
            // height 30 reaches 1030 and fails.
            return aPen.myX + aWidth <= ATLAS && aPen.myY + aHeight <= ATLAS;
        }

        GlyphRecord MakeRecord(const FT_GlyphSlot aSlot, int32_t aWidth, int32_t aHeight, const Pen& aPen)
        {
            constexpr float ATLAS_F = static_cast<float>(ATLAS);
            GlyphRecord record;
            // Pen position and size over 1024: pen (2, 2) with width 20 gives left 2 / 1024 and
            // right 22 / 1024, exact in float since 1024 is a power of two.
            record.myTextureRect[0] = static_cast<float>(aPen.myX) / ATLAS_F;
            record.myTextureRect[1] = static_cast<float>(aPen.myY) / ATLAS_F;
            record.myTextureRect[2] = static_cast<float>(aPen.myX + aWidth) / ATLAS_F;
            record.myTextureRect[3] = static_cast<float>(aPen.myY + aHeight) / ATLAS_F;
            record.myWidth = ToInt16(aWidth);
            record.myHeight = ToInt16(aHeight);
            // Advances are 26.6 fixed point; shifting by 6 floors them to whole pixels, so 832
            // gives 13.
            record.myAdvanceX = ToInt16(aSlot->advance.x >> 6);
            record.myAdvanceY = ToInt16(aSlot->advance.y >> 6);
            // Bearings come from the fill bitmap, while the width and height above also count both
            // borders.
            record.myLeftBearing = ToInt16(aSlot->bitmap_left);
            record.myTopBearing = ToInt16(aSlot->bitmap_top);
            return record;
        }

        void PlaceCharacter(FT_Library aLibrary, FT_Face aFace, FT_ULong aCharacter, uint8_t aBorder, Pen& aPen,
                            InternalTextAndFontData& aFont)
        {
            // A character that fails to load leaves its table entry and the pen unchanged.
            if (FT_Load_Char(aFace, aCharacter, FT_LOAD_RENDER) != 0)
            {
                return;
            }
            const int32_t twoBorders = 2 * static_cast<int32_t>(aBorder);
            const int32_t bitmapWidth = static_cast<int32_t>(aFace->glyph->bitmap.width);
            const int32_t bitmapRows = static_cast<int32_t>(aFace->glyph->bitmap.rows);
            // Example: pen x 1000, bitmap width 30 and no border reach 1030, so the glyph starts a
            // new row at PEN_START and myNextRowY.
            if (bitmapWidth + twoBorders + aPen.myX > ATLAS)
            {
                aPen.myX = PEN_START;
                aPen.myY = aPen.myNextRowY;
            }
            // Decided before the border pass, so a glyph that does not fit writes nothing at all.
            if (!Fits(aPen, bitmapWidth + twoBorders, bitmapRows + twoBorders))
            {
                return;
            }
            if (aBorder > 0)
            {
                // The border pass reloads the glyph as an outline; without it the slot still holds
                // the rendering above, and rendering it again would give the same bitmap.
                WriteBorder(aLibrary, aFace, aCharacter, aBorder, aPen, aFont.myAtlasPixels);
                if (FT_Load_Char(aFace, aCharacter, FT_LOAD_RENDER) != 0)
                {
                    return;
                }
            }
            const FT_Bitmap& bitmap = aFace->glyph->bitmap;
            const int32_t width = static_cast<int32_t>(bitmap.width) + twoBorders;
            const int32_t height = static_cast<int32_t>(bitmap.rows) + twoBorders;
            if (!Fits(aPen, width, height))
            {
                return;
            }
            const GlyphRecord record = MakeRecord(aFace->glyph, width, height, aPen);
            WriteFill(bitmap, aBorder, aPen, aFont.myAtlasPixels);
            // The border is counted in both gaps so that outlined glyphs never run into each other.
            if (bitmap.rows > 0)
            {
                // Example: pen y 2, height 20 and gap 8 raise myNextRowY to at least 29. A bitmap
                // with no rows leaves it as it is and only moves the pen right.
                aPen.myNextRowY = std::max(aPen.myNextRowY, aPen.myY + GLYPH_GAP + height - 1);
            }
            aPen.myX += width + GLYPH_GAP;
            // Written only once the glyph is placed; aCharacter is at most 255, well inside the
            // table.
            aFont.myGlyphs[aCharacter] = record;
        }
    }

    bool GlyphAtlasBuilder::Build(FT_LibraryRec_* aLibrary, const std::string& aResolvedPath, uint32_t aSize,
                                  uint8_t aBorder, InternalTextAndFontData& aFont, const std::string& someCharacters)
    {
        // myAtlasPixels must hold whole 1024-pixel rows and no more than the full atlas; a new
        // font's empty vector passes.
        CU_ASSERT(aFont.myAtlasPixels.size() % ATLAS == 0 && aFont.myAtlasPixels.size() <= static_cast<size_t>(ATLAS) * ATLAS);
        FT_Face rawFace = nullptr;
        if (aLibrary == nullptr || FT_New_Face(aLibrary, aResolvedPath.c_str(), 0, &rawFace) != 0)
        {
            return false;
        }
        const FacePointer face(rawFace);
        // The size goes in as 26.6 points at 100 dpi, so size 12 gives an em of about 16.7 pixels.
        // 'x' is loaded only to be measured.
        if (FT_Set_Char_Size(face.get(), static_cast<FT_F26Dot6>(aSize) * 64, 0, DPI, DPI) != 0 ||
            FT_Load_Char(face.get(), 'x', FT_LOAD_DEFAULT) != 0)
        {
            return false;
        }
        // A quarter of the width of 'x', in whole pixels.
        aFont.myExtraSpaceWidth = static_cast<int32_t>(face->glyph->metrics.width / 256);

        // Example: someCharacters "AB" wants only 65 and 66. Bytes below 32, such as a line feed,
        // are marked but never placed, since both loops start at 32.
        bool isWanted[LAST_CHARACTER + 1] = {};
        for (FT_ULong character = FIRST_CHARACTER; character <= LAST_CHARACTER; ++character)
        {
            isWanted[character] = someCharacters.empty();
        }
        for (const char character : someCharacters)
        {
            isWanted[static_cast<unsigned char>(character)] = true;
        }
        Pen pen;
        // Placement follows code point order, whatever order someCharacters lists them in, so
        // equal sets give equal atlases.
        for (FT_ULong character = FIRST_CHARACTER; character <= LAST_CHARACTER; ++character)
        {
            if (isWanted[character])
            {
                PlaceCharacter(aLibrary, face.get(), character, aBorder, pen, aFont);
            }
        }
        return true;
    }

    void GlyphAtlasBuilder::Trim(InternalTextAndFontData& aFont)
    {
        CU_ASSERT(aFont.myAtlasPixels.size() % ATLAS == 0 && aFont.myAtlasPixels.size() <= static_cast<size_t>(ATLAS) * ATLAS);
        // The rectangles hold pixel / ATLAS exactly; over another power of two they stay exact,
        // so every glyph samples the very texels it did in the whole atlas.
        int32_t right = 0;
        int32_t bottom = 0;
        // right and bottom are the pixel edges just past the farthest placed glyph; records with
        // zero width or height are skipped.
        for (const GlyphRecord& glyph : aFont.myGlyphs)
        {
            if (glyph.myWidth > 0 && glyph.myHeight > 0)
            {
                right = std::max(right, static_cast<int32_t>(glyph.myTextureRect[2] * static_cast<float>(ATLAS)));
                bottom = std::max(bottom, static_cast<int32_t>(glyph.myTextureRect[3] * static_cast<float>(ATLAS)));
            }
        }
        const auto sideFor = [](int32_t anExtent) {
            // One empty texel past the last glyph, as the whole atlas had.
            int32_t side = 4;
            // Example: right 300 doubles 4 up to 512, the first side above 300, and bottom 40
            // gives 64. With no glyphs at all, both stay 4.
            while (side < anExtent + 1 && side < ATLAS)
            {
                side *= 2;
            }
            return side;
        };
        const int32_t width = sideFor(right);
        const int32_t height = sideFor(bottom);
        if (width < ATLAS || height < ATLAS)
        {
            std::vector<uint32_t> trimmed(static_cast<size_t>(width) * height);
            const auto builtRows = static_cast<int32_t>(aFont.myAtlasPixels.size() / ATLAS);
            for (int32_t y = 0; y < std::min(height, builtRows); ++y)
            {
                std::copy_n(aFont.myAtlasPixels.begin() + static_cast<std::ptrdiff_t>(y) * ATLAS, width,
                            trimmed.begin() + static_cast<std::ptrdiff_t>(y) * width);
            }
            aFont.myAtlasPixels = std::move(trimmed);
            // Rectangles were fractions of 1024, so multiplying by 1024 / side re-expresses them
            // over the new side. For example, right 300 / 1024 times 2 is 300 / 512 in a 512-wide
            // atlas.
            const float widthScale = static_cast<float>(ATLAS) / static_cast<float>(width);
            const float heightScale = static_cast<float>(ATLAS) / static_cast<float>(height);
            for (GlyphRecord& glyph : aFont.myGlyphs)
            {
                glyph.myTextureRect[0] *= widthScale;
                glyph.myTextureRect[1] *= heightScale;
                glyph.myTextureRect[2] *= widthScale;
                glyph.myTextureRect[3] *= heightScale;
            }
        }
        else
        {
            // Both sides need the full 1024, so any unbuilt rows are padded with zeros to make the
            // pixel count match the upload's check.
            aFont.myAtlasPixels.resize(static_cast<size_t>(ATLAS) * ATLAS, 0);
        }
        aFont.myAtlasWidth = static_cast<uint32_t>(width);
        aFont.myAtlasHeight = static_cast<uint32_t>(height);
    }
}
