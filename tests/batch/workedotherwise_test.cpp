// Answers of esp-batch against values worked out another way, through the
// built program: a study's verdicts against the same designs run alone, for
// limits on either side of and inside the outlet's bound; a measured dust
// that is not log-normal, whose passage at each measured diameter is the
// lab's share; the step's estimated error against the change a much finer
// step makes; and --converge's step against the totals of plain runs at it
// and at twice and four times it.

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::Joined;
using runbatch::Json;
using runbatch::kM;
using runbatch::Result;
using runbatch::Text;
using runbatch::With;

// The standard normal's cumulative share.
double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

std::string Number(double v) { return QString::number(v, 'g', 17).toStdString(); }

class WorkedOtherwise : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    void Write(const char* name, const std::string& text) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    Result RunInFolder(const std::vector<std::string>& args) {
        return runbatch::RunBatch(args, QProcessEnvironment::systemEnvironment(), dir_.path());
    }
    QJsonObject RunJson(const std::vector<std::string>& args) {
        const Result r = RunInFolder(With(args, {"--format", "json"}));
        EXPECT_EQ(r.status, 0) << r.err;
        return Json(r);
    }
    QTemporaryDir dir_;
};

// A converged study line says meets only when the outlet plus its bound is
// within the limit, exceeds only when the outlet less it is above, and
// leaves meets empty in between: the verdict of the same design run alone.
TEST_F(WorkedOtherwise, StudyVerdictsAreThoseOfTheDesignsRunAlone) {
    struct Design {
        const char* column;  // the study's header
        const char* line;
        std::vector<std::string> alone;
        const char* inlet;
    };
    const std::vector<Design> designs = {
        {"length", "40", {"--length", "40"}, "10"},
        {"median,sigma,field,length",
         "8,2.5,300,20",
         {"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "20"},
         "12"},
    };
    struct Limit {
        double bounds;  // the limit is the outlet plus this many of its bounds
        const char* meets;
        const char* verdict;
    };
    const Limit limits[] = {
        {-2, "false", "exceeds"},
        {-0.5, "", "undecided"},
        {0.5, "", "undecided"},
        {2, "true", "meets"},
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(d.line);
        Write("study.csv", std::string(d.column) + "\n" + d.line + "\n");
        const QJsonObject first = RunJson(With(d.alone, {"--converge", "--inlet", d.inlet}));
        const double outlet = first["outlet"].toDouble(), bound = first["outlet_bound"].toDouble();
        ASSERT_GT(bound, 0);
        for (const Limit& l : limits) {
            const std::string limit = Number(outlet + l.bounds * bound);
            SCOPED_TRACE("limit " + limit);
            const QJsonObject alone = RunJson(With(d.alone, {"--converge", "--inlet", d.inlet, "--limit", limit}));
            EXPECT_EQ(Text(alone["verdict"]), l.verdict);
            const Result study =
                RunInFolder({"--study", "study.csv", "--converge", "--inlet", d.inlet, "--limit", limit});
            ASSERT_EQ(study.status, 0) << study.err;
            const std::vector<std::string> lines = runbatch::Lines(study.out);
            ASSERT_EQ(lines.size(), 2u) << study.out;
            const std::vector<std::string> names = runbatch::Fields(lines[0]), values = runbatch::Fields(lines[1]);
            ASSERT_EQ(names.size(), values.size()) << study.out;
            const auto meets = std::find(names.begin(), names.end(), "meets");
            ASSERT_NE(meets, names.end()) << lines[0];
            EXPECT_EQ(values[meets - names.begin()], l.meets) << study.out;
        }
    }
}

// Lab points that lie on no one log-normal, used as they are: the passage R
// of the row at each measured diameter is the lab's share, and between and
// beyond the points it follows the straight segments on the probability
// scale (worked here from published quantiles of the standard normal).
TEST_F(WorkedOtherwise, AMeasuredDustPassesTheLabsShareAtEachMeasuredDiameter) {
    // Quantiles of the standard normal: 0.1, 0.4, 0.8 and 0.95.
    const double z10 = -1.2815515655446004, z40 = -0.2533471031357997, z80 = 0.8416212335729143,
                 z95 = 1.6448536269514722;
    struct Point {
        double d, R;
    };
    struct Case {
        const char* file;
        const char* max;
        std::vector<Point> expected;  // the table's rows hold d on a step of 0.5
    };
    const std::vector<Case> cases = {
        {"d,share %\n1,10\n2,40\n5,80\n10,95\n",
         "20",
         {{1, 0.10},
          {2, 0.40},
          {5, 0.80},
          {10, 0.95},
          // Half the first point's diameter and twice the last's: one ln 2
          // along the end segments, which span ln 2 each.
          {0.5, Phi(2 * z10 - z40)},
          {20, Phi(2 * z95 - z80)},
          // Inside the middle segment.
          {3, Phi(z40 + std::log(1.5) / std::log(2.5) * (z80 - z40))}}},
        // Fractions, steep and flat in turn.
        {"Diameter;Undersize\n0,5;0,02\n1;0,05\n3;0,3\n4;0,5\n8;0,7\n16;0,99\n",
         "16",
         {{0.5, 0.02}, {1, 0.05}, {3, 0.3}, {4, 0.5}, {8, 0.7}, {16, 0.99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write("lab.csv", c.file);
        const Result r = RunInFolder({"--size-analysis", "lab.csv", "--dust", "measured", "--max-diameter", c.max,
                                      "--step", "0.5", "--decimals", "15", "--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = runbatch::Lines(r.out, "\r\n");
        for (const Point& p : c.expected) {
            const std::size_t row = static_cast<std::size_t>(std::lround(p.d / 0.5));
            ASSERT_LT(row, lines.size());
            const std::vector<std::string> f = runbatch::Fields(lines[row]);
            ASSERT_EQ(f.size(), 6u) << lines[row];
            EXPECT_NEAR(std::stod(f[0]), p.d, 1e-9);
            EXPECT_NEAR(std::stod(f[2]), p.R, 1e-12) << "R at " << p.d << " µm";
        }
    }
}

// The step's estimate, told without a second run, against the change the
// step makes: the total at a step 16 times finer (the same dmax, the finest
// integral tolerance). It agrees within a factor of 1.5 either way, and
// the step is warned of exactly where that change is more than 1 % of the
// penetration.
TEST_F(WorkedOtherwise, StepEstimateIsTheChangeToAMuchFinerStep) {
    struct Case {
        std::vector<std::string> design;
        double step;
        const char* dmax;
    };
    const std::vector<Case> cases = {
        {{"--median", "5", "--length", "50", "--field", "200"}, 1, "80"},
        {{"--median", "8", "--sigma", "2.5", "--field", "300", "--length", "60"}, 1, "2000"},
        {{"--median", "3", "--sigma", "1.8", "--length", "100", "--field", "300"}, 0.5, "40"},
        {{"--median", "2", "--length", "30", "--field", "200"}, 0.5, "40"},
        {{"--median", "1", "--sigma", "1.6", "--length", "60", "--field", "250"}, 0.25, "10"},
        {{"--median", "12", "--sigma", "3", "--length", "20", "--field", "150"}, 2, "500"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> at = With(c.design, {"--max-diameter", c.dmax, "--tolerance", "1"});
        SCOPED_TRACE(Joined(at) + " --step " + Number(c.step));
        const Result coarse = RunInFolder(With(at, {"--step", Number(c.step), "--format", "json"}));
        ASSERT_EQ(coarse.status, 0) << coarse.err;
        const QJsonObject j = Json(coarse);
        const double total = j["total_value"].toDouble(), estimate = j["step_error"].toDouble();
        const double fine = RunJson(With(at, {"--step", Number(c.step / 16)}))["total_value"].toDouble();
        const double change = std::fabs(fine - total);
        EXPECT_GT(estimate, change / 1.5) << "the estimate " << estimate << " against the change " << change;
        EXPECT_LT(estimate, change * 1.5) << "the estimate " << estimate << " against the change " << change;
        const double penetration = 1 - total / kM;
        const bool warned = coarse.err.find("esp-batch: warning: the step ") != std::string::npos;
        EXPECT_EQ(warned, change > 0.01 * penetration)
            << "the change " << change << ", the penetration " << penetration << "\n"
            << coarse.err;
    }
}

// --converge counts a step only once halving it at least halves the change
// of the total (or the changes are below a 64th of what the bound may be).
// For designs whose changes shrink by less than half at a coarser step, the
// answer is finer than that step, and at the answer the plain runs at its
// step, twice and four times it show the change halved.
TEST_F(WorkedOtherwise, ConvergeTakesAStepOnlyOnceHalvingItHalvesTheChange) {
    struct Case {
        std::vector<std::string> design;
        double unsettled;  // a step at which the changes shrink by less than half
    };
    const std::vector<Case> cases = {
        {{"--median", "2", "--sigma", "1.5", "--length", "40"}, 0.25},
        {{"--median", "1.34", "--sigma", "2.64", "--length", "57"}, 0.25},
        {{"--median", "5.3", "--sigma", "3", "--length", "44"}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.design));
        const QJsonObject converged = RunJson(With(c.design, {"--converge"}))["converged"].toObject();
        const std::string dmax = Text(converged["max_diameter"]), tolerance = Text(converged["tolerance"]);
        const double step = std::stod(Text(converged["step"]));
        // The totals of plain runs at the answer's dmax and tolerance.
        const auto changes = [&](double s) {
            std::vector<double> t;
            for (double k : {1, 2, 4})
                t.push_back(RunJson(With(c.design, {"--max-diameter", dmax, "--tolerance", tolerance, "--step",
                                                    Number(s * k)}))["total_value"]
                                .toDouble());
            const double allowed = 0.01 * (1 - t[0] / kM);
            struct Changes {
                double into, before, allowed;
            };
            return Changes{std::fabs(t[0] - t[1]), std::fabs(t[1] - t[2]), allowed};
        };
        const auto at = changes(c.unsettled);
        ASSERT_GT(at.into, at.before / 2) << "the case's step is settled";
        ASSERT_GT(std::max(at.into, at.before), at.allowed / 64) << "the case's changes are negligible";
        EXPECT_LT(step, c.unsettled);
        const auto answer = changes(step);
        EXPECT_TRUE(answer.into <= answer.before / 2 || std::max(answer.into, answer.before) <= answer.allowed / 64)
            << "at the step " << step << " the change " << answer.into << " follows " << answer.before;
    }
}

}  // namespace
