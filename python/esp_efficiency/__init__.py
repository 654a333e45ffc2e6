"""The collection efficiency of an electrostatic precipitator, as esp-batch computes it.

Every function takes keyword arguments named as esp-batch's options, with
underscores for hyphens: ``median``, ``sigma``, ``max_diameter``, ``step``,
``viscosity``, ``length``, ``spacing``, ``field``, ``gas_velocity``, ``kw``,
``diameter_decimals``, ``density_decimals``, ``decimals``, ``tolerance``; the
model: ``fields=[(4, 350), (4, 300)]``, ``sneakage``, ``rapping``,
``dust='rosin-rammler:12:1.1'`` (or a tuple of its parts), ``slip='cunningham'``;
and ``converge``, ``converge_tolerance``, ``inlet``, ``limit``,
``size_analysis`` (a lab's file), ``as_typed`` and ``jobs``.

A value is a number or a text. A number is typed as the shortest text that
reads back as the same double; a text is typed as it is. Without
``as_typed=True`` a text the window would read otherwise than written is
refused; with it, texts are read as the window reads them and the run tells
why in its warnings.

Bad input raises ``ValueError`` with esp-batch's message, the option named
as its keyword; a floating-point fault raises ``FloatingPointError``; a run
that ends on the window's message page returns the page's lines in
``page``. The computation runs without the GIL, and Ctrl-C stops it.
"""

import csv as _csv
import io as _io
import math as _math
import os as _os
import re as _re

import numpy as _np  # noqa: F401  (the arrays are NumPy's)

from . import _core
from ._core import NotConvergedError

__all__ = [
    "run",
    "report",
    "solve",
    "fit_size_analysis",
    "monte_carlo",
    "study",
    "RunResult",
    "SolveResult",
    "Fit",
    "MonteCarloResult",
    "StudyResult",
    "StudyDesign",
    "NotConvergedError",
]

_INPUTS = {name.replace("-", "_"): name for name in _core.INPUT_OPTIONS}
_MODEL = {"fields", "sneakage", "rapping", "dust", "slip"}
_SWITCHES = {"converge", "as_typed"}
_COMMON = set(_INPUTS) | _MODEL | _SWITCHES | {"converge_tolerance", "inlet", "limit", "jobs", "size_analysis"}
_KNOWN_OPTIONS = {name.rstrip("=") for name in _core.OTHER_OPTIONS} | set(_core.INPUT_OPTIONS)


def _keyword_named(message):
    """esp-batch's message with each option it names spelled as its keyword."""

    def keyword(match):
        name = match.group(1)
        return name.replace("-", "_") if name in _KNOWN_OPTIONS else match.group(0)

    return _re.sub(r"--([a-z][a-z-]*)", keyword, message)


def _text(keyword, value):
    if isinstance(value, str):
        return value
    if isinstance(value, bool) or value is None:
        raise ValueError(f"{keyword} takes a number or a text, not {value!r}")
    if isinstance(value, (int, _np.integer)):
        return str(int(value))
    if isinstance(value, (float, _np.floating)):
        return _core.number_text(float(value))
    raise ValueError(f"{keyword} takes a number or a text, not {value!r}")


def _parts(keyword, value, separator):
    if isinstance(value, (tuple, list)):
        return separator.join(_text(keyword, part) for part in value)
    return _text(keyword, value)


def _model_text(keyword, value):
    if keyword == "fields" and isinstance(value, (tuple, list)):
        return ",".join(_parts(keyword, field, ":") for field in value)
    if keyword in ("dust", "slip"):
        return _parts(keyword, value, ":")
    return _text(keyword, value)


def _arguments(function, given, allowed):
    """esp-batch's arguments for the keywords given."""
    args = []
    for keyword, value in given.items():
        if keyword not in allowed:
            raise TypeError(f"{function}() got an unexpected keyword argument '{keyword}'")
        if value is None:
            continue
        if keyword in _SWITCHES:
            if not isinstance(value, (bool, _np.bool_)):
                raise ValueError(f"{keyword} takes True or False, not {value!r}")
            if value:
                args.append("--" + keyword.replace("_", "-"))
            continue
        option = _INPUTS.get(keyword, keyword.replace("_", "-"))
        if keyword == "jobs":
            if isinstance(value, bool) or not isinstance(value, (int, _np.integer)):
                raise ValueError(f"jobs takes a whole number of threads, not {value!r}")
            text = str(int(value))
        elif keyword == "size_analysis":
            text = str(value)
        elif keyword in _MODEL:
            text = _model_text(keyword, value)
        else:
            text = _text(keyword, value)
        args.append(f"--{option}={text}")
    return args


def _call(core, *args, **kwargs):
    try:
        return core(*args, **kwargs)
    except ValueError as error:
        raise ValueError(_keyword_named(str(error))) from None


class _Result:
    """A result: its members, a readable repr, and to_dict()."""

    _shown = ()

    def __init__(self, members):
        self.__dict__.update(members)

    def to_dict(self):
        """The members as a dict (arrays stay NumPy arrays)."""
        return dict(self.__dict__)

    def __repr__(self):
        shown = ", ".join(f"{name}={self._short(getattr(self, name))}" for name in self._shown)
        return f"{type(self).__name__}({shown})"

    @staticmethod
    def _short(value):
        if isinstance(value, _np.ndarray):
            return f"<{value.size} values>"
        if isinstance(value, list) and len(value) > 3:
            return f"[{len(value)} items]"
        return repr(value)


class RunResult(_Result):
    """A plain run: the total and its Eeta text, the table as arrays, what is told after it.

    total, total_text: the full-precision total efficiency and Eeta's text.
    d, f, R, dR, W, eta: the table's columns as full-precision doubles.
    header, cells: the table's texts, with cells=True (rows of six texts).
    page: the message page's lines when the run ended on one, else None.
    warnings, coverage, step_error, field_totals, inputs (option: text).
    outlet, outlet_bound, limit, verdict, meets: with inlet= (and limit=).
    converged, bound, bound_text: with converge=True, the settings chosen and the bound.
    """

    _shown = ("total", "total_text", "rows", "warnings", "page", "outlet", "verdict", "bound")

    @property
    def rows(self):
        """The number of rows in the table."""
        return int(self.d.size)


class SolveResult(_Result):
    """A solve: the value to type for the input solved for, and its neighbour.

    found, value (text), total (text told from the target), total_value
    (full precision), neighbour, neighbour_total, neighbour_total_value,
    coverage, step_error, trials, error (why there is no answer), warnings,
    inputs (the texts the answer holds at), converged and bound with
    converge=True, outlet and verdict with inlet= and limit=.
    """

    _shown = ("solve", "found", "value", "total", "neighbour", "neighbour_total", "error", "verdict")


class Fit(_Result):
    """A log-normal fitted to a size analysis, with its 95 % intervals.

    median, sigma, r2, max_deviation; median_text and sigma_text (six digits,
    as typed into the boxes); median_low, median_high, sigma_low, sigma_high
    (None without three points, or for a sigma without bound); points_used,
    points_left_out, left_out_lines, share_unit.
    """

    _shown = ("median", "sigma", "r2", "median_low", "median_high", "sigma_low", "sigma_high")


def _run_result(members):
    members.update(members.pop("table"))
    members.setdefault("header", None)
    members.setdefault("cells", None)
    members.setdefault("converge_line", None)
    return RunResult(members)


def run(*, cells=False, **options):
    """Run the calculation as the window runs it, and return a RunResult.

    Takes esp-batch's options as keywords (see the module's help). With
    cells=True the result holds the table's texts too. With converge=True
    the largest diameter, the step and the tolerance are chosen first and
    the result carries the total's bound. Raises ValueError for bad input,
    FloatingPointError for a floating-point fault, NotConvergedError when no
    settings converge.
    """
    args = _arguments("run", options, _COMMON)
    return _run_result(_call(_core.run, args, cells=bool(cells)))


def report(path, *, cells=False, **options):
    """Write the PDF report of a run to path, and return the run's RunResult.

    The report is esp-batch --report's for the same keywords: the inputs,
    the model and the dust, the answer (the total, with converge=True its
    bound and settings, with inlet= the outlet and with limit= the
    verdict), the totals after each field, the warnings, the dust by size
    band and the curves, in English. Its command line is the esp-batch
    command that gives the same numbers, and its program line names this
    module. The keywords are run()'s.

    A run that ends with a floating-point fault is reported as esp-batch
    reports it, and then raises FloatingPointError. Raises OSError when the
    file cannot be written (nothing is left at path then), ValueError for
    bad input, NotConvergedError when no settings converge.
    """
    args = _arguments("report", options, _COMMON)
    return _run_result(_call(_core.report, _os.fspath(path), args, cells=bool(cells)))


def solve(name, *, target=None, digits=4, **options):
    """Find the value of `name` that reaches `target` (or meets limit= for inlet=).

    name: 'length', 'gas_velocity', 'field', 'spacing', or 'kw' to calibrate.
    digits: significant digits of the answer. The other keywords are run()'s.
    Returns a SolveResult; found is False, with the reason in error, when
    there is no answer.
    """
    if not isinstance(name, str):
        raise ValueError(f"solve takes the name of an input, not {name!r}")
    given = dict(options)
    given["solve"] = name.replace("_", "-")
    given["target"] = target
    given["digits"] = digits
    args = _arguments("solve", given, _COMMON | {"solve", "target", "digits"})
    return SolveResult(_call(_core.solve, args))


def fit_size_analysis(diameters=None, shares=None, *, path=None):
    """Fit a log-normal to a lab's size analysis: diameters in µm, cumulative shares finer.

    Shares are fractions, or percent when one exceeds 1. path= reads a file
    as esp-batch's --size-analysis does instead. Returns a Fit.
    """
    if path is not None:
        return Fit(_call(_core.fit_file, str(path)))
    if diameters is None or shares is None:
        raise ValueError("fit_size_analysis takes diameters and shares, or path")
    d = _np.asarray(diameters, dtype=float).ravel().tolist()
    s = _np.asarray(shares, dtype=float).ravel().tolist()
    return Fit(_call(_core.fit_points, d, s))


class MonteCarloResult(_Result):
    """A Monte Carlo of the inputs varied: the summary, and the samples as arrays.

    The summary, as esp-batch --vary --format json gives it (its statistics
    to 6 significant digits, more being the samples' noise): samples (the
    count), seed, redraws, completed, not_completed, varied ((name,
    distribution) pairs), nominal_total, total and outlet (dicts of mean,
    sd, p5, p50, p95), nominal_outlet, limit, meets_count,
    meets_probability, meets_interval (low, high: Wilson's 95 %),
    sensitivity (a dict an input, largest swing first), converged (with
    converge=True: the settings the samples ran at and the bounds),
    warnings, inputs.

    The samples, in the order of their numbers, as --vary --format csv lists
    them: sample_numbers (from 1), drawn (a float array an input varied),
    totals (full precision; NaN where a run ended with a fault), outlets
    (mg/m3, NaN without an inlet), statuses.
    """

    _shown = ("samples", "seed", "completed", "total", "outlet", "meets_probability", "warnings")


def _statistic(text):
    return None if text is None else float(text)


def _spread(value):
    return None if value is None else {name: float(text) for name, text in value.items()}


def _vary_text(name, value):
    if isinstance(value, (tuple, list)):
        return ":".join(_text(f"vary {name}", part) for part in value)
    return _text(f"vary {name}", value)


def monte_carlo(vary, *, samples=None, seed=None, **options):
    """Draw the inputs of vary from their distributions and run each sample.

    vary: a dict of input name to distribution, a tuple or its text:
    {'kw': ('uniform', 0.4, 0.6), 'field': 'normal:350:10'}; the names are
    esp-batch's --vary names (median, sigma, viscosity, length, spacing,
    field, gas_velocity, kw, inlet). samples: how many (1000), seed: the
    generator's seed (1); sample i draws from the seed and i alone, so the
    samples are the same on any number of threads. The other keywords are
    run()'s; with converge=True the samples run at converged settings,
    checked at the samples with the lowest and highest totals. Returns a
    MonteCarloResult.
    """
    if not isinstance(vary, dict) or not vary:
        raise ValueError("vary takes a dict of input names to distributions, such as {'kw': ('uniform', 0.4, 0.6)}")
    given = dict(options)
    given["samples"] = samples
    given["seed"] = seed
    args = _arguments("monte_carlo", given, _COMMON | {"samples", "seed"})
    for name, value in vary.items():
        if not isinstance(name, str):
            raise ValueError(f"vary takes input names, not {name!r}")
        args.append(f"--vary={name.replace('_', '-')}={_vary_text(name, value)}")
    members = _call(_core.monte_carlo, args)
    columns = members.pop("sample_columns")
    members["total"] = _spread(members["total"])
    members["outlet"] = _spread(members["outlet"])
    members["meets_probability"] = _statistic(members["meets_probability"])
    if members["meets_interval"] is not None:
        members["meets_interval"] = tuple(float(end) for end in members["meets_interval"])
    for swing in members["sensitivity"]:
        for end in ("low_value", "high_value"):
            values = {name: float(text) for name, text in swing[end].items()}
            swing[end] = values[swing["name"]] if list(values) == [swing["name"]] else values
        swing["swing"] = float(swing["swing"])
    members["sample_numbers"] = columns["sample"]
    members["drawn"] = {name: _np.array(texts, dtype=float) for name, texts in columns["drawn"].items()}
    members["totals"] = columns["total"]
    members["outlets"] = columns["outlet"]
    members["statuses"] = columns["status"]
    return MonteCarloResult(members)


# The fields of a study's line that are numbers, as esp-batch's JSON Lines type them.
_STUDY_NUMBERS = {"coverage", "rows", "outlet", "converged_tail", "converged_step_change", "converged_runs"}


def _study_field(name, text):
    if name == "warnings":
        return text.split(" | ") if text else []
    if name == "error":
        return text or None
    if name == "meets":
        return {"true": True, "false": False}.get(text)
    if name in _STUDY_NUMBERS:
        if not text:
            return None
        number = float(text)
        return int(number) if name in ("rows", "converged_runs") else number
    return text


class StudyDesign(_Result):
    """One design of a study: its own columns, then what it gave.

    The fields as esp-batch --study --format json gives them: the design's
    columns as typed, total (Eeta's text), coverage, rows, status, error,
    warnings (a list); with inlet= outlet and meets; solving, value,
    neighbour and neighbour_total; converging, the converged_ settings.
    """

    def __init__(self, members):
        super().__init__(members)
        self._shown = tuple(members)

    def to_dict(self):
        return {name: value for name, value in self.__dict__.items() if name != "_shown"}


class StudyResult(_Result):
    """The designs of a study, one result each in the order given.

    designs: a StudyDesign a design; header: the fields' names; messages:
    why lines could not run; count, bad_lines, unfinished. to_dict() gives
    a column of values a field (what pandas.DataFrame takes); to_frame()
    the DataFrame itself, when pandas is installed.
    """

    _shown = ("count", "bad_lines", "unfinished", "designs", "messages")

    def to_dict(self):
        return {name: [d.__dict__.get(name) for d in self.designs] for name in self.header}

    def to_frame(self):
        """The designs as a pandas DataFrame, a row each."""
        import pandas

        return pandas.DataFrame(self.to_dict(), columns=self.header)

    def __len__(self):
        return len(self.designs)

    def __iter__(self):
        return iter(self.designs)

    def __getitem__(self, index):
        return self.designs[index]


def _design_rows(designs):
    """The designs as dicts: a DataFrame's rows, or the iterable's own."""
    if hasattr(designs, "to_dict") and hasattr(designs, "columns"):
        return designs.to_dict("records")
    rows = []
    for design in designs:
        if not isinstance(design, dict):
            raise ValueError(f"study takes dicts of a design's keywords, not {design!r}")
        rows.append(design)
    return rows


def _study_csv(designs, base):
    """The designs as the CSV text --study reads: a column a keyword, as typed.

    An input a design leaves out is typed as base gives it (the texts of the
    other keywords); --study itself refuses an empty input.
    """
    rows = _design_rows(designs)
    keywords = []
    for row in rows:
        for keyword in row:
            if keyword not in keywords:
                keywords.append(keyword)
    out = _io.StringIO()
    writer = _csv.writer(out, lineterminator="\n")
    writer.writerow([str(k).replace("_", "-") for k in keywords])
    for row in rows:
        line = []
        for keyword in keywords:
            value = row.get(keyword)
            if value is None or (isinstance(value, float) and _math.isnan(value)):
                line.append(base.get(_INPUTS.get(keyword), ""))
            elif keyword in _MODEL:
                line.append(_model_text(keyword, value))
            else:
                line.append(_text(keyword, value))
        writer.writerow(line)
    return out.getvalue()


def study(designs, *, solve=None, target=None, digits=None, **options):
    """Run many designs, one result each in the order given, on every core.

    designs: an iterable of dicts of a design's keywords (the inputs, and
    the model's fields, sneakage, rapping, dust, slip, inlet and limit), or a
    pandas DataFrame with those columns; an input a design leaves out, or
    gives as None or NaN, keeps its text of the other keywords. solve=,
    target=, digits= solve each design for an input; the other keywords
    are run()'s. Returns a StudyResult.
    """
    given = dict(options)
    given["solve"] = solve.replace("_", "-") if isinstance(solve, str) else solve
    given["target"] = target
    given["digits"] = digits
    args = _arguments("study", given, _COMMON | {"solve", "target", "digits"})
    base = _call(_core.base_texts, _arguments("study", options, _COMMON))
    members = _call(_core.study, args, _study_csv(designs, base))
    header = [name.replace("-", "_") for name in members["header"]]
    designs_out = [
        StudyDesign({name: _study_field(name, text) for name, text in zip(header, line)}) for line in members["lines"]
    ]
    return StudyResult(
        dict(
            header=header,
            designs=designs_out,
            messages=members["messages"],
            count=members["designs"],
            bad_lines=members["bad_lines"],
            unfinished=members["unfinished"],
        )
    )
