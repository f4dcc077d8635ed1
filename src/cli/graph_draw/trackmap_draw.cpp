/*
 * Renders the track map and the friction circle into PNG files with the UI painters. Each call
 * holds a Gui application from graph_draw.cpp while it draws, and both calls go through save for
 * the write and its error text.
 */
#include "cli/graph_draw/trackmap_draw.h"

#include <QGuiApplication>
#include <QImageWriter>

#include <memory>
#include <QString>

#include "ui/trackmap/trackmap_painter.h"

namespace vnx::cli {

std::unique_ptr<QGuiApplication> guiApplication();  // graph_draw.cpp

namespace {

std::string save(const QImage& image, const std::string& path) {
  // The format is fixed to PNG whatever the path's extension.
  QImageWriter writer(QString::fromStdString(path), "png");
  if (!writer.write(image))
    return "can't write " + path + ": " + writer.errorString().toStdString();
  return {};
}

}  // namespace

std::string drawTrackMapFile(const trackmap::TrackMap& map, const std::vector<int>& segmentEnds,
                             const std::string& path, int width, int height) {
  const auto app = guiApplication();
  ui::MapPicture picture;
  // The picture points at the caller's map, while the segment ends are copied into it.
  picture.map = &map;
  picture.segmentEnds = segmentEnds;
  return save(ui::renderTrackMap(picture, QSize(width, height)), path);
}

std::string drawFrictionFile(const std::vector<double>& lateral,
                             const std::vector<double>& longitudinal, double gmax, int lap,
                             const std::string& path, int width, int height) {
  const auto app = guiApplication();
  ui::FrictionPicture picture;
  // The picture points at the caller's vectors, which stay alive through the render inside this
  // call.
  picture.lateral = &lateral;
  picture.longitudinal = &longitudinal;
  picture.gmax = gmax;
  picture.lap = lap;
  return save(ui::renderFrictionCircle(picture, QSize(width, height)), path);
}

}  // namespace vnx::cli
