/*
 * Tests how texts for the calculation's model are read and changed. Line builds a full row of
 * column texts, ReadModelColumns turns it into a calc::Model or gives the first problem, and
 * PutModelDraw later replaces single values in a model already read. The tests tie the column list
 * to the ModelText enum, since both the reading and the reported problem refer to a text by that
 * enum.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/physics.h"
#include "design/modeldraws.h"
#include "design/modeltext.h"

namespace design {
namespace {

using Kind = ModelTextProblem::Kind;

// A study line's texts by column name, "" for the others.
std::vector<std::string> Line(std::initializer_list<std::pair<std::string_view, std::string>> given) {
    // One text for each entry of kModelColumns, in the same order, so a column's index is also its
    // place in the line. A name that is not among the columns sets nothing.
    std::vector<std::string> texts(std::size(kModelColumns));
    for (const auto& [name, text] : given)
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (kModelColumns[i] == name) texts[i] = text;
    return texts;
}

// The cast works only while kModelColumns lists its names in the order of the ModelText values.
TEST(ModelColumns, EachColumnIsTheOptionOfItsText) {
    for (std::size_t i = 0; i < std::size(kModelColumns); ++i)
        EXPECT_EQ(kModelColumns[i], ModelTextOption(static_cast<ModelText>(i))) << i;
}

TEST(ModelColumns, ALineReadsItsTextsOrTheFirstProblem) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        std::optional<Kind> problem;
        // The default only fills the rows without a problem; the loop leaves those before
        // comparing it.
        ModelText input = ModelText::Fields;
    };
    // A share of exactly 1 is already outside. In "firstInOrder" both texts are wrong, and the
    // rapping is reported although Line was given the dust first: the order of the columns
    // decides, not the order of the list here.
    const Case cases[] = {
        {"none", Line({}), std::nullopt},
        {"sneakageAndDust", Line({{"sneakage", "0.05"}, {"dust", "rosin-rammler:8:1.1"}}), std::nullopt},
        {"shareOfOne", Line({{"sneakage", "1"}}), Kind::ShareOutside, ModelText::Sneakage},
        // The columns are read in their order: the sneakage before the dust.
        {"firstInOrder", Line({{"dust", "bogus"}, {"rapping", "2"}}), Kind::ShareOutside, ModelText::Rapping},
        {"unknownDust", Line({{"dust", "bogus:1"}}), Kind::UnknownDust, ModelText::Dust},
        // Read alone, each is fine; together, ions go unused by the window's charging.
        {"ionsUnused", Line({{"ion-density", "1e14"}}), Kind::IonsUnused, ModelText::IonDensity},
        {"ionsMissing", Line({{"charging", "field"}}), Kind::IonsMissing, ModelText::Charging},
    };
    for (const Case& c : cases) {
        // A new model for each row, so that no text of an earlier row can take part in the checks
        // made across inputs.
        calc::Model model;
        const std::optional<ModelTextProblem> problem = ReadModelColumns(c.texts, model);
        ASSERT_EQ(problem.has_value(), c.problem.has_value()) << c.name;
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.problem) << c.name;
        EXPECT_EQ(problem->input, c.input) << c.name;
    }
    calc::Model model;
    ASSERT_FALSE(ReadModelColumns(Line({{"sneakage", "0.05"}, {"dust", "rosin-rammler:8:1.1"}}), model));
    EXPECT_EQ(model.sneakage, 0.05);
    EXPECT_EQ(model.dust.kind, calc::DustKind::RosinRammler);
    // The text after the dust's name is split at the colons into parts, 8 and 1.1. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(model.dust.parts, (std::vector<double>{8, 1.1}));
}

TEST(ModelDraws, ADrawnTextGoesIntoItsInput) {
    calc::Model model;
    // The dust has to be read before its parts can be drawn: a draw for "rosin-rammler-n" replaces
    // the second part of this text, 1.1, and leaves the first, 8, as it was.
    ASSERT_FALSE(ReadModelText(ModelText::Dust, "rosin-rammler:8:1.1", model));
    PutModelDraw("sneakage", "0.07", model);
    PutModelDraw("rapping", "0.2", model);
    PutModelDraw("rosin-rammler-n", "1.3", model);
    PutModelDraw("gas-temperature", "150", model);
    EXPECT_EQ(model.sneakage, 0.07);
    EXPECT_EQ(model.sneakageText, "0.07");
    EXPECT_EQ(model.rapping, 0.2);
    EXPECT_EQ(model.dust.parts, (std::vector<double>{8, 1.3}));
    // Value and text change together, so that what is printed of the model agrees with what it
    // calculates with.
    EXPECT_EQ(model.dust.partTexts, (std::vector<std::string>{"8", "1.3"}));
    EXPECT_EQ(model.gasTemperature, 150);
    // A part of a dust the model does not have leaves it alone.
    PutModelDraw("bimodal-w", "0.5", model);
    EXPECT_EQ(model.dust.parts, (std::vector<double>{8, 1.3}));

    // A part of a dust can be drawn by its own name, such as "rosin-rammler-n", but the bare
    // "rosin-rammler" cannot. Names of ordinary inputs, such as "kw", are refused here too.
    for (const char* name : {"sneakage", "rapping", "rosin-rammler-n", "bimodal-w", "velocity-sd", "ion-density"})
        EXPECT_TRUE(IsModelDrawName(name)) << name;
    for (const char* name : {"kw", "inlet", "median", "rosin-rammler", "ion-mobility", "charging"})
        EXPECT_FALSE(IsModelDrawName(name)) << name;
}

}  // namespace
}  // namespace design
