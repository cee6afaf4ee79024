#!/usr/bin/python3
"""Draws one simulator run from its JSON report (nursery-sim --json) alone.

Top: the wallet over time, with a mark on the time axis for each site built
and each upgrade bought. Middle: visits per minute, happy / angry / unfed.
Bottom: families paid per minute. Nothing is read but the report.

  build/default/nursery-sim --minutes 30 --json > run.json
  scripts/sim_chart.py run.json --out run.png [--size 1600x1000] [--data plotted.json]

--data writes the numbers as they went into the chart (for tests).
"""
import argparse
import json
import sys

import matplotlib

matplotlib.use("Agg")  # no display: the chart goes into a file
import matplotlib.pyplot as plt  # noqa: E402

DPI = 100
HAPPY, ANGRY, UNFED = "#7cc47a", "#e8805f", "#b8b8b8"
SITE, UPGRADE = "#4a78c2", "#b0629e"


def parse_size(text):
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("a size is WIDTHxHEIGHT in pixels, e.g. 1600x1000")
    if w < 200 or h < 200:
        raise argparse.ArgumentTypeError("a chart needs at least 200x200 pixels")
    return w, h


def series(report):
    """What the chart draws, taken from the report alone (minutes on the x axis)."""
    wallet = report["wallet_per_second"]
    visits = report["visits_per_minute"]
    minutes = len(report["families_paid_per_minute"])
    marks = []
    for s in report["sites"]:
        if s["built_at_s"] is not None and s["built_at_s"] > 0:
            marks.append({"kind": "site", "label": s["key"], "minute": s["built_at_s"] / 60})
    for u in report["upgrades"]:
        marks.append({"kind": "upgrade", "label": "%s %d" % (u["key"], u["level"]),
                      "minute": u["at_s"] / 60})
    marks.sort(key=lambda m: m["minute"])
    return {
        "wallet_minutes": [i / 60 for i in range(len(wallet))],
        "wallet": wallet,
        "minute_starts": list(range(minutes)),
        "happy": visits["happy"],
        "angry": visits["angry"],
        "unfed": visits["unfed"],
        "families_paid": report["families_paid_per_minute"],
        "marks": marks,
    }


def draw(report, data, size, out):
    fig, (top, middle, bottom) = plt.subplots(
        3, 1, sharex=True, figsize=(size[0] / DPI, size[1] / DPI), dpi=DPI,
        gridspec_kw={"height_ratios": [3, 2, 1.3]}, layout="constrained")
    minutes = report["simulated_s"] / 60
    fig.suptitle("nursery-sim: seed %d, %.0f simulated minutes" % (report["seed"], minutes))

    top.step(data["wallet_minutes"], data["wallet"], where="post", color="#333333", lw=1.4)
    top.set_ylabel("wallet (banknotes)")
    for axis in (top, middle, bottom):
        for m in data["marks"]:
            axis.axvline(m["minute"], color=SITE if m["kind"] == "site" else UPGRADE,
                         lw=0.9, ls="-" if m["kind"] == "site" else "--", alpha=0.6)
    # Labels above the wallet, staggered so close marks stay readable.
    for i, m in enumerate(data["marks"]):
        top.annotate(m["label"], xy=(m["minute"], 1), xycoords=("data", "axes fraction"),
                     xytext=(2, -10 - 11 * (i % 4)), textcoords="offset points", fontsize=7,
                     color=SITE if m["kind"] == "site" else UPGRADE, va="top")
    top.plot([], [], color=SITE, lw=0.9, label="site built")
    top.plot([], [], color=UPGRADE, lw=0.9, ls="--", label="upgrade bought")
    top.legend(loc="lower left", bbox_to_anchor=(0, 1.0), ncol=2, fontsize=8, frameon=False)
    top.set_ylim(0, max(data["wallet"] + [1]) * 1.08)

    x = [m + 0.5 for m in data["minute_starts"]]
    happy, angry, unfed = data["happy"], data["angry"], data["unfed"]
    middle.bar(x, happy, width=0.8, color=HAPPY, label="happy")
    middle.bar(x, angry, width=0.8, bottom=happy, color=ANGRY, label="angry")
    middle.bar(x, unfed, width=0.8, bottom=[h + a for h, a in zip(happy, angry)], color=UNFED,
               label="unfed")
    middle.set_ylabel("visits per minute")
    most = max([h + a + u for h, a, u in zip(happy, angry, unfed)] + [1])
    middle.set_ylim(0, most * 1.25)
    middle.legend(loc="upper left", ncol=3, fontsize=8)

    bottom.bar(x, data["families_paid"], width=0.8, color="#e2b84a")
    bottom.set_ylabel("families paid\nper minute")
    bottom.set_ylim(0, max(data["families_paid"] + [1]) * 1.2)
    bottom.set_xlabel("simulated minutes")
    bottom.set_xlim(0, max(minutes, 1))
    for axis in (top, middle, bottom):
        axis.grid(axis="y", alpha=0.3)
        axis.yaxis.get_major_locator().set_params(integer=True)
    fig.savefig(out, dpi=DPI)  # no tight box: the file is exactly the size asked for


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("report", help="the JSON report of nursery-sim --json ('-': standard input)")
    ap.add_argument("--out", required=True, help="the PNG to write")
    ap.add_argument("--size", type=parse_size, default=(1600, 1000), help="WIDTHxHEIGHT pixels")
    ap.add_argument("--data", help="also write the plotted numbers here, as JSON")
    args = ap.parse_args()
    try:
        if args.report == "-":
            report = json.load(sys.stdin)
        else:
            with open(args.report) as f:
                report = json.load(f)
        data = series(report)
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.exit("sim_chart: %s is not a simulator report (%s)" % (args.report, e))
    draw(report, data, args.size, args.out)
    if args.data:
        with open(args.data, "w") as f:
            json.dump(data, f)


if __name__ == "__main__":
    main()
