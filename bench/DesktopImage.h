#pragma once

#include <QImage>
#include <QSize>

// A desktop as a screenshot shows it, for benchmarks whose figures depend on what the pixels
// hold (PNG size and speed): a wallpaper with a soft gradient, a top panel, and overlapping
// windows of real Qt widgets (a code editor, a file list, a settings form, a spreadsheet and a
// photo viewer with a photo-like picture: sky, clouds, hills, grain). The same size always
// gives the same pixels. Needs a QApplication.
namespace DesktopImage {

QImage make(QSize size = QSize(3840, 2160));

} // namespace DesktopImage
