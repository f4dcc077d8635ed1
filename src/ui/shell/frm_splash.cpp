/*
 * Builds the borderless start-up window that stays above others. It sets a light background with
 * dark text, then stacks three centred labels: a bold name at 2.2 times the default font size, the
 * program icon at 160, and a product line at 1.6 times.
 */
#include "ui/shell/frm_splash.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/shell/program_icon.h"

namespace vnx::ui {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  // With deletion on close turned off, closing only hides the window and the object lives on with
  // its owner.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
  pal.setColor(QPalette::WindowText, QColor(0x1f, 0x2d, 0x3d));
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 28, 40, 28);
  layout->setSpacing(14);

  auto* maker = new QLabel(QStringLiteral("Orvane"), this);
  maker->setObjectName(QStringLiteral("lblMaker"));
  QFont makerFont = maker->font();
  makerFont.setPointSizeF(makerFont.pointSizeF() * 2.2);
  makerFont.setBold(true);
  makerFont.setLetterSpacing(QFont::PercentageSpacing, 110);
  maker->setFont(makerFont);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imgSplash"));
  picture->setPixmap(programIconPixmap(160));

  auto* product = new QLabel(QStringLiteral("Varnix Analyzer v3.2"), this);
  product->setObjectName(QStringLiteral("lblProduct"));
  QFont productFont = product->font();
  productFont.setPointSizeF(productFont.pointSizeF() * 1.6);
  product->setFont(productFont);

  for (QLabel* label : {maker, picture, product}) {
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  // The window is at least 420 pixels wide, and its height comes from the layout; fixing the size
  // stops the labels from being stretched.
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

}  // namespace vnx::ui
