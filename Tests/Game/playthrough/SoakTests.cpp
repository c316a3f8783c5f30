// The whole game played for a long time with random keys and gamepads: the menus, the levels,
// pauses, deaths, pads plugged in and pulled out. It fails on an assertion, a crash, or resident
// memory that keeps growing once a tour has loaded every level and shown every screen.
//
// VRA_SOAK_FRAMES sets the frames (100,000 unless set), VRA_SOAK_SEED the seed of the input; the
// seed is printed first, so a failure can be played again.
#include "ContentGame.h"
#include "VirtualPad.h"

#include "screens/CreditsState.h"
#include "screens/LevelSelectState.h"
#include "screens/OptionsState.h"
#include "screens/PauseState.h"
#include "shell/Go.h"

#include "window/VirtualKeys.h"

#include "Assert.h"
#include "Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <typeinfo>
#include <random>
#include <unistd.h>
#include <malloc.h>

namespace
{
    using namespace ContentGame;
    using TestSupport::VirtualPad;

    // Used when VRA_SOAK_FRAMES is missing or does not parse to a positive number.
    constexpr long DEFAULT_FRAMES = 100000;
    // Resident memory is read this often after the tour.
    constexpr long SAMPLE_EVERY = 50;
    // The last quarter's peak of resident memory may exceed the first quarter's peak by at most
    // this fraction: a first peak of 500 MiB allows a last peak of up to 525 MiB.
    constexpr double MOST_GROWTH = 0.05;
    // From this many frames on, a growing resident memory fails the run.
    constexpr long LONG_RUN_FRAMES = 20000;
    // 4 MiB. A reading this much above the one taken SAMPLE_EVERY frames earlier is only reported
    // as a jump; it never fails the run.
    constexpr std::size_t JUMP_BYTES = 4 * 1048576;

    // std::atol gives 0 for text that is not a number, so "abc", "0" and "-5" all fall back to
    // DEFAULT_FRAMES, while "500" plays 500 frames.
    long FramesToPlay()
    {
        const char* text = std::getenv("VRA_SOAK_FRAMES");
        return text != nullptr && std::atol(text) > 0 ? std::atol(text) : DEFAULT_FRAMES;
    }

    // A set seed is read as a decimal number, so text with no leading digits gives seed 0. Without
    // one, two draws of std::random_device are combined, the first shifted into the upper 32 bits
    // and the second ORed into the lower bits.
    std::uint64_t Seed()
    {
        if (const char* text = std::getenv("VRA_SOAK_SEED"))
        {
            return std::strtoull(text, nullptr, 10);
        }
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) | device();
    }

    // The second field of /proc/self/statm is the resident size in pages. The result is 0 when the
    // file cannot be opened or read, which a jump or peak comparison then counts as a real
    // reading.
    std::size_t ResidentBytes()
    {
        std::FILE* file = std::fopen("/proc/self/statm", "r");
        unsigned long size = 0;
        unsigned long resident = 0;
        if (file != nullptr)
        {
            // fscanf may fill the first field and stop, so resident is reset to be sure a partial
            // read counts as 0.
            if (std::fscanf(file, "%lu %lu", &size, &resident) != 2)
            {
                resident = 0;
            }
            std::fclose(file);
        }
        // Pages times the page size: for example, 100,000 resident pages of 4096 bytes give
        // 409,600,000 bytes.
        return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    }

    // The game's log, dropped but for its last lines and its warnings and errors: a long run logs
    // far more than is worth keeping, or showing.
    class LogTail
    {
    public:
        // The subscription's callback captures this, so the object must stay where it was built;
        // that is why copying is deleted below.
        LogTail()
            : mySubscription([this](CommonUtilities::LogSeverity aSeverity, std::string_view aLine) { Keep(aSeverity, aLine); },
                             CommonUtilities::LogEcho::Silent)
        {
        }
        // A copy would carry a callback that still points at the original object.
        LogTail(const LogTail&) = delete;
        LogTail& operator=(const LogTail&) = delete;

        // Takes the lock because Keep may change the deque at the same time from whatever thread
        // logs.
        std::string LastLines() const
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            std::string text;
            for (const std::string& line : myLines)
            {
                text += line + "\n";
            }
            return text;
        }

        // Each warning or error, with how often it came.
        std::map<std::string, int> Problems() const
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            return myProblems;
        }

    private:
        // Every line goes into the tail. A line of any severity other than Information is also
        // counted under its severity name plus its text, so a warning repeated 1000 times is one
        // entry with the count 1000. The oldest line is dropped once there are more than
        // KEPT_LINES.
        void Keep(CommonUtilities::LogSeverity aSeverity, std::string_view aLine)
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            if (aSeverity != CommonUtilities::LogSeverity::Information)
            {
                ++myProblems[std::string(CommonUtilities::GetLogSeverityName(aSeverity)) + ": " + std::string(aLine)];
            }
            myLines.emplace_back(aLine);
            if (myLines.size() > KEPT_LINES)
            {
                myLines.pop_front();
            }
        }

        // The tail printed with an assertion, so the last 40 lines logged.
        static constexpr std::size_t KEPT_LINES = 40;
        // Mutable so that the const readers LastLines and Problems can still lock it.
        mutable std::mutex myMutex;
        std::deque<std::string> myLines;
        std::map<std::string, int> myProblems;
        // Last, so that it ends before what it keeps goes away.
        CommonUtilities::LogSubscription mySubscription;
    };

    // What a player holds for a while: keys, and the pad in use.
    struct Action
    {
        // How many frames the keys and the pad stay as they are before the next action is drawn.
        int myFrames = 1;
        // Platform virtual-key codes; PressKeys turns them into SDL keycodes through SdlKeyOf.
        std::set<int> myKeys;
        // Sent to the plugged pads only when myUsesPad is set; otherwise the pads get an empty
        // state.
        Platform::GamepadState myPad;
        bool myUsesPad = false;
    };

    // Where the player is, for what it does next.
    enum class Place
    {
        Level,
        // Any other screen, with ordinary chances for the confirm button.
        Menu,
        // The main menu with "EXIT" selected: choosing it ends the game.
        MenuOnExit,
        // The options with full screen selected. The soak leaves the window's size alone: full
        // screen is the headless display's 1024 x 768, where every frame takes ten times as long.
        MenuOnFullscreen,
    };

    // Random input, biased toward what a player does: in a level right more than left, jumps and
    // dashes often, now and then a pause; in a menu a move, a choice or a step back, seldom the
    // choice that ends the game. Half the time on the pad, half on the keys.
    class RandomPlayer
    {
    public:
        // The same seed gives the same sequence of draws. Since Next depends on the Place, a
        // replay matches only as long as the game reaches the same places in the same frames.
        explicit RandomPlayer(std::uint64_t aSeed) : myRandom(aSeed) {}

        // Each call draws in a fixed order: pad or keys, then the duration, then one chance per
        // table entry in table order, then the sticks and triggers. Adding, removing or reordering
        // an entry changes every later action for a given seed.
        Action Next(Place aPlace)
        {
            Action action;
            action.myUsesPad = Chance(0.5);
            if (aPlace == Place::Level)
            {
                // In a level, 10% of actions are held for 40 to 240 frames and the rest for 1 to
                // 40.
                action.myFrames = Chance(0.1) ? Between(40, 240) : Between(1, 40);
                if (action.myUsesPad)
                {
                    Platform::GamepadState& pad = action.myPad;
                    // Each button is pressed independently with its chance, so buttons combine;
                    // for example A together with the right shoulder comes with probability 0.3 ×
                    // 0.12 = 0.036.
                    const std::pair<std::uint16_t, double> buttons[] = {
                        { Platform::GAMEPAD_A, 0.3 },  { Platform::GAMEPAD_X, 0.1 },  { Platform::GAMEPAD_Y, 0.05 },
                        { Platform::GAMEPAD_B, 0.05 }, { Platform::GAMEPAD_RIGHT_SHOULDER, 0.12 }, { Platform::GAMEPAD_START, 0.03 },
                        { Platform::GAMEPAD_DPAD_LEFT, 0.05 }, { Platform::GAMEPAD_DPAD_RIGHT, 0.05 }, { Platform::GAMEPAD_BACK, 0.02 },
                    };
                    AddButtons(pad, buttons);
                    // Stick(0.5, 0.2) tilts the left stick fully right for rolls below 0.5, fully
                    // left below 0.7, to a random value below 0.8, and leaves it centred
                    // otherwise.
                    pad.myThumbLeftX = Stick(0.5, 0.2);
                    pad.myThumbLeftY = Stick(0.05, 0.05);
                    pad.myThumbRightX = Stick(0.05, 0.05);
                    pad.myThumbRightY = Stick(0.05, 0.05);
                    // In 5% of pad actions a trigger gets a random pull from 0 to 255. The value
                    // is drawn only after the chance succeeds, so a released trigger consumes one
                    // draw and a pulled one two.
                    pad.myLeftTrigger = Chance(0.05) ? static_cast<std::uint8_t>(Between(0, 255)) : 0;
                    pad.myRightTrigger = Chance(0.05) ? static_cast<std::uint8_t>(Between(0, 255)) : 0;
                }
                else
                {
                    // Right and left are drawn independently, so both are held together in about
                    // 0.5 × 0.2 = 10% of key actions.
                    const std::pair<int, double> keys[] = {
                        { Platform::VK_RIGHT, 0.5 }, { Platform::VK_LEFT, 0.2 }, { Platform::VK_UP, 0.05 },  { Platform::VK_DOWN, 0.05 },
                        { 'Z', 0.3 },                { 'X', 0.1 },               { 'C', 0.12 },              { Platform::VK_SPACE, 0.05 },
                        { Platform::VK_RETURN, 0.02 }, { Platform::VK_ESCAPE, 0.03 },
                    };
                    AddKeys(action, keys);
                }
                return action;
            }

            // A press in a menu lasts a few frames; sometimes the player waits, or holds a move.
            action.myFrames = Chance(0.2) ? Between(20, 120) : Between(2, 12);
            // The chance of A or Return. It is 0.01 with EXIT selected, so the game ends seldom,
            // and 0 with full screen selected, so neither of those two confirms is ever pressed
            // there; otherwise it is 0.2.
            const double choose = aPlace == Place::MenuOnExit ? 0.01 : aPlace == Place::MenuOnFullscreen ? 0.0 : 0.2;
            if (action.myUsesPad)
            {
                const std::pair<std::uint16_t, double> buttons[] = {
                    { Platform::GAMEPAD_A, choose },         { Platform::GAMEPAD_START, 0.05 },      { Platform::GAMEPAD_B, 0.02 },
                    { Platform::GAMEPAD_DPAD_UP, 0.15 },     { Platform::GAMEPAD_DPAD_DOWN, 0.2 },   { Platform::GAMEPAD_DPAD_LEFT, 0.1 },
                    { Platform::GAMEPAD_DPAD_RIGHT, 0.1 },
                };
                AddButtons(action.myPad, buttons);
                action.myPad.myThumbLeftY = Stick(0.1, 0.1);
                action.myPad.myThumbLeftX = Stick(0.05, 0.05);
            }
            else
            {
                const std::pair<int, double> keys[] = {
                    { Platform::VK_RETURN, choose }, { Platform::VK_ESCAPE, 0.05 }, { Platform::VK_UP, 0.15 },   { Platform::VK_DOWN, 0.2 },
                    { Platform::VK_LEFT, 0.1 },      { Platform::VK_RIGHT, 0.1 },   { 'Z', 0.02 },               { Platform::VK_SPACE, 0.02 },
                };
                AddKeys(action, keys);
            }
            return action;
        }

        // Uniform on [0, 1) compared with less-than: a chance of 0 is never taken and a chance of
        // 1 always is.
        bool Chance(double aChance) { return std::uniform_real_distribution<double>(0.0, 1.0)(myRandom) < aChance; }
        // Both ends are included: Between(1, 40) can return both 1 and 40.
        int Between(int aLow, int aHigh) { return std::uniform_int_distribution<int>(aLow, aHigh)(myRandom); }

    private:
        // ORs each chosen mask into the buttons already set, so it adds buttons and never clears
        // one.
        template <std::size_t COUNT>
        void AddButtons(Platform::GamepadState& aPad, const std::pair<std::uint16_t, double> (&someButtons)[COUNT])
        {
            for (const auto& [mask, chance] : someButtons)
            {
                aPad.myButtons = static_cast<std::uint16_t>(aPad.myButtons | (Chance(chance) ? mask : 0));
            }
        }

        // Keys go into a set, so a key chosen twice is held only once.
        template <std::size_t COUNT>
        void AddKeys(Action& anAction, const std::pair<int, double> (&someKeys)[COUNT])
        {
            for (const auto& [key, chance] : someKeys)
            {
                if (Chance(chance))
                {
                    anAction.myKeys.insert(key);
                }
            }
        }

        // Splits one roll into bands. Stick(0.05, 0.05) gives full positive below 0.05, full
        // negative below 0.1, a random value below 0.2 (drawn only in that band), and centre in
        // the other 80%.
        std::int16_t Stick(double aFullPositive, double aFullNegative)
        {
            const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(myRandom);
            if (roll < aFullPositive)
            {
                return 32767;
            }
            if (roll < aFullPositive + aFullNegative)
            {
                return -32768;
            }
            return roll < aFullPositive + aFullNegative + 0.1 ? static_cast<std::int16_t>(Between(-32768, 32767)) : 0;
        }

        std::mt19937_64 myRandom;
    };

    // Named keys map one to one. Anything else is taken as an uppercase letter and offset from
    // SDLK_a, so 'Z' becomes SDLK_a + 25, which is SDLK_z, and 'C' becomes SDLK_c.
    SDL_Keycode SdlKeyOf(int aKey)
    {
        switch (aKey)
        {
        case Platform::VK_LEFT: return SDLK_LEFT;
        case Platform::VK_RIGHT: return SDLK_RIGHT;
        case Platform::VK_UP: return SDLK_UP;
        case Platform::VK_DOWN: return SDLK_DOWN;
        case Platform::VK_SPACE: return SDLK_SPACE;
        case Platform::VK_RETURN: return SDLK_RETURN;
        case Platform::VK_ESCAPE: return SDLK_ESCAPE;
        default: return SDLK_a + (aKey - 'A');
        }
    }

    // The game as the executable runs it: window messages reach the program's own input
    // handler through its message handler, pads come through SDL.
    class GameSoak : public ContentGameTest
    {
    protected:
        void ConfigureEngine(Vra::EngineConfiguration& aConfiguration) override { aConfiguration.myMessageCallback = &HandleWindowMessage; }

        // The runner was built on *mySoakWorld, so it goes first, then the world, and only then
        // the base fixture's teardown.
        void TearDown() override
        {
            myRunner.reset();
            mySoakWorld.reset();
            ContentGameTest::TearDown();
        }

        // The old runner is dropped before the world is replaced, so it never refers to a
        // destroyed world. The new world starts at the main menu and the runner drives it from
        // there.
        void NewGame()
        {
            myRunner.reset();
            mySoakWorld = std::make_unique<GameWorld>();
            mySoakWorld->InitMainMenu(GetInputHandler());
            myRunner = std::make_unique<TrackRunner>(*mySoakWorld, GetInputHandler());
        }

        // Keys go down and up as SDL events to the game's window; the message pump of the
        // engine's next begin-frame turns them into window messages.
        void PressKeys(const std::set<int>& someKeys)
        {
            SDL_Window* window = static_cast<SDL_Window*>(*Vra::Engine::GetInstance()->GetConfiguration().myWindowHandle);
            const auto send = [window](int aKey, bool anIsDown) {
                SDL_Event event{};
                event.type = anIsDown ? SDL_KEYDOWN : SDL_KEYUP;
                event.key.windowID = SDL_GetWindowID(window);
                event.key.state = anIsDown ? SDL_PRESSED : SDL_RELEASED;
                event.key.keysym.sym = SdlKeyOf(aKey);
                event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
                SDL_PushEvent(&event);
            };
            // Up events come first and down events after. A key in both sets gets no event, so a
            // held key is never pressed again. For example, held {Right, Z} and wanted {Right, X}
            // send Z up, then X down.
            for (int key : myHeldKeys)
            {
                if (!someKeys.contains(key))
                {
                    send(key, false);
                }
            }
            for (int key : someKeys)
            {
                if (!myHeldKeys.contains(key))
                {
                    send(key, true);
                }
            }
            // The next call compares against this, and PressKeys({}) releases everything the test
            // still holds.
            myHeldKeys = someKeys;
        }

        // The runner's top screen, or nullptr when that screen is of another type.
        template <typename Screen>
        Screen* Top() const
        {
            return dynamic_cast<Screen*>(myRunner->TopScreen());
        }

        // Frames without keys until aCondition holds; false (and a failure naming aWhat) when it
        // does not within aMostFrames.
        bool Until(const std::function<bool()>& aCondition, const std::string& aWhat, int aMostFrames = 1200)
        {
            // Releases every key, so the wait runs with no input from the keyboard.
            PressKeys({});
            // Stops at aMostFrames, as soon as the condition holds, or when the runner reports
            // that the game ended. The condition is checked once more afterwards, because the loop
            // may stop on the limit or on the end of the game.
            for (int frame = 0; frame < aMostFrames && !aCondition(); ++frame)
            {
                if (!myRunner->Frame())
                {
                    break;
                }
            }
            if (!aCondition())
            {
                ADD_FAILURE() << "the tour expected " << aWhat << myRunner->Where();
                return false;
            }
            return true;
        }

        // A key pressed for two frames and let go for ten.
        void Tap(int aKey)
        {
            // Each tap costs 12 frames in all.
            PressKeys({ aKey });
            myRunner->Frame();
            myRunner->Frame();
            PressKeys({});
            for (int frame = 0; frame < 10; ++frame)
            {
                myRunner->Frame();
            }
        }

        // Down until the menu on top selects anIndex.
        template <typename Screen>
        bool Select(int anIndex)
        {
            // At most eight taps of Down, stopping early once the index is reached or the screen
            // is gone. Going from index 1 to index 4 takes three taps, which is 36 frames. Until
            // then confirms the selection and fails if eight taps were not enough.
            for (int press = 0; press < 8 && Top<Screen>() != nullptr && Top<Screen>()->GetSelectedIndex() != anIndex; ++press)
            {
                Tap(Platform::VK_DOWN);
            }
            return Until([this, anIndex] { return Top<Screen>() != nullptr && Top<Screen>()->GetSelectedIndex() == anIndex; }, "a selection");
        }

        // From a level, through its pause menu, to the main menu's buttons.
        bool QuitToMainMenu()
        {
            // TopLevel() is dereferenced here, so this may only be called with a level on top.
            // Escape is tapped only once no cutscene or sweep holds the player.
            if (!Until([this] { return !myRunner->TopLevel()->GetPlayer()->IsInCutscene() && !Transition::GetInstance()->IsSweeping(); },
                       "the level to be under the player's control"))
            {
                return false;
            }
            Tap(Platform::VK_ESCAPE);
            if (!Until([this] { return Top<PauseState>() != nullptr; }, "the pause menu") || !Select<PauseState>(PauseState::QuitToMenu))
            {
                return false;
            }
            Tap(Platform::VK_RETURN);
            // Quitting may land on the main menu or on the level select; both are accepted, within
            // 600 frames.
            if (!Until([this] { return Top<MainMenuState>() != nullptr || Top<LevelSelectState>() != nullptr; }, "a menu", 600))
            {
                return false;
            }
            // From the level select, BACK leads on to the main menu.
            if (Top<LevelSelectState>() != nullptr)
            {
                if (!Select<LevelSelectState>(LevelSelectState::BACK_INDEX))
                {
                    return false;
                }
                Tap(Platform::VK_RETURN);
            }
            return Until([this] { return Top<MainMenuState>() != nullptr; }, "the main menu", 600);
        }

        // Every screen and every level once, so that what each costs the first time (textures,
        // sounds, the video decoder) is paid before the memory is watched.
        void Tour()
        {
            // With the main menu up, Escape skips the splash.
            ASSERT_TRUE(Until([this] { return Top<MainMenuState>() != nullptr; }, "the main menu"));
            Tap(Platform::VK_ESCAPE);
            ASSERT_TRUE(Until([this] { return Top<MainMenuState>()->GetSplashScreen().IsFinished(); }, "the splash skipped"));

            ASSERT_TRUE(Select<MainMenuState>(MainMenuState::Start));
            Tap(Platform::VK_RETURN);
            // Start plays the intro on the main menu. After 30 frames of it a Return tap is sent,
            // then the first level is awaited.
            ASSERT_TRUE(Until([this] { return Top<MainMenuState>() != nullptr && Top<MainMenuState>()->IsIntroPlaying(); }, "the intro"));
            for (int frame = 0; frame < 30; ++frame)
            {
                myRunner->Frame();
            }
            Tap(Platform::VK_RETURN);
            ASSERT_TRUE(Until([this] { return myRunner->TopLevel() != nullptr; }, "the first level"));
            ASSERT_TRUE(QuitToMainMenu());

            // Enters each level of LevelSelectState::LEVELS by its index and checks that the
            // loaded level's path matches before quitting again.
            for (int level = 0; level < LevelSelectState::LEVEL_COUNT; ++level)
            {
                ASSERT_TRUE(Select<MainMenuState>(MainMenuState::LevelSelect));
                Tap(Platform::VK_RETURN);
                ASSERT_TRUE(Until([this] { return Top<LevelSelectState>() != nullptr; }, "the level select"));
                ASSERT_TRUE(Select<LevelSelectState>(level));
                Tap(Platform::VK_RETURN);
                // Copied so that the lambda can capture the path by value.
                const std::string path = LevelSelectState::LEVELS[level].myScenePath;
                ASSERT_TRUE(Until([this, path] { return myRunner->TopLevel() != nullptr && myRunner->TopLevel()->GetLevelPath() == path; }, path));
                ASSERT_TRUE(QuitToMainMenu());
            }

            // Options opened and left again through Back, still on the keys.
            ASSERT_TRUE(Select<MainMenuState>(MainMenuState::Options));
            Tap(Platform::VK_RETURN);
            ASSERT_TRUE(Until([this] { return Top<OptionsState>() != nullptr; }, "the options"));
            ASSERT_TRUE(Select<OptionsState>(OptionsState::Back));
            Tap(Platform::VK_RETURN);
            ASSERT_TRUE(Until([this] { return Top<MainMenuState>() != nullptr; }, "the main menu after the options"));

            // The credits are entered and left with a Return tap.
            ASSERT_TRUE(Select<MainMenuState>(MainMenuState::Credits));
            Tap(Platform::VK_RETURN);
            ASSERT_TRUE(Until([this] { return Top<CreditsState>() != nullptr; }, "the credits"));
            Tap(Platform::VK_RETURN);
            ASSERT_TRUE(Until([this] { return Top<MainMenuState>() != nullptr; }, "the main menu after the credits"));
        }

        // Separate from the base fixture's world and owned here, so that NewGame can replace it
        // after each end of the game.
        std::unique_ptr<GameWorld> mySoakWorld;
        std::unique_ptr<TrackRunner> myRunner;
        // The keys whose down events were pushed and not yet followed by up events.
        std::set<int> myHeldKeys;
    };

    TEST_F(GameSoak, RandomKeysAndPadsAcrossTheMenusAndLevels)
    {
        // Printed before anything runs and recorded as a test property, so the seed of a crashed
        // run is still known.
        const long frames = FramesToPlay();
        const std::uint64_t seed = Seed();
        std::cerr << "soak: " << frames << " frames, seed " << seed << " (again: VRA_SOAK_SEED=" << seed << " VRA_SOAK_FRAMES=" << frames
                  << ")" << std::endl;
        RecordProperty("seed", std::to_string(seed));

        // Read by reference in the assertion handler, so the reported frame is always the current
        // one; it stays 0 through the tour.
        long frame = 0;
        LogTail gameLog;
        // On an assertion the handler prints the expression, its place, the frame, the seed and
        // the tail of the log; the previous handler is put back after the loop.
        const CommonUtilities::AssertionHandler oldHandler =
            CommonUtilities::SetAssertionHandler([&](const CommonUtilities::AssertionInfo& anInfo) {
                std::cerr << "soak: assertion \"" << anInfo.myExpression << "\" (" << anInfo.myFile << ":" << anInfo.myLine << ") at frame "
                          << frame << " (0: in the tour), seed " << seed << "\nlast lines logged:\n"
                          << gameLog.LastLines() << std::endl;
            });

        RandomPlayer player(seed);
        // Two pad slots, with the first plugged in at the start and the second empty.
        std::array<std::unique_ptr<VirtualPad>, 2> pads;
        pads[0] = std::make_unique<VirtualPad>();
        NewGame();
        Tour();
        // An ASSERT failing inside Tour returns only from Tour, so the test checks here and stops.
        if (HasFatalFailure())
        {
            return;
        }
        // The frame count carries on from the tour, so the tour's frames count toward the total. A
        // tour of 5000 frames leaves 95,000 random frames out of 100,000.
        frame = myRunner->GetFrameCount();
        std::cerr << "soak: the tour of every screen and level took " << frame << " frames" << std::endl;

        // One reading every SAMPLE_EVERY frames after the tour.
        std::vector<std::size_t> resident;
        // Where resident memory rose by more than JUMP_BYTES between two readings.
        std::vector<std::string> jumps;
        // Keyed by typeid(...).name(), whose form is implementation-defined, for example mangled
        // under GCC.
        std::map<std::string, long> framesOnTop;
        std::map<std::string, double> secondsOnTop;
        std::map<std::string, int> levelsEntered;
        int restarts = 0;
        int deaths = 0;
        int plugs = 0;
        LevelState* lastLevel = nullptr;
        bool wasDead = false;
        const auto start = std::chrono::steady_clock::now();
        while (frame < frames)
        {
            SceneState* const top = myRunner->TopScreen();
            const auto* const menu = dynamic_cast<const MainMenuState*>(top);
            const auto* const options = dynamic_cast<const OptionsState*>(top);
            // A level on top wins first, then the main menu on EXIT, then the options on full
            // screen; anything else is Menu.
            Place place = Place::Menu;
            if (myRunner->TopLevel() != nullptr)
            {
                place = Place::Level;
            }
            else if (menu != nullptr && menu->GetSelectedIndex() == MainMenuState::Exit)
            {
                place = Place::MenuOnExit;
            }
            else if (options != nullptr && options->GetSelectedIndex() == OptionsState::Fullscreen)
            {
                place = Place::MenuOnFullscreen;
            }
            const Action action = player.Next(place);
            // On 2% of actions one of the two slots is toggled: a plugged pad is destroyed and an
            // empty slot gets a new one.
            if (player.Chance(0.02))
            {
                std::unique_ptr<VirtualPad>& pad = pads[static_cast<std::size_t>(player.Between(0, 1))];
                pad = pad ? nullptr : std::make_unique<VirtualPad>();
                ++plugs;
            }
            PressKeys(action.myKeys);
            for (const std::unique_ptr<VirtualPad>& pad : pads)
            {
                if (pad)
                {
                    // Every plugged pad gets the same state. A keyboard action sets them to an
                    // empty state, which lets go of the buttons of the previous pad action.
                    pad->Set(action.myUsesPad ? action.myPad : Platform::GamepadState{});
                }
            }
            // Also stops at the total, so the last action is cut short. A `continue` still
            // advances held and frame.
            for (int held = 0; held < action.myFrames && frame < frames; ++held, ++frame)
            {
                const auto frameStart = std::chrono::steady_clock::now();
                SceneState* const before = myRunner->TopScreen();
                // Named before the frame runs, so the frame's time is charged to the screen that
                // was on top when it began.
                const std::string screen = before ? typeid(*before).name() : "none";
                const bool isRunning = myRunner->Frame();
                ++framesOnTop[screen];
                secondsOnTop[screen] += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
                // The remaining frames of the action run on the new game, with the same keys still
                // held.
                if (!isRunning)
                {
                    // "EXIT" on the main menu, or the last level left with no menu beneath.
                    ++restarts;
                    // Cleared so that a level of the new game counts as entered even if it has the
                    // same address as the last one.
                    lastLevel = nullptr;
                    NewGame();
                    continue;
                }
                LevelState* const level = myRunner->TopLevel();
                // Counts a level only when the top level object changes; frames with no level on
                // top keep lastLevel as it was.
                if (level != nullptr && level != lastLevel)
                {
                    ++levelsEntered[level->GetLevelPath()];
                }
                lastLevel = level != nullptr ? level : lastLevel;
                // Counted on the rising edge, so a death that lasts many frames counts once.
                const bool isDead = level != nullptr && level->GetPlayer() != nullptr && level->GetPlayer()->IsHazardHit();
                deaths += isDead && !wasDead ? 1 : 0;
                wasDead = isDead;
                // With SAMPLE_EVERY at 50, frames 50, 100, 150 and so on are read.
                if (frame % SAMPLE_EVERY == 0)
                {
                    const std::size_t bytes = ResidentBytes();
                    // The first reading has no earlier one to compare with.
                    if (!resident.empty() && bytes > resident.back() + JUMP_BYTES)
                    {
                        // mallinfo2().uordblks is glibc's count of bytes currently allocated
                        // through malloc, shown beside the resident size.
                        jumps.push_back("frame " + std::to_string(frame) + ": +" + std::to_string((bytes - resident.back()) / 1048576) + " MiB to " +
                                        std::to_string(bytes / 1048576) + " MiB (" + std::to_string(mallinfo2().uordblks / 1048576) +
                                        " MiB allocated), " + screen + " on top");
                    }
                    resident.push_back(bytes);
                }
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        PressKeys({});
        CommonUtilities::SetAssertionHandler(oldHandler);

        std::cerr << "soak: " << frame << " frames in " << seconds << " s; " << restarts << " new games, " << deaths << " deaths, " << plugs
                  << " pads plugged in or out\n";
        for (const auto& [path, count] : levelsEntered)
        {
            std::cerr << "  entered " << path << " " << count << " times\n";
        }
        for (const auto& [screen, count] : framesOnTop)
        {
            std::cerr << "  " << count << " frames with " << screen << " on top, " << secondsOnTop[screen] << " s\n";
        }
        for (const auto& [line, count] : gameLog.Problems())
        {
            std::cerr << "  logged " << count << " times: " << line << "\n";
        }

        for (const std::string& jump : jumps)
        {
            std::cerr << "  resident memory rose at " << jump << "\n";
        }
        // Below 8 readings a quarter holds at most one reading, and below 4 readings none, so no
        // peaks or means are compared.
        if (resident.size() < 8)
        {
            std::cerr << "soak: too few frames after the tour to watch the memory" << std::endl;
            return;
        }
        // Rounded down: 1900 readings give quarters of 475. The first 475 are compared with the
        // last 475, and the middle readings only show up in the sixteenths.
        const std::size_t quarter = resident.size() / 4;
        const std::size_t firstPeak = *std::max_element(resident.begin(), resident.begin() + static_cast<std::ptrdiff_t>(quarter));
        const std::size_t lastPeak = *std::max_element(resident.end() - static_cast<std::ptrdiff_t>(quarter), resident.end());
        const auto mean = [](auto aBegin, auto anEnd) { return static_cast<double>(std::accumulate(aBegin, anEnd, std::size_t{ 0 })) / static_cast<double>(anEnd - aBegin); };
        const double firstMean = mean(resident.begin(), resident.begin() + static_cast<std::ptrdiff_t>(quarter));
        const double lastMean = mean(resident.end() - static_cast<std::ptrdiff_t>(quarter), resident.end());
        std::cerr << "soak: resident memory after the tour: first quarter peak " << firstPeak / 1048576.0 << " MiB (mean "
                  << firstMean / 1048576.0 << "), last quarter peak " << lastPeak / 1048576.0 << " MiB (mean " << lastMean / 1048576.0
                  << ")" << std::endl;
        // Prints each sixteenth's peak in whole MiB. With fewer than 16 readings some parts are
        // empty and print 0; for 10 readings the first part runs from index 0 to 10 × 1 / 16 = 0.
        std::cerr << "soak: resident MiB by sixteenths:";
        for (std::size_t part = 0; part < 16; ++part)
        {
            const auto begin = resident.begin() + static_cast<std::ptrdiff_t>(resident.size() * part / 16);
            const auto end = resident.begin() + static_cast<std::ptrdiff_t>(resident.size() * (part + 1) / 16);
            std::cerr << " " << (begin == end ? 0 : *std::max_element(begin, end) / 1048576);
        }
        std::cerr << std::endl;
        // A short run still meets screens and effects for the first time after the tour: what its
        // memory does says something only over a long one.
        if (frame >= LONG_RUN_FRAMES)
        {
            // Compares peaks, not means. A first-quarter peak of 500 MiB fails the run only above
            // 525 MiB.
            EXPECT_LE(static_cast<double>(lastPeak), static_cast<double>(firstPeak) * (1.0 + MOST_GROWTH))
                << "resident memory grew; seed " << seed;
        }
    }
}
