"""esp_efficiency against esp-batch's own JSON for the same inputs, and by hand.

The reference is the built esp-batch (ESP_BATCH), run as a user runs it: each
case gives the keywords and the command line written out by hand, so that the
module's typing of numbers is checked too.
"""

import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import threading

import numpy as np
import pytest

import esp_efficiency as e

ESP_BATCH = os.environ.get("ESP_BATCH", "esp-batch")
DESIGN = dict(median=7.49, sigma=2.31, field=350, spacing=0.2, viscosity=2.4, gas_velocity=1.1)
DESIGN_ARGS = ["--median", "7.49", "--sigma", "2.31", "--field", "350", "--spacing", "0.2", "--viscosity", "2.4",
               "--gas-velocity", "1.1"]


def batch(args, status=0):
    done = subprocess.run([ESP_BATCH, *args], capture_output=True, text=True, check=False)
    assert done.returncode == status, done.stderr
    return done


def batch_json(args, status=0):
    return json.loads(batch([*args, "--format", "json"], status).stdout)


RUN_CASES = [
    # (keywords, esp-batch's arguments)
    ({}, []),
    (dict(max_diameter=20, step=0.1), ["--max-diameter", "20", "--step", "0.1"]),
    (dict(DESIGN, converge=True), [*DESIGN_ARGS, "--converge"]),
    (dict(DESIGN, max_diameter=60, step=0.1, converge=True, converge_tolerance=0.05),
     [*DESIGN_ARGS, "--max-diameter", "60", "--step", "0.1", "--converge", "--converge-tolerance", "0.05"]),
    (dict(max_diameter=20, step=0.05, fields=[(4, 350), (4, 300)], sneakage=0.05, rapping=0.1),
     ["--max-diameter", "20", "--step", "0.05", "--fields", "4:350,4:300", "--sneakage", "0.05", "--rapping", "0.1"]),
    (dict(max_diameter=30, step=0.1, dust="rosin-rammler:12:1.1"),
     ["--max-diameter", "30", "--step", "0.1", "--dust", "rosin-rammler:12:1.1"]),
    (dict(max_diameter=30, step=0.1, dust=("bimodal", 0.3, 2, 1.8, 10, 2)),
     ["--max-diameter", "30", "--step", "0.1", "--dust", "bimodal:0.3:2:1.8:10:2"]),
    (dict(max_diameter=20, step=0.1, slip=("cunningham", 0.07)),
     ["--max-diameter", "20", "--step", "0.1", "--slip", "cunningham:0.07"]),
    (dict(DESIGN, max_diameter=40, step=0.1, inlet=30, limit=50),
     [*DESIGN_ARGS, "--max-diameter", "40", "--step", "0.1", "--inlet", "30", "--limit", "50"]),
    (dict(DESIGN, inlet=30, limit=500, converge=True),
     [*DESIGN_ARGS, "--inlet", "30", "--limit", "500", "--converge"]),
    (dict(max_diameter=10 / 3, step=0.01, kw=0.45, decimals=8, density_decimals=3, diameter_decimals=4),
     ["--max-diameter", "3.3333333333333335", "--step", "0.01", "--kw", "0.45", "--decimals", "8",
      "--density-decimals", "3", "--diameter-decimals", "4"]),
    (dict(max_diameter="20x", step="0.1", as_typed=True), ["--max-diameter", "20x", "--step", "0.1", "--as-typed"]),
    (dict(sigma="1", as_typed=True), ["--sigma", "1", "--as-typed"]),
    (dict(max_diameter=30, step=0.01, jobs=2), ["--max-diameter", "30", "--step", "0.01", "--jobs", "2"]),
]


def same(value, reference):
    """Equal as doubles bit for bit (None for JSON's null)."""
    if reference is None:
        return value is None
    return value is not None and np.float64(value).tobytes() == np.float64(reference).tobytes()


@pytest.mark.parametrize("keywords,args", RUN_CASES)
def test_run_is_esp_batch(keywords, args):
    status = 1 if keywords.get("sigma") == "1" else 0
    ref = batch_json(args, status)
    r = e.run(cells=True, **keywords)
    assert same(r.total, ref["total_value"])
    assert r.total_text == ref["total"]
    assert same(r.coverage, ref["coverage"])
    assert same(r.step_error, ref["step_error"])
    assert r.page == ref["page"]
    assert r.warnings == ref["warnings"]
    assert r.header == ref["header"]
    assert [list(row) for row in r.cells] == ref["rows"]
    assert r.inputs == ref["inputs"]
    totals = ref.get("field_totals", [])
    assert len(r.field_totals) == len(totals) and all(same(a, b) for a, b in zip(r.field_totals, totals))
    for name in ("outlet", "limit", "verdict", "meets"):
        if name in ref:
            assert (getattr(r, name) == ref[name]) if name in ("verdict", "meets") else same(getattr(r, name), ref[name])
    if "outlet_bound" in ref:
        assert same(r.outlet_bound, ref["outlet_bound"])
    if "converged" in ref:
        for name, value in ref["converged"].items():
            if name != "error":
                assert r.converged[name] == value if isinstance(value, (str, bool, int)) else same(r.converged[name], value)
        assert same(r.bound, ref["converged"]["bound"])
    else:
        assert r.converged is None
    if r.page is None:
        # One row a committed step, as the table shows it.
        assert r.rows == len(ref["rows"])


def test_columns_by_hand():
    r = e.run(max_diameter=20, step=0.1)
    assert r.rows == 200
    assert np.allclose(r.d, np.arange(1, 201) * 0.1, rtol=0, atol=1e-12)
    # The passage sums the shares and the total weighs them by eta.
    assert np.allclose(np.cumsum(r.dR), r.R, rtol=1e-12, atol=1e-15)
    assert abs(np.sum(r.eta * r.dR) - r.total) < 1e-12
    assert r.total_text == "   0.12097"
    assert r.d.flags.owndata is False and r.d.dtype == np.float64
    assert set(r.to_dict()) >= {"total", "d", "f", "R", "dR", "W", "eta", "warnings"}
    assert repr(r).startswith("RunResult(total=0.1209721")


SOLVE_CASES = [
    (("length",), dict(DESIGN, target=0.99, max_diameter=60, step=0.1),
     ["--solve", "length", "--target", "0.99", *DESIGN_ARGS, "--max-diameter", "60", "--step", "0.1"], 0),
    (("kw",), dict(DESIGN, target="0.95", max_diameter=60, step=0.1, digits=6),
     ["--solve", "kw", "--target", "0.95", *DESIGN_ARGS, "--max-diameter", "60", "--step", "0.1", "--digits", "6"], 0),
    (("gas_velocity",), dict(DESIGN, inlet=30, limit=50, converge=True),
     ["--solve", "gas-velocity", "--inlet", "30", "--limit", "50", *DESIGN_ARGS, "--converge"], 0),
    (("spacing",), dict(median=7.49, sigma=2.31, target=0.99, fields=[(4, 350), (4, 300)], max_diameter=60, step=0.1),
     ["--solve", "spacing", "--target", "0.99", "--median", "7.49", "--sigma", "2.31", "--fields", "4:350,4:300",
      "--max-diameter", "60", "--step", "0.1"], 0),
    # No answer: the table ends at dmax 2.
    (("length",), dict(DESIGN, target=0.99), ["--solve", "length", "--target", "0.99", *DESIGN_ARGS], 5),
]


@pytest.mark.parametrize("name,keywords,args,status", SOLVE_CASES)
def test_solve_is_esp_batch(name, keywords, args, status):
    ref = batch_json(args, status)
    s = e.solve(*name, **keywords)
    assert s.found == (ref["value"] is not None)
    for member in ("solve", "value", "total", "neighbour", "neighbour_total", "error", "warnings", "inputs"):
        assert getattr(s, member) == ref[member], member
    for member in ("target", "coverage", "step_error"):
        assert same(getattr(s, member), ref[member]), member
    if "converged" in ref:
        assert s.converged["bound"] == ref["converged"]["bound"]
        assert s.converged["max_diameter"] == ref["converged"]["max_diameter"]
    for member in ("outlet", "limit"):
        if member in ref:
            assert same(getattr(s, member), ref[member])
    if "verdict" in ref:
        assert s.verdict == ref["verdict"] and s.meets == ref["meets"]


FIT_CASES = [
    ([1, 2, 5, 10, 20], [0.1, 0.3, 0.62, 0.85, 0.97]),
    ([0.5, 1, 3, 8, 25, 60], [2, 9, 35, 70, 96, 100]),  # percent, the last point left out
    ([2, 6], [0.2, 0.7]),  # two points: no intervals
]


@pytest.mark.parametrize("diameters,shares", FIT_CASES)
def test_fit_is_esp_batch(tmp_path, diameters, shares):
    path = tmp_path / "lab.csv"
    path.write_text("".join(f"{d},{s}\n" for d, s in zip(diameters, shares)))
    ref = batch_json(["--size-analysis", str(path)])["fit"]
    for fit in (e.fit_size_analysis(diameters, shares), e.fit_size_analysis(path=path)):
        for name, value in ref.items():
            got = getattr(fit, name)
            assert (got == value) if isinstance(value, (str, int, list)) else same(got, value), name


def test_measured_dust_from_a_lab_file(tmp_path):
    path = tmp_path / "lab.csv"
    path.write_text("d,share\n1,0.1\n2,0.3\n5,0.62\n10,0.85\n20,0.97\n")
    args = ["--size-analysis", str(path), "--dust", "measured", "--max-diameter", "30", "--step", "0.1"]
    ref = batch_json(args)
    r = e.run(size_analysis=path, dust="measured", max_diameter=30, step=0.1)
    assert same(r.total, ref["total_value"]) and r.warnings == ref["warnings"]


def batch_message(args):
    done = batch(args, 2)
    return done.stderr.splitlines()[0].removeprefix("esp-batch: ")


ERROR_CASES = [
    (dict(max_diameter="0,5"), ["--max-diameter", "0,5"], "max_diameter '0,5' is not a number as written"),
    (dict(max_diameter=0), ["--max-diameter", "0"], "max_diameter '0' is not above 0"),
    (dict(sigma=1), ["--sigma", "1"], "sigma"),
    (dict(kw=1.5), ["--kw", "1.5"], "kw"),
    (dict(tolerance="x"), ["--tolerance", "x"], "tolerance"),
    (dict(fields="4:350,"), ["--fields", "4:350,"], "fields"),
    (dict(sneakage=1), ["--sneakage", "1"], "sneakage"),
    (dict(dust="granite"), ["--dust", "granite"], "dust"),
    (dict(slip="stick"), ["--slip", "stick"], "slip"),
    (dict(inlet=1, limit=5000), ["--inlet", "1", "--limit", "5000"], "limit"),
    (dict(dust="measured"), ["--dust", "measured"], "size_analysis"),
]


@pytest.mark.parametrize("keywords,args,words", ERROR_CASES)
def test_bad_input_is_esp_batch_message(keywords, args, words):
    expected = e._keyword_named(batch_message(args))
    with pytest.raises(ValueError) as raised:
        e.run(**keywords)
    assert str(raised.value) == expected
    assert words in expected and "--" not in expected.split(":")[0]


@pytest.mark.parametrize("keywords,error", [
    (dict(median=None, sigma=True), ValueError),
    (dict(median=[1]), ValueError),
    (dict(converge="yes"), ValueError),
    (dict(jobs=1.5), ValueError),
    (dict(format="json"), TypeError),
    (dict(plot="a.png"), TypeError),
])
def test_keywords_refused(keywords, error):
    with pytest.raises(error):
        e.run(**keywords)


def test_solve_refuses_a_name():
    with pytest.raises(ValueError, match="--solve takes length|solve takes length"):
        e.solve("width", target=0.9)


def test_fault_is_floating_point_error():
    args = ["--max-diameter", "1e999", "--as-typed"]
    shown = batch(args, 3).stderr.splitlines()[0].removeprefix("esp-batch: ")
    with pytest.raises(FloatingPointError) as raised:
        e.run(max_diameter="1e999", as_typed=True)
    assert str(raised.value) == shown


def test_converge_total_is_esp_batch_line():
    # The README's check: the same total as esp-batch --converge prints.
    ref = batch_json([*DESIGN_ARGS, "--converge"])
    assert repr(e.run(**DESIGN, converge=True).total) == repr(ref["total_value"])


def test_ctrl_c_stops_a_long_run():
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            e.run(max_diameter=1e6, step=1.5)
    finally:
        timer.cancel()


# Long runs of another model than the window's: the dust's sweep, the
# precipitator's replay and a Monte Carlo's queued samples each see the stop.
LONG_MODEL = "dict(max_diameter=600, step=0.001, fields=[(4, 350), (4, 300)], dust='rosin-rammler:12:1.1')"
INTERRUPTED_CALLS = [
    f"e.run(**{LONG_MODEL})",
    f"e.solve('kw', target=0.999, **{LONG_MODEL})",
    "e.solve('length', target=0.999, max_diameter=900, step=0.001)",
    f"e.monte_carlo({{'kw': ('uniform', 0.4, 0.6)}}, samples=50, **{LONG_MODEL})",
]


@pytest.mark.parametrize("call", INTERRUPTED_CALLS)
def test_sigint_ends_a_long_call_with_keyboard_interrupt(call):
    # The child says when it starts the call; SIGINT comes a little later,
    # while it computes. The timeout only guards against a hang.
    code = f"""import sys, esp_efficiency as e
print("started", flush=True)
try:
    {call}
except KeyboardInterrupt:
    print("KeyboardInterrupt", flush=True)
    sys.exit(0)
print("finished", flush=True)
"""
    child = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "started\n"
        threading.Event().wait(0.5)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)
    finally:
        child.kill()
    assert out == "KeyboardInterrupt\n" and child.returncode == 0


def batch_csv(args, status=0):
    return list(csv.DictReader(io.StringIO(batch([*args, "--format", "csv"], status).stdout)))


MONTE_CARLO_CASES = [
    # (vary, keywords, esp-batch's arguments)
    (dict(kw=("uniform", 0.4, 0.6)), dict(samples=40),
     ["--vary", "kw=uniform:0.4:0.6", "--samples", "40"]),
    (dict(kw="uniform:0.4:0.6", field=("normal", 350, 10)),
     dict(DESIGN, samples=50, seed=7, inlet=30, limit=3000, max_diameter=40, step=0.1),
     ["--vary", "kw=uniform:0.4:0.6", "--vary", "field=normal:350:10", *DESIGN_ARGS, "--samples", "50", "--seed", "7",
      "--inlet", "30", "--limit", "3000", "--max-diameter", "40", "--step", "0.1"]),
    (dict(gas_velocity=("triangular", 0.9, 1.1, 1.4), inlet=("normal", 30, 3)),
     dict(median=7.49, sigma=2.31, samples=30, inlet=30, limit=500, max_diameter=40, step=0.2,
          fields=[(4, 350), (4, 300)]),
     ["--vary", "gas-velocity=triangular:0.9:1.1:1.4", "--vary", "inlet=normal:30:3", "--median", "7.49", "--sigma",
      "2.31", "--samples", "30",
      "--inlet", "30", "--limit", "500", "--max-diameter", "40", "--step", "0.2", "--fields", "4:350,4:300"]),
    (dict(kw=("uniform", 0.4, 0.6)), dict(DESIGN, samples=20, converge=True),
     ["--vary", "kw=uniform:0.4:0.6", *DESIGN_ARGS, "--samples", "20", "--converge"]),
]


@pytest.mark.parametrize("vary,keywords,args", MONTE_CARLO_CASES)
def test_monte_carlo_is_esp_batch(vary, keywords, args):
    whole = batch_json(args)
    ref = whole["uncertainty"]
    m = e.monte_carlo(vary, **keywords)
    for name in ("samples", "seed", "redraws", "completed", "not_completed", "meets_count"):
        assert getattr(m, name) == ref[name], name
    assert m.varied == [(v["name"], v["distribution"]) for v in ref["varied"]]
    for name in ("nominal_total", "nominal_outlet", "limit", "meets_probability"):
        assert same(getattr(m, name), ref[name]), name
    for name in ("total", "outlet"):
        if ref[name] is None:
            assert getattr(m, name) is None
        else:
            assert all(same(getattr(m, name)[k], v) for k, v in ref[name].items()), name
    if ref["meets_interval"] is None:
        assert m.meets_interval is None
    else:
        assert all(same(a, b) for a, b in zip(m.meets_interval, ref["meets_interval"]))
    assert len(m.sensitivity) == len(ref["sensitivity"])
    for got, want in zip(m.sensitivity, ref["sensitivity"]):
        assert got["name"] == want["name"] and same(got["swing"], want["swing"])
        for end in ("low_value", "high_value"):
            assert got[end] == want[end] if isinstance(want[end], dict) else same(got[end], want[end])
        for end in ("total_low", "total_high"):
            assert same(got[end], want[end])
    if ref["converged"] is None:
        assert m.converged is None
    else:
        for name, value in ref["converged"].items():
            assert m.converged[name] == value if isinstance(value, (str, int)) else same(m.converged[name], value), name
    assert m.warnings == whole["warnings"] and m.inputs == whole["inputs"]

    # The samples, as --format csv lists them.
    lines = batch_csv(args)
    assert len(m.totals) == len(lines) == m.samples
    assert [int(n) for n in m.sample_numbers] == [int(line["sample"]) for line in lines]
    assert m.statuses == [line["status"] for line in lines]
    for name, values in m.drawn.items():
        assert all(same(v, float(line[name])) for v, line in zip(values, lines)), name
    for column, values in (("total", m.totals), ("outlet", m.outlets)):
        want = [float(line[column]) if line[column] else float("nan") for line in lines]
        assert np.array_equal(values, np.array(want), equal_nan=True), column


def test_monte_carlo_by_hand():
    m = e.monte_carlo({"kw": ("uniform", 0.4, 0.6)}, samples=200, seed=3, max_diameter=20, step=0.1)
    # The window's model is linear in kw through the drift velocity only: every
    # sample's total lies between those of kw 0.4 and 0.6, and the draws fill
    # the range.
    low, high = e.run(max_diameter=20, step=0.1, kw=0.4).total, e.run(max_diameter=20, step=0.1, kw=0.6).total
    assert np.all((m.totals > low) & (m.totals < high))
    assert 0.4 <= m.drawn["kw"].min() < 0.42 and 0.58 < m.drawn["kw"].max() <= 0.6
    assert abs(m.total["mean"] - np.mean(m.totals)) <= 5e-6 * abs(np.mean(m.totals))
    assert m.limit is None and m.meets_probability is None and m.outlet is None
    assert repr(m).startswith("MonteCarloResult(samples=200, seed=3, completed=200")


@pytest.mark.parametrize("vary,error", [
    ({}, ValueError),
    ({"width": ("uniform", 1, 2)}, ValueError),
    ({"kw": ("uniform", 0.6, 0.4)}, ValueError),
    ({"kw": ("uniform", 0.4, 0.6)}, TypeError),  # with a keyword monte_carlo does not take
])
def test_monte_carlo_refuses(vary, error):
    with pytest.raises(error):
        e.monte_carlo(vary, **({"plot": "x.png"} if error is TypeError else {}))


STUDY_CASES = [
    # (designs, keywords, the study's CSV, esp-batch's other arguments)
    ([dict(length=10, field=300), dict(length=15, field=350), dict(length=20, field="x")],
     dict(max_diameter=20, step=0.1),
     "length,field\n10,300\n15,350\n20,x\n", ["--max-diameter", "20", "--step", "0.1"], 6),
    ([dict(gas_velocity=0.9, kw=0.45), dict(gas_velocity=1.2), dict(kw=0.55, max_diameter=30)],
     dict(DESIGN, max_diameter=20, step=0.1, inlet=30, limit=2000, converge=True),
     # A design that leaves out an input keeps the text of the keywords (--max-diameter 20).
     "gas-velocity,kw,max-diameter\n0.9,0.45,20\n1.2,0.5,20\n1.1,0.55,30\n",
     [*DESIGN_ARGS, "--max-diameter", "20", "--step", "0.1", "--inlet", "30", "--limit", "2000", "--converge"], 0),
    ([dict(spacing=0.2, sneakage=0.05), dict(spacing=0.25, dust="rosin-rammler:12:1.1")],
     dict(max_diameter=20, step=0.1, fields=[(4, 350), (4, 300)]),
     "spacing,sneakage,dust\n0.2,0.05,\n0.25,,rosin-rammler:12:1.1\n",
     ["--max-diameter", "20", "--step", "0.1", "--fields", "4:350,4:300"], 0),
    ([dict(median=5), dict(median=9)], dict(DESIGN, solve="length", target=0.99, max_diameter=60, step=0.1),
     "median\n5\n9\n", [*DESIGN_ARGS, "--solve", "length", "--target", "0.99", "--max-diameter", "60", "--step", "0.1"],
     6),
]


@pytest.mark.parametrize("designs,keywords,text,args,status", STUDY_CASES)
def test_study_is_esp_batch(tmp_path, designs, keywords, text, args, status):
    path = tmp_path / "designs.csv"
    path.write_text(text)
    done = batch(["--study", str(path), *args, "--format", "json"], status)
    ref = [json.loads(line) for line in done.stdout.splitlines()]
    s = e.study(designs, **keywords)
    assert len(s) == len(designs) == len(ref)
    for got, want in zip(s, ref):
        assert got.to_dict() == {name.replace("-", "_"): value for name, value in want.items()}
    assert s.bad_lines == sum(w["status"] == "invalid" for w in ref)
    columns = s.to_dict()
    assert list(columns) == s.header and all(len(v) == len(designs) for v in columns.values())


def test_study_takes_a_data_frame():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"length": [10.0, 15.0], "kw": [0.45, float("nan")]})
    s = e.study(frame, max_diameter=20, step=0.1)
    plain = e.study([dict(length=10.0, kw=0.45), dict(length=15.0)], max_diameter=20, step=0.1)
    assert [d.to_dict() for d in s] == [d.to_dict() for d in plain]
    assert list(s.to_frame()["total"]) == [d.total for d in plain]


def report_text(path):
    """The report's text, as pdftotext reads it."""
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout


def without_date_and_program(text):
    """The report's lines but its date and the program that wrote it."""
    return [line for line in text.splitlines() if not line.startswith(("Date: ", "Program: "))]


LAB = "d,share\n1,0.1\n2,0.3\n5,0.62\n10,0.85\n20,0.97\n"

REPORT_CASES = [
    # (keywords, esp-batch's arguments as the module passes them, in the
    # keywords' order, so that the reports' command lines are the same;
    # esp-batch's exit status)
    (dict(max_diameter=20, step=0.1), ["--max-diameter=20", "--step=0.1"], 0),
    (dict(max_diameter=20, step=0.05, fields=[(4, 350), (4, 300), (3, 250)], sneakage=0.05, rapping=0.1, inlet=30,
          limit=500),
     ["--max-diameter=20", "--step=0.05", "--fields=4:350,4:300,3:250", "--sneakage=0.05", "--rapping=0.1",
      "--inlet=30", "--limit=500"], 0),
    (dict(DESIGN, inlet=30, limit=500, converge=True),
     ["--median=7.49", "--sigma=2.31", "--field=350", "--spacing=0.2", "--viscosity=2.4", "--gas-velocity=1.1",
      "--inlet=30", "--limit=500", "--converge"], 0),
    (dict(max_diameter=30, step=0.1, dust="rosin-rammler:12:1.1", slip=("cunningham", 0.07)),
     ["--max-diameter=30", "--step=0.1", "--dust=rosin-rammler:12:1.1", "--slip=cunningham:0.07"], 0),
    (dict(size_analysis="LAB", max_diameter=30, step=0.1),
     ["--size-analysis=LAB", "--max-diameter=30", "--step=0.1"], 0),
    (dict(sigma="1", as_typed=True), ["--sigma=1", "--as-typed"], 1),
    (dict(max_diameter="1e999", as_typed=True), ["--max-diameter=1e999", "--as-typed"], 3),
]


@pytest.mark.skipif(shutil.which("pdftotext") is None, reason="needs pdftotext (poppler-utils)")
@pytest.mark.parametrize("keywords,args,status", REPORT_CASES)
def test_report_is_esp_batch(tmp_path, keywords, args, status):
    lab = tmp_path / "lab.csv"
    lab.write_text(LAB)
    keywords = {k: str(lab) if v == "LAB" else v for k, v in keywords.items()}
    args = [a.replace("=LAB", f"={lab}") for a in args]
    batch([*args, "--report", str(tmp_path / "batch.pdf")], status)
    path = tmp_path / "module.pdf"
    if status == 3:
        with pytest.raises(FloatingPointError):
            e.report(path, **keywords)
    else:
        e.report(path, **keywords)
    got, want = report_text(path), report_text(tmp_path / "batch.pdf")
    assert without_date_and_program(got) == without_date_and_program(want)
    assert "Program: esp_efficiency " in got and "Program: esp-batch " in want
    assert "esp-batch " + " ".join(args) in " ".join(got.split())


def test_report_not_written(tmp_path):
    path = tmp_path / "missing" / "r.pdf"
    with pytest.raises(OSError, match="could not write the report to"):
        e.report(path, max_diameter=20, step=0.1)
    assert not path.exists()
