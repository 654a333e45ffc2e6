/*
 * Checks how captions become the names that assistive software reads. OneLine flattens a caption
 * of several lines into one; Name, NameByLabel and NameFields then put such a text on a spin edit,
 * a combo box or the fields of a form. The widget tests read the result back through the
 * QAccessible interface, so they see what a screen reader would be given and not merely a stored
 * property.
 */
#include "controls/accessible.h"

#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/labelmemo.h"
#include "controls/spinedit.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// What the accessibility bus is told of a widget.
QString Said(QWidget* w, QAccessible::Text what) { return QAccessible::queryAccessibleInterface(w)->text(what); }

// A hyphen right before a line break joins the two halves of a word, so "электро-\nфильтра" gives
// "электрофильтра", while a blank with a break after it shrinks to one blank.
TEST(OneLine, JoinsTheWindowsCaptionLines) {
    // Three lines of a caption beside a box, a word broken over two of them.
    EXPECT_EQ(controls::OneLine(U("Длина активной \nобласти электро-\nфильтра L, м.")),
              U("Длина активной области электрофильтра L, м."));
    // The leading blank goes, and so does the one before the comma: " ,\n в" comes out as ", в".
    EXPECT_EQ(controls::OneLine(U(" Допускаемая погрешн.\n подсчета интегралов ,\n в миллионных долях.")),
              U("Допускаемая погрешн. подсчета интегралов, в миллионных долях."));
    EXPECT_EQ(controls::OneLine(U("Вязкость газа \nm,\n x100000, Па x с.")), U("Вязкость газа m, x100000, Па x с."));
}

// A colon only ties a form's caption to its field and would be read aloud as noise; a question
// mark carries meaning and stays.
TEST(OneLine, DropsAFormsColonOnly) {
    EXPECT_EQ(controls::OneLine(U("Запыленность на входе, г/м³:")), U("Запыленность на входе, г/м³"));
    EXPECT_EQ(controls::OneLine(U("Какой график строить?")), U("Какой график строить?"));
    // A hyphen within a line, or after a blank, is no broken word.
    EXPECT_EQ(controls::OneLine(U("Монте-Карло")), U("Монте-Карло"));
    // After a blank the hyphen is a dash or minus, so it is kept and the break turns into a blank.
    EXPECT_EQ(controls::OneLine(U("1 -\n2")), U("1 - 2"));
    EXPECT_EQ(controls::OneLine(U("Drag & Size")), U("Drag & Size"));
}

// The line edit and the two arrow buttons are separate accessible objects, so each needs its own
// name. The arrows get the caption plus a word for their direction, or they could not be told
// apart.
TEST(Name, NamesASpinEditsBoxAndArrows) {
    QWidget top;
    auto* spin = new controls::SpinEdit(&top);
    controls::Name(spin, U(" Точность вывода\n диаметра"), U("знаков после запятой"));
    EXPECT_EQ(Said(spin->Edit(), QAccessible::Name), U("Точность вывода диаметра"));
    EXPECT_EQ(Said(spin->Edit(), QAccessible::Description), U("знаков после запятой"));
    EXPECT_EQ(Said(spin->UpButton(), QAccessible::Name), U("Точность вывода диаметра: больше"));
    EXPECT_EQ(Said(spin->DownButton(), QAccessible::Name), U("Точность вывода диаметра: меньше"));
}

TEST(Name, NamesAnEditableComboBoxsText) {
    QWidget top;
    auto* combo = new QComboBox(&top);
    combo->setEditable(true);
    combo->addItem(U("Проход R"));
    auto* caption = new QLabel(U("Какой график строить?"), &top);
    // The name has to reach both the combo box and its inner line edit, because each answers
    // accessibility queries for itself.
    controls::NameByLabel(combo, caption);
    EXPECT_EQ(caption->buddy(), combo);
    EXPECT_EQ(Said(combo->lineEdit(), QAccessible::Name), U("Какой график строить?"));
    EXPECT_EQ(combo->accessibleName(), U("Какой график строить?"));
}

TEST(NameFields, NamesABoxByItsRowAndLeavesAValueLabelItsText) {
    QWidget top;
    auto* form = new QFormLayout(&top);
    auto* limit = new QLineEdit(&top);
    auto* median = new QLabel(U("2.3 мкм"), &top);
    // Given a string, addRow makes the caption label itself, so NameFields has to find that label
    // through the layout.
    form->addRow(U("Предел выбросов, мг/м³:"), limit);
    form->addRow(U("Медианный диаметр dmed:"), median);
    controls::NameFields(form);
    EXPECT_EQ(Said(limit, QAccessible::Name), U("Предел выбросов, мг/м³"));
    // A label used as a field shows a value. Naming it after its row would replace "2.3 мкм" in
    // what is read out.
    EXPECT_EQ(Said(median, QAccessible::Name), U("2.3 мкм"));
}

TEST(LabelMemo, IsNamedACaption) {
    controls::LabelMemo memo({U(" Медианный"), U(" диаметр"), U(" dmed, мкм")});
    EXPECT_EQ(Said(&memo, QAccessible::Name), U("Подпись"));
}

}  // namespace
