#include "export/savefile.h"

#include <QSaveFile>

namespace exports {

QString SaveAtomically(const QString& path, const std::function<QString(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QString gaveUp = write(file);
    // What is still buffered is written here: commit() would rename the
    // file over the old one even when this last write fails.
    const bool flushed = gaveUp.isEmpty() && file.flush();
    if (!flushed || file.error() != QFileDevice::NoError) {
        // The system's reason, where there is one, says more.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : gaveUp;
        // Dropped without a commit, the temporary file is removed.
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

std::string SaveFailure(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Could not save \"%1\": %2").arg(path, reason);
    if (!text.endsWith(u'.')) text += u'.';
    return text.toStdString();
}

}  // namespace exports
