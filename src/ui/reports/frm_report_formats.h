#pragma once
// "Saved Report Settings": the report formats of the program folder's
// ReportFormats folder, opened into the report menu or saved from it.

#include <QDialog>

#include <filesystem>
#include <functional>

#include "core/common/prompts.h"
#include "core/reports/report_spec.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vnx::reports {

class FrmReportFormats : public QDialog {
  Q_OBJECT

 public:
  // current: the spec the menu shows now; apply: shows a spec in the menu
  // (an opened or just saved format) and keeps it.
  FrmReportFormats(std::filesystem::path programFolder, std::function<ReportSpec()> current,
                   std::function<void(const ReportSpec&)> apply, common::Prompts& prompts,
                   QWidget* parent = nullptr);

  // The buttons' work; each returns whether it did it (a message said why not).
  bool saveFormat();
  bool openFormat();
  bool deleteFormat();

  QListWidget* list() const { return list_; }
  QLineEdit* nameBox() const { return name_; }

 private:
  void refresh();

  std::filesystem::path folder_;
  std::function<ReportSpec()> current_;
  std::function<void(const ReportSpec&)> apply_;
  common::Prompts& prompts_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace vnx::reports
