/*
 * Paints the game's gameplay sprites in code rather than loading them: a 4×4 sheet of a lantern
 * checkpoint breaking out of ice, a 4×4 sheet of a snow-cap mushroom squashing and bursting, six
 * snowflakes, six cave-dust motes, an icicle, the glow behind an ability pickup and the exit
 * marker. GameplaySpriteJobs pairs each output path with a flag and a painter. The two sheets hand
 * a per-frame function to PaintSheet; the other painters return a finished Image. Each painter
 * lays its shapes in order, so later fills sit over earlier ones. Every Random is built from a
 * fixed seed, so the same frame or kind always paints the same picture.
 */
#include "GameplaySprites.h"

#include "Noise.h"
#include "Palette.h"
#include "Shapes.h"
#include "SpriteSheet.h"

#include <cmath>

namespace ContentTool
{
    namespace
    {
        // Angles below are in radians for std::sin and std::cos, so a full turn is 2 * PI.
        constexpr float PI = 3.14159265f;

        // A lantern on a stone post, frozen in ice: the ice cracks (frames 1-6), bursts (7-10) and
        // the flame inside takes light (from 8; frames 11-15 flicker with rising sparks). The cell's
        // ground line is 0.8 of its height, where the game puts the sprite's pivot.
        void CheckpointFrame(Image& aCell, int aFrame, int)
        {
            // Design coordinates are laid out for a 256-wide cell; s rescales them to the real
            // width, and at() maps a design point, so at(128, 100) is the middle of a 256 cell
            // scaled by s.
            const float s = aCell.Width() / 256.0f;
            const auto at = [s](float aX, float aY) { return Vec2{aX * s, aY * s}; };
            // SmoothStep between frames 7 and 11 ramps the light from nothing to full, so the
            // glow, the glass and the flame stay unlit up to frame 7.
            const float lit = SmoothStep(7.0f, 11.0f, static_cast<float>(aFrame));
            // From frame 11 a sine of the frame number scales the glow and flame by 0.92 to 1.08,
            // so neighbouring frames differ.
            const float flicker = aFrame >= 11 ? 1.0f + 0.08f * std::sin(aFrame * 2.3f) : 1.0f;

            // The radius carries lit, so the glow has zero size before frame 8.
            Glow(aCell, at(128, 100), 120.0f * s * lit * flicker, WithAlpha(Palette::GOLD, 0.45f * lit));
            // The snow mound sits near y 207, just under the ground line at 0.8 of 256 (204.8).
            FillEllipse(aCell, at(128, 207), at(74, 14), Hex(0xdfeaf7));
            // The post spans x 113 to 143 (centre 128, half-width 15); the colour shades across
            // those 30 units.
            FillShape(aCell, Whole(aCell), [&](Vec2 p) { return RoundedBoxDistance(p, at(128, 168), at(15, 40), 5.0f * s); },
                      [&](Vec2 p) { return Mix(Hex(0x6d7286), Hex(0x434759), Clamp01((p.x - 113.0f * s) / (30.0f * s))); });
            FillShape(aCell, Whole(aCell), [&](Vec2 p) { return RoundedBoxDistance(p, at(128, 132), at(22, 6), 3.0f * s); },
                      [](Vec2) { return Hex(0x3b3f50); });
            // The lantern: an iron frame around a glass that glows once lit.
            FillShape(aCell, Whole(aCell), [&](Vec2 p) { return RoundedBoxDistance(p, at(128, 100), at(26, 28), 5.0f * s); },
                      [](Vec2) { return Hex(0x2a2630); });
            // The glass blends from dark blue when unlit to a gradient from light yellow at the
            // top to orange lower down, weighted by lit.
            FillShape(aCell, Whole(aCell), [&](Vec2 p) { return RoundedBoxDistance(p, at(128, 101), at(19, 21), 3.0f * s); },
                      [&](Vec2 p) { return Mix(Hex(0x39465e), Mix(Hex(0xffd27a), Hex(0xff9a3c), Clamp01((p.y - 80.0f * s) / (42.0f * s))), lit); });
            StrokeSegment(aCell, at(128, 112), at(128, 122), 1.6f * s, Hex(0x2a2630));
            // lit is zero through frame 7, so the flame is skipped until it is positive.
            if (lit > 0.0f)
            {
                const float height = 17.0f * s * lit * flicker;
                FillShape(aCell, Whole(aCell),
                          [&](Vec2 p) {
                              const Vec2 base = at(128, 112);
                              // t is how far up the flame a point is, from 0 at the base to 1 at
                              // twice height, the flame's full length.
                              const float t = Clamp01((base.y - p.y) / (height * 2.0f));
                              // The sine profile keeps the base narrow (sin 0.05), is widest
                              // part-way up and nearly closes at the tip (sin of about 3.04,
                              // roughly 0.1).
                              const float halfWidth = 8.0f * s * lit * std::sin(PI * std::pow(t, 0.6f) * 0.95f + 0.05f);
                              // Signed distance to the flame: the larger of the overshoot past
                              // halfWidth and the overshoot below the base or above the tip, so
                              // only points inside all three bounds come out negative.
                              return std::max(std::abs(p.x - base.x) - halfWidth, std::max(p.y - base.y, base.y - height * 2.0f - p.y));
                          },
                          [&](Vec2 p) { return Mix(Hex(0xfff3c0), Palette::EMBER, Clamp01((at(128, 112).y - p.y) / (34.0f * s))); });
            }
            // A dark roof, then a smaller snow cap drawn over it.
            FillPolygon(aCell, {at(94, 74), at(162, 74), at(128, 50)}, Hex(0x2a2630));
            FillPolygon(aCell, {at(100, 66), at(156, 66), at(128, 47)}, Hex(0xeef4fb));

            // Fixed seed: each frame number repeats the same draws, so a given frame always paints
            // the same cracks and shards.
            Random random(9u);
            // Frames 0 to 6 show the intact shell with cracks; frame 0 has no reach and so no
            // crack segments.
            if (aFrame <= 6)
            {
                const std::vector<Vec2> shell{at(128, 30), at(170, 62), at(174, 128), at(128, 146), at(82, 130), at(86, 60)};
                FillPolygon(aCell, shell, WithAlpha(Hex(0xbfe6f6), 0.55f));
                StrokeSegment(aCell, at(104, 50), at(96, 110), 2.5f * s, WithAlpha(Palette::WHITE, 0.6f));
                const float reach = aFrame / 6.0f;
                for (int crack = 0; crack < 7; ++crack)
                {
                    Vec2 point = at(128 + random.Range(-10.0f, 10.0f), 90 + random.Range(-10.0f, 10.0f));
                    float angle = random.Range(0.0f, 2.0f * PI);
                    // Segments per crack are int(reach * 5) capped at 4: frame 1 gives 0, frame 2
                    // gives 1, frame 3 gives 2, frame 4 gives 3, and frames 5 and 6 give 4.
                    for (int step = 0; step < 4 && step < static_cast<int>(reach * 5.0f); ++step)
                    {
                        angle += random.Range(-0.6f, 0.6f);
                        const Vec2 next = point + Vec2{std::cos(angle), std::sin(angle)} * (12.0f * s);
                        StrokeSegment(aCell, point, next, 1.2f * s, WithAlpha(Palette::WHITE, 0.9f));
                        point = next;
                    }
                }
            }
            else if (aFrame <= 11)
            {
                // t runs from 0.2 at frame 7 to 1.0 at frame 11, where shard alpha 0.85 * (1 - t)
                // reaches zero.
                const float t = (aFrame - 6) / 5.0f;
                // A white flash is painted only on the burst frame.
                if (aFrame == 7)
                {
                    Glow(aCell, at(128, 90), 90.0f * s, WithAlpha(Palette::WHITE, 0.7f));
                }
                for (int shard = 0; shard < 12; ++shard)
                {
                    const float angle = random.Range(0.0f, 2.0f * PI);
                    const float speed = random.Range(50.0f, 110.0f) * s;
                    // Each shard travels outward by speed * t and drops by 60 * s * t², so it
                    // falls in a curve.
                    const Vec2 centre = at(128, 90) + Vec2{std::cos(angle), std::sin(angle)} * (speed * t) + Vec2{0.0f, 60.0f * s * t * t};
                    const float spin = random.Range(-3.0f, 3.0f) * t;
                    const float size = random.Range(6.0f, 12.0f) * s;
                    std::vector<Vec2> piece;
                    for (int k = 0; k < 3; ++k)
                    {
                        // Three corners about 2.1 radians apart, the middle one turned a further
                        // 0.4, make an uneven triangle.
                        piece.push_back(centre + Rotate(Vec2{size, 0.0f}, spin + k * 2.1f + (k == 1 ? 0.4f : 0.0f)));
                    }
                    FillPolygon(aCell, piece, WithAlpha(Hex(0xd6f1fb), 0.85f * (1.0f - t)));
                }
            }
            // Sparks appear from frame 10 on, overlapping the last shard frames.
            if (aFrame >= 10)
            {
                for (int spark = 0; spark < 6; ++spark)
                {
                    // phase in [0, 1) sets each spark's rise from y 70 to y 10 (scaled); its alpha
                    // falls as it rises, and the frame term moves it along between frames.
                    const float phase = std::fmod(spark * 0.37f + aFrame * 0.19f, 1.0f);
                    const Vec2 point = at(128 + std::sin(spark * 2.0f + phase * 5.0f) * 14.0f, 70 - phase * 60.0f);
                    Glow(aCell, point, 6.0f * s, WithAlpha(Palette::GOLD, 0.9f * (1.0f - phase)));
                }
            }
        }

        // Draws a cap of radii aRadii around aCentre; aScale sizes the noise that edges the snow.
        void PaintCap(Image& aCell, Vec2 aCentre, Vec2 aRadii, float aScale)
        {
            const float rimY = aCentre.y + aRadii.y * 0.18f;
            // The dark underside ellipse sits at the rim line, 0.18 of the vertical radius below
            // the centre.
            FillEllipse(aCell, {aCentre.x, rimY}, {aRadii.x * 0.8f, aRadii.y * 0.22f}, Hex(0x1d3a55));
            // Taking the max with p.y - rimY clips the ellipse at the rim, so only the dome above
            // it is filled.
            FillShape(aCell, Whole(aCell), [&](Vec2 p) { return std::max(EllipseDistance(p, aCentre, aRadii), p.y - rimY); },
                      [&](Vec2 p) {
                          // down is 0 at the top of the cap and reaches 1 at 1.2 vertical radii
                          // below it.
                          const float down = Clamp01((p.y - (aCentre.y - aRadii.y)) / (aRadii.y * 1.2f));
                          Colour colour = Mix(Hex(0x5fd0ee), Hex(0x1f6d99), down);
                          // The reversed edges give snow where down is small, at the crown; the
                          // noise term moves the snow line by up to about 0.1 in down, varying
                          // along x only.
                          const float snow = SmoothStep(0.32f, 0.18f, down + (Fbm(p.x / (8.0f * aScale), 0.5f, 2, 5u) - 0.5f) * 0.2f);
                          return Mix(colour, Palette::SNOW, snow);
                      });
            // Spot positions are in units of the radii, so they stay on the cap as it squashes.
            const Vec2 spots[] = {{-0.45f, -0.1f}, {0.05f, -0.45f}, {0.5f, -0.05f}, {-0.15f, 0.05f}};
            for (const Vec2& spot : spots)
            {
                FillEllipse(aCell, aCentre + Vec2{spot.x * aRadii.x, spot.y * aRadii.y}, Vec2{aRadii.x * 0.1f, aRadii.y * 0.12f}, WithAlpha(Hex(0xe8fbff), 0.9f));
            }
        }

        // A bouncy snow-cap mushroom: it squashes and shrinks (frames 1-4, which also play backwards
        // as its regrowth), then bursts into spores (5-15) leaving its stump.
        void MushroomFrame(Image& aCell, int aFrame, int)
        {
            // Design units are for a 192 cell; ground at 154 lies on the 0.8 ground line (153.6).
            const float s = aCell.Width() / 192.0f;
            const float ground = 154.0f * s;
            const float centreX = 96.0f * s;
            FillEllipse(aCell, {centreX, ground + 2.0f * s}, {50.0f * s, 8.0f * s}, WithAlpha(Hex(0x9fb3cc), 0.7f));
            if (aFrame <= 4)
            {
                const float squash = aFrame / 4.0f;
                // Frame 4 gives scale 0.56 and squash 1, so sy = 0.56 * 0.75 = 0.42 and sx = 0.56
                // * 1.12 = 0.627; frame 0 is full size.
                const float scale = 1.0f - 0.11f * aFrame;
                const float sy = scale * (1.0f - 0.25f * squash);
                const float sx = scale * (1.0f + 0.12f * squash);
                FillShape(aCell, Whole(aCell),
                          [&](Vec2 p) { return RoundedBoxDistance(p, {centreX, ground - 26.0f * s * sy}, {12.0f * s * sx, 26.0f * s * sy}, 8.0f * s * sx); },
                          [&](Vec2 p) { return Mix(Hex(0xf2ead8), Hex(0xc8bca6), Clamp01((p.x - centreX + 12.0f * s) / (24.0f * s))); });
                PaintCap(aCell, {centreX, ground - 52.0f * s * sy}, {64.0f * s * sx, 44.0f * s * sy}, s);
                // Returning here keeps the stump, puffs and spores out of frames 0 to 4.
                return;
            }
            // t runs from 0 at frame 5 to 1 at frame 15.
            const float t = (aFrame - 5) / 10.0f;
            FillPolygon(aCell, {{centreX - 11.0f * s, ground}, {centreX + 11.0f * s, ground}, {centreX + 10.0f * s, ground - 22.0f * s},
                                {centreX + 3.0f * s, ground - 27.0f * s}, {centreX - 2.0f * s, ground - 21.0f * s}, {centreX - 9.0f * s, ground - 26.0f * s}},
                        Hex(0xd9cfba));
            // Each burst frame makes the same number of draws, so every puff and spore keeps its
            // direction and origin from frame to frame and only t moves it.
            Random random(31u);
            for (int puff = 0; puff < 7; ++puff)
            {
                const float angle = random.Range(0.0f, 2.0f * PI);
                // Puffs spread on a flattened ring (vertical 0.6) whose radius grows from 20 to 65
                // units, while their alpha fades as (1 - t)^1.5.
                const Vec2 centre = Vec2{centreX, ground - 55.0f * s} + Vec2{std::cos(angle), std::sin(angle) * 0.6f} * ((20.0f + 45.0f * t) * s);
                SoftDisc(aCell, centre, (18.0f + 26.0f * t) * s, WithAlpha(Hex(0xbfeaf5), 0.75f * std::pow(1.0f - t, 1.5f)));
            }
            for (int piece = 0; piece < 6; ++piece)
            {
                // Six cap pieces fan over angles from -0.1π to -0.9π, upward because y grows
                // downward.
                const float angle = -PI * (0.1f + 0.8f * piece / 5.0f);
                // Pieces fly out 70 * s * t and fall 90 * s * t²; their alpha Clamp01(1.6 * (1 -
                // t)) stays full until t = 0.375.
                const Vec2 centre = Vec2{centreX, ground - 55.0f * s} + Vec2{std::cos(angle), std::sin(angle)} * (70.0f * s * t) + Vec2{0.0f, 90.0f * s * t * t};
                FillEllipse(aCell, centre, Vec2{12.0f, 7.0f} * s, WithAlpha(Hex(0x3f9cc4), Clamp01(1.6f * (1.0f - t))));
            }
            for (int spore = 0; spore < 18; ++spore)
            {
                const Vec2 origin{centreX + random.Range(-50.0f, 50.0f) * s, ground - random.Range(30.0f, 80.0f) * s};
                // Spores drift up 50 * s over the burst and sway sideways by up to 6 * s.
                const Vec2 centre = origin + Vec2{std::sin(spore + t * 4.0f) * 6.0f * s, -50.0f * s * t};
                Glow(aCell, centre, 5.0f * s, WithAlpha(Hex(0xe6fcff), 0.9f * (1.0f - t)));
            }
        }

        // Kinds 1 to 5 each have a look; any other kind paints the glint, which the job list gets
        // with kind 6.
        Image Snowflake(int aKind)
        {
            Image image(128, 128);
            const Vec2 centre{64.0f, 64.0f};
            const Colour white = Palette::WHITE;
            switch (aKind)
            {
            case 1: // a soft out-of-focus flake
                FillBox(image, Whole(image), [&](Vec2 p) {
                    const float d = Length(p - centre) / 30.0f;
                    // A Gaussian blur of width 30, faded to zero between radius 50 and 62 so the
                    // picture's edge (radius 64) stays empty.
                    return WithAlpha(white, std::exp(-d * d) * SmoothStep(62.0f, 50.0f, Length(p - centre)));
                });
                break;
            case 2: // a branching crystal
                Glow(image, centre, 60.0f, WithAlpha(white, 0.35f));
                for (int arm = 0; arm < 6; ++arm)
                {
                    const float angle = arm * PI / 3.0f;
                    const Vec2 direction{std::cos(angle), std::sin(angle)};
                    StrokeSegment(image, centre, centre + direction * 54.0f, 3.0f, white);
                    for (const float along : {0.45f, 0.72f})
                    {
                        const Vec2 root = centre + direction * (54.0f * along);
                        // Side branches sit at 45% and 72% of each 54-long arm, with lengths 16 *
                        // (1.1 - along): 10.4 and about 6.1, turned 1 radian either way.
                        const float length = 16.0f * (1.1f - along);
                        StrokeSegment(image, root, root + Rotate(direction, 1.0f) * length, 2.2f, white);
                        StrokeSegment(image, root, root + Rotate(direction, -1.0f) * length, 2.2f, white);
                    }
                }
                break;
            case 3: // a bright speck
                Glow(image, centre, 56.0f, WithAlpha(white, 0.6f));
                FillCircle(image, centre, 12.0f, white);
                break;
            case 4: // a plate crystal
            {
                std::vector<Vec2> plate;
                for (int i = 0; i < 6; ++i)
                {
                    plate.push_back(centre + Vec2{std::cos(i * PI / 3.0f), std::sin(i * PI / 3.0f)} * 50.0f);
                }
                Glow(image, centre, 62.0f, WithAlpha(white, 0.3f));
                FillPolygon(image, plate, WithAlpha(white, 0.55f));
                for (int i = 0; i < 6; ++i)
                {
                    StrokeSegment(image, centre, plate[i], 2.0f, white);
                    // (i + 1) % 6 links the last corner back to the first, closing the hexagon's
                    // outline.
                    StrokeSegment(image, plate[i], plate[(i + 1) % 6], 2.5f, white);
                }
                break;
            }
            case 5: // a clump of flakes
            {
                Random random(55u);
                for (int i = 0; i < 7; ++i)
                {
                    SoftDisc(image, centre + Vec2{random.Range(-26.0f, 26.0f), random.Range(-26.0f, 26.0f)}, random.Range(14.0f, 28.0f), WithAlpha(white, 0.8f), 0.2f);
                }
                break;
            }
            default: // a glint
                Sparkle(image, centre, 60.0f, white);
                break;
            }
            return image;
        }

        // Dust that hangs in the cave's air: small, dim, warm grey motes and grit without the flakes'
        // arms or sparkle, most of each picture empty, so that the cave never looks as if it snowed.
        Image CaveDust(int aKind)
        {
            // The same kind numbering as Snowflake, with the haze as the fallback for kind 6.
            Image image(128, 128);
            const Vec2 centre{64.0f, 64.0f};
            const Colour dust = Hex(0xd8cdbd);
            switch (aKind)
            {
            case 1: // an out-of-focus mote: a faint round blur
                FillBox(image, Whole(image), [&](Vec2 p) {
                    const float d = Length(p - centre) / 18.0f;
                    return WithAlpha(dust, 0.45f * std::exp(-d * d));
                });
                break;
            case 2: // a fleck of grit with a broken outline
            {
                Random random(21u);
                std::vector<Vec2> fleck;
                for (int i = 0; i < 7; ++i)
                {
                    const float angle = i * 2.0f * PI / 7.0f + random.Range(-0.3f, 0.3f);
                    fleck.push_back(centre + Vec2{std::cos(angle), std::sin(angle) * 0.7f} * random.Range(6.0f, 11.0f));
                }
                FillPolygon(image, fleck, WithAlpha(Hex(0xb9ad9c), 0.85f));
                break;
            }
            case 3: // a pale speck
                Glow(image, centre, 14.0f, WithAlpha(dust, 0.3f));
                FillCircle(image, centre, 3.5f, WithAlpha(dust, 0.8f));
                break;
            case 4: // a short drifting fibre
                StrokeSegment(image, centre + Vec2{-16.0f, 5.0f}, centre + Vec2{-3.0f, -2.0f}, 1.2f, WithAlpha(dust, 0.6f));
                StrokeSegment(image, centre + Vec2{-3.0f, -2.0f}, centre + Vec2{15.0f, 1.0f}, 1.2f, WithAlpha(dust, 0.6f));
                break;
            case 5: // a few fine specks together
            {
                Random random(57u);
                for (int i = 0; i < 6; ++i)
                {
                    FillCircle(image, centre + Vec2{random.Range(-22.0f, 22.0f), random.Range(-22.0f, 22.0f)}, random.Range(1.5f, 3.0f),
                               WithAlpha(dust, random.Range(0.5f, 0.8f)));
                }
                break;
            }
            default: // a thin, uneven puff of haze
                FillBox(image, Whole(image), [&](Vec2 p) {
                    const float d = Length(p - centre) / 34.0f;
                    const float haze = Fbm(p.x / 14.0f, p.y / 14.0f, 3, 91u);
                    // The noise through SmoothStep(0.35, 0.7) clears much of the puff, so it
                    // breaks up instead of forming a disc.
                    return WithAlpha(dust, 0.22f * std::exp(-d * d) * SmoothStep(0.35f, 0.7f, haze));
                });
                break;
            }
            return image;
        }

        // A long spike of ice under a lump of snow; its top edge is the object's anchor.
        Image Icicle()
        {
            Image image(128, 512);
            // The outline runs down the left edge from (14, 24), back up the right edge and closes
            // at (114, 24); both edges meet at the tip near (64, 508).
            std::vector<Vec2> spike{{14.0f, 24.0f}};
            for (int i = 1; i <= 12; ++i)
            {
                const float t = i / 12.0f;
                // The left edge bows in with t², and the wobble term fades to nothing at the tip.
                spike.push_back({14.0f + 50.0f * t * t + 4.0f * std::sin(t * 19.0f) * (1.0f - t), 24.0f + 484.0f * t});
            }
            for (int i = 11; i >= 1; --i)
            {
                const float t = i / 12.0f;
                // The right edge bows with t^1.6, so the spike leans slightly and is not
                // mirror-even.
                spike.push_back({114.0f - 50.0f * std::pow(t, 1.6f) + 3.0f * std::sin(t * 23.0f) * (1.0f - t), 24.0f + 484.0f * t});
            }
            spike.push_back({114.0f, 24.0f});
            // A dark rim, so that the pale ice reads against a pale sky and snow.
            FillShape(image, Whole(image), [&](Vec2 p) { return PolygonDistance(p, spike) - 7.0f; }, [](Vec2) { return Hex(0x1f3e63); });
            // The fill uses the plain distance, so the dark rim drawn first shows as a 7-unit band
            // outside it.
            FillShape(image, Whole(image), [&](Vec2 p) { return PolygonDistance(p, spike); },
                      [](Vec2 p) {
                          const float t = Clamp01(p.y / 512.0f);
                          Colour colour = Mix(WithAlpha(Hex(0xe6f6fd), 0.95f), WithAlpha(Hex(0x9fd6ee), 0.85f), t);
                          // A narrow Gaussian stripe near x = 40 + 20t gives the bright streak
                          // down the ice.
                          const float highlight = std::exp(-std::pow((p.x - (40.0f + 20.0f * t)) / 7.0f, 2.0f));
                          const float shade = SmoothStep(64.0f, 110.0f, p.x + 30.0f * t);
                          colour = Mix(colour, WithAlpha(Hex(0x3f7fb0), colour.a), shade * 0.7f);
                          return Mix(colour, WithAlpha(Palette::WHITE, colour.a), highlight * 0.8f);
                      });
            // The snow lump's edge is roughened by noise, moving it up to about 5 units either
            // way.
            FillShape(image, Whole(image),
                      [](Vec2 p) { return EllipseDistance(p, {64.0f, 22.0f}, {62.0f, 20.0f}) + (Fbm(p.x / 9.0f, p.y / 9.0f, 3, 17u) - 0.5f) * 10.0f; },
                      [](Vec2 p) { return Mix(Palette::SNOW, Hex(0xc4d6ea), Clamp01((p.y - 10.0f) / 30.0f)); });
            return image;
        }

        // The ring behind an ability feather: a gold halo around a dark disc, so that the white
        // feather stands out on a pale sky as on a dark cave.
        Image PickupGlow()
        {
            Image image(256, 256);
            const Vec2 centre{128.0f, 128.0f};
            const Colour gold = Hex(0xffc940);
            Glow(image, centre, 128.0f, WithAlpha(gold, 0.8f));
            SoftDisc(image, centre, 100.0f, WithAlpha(Hex(0x1b2f5e), 0.8f), 0.8f);
            // abs(distance) - 6 makes a band 12 units wide centred on radius 98.
            FillShape(image, Whole(image), [&](Vec2 p) { return std::abs(CircleDistance(p, centre, 98.0f)) - 6.0f; },
                      [&](Vec2) { return gold; });
            for (int i = 0; i < 4; ++i)
            {
                // Sparkles sit at 45°, 135°, 225° and 315° on the gold ring.
                const float angle = PI / 4.0f + i * PI / 2.0f;
                Sparkle(image, centre + Vec2{std::cos(angle), std::sin(angle)} * 98.0f, 22.0f, Palette::WHITE);
            }
            return image;
        }

        // What stands at a level's way out: a post with a lit lantern on top and a red sign
        // whose white arrow points on; its foot is the bottom edge.
        Image ExitMarker()
        {
            Image image(256, 512);
            const Colour wood = Hex(0x4a3426);
            Glow(image, {128.0f, 92.0f}, 120.0f, WithAlpha(Hex(0xffd46b), 0.85f));
            // The post spans y 116 to 508 (centre 312, half-height 196), so its foot nearly
            // reaches the bottom edge.
            FillShape(image, Whole(image), [](Vec2 p) { return RoundedBoxDistance(p, {128.0f, 312.0f}, {13.0f, 196.0f}, 4.0f); },
                      [&](Vec2) { return wood; });
            // The lantern: a dark frame around a bright flame.
            FillShape(image, Whole(image), [](Vec2 p) { return RoundedBoxDistance(p, {128.0f, 92.0f}, {36.0f, 46.0f}, 8.0f); },
                      [](Vec2) { return Hex(0x2a1d16); });
            FillShape(image, Whole(image), [](Vec2 p) { return RoundedBoxDistance(p, {128.0f, 94.0f}, {26.0f, 34.0f}, 6.0f); },
                      [](Vec2 p) { return Mix(Hex(0xfff4c2), Hex(0xffb534), Clamp01((p.y - 70.0f) / 50.0f)); });
            // The sign: a red board with a white arrow pointing right.
            const std::vector<Vec2> board{{30.0f, 190.0f}, {196.0f, 190.0f}, {240.0f, 240.0f}, {196.0f, 290.0f}, {30.0f, 290.0f}};
            // The outline grows the board 3 units and the fill shrinks it 4, leaving a dark border
            // 7 units wide.
            FillShape(image, Whole(image), [&](Vec2 p) { return PolygonDistance(p, board) - 3.0f; }, [](Vec2) { return Hex(0x2a1d16); });
            FillShape(image, Whole(image), [&](Vec2 p) { return PolygonDistance(p, board) + 4.0f; }, [](Vec2) { return Hex(0xc8343a); });
            // The arrow's shaft runs from x 60 to 150 and its head ends at (200, 240), inside the
            // board's point at x 240.
            const std::vector<Vec2> arrow{{60.0f, 228.0f}, {150.0f, 228.0f}, {150.0f, 208.0f}, {200.0f, 240.0f},
                                          {150.0f, 272.0f}, {150.0f, 252.0f}, {60.0f, 252.0f}};
            FillPolygon(image, arrow, Palette::WHITE);
            return image;
        }
    }

    std::vector<SpriteJob> GameplaySpriteJobs()
    {
        // Each sheet paints 16 cells of the given size with its frame function; the other painters
        // return whole images.
        std::vector<SpriteJob> jobs = {
            {"sprites/A_checkpointBreak.dds", true, [] { return PaintSheet(4, 4, 256, 256, CheckpointFrame); }},
            {"sprites/A_mushroomBreak.dds", false, [] { return PaintSheet(4, 4, 192, 192, MushroomFrame); }},
            {"sprites/S_VFX_Icicle.dds", true, Icicle},
            {"sprites/S_VFX_PickupGlow.dds", true, PickupGlow},
            {"sprites/parallax/S_PX_Exit_Marker.dds", true, ExitMarker},
        };
        // The names pad with a fixed "00", so kind 1 becomes S_VFX_SnowFlake_001.dds; only
        // single-digit kinds give three-digit names.
        for (int kind = 1; kind <= 6; ++kind)
        {
            jobs.push_back({"sprites/S_VFX_SnowFlake_00" + std::to_string(kind) + ".dds", true, [kind] { return Snowflake(kind); }});
            jobs.push_back({"sprites/S_VFX_CaveDust_00" + std::to_string(kind) + ".dds", true, [kind] { return CaveDust(kind); }});
        }
        return jobs;
    }
}
