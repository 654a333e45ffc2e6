/*
 * Gathers the session's last drawn graph into a GraphPicture and writes it to a file as vectors or
 * as a bitmap. The extension picked by PlotFormatOf decides which of the two writers SavePlot uses
 * inside SaveAtomically.
 */
#include "export/graphfile.h"

#include <QFileInfo>
#include <QImageWriter>

#include "export/savefile.h"
#include "export/svgplot.h"

namespace exports {

namespace {

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

}  // namespace

GraphPicture PictureOf(const session::Session& session, const QImage& bitmap) {
    GraphPicture p;
    p.bitmap = bitmap;
    p.trace = session.Trace();
    p.xMax = Trimmed(session.Graph().lx);
    p.yMax = Trimmed(session.Graph().ly);
    // Row 0 of the table holds the column headers; the trace tells which column was drawn.
    p.xName = Trimmed(std::string(session.Table().CellView(0, 0)));
    p.yName = Trimmed(std::string(session.Table().CellView(session.Trace().Column(), 0)));
    return p;
}

QStringList PlotFormats() {
    QStringList formats{QStringLiteral("png"), QStringLiteral("svg")};
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        const QString name = QString::fromLatin1(format).toLower();
        // Qt may list svg or png itself, so a name already present is skipped.
        if (!formats.contains(name)) formats << name;
    }
    return formats;
}

QByteArray PlotFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || !PlotFormats().contains(suffix)) return {};
    return suffix.toLatin1();
}

Saved SavePlot(const GraphPicture& picture, const QByteArray& format, const QString& path) {
    return SaveAtomically(path, [&](QIODevice& device) -> Saved {
        if (format == "svg") return WriteSvg(picture, device) ? Saved() : Failed(device.errorString());
        // The writer gets a device and no file name, so the format must be named.
        QImageWriter writer(&device, format);
        return writer.write(picture.bitmap) ? Saved() : Failed(writer.errorString());
    });
}

}  // namespace exports
