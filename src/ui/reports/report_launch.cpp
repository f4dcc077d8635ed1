/*
 * Opens the report menu on the current test and, after it makes a report, the report screen. The
 * session's ReportSpec lives in a ReportSession child of the opening window, first filled from the
 * settings; the menu edits that spec through ReportMenuHooks and writes it back to the settings on
 * every Make Report. The settings panel button added under the menu loads or saves formats into
 * that same spec. openReportScreen prepares the test once and shares the inputs between the menu
 * and the screen through a shared_ptr, and each new screen replaces the one already open.
 */
#include "ui/reports/report_launch.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/reduction/segment_finder.h"
#include "core/reports/report_make.h"
#include "core/reports/report_menu.h"
#include "core/reports/report_screen.h"
#include "core/store/library_tests.h"
#include "core/store/spec_table.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/reports/frm_report.h"
#include "ui/reports/frm_report_formats.h"
#include "ui/text_codec.h"

namespace vnx::reports {

namespace {

// The spec lives as long as the window that opens reports (the session).
class ReportSession : public QObject {
 public:
  ReportSession(QObject* parent, const shell::AppState& state) : QObject(parent) {
    setObjectName(QStringLiteral("reportSession"));
    ReportSpec start;
    // A start with only the first list entry selected is what takeReportSpec gets along with the
    // settings.
    start.selected[0] = true;  // the list's first entry
    spec = takeReportSpec(start, state.settings);
  }
  ReportSpec spec;
};

// Counts every history row that has a test path, row 0 included; two or more turns on the
// comparison note under the menu.
int historyTests(const shell::AppState& state) {
  int n = 0;
  for (const auto& row : state.settings.history) n += row.testPath.empty() ? 0 : 1;
  return n;
}

ReportMenuContext menuContext(shell::AppState& state, const std::shared_ptr<ReportInputs>& inputs,
                              common::Prompts& prompts) {
  ReportMenuContext context;
  context.roadRace = true;
  // A menu opened without a prepared test offers zero laps.
  context.lapCount = inputs->test ? inputs->test->runs().count() : 0;
  const std::string& typeOfRun = state.specs[static_cast<std::size_t>(store::specPos(3, 7))];
  context.dataType = static_cast<int>(common::leadingNumber(typeOfRun));
  context.dataTypeName = store::typeOfRunName(state.programFolder, typeOfRun).value_or("");
  context.rpmIncrementChoice = static_cast<int>(state.prefs.prefs[10]);
  context.historyTests = historyTests(state);
  for (const auto& t : inputs->types) context.types.push_back(t.name);
  std::weak_ptr<ReportInputs> weak = inputs;
  common::Prompts* boxes = &prompts;
  // The weak pointer keeps this callback from holding the inputs alive; once they are gone it
  // returns an empty Segments.
  context.segments = [weak, boxes] {
    ReportMenuContext::Segments s;
    const auto in = weak.lock();
    if (!in || !in->test) return s;
    // The search runs only when no segment ends are known, and found is true only on the call that
    // searched. An empty result leaves the list empty, so the next call searches again.
    if (in->segmentEnds.empty()) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      in->segmentEnds = findTestSegments(*in->test, *boxes);
      QApplication::restoreOverrideCursor();
      s.found = true;
    }
    s.count = static_cast<int>(in->segmentEnds.size());
    return s;
  };
  return context;
}

// Lays "Open/Edit/Save These Settings" and the comparison note under the buttons.
void addFormatsButton(ui::frmCalcData* menu, shell::AppState& state, ReportSpec& spec,
                      bool comparisonNote) {
  // The new button goes 8 pixels below OK, spans the menu's width inside the OK button's left
  // margin on both sides and matches OK's height; the menu then gets a fixed height that fits
  // everything added.
  QPushButton* ok = menu->okButton();
  const int margin = ok->x();
  int bottom = ok->geometry().bottom() + 8;
  auto* formats = new QPushButton(QStringLiteral("Open/Edit/Save These Settings"), menu);
  formats->setObjectName(QStringLiteral("btnReportFormats"));
  // With auto-default off, Enter in the menu does not press this button.
  formats->setAutoDefault(false);
  formats->setGeometry(margin, bottom, menu->width() - 2 * margin, ok->height());
  formats->show();
  QWidget::setTabOrder(menu->cancelButton(), formats);
  bottom = formats->geometry().bottom() + 8;
  if (comparisonNote) {
    auto* note = new QLabel(ui::fromCp1252(kComparisonNote), menu);
    note->setObjectName(QStringLiteral("lblComparisonNote"));
    note->setWordWrap(true);
    const int width = menu->width() - 2 * margin;
    note->setGeometry(margin, bottom, width, note->heightForWidth(width));
    note->show();
    bottom = note->geometry().bottom() + 8;
  }
  menu->setFixedSize(menu->width(), bottom + 8);

  shell::AppState* st = &state;
  // The click runs through runHook so the panel works on the menu's live hooks; hooks of any other
  // type do nothing. spec is captured by reference, so it must outlive the menu.
  QObject::connect(formats, &QPushButton::clicked, menu, [menu, st, &spec] {
    menu->runHook([menu, st, &spec](calcmenus::CalcMenu& m, calcmenus::CalcMenuHooks& hooks,
                                    common::Prompts& boxes) {
      auto* report = dynamic_cast<ReportMenuHooks*>(&hooks);
      if (!report) return;
      FrmReportFormats panel(
          st->programFolder, [&] { return report->specFromMenu(m); },
          [&](const ReportSpec& chosen) {
            // The chosen settings are the session's, and the menu shows them.
            spec = chosen;
            // The chosen format becomes the session spec and is written to the settings before the
            // menu shows it and recalculates.
            putReportSpec(spec, st->settings);
            report->showSpec(m, chosen);
            report->recalculate(m);
          },
          boxes, menu);
      panel.exec();
    });
  });
}

ReportSession* sessionOf(QWidget* parent, const shell::AppState& state) {
  // Only a direct child with this name counts, so each opening window has its own spec; the first
  // call creates it as a child, and it lives as long as that window.
  if (auto* s = parent->findChild<ReportSession*>(QStringLiteral("reportSession"),
                                                  Qt::FindDirectChildrenOnly))
    return s;
  return new ReportSession(parent, state);
}

}  // namespace

ReportSpec& reportSessionSpec(QWidget* parent, const shell::AppState& state) {
  return sessionOf(parent, state)->spec;
}

ui::frmCalcData* openReportMenu(QWidget* opener, shell::AppState& state, ReportSpec& spec,
                                std::shared_ptr<ReportInputs> inputs, std::function<void()> made,
                                common::Prompts& prompts) {
  // The lookup ignores case, so the definition file is found whatever its case on disk.
  if (!common::findIgnoringCase(state.programFolder, "CALC/report.CLC")) {
    prompts.message(kMenuTitle,
                    "The report menu's definition (CALC/report.CLC) is missing from the program "
                    "folder.  Reports can not be made until it is restored.",
                    common::Icon::Warning);
    return nullptr;
  }
  ReportMenuContext context = menuContext(state, inputs, prompts);
  // The comparison note appears only when the history log holds at least two tests.
  const bool note = context.historyTests >= 2;
  shell::AppState* st = &state;
  // On Make Report the hooks' callback writes the spec to the settings, then calls made if one was
  // given.
  auto hooks = std::make_unique<ReportMenuHooks>(spec, std::move(context), [st, &spec, made] {
    putReportSpec(spec, st->settings);  // written with the settings at exit
    if (made) made();
  });
  ui::frmCalcData* menu = ui::openCalcMenu(
      opener, state.programFolder, calcmenus::CalcMenuType::Report, std::move(hooks), prompts);
  // The settings button is added only when the menu actually opened.
  if (menu) addFormatsButton(menu, state, spec, note);
  return menu;
}

void openReportScreen(shell::AppState& state, common::Prompts& prompts, QWidget* parent) {
  // Without a loaded test this returns with no message.
  if (!state.testLoaded || state.CurrentTestPath.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto prepared = reduction::PREPMAKEOUT(state.CurrentTestPath, state, prompts);
  QApplication::restoreOverrideCursor();
  if (!prepared) return;
  auto inputs = std::make_shared<ReportInputs>();
  inputs->test = std::make_unique<reduction::OutputTest>(std::move(*prepared));
  inputs->types = reportDataTypes(state.programFolder, state.channels);
  // Segment ends saved in the specs are used first; the menu's segments callback searches only
  // when this list is empty.
  inputs->segmentEnds = reduction::segmentEndsOf(state.specs);
  ReportSpec& spec = reportSessionSpec(parent, state);
  shell::AppState* st = &state;
  common::Prompts* boxes = &prompts;
  openReportMenu(
      parent, state, spec, inputs,
      [st, boxes, parent, inputs, &spec] {
        // One report screen: a new report replaces the one showing.
        for (auto* open : parent->findChildren<FrmReport*>(Qt::FindDirectChildrenOnly))
          open->close();
        auto* screen = new FrmReport(*st, *boxes, inputs, spec, parent);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // A screen whose rebuild fails is not shown and is deleted later.
        if (screen->rebuild())
          screen->showMaximized();
        else
          screen->deleteLater();  // nothing to show: the report failed
      },
      prompts);
}

}  // namespace vnx::reports
