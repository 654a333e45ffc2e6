#include "export/savefile.h"

#include <QSaveFile>

namespace exports {

Saved SaveAtomically(const QString& path, const std::function<Saved(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return Failed(file.errorString());
    const Saved gaveUp = write(file);
    // What is still buffered is written here: commit() would rename the
    // file over the old one even when this last write fails.
    const bool flushed = !gaveUp && file.flush();
    if (!flushed || file.error() != QFileDevice::NoError) {
        // The system's reason, where there is one, says more.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : (gaveUp ? gaveUp->reason : QString());
        // Dropped without a commit, the temporary file is removed.
        file.cancelWriting();
        return Failed(reason);
    }
    if (!file.commit()) return Failed(file.errorString());
    return std::nullopt;
}

std::string SaveFailure(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Could not save \"%1\": %2").arg(path, reason);
    if (!text.endsWith(u'.')) text += u'.';
    return text.toStdString();
}

}  // namespace exports
