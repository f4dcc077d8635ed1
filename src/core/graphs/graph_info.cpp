/*
 * Builds the five text blocks a graph shows for one test from trimmed fields of its spec table:
 * set 3 for run, track and weather, and set 5 for event, run number and description. The run
 * type's name is looked up in the program folder's list.
 */
#include "core/graphs/graph_info.h"

#include "core/common/number_text.h"
#include "core/store/library_tests.h"

namespace vnx::graphs {

namespace {

std::string field(const store::SpecTable& specs, int set, int k) {
  return std::string(common::trimBlanks(specs[store::specPos(set, k)]));
}

// An event or description of 26 characters or more goes without its label.
std::string labelled(const char* label, const std::string& value) {
  // Example: a 30-character event is shown bare; a 10-character one follows "Event: ".
  return value.size() >= 26 ? value : label + value;
}

}  // namespace

TestInfoBlock testInfoBlock(const store::SpecTable& specs,
                            const std::filesystem::path& programFolder, const std::string& runText,
                            int laps) {
  TestInfoBlock b;
  b[0] = "Dry Dens Altitude " + field(specs, 3, 6) + " ft";
  const std::string type =
      store::typeOfRunName(programFolder, field(specs, 3, 7)).value_or("Custom");
  const std::string track = field(specs, 3, 8);
  // A type name holding "MEAS" goes without "Type: ". The track length is the field up to its
  // first space, or the whole field when it has none.
  b[1] = (type.find("MEAS") != std::string::npos ? type : "Type: " + type) +
         "\rTrk Len: " + track.substr(0, track.find(' ')) + "\rLap #: " + runText + " of" +
         common::numberText(laps);
  b[2] = field(specs, 3, 25) + "  " + field(specs, 3, 24) +
         "\rDnsty Altitude: " + field(specs, 3, 5) + "\rAir Temp: " + field(specs, 3, 2);
  b[3] = "Time: " + field(specs, 3, 9) + "\rMPH: " + field(specs, 3, 11) +
         "\rPosition: " + field(specs, 3, 10);
  b[4] = labelled("Event: ", field(specs, 5, 0)) + "\rRun #: " + field(specs, 5, 1) + "\r" +
         labelled("Desc: ", field(specs, 5, 2));
  return b;
}

}  // namespace vnx::graphs
