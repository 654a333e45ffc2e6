/*
 * Turns the facts of one run and the words of one language into a ReportContent, computing little
 * beyond the band sums and the outlet. MakeReport fills it in reading order: the inputs, the dust,
 * the answer, then the band table and the pictures as far as the facts hold them. The block
 * builders take the same two structs and share no state. Inputs are passed on as the texts they
 * were given in, while most computed numbers go through Six.
 */
#include "export/reportcontent.h"

#include "design/modeltext.h"

#include <cmath>

#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "calc/textbits.h"
#include "design/emission.h"

namespace exports {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Six(double v) { return Q(calc::SixDigits(v)); }

// Whether the model reads the box: the fields replace the length and the
// field strength, a dust of its own the median and sigma.
bool ModelReads(const calc::Model& model, calc::Input box) {
    if (!model.fields.empty() && (box == calc::Input::EL || box == calc::Input::EE)) return false;
    if (model.dust.kind != calc::DustKind::LogNormal && (box == calc::Input::Edmed || box == calc::Input::Esigma))
        return false;
    return true;
}

// Rows follow the order of kInputs, then come the model's own inputs, the gas texts, the inlet and
// the limit. Calls w.meaning and w.unit for the boxes shown, so both must be set: an empty
// std::function throws.
ReportBlock InputsBlock(const ReportFacts& f, const ReportWords& w) {
    ReportBlock b;
    b.heading = w.inputs;
    b.header = w.inputsHeader;
    for (const calc::InputInfo& i : calc::kInputs)
        if (ModelReads(f.model, i.box))
            b.rows.push_back({w.meaning(i.box), QStringLiteral("--") + Q(std::string(i.option)),
                              Q(calc::Text(f.texts, i.box)), w.unit(i.box)});
    const calc::Model& m = f.model;
    // A plain model gets none of these rows. Fields are numbered from 1, so m.fields[0] puts 1
    // into the labels.
    if (!m.Plain()) {
        for (std::size_t k = 0; k < m.fields.size(); ++k) {
            const QString n = QString::number(k + 1);
            b.rows.push_back(
                {w.fieldLength.arg(n), QStringLiteral("--fields"), Q(m.fields[k].lengthText), w.unit(calc::Input::EL)});
            b.rows.push_back({w.fieldStrength.arg(n), QStringLiteral("--fields"), Q(m.fields[k].fieldText),
                              w.unit(calc::Input::EE)});
        }
        b.rows.push_back({w.sneakage, QStringLiteral("--sneakage"), Q(m.sneakageText), w.share});
        b.rows.push_back({w.rapping, QStringLiteral("--rapping"), Q(m.rappingText), w.share});
        b.rows.push_back({w.dustKind, QStringLiteral("--dust"), Q(m.dust.Text()), QString()});
        b.rows.push_back({w.slip, QStringLiteral("--slip"), Q(m.slipText), QString()});
    }
    // Stands outside the Plain() test, so gas texts are listed for a plain model too. The option's
    // name doubles as the label.
    for (const auto& [input, text] : design::GivenGasTexts(m)) {
        const QString option = Q(std::string(design::ModelTextOption(input)));
        b.rows.push_back(
            {option, QStringLiteral("--") + option, Q(text), Q(std::string(design::ModelTextUnit(input)))});
    }
    // Both rows appear even when nothing was given, and then hold w.notGiven.
    b.rows.push_back({w.inlet, QStringLiteral("--inlet"), f.inlet ? Q(*f.inlet) : w.notGiven, w.gPerM3});
    b.rows.push_back({w.limit, QStringLiteral("--limit"), f.limit ? Q(*f.limit) : w.notGiven, w.mgPerM3});
    return b;
}

ReportBlock DustBlock(const ReportFacts& f, const ReportWords& w) {
    ReportBlock b;
    b.heading = w.dust;
    // A dust other than the log-normal wins over a lab analysis: the block is then one paragraph,
    // without the fit table.
    if (f.model.dust.kind != calc::DustKind::LogNormal) {
        b.intro.push_back(w.modelDust.arg(Q(f.model.dust.Text())));
        return b;
    }
    if (!f.lab) {
        b.intro.push_back(w.typedDust);
        return b;
    }
    const calc::LogNormalFit& fit = f.lab->fit;
    b.intro.push_back(w.labDust.arg(f.lab->file));
    b.rows.push_back({w.fitMedian, Q(fit.medianText)});
    b.rows.push_back({w.fitSigma, Q(fit.sigmaText)});
    b.rows.push_back({w.r2, Six(fit.r2)});
    b.rows.push_back({w.deviation, Six(fit.maxDeviation)});
    b.rows.push_back({w.pointsUsed, QString::number(f.lab->analysis.used.size())});
    if (!f.lab->analysis.leftOut.empty()) {
        QStringList lines;
        for (const calc::SizePoint& p : f.lab->analysis.leftOut) lines << QString::number(p.line);
        b.rows.push_back({w.leftOut, lines.join(QStringLiteral(", "))});
    }
    if (const auto& i = fit.intervals) {
        b.rows.push_back({w.medianInterval, Six(i->medianLow) + QStringLiteral(" … ") + Six(i->medianHigh)});
        // Either end of sigma's interval may be absent: a missing low end prints as a question
        // mark, a missing high one as w.noBound.
        b.rows.push_back({w.sigmaInterval, (i->sigmaLow ? Six(*i->sigmaLow) : QStringLiteral("?")) +
                                               QStringLiteral(" … ") +
                                               (i->sigmaHigh ? Six(*i->sigmaHigh) : w.noBound)});
    }
    return b;
}

QString BandName(const design::Band& b) {
    return QString::number(b.low, 'g', 6) + QStringLiteral(" – ") + QString::number(b.high, 'g', 6);
}

// Needs f.profile to hold a value, which MakeReport checks first. The fifth column hangs on the
// local inlet alone, so the header and the rows test the same variable and stay equally wide.
ReportBlock BandsBlock(const ReportFacts& f, const ReportWords& w) {
    const design::DustProfile& p = *f.profile;
    const std::optional<double> inlet = f.inlet ? design::ReadInlet(*f.inlet) : std::nullopt;
    ReportBlock b;
    b.heading = w.bands;
    b.header = w.bandsHeader;
    if (inlet) b.header << w.outletColumn;
    b.numeric = {1, 2, 3, 4};
    // The outlet a share let through makes: the outlet's own formula, term by term.
    const double loading = inlet.value_or(0);
    // The factor 1000 turns g into mg. With a loading of 10, a share of 0.02 let through and
    // p.described at 1, the outlet is 1000 * 10 * 0.02 / 1 = 200.
    const auto outlet = [&](double letThrough) {
        return Six(1000 * loading * letThrough / static_cast<double>(p.described));
    };
    double share = 0, through = 0;
    for (const design::Band& band : p.bands) {
        share += band.share;
        through += band.letThrough;
        const std::optional<double> mean = band.MeanEfficiency();
        QStringList row{BandName(band), Six(band.share), mean ? Six(*mean) : w.noDust, Six(band.letThrough)};
        if (inlet) row << outlet(band.letThrough);
        b.rows.push_back(row);
    }
    // The dust beyond dmax is not counted: it all goes through.
    const double tail = std::max(0.0, static_cast<double>(p.described) - p.coverage);
    QStringList tailRow{w.beyond, Six(tail), QStringLiteral("—"), Six(tail)};
    if (inlet) tailRow << outlet(tail);
    b.rows.push_back(tailRow);
    // The tail adds to the dust but nothing to what is caught, so the numerator leaves it out.
    // With share 0.95, through 0.05 and tail 0.05, the efficiency is 0.90 / 1.00 = 0.9 and the
    // total let through 0.10.
    QStringList sum{w.sum, Six(share + tail), Six((share - through) / (share + tail)), Six(through + tail)};
    if (inlet) sum << outlet(through + tail);
    b.rows.push_back(sum);
    // Marks whichever row was pushed last, so the sum has to stay at the end.
    b.lastRowBold = true;
    b.notes << w.bandsNote;
    return b;
}

}  // namespace

QString ShareText(double value) { return Six(value); }

ReportContent MakeReport(const ReportFacts& f, const ReportWords& w) {
    ReportContent r;
    r.title = w.title;
    r.lead << w.date + QStringLiteral(": ") + f.when.toString(QStringLiteral("yyyy-MM-dd HH:mm t"));
    r.lead << w.version + QStringLiteral(": ") + f.version;
    r.commandCaption = w.command;
    r.command = f.command;
    r.pageWord = w.page;
    r.blocks.push_back(InputsBlock(f, w));
    r.blocks.push_back(DustBlock(f, w));
    ReportBlock answer;
    answer.heading = w.answer;
    for (const auto& [label, value] : f.answer) answer.rows.push_back({label, value});
    // A single total gets no row. The blanks are trimmed so that they don't end up inside the
    // joined list.
    if (f.fieldTotals.size() > 1) {
        QStringList totals;
        for (const double t : f.fieldTotals) totals << Q(std::string(calc::TrimBlanks(calc::TotalText(t))));
        answer.rows.push_back({w.fieldTotals, totals.join(QStringLiteral(", "))});
    }
    answer.rows.push_back({w.warnings, f.warnings.isEmpty() ? w.noWarnings : f.warnings.join(QStringLiteral("\n"))});
    r.blocks.push_back(answer);
    // Without a completed profile the report gets neither the curves nor the band table.
    if (f.profile && f.profile->Completed()) {
        CurvesPicture c;
        c.title = w.curvesTitle;
        c.xLabel = w.diameterAxis;
        c.yLabel = w.shareAxis;
        c.etaName = w.etaName;
        c.shareName = w.shareName;
        // The three vectors run in parallel: one index is one point of the curve.
        for (const design::CurvePoint& pt : f.profile->curve) {
            c.d.push_back(pt.d);
            c.eta.push_back(pt.eta);
            c.share.push_back(pt.R);
        }
        r.curves = std::move(c);
        r.blocks.push_back(BandsBlock(f, w));
    }
    if (f.lab) {
        ProbabilityPicture pp;
        pp.title = w.probabilityTitle;
        pp.xLabel = w.diameterAxis;
        pp.yLabel = w.probabilityAxis;
        pp.pointsName = w.pointsName;
        pp.lineName = w.lineName;
        // Only the points used are handed to the picture; DustBlock lists the ones left out by
        // their line numbers.
        for (const calc::SizePoint& pt : f.lab->analysis.used) {
            pp.d.push_back(pt.diameter);
            pp.share.push_back(pt.share);
        }
        pp.median = f.lab->fit.median;
        pp.sigma = f.lab->fit.sigma;
        r.probability = std::move(pp);
    }
    if (f.uncertainty) {
        r.uncertainty = f.uncertainty;
        r.uncertaintyTitle = w.uncertaintyTitle;
    }
    return r;
}

}  // namespace exports
