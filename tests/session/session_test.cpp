// The session without a window: its run of the stored design, the page it
// holds in place of the table, and what it hands the graph, against values
// worked by hand from the model's formulas (docs/model.md).
//
// The stored design (median 2, sigma 2, dmax 2, step 2, viscosity 1.75,
// length 15, spacing 0.5, field 100, gas velocity 1, Kw 0.5) sweeps one row,
// d = 2:
//   f(2)  = 1 / (sqrt(6.2832) ln 2 · 2)                       = 0.287776
//   dR    = the midpoint sum of f over 0..2, its step halved until two
//           passes agree within 50 millionths: 64 midpoints   = 0.5000053
//   R     = dR (the only row)
//   W(1)  = 1.18e-11 · 1e10 · 1e-6 / 2 / 1.75e-5 · 0.5 · 1.2  = 0.0020229 m/s
//   eta   = 1 − exp(−W · 15 / (0.5 · 1))                     = 0.058881
//   total = eta · dR                                          = 0.029441

#include "session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/inputs.h"
#include "calc/run.h"
#include "calc/sweep.h"
#include "calc/workers.h"
#include "tabletext/cellstore.h"

namespace {

class SessionTest : public ::testing::Test {
protected:
    SessionTest() { table.SetRowCount(2); }

    std::vector<std::string> Row(std::int32_t row) const {
        std::vector<std::string> cells;
        for (std::int32_t col = 0; col < calc::kColumns; ++col) cells.emplace_back(table.CellView(col, row));
        return cells;
    }

    tabletext::CellStore table{calc::kColumns};
    calc::Workers pool{1};
    session::Session session{table, pool};
};

TEST_F(SessionTest, StartsWithTheStoredTextsAndNoRun) {
    EXPECT_EQ(calc::Text(session.Texts(), calc::Input::Edmed), "2");
    EXPECT_EQ(calc::Text(session.Texts(), calc::Input::Esigma), "2");
    EXPECT_EQ(calc::Text(session.Texts(), calc::Input::Edmax), "2");
    EXPECT_EQ(calc::Text(session.Texts(), calc::Input::Edelta), "2");
    EXPECT_EQ(session.TotalText(), "");
    EXPECT_EQ(session.Gauge(), 0);
    EXPECT_FALSE(session.MessagePage());
}

TEST_F(SessionTest, RunOfTheStoredDesignWritesItsOneRowAndTheTotal) {
    const calc::RunOutcome& run = session.Calculate();
    EXPECT_EQ(run.end, calc::RunEnd::Completed);
    ASSERT_TRUE(run.rowCount);
    EXPECT_EQ(*run.rowCount, 2);
    ASSERT_EQ(table.RowCount(), 2);
    // d to 2 decimals, f, R, dR, W and eta to 5, each right-aligned.
    EXPECT_EQ(Row(1),
              (std::vector<std::string>{"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}));
    // The total as its box shows it: 10 wide, 5 decimals.
    EXPECT_EQ(session.TotalText(), "   0.02944");
    ASSERT_TRUE(run.coverage);
    EXPECT_NEAR(*run.coverage, 0.5000053, 1e-7);
    EXPECT_NEAR(session.State().etaTotal, 0.029441, 1e-6);
    EXPECT_EQ(session.Gauge(), 100);
    EXPECT_FALSE(session.MessagePage());
}

TEST_F(SessionTest, ASigmaOfOneHandsOverThePageAndKeepsThePreviousTotal) {
    session.Calculate();
    ASSERT_EQ(session.TotalText(), "   0.02944");
    calc::Text(session.Texts(), calc::Input::Esigma) = "1";
    const calc::RunOutcome& run = session.Calculate();
    EXPECT_EQ(run.end, calc::RunEnd::SigmaPage);
    ASSERT_TRUE(session.MessagePage());
    EXPECT_EQ(*session.MessagePage(),
              (std::vector<std::string>{"", "     Среднеквадратическое", "     отклонение (sigma)", "     должно быть",
                                        "     больше единицы!"}));
    EXPECT_EQ(session.TotalText(), "   0.02944");
    // The next run that completes takes the page away.
    calc::Text(session.Texts(), calc::Input::Esigma) = "2";
    session.Calculate();
    EXPECT_FALSE(session.MessagePage());
}

TEST_F(SessionTest, FirstActivationSetsTheHeaderAndTheStartMaxima) {
    EXPECT_FALSE(session.Activate(nullptr));
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Диаметр d,мкм", "Пл.вер. f,1/мкм", "Проход R", "Доля dR",
                                                "Ск.др. W, м/с", "Эффект. eta"}));
    // The frame drawn at the boxes' start values, 250 and 500 / 1000 ...
    EXPECT_EQ(session.Graph().lx, "       250");
    EXPECT_EQ(session.Graph().ly, "0.5000");
    // ... then the density chosen: the X maximum follows dmax 2, and the Y
    // maximum, with no run yet, stays at its lowest, 5.
    EXPECT_EQ(session.Graph().itemCaption, "Плотн. вер. f");
    EXPECT_EQ(session.Graph().xMaxText, "2");
    EXPECT_EQ(session.Graph().yMaxText, "5");
}

TEST_F(SessionTest, AfterTheRunTheGraphTakesTheMaximaAndDrawsTheRow) {
    ASSERT_FALSE(session.Activate(nullptr));
    session.Calculate();
    EXPECT_FALSE(session.AfterRun(nullptr));
    // X up to dmax 2; Y up to twice the largest f, 2 · 0.287776 = 0.57555,
    // in thousandths rounded: 576.
    EXPECT_EQ(session.Graph().xMaxText, "2");
    EXPECT_EQ(session.Graph().yMaxText, "576");
    EXPECT_EQ(session.Graph().lx, "         2");
    EXPECT_EQ(session.Graph().ly, "0.5760");
    EXPECT_EQ(session.Graph().plotRow, 1);
    EXPECT_EQ(session.Graph().plotCol, 1);
    // On the 591 x 501 bitmap: from the bottom-left corner (0, 500) to
    // x = 2 / 2 · 590 = 590, y = 500 − 0.28778 / 0.576 · 500 = 250.19, so 250.
    const graph::Trace& trace = session.Trace();
    EXPECT_EQ(trace.Width(), 591);
    EXPECT_EQ(trace.Height(), 501);
    EXPECT_EQ(trace.Column(), 1);
    EXPECT_EQ(trace.Curve(), (std::vector<graph::Vertex>{{0, 500}, {590, 250}}));
}

}  // namespace
