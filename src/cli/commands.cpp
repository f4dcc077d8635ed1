/*
 * Builds the table of the program's command-line subcommands. Each entry pairs a command word with
 * a usage line, a one-line summary, the full help text and the function that carries the command
 * out. The table is built once, on the first call to commands(), and every later call hands back
 * that same list. The download and live entries insert the shared new-test option text
 * kNewTestHelp into their help, between their own options and the closing --program-folder line.
 * Most help texts end with that --program-folder line, but make-example and weather do not list
 * it.
 */
#include "cli/commands.h"
#include "cli/new_test_options.h"

namespace vnx::cli {

// Returns a const reference to one function-local table rather than a copy. The reference stays
// valid for the rest of the program, and callers cannot change the entries through it. The 26
// command words in the table are all different, but nothing here checks for duplicates. A new
// entry therefore needs a name that is not already used.
const std::vector<Command>& commands() {
  // A function-local static is initialized on the first call, and C++11 and later make that
  // initialization run exactly once even when several threads call at the same time. The
  // std::string concatenations with kNewTestHelp therefore run when the table is first needed, not
  // at program start. Each entry is brace-initialized in this field order: command word, usage
  // line, summary, help text, handler. Adjacent string literals inside an entry are joined by the
  // compiler. A help text that has to include kNewTestHelp must wrap it in std::string so that +
  // has a std::string operand, because two plain literals cannot be added.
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
      {"weather-station",
       "weather-station --port DEVICE --kind builtin|analog|loop [--readings N] [--specs TEST.CFG] "
       "[--json]",
       "readings of a weather station on a serial port",
       "Reads the weather station on DEVICE N times (default once) and prints each reading on one\n"
       "line: air temperature, relative humidity and true barometer, then the dew point, the\n"
       "barometer corrected for the test elevation, the correction factor and the two density\n"
       "altitudes. The built-in station's calibration shifts come from WethrCal.QRL in the\n"
       "program folder. Readings outside the plausible ranges and LOOP packets with a wrong CRC\n"
       "are never printed. Ctrl+C aborts.\n\n"
       "  --port DEVICE          the serial device\n"
       "  --kind K               builtin (the Umbrax II's own station, 9600 baud), analog (the\n"
       "                         analog module, 2400 baud) or loop (the LOOP station, 2400 baud)\n"
       "  --readings N           how many readings (default 1)\n"
       "  --specs TEST.CFG       the test whose elevation corrects the barometer (default: the\n"
       "                         master specs)\n"
       "  --json                 one JSON object a reading: air_temp, humidity, baro, dew_point,\n"
       "                         corrected_baro, correction_factor, density_altitude,\n"
       "                         dry_density_altitude\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runWeatherStation},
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
      {"download",
       "download --port DEVICE [--baud B] [--segment N] --out TEST.CFG [--specs FROM.CFG] [--replace] [--edit-noise] "
       "[--run N] [--type ITEM] [--track TEXT] [--description TEXT] [--comments TEXT] "
       "[--blank vehicle,logbook,conditions,comments] [--weather-port DEVICE --weather-kind K] [--yes]",
       "a new test from a logger on a serial port",
       "Identifies the logger on DEVICE, fetches a recorded segment, writes the new test's .DAT,\n"
       "checks (or, by the preference, edits) its noise spikes, writes its .CFG and finds its\n"
       "laps. Progress goes to stderr. The three files are written under temporary names and\n"
       "renamed into place only when everything has succeeded. Ctrl+C (or SIGTERM, SIGHUP) aborts.\n"
       "The new test is prepared as the \"Starting a New Test\" screen does (the master logger\n"
       "specs, the groups kept or blanked, today's date and time) and enters the run index.\n\n"
       "  --port DEVICE          the serial device (for example /dev/ttyUSB0)\n"
       "  --baud B               9600 or 38400 (default: the fast-link preference)\n"
       "  --segment N            the segment of a Varnix II (default: the last recorded)\n"
       "  --out TEST.CFG         the new test\n"
       "  --specs FROM.CFG       the test whose specs the new test carries (default: the master specs;\n"
       "                         the logger specs are always the master specs when there are any)\n"
       "  --replace              an existing test of that name may be replaced\n"
       "  --edit-noise           answer Yes to the noise editor (default: its spikes are only reported)\n"
       "  --weather-port DEVICE  after the download, read the weather station on DEVICE (three\n"
       "                         readings that agree) and, answered by --yes, store the readings\n"
       "                         in the new test's conditions with its density altitudes\n"
       "  --weather-kind K       builtin, analog or loop (needed with --weather-port)\n" +
           std::string(kNewTestHelp) +
           "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runDownload},
      {"runs", "runs [--program-folder DIR] [--json]", "the run index (Run Log), newest first",
       "Lists the recorded runs of the run index (runnum.qrl in the program folder), newest\n"
       "first: run number, sequence number, date and time, the test, track and description.\n"
       "A missing index lists no runs; one that cannot be read exits 1.\n\n"
       "  --json                 print {\"runs\": [{\"run\": N, \"sequence\": N, \"test\": PATH,\n"
       "                         \"date\": TEXT, \"time\": TEXT, \"track\": TEXT,\n"
       "                         \"description\": TEXT}, ...]}\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runRuns},
      {"ports", "ports [--json]", "the serial ports of this computer and their Com numbers",
       "Lists the serial devices of this computer as the program's screens number them: USB\n"
       "adapters first (ttyUSB, then ttyACM), other devices, then the on-board ttyS ports; a\n"
       "device with a stable name under /dev/serial/by-id is shown by that name. Line n of\n"
       "ports.txt in the program folder names Com n instead (an absolute device path); the\n"
       "devices found take the other numbers. A Com Port item of the logger specs means the\n"
       "device listed with that number.\n\n"
       "  --json                 print {\"ports\": [{\"com\": N, \"device\": PATH, \"description\": TEXT,\n"
       "                         \"manufacturer\": TEXT, \"serial\": TEXT}, ...]}\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runPorts},
      {"logger",
       "logger status|start|stop|erase --port DEVICE [--json] | logger config check|send|memory "
       "--port DEVICE [--baud B] [--specs TEST.CFG] [--force] [--yes] [--json]",
       "a logger's status, recording control, and a Varnix II's configuration",
       "Identifies the logger on DEVICE and shows its recording and memory state; start and stop\n"
       "send a command only when the box is in the other state; erase (first generation only)\n"
       "needs --yes.\n\n"
       "config (Varnix II): check compares the box's configuration with the channel specs of\n"
       "TEST.CFG (default: the master specs) and prints the differences; send builds the\n"
       "configuration from those specs and the preferences and sends it (a change of the number\n"
       "of segments erases the box's recordings and needs --yes); memory runs the box's memory\n"
       "test (it erases the recordings) and prints its report. --force starts from the standard\n"
       "configuration instead of the box's. With --json, check prints {\"matches\": BOOL,\n"
       "\"differences\": [TEXT...], \"notes\": [TEXT...], \"bytes\": N}. Exit 0 on success, 1 with\n"
       "the message on failure.\n\n"
       "  --port DEVICE          the serial device\n"
       "  --baud B               9600 (default) or 38400\n"
       "  --yes                  answer Yes to the erase question (and to send's questions)\n"
       "  --specs TEST.CFG       config: the specs to compare or send (default: the master specs)\n"
       "  --force                config: start from the standard configuration\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n"
       "  --json                 print one JSON object\n",
       runLogger},
      {"live",
       "live --port DEVICE [--baud B] [--specs FROM.CFG] [--frames N] [--filter L] [--rate N] [--json] | "
       "live --port DEVICE --record SECONDS --out TEST.CFG [--replace] [--specs FROM.CFG] "
       "[--run N] [--type ITEM] [--track TEXT] [--description TEXT] [--comments TEXT] "
       "[--blank vehicle,logbook,conditions,comments] [--yes]",
       "current readings of a logger, or an Umbrax II recording into a new test",
       "Starts live readings on DEVICE for the logger family of the specs and prints one line per\n"
       "reading: used channel rows as ROW=VALUE pairs in the screen's formats, or one JSON object\n"
       "per line. With --record (Umbrax II) the program records the box's stream for SECONDS and\n"
       "writes the new test like download does: nothing is written on failure, except that a\n"
       "stream which stops part-way keeps what was recorded (the box holds no copy). A link\n"
       "failure prints the reason and exits 1. Ctrl+C (or SIGTERM, SIGHUP) aborts and writes nothing.\n\n"
       "  --port DEVICE          the serial device\n"
       "  --baud B               9600 or 38400 (default: the fast-link preference)\n"
       "  --specs FROM.CFG       the test whose specs are used (default: the master specs)\n"
       "  --frames N             readings to print (default 10)\n"
       "  --filter L             analog filtering 0 none .. 3 heavy (default 0)\n"
       "  --rate N               readings per second, 1..10 (default 10)\n"
       "  --json                 one JSON object per reading\n"
       "  --record SECONDS       record the stream of an Umbrax II\n"
       "  --out TEST.CFG         the new test of --record\n"
       "  --replace              an existing test of that name may be replaced\n" +
           std::string(kNewTestHelp) +
           "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runLive},
      {"graph",
       "graph TEST.CFG --type NAME [--type NAME ...] [--lap N|all|\"1,3\"] "
       "[--x time|distance|rpm|speed] [--histogram] [--size WxH] (--png FILE | --pdf FILE) [--json]",
       "draw a graph of a test into a PNG or PDF",
       "Draws the test's graph as the graph screen does: up to 8 data types, one or up to five\n"
       "laps (or all data against time or distance), rounded scales, automatic multipliers, the\n"
       "legend. --json also prints the axes (minimum, maximum, step, divisions, number format)\n"
       "and the curves (label, multiplier, points drawn).\n\n"
       "  --type NAME            a data type (a channel's or a computed quantity's name, or its code)\n"
       "  --lap N|all|\"1,3\"     the lap, all data, or laps to overlay (default 1)\n"
       "  --x time|distance|rpm|speed   the x axis (default time)\n"
       "  --histogram            percent time at engine RPM (or at shock velocity)\n"
       "  --size WxH             PNG size in pixels (default 1280x800)\n"
       "  --png FILE, --pdf FILE the file to write\n"
       "  --background black|grey|white, --grid standard|fine|none   the graph's look\n"
       "  --json                 print the axes and curves as one JSON object\n"
       "  --ref-lap N            with --type \"Time Diff vs Ref Lap\": the reference lap; every\n"
       "                         lap of --lap is drawn as its running time difference to it by\n"
       "                         distance (seconds, positive = slower)\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runGraph},
      {"print",
       "print TEST.CFG --what main|graph|report|history|specs:SCREEN|channels [--comment TEXT] "
       "[--landscape|--portrait] [graph options] [report options] --pdf OUT.pdf",
       "print a test's printout into a PDF",
       "Renders the printout the screen prints into a PDF whose text can be searched and\n"
       "extracted: the heading lines of the preferences, page numbers, and for --what report\n"
       "the report grid and the spec sections ticked in Print Reports Options. The PDF is\n"
       "written only when the whole printout was made. This version prints --what report,\n"
       "graph, history and channels.\n\n"
       "  --what report          the printed report of the report screen\n"
       "  --what graph           the graph as varnix graph draws it (--type, --lap, --x ...),\n"
       "                         landscape unless --portrait\n"
       "  --what history         the history log (a portrait page leaves out the graph columns)\n"
       "  --what channels        the test's channel table\n"
       "  --comment TEXT         the report comment printed at the top of each page\n"
       "  --landscape, --portrait  the page orientation (default: the printer set-up's)\n"
       "  --type, --lap, --x, --data, --format ...   as varnix report\n"
       "  --pdf OUT.pdf          the file to write\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runPrint},
      {"trackmap",
       "trackmap TEST.CFG --lap N [--find-segments] [--layout NAME] [--png FILE] [--json]",
       "the track map of a lap and its segments",
       "Makes the map of the lap as the Track Map window does: the heading integrated from the\n"
       "vehicle speed and lateral acceleration, corrected to one full circle, the end closed onto\n"
       "the start. Prints the map's size and the segment list, or with --json\n"
       "{\"lap\": N, \"samples\": N, \"x\": [...], \"y\": [...], \"segment_ends\": [...],\n"
       "\"segment_distances\": [...]}: map coordinates in feet for samples 0..N (sample 0 first),\n"
       "segment ends as sample indices and as feet from the lap start.\n\n"
       "  --lap N                the lap to map\n"
       "  --find-segments        find the segments automatically and store them with the test\n"
       "  --layout NAME          apply the saved segment layout NAME and store it with the test\n"
       "  --png FILE             also draw the map with its segments into a PNG\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runTrackmap},
      {"friction",
       "friction TEST.CFG --lap N [--gmax G] [--png FILE] [--json]",
       "the friction circle of a lap",
       "Lateral against longitudinal acceleration (g) of every sample of the lap, as the Friction\n"
       "Circle window draws them. With --json {\"lap\": N, \"gmax\": G, \"lateral\": [...],\n"
       "\"longitudinal\": [...]}. gmax is the circle's range: G (or the track-map settings'\n"
       "value) rounded to the nearest 0.5 g, 1.5 when below 0.5 or above 5.\n\n"
       "  --lap N                the lap\n"
       "  --gmax G               the range in g (default: the track-map settings)\n"
       "  --png FILE             also draw the circle into a PNG\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runFriction},
      {"report",
       "report TEST.CFG [--format NAME] [--type TEXT] [--x rpm|time|distance] [--lap N|all] "
       "[--smoothing K] [--start S] [--end E] [--step I] [--seconds] [--average FROM:TO] "
       "[--data NAME]... [--tests OTHER.CFG]... [--difference] [--correlation] [--csv FILE] [--json]",
       "the report of a test as the report screen's grid shows it",
       "Sets up the report menu as given (on top of a saved format with --format), applies its\n"
       "OK rules and prints the report grid, row 0 the headers: as CSV, or with --json as\n"
       "{\"grid\": [[CELL, ...], ...]}. A refusal of the menu prints its message and exits 1; a\n"
       "malformed option exits 2. Nothing of the test is written.\n\n"
       "  --format NAME          start from the saved report format NAME\n"
       "  --type TEXT            the report type as the menu lists it (default \"Standard Report\";\n"
       "                         \"Lap Summary, Averages\", ..., \"Segment Time Analysis\")\n"
       "  --x rpm|time|distance  the x column (default time)\n"
       "  --lap N|all            the lap to report, or all data (default all)\n"
       "  --smoothing K          0 none .. 4 very heavy\n"
       "  --start S, --end E, --step I   the x range and increment (default 0, 10, 0.5)\n"
       "  --seconds              times as seconds (default clock time)\n"
       "  --average FROM:TO      add the averaged row over that x range\n"
       "  --data NAME            a data type of the report list, by name or as #N (repeatable)\n"
       "  --tests OTHER.CFG      add a test to a multiple-tests grid (repeatable; current first)\n"
       "  --difference           with --tests: the difference columns\n"
       "  --correlation          with --json: each column's correlation with column 1\n"
       "  --csv FILE             also write the grid as CSV\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runReport},
      {"report-format",
       "report-format save NAME [--test TEST.CFG] [--yes] [report options] | list [--json] | delete NAME",
       "the saved report formats",
       "save: the report options (as for varnix report, on top of --format) stored under NAME in\n"
       "the ReportFormats folder; an existing NAME is replaced only with --yes, else the\n"
       "question's answer No gives \"Try entering a different name.\" and exit 1. --data by name\n"
       "needs --test (the list holds the test's channels); #N takes a list position.\n"
       "list: the saved names, one a line. delete: removes NAME.\n\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runReportFormat},
      {"search", "search FOLDER [--where \"FIELD|RELATION|VALUE\"]... [--connect and,or] [--json]",
       "the saved tests under a folder that pass a filter",
       "Reads every .CFG file under FOLDER (its sub-folders too; links are not followed) and\n"
       "lists those that pass up to three conditions, as the Filter screen states them: FIELD\n"
       "is a field of its list (\"Test Comments\", \"Test Date\", \"TrackConds-...\"), or SET.FIELD\n"
       "for any spec field (\"3.9\"); RELATION one of that field's relations (\"Contains\",\n"
       "\"Is After\", \"Is Between\", ...); VALUE the text, number, list item or date (MM/DD/YY);\n"
       "\"Is Between\" takes \"LOW + HIGH\". Files that are not tests of this program and\n"
       "first-generation files never pass a filter. Without --where every .CFG file is listed.\n"
       "Prints one path a line; exit code 0 also when nothing passes.\n\n"
       "  --where \"F|R|V\"        a condition (up to three, in order)\n"
       "  --connect and,or       the connectors between conditions 1-2 and 2-3 (default and)\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runSearch},
      {"calc", "calc TYPE [ROW=VALUE ...] [--json]",
       "a calculation menu without a window",
       "Opens calculation menu TYPE (its number: 14 final drive, 37 engine displacement, ...),\n"
       "types the given rows in order as a user would (a choice row takes the index of its\n"
       "choice, counting from 0; a number or text row the typed text), recalculates and prints\n"
       "the results, one a line (\"N NAME: VALUE\"). Where the menu's OK would refuse (no\n"
       "result, a result outside its normal range, a question answered No) the program's\n"
       "message is printed on stderr and the exit code is 1; a refused entry also exits 1.\n"
       "Nothing is written: no spec, list or calibration file.\n\n"
       "  --json                 print {\"type\": N, \"results\": [\"...\", ...]}, \"\" for an empty result\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runCalc},
      {"specs",
       "specs TEST.CFG --screen NAME [--set ROW=VALUE]... [--title ROW=TEXT]... [--answer REPLY]... "
       "[--json]",
       "a spec screen driven row by row, as Back saves it",
       "Opens the spec screen on the test, types each VALUE into row ROW and leaves the row, in\n"
       "the order given (ROW is the row number, the field number of the screen's SpecSet; for a\n"
       "list row VALUE is the item number, from 0), then closes the screen as Back does, which\n"
       "saves the test. Nothing is written without --set. A refused value prints the screen's\n"
       "warning on stderr, writes nothing and exits 1; a usage error exits 2.\n\n"
       "  --screen NAME          conditions (Track/Race Conditions), vehicle (Vehicle Specs),\n"
       "                         logbook (Log Book), records (User Defined Records),\n"
       "                         suspension (Suspension Details), engine-log (Engine Log\n"
       "                         Book) or engine-notes (General Engine Notes)\n"
       "  --set ROW=VALUE        type VALUE into row ROW (repeatable, applied in order)\n"
       "  --title ROW=TEXT       records: rename the title of row ROW as its right click does\n"
       "                         (cut to 25 characters; the titles file is rewritten on closing)\n"
       "  --answer REPLY         the reply to the next question or input box: yes, no, cancel, or\n"
       "                         the text to type (repeatable); a question without a reply takes\n"
       "                         its first button (Ok, Yes), an input box without one is cancelled\n"
       "  --json                 print {\"screen\": NAME, \"caption\": TEXT, \"rows\": [{\"row\": N,\n"
       "                         \"caption\": TEXT, \"value\": TEXT, \"item_text\": TEXT, \"enabled\": BOOL,\n"
       "                         \"visible\": BOOL}, ...], \"shown\": {...}, \"messages\": [TEXT, ...]}\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runSpecs},
      {"prefs",
       "prefs [--set N=ITEM]... [--title1 TEXT] [--title2 TEXT] [--folder-word TEXT] [--json]",
       "the preferences, shown or set as the Preferences screen does",
       "Shows preferences 0-35 (each the item chosen in its list), the two lines printed at the\n"
       "top of printouts and the word used for test folders. With any setting they are stored\n"
       "as the screen's OK stores them: both preference files are replaced together, or, when\n"
       "that fails, neither (exit 1). A hidden or unknown N, an ITEM outside the row's list or\n"
       "a text too long for its field is a usage error (exit 2) and nothing is written.\n\n"
       "  --set N=ITEM           choose item ITEM (from 0) of preference N (repeatable)\n"
       "  --title1 TEXT          the first printout heading line (up to 28 characters)\n"
       "  --title2 TEXT          the second printout heading line (up to 28 characters)\n"
       "  --folder-word TEXT     the word for test folders (up to 9; empty means \"Customer\")\n"
       "  --json                 print {\"preferences\": [{\"number\": N, \"caption\": TEXT, \"item\": K,\n"
       "                         \"text\": TEXT, \"visible\": BOOL}, ...], \"titles\": [TEXT, TEXT],\n"
       "                         \"folder_word\": TEXT}\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runPrefs},
  };
  // Each call returns this same vector, in the order the entries are written above. Any code that
  // walks the list sees them in that order, so moving an entry changes where it appears. The
  // static is destroyed only at program exit.
  return list;
}

}  // namespace vnx::cli
