#pragma once
// The printer as the screens use it: the printer set-up dialog that keeps
// PrintOrientation, and "preview then print" for every printout.

#include "platform/printing/page_painter.h"

class QWidget;
class QPrinter;

namespace vnx::platform {

// PrintOrientation (0 not chosen, 1 portrait, 2 landscape) applied to a printer.
void applyPrintOrientation(QPrinter& printer, long long orientation);

// The page set-up dialog starting at the stored orientation; returns the
// orientation chosen, or the stored one when the dialog was cancelled.
long long printerSetup(QWidget* parent, long long orientation);

struct PrintJob {
  long long orientation = 0;
  int printerFontPreference = 0;
  QString title;
};

// Lays the printout out for the printer's page (the layout asks its questions
// then; nullopt cancels everything), shows the print preview, and prints from
// it. Returns false when cancelled before the preview.
bool previewAndPrint(QWidget* parent, const PrintJob& job, const Layout& layout,
                     const DrawPicture& draw = {});

}  // namespace vnx::platform
