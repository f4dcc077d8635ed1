/*
 * Builds the vehicle specs window on top of the generic spec-screen window. The base constructor
 * gets a factory that opens the vehicle screen model, and this class adds the vehicle file
 * commands to the File menu ahead of the print items, plus a comments box. Each edit in the box is
 * written straight into the shared application state and marks the test and the vehicle changed,
 * and redrawExtra copies that state back into the box. The File menu commands run their model work
 * through call(). The calculator hooks send engine-note fields to the general engine notes spec
 * set and the displacement to a row of the vehicle model.
 */
#include "ui/specs/frm_vehicle_specs.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/store/library_menu.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

// Passed to the base spec-screen window as this screen's help number and spec-set number.
constexpr int kVehicleHelp = 550;
constexpr int kVehicleSpecSet = 4;
// The spec set holding the general engine notes; readOther and writeOther index state_.specs with
// it through store::specPos.
constexpr int kEngineNotesSpecSet = 2;
// The vehicle model row that holds the displacement, read and set when the calculator targets
// Displacement.
constexpr int kDisplacementRow = 17;

}  // namespace

// The base gets a factory instead of a model; the lambda captures the application state by
// reference and opens the vehicle screen with whatever Prompts the base passes it.
frmVehicleSpecs::frmVehicleSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            return specs::openVehicleScreen(state, p);
          },
          kVehicleHelp, kVehicleSpecSet, parent) {
  setObjectName(QStringLiteral("frmVehicleSpecs"));
  // The vehicle commands are inserted before the base's print items, so the base menu must already
  // exist when this runs.
  buildFileMenu();

  auto* frame = new QGroupBox(QStringLiteral("Vehicle Comments"));
  auto* layout = new QVBoxLayout(frame);
  comments_ = new QPlainTextEdit(frame);
  comments_->setObjectName(QStringLiteral("txtVehicleComments"));
  comments_->setTabChangesFocus(true);
  // The minimum height is four text lines in the box's own font.
  comments_->setMinimumHeight(comments_->fontMetrics().lineSpacing() * 4);
  layout->addWidget(comments_);
  addFrame(frame);
  // Every keystroke is kept: the comments go with the vehicle's specs.
  connect(comments_, &QPlainTextEdit::textChanged, this, [this] {
    // The text is stored as CP-1252 lines, the same form redrawExtra turns back into text with
    // fromCp1252Lines.
    state_.comments.VehicleComments = toCp1252Lines(comments_->toPlainText());
    state_.TestChanged = 1;
    state_.vehicleChanged = true;
  });
  // This first fill happens after the menu actions and the comment box exist.
  redraw();
}

specs::VehicleScreen& frmVehicleSpecs::vehicle() {
  // The static_cast relies on the model being the one the constructor's factory built with
  // openVehicleScreen.
  return static_cast<specs::VehicleScreen&>(model());
}

void frmVehicleSpecs::buildFileMenu() {
  QMenu* file = fileMenu();
  QAction* before = printItems();
  // Each action is owned by the File menu and inserted before the print items, which keeps the
  // vehicle commands in this order above printing; the action is returned so the ones that can be
  // hidden are kept.
  const auto item = [&](const char* name, const char* caption, auto slot) {
    auto* action = new QAction(QString::fromLatin1(caption), file);
    action->setObjectName(QString::fromLatin1(name));
    file->insertAction(before, action);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  item("mnuVehicleNew", "&New", [this] { New(); });
  item("mnuOpenExampleVehicle", "Open &Example Vehicle", [this] { openVehicle(true); });
  // Only these three actions are stored, because redrawExtra hides them when saving is not
  // offered; New and Open Example Vehicle stay visible.
  openSaved_ = item("mnuOpenSavedVehicle", "&Open Saved Vehicle", [this] { openVehicle(false); });
  save_ = item("mnuSaveVehicle", "&Save Vehicle", [this] { saveVehicle(); });
  saveAs_ = item("mnuSaveVehicleAs", "Save Vehicle &As", [this] { saveVehicleAs(); });
}

void frmVehicleSpecs::redrawExtra() {
  // Beginners are not offered the saved vehicle files.
  const bool saving = vehicle().savingOffered();
  for (QAction* a : {openSaved_, save_, saveAs_})
    if (a) a->setVisible(saving);
  // The null checks cover a redraw that runs before buildFileMenu or the comment box have set
  // these members.
  if (!comments_) return;
  const QString text = fromCp1252Lines(state_.comments.VehicleComments);
  // The text is replaced only when it differs, so a redraw after a keystroke leaves the cursor and
  // the undo history of the box alone.
  if (comments_->toPlainText() != text) {
    const QSignalBlocker quiet(comments_);  // filling the box is not an edit
    comments_->setPlainText(text);
  }
}

void frmVehicleSpecs::New() {
  call([this] { vehicle().newVehicle(); });
}

void frmVehicleSpecs::openVehicle(bool examples) {
  // opened is set inside the call() lambda and read after it, so it stays false unless the open
  // screen reports success.
  bool opened = false;
  call([&] {
    // The rows typed so far go into the test first: the library screen's
    // "save your changes" question saves them from there.
    vehicle().activate();
    opened = ShowOpenScreen(state_, *prompts_, library_, store::SpecFileKind::Vehicle, this,
                            examples);
  });
  // The file is loaded in a second call, from the path the open screen left in
  // state_.VehicleSpecPath.
  if (opened) call([this] { vehicle().openVehicleFile(state_.VehicleSpecPath); });
}

void frmVehicleSpecs::saveVehicle() {
  // saved starts true, so if the lambda does not run, no Save As screen follows.
  bool saved = true;
  call([&] { saved = vehicle().saveVehicle(); });
  // An untitled vehicle is named on the library's save screen.
  if (!saved) saveVehicleAs();
}

void frmVehicleSpecs::saveVehicleAs() {
  call([this] {
    // The save screen opens only when prepareSave succeeds, and activate runs only when that
    // screen reports success.
    if (vehicle().prepareSave() &&
        ShowSaveScreen(state_, *prompts_, store::SpecFileKind::Vehicle, this))
      vehicle().activate();  // the caption names the new file
  });
}

// Supplies calculator fields that lie outside this screen's own rows. Engine-note fields come from
// the general engine notes set in state_.specs, and the displacement comes from the model's row.
// Any other target, or a negative engine-note field, gives an empty string.
std::string frmVehicleSpecs::readOther(calcmenus::CalcTarget target, int field) {
  if (target == calcmenus::CalcTarget::EngineNote && field >= 0)
    return state_.specs[static_cast<std::size_t>(store::specPos(kEngineNotesSpecSet, field))];
  if (target == calcmenus::CalcTarget::Displacement) {
    const specs::SpecRow* row = model().row(kDisplacementRow);
    // A missing row gives an empty string.
    return row ? row->text : std::string();
  }
  return {};
}

// Returns true when the write is handled here; other targets and negative engine-note fields
// return false.
bool frmVehicleSpecs::writeOther(const calcmenus::CalcWrite& write) {
  if (write.target == calcmenus::CalcTarget::EngineNote && write.field >= 0) {
    // The bore, stroke and cylinders are the general engine notes' own.
    state_.specs[static_cast<std::size_t>(store::specPos(kEngineNotesSpecSet, write.field))] =
        write.value;
    state_.TestChanged = 1;
    state_.engineChanged = true;
    return true;
  }
  if (write.target == calcmenus::CalcTarget::Displacement) {
    // The displacement goes through the model's setFromCalculator rather than straight into
    // state_.specs.
    model().setFromCalculator(kDisplacementRow, write.value);
    return true;
  }
  return false;
}

}  // namespace vnx::ui
