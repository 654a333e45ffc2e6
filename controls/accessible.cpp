/*
 * Gives controls the accessible names that match their visible captions. NameByLabel and
 * NameFields both go through Name, which cleans the caption with OneLine and sets it on the
 * control and on the inner parts of composite ones. Nothing is remembered, so a caption that
 * changes later needs another call.
 */
#include "controls/accessible.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

#include "controls/spinedit.h"

namespace controls {

QString OneLine(const QString& caption) {
    QString text = caption;
    // "электро-\nфильтра" is one word broken over two lines.
    static const QRegularExpression brokenWord(QStringLiteral("(\\w)-[ \\t]*\\n[ \\t]*(\\w)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // This must come before simplified(), which turns the line break into a blank and would leave
    // the hyphen inside the word.
    text.replace(brokenWord, QStringLiteral("\\1\\2"));
    text = text.simplified();
    // Blanks are already collapsed, so at most one stands before a comma.
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    if (text.endsWith(u':')) text.chop(1);
    // Dropping the colon can bare a blank: "L :" becomes "L " and then "L".
    return text.trimmed();
}

void Name(QWidget* control, const QString& caption, const QString& description) {
    const QString name = OneLine(caption);
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
    // An editable combo box's text is a box of its own on the bus.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->setAccessibleName(name);
        combo->lineEdit()->setAccessibleDescription(description);
    }
    if (auto* spin = qobject_cast<SpinEdit*>(control)) {
        spin->Edit()->setAccessibleName(name);
        spin->Edit()->setAccessibleDescription(description);
        // OneLine has dropped the caption's own colon, so "L:" gives "L: больше" with a single
        // one.
        spin->UpButton()->setAccessibleName(name + QStringLiteral(": больше"));
        spin->DownButton()->setAccessibleName(name + QStringLiteral(": меньше"));
    }
}

void NameByLabel(QWidget* control, QLabel* caption, const QString& description) {
    Name(control, caption->text(), description);
    caption->setBuddy(control);
}

void NameFields(const QFormLayout* form) {
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        const auto* caption = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
        // Rows without a label, or whose field is a nested layout rather than a widget, have
        // nothing to name here.
        if (!caption || caption->text().isEmpty() || !field || !field->widget()) continue;
        // A label in the field shows a value: its text is what is read.
        if (qobject_cast<const QLabel*>(field->widget())) continue;
        Name(field->widget(), caption->text());
    }
}

}  // namespace controls
