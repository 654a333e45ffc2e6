#pragma once
// Asking where to save a file.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace exports {

struct SaveRequest {
    QString title;
    QStringList filters;    // the kinds offered, as name filters
    QString defaultSuffix;  // added to a name typed without an extension
    QString fileName;       // proposed
};

struct SaveChoice {
    QString path;
    int kind = 0;  // index into the request's filters
};

// Asks the user; nullopt when the dialog was cancelled.
std::optional<SaveChoice> AskSavePath(QWidget* parent, const SaveRequest& request);

// What asks in place of the file dialog (tests must never block). An empty
// function restores the dialog.
using SaveDialog = std::function<std::optional<SaveChoice>(const SaveRequest& request)>;
void SetSaveDialog(SaveDialog dialog);

}  // namespace exports
