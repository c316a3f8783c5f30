/*
 * Starts the built Game executable as a separate process and checks how it ends. It must end with
 * a failure status and readable messages when the engine cannot start. It must end with success
 * within a second when interrupted or terminated, and with success after its window is closed on
 * an X display. GameProcess forks the child, points its input at /dev/null and optionally its
 * output at a file, changes into the given folder and execs the game. The tests then poll the
 * child's output or window while it runs and inspect the status kept once it has been reaped.
 */
#include "EngineTestSupport.h"
#include "TemporaryFolder.h"

#include "window/ExternalWindow.h"
#include "Sanitizers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The Game executable itself, started as its own process.
namespace
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;

    // The folder comes from the VRA_BIN_DIR environment variable through the support helper.
    fs::path GameExecutable()
    {
        return EngineTestSupport::EnvironmentPath("VRA_BIN_DIR") / "Game";
    }

    // A child process running the game in its folder, with nothing to read on its input.
    class GameProcess
    {
    public:
        // With anOutput, its standard output goes to that file.
        GameProcess(const fs::path& anExecutable, const fs::path& aFolder, const fs::path& anOutput = {})
        {
            // If fork fails, myPid stays negative and IsStarted reports false; the child branch
            // below never returns.
            myPid = fork();
            if (myPid == 0)
            {
                // With no readable input, a game that waits for a key at the console sees end of
                // file instead of blocking on a terminal.
                const int nothing = open("/dev/null", O_RDONLY);
                dup2(nothing, STDIN_FILENO);
                if (!anOutput.empty())
                {
                    const int output = open(anOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    dup2(output, STDOUT_FILENO);
                }
                // The working folder is set before exec so relative paths in the game resolve
                // inside aFolder.
                if (chdir(aFolder.c_str()) == 0)
                {
                    execl(anExecutable.c_str(), anExecutable.c_str(), static_cast<char*>(nullptr));
                }
                // Reached only when chdir or execl fails; status 127 lets the tests tell a game
                // that never ran from one that failed on its own.
                _exit(127);
            }
        }
        // A child still running when the test ends is killed and reaped so no process outlives the
        // test.
        ~GameProcess()
        {
            if (myPid > 0 && !myHasExited)
            {
                kill(myPid, SIGKILL);
                waitpid(myPid, nullptr, 0);
            }
        }
        GameProcess(const GameProcess&) = delete;
        GameProcess& operator=(const GameProcess&) = delete;

        bool IsStarted() const { return myPid > 0; }

        // True once it has ended, within aTimeout; its status is then kept.
        bool WaitForExit(std::chrono::milliseconds aTimeout)
        {
            const auto end = std::chrono::steady_clock::now() + aTimeout;
            while (!myHasExited && std::chrono::steady_clock::now() < end)
            {
                // waitpid with WNOHANG returns the pid only once the child has ended; its status
                // is then stored in myStatus and the polling stops.
                myHasExited = waitpid(myPid, &myStatus, WNOHANG) == myPid;
                if (!myHasExited)
                {
                    std::this_thread::sleep_for(20ms);
                }
            }
            return myHasExited;
        }
        bool HasExited() { return WaitForExit(0ms); }
        bool Signal(int aSignal) const { return kill(myPid, aSignal) == 0; }
        // WIFSIGNALED is true only when the signal ended the process, not when a handler ran and
        // the game then exited by itself.
        bool WasKilledBy(int aSignal) const { return myHasExited && WIFSIGNALED(myStatus) && WTERMSIG(myStatus) == aSignal; }
        bool ExitedNormally() const { return myHasExited && WIFEXITED(myStatus); }
        // Valid only when ExitedNormally is true; otherwise it decodes a status that holds no exit
        // code.
        int GetExitCode() const { return WEXITSTATUS(myStatus); }

    private:
        pid_t myPid = -1;
        int myStatus = 0;
        bool myHasExited = false;
    };

    TEST(GameExecutable, AnEngineThatCannotStartEndsTheProcessWithAFailureStatus)
    {
        // A copy of the game whose settings name a folder without shaders: the engine's
        // graphics cannot start. The executable reads its settings beside itself.
        const TestSupport::TemporaryFolder folder;
        const fs::path copy = folder.Path() / "Game";
        // The copy runs with the temporary folder's settings rather than the ones beside the built
        // executable.
        fs::copy_file(GameExecutable(), copy);
        // Makes sure the owner may execute the copy before it is started.
        fs::permissions(copy, fs::perms::owner_exec, fs::perm_options::add);
        // The cooked assets name a folder, no-shaders, that does not exist in the temporary
        // folder, so loading the first shader fails.
        folder.Write("settings/Game.json", R"({ "assets_path": { "engine": "engine", "game": "game", "cooked": "no-shaders" }, "window_settings": { "window_size": { "w": 64, "h": 64 } } })");

        const fs::path output = folder.Path() / "output.txt";
        GameProcess game(copy, folder.Path(), output);
        ASSERT_TRUE(game.IsStarted());
        // A game that kept waiting for input would hit the 60 s limit here.
        ASSERT_TRUE(game.WaitForExit(60s)) << "the failed start must not wait for a key without a terminal";
        ASSERT_TRUE(game.ExitedNormally());
        EXPECT_NE(game.GetExitCode(), 0);
        // 127 comes from the child branch of GameProcess, meaning chdir or exec failed rather than
        // the game itself.
        EXPECT_NE(game.GetExitCode(), 127) << "the game did not start at all";
        // It says what is missing, and where it looked.
        std::ifstream file(output);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Failed to load shader: Shaders/PostprocessVS (no file "), std::string::npos) << text;
        EXPECT_NE(text.find("no-shaders"), std::string::npos) << text;
        EXPECT_NE(text.find("Failed to start the engine"), std::string::npos) << text;
    }

    // Reads the whole file on each call, so polling sees the output written so far; a file not yet
    // created gives an empty string.
    std::string ReadText(const fs::path& aFile)
    {
        std::ifstream file(aFile);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // The game as a terminal or a service manager ends it: it finishes the frame, shuts down
    // as when its window is closed and reports success.
    class GameExecutableSignal : public ::testing::TestWithParam<int>
    {
    };

    TEST_P(GameExecutableSignal, EndsTheGameCleanlyWithinASecond)
    {
        const fs::path bin = EngineTestSupport::EnvironmentPath("VRA_BIN_DIR");
        const TestSupport::TemporaryFolder folder;
        const fs::path output = folder.Path() / "output.txt";
        GameProcess game(bin / "Game", bin, output);
        ASSERT_TRUE(game.IsStarted());

        // The frame loop starts once the transition is set up; a few frames of the splash after.
        const auto giveUp = std::chrono::steady_clock::now() + 90s;
        // Polls every 50 ms until the marker line appears, 90 s pass, or the game ends on its own;
        // the asserts below tell which of these happened.
        while (ReadText(output).find("In Transition Init Start") == std::string::npos && std::chrono::steady_clock::now() < giveUp &&
               !game.HasExited())
        {
            std::this_thread::sleep_for(50ms);
        }
        // The extra half second lets the frame loop run some frames so the signal arrives
        // mid-loop.
        std::this_thread::sleep_for(500ms);
        ASSERT_FALSE(game.HasExited()) << "the game ended before the signal:\n" << ReadText(output);
        ASSERT_NE(ReadText(output).find("In Transition Init Start"), std::string::npos) << "the game never reached its frame loop";

        ASSERT_TRUE(game.Signal(GetParam()));
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(game.WaitForExit(10s)) << "the game kept running after the signal";
        // Seconds from sending the signal to seeing the exit, rounded up by WaitForExit's 20 ms
        // polling.
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        ASSERT_FALSE(game.WasKilledBy(GetParam())) << "the signal's default action ended the game";
        ASSERT_TRUE(game.ExitedNormally()) << "the game crashed on the way out";
        EXPECT_EQ(game.GetExitCode(), 0);
        // Sanitized builds run too slowly for the one second bound, so there only the clean exit
        // is checked.
        if (TestSupport::UNDER_SANITIZER)
        {
            GTEST_SKIP() << "the game ended cleanly after " << seconds << " s; " << TestSupport::WALL_CLOCK_UNDER_SANITIZER;
        }
        EXPECT_LT(seconds, 1.0) << "seconds from the signal to the end";
    }

    // The name generator gives the two instances readable names instead of indices.
    INSTANTIATE_TEST_SUITE_P(Signals, GameExecutableSignal, ::testing::Values(SIGINT, SIGTERM),
                             [](const ::testing::TestParamInfo<int>& anInfo) { return std::string(anInfo.param == SIGINT ? "Interrupt" : "Terminate"); });

    bool ShowsSomethingDrawn(const std::vector<std::uint8_t>& somePixels)
    {
        // The display's root is black: any lit pixel was presented by the game.
        for (std::size_t pixel = 0; pixel < somePixels.size(); pixel += 4)
        {
            // The threshold of 8 on the first three bytes of each 4-byte pixel tolerates
            // near-black noise; the fourth byte is not looked at.
            if (somePixels[pixel] > 8 || somePixels[pixel + 1] > 8 || somePixels[pixel + 2] > 8)
            {
                return true;
            }
        }
        return false;
    }

    // Needs an X display with a black root window: the "GameWindowUnderXvfb" test runs it under
    // xvfb-run; elsewhere it is skipped.
    TEST(GameWindow, ShowsAFrameAndQuitsCleanlyWhenItsWindowIsClosed)
    {
        // With VRA_REQUIRE_DISPLAY set, a missing display fails the test instead of skipping it.
        const bool required = std::getenv("VRA_REQUIRE_DISPLAY") != nullptr;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // Only the X11 video driver shows a window this test can find; any other SDL_VIDEODRIVER
        // value counts as no display.
        if (std::getenv("DISPLAY") == nullptr || (driver != nullptr && std::string(driver) != "x11"))
        {
            if (required)
            {
                FAIL() << "no X display to show the game on";
            }
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        const fs::path bin = EngineTestSupport::EnvironmentPath("VRA_BIN_DIR");
        // No output file here: the game's standard output stays with the test process.
        GameProcess game(bin / "Game", bin);
        ASSERT_TRUE(game.IsStarted());

        Platform::ExternalWindowId window = 0;
        // One 90 s deadline covers both finding the window and seeing a drawn frame.
        const auto giveUp = std::chrono::steady_clock::now() + 90s;
        while (window == 0 && std::chrono::steady_clock::now() < giveUp && !game.HasExited())
        {
            window = Platform::FindExternalWindow("Platformer");
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(game.HasExited()) << "the game ended before it showed its window";
        ASSERT_NE(window, 0u) << "no window titled \"Platformer\" appeared";

        bool drawn = false;
        std::vector<std::uint8_t> pixels;
        int width = 0;
        int height = 0;
        while (!drawn && std::chrono::steady_clock::now() < giveUp && !game.HasExited())
        {
            // Capturing can fail or show black while the window is still appearing; the loop tries
            // again 100 ms later.
            drawn = Platform::CaptureExternalWindow(window, pixels, width, height) && ShowsSomethingDrawn(pixels);
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(drawn) << "the window never showed a frame";
        EXPECT_EQ(width, 1600);
        EXPECT_EQ(height, 900);

        // Asks the window to close as a window manager would, which should take the game through
        // its normal shutdown.
        ASSERT_TRUE(Platform::RequestExternalWindowClose(window));
        ASSERT_TRUE(game.WaitForExit(60s)) << "the game kept running after its window was closed";
        ASSERT_TRUE(game.ExitedNormally()) << "the game crashed on the way out";
        EXPECT_EQ(game.GetExitCode(), 0);
    }
}
