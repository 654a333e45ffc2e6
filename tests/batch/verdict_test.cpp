// Decisions an engineer can sign, through the built esp-batch: a converged
// total with its one bound, a verdict that holds for the whole bound (or says
// it cannot), the floor of a near-perfect precipitator, and the warnings of a
// coarse step and of a calibrated Kw outside its range.

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using runbatch::Json;
using runbatch::Lines;
using runbatch::RunBatch;
using runbatch::Text;

// A coal boiler's fly ash in a precipitator of 350 kV/m.
const std::vector<std::string> kFlyAsh = {"--median",  "7.49", "--sigma",     "2.31", "--field",        "350",
                                          "--spacing", "0.2",  "--viscosity", "2.4",  "--gas-velocity", "1.1"};

std::vector<std::string> FlyAsh(std::vector<std::string> more) {
    more.insert(more.begin(), kFlyAsh.begin(), kFlyAsh.end());
    return more;
}

bool Warns(const runbatch::Result& r, const std::string& words) {
    for (const std::string& line : Lines(r.err))
        if (line.starts_with("esp-batch: warning: ") && line.find(words) != std::string::npos) return true;
    return false;
}

TEST(Verdict, AConvergedTotalCarriesItsBoundAndAVerdictHoldsForAllOfIt) {
    const QJsonObject first =
        Json(RunBatch(FlyAsh({"--length", "43", "--converge", "--inlet", "22", "--format", "json"})));
    const QJsonObject c = first["converged"].toObject();
    const double bound = c["bound"].toDouble();
    ASSERT_GT(bound, 0);
    EXPECT_DOUBLE_EQ(bound, c["tail"].toDouble() + c["step_error"].toDouble() + c["integration"].toDouble());
    EXPECT_LE(bound, 0.01 * (1 - first["total_value"].toDouble()));
    const double outlet = first["outlet"].toDouble(), outletBound = first["outlet_bound"].toDouble();
    ASSERT_GT(outletBound, 0);

    // The table says the total ± its bound.
    const runbatch::Result table = RunBatch(FlyAsh({"--length", "43", "--converge"}));
    const std::vector<std::string> lines = Lines(table.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("Total efficiency:    0.99")) << lines[lines.size() - 2];
    EXPECT_NE(lines[lines.size() - 2].find(" ± "), std::string::npos) << lines[lines.size() - 2];

    struct Case {
        double limit;
        const char* verdict;
    };
    const Case cases[] = {
        {outlet + 2 * outletBound, "meets"},
        {outlet, "undecided"},
        {outlet - 2 * outletBound, "exceeds"},
    };
    for (const Case& k : cases) {
        const std::string limit = QString::number(k.limit, 'g', 17).toStdString();
        const runbatch::Result r =
            RunBatch(FlyAsh({"--length", "43", "--converge", "--inlet", "22", "--limit", limit, "--format", "json"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject j = Json(r);
        EXPECT_EQ(Text(j["verdict"]), k.verdict) << limit;
        if (std::string(k.verdict) == "undecided")
            EXPECT_TRUE(j["meets"].isNull());
        else
            EXPECT_EQ(j["meets"].toBool(), std::string(k.verdict) == "meets");
    }
    const runbatch::Result open = RunBatch(FlyAsh(
        {"--length", "43", "--converge", "--inlet", "22", "--limit", QString::number(outlet, 'g', 17).toStdString()}));
    EXPECT_NE(open.out.find("undecided: "), std::string::npos) << open.out;
    EXPECT_NE(open.out.find("against the limit; tighten --converge-tolerance"), std::string::npos) << open.out;
}

TEST(Verdict, ANearPerfectPrecipitatorConvergesToTheFloorAndEmitsNothing) {
    const runbatch::Result r = RunBatch(FlyAsh({"--length", "600", "--converge", "--inlet", "100", "--limit", "5"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("the floor of the arithmetic"), std::string::npos) << r.out;
    const QJsonObject j =
        Json(RunBatch(FlyAsh({"--length", "600", "--converge", "--inlet", "100", "--limit", "5", "--format", "json"})));
    EXPECT_TRUE(j["converged"].toObject()["floor"].toBool());
    EXPECT_LT(j["outlet"].toDouble(), 0.01);  // not the 0.12 mg/m³ the density's missing share would make
    EXPECT_EQ(Text(j["verdict"]), "meets");
}

TEST(Verdict, ACoarseStepIsToldWithoutConverging) {
    const std::vector<std::string> coarse = FlyAsh({"--length", "61.76", "--max-diameter", "2000", "--step", "1"});
    const runbatch::Result r = RunBatch(coarse);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Warns(r, "the step 1 moves the total by about")) << r.err;
    std::vector<std::string> json = coarse;
    json.insert(json.end(), {"--format", "json"});
    const QJsonObject j = Json(RunBatch(json));
    EXPECT_GT(j["step_error"].toDouble(), 0.01 * (1 - j["total_value"].toDouble()));

    // A fine step on the same design says nothing of it.
    const runbatch::Result fine =
        RunBatch(FlyAsh({"--length", "61.76", "--max-diameter", "2000", "--step", "0.03125"}));
    EXPECT_FALSE(Warns(fine, "moves the total")) << fine.err;
    // A solve warns about the step at its answer.
    const runbatch::Result solve = RunBatch(FlyAsh({"--solve", "length", "--length", "50", "--max-diameter", "2000",
                                                    "--step", "1", "--inlet", "22", "--limit", "20"}));
    EXPECT_TRUE(Warns(solve, "moves the total by about")) << solve.err;
}

TEST(Verdict, ACalibratedKwAboveOneIsToldAsOutsideItsRange) {
    // The plant collected more than the model can at full drift velocity.
    const runbatch::Result r = RunBatch(
        FlyAsh({"--length", "20", "--max-diameter", "200", "--step", "0.25", "--solve", "kw", "--target", "0.999"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Warns(r, "is above 1, outside the physical range")) << r.err;
    const runbatch::Result inside = RunBatch(
        FlyAsh({"--length", "20", "--max-diameter", "200", "--step", "0.25", "--solve", "kw", "--target", "0.9"}));
    EXPECT_FALSE(Warns(inside, "outside the physical range")) << inside.err;
}

}  // namespace
