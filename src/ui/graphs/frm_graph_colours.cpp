/*
 * Edits a GraphColours through a private copy that reaches the caller's object only in ok();
 * Cancel leaves it as it was. Its table holds one column of line colours per background, and the
 * line combo boxes show the column for the chosen background. Switching background writes the
 * boxes back into the column being left before loading the new one, and ok() writes the current
 * one. Palette buttons colour the line box that last had focus; an event filter on the boxes
 * records that focus and turns Enter and the arrows into moves between lines. The Yes/No choice
 * enables or disables the boxes and the palette.
 */
#include "ui/graphs/frm_graph_colours.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/chart/chart_model.h"
#include "ui/help/frm_help.h"

namespace vnx::graphs {

namespace {

// Radio button k stands for palette index kBackgrounds[k], the value stored as backColour and
// passed to colourColumn.
constexpr int kBackgrounds[3] = {0, 15, 7};  // the options' order: Black, White, Light Gray

// A solid 28x12 block of the palette colour, shown beside each number in the line boxes.
QIcon swatch(int colour) {
  QPixmap p(28, 12);
  p.fill(chart::paletteColour(colour));
  return QIcon(p);
}

}  // namespace

FrmGraphColours::FrmGraphColours(GraphColours& colours, std::filesystem::path helpFolder,
                                 QWidget* parent)
    : QDialog(parent), colours_(colours), working_(colours) {
  setObjectName(QStringLiteral("frmGraphColors"));
  setWindowTitle(QStringLiteral("User Specified Graph Colors"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;

  auto* use = new QGroupBox(QStringLiteral("Use User Specified Colors"), this);
  auto* useRow = new QHBoxLayout(use);
  useNo_ = new QRadioButton(QStringLiteral("No"), use);
  useYes_ = new QRadioButton(QStringLiteral("Yes"), use);
  useYes_->setObjectName(QStringLiteral("optUseYes"));
  useRow->addWidget(useNo_);
  useRow->addWidget(useYes_);
  left->addWidget(use);
  // Radio buttons sharing a group box are exclusive, so watching Yes alone catches every change of
  // the choice.
  connect(useYes_, &QRadioButton::toggled, this, [this] { updateEnabled(); });

  auto* back = new QGroupBox(QStringLiteral("Background Color"), this);
  auto* backRow = new QVBoxLayout(back);
  const char* backNames[] = {"Black", "White", "Light Gray"};
  for (int k = 0; k < 3; ++k) {
    backs_[static_cast<std::size_t>(k)] = new QRadioButton(QString::fromLatin1(backNames[k]), back);
    backRow->addWidget(backs_[static_cast<std::size_t>(k)]);
    // clicked rather than toggled, so the setChecked calls inside setBackground do not call it
    // again.
    connect(backs_[static_cast<std::size_t>(k)], &QRadioButton::clicked, this,
            [this, k] { setBackground(kBackgrounds[k]); });
  }
  left->addWidget(back);

  // The palette on the chosen background; a click colours the focused line.
  palette_ = new QWidget(this);
  palette_->setObjectName(QStringLiteral("picPalette"));
  auto* paletteGrid = new QGridLayout(palette_);
  paletteGrid->setSpacing(3);
  for (int c = 0; c < 16; ++c) {
    auto* b = new QPushButton(QString::number(c), palette_);
    b->setObjectName(QStringLiteral("cmdColour%1").arg(c));
    b->setAutoDefault(false);
    // A click on the palette leaves keyboard focus on the line being coloured.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(34, 24);
    const QColor colour = chart::paletteColour(c);
    // The number is written in black on colours lighter than 128 and in white otherwise, so it
    // stays readable.
    b->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                         .arg(colour.name(), colour.lightness() > 128 ? QStringLiteral("black")
                                                                      : QStringLiteral("white")));
    paletteGrid->addWidget(b, c / 4, c % 4);
    connect(b, &QPushButton::clicked, this, [this, c] { pickColour(c); });
  }
  left->addWidget(palette_);

  auto* buttons = new QVBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  connect(button("cmdDefaults", QStringLiteral("Load Default Colors")), &QPushButton::clicked, this,
          [this] { loadDefaults(); });
  connect(button("cmdOK", QStringLiteral("OK")), &QPushButton::clicked, this, [this] { ok(); });
  connect(button("cmdCancel", QStringLiteral("Cancel")), &QPushButton::clicked, this,
          &QDialog::reject);
  QPushButton* help = button("cmdHelp", QStringLiteral("Help"));
  // Help is disabled when no help folder was given.
  help->setEnabled(!helpFolder.empty());
  connect(help, &QPushButton::clicked, this,
          [this, helpFolder] { ui::ShowHelp(helpFolder, 574, 0, this); });
  left->addLayout(buttons);
  left->addStretch();
  layout->addLayout(left);

  auto* frame = new QGroupBox(QStringLiteral("&Color Codes for Individual Graph Lines"), this);
  auto* frameLayout = new QVBoxLayout(frame);
  auto* scroll = new QScrollArea(frame);
  scroll->setWidgetResizable(true);
  auto* rows = new QWidget(scroll);
  auto* grid = new QGridLayout(rows);
  grid->setVerticalSpacing(2);
  for (int n = 1; n <= shell::kGraphColourLines; ++n) {
    auto* box = new QComboBox(rows);
    box->setObjectName(QStringLiteral("cmbLine%1").arg(n));
    // Item c is palette colour c, so a box's currentIndex is the line's colour.
    for (int c = 0; c < 16; ++c) box->addItem(swatch(c), QString::number(c));
    box->installEventFilter(this);
    auto* label = new QLabel(QStringLiteral("Line %1").arg(n), rows);
    label->setBuddy(box);
    // Two columns of 24 lines.
    const int row = (n - 1) % 24, col = (n - 1) / 24 * 2;
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1);
    lines_[static_cast<std::size_t>(n - 1)] = box;
  }
  scroll->setWidget(rows);
  frameLayout->addWidget(scroll);
  layout->addWidget(frame, 1);

  (working_.useUserColours ? useYes_ : useNo_)->setChecked(true);
  // Any stored background other than 15 or 7 is shown as Black (0). loaded_ is still false here,
  // so the empty boxes are not written over the table before the first column is loaded.
  setBackground(working_.backColour == 15 || working_.backColour == 7 ? working_.backColour : 0);
  updateEnabled();
  resize(620, 560);
}

void FrmGraphColours::setUseUserColours(bool on) {
  (on ? useYes_ : useNo_)->setChecked(true);
}

void FrmGraphColours::setBackground(int background) {
  // The rows being left go back into their column first.
  if (loaded_ && background != background_) {
    auto& column = working_.table[static_cast<std::size_t>(colourColumn(background_))];
    for (std::size_t k = 0; k < lines_.size(); ++k) column[k] = lines_[k]->currentIndex();
  }
  background_ = background;
  for (int k = 0; k < 3; ++k)
    backs_[static_cast<std::size_t>(k)]->setChecked(kBackgrounds[k] == background);
  palette_->setStyleSheet(QStringLiteral("#picPalette { background-color: %1; }")
                              .arg(chart::paletteColour(background).name()));
  // The boxes then show the column for the new background.
  loadColumn();
}

void FrmGraphColours::loadColumn() {
  loaded_ = true;
  const auto& column = working_.table[static_cast<std::size_t>(colourColumn(background_))];
  for (std::size_t k = 0; k < lines_.size(); ++k)
    lines_[k]->setCurrentIndex(static_cast<int>(std::clamp(column[k], 0LL, 15LL)));
}

// Replaces only the current background's column of the working copy; other columns, and the
// caller's colours until OK, are untouched.
void FrmGraphColours::loadDefaults() {
  working_.table[static_cast<std::size_t>(colourColumn(background_))] =
      defaultColourColumn(background_);
  loadColumn();
}

void FrmGraphColours::pickColour(int colour) {
  // Palette clicks do nothing while user colours are off.
  if (!useYes_->isChecked()) return;
  lines_[static_cast<std::size_t>(focused_)]->setCurrentIndex(colour);
}

void FrmGraphColours::updateEnabled() {
  const bool on = useYes_->isChecked();
  for (QComboBox* b : lines_) b->setEnabled(on);
  palette_->setEnabled(on);
}

bool FrmGraphColours::eventFilter(QObject* watched, QEvent* event) {
  // Finds which line box the event belongs to; events on other objects go straight to the default
  // filter.
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (watched != lines_[k]) continue;
    if (event->type() == QEvent::FocusIn) focused_ = static_cast<int>(k);
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter and the arrows move between lines, not through the list.
      int to = -1;
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        to = static_cast<int>(k) + 1;
      else if (key == Qt::Key_Up)
        to = static_cast<int>(k) - 1;
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down ||
          key == Qt::Key_Up) {
        if (to >= 0 && to < static_cast<int>(lines_.size()))
          lines_[static_cast<std::size_t>(to)]->setFocus();
        // The key is consumed even at the first or last line, where focus stays put, so the box
        // never changes its selection by these keys.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmGraphColours::ok() {
  auto& column = working_.table[static_cast<std::size_t>(colourColumn(background_))];
  // The shown column is saved before the whole working copy, with the Yes/No choice and
  // background, is copied to the caller's colours.
  for (std::size_t k = 0; k < lines_.size(); ++k) column[k] = lines_[k]->currentIndex();
  working_.useUserColours = useYes_->isChecked();
  working_.backColour = background_;
  colours_ = working_;
  accept();
}

}  // namespace vnx::graphs
