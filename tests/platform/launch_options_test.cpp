/*
 * Checks how a command line becomes a platform::LaunchOptions: known options fill fields, the
 * words left over are collected in commandLine, and a bad value or unknown option leaves a
 * non-empty error. Parsing goes through the local Parse helper, so the lists in the tests hold
 * only what a user would type. The usage text is checked separately, against the option spellings.
 * No state passes from one test to the next.
 */
#include "platform/launch_options.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

platform::LaunchOptions Parse(std::vector<const char*> args)
{
    // The program name must fill slot 0, as in main's argv. Inserting can reallocate, so size()
    // and data() are read only afterwards.
    args.insert(args.begin(), "quorbit");
    return platform::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(LaunchOptionsTest, OurOptionsAndTheRestAsCommandLineText)
{
    platform::LaunchOptions o = Parse({"--data", "/d", "-textures\\hi", "--windowed", "--headless", "--frames", "12",
                                       "--seed", "4294967295", "--practice", "3", "--autopilot", "--screenshot",
                                       "shot.png", "--players", "2", "--profile", "word"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_TRUE(o.windowed);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_TRUE(o.hasSeed);
    // 2^32 - 1, the largest 32-bit seed; a parse through a signed int would lose it.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.practice, 3);
    EXPECT_TRUE(o.autopilot);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.players, 2);
    EXPECT_TRUE(o.profile);
    EXPECT_FALSE(o.help);
    // The two words no option consumed, in their given order with one blank between. A single dash
    // passes through as text, while an unknown word with two dashes is an error.
    EXPECT_EQ(o.commandLine, "-textures\\hi word");
    EXPECT_TRUE(Parse({"--help"}).help);
    platform::LaunchOptions trial = Parse({"--timetrial", "15", "--screen", "controls"});
    EXPECT_EQ(trial.error, "");
    EXPECT_EQ(trial.timeTrial, 15);
    EXPECT_EQ(trial.screen, "controls");

    platform::LaunchOptions none = Parse({});
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(none.frames, 0);
    // Not 0, so that "not asked for" stays apart from a number; typing 0 is itself an error.
    EXPECT_EQ(none.practice, -1);
    EXPECT_EQ(none.players, 1);
    EXPECT_FALSE(none.profile);
    EXPECT_FALSE(none.hasSeed);
    EXPECT_EQ(none.commandLine, "");
}

TEST(LaunchOptionsTest, MalformedValuesAreErrors)
{
    std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--frames", "5x"}, {"--seed", "-1"},
        {"--practice", ""}, {"--data"}, {"--screenshot"}, {"--seed", "99999999999"},
        // An option we do not have, and values outside what the game has.
        {"--unknown"}, {"--fullscreen"}, {"--practice", "0"}, {"--practice", "16"}, {"--players", "3"},
        {"--players", "0"}, {"--timetrial", "0"}, {"--timetrial", "16"}, {"--screen", "tournament"},
    };
    for (const auto& args : bad) {
        EXPECT_NE(Parse(args).error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(LaunchOptionsTest, TheHelpHasOneLinePerOption)
{
    const std::string usage = platform::CommandLineUsage();
    for (const char* option : {"--help", "--data DIR", "--windowed", "--headless", "--frames N", "--seed N",
                               "--practice N", "--players N", "--autopilot", "--screenshot FILE", "--timetrial N"}) {
        // The line break and two blanks tie the match to the start of a usage line, and the
        // closing blank to the end of the spelling, so a mention inside another option's
        // description does not count.
        std::size_t at = usage.find(std::string("\n  ") + option + " ");
        EXPECT_NE(at, std::string::npos) << option;
    }
}

}  // namespace

TEST(LaunchOptionsTest, FaultReportOptions)
{
    platform::LaunchOptions o = Parse({"--crash-test", "--crash-report", "/r/crash-1-2.txt"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.crashTest);
    EXPECT_EQ(o.crashReport, "/r/crash-1-2.txt");
    EXPECT_EQ(o.commandLine, "");
    EXPECT_NE(Parse({"--crash-report"}).error, "");
}
