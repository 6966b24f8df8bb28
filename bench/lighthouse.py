#!/usr/bin/env python3
"""The web's standard page audit (Lighthouse, pinned in bench/lighthouse/) on the page as a phone
on a slow mobile network sees it: the site served by `scripts/web --serve`, the audit's mobile
mode (its simulated slow 4G and four times slower CPU), Debian's Chromium. Prints each figure
beside the one measured before the page showed its loading picture at once.
Usage: bench/lighthouse.py [--runs N] [--url URL] [--keep DIR]
(--url audits a site served already; otherwise scripts/web --serve is started on a free port)"""
import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PINNED = os.path.join(ROOT, "bench", "lighthouse")
INSTALLED = os.path.join(ROOT, "build-lighthouse")

# The audit of the page as it was before (one canvas filled in after a 3.3 MB download, the
# viewport forbidding zoom, no description), measured by this benchmark: no largest paint was
# measured, so no score and no blocking time.
BEFORE = {"performance": None, "largest paint (s)": None, "speed index (s)": 5.77,
          "first paint (s)": 0.75, "blocking time (ms)": None,
          "accessibility": 79, "best practices": 100, "SEO": 90, "download (kB)": 3300}
TARGETS = {"performance": ">= 90", "largest paint (s)": "measured", "speed index (s)": "<= 3.4",
           "accessibility": "100", "best practices": "100", "SEO": "100", "download (kB)": "<= 2500"}


def install():
    """The pinned audit in build-lighthouse/ (npm ci, once per change of the lock file)."""
    lock = os.path.join(PINNED, "package-lock.json")
    stamp = os.path.join(INSTALLED, "package-lock.json")
    tool = os.path.join(INSTALLED, "node_modules", ".bin", "lighthouse")
    if os.path.exists(tool) and os.path.exists(stamp) and open(lock).read() == open(stamp).read():
        return tool
    if not shutil.which("npm") or not shutil.which("node"):
        sys.exit("the audit needs Node 18.16 or later and npm: apt-get install nodejs npm")
    os.makedirs(INSTALLED, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copyfile(os.path.join(PINNED, name), os.path.join(INSTALLED, name))
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--loglevel=error"], cwd=INSTALLED, check=True)
    return tool


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def serve():
    """scripts/web --serve on a free port (building what changed first); returns (process, url)."""
    port = free_port()
    process = subprocess.Popen([os.path.join(ROOT, "scripts", "web"), "--serve", str(port)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    url = "http://127.0.0.1:%d/" % port
    deadline = time.time() + 900
    while time.time() < deadline:
        if process.poll() is not None:
            sys.exit("scripts/web --serve stopped (exit %d)" % process.returncode)
        try:
            urllib.request.urlopen(url, timeout=2).read()
            return process, url
        except OSError:
            time.sleep(0.5)
    process.terminate()
    sys.exit("scripts/web --serve did not answer at %s" % url)


def chromium():
    for name in (os.environ.get("CANDY_CHROMIUM", ""), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    sys.exit("no Chromium on PATH: apt-get install chromium")


def audit(tool, url, keep):
    report = os.path.join(keep, "report-%d.json" % time.time_ns())
    # Chromium's GPU process on its software GPU: the canvas is composited as a phone's GPU
    # does, not read back to the page's thread every frame (see bench/web.py).
    flags = ("--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader --no-first-run"
             " --disable-background-networking")
    if os.geteuid() == 0:
        flags += " --no-sandbox"  # Chromium refuses root with its sandbox
    profile = tempfile.mkdtemp(prefix="candy-audit-")
    try:
        subprocess.run([tool, url, "--quiet", "--output=json", "--output-path=" + report,
                        "--only-categories=performance,accessibility,best-practices,seo",
                        "--chrome-flags=%s --user-data-dir=%s" % (flags, profile)],
                       check=True, env=dict(os.environ, CHROME_PATH=chromium()))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    with open(report) as f:
        return json.load(f)


def figures(report):
    categories, audits = report["categories"], report["audits"]

    def score(name):
        value = categories[name]["score"]
        return None if value is None else round(value * 100)

    def seconds(name):
        value = audits[name].get("numericValue")
        return None if value is None or audits[name].get("score") is None else round(value / 1000, 2)

    blocking = audits["total-blocking-time"].get("numericValue")
    weight = audits["total-byte-weight"].get("numericValue")
    return {"performance": score("performance"), "largest paint (s)": seconds("largest-contentful-paint"),
            "speed index (s)": seconds("speed-index"), "first paint (s)": seconds("first-contentful-paint"),
            "blocking time (ms)": None if blocking is None else round(blocking),
            "accessibility": score("accessibility"), "best practices": score("best-practices"),
            "SEO": score("seo"), "download (kB)": None if weight is None else round(weight / 1000)}


def failing(report):
    """The audits of the four categories that lost points, for a figure below its target."""
    names = set()
    for category in ("accessibility", "best-practices", "seo"):
        for ref in report["categories"][category]["auditRefs"]:
            found = report["audits"][ref["id"]]
            if ref["weight"] > 0 and found.get("score") is not None and found["score"] < 1:
                names.add("%s: %s" % (category, found["title"]))
    return sorted(names)


def show(value):
    return "-" if value is None else str(value)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3, help="audits; the median of each figure is shown")
    parser.add_argument("--url", help="a site served already")
    parser.add_argument("--keep", help="folder for the audits' JSON reports (default: a temporary one)")
    args = parser.parse_args()
    tool = install()
    keep = args.keep or tempfile.mkdtemp(prefix="candy-lighthouse-")
    os.makedirs(keep, exist_ok=True)
    server, url = (None, args.url) if args.url else serve()
    try:
        reports = [audit(tool, url, keep) for _ in range(args.runs)]
    finally:
        if server:
            os.killpg(server.pid, 15)
            server.wait(timeout=10)
    runs = [figures(report) for report in reports]
    print("Lighthouse %s, mobile (simulated slow 4G, CPU x4), %s, %d runs (median); load average %.1f"
          " on %d cores (the blocking time grows with it)" % (reports[0]["lighthouseVersion"], url, len(runs),
                                                             os.getloadavg()[0], os.cpu_count()))
    print("%-20s %10s %10s %16s %10s" % ("", "before", "now", "runs' range", "target"))
    for name in runs[0]:
        values = [run[name] for run in runs if run[name] is not None]
        now = statistics.median(values) if values else None
        if now is not None:
            now = round(now, 2) if name.endswith("(s)") else round(now)
        spread = "%s to %s" % (min(values), max(values)) if values else "-"
        print("%-20s %10s %10s %16s %10s" % (name, show(BEFORE.get(name)), show(now), spread, TARGETS.get(name, "")))
    speeds = [report["environment"].get("benchmarkIndex") for report in reports]
    print("the audit's own measure of this machine's speed (benchmarkIndex, 1800 and above counts as"
          " a fast desktop, for which it takes CPU x4): %s" % ", ".join(show(round(v)) for v in speeds if v))
    for line in failing(reports[-1]):
        print("  below 100 in the last run: " + line)
    print("reports in " + keep)


if __name__ == "__main__":
    main()
