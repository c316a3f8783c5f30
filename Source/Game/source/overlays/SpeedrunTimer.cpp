/*
 * Shows the run time as nine separate texts, MM:SS.mmm, on a bar at the lower left, after an
 * optional 3, 2, 1 countdown drawn alone in the middle. Init registers the instance in
 * ourInstance; LayOutTexts then places the texts, and LayOutBar measures every glyph they could
 * ever show to size the bar. The static calls set flags on the registered instance. Update runs
 * the countdown first and only afterwards adds the step to the time, and ShowTime writes its
 * digits into the texts Render draws.
 */
#include "overlays/SpeedrunTimer.h"

#include "overlays/DrawSprite.h"
#include "overlays/ScreenOverlayScope.h"

#include "Engine.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

// Set by Init and cleared by the destructor of the instance it points at.
SpeedrunTimer* SpeedrunTimer::ourInstance = nullptr;

namespace
{
    constexpr const char* PLACEHOLDER_FONT = "Text/arial.ttf";
    constexpr float DIGIT_SPACING = 4.0f;
    constexpr float LEFT_MARGIN = 0.02f;
    constexpr float ROW_HEIGHT = 0.95f;
    // Slots of ':' and '.' among the nine texts; every other slot holds a digit.
    constexpr int COLON_INDEX = 2;
    constexpr int POINT_INDEX = 5;

    // Space between the digits' ink and the bar's edges, as a share of the ink's height.
    constexpr float BAR_PADDING = 0.2f;

    const char* SeparatorOrZero(int anIndex)
    {
        return anIndex == COLON_INDEX ? ":" : anIndex == POINT_INDEX ? "." : "0";
    }

    // What the text at anIndex can ever show: its separator or any digit.
    std::string_view CharactersOf(int anIndex)
    {
        return anIndex == COLON_INDEX ? ":" : anIndex == POINT_INDEX ? "." : "0123456789";
    }

    // The box of the pixels a text could light with any of someCharacters, relative to its
    // position (the baseline; y upward). Empty (top below bottom) without a font.
    struct InkBox
    {
        // Starting at the extremes lets the first glyph set every bound and leaves the box empty
        // when no glyph has ink.
        float myBottom = std::numeric_limits<float>::max();
        float myTop = std::numeric_limits<float>::lowest();
        float myRight = std::numeric_limits<float>::lowest();

        bool IsEmpty() const { return myTop < myBottom; }
    };

    InkBox InkOf(const Vra::Text& aText, std::string_view someCharacters)
    {
        InkBox box;
        const std::shared_ptr<Vra::InternalTextAndFontData>& font = aText.GetFont();
        if (!font)
        {
            return box;
        }
        const float scale = aText.GetScale();
        for (const char character : someCharacters)
        {
            // The font's glyph table is indexed by the character's byte value.
            const Vra::GlyphRecord& glyph = font->myGlyphs[static_cast<unsigned char>(character)];
            // Glyphs without a bitmap add nothing to the box.
            if (glyph.myWidth <= 0 || glyph.myHeight <= 0)
            {
                continue;
            }
            // A glyph's bitmap hangs down from its top bearing.
            box.myTop = std::max(box.myTop, static_cast<float>(glyph.myTopBearing) * scale);
            box.myBottom = std::min(box.myBottom, static_cast<float>(glyph.myTopBearing - glyph.myHeight) * scale);
            box.myRight = std::max(box.myRight, static_cast<float>(glyph.myLeftBearing + glyph.myWidth) * scale);
        }
        return box;
    }

    Vra::Vector2<std::uint32_t> WindowSize()
    {
        const Vra::Engine* const engine = Vra::Engine::GetInstance();
        return engine ? engine->GetConfiguration().myWindowSize : Vra::Vector2<std::uint32_t>{};
    }

    // All the timer ever shows: its texts' atlases hold these glyphs and no others.
    const std::string DIGIT_CHARACTERS = "0123456789:.";
    const std::string COUNTDOWN_CHARACTERS = "0123456789";
}

// Nine texts so LayOutTexts can assign each by index; LayOutTexts rebuilds them with FONT.
SpeedrunTimer::SpeedrunTimer()
    : myDigits(DIGIT_COUNT, Vra::Text(PLACEHOLDER_FONT, 14, 0, DIGIT_CHARACTERS)),
      myCountdownText(PLACEHOLDER_FONT, 14, 0, COUNTDOWN_CHARACTERS)
{
    myBarSprite.myPivot = { 0.0f, 0.5f };
}

SpeedrunTimer::~SpeedrunTimer()
{
    if (ourInstance == this)
    {
        ourInstance = nullptr;
    }
}

void SpeedrunTimer::Init()
{
    myIsRunning = false;
    myTime = 0.0f;
    myTextColor = { 1.0f, 1.0f, 1.0f, 1.0f };
    ourInstance = this;

    const Vra::Vector2<std::uint32_t> window = WindowSize();
    const float width = static_cast<float>(window.x);
    const float height = static_cast<float>(window.y);
    const float digitsWidth = LayOutTexts(width, height);

    if (Vra::Engine* const engine = Vra::Engine::GetInstance())
    {
        myBarSpriteData.myColorTexture = engine->GetTextureManager()->GetTexture(BAR_TEXTURE, Vra::TextureSrgbMode::ForceSrgb, false);
    }
    LayOutBar(width, height, digitsWidth);
    myBarSprite.myColor = { 1.0f, 1.0f, 1.0f, 1.0f };
}

void SpeedrunTimer::LayOutBar(float aWidth, float aHeight, float aDigitsWidth)
{
    // The bar backs every digit whatever it shows: from the left edge to past the widest last
    // digit, and from below the lowest to above the highest pixel any digit reaches.
    InkBox ink;
    // Each text is measured against every character it may show, not its current one, so the bar
    // need not change as the time runs.
    for (int index = 0; index < DIGIT_COUNT; ++index)
    {
        const Vra::Text& digit = myDigits[static_cast<std::size_t>(index)];
        const InkBox own = InkOf(digit, CharactersOf(index));
        if (own.IsEmpty())
        {
            continue;
        }
        const Vra::Vector2<float> position = digit.GetPosition();
        ink.myBottom = std::min(ink.myBottom, position.y + own.myBottom);
        ink.myTop = std::max(ink.myTop, position.y + own.myTop);
        ink.myRight = std::max(ink.myRight, position.x + own.myRight);
    }
    if (ink.IsEmpty())
    {
        // Nothing to show: a bar of no height where the digits would stand.
        ink = { aHeight * ROW_HEIGHT, aHeight * ROW_HEIGHT, aWidth * LEFT_MARGIN + aDigitsWidth };
    }
    // Example: ink from 1020 to 1044 gives padding 4.8, a bar centred at 1032 and 33.6 high,
    // reaching 4.8 past the rightmost ink; the left-middle pivot anchors it at the screen's left
    // edge.
    const float padding = (ink.myTop - ink.myBottom) * BAR_PADDING;
    myBarSprite.myPivot = { 0.0f, 0.5f };
    myBarSprite.myPosition = { 0.0f, (ink.myBottom + ink.myTop) * 0.5f };
    myBarSprite.mySize = { ink.myRight + padding, ink.myTop - ink.myBottom + 2.0f * padding };
}

// Each text is rebuilt, so the digits return to "0" and the countdown text to empty until the next
// running Update writes them.
float SpeedrunTimer::LayOutTexts(float aWidth, float aHeight)
{
    float x = 0.0f;
    for (int index = 0; index < DIGIT_COUNT; ++index)
    {
        // Minutes and seconds large, milliseconds small.
        Vra::Text digit(FONT, index <= POINT_INDEX ? 24 : 14, 0, DIGIT_CHARACTERS);
        digit.SetText(SeparatorOrZero(index));
        // Texts stand side by side from 2 % of the width on the row at 95 % of the height; x
        // advances by each one's width showing "0" or its separator, plus DIGIT_SPACING.
        digit.SetPosition({ aWidth * LEFT_MARGIN + x, aHeight * ROW_HEIGHT });
        digit.SetColor(myTextColor);
        x += digit.GetWidth() + DIGIT_SPACING;
        myDigits[static_cast<std::size_t>(index)] = digit;
    }
    myCountdownText = Vra::Text(FONT, 96, 0, COUNTDOWN_CHARACTERS);
    myCountdownText.SetPosition({ aWidth * 0.5f, aHeight * 0.5f });
    myCountdownText.SetColor(myTextColor);
    // Includes the spacing after the last text; LayOutBar uses it only when no glyph has ink.
    return x;
}

void SpeedrunTimer::Start(bool aWithCountdown)
{
    if (ourInstance)
    {
        ourInstance->myIsRunning = true;
        ourInstance->myTime = 0.0f;
        ourInstance->myCountdown = aWithCountdown ? COUNTDOWN : 0.0f;
    }
}

void SpeedrunTimer::Stop()
{
    if (ourInstance)
    {
        ourInstance->myIsRunning = false;
    }
}

void SpeedrunTimer::SetPaused(bool anIsPaused)
{
    if (ourInstance)
    {
        // While paused, Update returns before both the countdown and the time.
        ourInstance->myIsPaused = anIsPaused;
    }
}

void SpeedrunTimer::SetDisplayActive(bool anIsActive)
{
    if (ourInstance)
    {
        ourInstance->myIsDisplayActive = anIsActive;
    }
}

// Only the option; Render also needs a running timer and an active display.
bool SpeedrunTimer::IsVisible()
{
    return ourInstance && ourInstance->myIsVisibleOption;
}

void SpeedrunTimer::ToggleVisible()
{
    if (ourInstance)
    {
        ourInstance->myIsVisibleOption = !ourInstance->myIsVisibleOption;
    }
}

void SpeedrunTimer::SetScreenSize(float aWidth, float aHeight)
{
    if (!ourInstance)
    {
        return;
    }
    // The bar follows the digits, which move with the screen's width.
    const float digitsWidth = ourInstance->LayOutTexts(aWidth, aHeight);
    // The rebuilt digits show 00:00.000 until the next running Update; the bar is measured from
    // their new positions.
    ourInstance->LayOutBar(aWidth, aHeight, digitsWidth);
}

void SpeedrunTimer::Update()
{
    const Vra::Engine* const engine = Vra::Engine::GetInstance();
    Update(engine ? engine->GetDeltaTime() : 0.0f);
}

void SpeedrunTimer::Update(float aDeltaTime)
{
    if (!myIsRunning || myIsPaused)
    {
        return;
    }
    if (myCountdown > 0.0f)
    {
        // 3, 2, 1, each shrinking from 1.5 towards 1.0 during its second; the time waits.
        myCountdown -= aDeltaTime;
        // With 2.9 left it shows "3" at scale 1.05, with 2.1 left "3" at 1.45; the scale grows
        // through each second and falls back at the next. The step that ends the countdown adds
        // nothing to the time.
        const float whole = std::trunc(myCountdown);
        myCountdownText.SetText(std::to_string(static_cast<int>(whole) + 1));
        myCountdownText.SetScale((1.0f - (myCountdown - whole)) * 0.5f + 1.0f);
        return;
    }
    // 5999.999 s is 99:59.999, the most two minute digits can show.
    myTime = std::clamp(myTime + aDeltaTime, 0.0f, MAX_TIME);
    ShowTime();
}

void SpeedrunTimer::ShowTime()
{
    // Example: 75.25 s gives 1 minute, 15 seconds and 250 ms, shown as 01:15.250; the separator
    // slots of values are unused.
    const int seconds = static_cast<int>(myTime);
    const int minutes = seconds / 60;
    const int secondsOfMinute = seconds % 60;
    const int milliseconds = static_cast<int>(myTime * 1000.0f) % 1000;
    const int values[DIGIT_COUNT] = { minutes / 10, minutes % 10, 0, secondsOfMinute / 10, secondsOfMinute % 10, 0,
                                      milliseconds / 100, (milliseconds / 10) % 10, milliseconds % 10 };
    for (int index = 0; index < DIGIT_COUNT; ++index)
    {
        const bool isSeparator = index == COLON_INDEX || index == POINT_INDEX;
        myDigits[static_cast<std::size_t>(index)].SetText(isSeparator ? SeparatorOrZero(index) : std::to_string(values[index]));
    }
}

std::string SpeedrunTimer::GetDisplayedTime() const
{
    std::string shown;
    for (const Vra::Text& digit : myDigits)
    {
        shown += digit.GetString();
    }
    return shown;
}

void SpeedrunTimer::Render()
{
    if (!myIsRunning || !myIsDisplayActive || !myIsVisibleOption)
    {
        return;
    }
    const ScreenOverlayScope overlay;
    if (!overlay)
    {
        return;
    }
    // While the countdown lasts, only its number is drawn.
    if (myCountdown > 0.0f)
    {
        myCountdownText.Render();
        return;
    }
    // Bar first, so the digits lie over it.
    DrawSprite(overlay.GetSpriteDrawer(), myBarSpriteData, myBarSprite);
    for (const Vra::Text& digit : myDigits)
    {
        digit.Render();
    }
}
