#!/usr/bin/env python3
"""Figures of the page in headless Chromium at a phone's viewport, beside the desktop game's
where there is one: the compressed download of a first visit (counted at the server, the
service worker's fetches included), navigation to the first picture and to the menu taking
taps (also with the CPU slowed 4x), frame time with pieces falling at 4x, peak memory (JS heap
plus wasm memory) in a round. The page's figures come twice: with Chromium's GPU process on a
software GPU (compositing as on a phone's GPU) and with none (the canvas read back each frame).
Prints them; it is not a test.
Usage: bench/web.py [SITE_DIR] [NATIVE_BUILD_DIR]   (defaults: build-web/site, build)"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402

SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site"))
NATIVE = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build"))
SERVE = os.path.join(ROOT, "platform", "web", "serve.py")

def serve(count_file):
    process = subprocess.Popen([sys.executable, SERVE, "--root", SITE, "--port", "0", "--count", count_file],
                               stdout=subprocess.PIPE, text=True)
    return process, process.stdout.readline().strip().split(" at ")[1]


def start_up(url, slowdown, gpu):
    browser = cdp.Browser(gpu=gpu)
    try:
        target = browser.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        browser.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        browser.send("Runtime.enable")
        browser.send("Page.enable")
        browser.send("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        if slowdown != 1:
            browser.send("Emulation.setCPUThrottlingRate", {"rate": slowdown})
        browser.send("Page.navigate", {"url": url})
        menu_ms = None
        deadline = time.time() + 60
        while time.time() < deadline:
            now, text = browser.evaluate("[performance.now(), window.candy && window.candy.state()]")
            if text:
                state = json.loads(text)
                if (state.get("menu") or {}).get("panel") == "Menu" and "Play" in state.get("buttons", []):
                    menu_ms = now
                    break
            time.sleep(0.01)
        first_ms = browser.evaluate("window.candy.firstPictureMs()")
        return first_ms, menu_ms
    finally:
        browser.close()


def first_visit_bytes(url, count_file):
    browser = cdp.Browser()
    try:
        browser.open(url)
        browser.wait_for(lambda s: (s.get("menu") or {}).get("panel") == "Menu", what="the menu")
        browser.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
        time.sleep(1)
    finally:
        browser.close()
    with open(count_file) as f:
        return sum(int(line.split()[0]) for line in f)


def start_frame_record(browser):
    """From the round's settled board on, every animation frame's time is kept on the page."""
    browser.wait_for(lambda s: s["screen"] == "MainGame" and s["board"] and
                     all(all(column) for column in s["board"]["cells"]), timeout=60, what="the round's board")
    # The pieces drop in at the start: tapping starts once every piece rests where it lands.
    def places(state):
        return [(cell["x"], cell["y"]) for column in state["board"]["cells"] for cell in column if cell]
    last = None
    deadline = time.time() + 60
    while time.time() < deadline:
        state = browser.state()
        if last is not None and places(state) == places(last) and state["round"]["pending"] == 0:
            break
        last = state
        time.sleep(0.2)
    browser.evaluate("""window.candyFrames = []; (function step(t) { window.candyFrames.push(t);
        if (window.candyFrames.length < 100000) requestAnimationFrame(step); })(performance.now());
        window.candyPeak = 0; setInterval(function () {
          const heap = performance.memory ? performance.memory.usedJSHeapSize : 0;
          const wasm = Module.HEAP8 ? Module.HEAP8.length : (typeof HEAP8 !== 'undefined' ? HEAP8.length : 0);
          window.candyPeak = Math.max(window.candyPeak, heap + wasm); }, 50); true""")


def board_points(browser):
    """Page points of every cell of the board, in a fixed shuffled order."""
    from random import Random
    cells = [(row, col) for row in range(9) for col in range(7)]
    points = [browser.canvas_point(*browser.evaluate("window.candy.cellCentre(%d, %d)" % cell)) for cell in cells]
    Random(1).shuffle(points)
    return points


def tap_for(browser, points, seconds):
    """Taps cells one after another, as a player does, without asking the page for its state
    (a state dump is far dearer than a frame and would be measured as one): most taps land in
    a group, so pieces keep falling."""
    end = time.time() + seconds
    tapped = 0
    while time.time() < end:
        browser.tap(*points[tapped % len(points)])
        tapped += 1
        time.sleep(0.3)


def frame_deltas(browser):
    frames = browser.evaluate("window.candyFrames")
    return sorted(b - a for a, b in zip(frames, frames[1:]))


def percentile(values, fraction):
    return values[min(len(values) - 1, int(len(values) * fraction))] if values else 0


def round_figures(url, gpu, scale=3):
    """Frame times with pieces falling at 4x slowdown, and peak memory through the round, at a
    device pixel ratio of `scale` (the drawing buffer follows it up to 2)."""
    browser = cdp.Browser(scale=scale, gpu=gpu)
    try:
        browser.open(url + "?level=1&seed=42", cpu_slowdown=4)
        start_frame_record(browser)
        points = board_points(browser)
        browser.evaluate("window.candyFrames.length = 0; true")
        tap_for(browser, points, 8)
        deltas = frame_deltas(browser)
        peak = browser.evaluate("window.candyPeak")
        # Frames that missed the next vsync (timer jitter makes one vsync read 16.6-16.8 ms).
        late = sum(1 for d in deltas if d > 1.5 * 1000 / 60)
        return percentile(deltas, 0.95), len(deltas), late, peak
    finally:
        browser.close()


def desktop():
    """The desktop game's figures of the same steps, where it has them."""
    figures = {}
    candy = os.path.join(NATIVE, "candy")
    if not os.path.exists(candy):
        return figures
    shot = tempfile.mktemp(suffix=".png")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    out = subprocess.run([candy, "--screenshot", shot, "--frames", "1"], capture_output=True, text=True, env=env)
    found = re.search(r"first frame after ([0-9.]+) ms", out.stdout + out.stderr)
    if found:
        figures["first"] = float(found.group(1))
    timed = subprocess.run(["/usr/bin/time", "-f", "%M", candy, "--headless", "--level", "1", "--seed", "42",
                            "--frames", "4400"], capture_output=True, text=True)
    try:
        figures["memory"] = int(timed.stderr.strip().splitlines()[-1]) * 1024
    except (ValueError, IndexError):
        pass
    # The menu takes taps once the loading panel has gone: the same number of frames of play.
    dump = tempfile.mktemp(suffix=".jsonl")
    subprocess.run([candy, "--headless", "--seed", "1", "--frames", "600", "--dump-every", "1", "--dump", dump],
                   capture_output=True)
    with open(dump) as f:
        for line in f:
            state = json.loads(line)
            if (state.get("menu") or {}).get("panel") == "Menu" and "Play" in state.get("buttons", []):
                figures["menu"] = state["frame"] * 1000 / 60
                break
    os.remove(dump)
    capture = os.path.join(NATIVE, "bench", "capture_bench")
    if os.path.exists(capture):
        out = subprocess.run([capture, "--benchmark_filter=^DrawnFrame$", "--benchmark_format=json"],
                             capture_output=True, text=True, env=env)
        try:
            run = json.loads(out.stdout)["benchmarks"][0]
            figures["frame"] = run["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1}[run["time_unit"]]
        except (ValueError, KeyError, IndexError):
            pass
    size = os.path.getsize(candy)
    for folder, _, names in os.walk(os.path.join(NATIVE, "assets")):
        size += sum(os.path.getsize(os.path.join(folder, n)) for n in names)
    figures["install"] = size
    return figures


# The two ways headless Chromium composites: with its GPU process on a software GPU, as a
# phone's browser composites on its GPU, and without one, reading the canvas back every frame.
MODES = (("GPU process (SwiftShader)", True), ("no GPU process (--disable-gpu)", False))


def page_figures(url, gpu):
    figures = {"starts": {rate: start_up(url, rate, gpu) for rate in (1, 4)}}
    # The frame at the phone's pixel ratio, and at lower ones: how much of it is filling pixels.
    figures["rounds"] = {scale: round_figures(url, gpu, scale) for scale in (3, 2, 1)}
    return figures


def main():
    count_file = tempfile.mktemp(suffix=".count")
    open(count_file, "w").close()
    server, url = serve(count_file)
    try:
        download = first_visit_bytes(url, count_file)
        pages = [(name, page_figures(url, gpu)) for name, gpu in MODES]
    finally:
        server.terminate()
        server.wait()
    native = desktop()
    mb = 1024 * 1024

    def ms(value):
        return "%7.0f ms" % value if value is not None else "      n/a"

    print("%-50s %12s   %s" % ("page (headless Chromium, 390x844 @3x)", "figure", "desktop window"))
    print("%-50s %9.2f MB   %s" % ("first visit download, compressed (<= 4 MB)", download / mb,
                                    "install %.1f MB uncompressed" % (native["install"] / mb) if "install" in native else "n/a"))
    for name, figures in pages:
        print(name)
        for rate, (first, menu) in figures["starts"].items():
            desk = "first frame %.0f ms (offscreen)" % native["first"] if rate == 1 and "first" in native else ""
            print("%-50s %12s   %s" % ("  navigation to first picture, CPU x%d" % rate, ms(first), desk))
            desk = "menu at %.0f ms of play (loading panel)" % native["menu"] if rate == 1 and "menu" in native else ""
            print("%-50s %12s   %s" % ("  navigation to menu taking taps, CPU x%d" % rate, ms(menu), desk))
        for scale, (p95, frames, late, peak) in figures["rounds"].items():
            title = "  frame time p95, pieces falling, CPU x4" if scale == 3 else "    the same at pixel ratio %d" % scale
            desk = "a drawn round frame %.1f ms (offscreen)" % native["frame"] if scale == 3 and "frame" in native else ""
            print("%-50s %9.1f ms   %-22s %s" % (title, p95, "(%d frames, %d late)" % (frames, late), desk))
        peak = figures["rounds"][3][3]
        print("%-50s %9.1f MB   %s" % ("  peak memory in a round (JS heap + wasm)", peak / mb,
                                        "peak RSS %.1f MB (headless round)" % (native["memory"] / mb) if "memory" in native else ""))


if __name__ == "__main__":
    main()
