/*
 * Gets a save path and the chosen kind of file, from the function given to SetSaveDialog if one is
 * set, otherwise from a modal Qt file dialog.
 */
#include "export/savedialog.h"

#include <QFileDialog>

namespace exports {

namespace {

// One instance for the whole program, empty until SetSaveDialog fills it.
SaveDialog& Replacement() {
    static SaveDialog dialog;
    return dialog;
}

}  // namespace

void SetSaveDialog(SaveDialog dialog) { Replacement() = std::move(dialog); }

std::optional<SaveChoice> AskSavePath(QWidget* parent, const SaveRequest& request) {
    if (Replacement()) return Replacement()(request);
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // A filter not found in the request gives -1, and the first kind is taken instead.
    const int kind = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()));
    return SaveChoice{dialog.selectedFiles().constFirst(), kind < 0 ? 0 : kind};
}

}  // namespace exports
