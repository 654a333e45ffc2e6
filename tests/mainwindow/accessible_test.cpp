// The window and its dialogs as the accessibility bus is told of them: every
// box, button, choice and table has a name, and no two boxes share one, so
// that a screen reader tells them apart.

#include <QAccessible>
#include <QAction>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "designwindow/convergedialog.h"
#include "designwindow/sizeanalysisdialog.h"
#include "designwindow/solvedialog.h"
#include "designwindow/uncertaintydialog.h"
#include "mainwindow/warningsline.h"
#include "tests/mainwindow/windowfixture.h"

namespace {

struct Control {
    QAccessible::Role role;
    std::string name;
    std::string path;  // the roles above it, for the message
};

// The controls a user works with, below an interface: the children of a
// table, a list or a combo box (cells, items, its own parts) are the
// control's, not controls of their own.
void Collect(QAccessibleInterface* iface, const std::string& path, std::vector<Control>& out) {
    static const QAccessible::Role kControls[] = {
        QAccessible::EditableText, QAccessible::SpinBox,     QAccessible::ComboBox, QAccessible::CheckBox,
        QAccessible::RadioButton,  QAccessible::PushButton,  QAccessible::Table,    QAccessible::List,
        QAccessible::MenuItem,     QAccessible::ProgressBar,
    };
    const QAccessible::Role role = iface->role();
    const std::string here = path + "/" + std::to_string(role);
    if (std::find(std::begin(kControls), std::end(kControls), role) != std::end(kControls))
        out.push_back({role, iface->text(QAccessible::Name).toStdString(), here});
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::ComboBox) return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) Collect(child, here, out);
}

std::vector<Control> ControlsOf(QWidget* top) {
    std::vector<Control> controls;
    Collect(QAccessible::queryAccessibleInterface(top), "", controls);
    return controls;
}

void ExpectNamedApart(QWidget* top) {
    SCOPED_TRACE(top->windowTitle().toStdString());
    const std::vector<Control> controls = ControlsOf(top);
    EXPECT_GE(controls.size(), 4u);  // the walk reached the controls
    std::map<std::string, int> boxes;
    for (const Control& c : controls) {
        EXPECT_FALSE(c.name.empty()) << "a control of role " << c.role << " at " << c.path << " has no name";
        if (c.role == QAccessible::EditableText && c.name != "Подпись") ++boxes[c.name];
    }
    for (const auto& [name, count] : boxes) EXPECT_EQ(count, 1) << "boxes named '" << name << "'";
}

QString Said(QWidget* w, QAccessible::Text what) { return QAccessible::queryAccessibleInterface(w)->text(what); }

TEST_F(WindowTest, EveryControlOfTheWindowHasANameOfItsOwn) { ExpectNamedApart(form.get()); }

TEST_F(WindowTest, EveryControlOfTheDialogsHasANameOfItsOwn) {
    form->SolveForTarget1->trigger();
    form->SizeAnalysis1->trigger();
    form->Converge1->trigger();
    form->Uncertainty1->trigger();
    for (QWidget* dialog : std::initializer_list<QWidget*>{form->SolveDialog1, form->SizeAnalysisDialog1,
                                                           form->ConvergeDialog1, form->UncertaintyDialog1}) {
        ASSERT_NE(dialog, nullptr);
        ExpectNamedApart(dialog);
    }
}

TEST_F(WindowTest, TheBoxesAreNamedByTheirCaptionsAndDescribedByTheirUnits) {
    // The names the README's table of inputs gives.
    EXPECT_EQ(Said(form->Edmed, QAccessible::Name), QString::fromUtf8("Медианный диаметр dmed"));
    EXPECT_EQ(Said(form->Edmed, QAccessible::Description), QString::fromUtf8("в мкм"));
    // The caption says мкм, but sigma is a ratio.
    EXPECT_EQ(Said(form->Esigma, QAccessible::Description), QString::fromUtf8("безразмерная величина"));
    EXPECT_EQ(Said(form->Evjaz, QAccessible::Name), QString::fromUtf8("Вязкость газа m"));
    EXPECT_EQ(Said(form->Evjaz, QAccessible::Description), QString::fromUtf8("в ×10⁻⁵ Па·с"));
    EXPECT_EQ(Said(form->SEpint->Edit(), QAccessible::Name),
              QString::fromUtf8("Допускаемая погрешн. подсчета интегралов"));
    EXPECT_EQ(Said(form->SEtf->Edit(), QAccessible::Description), QString::fromUtf8("знаков после запятой"));
    EXPECT_EQ(Said(form->Eeta, QAccessible::Name), QString::fromUtf8("Общая эффективность электрофильтра"));
    EXPECT_EQ(Said(form->Button1, QAccessible::Name), QString::fromUtf8("Считать!"));
}

TEST_F(WindowTest, TheWarningsLineDescribesEveryWarningInFull) {
    EXPECT_EQ(Said(form->Warnings1, QAccessible::Name), QString::fromUtf8("Предупреждения"));
    EXPECT_EQ(Said(form->Warnings1, QAccessible::Description), QString::fromUtf8("нет"));
    Calculate();
    // The stored design counts the particles up to its median: half of them.
    const QString description = Said(form->Warnings1, QAccessible::Description);
    EXPECT_TRUE(description.contains(QString::fromUtf8("учитывает 50.0 % частиц"))) << description.toStdString();
    EXPECT_EQ(description, form->Warnings1->List());
}

}  // namespace
