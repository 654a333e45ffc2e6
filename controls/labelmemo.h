#pragma once
// A multi-line caption: an editable text box without a frame on the window's
// own colour. It keeps its editor's manners: it takes Enter itself and wraps words.
// On the accessibility bus it is named "Подпись", a caption.

#include <QPlainTextEdit>
#include <QStringList>

namespace controls {

class LabelMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LabelMemo(const QStringList& lines, QWidget* parent = nullptr);

    QStringList Lines() const;
};

}  // namespace controls
