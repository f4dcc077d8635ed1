#pragma once
// The graph-format panel: saves the current GraphSpec with its scales under a
// name in the program folder's GraphFormats folder, opens or deletes one.

#include <QDialog>

#include <filesystem>

#include "core/common/prompts.h"
#include "core/graphs/graph_format.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vnx::graphs {

class FrmGraphFormats : public QDialog {
  Q_OBJECT

 public:
  FrmGraphFormats(std::filesystem::path folder, GraphSpec& spec, common::Prompts& prompts,
                  QWidget* parent = nullptr);

  // The buttons' work; each returns whether it did it (a message said why not).
  bool saveFormat(const QString& name);
  bool openFormat(const QString& name);
  bool deleteFormat(const QString& name);

  QStringList names() const;
  QCheckBox* keepY() const { return keepY_; }
  QCheckBox* keepX() const { return keepX_; }
  QCheckBox* useFormatAutoScale() const { return useAuto_; }
  QString note() const;

 private:
  void refresh();
  void picked();
  std::optional<GraphSpec> read(const QString& name) const;

  std::filesystem::path folder_;
  GraphSpec& spec_;
  common::Prompts& prompts_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox *keepY_ = nullptr, *keepX_ = nullptr, *useAuto_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace vnx::graphs
