#pragma once
// The graph leaves the window: its bitmap as PNG (or another image kind Qt
// writes), or its frame and curve as SVG vectors.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "export/savefile.h"
#include "graph/trace.h"
#include "session/session.h"

namespace exports {

// The graph as the session's last draw left it.
struct GraphPicture {
    QImage bitmap;
    graph::Trace trace;
    QString xMax;   // Lx
    QString yMax;   // Ly
    QString xName;  // the diameter column's header
    QString yName;  // the drawn column's header
};

// The bitmap is the window's, or one the draw was made on.
GraphPicture PictureOf(const session::Session& session, const QImage& bitmap);

// The kind a file name asks for by its extension, in lower case: "svg", or
// an image kind Qt writes ("png", "jpg", "bmp", ...). Empty when the name
// has no extension or an unknown one.
QByteArray PlotFormatOf(const QString& path);
// Every extension PlotFormatOf knows, "png" and "svg" first.
QStringList PlotFormats();

// Writes the picture in `format` (one of PlotFormats()) atomically. Returns
// why it failed, or an empty text.
Saved SavePlot(const GraphPicture& picture, const QByteArray& format, const QString& path);

}  // namespace exports
