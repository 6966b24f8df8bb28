#!/usr/bin/env python3
"""Reads the window soak's view of the game: the newest state object of a dump the game is
still appending to (JSON Lines; a line being written is skipped).

Usage: soak_state.py DUMP button WIDTH HEIGHT NAME...   window pixels of the first named button
                                                       a tap would press now (the canvas is
                                                       letterboxed into a WIDTH x HEIGHT window)
       soak_state.py DUMP round                        "FRAME SCREEN OVER TIMEPLAY" of the round
Exits 1 when the dump holds no state yet, or no such button is pressable.
"""
import json
import sys

CANVAS_WIDTH, CANVAS_HEIGHT = 480, 800


def newest_state(path):
    with open(path, encoding="utf-8", errors="replace") as dump:
        lines = dump.read().splitlines()
    for line in reversed(lines):
        try:
            return json.loads(line)
        except ValueError:
            continue
    return None


def button(state, width, height, names):
    centres = state.get("buttonCentres", {})
    for name in names:
        if name in centres:
            x, y = centres[name]
            scale = min(width / CANVAS_WIDTH, height / CANVAS_HEIGHT)
            left = (width - CANVAS_WIDTH * scale) / 2
            top = (height - CANVAS_HEIGHT * scale) / 2
            print(name, round(left + x * scale), round(top + y * scale))
            return 0
    return 1


def round_state(state):
    played = state.get("round") or {}
    over = "over" if played.get("isGameOver") else "running"
    timeplay = played.get("timeplay")
    print(state["frame"], state["screen"], over, "none" if timeplay is None else timeplay)
    return 0


def main():
    state = newest_state(sys.argv[1])
    if state is None:
        return 1
    if sys.argv[2] == "button":
        return button(state, int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:])
    if sys.argv[2] == "round":
        return round_state(state)
    print("unknown question " + sys.argv[2], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
