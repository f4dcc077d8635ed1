/*
 * This is the library open screen for tests and for engine or vehicle spec files. For tests, the
 * left list holds the files of the customer chosen in the right-hand list; for the other kinds it
 * shows one fixed folder. fillTests rebuilds that list from folder(), using the list option and
 * filter kept in the shared LibrarySession, and choosing a file previews its heading and comments.
 * Open, Advanced, and a test opened from the filter screen all emit opened and accept. The
 * customer buttons and menu add, copy, rename or delete customer folders and then refill the
 * lists. Both lists are refilled under a QSignalBlocker, so a rebuild doesn't re-enter the
 * selection handlers.
 */
#include "ui/store/frm_open_test.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/paths.h"
#include "core/shell/history_log.h"
#include "core/store/check_name.h"
#include "core/store/library_folders.h"
#include "core/store/library_tests.h"
#include "ui/help/frm_help.h"
#include "ui/store/frm_filter.h"
#include "ui/store/frm_save_test.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

QString utf8(const std::string& s) {
  return QString::fromStdString(s);
}

// The hourglass while files are read.
struct BusyCursor {
  // The cursor is restored when the object leaves scope, so an early return or an exception while
  // listing can't leave the hourglass showing.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// examples only changes the title and the folder used for engine and vehicle files; folder()
// ignores it for tests.
frmOpenTest::frmOpenTest(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
                         store::SpecFileKind kind, QWidget* parent, bool examples)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      session_(session),
      kind_(kind),
      examples_(examples) {
  setObjectName(QStringLiteral("frmOpenTest"));
  const bool test = kind_ == store::SpecFileKind::Test;
  const QString kindWord = utf8(store::kindWord(kind_));
  const QString word = utf8(store::customerWord(state_));
  setWindowTitle(QStringLiteral("Open a ") + (examples_ ? QStringLiteral("Ex ") : QString()) +
                 kindWord + QStringLiteral(" File"));

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lblCount"));
  tests_ = new QListWidget(this);
  tests_->setObjectName(QStringLiteral("lstTests"));
  tests_->setContextMenuPolicy(Qt::CustomContextMenu);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblFilterStatus"));
  left->addWidget(count_);
  left->addWidget(tests_, 1);
  left->addWidget(status_);
  auto* optionBox = new QVBoxLayout;
  const QString optionText[3] = {QStringLiteral("List by File Name"),
                                 QStringLiteral("List by File Name (include Run Date)"),
                                 QStringLiteral("List by Run Date (include File Name)")};
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(optionText[i], this);
    options_[i]->setObjectName(QStringLiteral("optList%1").arg(i));
    // The three list orders are offered only for tests.
    options_[i]->setVisible(test);
    optionBox->addWidget(options_[i]);
  }
  // This check runs before the toggled connections further down are made, so it doesn't trigger a
  // fillTests of its own. The cast maps the session's option onto buttons 0 to 2.
  options_[static_cast<int>(session_.listOption)]->setChecked(true);
  left->addLayout(optionBox);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  preview_ = new QGroupBox(QStringLiteral("Chosen File: "), this);
  preview_->setObjectName(QStringLiteral("fraPreview"));
  auto* previewLayout = new QVBoxLayout(preview_);
  previewLines_ = new QLabel(preview_);
  previewLines_->setObjectName(QStringLiteral("lblPreview"));
  previewLines_->setTextFormat(Qt::PlainText);
  previewText_ = new QPlainTextEdit(preview_);
  previewText_->setObjectName(QStringLiteral("txtPreview"));
  previewText_->setReadOnly(true);
  // The tip stays in the comments box until a file is chosen.
  previewText_->setPlainText(
      QString::fromLatin1(store::kPreviewTip.data(), static_cast<int>(store::kPreviewTip.size())));
  previewLayout->addWidget(previewLines_);
  previewLayout->addWidget(previewText_);
  right->addWidget(preview_, 1);

  // The frame caption makes the customer word plural by appending "s".
  customerFrame_ = new QGroupBox(word + QStringLiteral("s"), this);
  customerFrame_->setObjectName(QStringLiteral("fraCustomers"));
  auto* customerLayout = new QVBoxLayout(customerFrame_);
  customers_ = new QListWidget(customerFrame_);
  customers_->setObjectName(QStringLiteral("lstCustomers"));
  customers_->setContextMenuPolicy(Qt::CustomContextMenu);
  customerLayout->addWidget(customers_);
  auto* customerButtons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add"), customerFrame_);
  add->setObjectName(QStringLiteral("cmdAddCustomer"));
  auto* remove = new QPushButton(QStringLiteral("Delete"), customerFrame_);
  remove->setObjectName(QStringLiteral("cmdDeleteCustomer"));
  customerButtons->addWidget(add);
  customerButtons->addWidget(remove);
  customerLayout->addLayout(customerButtons);
  auto* tip = new QLabel(QStringLiteral("Tip:  Click on a different ") + word +
                             QStringLiteral(" name to display all the tests saved under that ") +
                             word + QStringLiteral(" Name"),
                         customerFrame_);
  tip->setWordWrap(true);
  customerLayout->addWidget(tip);
  // Customer folders apply only to tests, so the whole frame is hidden for engine and vehicle
  // files.
  customerFrame_->setVisible(test);
  right->addWidget(customerFrame_, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  QPushButton* open = button("cmdOpen", QStringLiteral("Open"));
  open->setDefault(true);
  QPushButton* cancel = button("cmdCancel", QStringLiteral("Cancel"));
  QPushButton* filter = button("cmdFilter", QStringLiteral("Filter (find)"));
  QPushButton* advanced = button("cmdAdvanced", QStringLiteral("Advanced"));
  QPushButton* help = button("cmdHelp", QStringLiteral("Help"));
  QPushButton* deleteTest = button("cmdDeleteTest", QStringLiteral("Delete"));
  filter->setVisible(test);
  advanced->setVisible(test);
  right->addLayout(buttons);
  layout->addLayout(right, 1);
  resize(820, test ? 560 : 480);

  connect(open, &QPushButton::clicked, this, &frmOpenTest::onOpen);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(filter, &QPushButton::clicked, this, &frmOpenTest::onFilter);
  connect(advanced, &QPushButton::clicked, this, &frmOpenTest::onAdvanced);
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(state_.programFolder, 585, 0, this); });
  connect(deleteTest, &QPushButton::clicked, this, &frmOpenTest::onDeleteTest);
  connect(add, &QPushButton::clicked, this, &frmOpenTest::onAddCustomer);
  connect(remove, &QPushButton::clicked, this, &frmOpenTest::onDeleteCustomer);
  connect(customers_, &QListWidget::itemSelectionChanged, this, &frmOpenTest::onCustomerChosen);
  connect(customers_, &QWidget::customContextMenuRequested, this, &frmOpenTest::showCustomerMenu);
  connect(tests_, &QListWidget::itemSelectionChanged, this, &frmOpenTest::onTestChosen);
  // A double-click works like the Open button.
  connect(tests_, &QListWidget::itemDoubleClicked, this, &frmOpenTest::onOpen);
  // A right-click on the tests list only explains how to use it; this list has no actions menu.
  connect(tests_, &QWidget::customContextMenuRequested, this, [this] {
    prompts_.message("Open a Test File",
                     "For these files, highlight the file you want to work on (left click on it), "
                     "then click on the buttons on the bottom for the action you desire.");
  });
  for (int i = 0; i < 3; ++i)
    connect(options_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // toggled also fires for the button being switched off. Only the one turning on stores the
      // option and refills, so each change fills the list once.
      if (!on) return;
      session_.listOption = static_cast<store::ListOption>(i);
      fillTests();
    });

  // For tests, filling the customers also fills the tests. Other kinds list their fixed folder
  // directly.
  if (test) {
    // The default customer is made when missing.
    std::error_code ec;
    // ec takes any error, so a folder that can't be made throws no exception here.
    std::filesystem::create_directories(store::customerFolder(state_, "My-Tests"), ec);
    fillCustomers(utf8(store::currentCustomer(state_)));
  } else
    fillTests();
}

void frmOpenTest::fillCustomers(const QString& select) {
  // Clearing and reselecting would otherwise fire onCustomerChosen; instead fillTests is called
  // once at the end.
  const QSignalBlocker quiet(customers_);
  customers_->clear();
  for (const auto& name : store::listCustomers(state_)) customers_->addItem(utf8(name));
  // This is a case-insensitive match on the whole name. If it isn't found, no customer is current,
  // folder() is empty and the tests list comes out empty.
  const auto found = customers_->findItems(select, Qt::MatchFixedString);
  if (!found.isEmpty()) customers_->setCurrentItem(found.front());
  fillTests();
}

QString frmOpenTest::customer() const {
  // Gives an empty string when nothing is selected; callers treat that as no customer chosen.
  return customers_->currentItem() ? customers_->currentItem()->text() : QString();
}

// Signals aren't blocked here, unlike in fillCustomers, so a change of selection goes through
// onCustomerChosen and its name check.
void frmOpenTest::chooseCustomer(const QString& name) {
  const auto found = customers_->findItems(name, Qt::MatchFixedString);
  if (!found.isEmpty()) customers_->setCurrentItem(found.front());
}

std::filesystem::path frmOpenTest::folder() const {
  // Only tests depend on the chosen customer. An empty path means no folder, and fillTests then
  // lists nothing.
  if (kind_ != store::SpecFileKind::Test) return store::specFileFolder(state_, kind_, examples_);
  if (customer().isEmpty()) return {};
  return store::customerFolder(state_, customer().toStdString());
}

QString frmOpenTest::chosenFile() const {
  const auto* item = tests_->currentItem();
  // The shown text can include the run date, so the bare file name is read from UserRole, which
  // fillTests sets.
  return item ? item->data(Qt::UserRole).toString() : QString();
}

void frmOpenTest::onCustomerChosen() {
  const std::string name = customer().toStdString();
  // An invalid folder name only warns. The tests list is not rebuilt and keeps the entries it had.
  if (!name.empty() && store::nameFault(name)) {
    prompts_.message("Open a Test File", "This " + store::customerWord(state_) +
                                             " Name (folder or directory name) is not valid:" +
                                             std::string(common::kParagraph) + name +
                                             std::string(common::kParagraph) + "Choose another.");
    return;
  }
  fillTests();
}

void frmOpenTest::fillTests() {
  // Blocked so that clearing doesn't run onTestChosen for each removal.
  const QSignalBlocker quiet(tests_);
  tests_->clear();
  const auto where = folder();
  store::LibraryList list;
  if (!where.empty()) {
    std::error_code ec;
    // A customer folder that is missing is made (My-Tests on a fresh library).
    std::filesystem::create_directories(where, ec);
    const BusyCursor busy;
    // The session filter goes along with the listing, and list.filtered reports whether it
    // narrowed the result.
    list = store::listTests(state_, where, kind_, session_.listOption, &session_.filter);
  }
  for (const auto& e : list.entries) {
    auto* item = new QListWidgetItem(utf8(e.text), tests_);
    item->setData(Qt::UserRole, utf8(e.fileName));
  }
  count_->setText(utf8(store::countCaption(list, kind_)));
  // A filtered list turns the count and status red; an empty style sheet puts back the default
  // colour.
  const QString colour = list.filtered ? QStringLiteral("color: red") : QString();
  count_->setStyleSheet(colour);
  status_->setText(utf8(store::filterStatusText(list.filtered)));
  status_->setStyleSheet(colour);
  status_->setVisible(kind_ == store::SpecFileKind::Test);
}

void frmOpenTest::onTestChosen() {
  const QString file = chosenFile();
  // The title is updated even when the selection is empty, leaving only the bare caption.
  preview_->setTitle(QStringLiteral("Chosen File: ") + file);
  if (file.isEmpty()) return;
  const auto p = store::previewFile(state_, folder() / file.toStdString(), kind_);
  // When previewFile gives nothing, both preview areas are cleared so they don't show the previous
  // file.
  if (!p) {
    previewLines_->clear();
    previewText_->clear();
    return;
  }
  // The heading and each line are decoded from Windows-1252 and joined with newlines.
  QString lines = fromCp1252(p->heading);
  for (const auto& l : p->lines) lines += QLatin1Char('\n') + fromCp1252(l);
  previewLines_->setText(lines);
  previewText_->setPlainText(fromCp1252Lines(p->comments));
}

void frmOpenTest::onOpen() {
  const bool test = kind_ == store::SpecFileKind::Test;
  const std::string kindText = store::kindWord(kind_);
  if (test && customer().isEmpty()) {
    prompts_.message("Open a Test File", "You must choose (click on) a " +
                                             store::customerWord(state_) +
                                             " before you can open a " + kindText + ".");
    return;
  }
  const QString file = chosenFile();
  if (file.isEmpty()) {
    prompts_.message("Open a " + kindText + " File",
                     "You must choose (click on) a " + kindText + " before you can open it.");
    return;
  }
  if (test) {
    // A test needs a data file with the same base name in the same folder, in any case. For a base
    // name of Run1, the check looks for Run1.dat.
    const std::string base = common::SplitPath(file.toStdString()).baseName;
    if (!common::findIgnoringCase(folder(), base + ".dat")) {
      prompts_.message("Open a Test File",
                       "This test is missing the required data file, and can not be opened.");
      return;
    }
  }
  const auto answer = store::askSaveChanges(state_, prompts_, kind_,
                                            "Update Current File before Opening New " + kindText);
  // Cancel keeps this screen. Yes goes through the save screen first, and any other answer opens
  // without saving.
  if (answer == common::Answer::Cancel) return;
  if (answer == common::Answer::Yes) {
    // The changes are saved on the save screen first; then the chosen test opens.
    // Leaving the save screen without saving keeps the current test and its changes.
    frmSaveTest save(state_, prompts_, kind_, this);
    if (save.exec() != QDialog::Accepted) return;
  }
  // Only a successful open emits opened and closes the screen; a failure leaves it open on the
  // same list.
  if (store::openFromLibrary(state_, prompts_, folder(), file.toStdString(), kind_)) {
    emit opened();
    accept();
  }
}

void frmOpenTest::onAdvanced() {
  // Advanced skips the list and opens through OpenSpecFile in Library mode. A failed read or an
  // empty path leaves this screen open.
  const auto read =
      store::OpenSpecFile(state_, store::OpenMode::Library, "", prompts_, kind_, true);
  if (read.failed || read.path.empty()) return;
  // Only tests go into the history log.
  if (kind_ == store::SpecFileKind::Test) shell::AddToHistory(state_, 1);
  emit opened();
  accept();
}

void frmOpenTest::onFilter() {
  frmFilter filter(state_, prompts_, session_, this);
  bool fromList = false;
  // fromList is captured by reference. exec returns only once the filter screen has closed, so the
  // flag is read after any testOpened it emitted.
  connect(&filter, &frmFilter::testOpened, this, [&fromList] { fromList = true; });
  filter.exec();
  if (fromList) {
    // A test opened from the Filtered File List: this screen's work is done.
    emit opened();
    accept();
    return;
  }
  // Otherwise the list is rebuilt so that the filter as it now stands takes effect.
  fillTests();
}

void frmOpenTest::onDeleteTest() {
  const QString file = chosenFile();
  // The row is read before deleting so the selection can move afterwards.
  const int row = tests_->currentRow();
  if (file.isEmpty()) {
    prompts_.message(
        "Delete a Test File",
        "You must choose (click on) a " + store::kindWord(kind_) + " before you can delete it.");
    return;
  }
  if (!store::deleteTestFile(state_, prompts_, folder(), file.toStdString(), kind_)) return;
  fillTests();
  // After deleting row 3, row 2 is selected. After deleting row 0, max keeps the selection at row
  // 0, the file that followed.
  if (tests_->count() > 0) tests_->setCurrentRow(std::max(0, row - 1));
}

void frmOpenTest::onAddCustomer() {
  if (const auto name = store::addCustomer(state_, prompts_)) {
    // The refill keeps the customer that was selected; the new name is then moved to the end of
    // the list.
    fillCustomers(customer());
    // Listed at the end until the list is next sorted.
    const QSignalBlocker quiet(customers_);
    const auto found = customers_->findItems(utf8(*name), Qt::MatchFixedString);
    // Any entry with the new name, wherever sorting put it, is removed before it is added again at
    // the end. The new entry is not selected.
    for (auto* item : found) delete customers_->takeItem(customers_->row(item));
    customers_->addItem(utf8(*name));
  }
}

void frmOpenTest::onCopyCustomer() {
  if (customer().isEmpty()) return;
  // Copying needs a chosen customer. The refill keeps that customer selected rather than the copy.
  if (const auto name = store::copyCustomer(state_, prompts_, customer().toStdString()))
    fillCustomers(customer());
}

void frmOpenTest::onRenameCustomer() {
  if (customer().isEmpty()) return;
  if (const auto name = store::renameCustomer(state_, prompts_, customer().toStdString()))
    fillCustomers(utf8(*name));
}

void frmOpenTest::onDeleteCustomer() {
  // The row is read before the delete so the customer above it can be selected afterwards.
  const int row = customers_->currentRow();
  if (customer().isEmpty()) return;
  if (!store::deleteCustomer(state_, prompts_, customer().toStdString())) return;
  const QString previous =
      row > 0 && customers_->item(row - 1) ? customers_->item(row - 1)->text() : QString();
  fillCustomers(previous);
}

void frmOpenTest::showCustomerMenu(const QPoint& at) {
  QMenu menu(this);
  connect(menu.addAction(QStringLiteral("Delete")), &QAction::triggered, this,
          &frmOpenTest::onDeleteCustomer);
  connect(menu.addAction(QStringLiteral("Add New")), &QAction::triggered, this,
          &frmOpenTest::onAddCustomer);
  connect(menu.addAction(QStringLiteral("Make Copy")), &QAction::triggered, this,
          &frmOpenTest::onCopyCustomer);
  connect(menu.addAction(QStringLiteral("Rename")), &QAction::triggered, this,
          &frmOpenTest::onRenameCustomer);
  // This entry has no connection; choosing it simply closes the menu.
  menu.addAction(QStringLiteral("Close This Menu"));
  // exec blocks, and the chosen action's slot runs before it returns.
  menu.exec(customers_->viewport()->mapToGlobal(at));
}

}  // namespace vnx::ui
