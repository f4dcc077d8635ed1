/*
 * Maps help topic numbers and message numbers to files in the program folder's TEXT folder, then
 * reads and lays out their text. helpTopic gives a file base and last page, helpPagePath finds the
 * page file, and readHelpPage checks the page range before parseHelpPage joins the lines. Message
 * texts take the same path through messageName, readMessageText and parseMessageText. The document
 * functions tell the user how to come back, hand the file to the caller's DocumentOpener, and
 * report a missing file or failed open through Prompts.
 */
#include "core/shell/help_texts.h"

#include <array>

#include "core/common/atomic_file.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/edition.h"

namespace vnx::shell {

namespace {

// One help topic: its number, the file name before the page number, and its highest page. Pages
// start at 0, so topic 300 ("helpe", 2) reads helpe0.txt to helpe2.txt.
struct TopicRow {
  int topic;
  std::string_view base;
  int lastPage;
};

constexpr TopicRow kTopics[] = {
    {100, "helpc", 1},   {200, "helpd", 0},   {201, "helpcw", 1},  {300, "helpe", 2},
    {400, "helps", 0},   {500, "helpr", 0},   {550, "helpi", 3},   {560, "helpj", 1},
    {566, "helpeg", 0},  {567, "helppc", 2},  {568, "helppf", 4},  {569, "helprt", 1},
    {572, "helpnwt", 4}, {574, "helpgcr", 0}, {580, "helpk", 2},   {582, "helpgm", 0},
    {583, "helpwf", 0},  {584, "helprm", 1},  {585, "helpflt", 2}, {586, "helphdn", 1},
    {587, "helpcor", 1}, {588, "helptim", 0}, {589, "helpopr", 0}, {590, "helpSN", 0},
    {591, "helpedt", 2}, {600, "helpf", 0},   {610, "hlphstt", 2}, {611, "hlphstg", 2},
    {620, "helpht", 0},  {680, "helpu", 1},   {681, "helput", 0},  {700, "helph", 2},
    {800, "helpg", 10},  {801, "helpgc", 1},  {900, "helpo", 2},   {1000, "helpm", 4},
    {1100, "helpp", 0},
};

constexpr int kSpecScreenTopic = 570;

// Last page of the spec-screen help by SpecSet; -1 where a SpecSet has none.
int specScreenLastPage(int specSet) {
  // SpecSets 2 and 4 share a last page; any SpecSet outside 1..6 makes helpTopic return nullopt.
  switch (specSet) {
    case 1:
      return 5;
    case 2:
    case 4:
      return 4;
    case 3:
      return 2;
    case 5:
      return 1;
    case 6:
      return 8;
    default:
      return -1;
  }
}

// Message file names in number order: message n is element n - 1, so number 1 gives "WARNING".
constexpr std::array<std::string_view, 67> kMessageNames{
    "WARNING",  "BEGHLP1",  "NOSTDBNC", "MKPLOTNA", "MKPLOTTR", "BEGNEW",   "FLTRTQHP", "LIBHELP0",
    "LIBHLP01", "LIBHLP11", "LIBHLP12", "CALCHELP", "NEWPAT",   "NEWCHCK",  "CFMDIRCT", "PLOTHLP1",
    "PLOTHLP2", "PLOTHLP3", "PLOTHLP4", "PRINTER",  "FILEMPTY", "SAVNWRIT", "SAVEWRIT", "SAVTWRIT",
    "OVERWRTE", "OVERWRTT", "OVPLTENG", "LAPWARN",  "READOLD",  "BAROELEV", "CALCWARN", "AUTOSCDF",
    "RESCALE",  "RTRVHLP",  "BCOLHLP",  "DSHLP1",   "DSHLP2",   "DSHLP3",   "NEWCUST",  "DRIVERPM",
    "EDITNOIS", "FLTRNOS2", "FLTRNOIS", "CHOSDTTP", "CHNGTYPE", "FOUNDNOS", "WRNGCHNL", "WRNGCHN2",
    "MEMRYLOW", "LAPNFOND", "NOTAVAIL", "GNMKPLT",  "GNMKRPT",  "LAP99",    "ZEROCHNL", "PREF",
    "TYPECHNG", "COLHLP",   "BOXERR",   "LAPD",     "LAPC",     "LAPR",     "LAPA",     "LAPCUS",
    "LAPCUSN",  "REALTIME", "CSTMNOTE"};

}  // namespace

std::optional<HelpTopic> helpTopic(int topic, int specSet) {
  if (topic == kSpecScreenTopic) {
    const int last = specScreenLastPage(specSet);
    if (last < 0) return std::nullopt;
    // The SpecSet and a dash go into the base, so SpecSet 3 reads helpi3-0.txt through
    // helpi3-2.txt.
    return HelpTopic{"helpi" + std::to_string(specSet) + "-", last};
  }
  for (const TopicRow& row : kTopics)
    if (row.topic == topic) return HelpTopic{std::string(row.base), row.lastPage};
  return std::nullopt;
}

std::filesystem::path helpPagePath(const std::filesystem::path& programFolder,
                                   const HelpTopic& topic, int page) {
  const std::string relative = "TEXT/" + topic.base + std::to_string(page) + ".txt";
  // When no file matches in any case, the unfound path is still returned, so the later read fails
  // and readHelpPage gives nullopt.
  if (auto found = common::findIgnoringCase(programFolder, relative)) return *found;
  return programFolder / relative;
}

HelpPage parseHelpPage(std::string_view bytes) {
  common::LineReader lines{std::string(bytes)};
  HelpPage page;
  if (auto first = lines.next()) page.caption = *first;
  // The first text line is taken as it stands, whatever its form, so no break or joining space
  // comes before it.
  bool firstText = true;
  while (auto line = lines.next()) {
    if (firstText) {
      page.text = *line;
      firstText = false;
    } else if (*line == " ") {
      page.text += "\r\n";
    } else if (!line->empty() && line->front() == ' ') {
      page.text += *line;
      page.text += "\r\n";
    } else {
      page.text += ' ';
      page.text += *line;
    }
  }
  return page;
}

std::optional<HelpPage> readHelpPage(const std::filesystem::path& programFolder, int topic,
                                     int page, int specSet) {
  const auto t = helpTopic(topic, specSet);
  // Pages below 0 or past lastPage are refused before any file is touched.
  if (!t || page < 0 || page > t->lastPage) return std::nullopt;
  const auto bytes = common::readFileBytes(helpPagePath(programFolder, *t, page));
  if (!bytes) return std::nullopt;
  return parseHelpPage(*bytes);
}

std::string messageName(int number) {
  // Numbers 40..42 and 80..82 are numbered names, checked before the table: 40 gives "1BCOLHLP"
  // and 82 gives "3COLHLP".
  if (number >= 40 && number <= 42) return std::to_string(number - 39) + "BCOLHLP";
  if (number >= 80 && number <= 82) return std::to_string(number - 79) + "COLHLP";
  // Any other number outside 1..67 has no name and gives an empty string.
  if (number < 1 || number > static_cast<int>(kMessageNames.size())) return {};
  return std::string(kMessageNames[static_cast<std::size_t>(number - 1)]);
}

MessageText parseMessageText(std::string_view bytes, int maxLines) {
  common::LineReader lines{std::string(bytes)};
  MessageText message;
  if (auto first = lines.next()) message.caption = *first;
  int count = 0;
  while (auto line = lines.next()) {
    // count holds the text lines taken so far. With maxLines 2 and the lines "a", "b", "c", the
    // text is "a\r\nb": breaks go only between lines.
    if (maxLines > 0 && count == maxLines) break;
    if (count++ > 0) message.text += "\r\n";
    message.text += *line;
  }
  return message;
}

std::optional<MessageText> readMessageText(const std::filesystem::path& programFolder, int number) {
  const std::string name = messageName(number);
  if (name.empty()) return std::nullopt;
  // Unlike helpPagePath, a name with no matching file ends here with nullopt.
  const auto path = common::findIgnoringCase(programFolder, "TEXT/" + name + ".TXT");
  if (!path) return std::nullopt;
  const auto bytes = common::readFileBytes(*path);
  if (!bytes) return std::nullopt;
  return parseMessageText(*bytes);
}

bool ShowDocument(common::Prompts& prompts, const std::filesystem::path& path,
                  std::string_view name, const DocumentOpener& open) {
  std::error_code ec;
  // The error_code overload keeps a failing status check from throwing; any failure counts as not
  // found.
  if (!std::filesystem::is_regular_file(path, ec)) {
    prompts.message(kProgramName,
                    "The " + std::string(name) + " document was not found:\r\n\r\n" + path.string(),
                    common::Icon::Warning);
    return false;
  }
  prompts.message(kProgramName, "When you are finished viewing the " + std::string(name) +
                                    " document, click on the [X] box in the upper right corner "
                                    "to return to the Varnix Analyzer.");
  if (open(path)) return true;
  prompts.message(kProgramName, "An appropriate viewer was not found on your system.",
                  common::Icon::Warning);
  return false;
}

std::optional<std::filesystem::path> pdfDocument(const std::filesystem::path& programFolder,
                                                 std::string_view name) {
  return common::findIgnoringCase(programFolder, "TEXT/" + std::string(name) + ".pdf");
}

std::optional<std::filesystem::path> readmeDocument(const std::filesystem::path& programFolder) {
  return common::findIgnoringCase(programFolder, "readme.doc");
}

bool ShowPdfDocument(const std::filesystem::path& programFolder, common::Prompts& prompts,
                     std::string_view name, bool& toldOnce, const DocumentOpener& open) {
  const auto path = pdfDocument(programFolder, name);
  // With no match in any case, ShowDocument gets the expected path, so its not-found message shows
  // where the file was looked for.
  if (!path)
    return ShowDocument(prompts, programFolder / "TEXT" / (std::string(name) + ".pdf"), name, open);
  // toldOnce is set before opening, so a failed open still uses up the one notice.
  if (!toldOnce) {
    toldOnce = true;
    prompts.message(kProgramName,
                    "When finished viewing the manual, close its window to return to the Varnix "
                    "Analyzer.");
  }
  if (open(*path)) return true;
  prompts.message(kProgramName,
                  "Problem running  " + path->string() +
                      "  .  No program to show PDF documents was found on your system.",
                  common::Icon::Warning);
  return false;
}

bool ShowReadme(const std::filesystem::path& programFolder, common::Prompts& prompts,
                const DocumentOpener& open) {
  const auto readme = readmeDocument(programFolder);
  const std::filesystem::path copy = programFolder / "readme1.doc";
  // A missing readme goes to ShowDocument with the lowercase path, so the not-found message names
  // the expected place.
  if (!readme) return ShowDocument(prompts, programFolder / "readme.doc", "README.DOC", open);
  // If the copy fails, nothing is opened and the copy's error text is shown.
  if (const auto copied = common::copyFileAtomic(*readme, copy); !copied) {
    prompts.message(kProgramName,
                    "The README.DOC document could not be copied:\r\n\r\n" + copied.error,
                    common::Icon::Warning);
    return false;
  }
  return ShowDocument(prompts, copy, "README.DOC", open);
}

}  // namespace vnx::shell
