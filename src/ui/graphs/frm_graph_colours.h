#pragma once
// "User Specified Graph Colors": whether the user's curve colours are used,
// the back colour, and the colour of each of 48 graph lines per background.

#include <QDialog>

#include <array>
#include <filesystem>

#include "core/graphs/graph_titles.h"

class QComboBox;
class QRadioButton;

namespace vnx::graphs {

class FrmGraphColours : public QDialog {
  Q_OBJECT

 public:
  // colours is written only by OK; helpFolder may be empty (Help off).
  FrmGraphColours(GraphColours& colours, std::filesystem::path helpFolder,
                  QWidget* parent = nullptr);

  void setUseUserColours(bool on);
  void setBackground(int background);  // palette index 0, 15 or 7: loads its column
  int background() const { return background_; }
  QComboBox* line(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }  // 1..48
  // "Load Default Colors" for the chosen background (kept only by OK).
  void loadDefaults();
  // A palette colour clicked: the line that has the focus takes it.
  void pickColour(int colour);
  void ok();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadColumn();
  void updateEnabled();

  GraphColours& colours_;
  GraphColours working_;
  int background_ = 0;
  int focused_ = 0;
  bool loaded_ = false;  // the rows hold a column  // the line (0-based) last focused
  QRadioButton* useNo_ = nullptr;
  QRadioButton* useYes_ = nullptr;
  std::array<QRadioButton*, 3> backs_{};
  QWidget* palette_ = nullptr;
  std::array<QComboBox*, shell::kGraphColourLines> lines_{};
};

}  // namespace vnx::graphs
