// The line below the controls as the user reads it after a run: how many
// warnings there are and the first of them, in the order they are found
// (the texts typed, then the dust beyond dmax, then the step), shortened
// only at its end when the window is too narrow for it.

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mainwindow/warningsline.h"
#include "windowfixture.h"

namespace {

TEST_F(WindowTest, WarningsLineShowsHowManyAndTheFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<QLineEdit * TForm1::*, const char*>> typed;
        const char* shown;  // the whole line, before it is shortened to the window; "" for none
    };
    const std::vector<Case> cases = {
        // Kw read as 0 (read in part, and zero), then the dust beyond dmax 2.
        {"a decimal comma in Kw and a step of 1",
         {{&TForm1::EditKW, "0,5"}, {&TForm1::Edelta, "1"}},
         "Предупреждения (3): Kw: «0,5» прочитано как 0; дробная часть пишется через точку"},
        // The dust beyond dmax 20 (2.3 % of it, against a penetration of
        // about 0.1), then the coarse step.
        {"the dust beyond dmax before a coarse step",
         {{&TForm1::Edmed, "5"},
          {&TForm1::Edmax, "20"},
          {&TForm1::Edelta, "1"},
          {&TForm1::EL, "50"},
          {&TForm1::EE, "200"}},
         "Предупреждения (2): таблица учитывает "},
        {"the default inputs' half of the dust", {}, "Предупреждение: таблица учитывает "},
        {"none", {{&TForm1::Edmax, "40"}, {&TForm1::Edelta, "0.25"}}, ""},
    };
    const QString ellipsis = QStringLiteral("…");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from the stored texts.
        form = std::make_unique<TForm1>();
        const QSize stored = form->size();
        form->show();
        form->ActivateOnce();
        form->resize(stored);
        for (const auto& [box, text] : c.typed) Type(form.get()->*box, text);
        Calculate();
        const QString visible = form->Warnings1->text();
        const QString shown = QString::fromUtf8(c.shown);
        if (shown.isEmpty()) {
            EXPECT_TRUE(visible.isEmpty()) << visible.toStdString();
            continue;
        }
        // What shows is the start of the line, whole or shortened at its end.
        QString start = visible;
        if (start.endsWith(ellipsis)) start.chop(ellipsis.size());
        EXPECT_GE(start.size(), std::min(shown.size(), qsizetype(30))) << visible.toStdString();
        const qsizetype common = std::min(start.size(), shown.size());
        EXPECT_EQ(start.left(common).toStdString(), shown.left(common).toStdString());
    }
}

}  // namespace
