#pragma once
// The program's picture (a trace over a gauge), drawn in code so that the splash
// and the window icon need no image plugin. packaging/varnix-analyzer.svg is the
// same drawing for the desktop.

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace vnx::ui {

void paintProgramIcon(QPainter& painter, const QRectF& target);
QPixmap programIconPixmap(int size);
// The installed theme icon when there is one, else the drawing.
QIcon programIcon();

}  // namespace vnx::ui
