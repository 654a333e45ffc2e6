// esp-batch's gas, charging, uneven flow and sizes as a user meets them: bad
// texts are usage errors naming the option; the options that change nothing
// leave the table as it was; the sizes, PM10 and PM2.5 and the warnings
// reach the output; a charging model runs with --converge and --solve.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/batch/runbatch.h"

namespace {

using namespace runbatch;

// The charged unit several tests start from: two fields, with one current density serving both.
// Extra options are added through With. The diameter limit of 20 matters to the warnings test,
// because the default limit brings a warning about the table's tail.
const std::vector<std::string> kCharged = {"--charging",
                                           "field+diffusion",
                                           "--current-density",
                                           "0.3",
                                           "--fields",
                                           "5:300,5:280",
                                           "--max-diameter",
                                           "20",
                                           "--step",
                                           "0.1"};

TEST(Charging, BadTextsAreUsageErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // begins must open standard error right after the program's prefix, while tells may stand
        // anywhere in it.
        std::string begins, tells;
    };
    // The first cases give one bad value each, several of them right at a bound: -273.15 °C is
    // absolute zero, and 0.9 lies just under the least permittivity, 1. The later ones combine
    // values that are fine by themselves: a model without ions, ions given twice, a count of
    // values that does not match the fields, or ions without a model.
    const Case cases[] = {
        {{"--gas-temperature", "-273.15"}, "--gas-temperature takes the gas's temperature in °C", "not '-273.15'"},
        {{"--gas-temperature", "hot"}, "--gas-temperature takes", "not 'hot'"},
        {{"--gas-pressure", "0"}, "--gas-pressure takes the gas's absolute pressure in kPa", "not '0'"},
        {{"--permittivity", "0.9"}, "--permittivity takes the particles' relative permittivity", "at least 1"},
        {{"--ion-mobility", "-2e-4"}, "--ion-mobility takes the ions' mobility", "not '-2e-4'"},
        {{"--ion-density", "0"}, "--ion-density takes the ion density in 1/m³", "not '0'"},
        {{"--ion-density", "1e15,x"}, "--ion-density takes", "value 2, 'x', is not a number above 0"},
        {{"--current-density", "-0.3"}, "--current-density takes the corona current density in mA/m²", "not"},
        {{"--velocity-sd", "1.2"}, "--velocity-sd takes the relative standard deviation", "from 0 to 1"},
        {{"--velocity-sd", "-0.1"}, "--velocity-sd takes", "not '-0.1'"},
        {{"--particle-density", "0"}, "--particle-density takes the particles' density in kg/m³", "not '0'"},
        {{"--charging", "corona"}, "--charging takes window, field, diffusion or field+diffusion", "not 'corona'"},
        {{"--sizes", "0.3,0,1"}, "--sizes takes diameters in µm above 0", "not '0.3,0,1'"},
        {{"--charging", "field"}, "--charging field charges the particles by the ions", "--current-density"},
        {{"--charging", "field", "--ion-density", "1e15", "--current-density", "0.3"},
         "--ion-density and --current-density each give the ions",
         "give one"},
        {{"--charging", "field", "--fields", "5:300,5:280", "--ion-density", "1e15,2e15,3e15"},
         "--ion-density gives 3 values for a unit of 2 fields",
         "one a field"},
        {{"--charging", "field", "--current-density", "0.2,0.3"},
         "--current-density gives 2 values for a unit of 1 field",
         "one a field"},
        {{"--sizes", "1", "--solve", "kw", "--target", "0.9"}, "--sizes tells the sizes of one run", "--solve"},
        {{"--current-density", "0.3"}, "--current-density gives the ions of a charging model", "--charging field"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch(c.args);
        // EXPECT rather than ASSERT, so one failing case does not hide those after it; the command
        // line is printed to tell which it was.
        EXPECT_EQ(r.status, 2) << Joined(c.args);
        EXPECT_TRUE(r.err.starts_with("esp-batch: " + c.begins)) << Joined(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.tells), std::string::npos) << Joined(c.args) << "\n" << r.err;
        // A refused command line must leave standard output empty, with no half-written table
        // before the message.
        EXPECT_TRUE(r.out.empty()) << Joined(c.args);
    }
}

// The gas alone changes nothing a model does not use, and an even flow is no
// flow model at all: the table and CSV are the same bytes.
TEST(Charging, OptionsThatChangeNothingLeaveTheTable) {
    // A plain table, a CSV of two fields and a charged run, so that each extra below is tried both
    // with and without a charging model.
    const std::vector<std::vector<std::string>> runs = {
        {"--max-diameter", "20", "--step", "0.1"},
        {"--max-diameter", "5", "--step", "0.1", "--format", "csv", "--fields", "3:300,3:250"},
        kCharged,
    };
    // For the charged run the gas values have to equal what a run assumes when they are left out;
    // the PM test below reads back 20 for a temperature that was not given.
    const std::vector<std::vector<std::string>> nothing = {
        {"--velocity-sd", "0"},
        {"--gas-temperature", "20", "--gas-pressure", "101.325"},
        {"--particle-density", "1000", "--permittivity", "4"},
    };
    for (const auto& run : runs) {
        const Result plain = RunBatch(run);
        // Checked first, since two runs that both fail could have equal, empty outputs and pass
        // the comparison.
        ASSERT_EQ(plain.status, 0) << Joined(run) << plain.err;
        for (const auto& extra : nothing) {
            const Result same = RunBatch(With(run, extra));
            EXPECT_EQ(same.status, 0);
            EXPECT_EQ(same.out, plain.out) << Joined(run) << " with " << Joined(extra);
        }
    }
}

TEST(Charging, SizesOfTheWindowsModelAreTheDeutschEquation) {
    // The window's defaults: at 1 µm, W = 2.0229e-3 m/s and eta = 0.058882 (docs/model.md's hand check).
    const Result r = RunBatch({"--sizes", "1,3", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonArray sizes = Json(r)["sizes"].toArray();
    ASSERT_EQ(sizes.size(), 2);
    // This run names no charging model, so there is no charge to report and the field is null, not
    // 0.
    EXPECT_TRUE(sizes[0].toObject()["charge"].isNull());
    EXPECT_NEAR(sizes[0].toObject()["drift"].toDouble(), 2.0229e-3, 1e-7);
    EXPECT_NEAR(sizes[0].toObject()["efficiency"].toDouble(), 0.058882, 1e-6);
    // At 3 µm, no slip term: w = 1.18e-11 * 1e10 * 3e-6 / 2 / 1.75e-5 * 0.5.
    const double w3 = 1.18e-11 * 1e10 * 3e-6 / 2 / 1.75e-5 * 0.5;
    // By hand w3 is about 5.0571e-3 m/s. The exponent is w3 x 15 / 0.5 = 0.15171, so the
    // penetration is about 0.8592. The tolerance is far tighter than at 1 µm because the expected
    // value is computed here in full and not copied from rounded digits.
    EXPECT_NEAR(sizes[1].toObject()["drift"].toDouble(), w3, 1e-12);
    EXPECT_NEAR(sizes[1].toObject()["penetration"].toDouble(), std::exp(-w3 * 15 / 0.5), 1e-12);
}

TEST(Charging, PmAtTheOutletWithAnInlet) {
    const Result r = RunBatch(With(kCharged, {"--inlet", "10", "--sizes", "0.1,0.3,1,3", "--format", "json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject doc = Json(r);
    const QJsonArray sizes = doc["sizes"].toArray();
    ASSERT_EQ(sizes.size(), 4);
    for (const QJsonValue& v : sizes) {
        const QJsonObject s = v.toObject();
        EXPECT_GT(s["charge"].toDouble(), 0);
        // Penetration and efficiency are two shares of the same dust, so they must add up to 1 but
        // for rounding.
        EXPECT_NEAR(s["penetration"].toDouble() + s["efficiency"].toDouble(), 1, 1e-15);
    }
    // The minimum of the fractional efficiency lies below 1 µm.
    EXPECT_LT(sizes[1].toObject()["efficiency"].toDouble(), sizes[0].toObject()["efficiency"].toDouble());
    EXPECT_LT(sizes[1].toObject()["efficiency"].toDouble(), sizes[2].toObject()["efficiency"].toDouble());
    const QJsonObject pm10 = doc["pm10"].toObject(), pm25 = doc["pm2_5"].toObject();
    // 10 µm aerodynamic at 2200 kg/m³ is 10/sqrt(2.2) µm geometric.
    EXPECT_NEAR(pm10["geometric_cut"].toDouble(), 10 / std::sqrt(2.2), 1e-12);
    // PM2.5 is a part of PM10, and PM10 a part of all the dust, so the outlet loadings can only
    // grow in this order.
    EXPECT_LE(pm25["outlet"].toDouble(), pm10["outlet"].toDouble());
    EXPECT_LE(pm10["outlet"].toDouble(), doc["outlet"].toDouble());
    EXPECT_NEAR(pm10["efficiency"].toDouble(), 1 - pm10["outlet"].toDouble() / pm10["inlet"].toDouble(), 1e-12);
    const QJsonObject inputs = doc["inputs"].toObject();
    EXPECT_EQ(Text(inputs["charging"]), "field+diffusion");
    EXPECT_EQ(Text(inputs["current-density"]), "0.3");
    // The ions come from the current density here, so the option not given is null, whereas the
    // temperature below shows its default.
    EXPECT_TRUE(inputs["ion-density"].isNull());
    EXPECT_EQ(Text(inputs["gas-temperature"]), "20");
}

TEST(Charging, AirsViscosityAtTheGasTemperatureIsTyped) {
    // 1.716e-5 (423.15/273.15)^1.5 (383.55/533.55) = 2.37850e-5 Pa s.
    for (const auto& args : {std::vector<std::string>{"--gas-temperature", "150", "--viscosity", "air"},
                             std::vector<std::string>{"--viscosity", "air", "--gas-temperature", "150"}}) {
        // Both orders of the options must give the same viscosity, so "air" cannot be worked out
        // before the temperature has been read. 383.55 and 533.55 in the sum above are the two
        // temperatures in kelvin plus the 110.4 K of Sutherland's law.
        const Result r = RunBatch(With(args, {"--format", "json"}));
        ASSERT_EQ(r.status, 0) << r.err;
        // The input is a text in units of 1e-5 Pa s, so 2.37850e-5 must appear as exactly
        // "2.3785".
        EXPECT_EQ(Text(Json(r)["inputs"].toObject()["viscosity"]), "2.3785") << Joined(args);
    }
}

TEST(Charging, WarningsOfTheGasAndTheCharging) {
    struct Case {
        std::vector<std::string> args;
        std::string warning;
    };
    // Each value is allowed but doubtful, so the run must succeed and still warn. A velocity-sd of
    // 0.6, for example, lies within the accepted 0 to 1 but above the 0.5 where the warning
    // starts.
    const Case cases[] = {
        {{"--gas-temperature", "300", "--field", "2000"},
         "the field strength of field 1, 2000 kV/m, is above the sparkover of air at the gas's density, 1534 kV/m"},
        {{"--charging", "field", "--ion-density", "1e8"}, "particles of the median size, 2 µm, reach"},
        {{"--velocity-sd", "0.6"}, "--velocity-sd 0.6 is above 0.5"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch(With(c.args, {"--max-diameter", "20", "--step", "0.5"}));
        EXPECT_EQ(r.status, 0) << Joined(c.args) << r.err;
        EXPECT_NE(r.err.find("esp-batch: warning: " + c.warning), std::string::npos) << Joined(c.args) << r.err;
    }
    // The counterpart: a sound charged design at 150 °C. Unwarned must find nothing to take out of
    // its standard error.
    const Result quiet = RunBatch(With(kCharged, {"--gas-temperature", "150"}));
    EXPECT_EQ(Unwarned(quiet.err), quiet.err);
}

TEST(Charging, RunsConvergedAndSolved) {
    const Result converged = RunBatch({"--charging", "field+diffusion", "--current-density", "0.3", "--velocity-sd",
                                       "0.2", "--converge", "--format", "json"});
    ASSERT_EQ(converged.status, 0) << converged.err;
    // A null error tells that the converged part of the result holds values and not a failure.
    EXPECT_TRUE(Json(converged)["converged"].toObject()["error"].isNull());
    const Result solved =
        RunBatch(With(kCharged, {"--solve", "kw", "--target", "0.6", "--format", "json", "--gas-temperature", "150"}));
    ASSERT_EQ(solved.status, 0) << solved.err;
    const double kw = Json(solved)["value"].toString().toDouble();
    EXPECT_GT(kw, 0);
    EXPECT_LT(kw, 1);
}

}  // namespace

namespace {

// --slip cunningham names no mean free path: the gas's is air's at its
// temperature and pressure, 0.0665 (423.15/293.15)² (403.55/533.55) (101.325/90) µm at 150 °C and 90 kPa.
TEST(Charging, TheGasSetsTheMeanFreePathOfTheSlipFactor) {
    // About 0.118 µm, against 0.0665 µm at 20 °C and 101.325 kPa: hotter, thinner air has a longer
    // free path.
    const double lambda = 0.0665 * (423.15 / 293.15) * (423.15 / 293.15) * (403.55 / 533.55) * (101.325 / 90);
    char text[64];
    // 17 significant digits bring back the same double when the text is read, so the named run
    // works with exactly this lambda.
    std::snprintf(text, sizeof text, "cunningham:%.17g", lambda);
    const std::vector<std::string> run = {"--max-diameter", "20", "--step", "0.1", "--format", "json"};
    const Result gas =
        RunBatch(With(run, {"--slip", "cunningham", "--gas-temperature", "150", "--gas-pressure", "90"}));
    const Result named = RunBatch(With(run, {"--slip", text}));
    const Result air = RunBatch(With(run, {"--slip", "cunningham"}));
    ASSERT_EQ(gas.status, 0) << gas.err;
    const double total = Json(gas)["total_value"].toDouble();
    // The named run gives no gas at all, so agreement to 1e-13 shows that the gas acts on this
    // total through the free path alone.
    EXPECT_NEAR(total, Json(named)["total_value"].toDouble(), 1e-13);
    // A longer free path means more slip and faster drift, hence a higher total. The margin of
    // 1e-4 proves that the gas had an effect; without it, ignoring the gas could pass unnoticed.
    EXPECT_GT(total, Json(air)["total_value"].toDouble() + 1e-4);
}

}  // namespace

namespace {

// A study's columns of the options' names: a line's texts make its model, a
// refused one makes the line invalid; the same design run alone gives the
// same total.
TEST(Charging, StudyColumnsOfTheOptionsNames) {
    QTemporaryDir dir;
    const std::string study = dir.filePath("designs.csv").toStdString();
    {
        // The stream lives in its own block so that the file is flushed and closed before
        // esp-batch reads it.
        std::ofstream f(study);
        // An empty cell leaves its option out: the first line has no velocity-sd and the second no
        // temperature. The third is colder than absolute zero, and the fourth asks for charging
        // without any ions.
        f << "charging,current-density,gas-temperature,velocity-sd\n"
             "field+diffusion,0.3,150,\n"
             "field,0.2,,0.2\n"
             ",,-300,\n"
             "field,,,\n";
    }
    const std::vector<std::string> rows = {"--max-diameter", "20", "--step", "0.1"};
    const Result r = RunBatch(With(rows, {"--study", study}));
    // Status 6 stands for a study in which some lines did not run; the two valid lines must still
    // have their results.
    EXPECT_EQ(r.status, 6) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // The header and four designs. It must be an ASSERT, because the loop below indexes lines up
    // to 4.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    struct Line {
        std::vector<std::string> alone;  // the options of the line run alone; empty: invalid
        std::string error;
    } const expected[] = {
        {{"--charging", "field+diffusion", "--current-density", "0.3", "--gas-temperature", "150"}, ""},
        {{"--charging", "field", "--current-density", "0.2", "--velocity-sd", "0.2"}, ""},
        {{}, "the column gas-temperature takes the gas's temperature in °C"},
        {{}, "the column charging field charges the particles by the ions"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::string& line = lines[i + 1];
        if (expected[i].alone.empty()) {
            // The commas on both sides make sure that a whole field says invalid, not a word
            // within the message.
            EXPECT_NE(line.find(",invalid,"), std::string::npos) << line;
            EXPECT_NE(line.find(expected[i].error), std::string::npos) << line;
            continue;
        }
        // The same design given as options. Empty cells of the study have no option here, which
        // checks that both ways fall back to the same defaults.
        const Result alone = RunBatch(With(With(rows, expected[i].alone), {"--format", "json"}));
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::vector<std::string> fields = Fields(line, ',');
        std::string total = Text(Json(alone)["total"]);
        // The JSON text keeps the blanks that align it in the table, but the study's field has
        // none, so they are cut before comparing.
        total.erase(0, total.find_first_not_of(' '));
        // The four input columns take fields 0 to 3, so the total is field 4. Comparing texts
        // demands the same printed digits.
        EXPECT_EQ(fields[4], total) << line;
    }
}

TEST(Charging, VaryDrawsTheGasAndTheCharging) {
    // Three inputs are drawn at once, and the velocity-sd range ends at 0.4, below the 0.5 that
    // would warn. The ion density is given as 1e14 and drawn from half to twice that.
    const Result r = RunBatch({"--max-diameter", "20", "--step", "0.5", "--charging", "field", "--ion-density", "1e14",
                               "--vary", "gas-temperature=uniform:100:200", "--vary", "velocity-sd=uniform:0:0.4",
                               "--vary", "ion-density=uniform:5e13:2e14", "--samples", "20", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject o = Json(r);
    // All 20 samples must complete: no draw within these ranges may make a design that fails.
    EXPECT_EQ(o["uncertainty"].toObject()["completed"].toInt(), 20) << r.out;
    // Without --ion-density there is no nominal value for the draws to replace, so the command
    // line is refused as a usage error before sampling.
    const Result refused = RunBatch({"--vary", "ion-density=uniform:5e13:2e14", "--samples", "3"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--vary ion-density draws the ion density of --ion-density, which is not given"),
              std::string::npos)
        << refused.err;
}

}  // namespace
