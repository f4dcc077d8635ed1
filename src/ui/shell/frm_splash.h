#pragma once
// frmSplash: the window shown while the program starts, without a title bar.

#include <QWidget>

namespace vnx::ui {

class frmSplash : public QWidget {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);
};

}  // namespace vnx::ui
