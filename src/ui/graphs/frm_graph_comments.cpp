/*
 * Edits the printed-graph comments and per-test titles through one shared comment box and one
 * title box, writing straight into the GraphComments and GraphTitles held by reference. test_
 * marks the test on show; it is -1 until the constructor's chooseTest(0). storeTest, showTitles
 * and chooseTest all act on that test. Choosing another test, switching between standard and
 * alternate titles, and returning from the title editor each store the shown test before
 * redisplaying, so nothing typed is lost. The graph comment and the include flags are written back
 * only by done(), however the window closes.
 */
#include "ui/graphs/frm_graph_comments.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "ui/help/frm_help.h"
#include "ui/text_codec.h"

namespace vnx::graphs {

namespace {

// Upper bound on the test buttons: the constructor clamps the count to 1..15, and chooseTest
// ignores any index at or past it.
constexpr int kOfferedTests = 15;

// Lowercases only bytes below 0x80 and leaves the CP1252 upper half unchanged. The cast to
// unsigned char keeps negative char values away from std::tolower.
std::string lowerCase(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

FrmGraphComments::FrmGraphComments(GraphComments& comments, GraphTitles& titles, int tests,
                                   std::function<void()> seeTitles,
                                   std::filesystem::path helpFolder, common::Prompts& prompts,
                                   QWidget* parent)
    : QDialog(parent), comments_(comments), titles_(titles), prompts_(prompts) {
  setObjectName(QStringLiteral("frmGraphComments"));
  setWindowTitle(QStringLiteral("Printed Graph Comments"));
  // With 0 or fewer tests, one button is still made; 20 becomes 15. The resize only grows the
  // vector, so comments kept for tests past the count survive, and storeTest and chooseTest always
  // index inside it.
  tests = std::clamp(tests, 1, kOfferedTests);
  if (static_cast<int>(comments_.testComment.size()) < tests)
    comments_.testComment.resize(static_cast<std::size_t>(tests));
  comments_.dataTable = false;  // never offered: off whenever the window opens

  auto* layout = new QHBoxLayout(this);
  auto* sets = new QGroupBox(QStringLiteral(" Graph Data Sets  %1").arg(tests), this);
  auto* setsLayout = new QVBoxLayout(sets);
  auto* setGroup = new QButtonGroup(this);
  for (int k = 0; k < tests; ++k) {
    auto* b = new QRadioButton(QString::number(k + 1), sets);
    b->setObjectName(QStringLiteral("optTest%1").arg(k));
    // The button id is the 0-based test index that chooseTest receives, while the label shows k +
    // 1.
    setGroup->addButton(b, k);
    setsLayout->addWidget(b);
  }
  setsLayout->addStretch();
  sets->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  layout->addWidget(sets, 0);
  connect(setGroup, &QButtonGroup::idClicked, this, [this](int k) { chooseTest(k); });

  auto* middle = new QVBoxLayout;
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
  stdTitle_ = new QLineEdit(this);
  stdTitle_->setObjectName(QStringLiteral("txtStdTitle"));
  stdTitle_->setReadOnly(true);
  // The read-only standard title is watched so that a click on it can be answered with a message
  // (see eventFilter).
  stdTitle_->installEventFilter(this);
  altTitle_ = new QLineEdit(this);
  altTitle_->setObjectName(QStringLiteral("txtAltTitle"));
  altTitle_->setMaxLength(static_cast<int>(kAltNameLength));
  grid->addWidget(stdTitle_, 0, 1);
  // Both title boxes share one grid cell; showTitles makes exactly one of them visible, according
  // to titles_.useAlt.
  grid->addWidget(altTitle_, 0, 1);
  commentLabels_[1] = new QLabel(QStringLiteral("Test Comment"), this);
  grid->addWidget(commentLabels_[1], 1, 0, Qt::AlignTop);
  comment_ = new QPlainTextEdit(this);
  comment_->setObjectName(QStringLiteral("txtTestComment"));
  grid->addWidget(comment_, 1, 1);
  commentLabels_[2] = new QLabel(QStringLiteral("Graph Comment\n(1 comment on graph)"), this);
  grid->addWidget(commentLabels_[2], 2, 0, Qt::AlignTop);
  // The graph comment is loaded once here and copied back only in done().
  graphComment_ = new QPlainTextEdit(ui::fromCp1252Lines(comments_.graphComment), this);
  graphComment_->setObjectName(QStringLiteral("txtGraphComment"));
  grid->addWidget(graphComment_, 2, 1);
  grid->setColumnStretch(1, 1);
  middle->addLayout(grid, 1);
  layout->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  auto* include = new QGroupBox(QStringLiteral("Include on Graph"), this);
  auto* includeLayout = new QVBoxLayout(include);
  const char* names[] = {"Test Summaries", "Test Comments", "Graph Comment"};
  // The order here fixes include_ indexes: 0 summaries, 1 test comments, 2 graph comment.
  // updateEnabled and done depend on it.
  const bool flags[] = {comments_.testSummaries, comments_.testComments,
                        comments_.graphCommentShown};
  for (int k = 0; k < 3; ++k) {
    include_[k] = new QCheckBox(QString::fromLatin1(names[k]), include);
    include_[k]->setObjectName(QStringLiteral("chkInclude%1").arg(k));
    include_[k]->setChecked(flags[k]);
    includeLayout->addWidget(include_[k]);
    connect(include_[k], &QCheckBox::toggled, this, [this] { updateEnabled(); });
  }
  right->addWidget(include);
  auto* use = new QGroupBox(QStringLiteral("Titles to Use"), this);
  auto* useLayout = new QVBoxLayout(use);
  useStd_ = new QRadioButton(QStringLiteral("Std Titles"), use);
  useAlt_ = new QRadioButton(QStringLiteral("Alt. Titles"), use);
  useAlt_->setObjectName(QStringLiteral("optAltTitles"));
  (titles_.useAlt ? useAlt_ : useStd_)->setChecked(true);
  useLayout->addWidget(useStd_);
  useLayout->addWidget(useAlt_);
  // storeTest runs while useAlt still holds its old value. Leaving alternate titles therefore
  // saves the typed alternate first. Entering them stores only the comment, and showTitles then
  // fills a blank alternate.
  connect(useAlt_, &QRadioButton::toggled, this, [this](bool on) {
    storeTest();
    titles_.useAlt = on;
    showTitles();
  });
  right->addWidget(use);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setEnabled(!helpFolder.empty());
  connect(help, &QPushButton::clicked, this,
          [this, helpFolder] { ui::ShowHelp(helpFolder, 567, 0, this); });
  auto* see = new QPushButton(QStringLiteral("See Titles"), this);
  see->setObjectName(QStringLiteral("cmdSeeTitles"));
  see->setEnabled(static_cast<bool>(seeTitles));
  // Stores first so the title editor sees the current edits. Afterwards it re-checks the radio
  // that matches titles_.useAlt and redraws the titles, so the window reflects whatever the titles
  // hold on return.
  connect(see, &QPushButton::clicked, this, [this, seeTitles] {
    storeTest();
    if (seeTitles) seeTitles();
    (titles_.useAlt ? useAlt_ : useStd_)->setChecked(true);
    showTitles();
  });
  for (QPushButton* b : {ok, help, see}) right->addWidget(b);
  right->addStretch();
  layout->addLayout(right);

  // Button 0 always exists because tests was clamped to at least 1. setChecked does not emit
  // idClicked, so chooseTest(0) is called directly. With test_ still -1, its storeTest does
  // nothing.
  setGroup->button(0)->setChecked(true);
  chooseTest(0);
  updateEnabled();
  resize(640, 360);
}

// The comment is compared in its stored CP1252 form, so edited is set and the signal sent only on
// a real change. The signal is sent only for test 0.
void FrmGraphComments::storeTest() {
  if (test_ < 0) return;
  const auto k = static_cast<std::size_t>(test_);
  const std::string text = ui::toCp1252Lines(comment_->toPlainText());
  if (text != comments_.testComment[k]) {
    comments_.testComment[k] = text;
    comments_.edited = true;
    if (test_ == 0) emit currentTestCommentEdited(text);
  }
  // altTestTitle may be shorter than testComment; an index past its end keeps no alternate title.
  if (titles_.useAlt && k < titles_.altTestTitle.size())
    titles_.altTestTitle[k] = ui::toCp1252(altTitle_->text());
}

void FrmGraphComments::showTitles() {
  if (test_ < 0) return;
  const auto k = static_cast<std::size_t>(test_);
  // A test with no standard title shows an empty box.
  const std::string standard =
      k < titles_.stdTestTitle.size() ? lowerCase(titles_.stdTestTitle[k]) : "";
  stdTitle_->setText(ui::fromCp1252(standard));
  stdTitle_->setVisible(!titles_.useAlt);
  altTitle_->setVisible(titles_.useAlt);
  // Filling a blank alternate writes into titles_ itself, even if the user then types nothing.
  if (titles_.useAlt && k < titles_.altTestTitle.size()) {
    // An alternate not given yet starts as the standard title.
    if (titles_.altTestTitle[k].empty())
      titles_.altTestTitle[k] = standard.substr(0, kAltNameLength);
    altTitle_->setText(ui::fromCp1252(titles_.altTestTitle[k]));
  }
}

void FrmGraphComments::chooseTest(int k) {
  // An out-of-range index changes nothing: the shown test is neither stored nor replaced.
  if (k < 0 || k >= static_cast<int>(comments_.testComment.size()) || k >= kOfferedTests) return;
  storeTest();
  test_ = k;
  comment_->setPlainText(ui::fromCp1252Lines(comments_.testComment[static_cast<std::size_t>(k)]));
  showTitles();
}

void FrmGraphComments::updateEnabled() {
  // An item left off the graph is greyed.
  comment_->setEnabled(include_[1]->isChecked());
  // Test Summaries (include_[0]) has no field of its own, so only indexes 1 and 2 grey anything.
  commentLabels_[1]->setEnabled(include_[1]->isChecked());
  graphComment_->setEnabled(include_[2]->isChecked());
  commentLabels_[2]->setEnabled(include_[2]->isChecked());
}

bool FrmGraphComments::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the press, so the user gets the message instead of a cursor in the
  // box.
  if (watched == stdTitle_ && event->type() == QEvent::MouseButtonPress) {
    prompts_.message(" ",
                     "Standard Titles can not be changed.  Choose 'Alt Titles' to change these "
                     "titles.");
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FrmGraphComments::done(int result) {
  // Whichever way the window closes, what was typed and the flags are kept.
  storeTest();
  // QDialog's accept and reject both end in done(), so these writes happen on OK and on closing
  // alike.
  comments_.graphComment = ui::toCp1252Lines(graphComment_->toPlainText());
  comments_.testSummaries = include_[0]->isChecked();
  comments_.testComments = include_[1]->isChecked();
  comments_.graphCommentShown = include_[2]->isChecked();
  QDialog::done(result);
}

}  // namespace vnx::graphs
