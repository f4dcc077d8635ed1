/*
 * Checks the pure helpers behind the main screen: summary labels built from spec fields, lap-tab
 * captions and paging, thinning a run's series into table rows, window layout widths, one-time
 * info pages, and reading help and message texts and opening documents. Most tests build an
 * AppState or plain values and compare the results directly. HelpTextTest gives each test its own
 * temporary folder with a TEXT subfolder, emptied before and removed after, so file lookups see
 * only what the test wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/help_texts.h"
#include "core/shell/main_screen.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"

namespace vnx::shell {
namespace {

namespace fs = std::filesystem;

// Returns a reference into s.specs at specPos(set, field), so tests can assign a spec field in
// place.
std::string& spec(AppState& s, int set, int field) {
  return s.specs[store::specPos(set, field)];
}

TEST(MainScreenSummary, LabelsShowTheTestsSpecs) {
  AppState s;
  spec(s, 5, 1) = "42";
  spec(s, 5, 0) = "Riverside Club Day";
  spec(s, 5, 2) = "Qualifying";
  spec(s, 3, 24) = "14:05:00";
  spec(s, 3, 25) = "06/01/2024";
  spec(s, 3, 8) = "5280";
  spec(s, 3, 5) = "1850";
  spec(s, 3, 6) = "2100";
  spec(s, 3, 10) = "3";
  // Labels come back in a fixed order: run number, time and date, track length, the text in spec
  // (5,2), density altitude, the lap label passed in, finish position, then the log book text.
  auto labels = summaryLabels(s, "Road Race Laps");
  EXPECT_EQ(labels[0].text, "Run # 42");
  EXPECT_EQ(labels[1].text, "14:05:00  06/01/2024");
  EXPECT_EQ(labels[2].text, "Track Len: 5280");
  EXPECT_EQ(labels[3].text, "Qualifying");
  EXPECT_EQ(labels[4].text, "Density Alt: 1850 ft");
  EXPECT_EQ(labels[5].text, "Road Race Laps");
  EXPECT_EQ(labels[6].text, "Finish Position: 3");
  EXPECT_EQ(labels[7].text, "Riverside Club Day");
  EXPECT_EQ(labels[1].target, SummaryTarget::TestTime);
  EXPECT_EQ(labels[4].target, SummaryTarget::TrackConds);
  EXPECT_EQ(labels[7].target, SummaryTarget::LogBook);
  EXPECT_TRUE(labels[0].help.starts_with("Help:  The sequential Run Number"));

  // Seven characters or more stand alone; the dry density altitude by preference 18.
  spec(s, 3, 8) = "2.5 mi.";
  // With preference 18 set, label 4 takes the dry value from spec (3,6), 2100, instead of spec
  // (3,5), 1850.
  s.prefs.prefs[18] = 1;
  labels = summaryLabels(s, "");
  EXPECT_EQ(labels[2].text, "2.5 mi.");
  EXPECT_EQ(labels[4].text, "Dry Dnsty Alt: 2100 ft");
}

TEST(MainScreenTabs, CaptionsAndNavigationFollowTheRunCount) {
  struct Case {
    int runs;
    std::size_t tabs;
    std::string first;
    bool navigation;
  };
  // Up to 8 runs the first caption is "Lap # 1", from 9 to 12 it is "Lap 1", at 15 just "1";
  // navigation appears from 16 runs, and 40 runs still give only 16 tabs.
  for (const Case& c :
       {Case{1, 1, "Lap # 1", false}, Case{8, 8, "Lap # 1", false}, Case{9, 9, "Lap 1", false},
        Case{12, 12, "Lap 1", false}, Case{15, 15, "1", false}, Case{16, 16, "1", true},
        Case{40, 16, "1", true}}) {
    const auto captions = tabCaptions(clampTabs({}, c.runs), c.runs);
    EXPECT_EQ(captions.size(), c.tabs) << c.runs;
    EXPECT_EQ(captions.front(), c.first) << c.runs;
    EXPECT_EQ(showNavigation(c.runs), c.navigation) << c.runs;
  }
  EXPECT_EQ(lastRunCaption(16), ">| 16");

  // The offset follows the selection so it stays in view.
  TabState t = navigate({}, 40, TabMove::Last);
  EXPECT_EQ(t.selected, 39);
  EXPECT_EQ(t.offset, 24);
  EXPECT_EQ(tabCaptions(t, 40).front(), "25");
  t = navigate(t, 40, TabMove::Forward);  // not beyond the last run
  EXPECT_EQ(t.selected, 39);
  // TabState is {selected, offset}: stepping back from 24 selects 23, which is left of the offset,
  // so the offset moves to 23 as well.
  t = navigate({24, 24}, 40, TabMove::Back);
  EXPECT_EQ(t.selected, 23);
  EXPECT_EQ(t.offset, 23);
  t = navigate(t, 40, TabMove::First);
  EXPECT_EQ(t.selected, 0);
  EXPECT_EQ(t.offset, 0);
  t = navigate(t, 40, TabMove::Back);  // not below the first
  EXPECT_EQ(t.selected, 0);
  // A click picks a tab by its position in view: offset 10 plus tab 3 selects run index 13.
  t = clickTab({0, 10}, 40, 3);
  EXPECT_EQ(t.selected, 13);
  // A selection beyond the runs of a re-divided test is pulled back.
  t = clampTabs({30, 20}, 5);
  EXPECT_EQ(t.selected, 4);
  EXPECT_EQ(t.offset, 4);
}

TEST(MainScreenRunData, ThinningKeepsAbout200Rows) {
  struct Case {
    int points, step, rows;
  };
  for (const Case& c : {Case{199, 1, 199}, Case{200, 2, 100}, Case{400, 4, 100},
                        Case{1000, 10, 100}, Case{2400, 15, 160}, Case{3400, 20, 170},
                        Case{4400, 25, 176}, Case{5000, 50, 100}, Case{100000, 50, 2000}}) {
    // Rows are the points divided by the step: 2400 points at step 15 give 160 rows, and 4400 at
    // step 25 give 176. In these cases the step stops at 50, so 100000 points give 2000 rows.
    EXPECT_EQ(thinningStep(c.points), c.step) << c.points;
    // A series has two points more than the table may show.
    std::vector<double> x(static_cast<std::size_t>(c.points + 2)), y(x.size()), m(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = 0.01 * static_cast<double>(i);
      y[i] = static_cast<double>(i);
      m[i] = 2.0 * static_cast<double>(i);
    }
    const RunData data = runDataFromSeries(x, y, m);
    ASSERT_EQ(data.rows.size(), static_cast<std::size_t>(c.rows)) << c.points;
    const RunDataRow& last = data.rows.back();
    // The last row samples index step * (rows - 1); for 2400 points that is 15 * 159 = 2385,
    // always below the point count.
    EXPECT_EQ(last.point, c.step * (c.rows - 1)) << c.points;
    // Because y[i] is i and m[i] is 2i, rpm equal to the index and mph equal to twice it show each
    // row reads the series at its sampled index.
    EXPECT_EQ(last.rpm, last.point);
    EXPECT_EQ(last.mph, 2.0 * last.point);
    EXPECT_LT(last.point, c.points);
  }
}

TEST(MainScreenRunData, NoDataGivesOneRowOfZerosAndCellsUseTheFormats) {
  // With two or fewer points there is nothing to compute, so a single zero row with computed false
  // comes back.
  for (std::size_t n : {0u, 1u, 2u}) {
    const RunData data =
        runDataFromSeries(std::vector<double>(n, 5), std::vector<double>(n, 5), {});
    ASSERT_EQ(data.rows.size(), 1u);
    EXPECT_FALSE(data.computed);
    EXPECT_EQ(data.rows[0].rpm, 0);
  }
  // Three points yield one row; its cells show the index "0", the time ".0", rpm 6543.4 as "6543"
  // and mph 88.6 rounded to "89".
  const RunData data = runDataFromSeries({0, 0.05, 0.1}, {6543.4, 6600, 6700}, {88.6, 89, 90});
  ASSERT_EQ(data.rows.size(), 1u);
  const auto cells = data.cells();
  EXPECT_EQ(cells[0][0], "0");
  EXPECT_EQ(cells[0][1], ".0");
  EXPECT_EQ(cells[0][2], "6543");
  EXPECT_EQ(cells[0][3], "89");
  // Without a speed sensor the speed column is empty, not zero.
  EXPECT_EQ(runDataFromSeries({0, 0.05, 0.1}, {6543.4, 6600, 6700}, {}).cells()[0][3], "");
}

TEST(MainScreenLayout, FourWidthClassesAndDetailsColumns) {
  // Each screen width falls into one of four classes with a fixed frame width; the narrowest class
  // also moves the help box below and sets the comment height to 675.
  EXPECT_EQ(mainLayout(19000).frameWidth, 18650);
  EXPECT_EQ(mainLayout(18500).frameWidth, 14900);
  EXPECT_EQ(mainLayout(15000).frameWidth, 11550);
  EXPECT_EQ(mainLayout(11900).frameWidth, 9135);
  EXPECT_TRUE(mainLayout(9000).helpBoxBelow);
  EXPECT_EQ(mainLayout(9000).commentHeight, 675);

  const std::array<int, 7> w{600, 1900, 800, 1000, 2100, 2100, 800};  // 9300
  auto wide = detailsColumnWidths(w, 12700);                          // 3000 more room
  // The extra room goes to columns 1 and 4, 1000 each here, while column 0 keeps its 600.
  EXPECT_EQ(wide[1], 2900);
  EXPECT_EQ(wide[4], 3100);
  EXPECT_EQ(wide[0], 600);
  auto narrow = detailsColumnWidths(w, 8800);  // 900 too little
  // When space is short, column 5 gives up 300, going from 2100 to 1800.
  EXPECT_EQ(narrow[5], 1800);
}

TEST(MainScreenInfoPages, ShownOnceAndSwitchedOff) {
  AppState s;
  test::FakePrompts prompts;
  // The first showing returns true and records kInfoPageShown for page 2.
  EXPECT_TRUE(ShowInfoPage(s, prompts, 2));
  EXPECT_EQ(s.settings.InfoPageOff[2], kInfoPageShown);
  EXPECT_FALSE(ShowInfoPage(s, prompts, 2));  // not again while its flag is 1
  // When the fake reports the switch-off box ticked, the page's flag becomes kInfoPageSwitchedOff.
  prompts.infoPageResult = true;
  EXPECT_TRUE(ShowInfoPage(s, prompts, 17));
  EXPECT_EQ(s.settings.InfoPageOff[17], kInfoPageSwitchedOff);
  ASSERT_EQ(prompts.infoPages.size(), 2u);
  EXPECT_TRUE(prompts.infoPages[0].text.starts_with("Important Test File Options"));
  setAllInfoPages(s, kInfoPageNotShown);  // "Restart Displaying Help Tips"
  EXPECT_TRUE(ShowInfoPage(s, prompts, 2));
  // Page numbers 40 and -1 show nothing and return false.
  EXPECT_FALSE(ShowInfoPage(s, prompts, 40));
  EXPECT_FALSE(ShowInfoPage(s, prompts, -1));
}

class HelpTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the run's random seed and the test name, so tests and runs do not share a
    // folder.
    folder = fs::temp_directory_path() /
             ("vnx_help_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "TEXT");
  }
  void TearDown() override { fs::remove_all(folder); }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream(folder / "TEXT" / name, std::ios::binary) << bytes;
  }
  fs::path folder;
};

TEST_F(HelpTextTest, PageLinesFlowBreakOrStandAlone) {
  // The first line becomes the caption and plain lines are joined with spaces; the line holding
  // only a space is dropped. A line that begins with a space starts on a new line, and "End."
  // after such lines also starts a new line with a leading space added.
  const HelpPage page = parseHelpPage(
      "Main Screen\r\nThe main screen shows\r\nthe current test.\r\n \r\n Tabs: one per lap\r\n"
      " Grid: the Run Log\r\nEnd.\r\n");
  EXPECT_EQ(page.caption, "Main Screen");
  EXPECT_EQ(page.text,
            "The main screen shows the current test.\r\n Tabs: one per lap\r\n Grid: the Run "
            "Log\r\n End.");
}

TEST_F(HelpTextTest, TopicsFindTheirPagesInAnyCase) {
  write("HELPM0.TXT", "Help\r\nPage zero\r\n");
  write("helpi3-2.txt", "Track\r\nConds\r\n");
  // The files on disk differ in case from the names looked up, and both are still found: topic
  // 1000 page 0 reads the upper-case file, and topic 570 page 2 of SpecSet 3 reads the lower-case
  // one.
  const auto page = readHelpPage(folder, 1000, 0);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->text, "Page zero");
  EXPECT_TRUE(readHelpPage(folder, 570, 2, 3));
  EXPECT_FALSE(readHelpPage(folder, 570, 3, 3));  // beyond the SpecSet's last page
  EXPECT_FALSE(readHelpPage(folder, 1000, 5));    // beyond the topic's last page
  EXPECT_FALSE(readHelpPage(folder, 1000, 1));    // no such file
  EXPECT_FALSE(readHelpPage(folder, 999, 0));     // no such topic
  EXPECT_EQ(helpTopic(800)->lastPage, 10);
  EXPECT_FALSE(helpTopic(570, 7));
}

TEST_F(HelpTextTest, MessageTextsByNumber) {
  EXPECT_EQ(messageName(1), "WARNING");
  EXPECT_EQ(messageName(12), "CALCHELP");
  EXPECT_EQ(messageName(67), "CSTMNOTE");
  EXPECT_EQ(messageName(41), "2BCOLHLP");
  EXPECT_EQ(messageName(82), "3COLHLP");
  EXPECT_EQ(messageName(68), "");
  EXPECT_EQ(messageName(0), "");
  // Message 1 reads its file from a lower-case name; the first line becomes the caption, blank
  // inner lines stay, and the final \r\n is dropped.
  write("warning.txt", "Please Read\r\nline one\r\n\r\nline three\r\n");
  const auto m = readMessageText(folder, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->caption, "Please Read");
  EXPECT_EQ(m->text, "line one\r\n\r\nline three");
  // The second argument limits the body to that many lines after the caption, so "c" is left out.
  EXPECT_EQ(parseMessageText("C\r\na\r\nb\r\nc\r\n", 2).text, "a\r\nb");
  EXPECT_FALSE(readMessageText(folder, 2));
}

TEST_F(HelpTextTest, DocumentsOpenInTheViewerOrSayWhy) {
  test::FakePrompts prompts;
  std::vector<fs::path> opened;
  bool viewer = true;
  // Records each path handed to the viewer and reports success or failure through the viewer flag.
  const DocumentOpener open = [&](const fs::path& p) {
    opened.push_back(p);
    return viewer;
  };
  // Missing: said so, nothing started.
  EXPECT_FALSE(ShowReadme(folder, prompts, open));
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(prompts.asked.back().text.starts_with("The README.DOC document was not found"));

  // The viewer gets a copy; the shipped file is never handed out.
  std::ofstream(folder / "README.DOC", std::ios::binary) << "recent changes";
  EXPECT_TRUE(ShowReadme(folder, prompts, open));
  ASSERT_EQ(opened.size(), 1u);
  // The viewer receives the copy readme1.doc, not README.DOC itself.
  EXPECT_EQ(opened[0], folder / "readme1.doc");
  EXPECT_TRUE(fs::exists(folder / "readme1.doc"));
  EXPECT_EQ(prompts.asked.back().text,
            "When you are finished viewing the README.DOC document, click on the [X] box in the "
            "upper right corner to return to the Varnix Analyzer.");

  viewer = false;
  EXPECT_FALSE(ShowReadme(folder, prompts, open));
  EXPECT_EQ(prompts.asked.back().text, "An appropriate viewer was not found on your system.");

  // The manual's message comes once per run.
  write("rrman.PDF", "%PDF-1.4");
  viewer = true;
  bool told = false;
  const std::size_t before = prompts.asked.size();
  // The told flag is set by the first call, so the second opens the manual without asking again;
  // only one prompt is added. The PDF opens straight from the TEXT folder.
  EXPECT_TRUE(ShowPdfDocument(folder, prompts, kUserManual, told, open));
  EXPECT_TRUE(ShowPdfDocument(folder, prompts, kUserManual, told, open));
  EXPECT_EQ(prompts.asked.size(), before + 1);
  EXPECT_EQ(opened.back(), folder / "TEXT" / "rrman.PDF");
}

}  // namespace
}  // namespace vnx::shell
