#!/usr/bin/env python3
"""Where the page's frame time goes: plays a round with pieces falling in headless Chromium
(CPU slowed as asked), samples the page's main thread and prints the frame times and the
functions that took the most time, by self time and by time below them.

With --build it first builds the page once more with the game's function names kept
(build-web/wasm-profile, site in build-web/site-profile; needs scripts/web run once) and
profiles that. Not a test: a tool for finding what to make cheaper.
Usage: bench/web_profile.py [--build] [--slowdown N] [--seconds S] [--top N] [--gpu] [SITE_DIR]"""
import argparse
import collections
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import cdp  # noqa: E402
import web  # noqa: E402


def build_profiled_site():
    wasm = os.path.join(ROOT, "build-web", "wasm")
    profiled = os.path.join(ROOT, "build-web", "wasm-profile")
    site = os.path.join(ROOT, "build-web", "site-profile")
    with open(os.path.join(wasm, "CMakeCache.txt")) as f:
        cache = dict(line.strip().split("=", 1) for line in f if "=" in line and not line.startswith(("//", "#")))

    def value(name):
        return next(v for k, v in cache.items() if k.split(":")[0] == name)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    if not os.path.exists(os.path.join(profiled, "build.ninja")):
        prefix = value("CMAKE_PREFIX_PATH")
        subprocess.run(["emcmake", "cmake", "-S", ROOT, "-B", profiled, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_FIND_ROOT_PATH=" + prefix,
                        "-DSDL2_DIR=" + prefix + "/lib/cmake/SDL2", "-DCANDY_WEB_ASSETS=" + value("CANDY_WEB_ASSETS"),
                        "-DCANDY_WEB_FONTS=" + value("CANDY_WEB_FONTS"),
                        "-DCANDY_NODE_ASSETS=" + value("CANDY_NODE_ASSETS"), "-DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs"],
                       check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", profiled, "--target", "candy"], check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(ROOT, "platform", "web", "make_site.py"), "--wasm", profiled,
                    "--page", os.path.join(ROOT, "platform", "web", "site"),
                    "--svg-tool", os.path.join(ROOT, "build", "svg_to_png"),
                    "--svg", os.path.join(ROOT, "assets", "sprites", "AppIcon.svg"),
                    "--late", os.path.join(ROOT, "build-web", "page-late"),
                    "--first-picture", os.path.join(ROOT, "build-web", "first-picture.png"), "--out", site],
                   check=True, stdout=subprocess.DEVNULL)
    return site


def profile_round(url, slowdown, seconds, gpu):
    browser = cdp.Browser(scale=3, gpu=gpu)
    try:
        browser.open(url + "?level=1&seed=42", cpu_slowdown=slowdown)
        web.start_frame_record(browser)
        points = web.board_points(browser)
        browser.evaluate("window.candyFrames.length = 0; true")
        browser.send("Profiler.enable")
        browser.send("Profiler.setSamplingInterval", {"interval": 200})
        browser.send("Profiler.start")
        web.tap_for(browser, points, seconds)
        profile = browser.send("Profiler.stop", timeout=120)["profile"]
        return profile, web.frame_deltas(browser)
    finally:
        browser.close()


def tally(profile):
    nodes = {node["id"]: node for node in profile["nodes"]}
    parent = {child: node["id"] for node in profile["nodes"] for child in node.get("children", [])}
    own, below = collections.Counter(), collections.Counter()
    for sample, delta in zip(profile["samples"], profile["timeDeltas"]):
        frame = nodes[sample]["callFrame"]
        own[frame["functionName"] or frame["url"][-30:]] += delta
        seen = set()
        at = sample
        while at in nodes:
            name = nodes[at]["callFrame"]["functionName"]
            if name not in seen:
                below[name] += delta
                seen.add(name)
            at = parent.get(at, -1)
    return own, below, sum(profile["timeDeltas"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", action="store_true")
    parser.add_argument("--slowdown", type=float, default=4)
    parser.add_argument("--seconds", type=float, default=6)
    parser.add_argument("--top", type=int, default=30)
    parser.add_argument("--gpu", action="store_true", help="Chromium's GPU process on its software GPU")
    parser.add_argument("site", nargs="?")
    args = parser.parse_args()
    site = build_profiled_site() if args.build else os.path.abspath(args.site or os.path.join(ROOT, "build-web", "site"))
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "platform", "web", "serve.py"), "--root", site,
                               "--port", "0"], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().strip().split(" at ")[1]
        profile, deltas = profile_round(url, args.slowdown, args.seconds, args.gpu)
    finally:
        server.terminate()
        server.wait()
    print("%d frames at CPU x%g: p50 %.1f ms, p95 %.1f ms" % (len(deltas), args.slowdown, web.percentile(deltas, 0.5),
                                                          web.percentile(deltas, 0.95)))
    own, below, total = tally(profile)
    # Chromium's slowdown suspends the page's thread; those pauses are counted as "(program)".
    print("sampled %.0f ms; names are kept only in a --build profile" % (total / 1000))
    for title, counts in (("self", own), ("with what they call", below)):
        print("--- " + title)
        for name, micros in counts.most_common(args.top):
            print("%8.1f ms %5.1f%%  %s" % (micros / 1000, 100 * micros / total, name[:110]))


if __name__ == "__main__":
    main()
