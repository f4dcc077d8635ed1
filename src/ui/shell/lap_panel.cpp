/*
 * Shows the run data of one lap: a read-only four-column table on the left and a chart on the
 * right. The constructor builds both. setRunData then refills the table from the cells of the
 * data, widens the table when its titles need room, and builds a new chart model. In that model,
 * RPM and speed share one Y axis.
 */
#include "ui/shell/lap_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/graphs/graph_scales.h"
#include "ui/chart/chart_widget.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kRpmColour = 12;  // light red
constexpr int kMphColour = 9;   // light blue
constexpr int kTableWidthTwips = 3155;

// Converts twips, 1440 to the inch, into pixels: at 96 dpi, 3155 twips give 96*3155/1440 = 210
// pixels.
int twips(const QWidget* w, int t) {
  return w->logicalDpiX() * t / 1440;
}

}  // namespace

LapPanel::LapPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LapPanel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);

  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("grdRunData"));
  QStringList titles;
  for (std::string_view t : shell::kRunDataTitles) titles << fromCp1252(t);
  table_->setHorizontalHeaderLabels(titles);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The header is at least half of 450 twips high: about 15 pixels at 96 dpi.
  table_->horizontalHeader()->setMinimumHeight(twips(this, 450) / 2);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setFixedWidth(twips(this, kTableWidthTwips));
  row->addWidget(table_);

  auto* graphSide = new QVBoxLayout;
  auto* captions = new QHBoxLayout;
  // The two captions over the chart reuse the third and fourth run-data titles, coloured like
  // their curves.
  rpmCaption_ = new QLabel(fromCp1252(shell::kRunDataTitles[2]), this);
  rpmCaption_->setObjectName(QStringLiteral("lblGraphCaption0"));
  mphCaption_ = new QLabel(fromCp1252(shell::kRunDataTitles[3]), this);
  mphCaption_->setObjectName(QStringLiteral("lblGraphCaption1"));
  rpmCaption_->setStyleSheet(
      QStringLiteral("color: %1").arg(chart::paletteColour(kRpmColour).name()));
  mphCaption_->setStyleSheet(
      QStringLiteral("color: %1").arg(chart::paletteColour(kMphColour).name()));
  captions->addWidget(rpmCaption_);
  captions->addStretch();
  captions->addWidget(mphCaption_);
  graphSide->addLayout(captions);
  chart_ = new chart::ChartWidget(this);
  chart_->setObjectName(QStringLiteral("chtRunData"));
  chart_->setMinimumSize(200, 120);
  graphSide->addWidget(chart_, 1);
  row->addLayout(graphSide, 1);
}

void LapPanel::setRunData(const shell::RunData& data, bool thickLines) {
  const auto cells = data.cells();
  table_->setRowCount(static_cast<int>(cells.size()));
  for (int r = 0; r < static_cast<int>(cells.size()); ++r)
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(
          fromCp1252(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  // Puts the cursor on the first row, second column, only when there are rows.
  if (table_->rowCount() > 0) table_->setCurrentCell(0, 1);
  // At least its usual 3155 twips, wider when the titles need it.
  int needed = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
  // The needed width is both frame edges, the vertical scroll bar and the four columns as sized to
  // their contents.
  for (int c = 0; c < 4; ++c) needed += table_->horizontalHeader()->sectionSize(c);
  table_->setFixedWidth(std::max(twips(this, kTableWidthTwips), needed));

  chart::ChartModel model;
  chart::Curve rpm, mph;
  rpm.colour = kRpmColour;
  mph.colour = kMphColour;
  // Both curves are 3 pixels thick when thickLines is set, and 1 pixel otherwise.
  rpm.thickness = mph.thickness = thickLines ? 3 : 1;
  double yMax = 0, mphMax = 0;
  // Missing RPM or speed values are still plotted as points, but they are left out of the maxima.
  for (const auto& row : data.rows) {
    rpm.x.push_back(row.seconds);
    rpm.y.push_back(row.rpm);
    if (row.rpm != chart::kMissing) yMax = std::max(yMax, row.rpm);
    if (row.mph != chart::kMissing) mphMax = std::max(mphMax, row.mph);
  }
  // Speed shares the RPM axis, multiplied so that its curve fills about the
  // same height; the caption says by how much.
  int multiplier = 1;
  // The loop keeps the largest multiplier whose scaled peak still fits under the RPM peak. With an
  // RPM peak of 8000 and a speed peak of 120, factor 50 gives 6000 and factor 100 gives 12000, so
  // the multiplier is 50. With no speed above zero, it stays at 1.
  for (int m : {2, 5, 10, 20, 50, 100})
    if (mphMax > 0 && mphMax * m <= std::max(yMax, 1.0)) multiplier = m;
  for (const auto& row : data.rows) {
    mph.x.push_back(row.seconds);
    mph.y.push_back(row.mph == chart::kMissing ? chart::kMissing : row.mph * multiplier);
  }
  // The Y range must cover the scaled speed as well, in case it tops the RPM.
  yMax = std::max(yMax, mphMax * multiplier);
  mphCaption_->setVisible(data.hasSpeed);
  mphCaption_->setText(fromCp1252(shell::kRunDataTitles[3]) +
                       (multiplier > 1 ? QStringLiteral(" x %1").arg(multiplier) : QString()));
  // The X axis runs from the time of the first row to the time of the last.
  const auto x = graphs::scaleRule(data.rows.front().seconds, data.rows.back().seconds);
  model.xAxis.minimum = x.minimum;
  model.xAxis.maximum = x.maximum;
  model.xAxis.divisions = x.divisions;
  model.xAxis.labelFormat = graphs::xAxisFormat(x.maximum - x.minimum);
  model.xAxis.title = fromCp1252(shell::kRunDataTitles[1]);
  // The Y axis starts at zero. It falls back to 1000 when no RPM or speed value is above zero.
  const auto y = graphs::scaleRule(0, yMax > 0 ? yMax : 1000);
  model.yAxis.minimum = y.minimum;
  model.yAxis.maximum = y.maximum;
  model.yAxis.divisions = y.divisions;
  model.yAxis.labelFormat = graphs::yAxisFormat(y.maximum - y.minimum);
  model.curves.push_back(std::move(rpm));
  // The speed curve is added only when the data has speed; its caption is hidden in the same case.
  if (data.hasSpeed) model.curves.push_back(std::move(mph));
  chart_->setModel(std::move(model));
}

}  // namespace vnx::ui
