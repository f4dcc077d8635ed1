/*
 * Reads and writes the settings file as a fixed sequence of items through ItemReader and
 * ItemWriter. readSettingsFile starts from a default SettingsFile, so items missing from the bytes
 * keep their defaults, and it range-checks or normalises some values as it reads them. toBytes
 * writes the same items in the same order, so a change to the order in one function must be made
 * in the other too. The graph comment lines are the only item of varying length, closed by the
 * -9999 mark.
 */
#include "core/shell/settings_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/shell/item_file.h"

namespace vnx::shell {
namespace {

// Closes the graph comment lines of item 22: the reader stops at it, and the writer always writes
// it.
constexpr std::string_view kBlockEnd = "-9999";

// Seventeen fields for each history row, in the same order as writeHistoryRow; the two must change
// together.
void readHistoryRow(ItemReader& r, HistoryEntry& e) {
  r.text(e.logBookField4);
  r.text(e.runNumber);
  r.text(e.lapList);
  r.text(e.trackLength);
  r.text(e.numberOfRuns);
  r.text(e.densityAltitude);
  r.text(e.averageMph);
  r.text(e.spare);
  r.text(e.testPath);
  r.integer(e.saveMark);
  r.integer(e.graphMark);
  r.text(e.title);
  r.text(e.trackAndEvent);
  r.text(e.typeOfRun);
  r.text(e.finishPosition);
  r.text(e.lapTime);
  r.text(e.testDate);
}

void writeHistoryRow(ItemWriter& w, const HistoryEntry& e) {
  w.text(e.logBookField4);
  w.text(e.runNumber);
  w.text(e.lapList);
  w.text(e.trackLength);
  w.text(e.numberOfRuns);
  w.text(e.densityAltitude);
  w.text(e.averageMph);
  w.text(e.spare);
  w.text(e.testPath);
  w.integer(e.saveMark);
  w.integer(e.graphMark);
  w.text(e.title);
  w.text(e.trackAndEvent);
  w.text(e.typeOfRun);
  w.text(e.finishPosition);
  w.text(e.lapTime);
  w.text(e.testDate);
}

// Three items for each gauge: maximum, minimum, kind, in the same order as writeGauge.
void readGauge(ItemReader& r, LiveGauge& g) {
  r.number(g.maximum);
  r.number(g.minimum);
  r.integer(g.kind);
}

void writeGauge(ItemWriter& w, const LiveGauge& g) {
  w.number(g.maximum);
  w.number(g.minimum);
  w.integer(g.kind);
}

}  // namespace

// The numbers at the right are the file's item numbers.
SettingsFile readSettingsFile(std::string_view bytes) {
  SettingsFile s;
  ItemReader r(bytes);

  r.text(s.reservedText);                                    // 1
  r.text(s.reservedNumber);                                  // 2
  // printOptions is split: 0-7 here, 8-19 in item 25.
  for (int i = 0; i < 8; ++i) r.integer(s.printOptions[i]);  // 3
  r.integer(s.beginnerLevel);                                // 4
  r.integer(s.liveUpdateOption);                             // 5
  // Every history row is read whatever historyLength says, so the file always holds all rows.
  for (auto& row : s.history) readHistoryRow(r, row);        // 6

  auto& g = s.graphOptions;  // 7
  // toBytes writes graphOptions in index order 0-7, with keptGraphOption as text at
  // kGraphOptionKept, so these reads must stay in that index order, with the text read fourth.
  r.integerOneOf(g[kGridStyle], {-1, 0, 1});
  r.integer(g[kGraphFileOption]);
  r.integer(g[kSeveralTestsOnGraph]);
  r.text(s.keptGraphOption);
  r.integerOneOf(g[kLineThickness], {2, 4, 6});
  r.integerOneOf(g[kBackgroundColour], {0, 7, 15});
  r.integer(g[kGraphType]);
  r.integer(g[kTdcMarks]);

  // 8: only "Don't show this again" outlasts a run; a page closed with OK
  // (1) is offered again next time, like any other value.
  for (auto& flag : s.InfoPageOff) {
    long long v = kInfoPageNotShown;
    r.integer(v);
    // Example: a stored 1 or any unknown value reads as kInfoPageNotShown, and so does a missing
    // item, since v starts at that value.
    flag = v == kInfoPageSwitchedOff ? kInfoPageSwitchedOff : kInfoPageNotShown;
  }

  r.integer(s.useFileDialog);                    // 9
  r.text(s.CurrentTestFolder);                   // 10
  for (auto& kept : s.keptItem11) r.text(kept);  // 11
  r.integer(s.currentGraphFormat);
  r.integer(s.trackMapOption);
  r.integer(s.reportFormat);
  r.integer(s.graphViewOption);
  // Skipped rather than read; toBytes writes startupValue in its place.
  r.skip();  // startupValue: always 1 after start-up
  r.integer(s.dotMatrixPrinter);
  // Accepted only from 25 to kHistoryRows.
  r.integerIn(s.historyLength, 25, kHistoryRows);
  r.text(s.keptItem11Last);
  for (auto& kept : s.keptNumbers) r.text(kept);  // 12
  r.integer(s.commentBox.dataTable);              // 13
  r.integer(s.commentBox.graphComment);
  r.integer(s.commentBox.testComments);
  r.integer(s.commentBox.testSummaries);
  r.integer(s.testLoaded);  // 14
  r.integer(s.summaryShown);
  // graphScales 0-7 here; 8-11 follow in item 23.
  for (int i = 0; i < 8; ++i) r.number(s.graphScales[i]);  // 15
  for (auto& kept : s.keptInts) r.text(kept);              // 16
  // Two items read and discarded; toBytes writes them as empty texts.
  r.skip();                                                // 17
  r.skip();
  // reportSpecTexts 1-10 here; index 0 is read at item 36.
  for (int i = 1; i <= 10; ++i) r.text(s.reportSpecTexts[i]);  // 18
  for (auto& f : s.graphFormatFlags) r.integer(f);             // 19
  for (auto& f : s.reportSpecFlags) r.integer(f);              // 20
  // Gauges 0-1 here; 2-7 follow at item 28.
  for (int i = 0; i < 2; ++i) readGauge(r, s.liveGauges[i]);   // 21
  // Takes lines up to the mark or the end of the bytes; with no mark, every later item finds
  // nothing left and keeps its default.
  while (auto l = r.line()) {                                  // 22
    if (*l == kBlockEnd) break;
    s.graphComment.push_back(std::move(*l));
  }
  for (int i = 8; i < 12; ++i) r.number(s.graphScales[i]);    // 23
  r.text(s.sendFileName);                                     // 24
  for (int i = 8; i < 20; ++i) r.integer(s.printOptions[i]);  // 25
  for (auto& p : s.peakResults) r.text(p);                    // 26
  for (auto& row : s.sensorRowSettings) {                     // 27
    r.integer(row[0]);
    r.integer(row[1]);
  }
  for (int i = 2; i < 8; ++i) readGauge(r, s.liveGauges[i]);  // 28
  r.integerIn(s.liveFiltering, 0, 3);                         // 29
  r.integerIn(s.graphMultipliersFlag, 0, 1);
  {
    long long speed = s.traceRecorderSpeed;
    r.integer(speed);
    // A speed below 5 is raised to 5: a stored 2 reads as 5.
    s.traceRecorderSpeed = std::max(speed, 5LL);
  }
  for (auto& f : s.folderPreferences) r.text(f);        // 30
  for (auto& v : s.outputSeriesSettings) r.integer(v);  // 31
  for (auto& v : s.exhaustGaugeScale) r.integer(v);     // 32
  r.text(s.currentGraphFormatName);                     // 33
  r.integer(s.liveMaximised);                           // 34
  for (auto& v : s.graphWindow) r.integer(v);           // 35
  r.text(s.reportSpecTexts[0]);                         // 36
  r.integer(s.frictionSegmentFlag);                     // 37
  r.text(s.keptWebAddress);                             // 38
  r.text(s.readerProgramPath);
  for (auto& t : s.trackMapSettings) r.text(t);  // 39
  r.integer(s.printerOrientation);               // 40
  for (auto& v : s.downloadOptions) r.integer(v);
  for (auto& t : s.digitalOutputs) r.text(t);  // 41
  return s;
}

std::string SettingsFile::toBytes() const {
  ItemWriter w;
  w.text(reservedText);                                     // 1
  w.text(reservedNumber);                                   // 2
  for (int i = 0; i < 8; ++i) w.integer(printOptions[i]);   // 3
  w.integer(beginnerLevel);                                 // 4
  w.integer(liveUpdateOption);                              // 5
  for (const auto& row : history) writeHistoryRow(w, row);  // 6
  // Index kGraphOptionKept holds text, so it is written from keptGraphOption rather than from
  // graphOptions.
  for (int i = 0; i < 8; ++i) {                             // 7
    if (i == kGraphOptionKept)
      w.text(keptGraphOption);
    else
      w.integer(graphOptions[i]);
  }
  // 8: written as the next run will read it.
  for (long long flag : InfoPageOff)
    w.integer(flag == kInfoPageSwitchedOff ? kInfoPageSwitchedOff : kInfoPageNotShown);
  w.integer(useFileDialog);                          // 9
  w.text(CurrentTestFolder);                         // 10
  for (const auto& kept : keptItem11) w.text(kept);  // 11
  w.integer(currentGraphFormat);
  w.integer(trackMapOption);
  w.integer(reportFormat);
  w.integer(graphViewOption);
  // Written even though the reader skips this item.
  w.integer(startupValue);
  w.integer(dotMatrixPrinter);
  w.integer(historyLength);
  w.text(keptItem11Last);
  for (const auto& kept : keptNumbers) w.text(kept);  // 12
  w.integer(commentBox.dataTable);                    // 13
  w.integer(commentBox.graphComment);
  w.integer(commentBox.testComments);
  w.integer(commentBox.testSummaries);
  w.integer(testLoaded);  // 14
  w.integer(summaryShown);
  for (int i = 0; i < 8; ++i) w.number(graphScales[i]);  // 15
  for (const auto& kept : keptInts) w.text(kept);        // 16
  // Two empty placeholders for item 17, which the reader skips.
  w.text("");                                            // 17
  w.text("");
  for (int i = 1; i <= 10; ++i) w.text(reportSpecTexts[i]);  // 18
  for (long long f : graphFormatFlags) w.integer(f);         // 19
  for (long long f : reportSpecFlags) w.integer(f);          // 20
  for (int i = 0; i < 2; ++i) writeGauge(w, liveGauges[i]);  // 21
  for (const auto& l : graphComment) {                       // 22
    // A comment line reading like the end mark would cut the file short.
    if (l == kBlockEnd)
      w.text(std::string(kBlockEnd) + " ");
    else
      w.text(l);
  }
  // Always written, even when there are no comment lines, so the reader's item 22 ends here.
  w.text(kBlockEnd);
  for (int i = 8; i < 12; ++i) w.number(graphScales[i]);    // 23
  w.text(sendFileName);                                     // 24
  for (int i = 8; i < 20; ++i) w.integer(printOptions[i]);  // 25
  for (const auto& p : peakResults) w.text(p);              // 26
  for (const auto& row : sensorRowSettings) {               // 27
    w.integer(row[0]);
    w.integer(row[1]);
  }
  for (int i = 2; i < 8; ++i) writeGauge(w, liveGauges[i]);  // 28
  w.integer(liveFiltering);                                  // 29
  w.integer(graphMultipliersFlag);
  w.integer(traceRecorderSpeed);
  for (const auto& f : folderPreferences) w.text(f);      // 30
  for (long long v : outputSeriesSettings) w.integer(v);  // 31
  for (long long v : exhaustGaugeScale) w.integer(v);     // 32
  w.text(currentGraphFormatName);                         // 33
  w.integer(liveMaximised);                               // 34
  for (long long v : graphWindow) w.integer(v);           // 35
  w.text(reportSpecTexts[0]);                             // 36
  w.integer(frictionSegmentFlag);                         // 37
  w.text(keptWebAddress);                                 // 38
  w.text(readerProgramPath);
  for (const auto& t : trackMapSettings) w.text(t);  // 39
  w.integer(printerOrientation);                     // 40
  for (long long v : downloadOptions) w.integer(v);
  for (const auto& t : digitalOutputs) w.text(t);  // 41
  return w.take();
}

}  // namespace vnx::shell
