#include "cli/commands.h"

namespace vnx::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"info", "info TEST.CFG [--json]", "what a spec file holds",
       "Shows a spec file's first line, its kind and edition, how many spec positions and\n"
       "channel rows it holds, the logger type, the used channels, the comment blocks and\n"
       "the three paths. Nothing is written.\n\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runInfo},
      {"convert", "convert IN.CFG --out OUT.CFG [--yes]",
       "rewrite any spec-file version in the current long form",
       "Reads a test file of any version (current, another edition, an older file of this\n"
       "edition, a first-generation file) and writes it to OUT.CFG in the current form, with\n"
       "copies of its .DAT and .LAP files. IN.CFG is never changed. A file of another\n"
       "edition needs --yes, the answer to the conversion question; without it the question\n"
       "is printed and nothing is written.\n\n"
       "  --out OUT.CFG          the file to write\n"
       "  --yes                  answer Yes to the conversion question\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runConvert},
      {"channels", "channels TEST.CFG [--json]", "the channel table of a test",
       "Each channel row: kind, used, name, sensor text, conversion rule and unit, PPR, rate and\n"
       "sample count.\n\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runChannels},
      {"dump", "dump TEST.CFG --row N [--raw] [--first S] [--count C]",
       "one channel's samples as CSV",
       "CSV with the header line sample,time,value: sample numbers from 0, time in seconds from\n"
       "the start of the recording, the value in engineering units (raw counts with --raw); a\n"
       "missing value prints as -99. Timer rows print one line per event: event,time,value.\n\n"
       "  --row N                the channel row\n"
       "  --raw                  the stored values, not converted\n"
       "  --first S, --count C   the samples to print (default: all)\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runDump},
      {"header", "header TEST.CFG", "the .DAT header as the channel-spec screen shows it",
       "Prints the header display of the test's .DAT file.\n\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runHeader},
      {"make-example",
       "make-example --out DIR/NAME.CFG [--family varnix2|varnix3ch|varnix4ch|umbrax2|ez] "
       "[--minutes M] [--rate R] [--laps N] [--seed S] [--track road|oval]",
       "write a realistic example test (all three files)",
       "Simulates a car lapping a circuit and writes a complete test: .CFG, .DAT and .LAP.\n\n"
       "  --out DIR/NAME.CFG     the test to write\n"
       "  --family F             logger family (default varnix2)\n"
       "  --minutes M            recording length in minutes\n"
       "  --rate R               samples per second\n"
       "  --laps N               laps to drive (the length follows from them when --minutes is absent)\n"
       "  --seed S               random seed (same seed, same test)\n"
       "  --track road|oval      a road course with a lap beacon (default), or an oval without one\n",
       runMakeExample},
      {"weather",
       "weather --entry-type T --baro B --temp TA --humidity H [--elevation E] [--json]",
       "the weather correction of a set of weather readings",
       "Runs the weather routine: T is the weather entry type (0 corrected barometer and\n"
       "relative humidity, 1 corrected barometer and dew point, 2 observed barometer and\n"
       "relative humidity, 3 observed barometer and dew point, 4 altimeter and relative\n"
       "humidity, 5 altimeter and dew point, 6 recorded by the weather station); H is relative\n"
       "humidity (%) or dew point (F) as T\n"
       "says; B in inches of mercury, TA in F, E in feet (or the altimeter reading).\n\n"
       "  --json                 print one JSON object\n",
       runWeather},
      {"laps", "laps TEST.CFG [--redetermine] [--beacons B] [--lap-time SECONDS] [--json]",
       "the laps of a test",
       "Shows the test's laps (its RunTable). --redetermine divides the recording again by the\n"
       "test's Type of Run and writes the .LAP.\n\n"
       "  --redetermine          divide the recording into laps again and write the .LAP\n"
       "  --beacons B            beacons on the track (2 to 6) for a lap timer\n"
       "  --lap-time SECONDS     the typical lap time, for road courses without a beacon\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runLaps},
      {"series",
       "series TEST.CFG --type NAME|CODE [--lap N|all] [--x time|distance|rpm|speed] "
       "[--histogram] [--json]",
       "one computed output series",
       "Computes one output series of a test as the graphs and reports do: CSV x,y, or JSON with\n"
       "label, quantity code, multiplier, minimum, maximum, average and the points.\n\n"
       "  --type NAME|CODE       the data type (its name or quantity code)\n"
       "  --lap N|all            the lap (default 1)\n"
       "  --x time|distance|rpm|speed   the x axis (default time)\n"
       "  --histogram            the histogram of the series\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runSeries},
      {"noise", "noise TEST.CFG [--check|--edit] [--json]", "find and repair noise spikes",
       "Runs the noise-spike editor on the test's RPM channels. --check (the default) reports\n"
       "what it finds and changes nothing on disk; --edit repairs the spikes in the .DAT.\n\n"
       "  --check                report only\n"
       "  --edit                 repair and write the .DAT (atomically)\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runNoise},
  };
  return list;
}

}  // namespace vnx::cli
