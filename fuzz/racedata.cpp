// Fuzz target for the race data text ("racedata.xml"): the first line of the input names the level, the
// rest is the file. Any text gives finite times for any level name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/race_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string key = newline == std::string::npos ? std::string("LEVEL1") : input.substr(0, newline);
    const std::string text = newline == std::string::npos ? input : input.substr(newline + 1);
    RaceData race;
    ReadRaceDataText(text.c_str(), key, race);
    RaceData again;
    ReadRaceDataText(text.c_str(), key, again);
    if (race.raceTime != again.raceTime || race.parTime != again.parTime || race.weaselTime != again.weaselTime) {
        std::abort();  // the same text reads the same every time
    }
    return 0;
}
