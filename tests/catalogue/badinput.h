#pragma once
// The catalogue of bad input: what a user may type into the boxes, and what
// the program must answer (a fault's message, a page, or the table). The
// window test and the batch test run the same table; boxes are named by the
// batch program's options.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace catalogue {

struct Typed {
    std::string box;  // the batch option without its dashes: "median", "xmax", ...
    std::string text;
};

enum class ExpectedPage { None, Sigma, TooManySteps, Stalled };

struct BadInput {
    BadInput(std::string name, std::vector<Typed> typed, std::string message = "",
             ExpectedPage page = ExpectedPage::None, std::vector<std::string> row = {})
        : name(std::move(name)),
          typed(std::move(typed)),
          message(std::move(message)),
          page(page),
          row(std::move(row)) {}

    std::string name;
    std::vector<Typed> typed;
    std::string message;  // the fault's message with its full stop; empty when none
    ExpectedPage page;
    std::vector<std::string> row;  // row 1 after the run, where the case fixes it
};

// Test names show the case's name, not its bytes.
inline void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

inline const char* const kDivZero = "Floating point division by zero.";
inline const char* const kInvalid = "Invalid floating point operation.";
inline const char* const kOverflow = "Floating point overflow.";

inline const std::vector<std::string> kDefaultRow = {"   2.00",  " 0.28778", " 0.50001",
                                                     " 0.50001", " 0.00202", " 0.05888"};
inline const char* const kDefaultTotal = "   0.02944";

inline std::vector<std::string> PageLines(ExpectedPage page) {
    switch (page) {
    case ExpectedPage::None: return {};
    case ExpectedPage::Sigma:
        return {"", "     Среднеквадратическое", "     отклонение (sigma)", "     должно быть", "     больше единицы!"};
    case ExpectedPage::TooManySteps:
        return {"", "     Слишком много шагов:", "     dmax / delta", "     больше 1000000!"};
    case ExpectedPage::Stalled: return {"", "     Шаг delta", "     не увеличивает", "     диаметр d!"};
    }
    return {};
}

// A cell of the widest kind: 216 decimals in a field of 255.
inline std::string Widest(const std::string& integer, const std::string& decimals) {
    std::string digits = integer + "." + decimals + std::string(216 - decimals.size(), '0');
    return std::string(255 - digits.size(), ' ') + digits;
}

inline std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

inline const std::vector<BadInput>& Cases() {
    using R = std::vector<std::string>;
    static const std::vector<BadInput> cases = {
        // Every fault class of a run, where it arises.
        {"overflowingMedian", {{"median", "1e400"}}, kOverflow},
        {"overflowingNegativeMaxDiameter", {{"max-diameter", "-1e400"}}, kOverflow},
        {"overflowingLastInputRead", {{"kw", "1e400"}}, kOverflow},
        {"tenThousandDigits", {{"median", std::string(10000, '9')}}, kOverflow},
        {"maxDiameterZero", {{"max-diameter", "0"}}, kDivZero},
        {"maxDiameterAndStepZero", {{"max-diameter", "0"}, {"step", "0"}}, kInvalid},
        {"maxDiameterTinyAgainstTheStep", {{"max-diameter", "1e-300"}}, kInvalid},
        {"stepZero", {{"step", "0"}}, kDivZero},
        {"stepNegativeZero", {{"step", "-0"}}, kDivZero},
        {"stepNegative", {{"step", "-2"}}, kInvalid},
        {"stepSubnormal", {{"step", "1e-320"}}, kOverflow},
        {"medianZero", {{"median", "0"}}, kDivZero},
        {"medianNegative", {{"median", "-2"}}, kInvalid},
        {"viscosityZero", {{"viscosity", "0"}}, kDivZero},
        {"spacingZero", {{"spacing", "0"}}, kDivZero},
        {"gasVelocityZero", {{"gas-velocity", "0"}}, kDivZero},
        {"lengthAndSpacingZero", {{"length", "0"}, {"spacing", "0"}}, kInvalid},
        {"exponentOverflows", {{"length", "-1e300"}}, kOverflow},
        {"sigmaOne", {{"sigma", "1"}}, "", ExpectedPage::Sigma},
        {"sigmaWithComma", {{"sigma", "1,5"}}, "", ExpectedPage::Sigma},
        {"sigmaUnderflowsToZero", {{"sigma", "1e-400"}}, "", ExpectedPage::Sigma},
        // Empty boxes read as 0.
        {"emptyMedian", {{"median", ""}}, kDivZero},
        {"emptySigma", {{"sigma", ""}}, "", ExpectedPage::Sigma},
        {"emptyMaxDiameter", {{"max-diameter", ""}}, kDivZero},
        {"emptyStep", {{"step", ""}}, kDivZero},
        {"emptyViscosity", {{"viscosity", ""}}, kDivZero},
        {"emptyLength",
         {{"length", ""}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.00000"}},
        {"emptyField",
         {{"field", ""}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00000", " 0.00000"}},
        {"emptyKw",
         {{"kw", ""}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50001", " 0.50001", " 0.00000", " 0.00000"}},
        // Words a reader might expect to mean something read as 0.
        {"infMedian", {{"median", "inf"}}, kDivZero},
        {"nanSigma", {{"sigma", "nan"}}, "", ExpectedPage::Sigma},
        {"infMaxDiameter", {{"max-diameter", "inf"}}, kDivZero},
        {"nanStep", {{"step", "NaN"}}, kDivZero},
        // Ten thousand characters.
        {"tenThousandCharactersEndingInBlanks",
         {{"median", "2" + std::string(9999, ' ')}},
         "",
         ExpectedPage::None,
         kDefaultRow},
        {"tenThousandCharactersOfATinyNumber", {{"median", "0." + std::string(9997, '0') + "2"}}, kDivZero},
        {"tenThousandCyrillicLetters", {{"median", Repeat("я", 10000)}}, kDivZero},
        // Non-ASCII text and tabs.
        {"unitAfterTheNumber", {{"median", "2 мкм"}}, "", ExpectedPage::None, kDefaultRow},
        {"fullwidthDigit", {{"sigma", "２"}}, "", ExpectedPage::Sigma},
        {"typographicMinus", {{"median", "−2"}}, kDivZero},
        {"tabBefore", {{"median", "\t2"}}, kDivZero},
        {"tabAfter", {{"median", "2\t"}}, "", ExpectedPage::None, kDefaultRow},
        // Steps that do not advance the diameter, and sweeps over the bound.
        {"negativeStepAndMedian",
         {{"median", "-2"}, {"step", "-1"}},
         "",
         ExpectedPage::Stalled,
         R{"  -1.00", "-0.34909", " 0.00000", " 0.00000", "-0.00051", "-0.01529"}},
        {"negativeStepAndMedianBelowANegativeMax",
         {{"median", "-2"}, {"max-diameter", "-5"}, {"step", "-1"}},
         "",
         ExpectedPage::Stalled,
         R{"  -1.00", "-0.34909", " 0.00000", " 0.00000", "-0.00051", "-0.01529"}},
        {"maxDiameterTinyButItsPercentageFits", {{"max-diameter", "1e-15"}}, "", ExpectedPage::None, kDefaultRow},
        {"tenMillionSteps", {{"max-diameter", "1e7"}, {"step", "1"}}, "", ExpectedPage::TooManySteps},
        {"oneStepOverTheBound", {{"max-diameter", "1000001"}, {"step", "1"}}, "", ExpectedPage::TooManySteps},
        // The page, then the automatic X maximum cannot round 1e300.
        {"stepsBeyondCountAndMaxBeyondRounding",
         {{"max-diameter", "1e300"}, {"step", "1e-300"}},
         kInvalid,
         ExpectedPage::TooManySteps},
        // A huge sigma: the first step's integral never settles, yet ends.
        {"hugeSigma",
         {{"sigma", "1000"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.02888", " 0.49575", " 0.49575", " 0.00202", " 0.05888"}},
        // Absurd decimals and tolerances typed into the spin edits.
        {"diameterDecimalsNegative",
         {{"diameter-decimals", "-5"}},
         "",
         ExpectedPage::None,
         R{" 2.0E+0000", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}},
        {"diameterDecimalsZero",
         {{"diameter-decimals", "0"}},
         "",
         ExpectedPage::None,
         R{"    2", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}},
        {"diameterDecimalsThousand",
         {{"diameter-decimals", "1000"}},
         "",
         ExpectedPage::None,
         R{Widest("2", ""), " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}},
        {"diameterDecimalsNotAnInteger",
         {{"diameter-decimals", "1.5"}},
         "",
         ExpectedPage::None,
         R{"    2", " 0.28778", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}},
        {"densityDecimalsNegative",
         {{"density-decimals", "-1000"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 2.9E-0001", " 0.50001", " 0.50001", " 0.00202", " 0.05888"}},
        {"decimalsNegative",
         {{"decimals", "-1"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 5.0E-0001", " 5.0E-0001", " 2.0E-0003", " 5.9E-0002"}},
        {"decimalsZero",
         {{"decimals", "0"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", "  1", "  1", "  0", "  0"}},
        {"decimalsThousand",
         {{"decimals", "1000"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", Widest("0", "50000527021318264"), Widest("0", "50000527021318264"),
           Widest("0", "00202285714285714"), Widest("0", "05888102645004474")}},
        {"toleranceNegative",
         {{"tolerance", "-5"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50000", " 0.50000", " 0.00202", " 0.05888"}},
        {"toleranceZero",
         {{"tolerance", "0"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50000", " 0.50000", " 0.00202", " 0.05888"}},
        {"toleranceThousand",
         {{"tolerance", "1000"}},
         "",
         ExpectedPage::None,
         R{"   2.00", " 0.28778", " 0.50010", " 0.50010", " 0.00202", " 0.05888"}},
        // Axis maxima of 0 typed with the automatic scaling off: the draw
        // at the end of the run faults, after the table is written.
        {"xmaxZero", {{"xmax", "0"}}, kDivZero, ExpectedPage::None, kDefaultRow},
        {"ymaxZero", {{"ymax", "0"}}, kDivZero, ExpectedPage::None, kDefaultRow},
        {"xmaxNegative", {{"xmax", "-5"}}, "", ExpectedPage::None, kDefaultRow},
    };
    return cases;
}

}  // namespace catalogue
