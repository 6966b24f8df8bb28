#!/usr/bin/env python3
"""Writes the level table with the people's win rates and the star lines into README.md, between
its level table markers, from docs/difficulty.tsv and assets/levels.xml."""
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
START, END = "<!-- level table: written from docs/difficulty.tsv -->", "<!-- end of level table -->"


def main():
    rates, levels = {}, {}
    with open(os.path.join(ROOT, "docs", "difficulty.tsv")) as table:
        for line in table:
            if line[:1].isdigit():
                f = line.rstrip("\n").split("\t")
                rates[(int(f[0]), f[4])] = float(f[7])
                levels[int(f[0])] = (f[1], f[2], f[3])
    with open(os.path.join(ROOT, "assets", "levels.xml")) as xml:
        stars = {int(n): (a, b) for n, a, b in
                 re.findall(r'<level number="(\d+)"[^>]*star2="(\d+)" star3="(\d+)"', xml.read())}
    rows = ["| level | mission | time | target | casual | engaged | expert | mission bot | star2 | star3 |",
            "|---:|---|---:|---|---:|---:|---:|---:|---:|---:|"]
    for level in sorted(levels):
        mission, seconds, target = levels[level]
        cells = ["%.0f %%" % (100 * rates.get((level, bot), 0)) for bot in ("casual", "engaged", "expert", "mission")]
        star2, star3 = stars.get(level, ("-", "-"))
        bold = "**%d**" % level if level % 5 == 0 else str(level)
        rows.append("| %s | %s | %s s | %s | %s | %s | %s |" % (bold, mission, seconds, target, " | ".join(cells), star2, star3))
    path = os.path.join(ROOT, "README.md")
    with open(path) as readme:
        text = readme.read()
    begin, end = text.index(START) + len(START), text.index(END)
    with open(path, "w") as readme:
        readme.write(text[:begin] + "\n" + "\n".join(rows) + "\n" + text[end:])


if __name__ == "__main__":
    main()
