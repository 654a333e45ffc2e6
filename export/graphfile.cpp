#include "export/graphfile.h"

#include <QFileInfo>
#include <QImageWriter>

#include "controls/autolabel.h"
#include "controls/image.h"
#include "controls/stringgrid.h"
#include "export/savefile.h"
#include "export/svgplot.h"
#include "mainwindow/tform1.h"

namespace exports {

namespace {

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

}  // namespace

GraphPicture PictureOf(const TForm1& form) {
    GraphPicture p;
    p.bitmap = form.Image1->Bitmap();
    p.trace = form.PlotTrace;
    p.xMax = Trimmed(form.Lx->Caption());
    p.yMax = Trimmed(form.Ly->Caption());
    p.xName = Trimmed(form.SG1->Cell(0, 0));
    p.yName = Trimmed(form.SG1->Cell(form.PlotTrace.Column(), 0));
    return p;
}

QStringList PlotFormats() {
    QStringList formats{QStringLiteral("png"), QStringLiteral("svg")};
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        const QString name = QString::fromLatin1(format).toLower();
        if (!formats.contains(name)) formats << name;
    }
    return formats;
}

QByteArray PlotFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || !PlotFormats().contains(suffix)) return {};
    return suffix.toLatin1();
}

QString SavePlot(const GraphPicture& picture, const QByteArray& format, const QString& path) {
    return SaveAtomically(path, [&](QIODevice& device) {
        if (format == "svg") return WriteSvg(picture, device) ? QString() : device.errorString();
        QImageWriter writer(&device, format);
        return writer.write(picture.bitmap) ? QString() : writer.errorString();
    });
}

}  // namespace exports
