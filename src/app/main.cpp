// varnix-analyzer: the desktop program.

#include "ui/shell/shell_app.h"

int main(int argc, char** argv) {
  return vnx::ui::runAnalyzer(argc, argv);
}
