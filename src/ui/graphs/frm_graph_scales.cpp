/*
 * Shows twelve scale boxes, four per group for RPM, Time and Distance graphs, and lets the user
 * choose automatic scaling or typed scales for the group matching the graph's x axis. group_ is
 * that group, or empty when the axis has none; then only automatic scaling can be chosen. The
 * current group's boxes start with the scales now shown and the others with spec.scaleBoxes. Only
 * the current group's boxes are editable with scaling off, and only they are checked on OK. Named
 * sets of all twelve box texts are saved, opened and deleted in scalesFolder_ through the menus
 * and a list panel shown for one pick at a time.
 */
#include "ui/graphs/frm_graph_scales.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"

namespace vnx::graphs {

namespace {

constexpr std::string_view kTitle = "Varnix Analyzer";
const char* const kGroupTitles[kScaleGroups] = {"RPM Graphs", "Time Graphs", "Distance Graphs"};

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

// A box shows 0 as blank outside the current group: nothing was given there.
QString boxText(double value, bool current) {
  // A stored 0 in the Time group while an RPM graph is shown gives an empty box; a 0 in the
  // current group is written out by scaleBoxText.
  if (value == 0 && !current) return {};
  return text(scaleBoxText(value));
}

}  // namespace

FrmGraphScales::FrmGraphScales(const GraphSpec& spec, const ScaleLimits& shown,
                               std::filesystem::path scalesFolder, common::Prompts& prompts,
                               QWidget* parent)
    : QDialog(parent),
      group_(scaleGroupOf(spec.xAxis)),
      scalesFolder_(std::move(scalesFolder)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("frmGraphScales"));
  setWindowTitle(tr("Graph Scales"));
  auto* layout = new QVBoxLayout(this);

  auto* menus = new QMenuBar(this);
  const bool sets = !scalesFolder_.empty();
  QAction* open = menus->addAction(tr("Open Saved Settings"));
  QAction* save = menus->addAction(tr("Save Current Settings"));
  QAction* remove = menus->addAction(tr("Delete Saved Settings"));
  // Without a folder the menus are disabled, and the three handlers also return at once on an
  // empty folder.
  for (QAction* a : {open, save, remove}) a->setEnabled(sets);
  connect(open, &QAction::triggered, this, [this] { showSavedList(false); });
  connect(save, &QAction::triggered, this, &FrmGraphScales::saveCurrentSettings);
  connect(remove, &QAction::triggered, this, [this] { showSavedList(true); });
  layout->setMenuBar(menus);

  autoOn_ = new QRadioButton(tr("Turn AutoScaling ON (computer picks scales)"), this);
  autoOff_ = new QRadioButton(tr("Turn AutoScaling OFF (use specs given above)"), this);
  autoOn_->setObjectName(QStringLiteral("optAutoOn"));
  autoOff_->setObjectName(QStringLiteral("optAutoOff"));
  // A graph against an axis without boxes can only be scaled automatically.
  autoOff_->setEnabled(group_.has_value());
  (spec.autoScale || !group_ ? autoOn_ : autoOff_)->setChecked(true);

  auto* groups = new QHBoxLayout;
  for (int g = 0; g < kScaleGroups; ++g) {
    auto* box = new QGroupBox(tr(kGroupTitles[g]), this);
    auto* form = new QFormLayout(box);
    // An empty group_ compares unequal to every g, so then no group gets the shown scales.
    const bool current = group_ == g;
    // The k order here, x max, x min, y max, y min, is the one passed to scaleBox and
    // scaleBoxCaption.
    const double values[4] = {shown.xMax, shown.xMin, shown.yMax, shown.yMin};
    for (int k = 0; k < 4; ++k) {
      const int i = scaleBox(g, k);
      auto* edit = new QLineEdit(box);
      edit->setObjectName(QStringLiteral("txtScale%1").arg(i));
      edit->setText(current ? boxText(values[k], true)
                            : boxText(spec.scaleBoxes[static_cast<std::size_t>(i)], false));
      form->addRow(text(scaleBoxCaption(g, k)), edit);
      boxes_[static_cast<std::size_t>(i)] = edit;
    }
    groups->addWidget(box);
  }

  // The saved names, shown by "Open Saved Settings" and "Delete Saved Settings".
  savedPanel_ = new QFrame(this);
  auto* panel = new QVBoxLayout(savedPanel_);
  panel->setContentsMargins(0, 0, 0, 0);
  saved_ = new QListWidget(savedPanel_);
  saved_->setObjectName(QStringLiteral("lstSavedScales"));
  auto* closeList = new QPushButton(tr("Close Saved List"), savedPanel_);
  panel->addWidget(saved_);
  panel->addWidget(closeList);
  savedPanel_->hide();
  connect(closeList, &QPushButton::clicked, this, &FrmGraphScales::closeSavedList);
  connect(saved_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { pickSaved(item->text()); });
  // A click and an activation can both arrive for one item; pickSaved's listOpen_ check lets only
  // the first act.
  connect(saved_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { pickSaved(item->text()); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &FrmGraphScales::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The radios are exclusive, so this one signal fires for either choice and re-runs the enabling.
  connect(autoOff_, &QRadioButton::toggled, this, &FrmGraphScales::enableBoxes);

  layout->addWidget(autoOn_);
  layout->addWidget(autoOff_);
  layout->addLayout(groups);
  layout->addWidget(savedPanel_);
  layout->addWidget(buttons);
  enableBoxes();
}

void FrmGraphScales::enableBoxes() {
  const bool off = autoOff_->isChecked();
  for (int i = 0; i < kScaleBoxes; ++i)
    boxes_[static_cast<std::size_t>(i)]->setEnabled(off && group_ == i / 4);
}

bool FrmGraphScales::autoScale() const {
  return !autoOff_->isChecked();
}

ScaleTexts FrmGraphScales::boxTexts() const {
  ScaleTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = std::string(common::trimBlanks(boxes_[i]->text().toStdString()));
  return texts;
}

std::array<double, kScaleBoxes> FrmGraphScales::boxValues() const {
  std::array<double, kScaleBoxes> values{};
  const ScaleTexts texts = boxTexts();
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = common::leadingNumber(texts[i]);
  return values;
}

ScaleLimits FrmGraphScales::limits() const {
  // With no group, the limits are a default ScaleLimits.
  return group_ ? scaleLimitsOf(boxTexts(), *group_) : ScaleLimits{};
}

void FrmGraphScales::accept() {
  // The limits are checked only with scaling off and a group present; a non-empty message keeps
  // the window open.
  if (!autoScale() && group_) {
    if (const auto m = scaleLimitsMessage(*group_, limits()); !m.empty()) {
      prompts_.message(kTitle, m);
      return;
    }
  }
  QDialog::accept();
}

void FrmGraphScales::saveCurrentSettings() {
  if (scalesFolder_.empty()) return;
  // Repeats until a save succeeds or the prompt is cancelled or left blank. Declining an
  // overwrite, or a name saveScaleSet rejects, leads back to the name prompt.
  for (;;) {
    const auto answer = prompts_.input(kScaleNameTitle, kScaleNamePrompt, "");
    if (!answer) return;
    const std::string name(common::trimBlanks(*answer));
    if (name.empty()) return;
    bool overwrite = false;
    if (scaleSetExists(scalesFolder_, name)) {
      if (prompts_.ask(kNameExistsTitle, scaleSetExistsText(name), common::Buttons::YesNo,
                       common::Icon::Question) != common::Answer::Yes) {
        prompts_.message(kTitle, kTryAnotherName);
        continue;
      }
      overwrite = true;
    }
    const ScaleSetSave result = saveScaleSet(scalesFolder_, name, boxTexts(), overwrite);
    if (result == ScaleSetSave::Saved) return;
    prompts_.message(kTitle, kNameNotUsable, common::Icon::Warning);
  }
}

void FrmGraphScales::showSavedList(bool deleting) {
  if (scalesFolder_.empty()) return;
  // deleting_ decides whether the next pick uses or deletes the set; the list is rebuilt from the
  // folder on each opening.
  deleting_ = deleting;
  saved_->clear();
  for (const auto& name : listScaleSets(scalesFolder_)) saved_->addItem(text(name));
  listOpen_ = true;
  savedPanel_->show();
  saved_->setFocus();
}

void FrmGraphScales::closeSavedList() {
  listOpen_ = false;
  savedPanel_->hide();
}

void FrmGraphScales::pickSaved(const QString& picked) {
  // A click and the activation of the same item must not ask twice.
  if (!listOpen_) return;
  const std::string name = picked.toStdString();
  const std::string word = deleting_ ? "Delete" : "Use";
  // Closing before asking clears listOpen_, which is what turns away the second signal for the
  // same item.
  closeSavedList();
  if (prompts_.ask(scaleSetPickTitle(word, name), scaleSetPickText(word, name),
                   common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
    return;
  if (deleting_) {
    deleteScaleSet(scalesFolder_, name);
    return;
  }
  const auto texts = openScaleSet(scalesFolder_, name);
  if (!texts) {
    prompts_.message(kTitle, scaleSetCorruptText(name), common::Icon::Warning);
    return;
  }
  // An opened set fills all twelve boxes, other groups included, without changing which are
  // enabled. Nothing is checked until OK.
  for (std::size_t i = 0; i < texts->size(); ++i) boxes_[i]->setText(text((*texts)[i]));
}

}  // namespace vnx::graphs
