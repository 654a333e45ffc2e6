"""Checks the example notebook, once executed, against esp-batch.

Usage: check_notebook.py EXECUTED.ipynb (esp-batch from ESP_BATCH). The
notebook prints its answers as "name: value" lines; each is compared with
what esp-batch gives for the same lab points and inputs, written out here
by hand, and both plots must have been drawn.
"""

import json
import os
import subprocess
import sys
import tempfile

import nbformat

ESP_BATCH = os.environ.get("ESP_BATCH", "esp-batch")
UNIT = ["--field", "350", "--spacing", "0.2", "--viscosity", "2.4", "--gas-velocity", "1.1"]
LAB = "1,0.08\n2,0.22\n5,0.50\n10,0.76\n20,0.93\n40,0.99\n"


def batch_json(args):
    done = subprocess.run([ESP_BATCH, *args, "--format", "json"], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"esp-batch {' '.join(args)}: status {done.returncode}: {done.stderr}")
    return json.loads(done.stdout)


def printed(notebook):
    lines, images = {}, 0
    for cell in notebook.cells:
        for output in cell.get("outputs", []):
            if output.get("output_type") == "error":
                sys.exit(f"the notebook raised {output['ename']}: {output['evalue']}")
            if output.get("name") == "stdout":
                for line in output["text"].splitlines():
                    name, _, value = line.partition(": ")
                    lines[name] = value
            images += "image/png" in output.get("data", {})
    return lines, images


def main():
    lines, images = printed(nbformat.read(sys.argv[1], as_version=4))
    failures = []

    def check(name, got, want):
        status = "ok" if got == want else "DIFFERS"
        print(f"{name}: notebook {got}, esp-batch {want}: {status}")
        if got != want:
            failures.append(name)

    with tempfile.TemporaryDirectory() as folder:
        lab = os.path.join(folder, "lab.csv")
        with open(lab, "w", encoding="utf-8") as f:
            f.write(LAB)
        fit = batch_json(["--size-analysis", lab])["fit"]
        check("median", lines.get("median", "").split(" ")[0], fit["median_text"])
        check("sigma", lines.get("sigma", "").split(" ")[0], fit["sigma_text"])

        limit = ["--inlet", "30", "--limit", "50"]
        solved = batch_json(["--size-analysis", lab, *UNIT, "--solve", "length", *limit, "--converge"])
        check("length", lines.get("length"), f"{solved['value']} m")
        check("total at that length", lines.get("total at that length"), solved["total"])
        check("outlet", lines.get("outlet"), repr(solved["outlet"]))
        check("verdict", lines.get("verdict"), solved["verdict"])

        length = ["--length", solved["value"]]
        run = batch_json(["--size-analysis", lab, *UNIT, *length, *limit, "--converge"])
        check("total", lines.get("total", "").split(" ")[0], repr(run["total_value"]))

        c = run["converged"]
        settings = ["--max-diameter", c["max_diameter"], "--step", c["step"], "--tolerance", c["tolerance"]]
        mc = batch_json(["--size-analysis", lab, *UNIT, *length, *limit, *settings, "--vary", "kw=uniform:0.45:0.55",
                         "--vary", "gas-velocity=normal:1.1:0.05", "--samples", "300", "--seed", "1"])["uncertainty"]
        check("probability of meeting the limit", lines.get("probability of meeting the limit"),
              repr(float(mc["meets_probability"])))
        check("outlet p95", lines.get("outlet p95"), repr(float(mc["outlet"]["p95"])))
    print(f"plots drawn: {images} of 2")
    if images != 2:
        failures.append("plots")
    if failures:
        sys.exit(f"{len(failures)} of the notebook's answers differ from esp-batch's")


if __name__ == "__main__":
    main()
