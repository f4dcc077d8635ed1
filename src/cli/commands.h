/*
 * Declares the command table and one run function per `varnix` command. The entry point scans
 * commands() for the entry whose name equals the first word, prints that entry's usage and help on
 * --help, and otherwise calls run with the remaining words. The int that run returns is the exit
 * code.
 */
#pragma once

#include <string>
#include <vector>

namespace vnx::cli {

struct Command {
  std::string name;
  std::string usage;
  std::string summary;
  // Printed as is after the usage line with nothing appended, so it carries its own line ends.
  std::string help;
  // Gets the words after the command name, which the entry point removes first, and returns the
  // exit code handed to finish.
  int (*run)(const std::vector<std::string>& words);
};

const std::vector<Command>& commands();

int runInfo(const std::vector<std::string>& words);
int runConvert(const std::vector<std::string>& words);
int runChannels(const std::vector<std::string>& words);
int runDump(const std::vector<std::string>& words);
int runHeader(const std::vector<std::string>& words);
int runMakeExample(const std::vector<std::string>& words);
int runWeather(const std::vector<std::string>& words);
int runWeatherStation(const std::vector<std::string>& words);
int runLaps(const std::vector<std::string>& words);
int runSeries(const std::vector<std::string>& words);
int runNoise(const std::vector<std::string>& words);
int runDownload(const std::vector<std::string>& words);
int runLogger(const std::vector<std::string>& words);
// `varnix logger config check|send|memory`.
int runLoggerConfig(const std::vector<std::string>& words);
int runLive(const std::vector<std::string>& words);
int runSearch(const std::vector<std::string>& words);
int runGraph(const std::vector<std::string>& words);
int runPrint(const std::vector<std::string>& words);
int runTrackmap(const std::vector<std::string>& words);
int runFriction(const std::vector<std::string>& words);
int runCalc(const std::vector<std::string>& words);
int runPorts(const std::vector<std::string>& words);
int runSpecs(const std::vector<std::string>& words);
int runPrefs(const std::vector<std::string>& words);
int runReport(const std::vector<std::string>& words);
int runReportFormat(const std::vector<std::string>& words);
int runRuns(const std::vector<std::string>& words);

}  // namespace vnx::cli
