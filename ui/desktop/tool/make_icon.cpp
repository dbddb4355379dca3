// Writes the desktop icon: our logo on a square, as a PNG file of the size asked for.
//   vorkane_icon SIZE FILE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/framework/resources.h"
#include "res/program_resources.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorkane_icon SIZE FILE\n");
    return 2;
  }
  int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "vorkane_icon: size %s out of range\n", argv[1]);
    return 2;
  }
  vk::fw::SetResources(vk::res::ProgramResources());
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!vk::fw::BitmapPixels("LOGO", rgb, w, h)) {
    std::fprintf(stderr, "vorkane_icon: no logo\n");
    return 1;
  }
  QImage logo(rgb.data(), w, h, w * 3, QImage::Format_RGB888);
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The logo keeps its proportions, centred on the square.
  QSize fit = logo.size().scaled(size, size, Qt::KeepAspectRatio);
  p.drawImage(QRect((size - fit.width()) / 2, (size - fit.height()) / 2, fit.width(), fit.height()), logo);
  p.end();
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "vorkane_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
