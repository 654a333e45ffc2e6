#!/usr/bin/python3
"""Draws docs/fractional-efficiency.png: the fractional efficiency of a
typical unit charged along its length by field and diffusion charging,
beside the window's model of the same unit, against the diameter on a
logarithmic axis. Usage: draw-fractional-efficiency.py ESP-BATCH OUT.png
(needs python3-matplotlib)."""
import json
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

UNIT = ["--length", "8", "--field", "300", "--spacing", "0.15", "--gas-velocity", "1.2", "--kw", "0.5",
        "--gas-temperature", "150", "--viscosity", "air", "--max-diameter", "10", "--step", "0.005",
        "--decimals", "8", "--diameter-decimals", "4", "--format", "json"]
CHARGED = ["--charging", "field+diffusion", "--current-density", "0.1"]


def curve(program, extra):
    doc = json.loads(subprocess.run([program] + UNIT + extra, check=True, capture_output=True, text=True).stdout)
    return [float(r[0]) for r in doc["rows"]], [float(r[5]) for r in doc["rows"]]


def main():
    program, out = sys.argv[1], sys.argv[2]
    fig, ax = plt.subplots(figsize=(7, 4.2), dpi=100)
    d, eta = curve(program, CHARGED)
    low = min(range(len(eta)), key=eta.__getitem__)
    ax.plot(d, eta, label="charged along the unit (--charging field+diffusion --current-density 0.1)")
    ax.plot(*curve(program, []), label="the window's model", linestyle="--")
    ax.plot([d[low]], [eta[low]], "o", color="C0")
    ax.annotate(f"minimum {eta[low]:.3f} at {d[low]:.2f} µm", (d[low], eta[low]), textcoords="offset points",
                xytext=(10, -18))
    ax.set_xscale("log")
    ax.set_xlim(0.02, 10)
    ax.set_ylim(0, 1)
    ax.set_xlabel("particle diameter d, µm")
    ax.set_ylabel("fractional efficiency eta")
    ax.set_title("--length 8 --field 300 --spacing 0.15 --gas-velocity 1.2 --kw 0.5, 150 °C", fontsize=9)
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=8, loc="lower right")
    fig.tight_layout()
    fig.savefig(out)


main()
