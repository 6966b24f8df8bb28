#!/usr/bin/env python3
"""The desktop game against the score service, as processes on loopback ports: a round started
from the shop is ranked, its record verified and on the level's board with the score the game
showed, the leaderboard button's report opens the board view; and a service that is not there
or never answers leaves the game as it is without one.

usage: score_client_test.py BUILD_DIR SCENARIO   (SCENARIO: ranked, absent)
"""
import json
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import urllib.request

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build"
CANDY = os.path.join(BUILD, "candy")
BOARD = os.path.join(BUILD, "candy-board")
ASSETS = os.path.join(BUILD, "assets")
LEVEL_ONE_STEPS = 4400  # level 1's 60 s with the intro, countdown and result panel, and a margin


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Started:
    """What a scenario starts, stopped by its own process id at the end."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="candy-score-client-")

    def board(self):
        process = subprocess.Popen([BOARD, "--listen", "127.0.0.1:0", "--assets", ASSETS, "--workers", "2",
                                    "--store", "sqlite:" + os.path.join(self.folder, "board.sqlite")],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, stdin=subprocess.DEVNULL)
        self.processes.append(process)
        line = process.stdout.readline()
        check("listening on " in line, "candy-board did not start: " + line)
        threading.Thread(target=process.stdout.read, daemon=True).start()  # keeps its pipe from filling
        return line.split("listening on ")[1].strip().rstrip("/")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def script(folder, lines):
    path = os.path.join(folder, "script-%d" % len(os.listdir(folder)))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def candy(arguments, timeout):
    run = subprocess.run([CANDY, "--headless"] + arguments, capture_output=True, text=True, timeout=timeout)
    check(run.returncode == 0, "candy exited with %d: %s" % (run.returncode, run.stderr[-2000:]))
    return run.stderr + run.stdout


def get(url):
    with urllib.request.urlopen(url, timeout=5) as answer:
        return json.loads(answer.read())


def ranked(started):
    service = started.board()
    data = os.path.join(started.folder, "data")
    record = os.path.join(started.folder, "round.json")
    dump = os.path.join(started.folder, "dump.json")
    taps = ["%d tap %d %d" % (700 + 50 * i, i % 9, (3 * i) % 7) for i in range(70)]
    end = LEVEL_ONE_STEPS
    lines = ["200 click Play", "230 click Level1", "260 click ShopPlay"] + taps + [
        "%d click Cancel" % end, "%d click Leaderboard" % (end + 120)]
    log = candy(["--frames", str(end + 200), "--score-service", service, "--data-dir", data, "--record", record,
                 "--dump", dump, "--script", script(started.folder, lines)], timeout=LEVEL_ONE_STEPS / 60 + 60)
    with open(record) as f:
        result = json.load(f)["result"]
    shown = result["score"]
    check("score service: ranked round " in log, "the shop's round was not ranked:\n" + log[-3000:])
    check("verified: score %d," % shown in log, "the service did not verify the score %d the game showed:\n%s" % (shown, log[-3000:]))
    board = get(service + "/api/v1/boards/level-1")
    check([e["score"] for e in board["entries"]] == [shown], "level 1's board: %s, not the score %d" % (board, shown))
    secret = json.load(open(os.path.join(data, "score-player.json")))["secret"]
    check(secret not in log, "the player's secret is in the log")
    check(stat.S_IMODE(os.stat(os.path.join(data, "score-player.json")).st_mode) == 0o600, "the secret is readable by others")
    check(json.load(open(os.path.join(data, "score-pending.json"))) == [], "an answered result is still kept")
    # The leaderboard button: signed in already (the ranked round made the player), it reports,
    # and the service's board view opens in the browser.
    state = json.load(open(dump))
    best = 1 if result["completed"] else 0
    check(state["services"]["leaderboard"]["reports"] == [{"score": best, "board": "xxxxxxxxxxxxxx"}], str(state["services"]))
    check(get(service + "/api/v1/boards/best")["entries"][0]["score"] == best, "the best-level board does not show %d" % best)
    check(service + "/board.html?level=1" in state["services"]["links"], "no board view opened: %s" % state["services"]["links"])


def silent_server():
    """A port that takes connections and never answers (a service hung or far away)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []
    threading.Thread(target=lambda: [held.append(listener.accept()) for _ in iter(int, 1)], daemon=True).start()
    return "http://127.0.0.1:%d" % listener.getsockname()[1]


def closed_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return "http://127.0.0.1:%d" % port


def absent(started):
    # Two presses of the leaderboard button a second and a half apart, then a round from the
    # shop: with no service, one that refuses connections and one that never answers, the game
    # shows the same frames; where the connection is refused the stand-in signs in as it does
    # with no service (a silent one is given up after its time-out, later than these frames).
    lines = ["120 click Leaderboard", "210 click Leaderboard", "240 click Play", "270 click Level1", "300 click ShopPlay"]
    frames = [290, 300, 383, 384, 385, 386, 420, 480]
    seen = {}
    for name, extra in [("none", []), ("refused", ["--score-service", closed_port()]), ("silent", ["--score-service", silent_server()])]:
        dump = os.path.join(started.folder, name + ".jsonl")
        candy(["--frames", "480", "--seed", "11", "--dump", dump, "--dump-at", ",".join(map(str, frames)),
               "--script", script(started.folder, lines)] + extra, timeout=60)
        states = [json.loads(line) for line in open(dump)]
        seen[name] = [(s["frame"], s["screen"], s["board"], s["menu"], s["round"],
                       s["services"]["leaderboard"] if name != "silent" else None) for s in states]
    check(seen["none"][-1][1] == "MainGame", "the round did not start")
    for name in ("refused", "silent"):
        for without, with_service in zip(seen["none"], seen[name]):
            if name == "silent":
                without = without[:-1] + (None,)
            check(without == with_service, "%s service: frame %d differs from a game without one:\n%s\n%s" % (
                name, without[0], str(without)[:400], str(with_service)[:400]))


def main():
    scenario = sys.argv[2]
    started = Started()
    try:
        {"ranked": ranked, "absent": absent}[scenario](started)
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    finally:
        started.stop()
    print("ok:", scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
