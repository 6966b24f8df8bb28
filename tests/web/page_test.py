#!/usr/bin/env python3
"""The page in headless Chromium at a phone's viewport, the site served on 127.0.0.1: it loads
and shows the menu; a journey by touch (menu, map, shop, a round, its result); the back
gesture on the map; progress kept across a browser restart; a reload with the server gone; the
round's picture against the desktop game's offscreen picture of the same moment; a hidden page;
a first visit (the loading picture first, the sounds after the game, packed copies, no zoom);
the score service's board view, a ranked round of today on its boards, and Watch; a phone held
sideways asked to turn, a tall phone's bands in the game's sky and grass.
Usage: page_test.py SITE_DIR [TEST...]   (the desktop game: CANDY_NATIVE, else build/candy; with no
TEST named, the test classes run side by side)"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SITE = None
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVE = os.path.join(ROOT, "platform", "web", "serve.py")
NATIVE = os.environ.get("CANDY_NATIVE", os.path.join(ROOT, "build", "candy"))
BOARD = os.environ.get("CANDY_BOARD_EXE", os.path.join(os.path.dirname(NATIVE), "candy-board"))


def read_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, packed = 8, b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
            assert depth == 8 and colour in (2, 6) and not interlace, "unexpected PNG kind"
        elif kind == b"IDAT":
            packed += body
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(packed), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(b for j, b in enumerate(line) if j % 4 != 3))
    return width, height, rows


class Server:
    def __init__(self, count_file=None, root=None):
        args = [sys.executable, SERVE, "--root", root or SITE, "--port", "0"] + (["--count", count_file] if count_file else [])
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.url = line.strip().split(" at ")[1]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


# The quiet screen the page shows once the game is left: "flex" while shown, "none" in play.
QUIT_SCREEN_DISPLAY = "getComputedStyle(document.getElementById('quit')).display"


def menu_panel(state):
    return (state.get("menu") or {}).get("panel")


class BrowserCase(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        self.profile = tempfile.mkdtemp(prefix="candy-profile-")
        self.browsers = []

    def tearDown(self):
        for browser in self.browsers:
            browser.close()
        self.server.stop()
        shutil.rmtree(self.profile, ignore_errors=True)

    def browser(self, query="", first_script=None):
        browser = cdp.Browser(profile=self.profile)
        self.browsers.append(browser)
        browser.open(self.server.url + query, first_script=first_script)
        return browser

    def close(self, browser):
        browser.close()
        self.browsers.remove(browser)

    def tap_button(self, browser, name, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            centre = browser.evaluate("window.candy.buttonCentre(%s)" % json.dumps(name))
            if centre:
                browser.tap(*browser.canvas_point(*centre))
                return
            time.sleep(0.05)
        self.fail("no button %s to tap; buttons: %s" % (name, browser.state().get("buttons")))

    def menu_with_the_site_kept(self, browser):
        """The menu of a first visit, once the worker is active: it has the whole site then."""
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        browser.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)

    def reload_to_the_menu(self, browser, what):
        """The page loaded again, past the browser's own cache, up to its menu."""
        browser.send("Page.reload", {"ignoreCache": True})
        time.sleep(0.5)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", timeout=20, what=what)

    def back_to_the_quit_screen(self, browser):
        """Back twice from the menu, then up to 10 s for the quiet screen: its display ("flex" when shown)."""
        browser.evaluate("history.back()")
        time.sleep(0.5)
        browser.evaluate("history.back()")
        deadline = time.time() + 10
        while time.time() < deadline and browser.evaluate(QUIT_SCREEN_DISPLAY) != "flex":
            time.sleep(0.1)
        return browser.evaluate(QUIT_SCREEN_DISPLAY)

    def open_map(self, browser):
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.tap_button(browser, "Play")
        return browser.wait_for(lambda s: menu_panel(s) == "Map", what="the map")


class PageTest(BrowserCase):
    # Counts the draw calls the page makes in WebGL.
    COUNT_DRAWS = """window.candyDraws = 0;
        [window.WebGLRenderingContext, window.WebGL2RenderingContext].forEach(function (kind) {
          if (!kind) return;
          ['drawArrays', 'drawElements'].forEach(function (name) {
            const draw = kind.prototype[name];
            kind.prototype[name] = function () { window.candyDraws++; return draw.apply(this, arguments); };
          });
        });"""

    def test_the_page_loads_and_shows_the_menu(self):
        browser = self.browser(first_script=self.COUNT_DRAWS)
        state = browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        # At rest the page draws nothing: a picture that did not change is not drawn again.
        self.assertGreater(browser.evaluate("window.candyDraws"), 0)
        time.sleep(1)
        before = browser.evaluate("window.candyDraws")
        time.sleep(1.5)
        self.assertEqual(browser.evaluate("window.candyDraws"), before)
        self.assertEqual(state["screen"], "Map")
        self.assertIn("Play", state["buttons"])
        # The canvas is drawn at the device's pixel ratio, up to two drawing pixels a page pixel
        # (the phone here has 3); on this tall phone it spans the width at the game's 3:5, the
        # page's sky and grass above and below it. The page itself never scrolls.
        size = browser.evaluate("[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio,"
                                " document.scrollingElement.scrollHeight]")
        self.assertEqual(size[4], 3)
        self.assertEqual((size[0], size[1]), (size[2] * 2, round(size[2] * 5 / 3) * 2))
        self.assertLessEqual(size[5], size[3])

    def test_the_back_gesture_on_the_map_goes_to_the_menu(self):
        browser = self.browser()
        self.open_map(browser)
        browser.evaluate("history.back()")
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu after going back")
        # Still the game's page, ready for another back.
        self.assertEqual(browser.evaluate("location.pathname"), "/")
        self.assertEqual(browser.evaluate("history.state && history.state.candy"), "game")


class JourneyTest(BrowserCase):
    """The whole journey in a class of its own: its minute of play runs beside the others."""

    def test_a_journey_by_touch(self):
        browser = self.browser("?seed=42")
        self.open_map(browser)
        self.tap_button(browser, "Level1")
        state = browser.wait_for(lambda s: menu_panel(s) == "Shop", what="the shop")
        gold = state["GameData"]["Gold"]
        self.tap_button(browser, "BuyX2")
        state = browser.wait_for(lambda s: s["GameData"]["Gold"] < gold, what="the doubler bought")
        self.tap_button(browser, "ShopPlay")
        browser.wait_for(lambda s: s["screen"] == "MainGame" and s["board"] and s["round"]["timeplay"],
                         timeout=30, what="the round")
        # Taps on groups: a cell of the largest group of one kind, once the board is still.
        eaten = 0
        for _ in range(10):
            state = self.still_board(browser)
            cell = self.a_cell_of_a_group(state["board"])
            if not cell:
                continue
            before = state["GameData"]["Score"]
            browser.tap(*self.cell_point(browser, cell))
            try:
                browser.wait_for(lambda s: s["GameData"]["Score"] > before, timeout=15, what="a group eaten")
                eaten += 1
            except TimeoutError:
                pass
            if eaten == 3:
                break
        self.assertEqual(eaten, 3)
        # Back in a round pauses it, as the phone's back key does.
        browser.evaluate("history.back()")
        browser.wait_for(lambda s: s["round"]["isPause"], what="the pause")
        self.tap_button(browser, "Resume")
        browser.wait_for(lambda s: not s["round"]["isPause"], what="the round resumed")
        # The round runs on the page's own clock to its end (a minute): the result panel, then
        # back to the map as a player goes, through Next after a win or the menu after a loss.
        state = browser.wait_for(lambda s: s["round"]["isGameOver"] and "Cancel" in s["buttons"], timeout=150,
                                 what="the result panel")
        self.assertIn(state["round"]["result"], ("Level 1  completed", "Level 1  failed"))
        if "Next" in state["buttons"]:
            self.tap_button(browser, "Next")
        else:
            self.tap_button(browser, "Cancel")
            browser.wait_for(lambda s: s["screen"] == "Map" and menu_panel(s) == "Menu", timeout=30,
                             what="the menu after the round")
            self.tap_button(browser, "Play")
        state = browser.wait_for(lambda s: s["screen"] == "Map" and menu_panel(s) == "Map", timeout=30,
                                 what="the map after the round")
        self.assertIn("Level1", state["buttons"])

    @staticmethod
    def still_board(browser):
        def places(state):
            return [(c["x"], c["y"]) if c else None for column in state["board"]["cells"] for c in column]
        last = browser.state()
        for _ in range(60):
            time.sleep(0.1)
            state = browser.state()
            if places(state) == places(last) and state["round"]["pending"] == 0:
                return state
            last = state
        return last

    @staticmethod
    def cell_point(browser, cell):
        return browser.canvas_point(*browser.evaluate("window.candy.cellCentre(%d, %d)" % (cell["row"], cell["col"])))

    @staticmethod
    def a_cell_of_a_group(board):
        cells = {(c["row"], c["col"]): c for column in board["cells"] for c in column if c}
        seen = set()
        best = None
        for start, cell in cells.items():
            if start in seen:
                continue
            group, todo = [], [start]
            seen.add(start)
            while todo:
                here = todo.pop()
                group.append(here)
                for dr in (-1, 0, 1):
                    for dc in (-1, 0, 1):
                        near = (here[0] + dr, here[1] + dc)
                        if near in cells and near not in seen and cells[near]["kind"] == cell["kind"]:
                            seen.add(near)
                            todo.append(near)
            if len(group) >= 3 and (not best or len(group) > len(best)):
                best = group
        return cells[best[0]] if best else None


class RoundRecordTest(BrowserCase):
    """A round played by touch on the page is the round its record plays again natively: the
    record window.candy.lastRound() keeps, replayed by the desktop game (candy --replay), gives
    the same score, counts and outcome."""

    def test_the_pages_round_replays_natively(self):
        browser = self.browser("?level=1&seed=7")
        browser.wait_for(lambda s: s["screen"] == "MainGame" and s["board"] and s["round"]["timeplay"],
                         timeout=30, what="the round")
        self.assertIsNone(browser.evaluate("window.candy.lastRound()"))
        for _ in range(6):
            cell = JourneyTest.a_cell_of_a_group(JourneyTest.still_board(browser)["board"])
            if cell:
                browser.tap(*JourneyTest.cell_point(browser, cell))
        deadline = time.time() + 150
        record = None
        while record is None and time.time() < deadline:
            time.sleep(0.5)
            record = browser.evaluate("window.candy.lastRound()")
        self.assertIsNotNone(record, "no round record within 150 s")
        played = json.loads(record)
        self.assertGreater(sum(1 for step in played["inputs"] if step[1] == "press"), 0)
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as file:
            file.write(record)
        try:
            replay = subprocess.run([NATIVE, "--replay", file.name], capture_output=True, text=True, timeout=60)
        finally:
            os.unlink(file.name)
        self.assertEqual(replay.returncode, 0, "the page's result %s; %s" % (played["result"], replay.stderr))


class PictureTest(BrowserCase):
    """The page draws the round as the desktop game's offscreen renderer does, allowing for the
    antialiasing of WebGL against SDL's software renderer."""

    # Level 2, seed 42: the board has settled by frame 400 and the idle hint starts at frame
    # 580, so from 440 to 500 the picture is still but for the clock, which reads 58.
    NATIVE_FRAME, LEVEL, SEED, CLOCK = 460, 2, 42, 58

    def test_the_round_looks_as_on_the_desktop(self):
        if not os.path.exists(NATIVE):
            self.skipTest("no desktop build at %s" % NATIVE)
        native_png = os.path.join(self.profile, "native.png")
        subprocess.run([NATIVE, "--screenshot", native_png, "--frames", str(self.NATIVE_FRAME), "--level",
                        str(self.LEVEL), "--seed", str(self.SEED)], check=True, capture_output=True,
                       env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
        with open(native_png, "rb") as f:
            native = read_png(f.read())
        # A viewport the canvas's own size at one pixel a page pixel: the screenshot is the canvas.
        browser = cdp.Browser(profile=self.profile, width=480, height=800, scale=1)
        self.browsers.append(browser)
        browser.open(self.server.url + "?level=%d&seed=%d" % (self.LEVEL, self.SEED))

        def the_moment(state):
            return (state["screen"] == "MainGame" and state["board"] and state["round"]["timeplay"] == self.CLOCK
                    and state["round"]["hint"] is None and state["round"]["pending"] == 0)
        browser.wait_for(the_moment, timeout=40, what="the still board at %d s" % self.CLOCK)
        shot = base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png"})["data"])
        self.assertTrue(the_moment(browser.state()), "the round moved on during the screenshot")
        page = read_png(shot)
        self.assertEqual(page[:2], native[:2])
        differences = [abs(a - b) for page_row, native_row in zip(page[2], native[2])
                       for a, b in zip(page_row, native_row)]
        mean = sum(differences) / len(differences)
        pixels = [max(differences[i:i + 3]) for i in range(0, len(differences), 3)]
        close = sum(1 for d in pixels if d <= 32) / len(pixels)
        self.assertLess(mean, 2.0, "mean difference per channel")
        self.assertGreater(close, 0.995, "share of pixels within 32 of the desktop's")


class HiddenPageTest(BrowserCase):
    def test_a_hidden_page_does_not_run_and_plays_no_sound(self):
        browser = self.browser("?level=1&seed=7")
        browser.wait_for(lambda s: s["screen"] == "MainGame" and s["round"]["timeplay"], timeout=30, what="the round")
        # A touch lets the sound start, as on a phone.
        browser.tap(*browser.canvas_point(240, 790))
        sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        self.wait_until(lambda: browser.evaluate(sound) == "running", "the sound running")
        # Another tab in front hides this one.
        other = browser.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.wait_until(lambda: browser.evaluate("document.visibilityState") == "hidden", "the page hidden")
        self.wait_until(lambda: browser.evaluate(sound) == "suspended", "the sound suspended")
        frame, clock = browser.state()["frame"], browser.state()["round"]["timeplay"]
        time.sleep(1.5)
        state = browser.state()
        self.assertEqual((state["frame"], state["round"]["timeplay"]), (frame, clock))
        # Back in front: the game and its sound carry on.
        browser.send("Target.activateTarget", {"targetId": self.browser_target(browser)}, session=False)
        browser.send("Target.closeTarget", {"targetId": other}, session=False)
        self.wait_until(lambda: browser.evaluate("document.visibilityState") == "visible", "the page shown")
        browser.wait_for(lambda s: s["frame"] > frame, what="frames again")
        self.wait_until(lambda: browser.evaluate(sound) == "running", "the sound running again")

    @staticmethod
    def browser_target(browser):
        infos = browser.send("Target.getTargets", session=False)["targetInfos"]
        return next(t["targetId"] for t in infos if t["type"] == "page" and t["url"].startswith("http"))

    def wait_until(self, condition, what, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.05)
        self.fail("waited %gs for %s" % (timeout, what))


class QuitTest(BrowserCase):
    def test_quitting_shows_a_quiet_screen_whose_button_starts_again(self):
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.assertEqual(self.back_to_the_quit_screen(browser), "flex")
        self.assertEqual(browser.evaluate("getComputedStyle(canvas).display"), "none")
        x, y = browser.evaluate("(function () { var r = document.getElementById('again').getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        browser.tap(x, y)
        browser.wait_for(lambda s: menu_panel(s) == "Menu" and browser.evaluate(QUIT_SCREEN_DISPLAY) == "none",
                         what="the game started again")


class ShareTest(BrowserCase):
    def test_share_downloads_the_picture_where_the_browser_cannot_share_files(self):
        downloads = tempfile.mkdtemp(prefix="candy-downloads-")
        browser = self.browser("?level=1&seed=3")
        browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads}, session=False)
        browser.wait_for(lambda s: s["screen"] == "MainGame" and s["round"]["timeplay"], timeout=30, what="the round")
        self.tap_button(browser, "Screenshot")
        self.tap_button(browser, "ShareScreenshot")
        browser.wait_for(lambda s: s["services"]["screenshot"]["saved"], what="the picture saved")
        deadline = time.time() + 10
        while time.time() < deadline and not os.path.exists(os.path.join(downloads, "candy-harvest-1.png")):
            time.sleep(0.1)
        with open(os.path.join(downloads, "candy-harvest-1.png"), "rb") as picture:
            self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertIn("pictures: saved", " ".join(browser.console))
        self.assertTrue(any("your downloads (candy-harvest-1.png)" in line for line in browser.console), browser.console)
        shutil.rmtree(downloads, ignore_errors=True)


class OfflineTest(BrowserCase):
    def test_after_one_visit_the_game_starts_with_the_network_gone(self):
        browser = self.browser()
        self.menu_with_the_site_kept(browser)
        self.server.stop()
        self.reload_to_the_menu(browser, "the menu with no server")
        self.server = Server()  # for tearDown


class ProgressTest(BrowserCase):
    """Progress lives in the browser's IndexedDB and lasts from the moment the game saved it."""

    def buy_the_doubler(self, browser):
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.tap_button(browser, "Play")
        browser.wait_for(lambda s: menu_panel(s) == "Map", what="the map")
        self.tap_button(browser, "Level1")
        gold = browser.wait_for(lambda s: menu_panel(s) == "Shop", what="the shop")["store"]["Gold"]
        self.tap_button(browser, "BuyX2")
        return browser.wait_for(lambda s: s["store"]["Gold"] < gold, timeout=15, what="the purchase")["store"]["Gold"]

    def gold_after_restart(self):
        browser = self.browser()
        return browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu again")["store"]["Gold"]

    def test_progress_survives_a_browser_restart(self):
        browser = self.browser()
        gold = self.buy_the_doubler(browser)
        browser.evaluate("window.candy.saved()", await_promise=True)
        self.close(browser)
        self.assertEqual(self.gold_after_restart(), gold)

    def test_a_purchase_survives_the_browser_closed_at_once(self):
        browser = self.browser()
        gold = self.buy_the_doubler(browser)
        # Closed as soon as the purchase shows (well within 100 ms of it).
        self.close(browser)
        self.assertEqual(self.gold_after_restart(), gold)


class PhoneShapeTest(BrowserCase):
    """A phone held sideways is asked to be turned (by the page, outside the canvas); a tall phone
    shows the game's sky above the canvas and its grass below, not black bars."""

    SKY, GRASS = (0x86, 0xcf, 0xfb), (0x58, 0xb9, 0x4e)

    def open_at(self, width, height, mobile=True):
        browser = cdp.Browser(profile=self.profile, width=width, height=height, scale=1, mobile=mobile)
        self.browsers.append(browser)
        browser.open(self.server.url)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", timeout=30, what="the menu")
        return browser

    def note_shown(self, browser):
        return browser.evaluate("(function () { var n = document.getElementById('turn');"
                                " return n && getComputedStyle(n).display !== 'none' ? n.textContent : null; })()")

    def test_a_phone_held_sideways_is_asked_to_turn(self):
        browser = self.open_at(844, 390)
        note = self.note_shown(browser)
        self.assertIsNotNone(note, "no note on a phone in landscape")
        self.assertIn("Turn your phone upright", note)
        covers = browser.evaluate("(function () { var r = document.getElementById('turn').getBoundingClientRect();"
                                  " return r.width >= innerWidth && r.height >= innerHeight; })()")
        self.assertTrue(covers, "the note does not cover the tiny game")
        self.close(browser)
        upright = self.open_at(390, 844)
        self.assertIsNone(self.note_shown(upright), "the note shows on a phone held upright")

    def test_a_tall_phone_shows_sky_above_and_grass_below_the_canvas(self):
        browser = self.open_at(390, 844)
        page = read_png(base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png"})["data"]))
        width, height, rows = page
        # The canvas is 390 x 650 in the middle: 97 rows of band above it and below it.
        def pixel(x, y):
            return tuple(rows[y][3 * x:3 * x + 3])
        for x in (5, width // 2, width - 5):
            for y, want, where in ((3, self.SKY, "above"), (height - 4, self.GRASS, "below")):
                got = pixel(x, y)
                self.assertLess(sum(abs(a - b) for a, b in zip(got, want)), 24,
                                "the band %s the canvas at %d,%d is %s, not %s" % (where, x, y, got, want))


class FirstVisitTest(BrowserCase):
    """A first visit on a slow network: the loading picture before the game, the game before its
    sounds, the files in their packed copies, and a page that does not zoom."""

    def hold(self, browser, parts):
        """Holds back every request whose address holds one of `parts` until released."""
        browser.send("Fetch.enable", {"patterns": [{"urlPattern": "*" + part + "*"} for part in parts]})

    def release(self, browser, request, still_held):
        """Lets a held request go on, and holds from now on only what `still_held` names."""
        browser.send("Fetch.continueRequest", {"requestId": request})
        if still_held:
            self.hold(browser, still_held)
        else:
            browser.send("Fetch.disable")

    def held_request(self, browser, part, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for event in browser.events:
                if event.get("method") == "Fetch.requestPaused" and part in event["params"]["request"]["url"]:
                    browser.events.remove(event)
                    return event["params"]["requestId"]
            browser.evaluate("1")  # reads what the browser sent meanwhile
            time.sleep(0.05)
        self.fail("no request for %s was made" % part)

    def centre_colour(self, browser):
        """The mean colour of the middle of the screen (the loading panel is pink, a bare page black)."""
        shot = base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png", "clip": {
            "x": 95, "y": 300, "width": 200, "height": 200, "scale": 1}})["data"])
        _, _, rows = read_png(shot)
        pixels = [row[i:i + 3] for row in rows for i in range(0, len(row), 3)]
        return [sum(p[c] for p in pixels) / len(pixels) for c in range(3)]

    def test_the_loading_picture_comes_first_and_the_game_starts_before_its_sounds(self):
        browser = cdp.Browser(profile=self.profile)
        self.browsers.append(browser)
        browser.open("about:blank")
        self.hold(browser, ["candy.wasm", "candy-late.data"])
        browser.send("Page.navigate", {"url": self.server.url})
        game = self.held_request(browser, "candy.wasm")
        # Nothing of the game has run, and the loading panel is on screen already.
        self.assertTrue(browser.evaluate("document.getElementById('first-picture').complete"))
        red, green, blue = self.centre_colour(browser)
        self.assertGreater(red, 150, "the loading picture is not on screen (mean colour %s)" % [red, green, blue])
        self.assertIsNone(browser.evaluate("window.candy.state()"))
        self.release(browser, game, ["candy-late.data"])
        # The game reaches its menu with its sounds still on their way; a touch opens no sound.
        sounds = self.held_request(browser, "candy-late.data")
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu without the sounds")
        browser.tap(*browser.canvas_point(240, 790))
        audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        self.assertEqual(browser.evaluate(audio), "none")
        self.release(browser, sounds, [])
        deadline = time.time() + 10
        while time.time() < deadline and browser.evaluate(audio) != "running":
            time.sleep(0.1)
        self.assertEqual(browser.evaluate(audio), "running")
        # The browser took the Brotli copy of the game.
        packed = browser.evaluate("performance.getEntriesByName(new URL('candy.wasm', location).href)[0].encodedBodySize")
        self.assertEqual(packed, os.path.getsize(os.path.join(SITE, "candy.wasm.br")))

    @staticmethod
    def pinch(browser, x, y):
        """Two fingers spread apart 160 page pixels around (x, y), as a player zooms in."""
        def fingers(spread):
            return [{"x": x - 45 - spread, "y": y, "id": 1}, {"x": x + 45 + spread, "y": y, "id": 2}]
        browser.touch("touchStart", fingers(0))
        for step in range(1, 11):
            time.sleep(0.016)
            browser.touch("touchMove", fingers(8 * step))
        browser.touch("touchEnd", [])
        time.sleep(0.5)
        return browser.evaluate("[visualViewport.scale, scrollX, scrollY]")

    def test_a_pinch_zooms_neither_the_loading_picture_nor_the_game(self):
        browser = cdp.Browser(profile=self.profile)
        self.browsers.append(browser)
        browser.open("about:blank")
        self.hold(browser, ["candy.wasm"])
        browser.send("Page.navigate", {"url": self.server.url})
        game = self.held_request(browser, "candy.wasm")
        # The page may be zoomed as far as the player likes: the game keeps itself from zooming.
        viewport = browser.evaluate("document.querySelector('meta[name=viewport]').content")
        self.assertNotIn("user-scalable", viewport)
        self.assertNotIn("maximum-scale", viewport)
        self.assertTrue(browser.evaluate("document.querySelector('meta[name=description]').content"))
        self.assertEqual(self.pinch(browser, 195, 420), [1, 0, 0], "the loading picture zoomed")
        self.release(browser, game, [])
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.assertEqual(self.pinch(browser, 195, 420), [1, 0, 0], "the game zoomed")

    def test_the_server_sends_the_packed_copy_the_browser_takes(self):
        cases = [  # Accept-Encoding, the coding answered for a file with both copies
            ("gzip, deflate, br", "br"),
            ("gzip, deflate", "gzip"),
            ("br;q=0, gzip", "gzip"),
            ("", None),
        ]
        for name in ("candy.wasm", "candy.data", "index.html", "candy.js"):
            with open(os.path.join(SITE, name), "rb") as f:
                whole = f.read()
            tags = set()
            for accepted, coding in cases:
                with self.subTest(file=name, accepted=accepted):
                    headers, body = self.fetch(name, accepted)
                    self.assertEqual(headers.get("Content-Encoding"), coding)
                    self.assertEqual(headers.get("Vary"), "Accept-Encoding")
                    self.assertEqual(self.unpacked(body, coding), whole)
                    tags.add(headers["ETag"])
                    self.assertEqual(self.fetch(name, accepted, {"If-None-Match": headers["ETag"]})[0].status, 304)
            self.assertEqual(len(tags), 3, "each copy of %s has a tag of its own" % name)
        # Files that are packed already are sent as they are; the copies are not files of the site.
        for name in ("loading.webp", "candy-late.data"):
            self.assertIsNone(self.fetch(name, "gzip, br")[0].get("Content-Encoding"))
        for name in ("candy.wasm.br", "candy.wasm.gz"):
            self.assertEqual(self.fetch(name, "")[0].status, 404)

    def fetch(self, name, accepted, extra=None):
        import urllib.error
        import urllib.request
        request = urllib.request.Request(self.server.url + name, headers=dict({"Accept-Encoding": accepted}, **(extra or {})))
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.headers, answer.read()
        except urllib.error.HTTPError as error:  # 304 and 404 land here
            error.headers.status = error.code
            return error.headers, b""

    @staticmethod
    def unpacked(body, coding):
        if coding == "gzip":
            return zlib.decompress(body, 16 + zlib.MAX_WBITS)
        if coding == "br":
            return subprocess.run(["brotli", "--decompress", "--stdout"], input=body, capture_output=True,
                                  check=True).stdout
        return body


JOURNAL = "candy-harvest-last-save"
STORE = "/libsdl/CandyHarvest/candy/progress.sqlite"


def notice(browser):
    return browser.evaluate("(document.getElementById('progress-notice') || {}).textContent || ''")


def write_journal_first(text):
    """A script that puts a journal in local storage before the page's own scripts run."""
    return "localStorage.setItem(%s, %s);" % (json.dumps(JOURNAL), json.dumps(text))


class KeptProgress:
    """Helpers for the tests of where progress is kept (mixed into a BrowserCase)."""

    def buy(self, browser, item="BuyX2"):
        """Buys in the shop of level 1 from the menu; the state after it was answered."""
        self.open_map(browser)
        self.tap_button(browser, "Level1")
        gold = browser.wait_for(lambda s: menu_panel(s) == "Shop", what="the shop")["GameData"]["Gold"]
        self.tap_button(browser, item)

        def answered(state):
            return state["GameData"]["Gold"] < gold or any(i["info"] for i in state["menu"]["shop"])
        return browser.wait_for(answered, timeout=15, what="the purchase answered")

    def good_copy(self):
        """A first visit that buys the doubler: its gold, and its journal's text."""
        browser = self.browser()
        gold = self.buy(browser)["GameData"]["Gold"]
        browser.evaluate("window.candy.saved()", await_promise=True)
        journal = browser.evaluate("localStorage.getItem(%s)" % json.dumps(JOURNAL))
        self.close(browser)
        return gold, json.loads(journal)

    def gold_after_restart(self, first_script=None):
        browser = self.browser(first_script=first_script)
        gold = browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu again")["store"]["Gold"]
        return browser, gold

    def new_tab(self, browser, query=""):
        """Another tab of the same browser; browser.session then talks to it."""
        browser.open(self.server.url + query)
        return browser.session

    def show_tab(self, browser, session):
        browser.session = session
        target = browser.send("Target.getTargetInfo")["targetInfo"]["targetId"]
        browser.send("Target.activateTarget", {"targetId": target}, session=False)
        deadline = time.time() + 10
        while time.time() < deadline and browser.evaluate("document.visibilityState") != "visible":
            time.sleep(0.05)


class TabsTest(KeptProgress, BrowserCase):
    """One tab keeps the progress; another plays on, says so, and neither saves nor sells."""

    def test_a_second_tab_says_so_saves_nothing_and_sells_nothing(self):
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu in the first tab")
        first = browser.session
        self.new_tab(browser)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu in the second tab")
        self.assertIn("open in another tab", notice(browser))
        state = self.buy(browser)
        self.assertEqual(state["GameData"]["Gold"], 5)
        self.assertIn("Cannot save (another tab): not bought", [i["info"] for i in state["menu"]["shop"]])
        self.show_tab(browser, first)
        self.assertEqual(notice(browser), "")
        gold = self.buy(browser)["GameData"]["Gold"]
        self.assertLess(gold, 5)
        browser.evaluate("window.candy.saved()", await_promise=True)
        self.close(browser)
        self.assertEqual(self.gold_after_restart()[1], gold)

    # Two tabs that both believe they keep the progress (a browser without locks).
    NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', { get: function () { return undefined; } });"

    def test_an_older_copy_never_replaces_a_newer_one(self):
        browser = self.browser(first_script=self.NO_LOCKS)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu in the first tab")
        browser.evaluate("window.candy.saved()", await_promise=True)
        first = browser.session
        self.new_tab(browser)
        newer = self.buy(browser)["GameData"]["Gold"]
        self.assertLess(newer, 5)
        browser.evaluate("window.candy.saved()", await_promise=True)
        # The first tab's store is older now: its purchase is refused, not written over the newer.
        self.show_tab(browser, first)
        state = self.buy(browser, "BuyTime10")
        self.assertIn("Cannot save (another tab): not bought", [i["info"] for i in state["menu"]["shop"]])
        self.assertIn("another tab has saved newer progress", notice(browser))
        self.close(browser)
        self.assertEqual(self.gold_after_restart()[1], newer)


class StoredCopiesTest(KeptProgress, BrowserCase):
    """Whatever the stored copies hold, the page reaches the menu with what is whole."""

    def test_a_damaged_browser_copy_is_kept_aside_and_the_journal_used(self):
        gold, _ = self.good_copy()
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        browser.evaluate("""new Promise(function (resolve) {
            indexedDB.open('candy-harvest', 1).onsuccess = function (event) {
              const write = event.target.result.transaction('files', 'readwrite');
              write.objectStore('files').put(new TextEncoder().encode('gold 99'), %s);
              write.objectStore('files').put(1e9, '#generation');
              write.oncomplete = function () { resolve(true); };
            }; })""" % json.dumps(STORE), await_promise=True)
        # The page's own journal is older than that copy's generation: the copy would win.
        self.close(browser)
        browser, started_with = self.gold_after_restart()
        self.assertEqual(started_with, gold)
        self.assertIn("kept aside", notice(browser))
        self.assertIn("the last-save journal", notice(browser))
        # The damaged copy is still there, beside the good one.
        kept = browser.evaluate("""new Promise(function (resolve) {
            indexedDB.open('candy-harvest', 1).onsuccess = function (event) {
              const read = event.target.result.transaction('files').objectStore('files').getAllKeys();
              read.onsuccess = function () {
                resolve(read.result.filter(function (key) { return key.indexOf('set-aside ') === 0; }));
              };
            }; })""", await_promise=True)
        self.assertTrue(any(key.endswith(" " + STORE) for key in kept), kept)

    def test_indexeddb_that_throws_or_never_answers_still_starts_from_the_journal(self):
        cases = {
            "throws": "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'UnknownError'); };",
            "never answers": "IDBFactory.prototype.open = function () { return {}; };",
        }
        for name, broken in cases.items():
            with self.subTest(name):
                shutil.rmtree(self.profile, ignore_errors=True)  # a browser of its own for each
                gold, _ = self.good_copy()
                browser, started_with = self.gold_after_restart(broken)
                self.assertEqual(started_with, gold)
                # The journal alone keeps progress: a purchase is kept, and no notice is needed.
                self.assertEqual(notice(browser), "")
                bought = self.buy(browser, "BuyTime10")["GameData"]["Gold"]
                self.assertLess(bought, gold)
                self.close(browser)
                browser, again = self.gold_after_restart(broken)
                self.assertEqual(again, bought)
                self.close(browser)


class JournalTest(KeptProgress, BrowserCase):
    """Journals written before the page loads: each is kept aside and the good copy used."""

    def test_a_journal_that_is_not_whole_is_kept_aside_and_not_used(self):
        gold, good = self.good_copy()
        not_sqlite = base64.b64encode(b"not a database at all, just some bytes" * 20).decode()
        outside = dict(good, generation=999, files={"/assets/levels.xml": base64.b64encode(b"<levels/>").decode()})
        other_player = dict(good, generation=999, store="another-player")
        cases = {
            "a generation alone": json.dumps({"generation": 999}),
            "no files": json.dumps({"generation": 999, "files": None}),
            "files of no store": json.dumps({"generation": 999, "files": {}}),
            "bad base64": json.dumps(dict(good, generation=999, files={STORE: "%%%not base64"})),
            "not an SQLite file": json.dumps(dict(good, generation=999, files={STORE: not_sqlite})),
            "a path outside the store's folder": json.dumps(outside),
            "another player's journal": json.dumps(other_player),
            "not JSON": "{generation: 999",
        }
        for name, text in cases.items():
            with self.subTest(name):
                browser, started_with = self.gold_after_restart(write_journal_first(text))
                self.assertEqual(started_with, gold)
                self.assertIn("kept aside", notice(browser))
                kept = browser.evaluate("Object.keys(localStorage).filter(function (k) { return k.indexOf('set aside') > 0; })"
                                        ".map(function (k) { return localStorage.getItem(k); })")
                self.assertIn(text, kept)
                self.assertFalse(browser.evaluate("FS.analyzePath('/assets/levels.xml').exists && "
                                                  "FS.readFile('/assets/levels.xml', {encoding: 'utf8'}) === '<levels/>'"))
                self.close(browser)
                # The good copy was not written over: it still starts the game.
                browser, again = self.gold_after_restart()
                self.assertEqual(again, gold)
                self.close(browser)


class StorageLossTest(KeptProgress, BrowserCase):
    def test_site_data_cleared_under_a_running_game(self):
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        browser.evaluate("window.candy.saved()", await_promise=True)
        origin = self.server.url.rstrip("/")
        browser.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
        time.sleep(0.5)
        gold = self.buy(browser)["GameData"]["Gold"]
        self.assertLess(gold, 5)
        frame = browser.state()["frame"]
        browser.wait_for(lambda s: s["frame"] > frame + 30, what="frames after the save")
        browser.evaluate("window.candy.saved()", await_promise=True)
        self.assertEqual([line for line in browser.console if line.startswith("exception")], [])
        # Not the journal alone: IndexedDB holds the save made after the clearing.
        stored = browser.evaluate("""new Promise(function (resolve) {
            indexedDB.open('candy-harvest', 1).onsuccess = function (event) {
              const read = event.target.result.transaction('files').objectStore('files').get('#generation');
              read.onsuccess = function () { resolve(read.result); };
            }; })""", await_promise=True)
        self.assertEqual(stored, browser.evaluate("window.candy.storage().generation"))
        self.close(browser)
        self.assertEqual(self.gold_after_restart()[1], gold)

    NO_STORAGE = ("IDBFactory.prototype.open = function () { throw new DOMException('off', 'SecurityError'); };"
                  "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };")

    def test_with_no_storage_the_page_says_so_and_the_shop_refuses(self):
        browser = self.browser(first_script=self.NO_STORAGE)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.assertIn("not being saved", notice(browser))
        box = browser.evaluate("(function () { var r = document.getElementById('progress-notice').getBoundingClientRect();"
                               " return [r.width, r.height]; })()")
        self.assertLess(box[1], 120)
        state = self.buy(browser)
        self.assertEqual(state["GameData"]["Gold"], 5)
        self.assertIn("Cannot save (no storage): not bought", [i["info"] for i in state["menu"]["shop"]])


class AddressTest(BrowserCase):
    def test_a_bad_address_says_so_and_links_to_the_game(self):
        browser = self.browser("?level=1")
        browser.wait_for(lambda s: s["screen"] == "MainGame", timeout=30, what="a good address")
        problem = "(document.getElementById('start-problem') || {}).textContent || ''"
        for query in ["?level=0", "?level=-1", "?level=51", "?level=abc", "?seed=abc", "?seed=18446744073709551616"]:
            with self.subTest(query):
                browser.send("Page.navigate", {"url": self.server.url + query})
                deadline = time.time() + 15
                while time.time() < deadline and not browser.evaluate(problem):
                    time.sleep(0.1)
                self.assertIn(query.split("=")[1], browser.evaluate(problem))
        x, y = browser.evaluate("(function () { var r = document.getElementById('start-normally').getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        browser.tap(x, y)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", timeout=20, what="the menu from the link")
        self.assertEqual(browser.evaluate("location.search"), "")


class HistoryTest(BrowserCase):
    def test_reloads_add_no_history_and_back_after_quitting_leaves(self):
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        # The page before the game: a page of the same server that is not the game.
        browser.send("Page.navigate", {"url": self.server.url + "manifest.webmanifest"})
        time.sleep(1)
        browser.send("Page.navigate", {"url": self.server.url})
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        length = browser.evaluate("history.length")
        for _ in range(2):
            browser.send("Page.reload")
            time.sleep(0.5)
            browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu after a reload")
        self.assertEqual(browser.evaluate("history.length"), length)
        self.back_to_the_quit_screen(browser)
        time.sleep(0.5)
        browser.evaluate("history.back()")
        deadline = time.time() + 10
        while time.time() < deadline and "manifest" not in (browser.evaluate("location.href") or ""):
            time.sleep(0.1)
        self.assertIn("manifest.webmanifest", browser.evaluate("location.href"))


class HiddenTimeTest(BrowserCase):
    browser_target = staticmethod(HiddenPageTest.browser_target)
    wait_until = HiddenPageTest.wait_until

    def test_hidden_time_is_no_round_time(self):
        browser = self.browser("?level=1&seed=7")
        browser.wait_for(lambda s: s["screen"] == "MainGame" and s["round"]["timeplay"] and s["round"]["timeplay"] < 58,
                         timeout=40, what="the round's clock running")

        def next_tick(after):
            """The game time of the next second counted off the round's clock."""
            clock = browser.state()["round"]["timeplay"]
            deadline = time.time() + 5
            while time.time() < deadline:
                state = browser.state()
                if state["round"]["timeplay"] != clock and state["time"] > after:
                    return state["time"]
                time.sleep(0.02)
            self.fail("the round's clock stopped")
        tick = next_tick(0)
        time.sleep(0.3)
        other = browser.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.wait_until(lambda: browser.evaluate("document.visibilityState") == "hidden", "the page hidden")
        time.sleep(2.5)
        browser.send("Target.activateTarget", {"targetId": self.browser_target(browser)}, session=False)
        browser.send("Target.closeTarget", {"targetId": other}, session=False)
        self.wait_until(lambda: browser.evaluate("document.visibilityState") == "visible", "the page shown")
        # The second that was running when the page was hidden ends a second after it began.
        self.assertAlmostEqual(next_tick(tick) - tick, 1.0, delta=0.2)


class HangingNetworkTest(BrowserCase):
    def test_the_offline_copy_starts_when_the_network_never_answers(self):
        browser = self.browser()
        self.menu_with_the_site_kept(browser)
        port = int(self.server.url.rstrip("/").rsplit(":", 1)[1])
        self.server.stop()
        import socket
        hanging = socket.socket()
        hanging.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        hanging.bind(("127.0.0.1", port))
        hanging.listen(64)  # connections are taken by the kernel and never answered
        try:
            started = time.time()
            # The page before the reload shows the menu until the next one is there.
            browser.evaluate("window.candyBeforeReload = true")
            browser.send("Page.reload")
            browser.wait_for(lambda s: menu_panel(s) == "Menu" and not browser.evaluate("window.candyBeforeReload === true"),
                             timeout=20, what="the menu with a hanging network")
            self.assertLess(time.time() - started, 8)
        finally:
            hanging.close()
            self.server = Server()  # for tearDown

    def test_a_new_build_takes_over_on_a_later_visit(self):
        site = tempfile.mkdtemp(prefix="candy-site-")
        try:
            shutil.rmtree(site)
            shutil.copytree(SITE, site)
            self.server.stop()
            self.server = Server(root=site)
            browser = self.browser()
            self.menu_with_the_site_kept(browser)
            # A new build: another version of the worker, and a page that shows it.
            for name in ("sw.js", "index.html"):
                path = os.path.join(site, name)
                with open(path) as f:
                    text = f.read()
                if name == "sw.js":
                    text = text.replace("const VERSION = '", "const VERSION = 'new-")
                else:
                    text = text.replace("<body>", "<body data-build=\"new\">")
                with open(path, "w") as f:
                    f.write(text)
                for packed in (path + ".gz", path + ".br"):  # the packed copies would still be the old build
                    if os.path.exists(packed):
                        os.remove(packed)
            is_new = "!!document.body && document.body.dataset.build === 'new'"
            deadline = time.time() + 30
            while time.time() < deadline:
                browser.send("Page.reload")
                time.sleep(0.5)
                browser.wait_for(lambda s: menu_panel(s) == "Menu", timeout=20, what="the menu after a reload")
                if browser.evaluate(is_new):
                    break
                time.sleep(3)  # a visit long enough for the page to look for a new build
            self.assertTrue(browser.evaluate(is_new), "the new build never took over")
        finally:
            shutil.rmtree(site, ignore_errors=True)


class BoardService:
    """candy-board serving the site and its API on a free loopback port, its store in a folder of its own."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [BOARD, "--listen", "127.0.0.1:0", "--site", SITE, "--workers", "2",
             "--assets", os.path.join(os.path.dirname(NATIVE), "assets"),
             "--store", "sqlite:" + os.path.join(folder, "board.sqlite")],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, stdin=subprocess.DEVNULL)
        line = self.process.stdout.readline()
        if "listening on " not in line:
            raise RuntimeError("candy-board did not start: " + line)
        self.url = line.split("listening on ")[1].strip()
        threading.Thread(target=self.process.stdout.read, daemon=True).start()

    def get(self, path):
        with urllib.request.urlopen(self.url.rstrip("/") + path, timeout=5) as answer:
            return json.loads(answer.read())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()


class ScoreBoardPageTest(BrowserCase):
    """The page served by the score service: the leaderboard button's report opens the board
    view over the game; today's round started from it is ranked, and once played by touch it
    shows on today's board and its level's board with the score the game showed; the player's
    name changes there; back closes the view; Watch plays the round again in the page."""

    def setUp(self):
        super().setUp()
        self.service = BoardService(self.profile)
        self.server.url = self.service.url  # the page comes from the service, as scripts/web --serve does

    def tearDown(self):
        super().tearDown()
        self.service.stop()

    def view(self, browser, expression):
        return browser.evaluate("(function () { const board = document.getElementById('board'); %s })()" % expression)

    def tap_element(self, browser, selector, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            box = browser.evaluate("(function () { const e = document.querySelector(%s);"
                                   " if (!e || !e.offsetParent) return null; const r = e.getBoundingClientRect();"
                                   " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
            if box:
                browser.tap(*box)
                return
            time.sleep(0.1)
        self.fail("nothing to tap at " + selector)

    def wait_view(self, browser, expression, what, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.view(browser, expression)
            if value:
                return value
            time.sleep(0.1)
        self.fail("the board view never showed " + what)

    def play_until_result(self, browser):
        # Taps on the largest group whenever the board is still, to the round's end.
        deadline = time.time() + 150
        while time.time() < deadline:
            state = browser.state()
            if state["round"] and state["round"]["isGameOver"] and state["round"]["result"]:
                break
            state = JourneyTest.still_board(browser)
            cell = state["board"] and not state["round"]["isGameOver"] and JourneyTest.a_cell_of_a_group(state["board"])
            if cell:
                browser.tap(*JourneyTest.cell_point(browser, cell))
            time.sleep(0.3)
        return browser.wait_for(lambda s: s["round"]["isGameOver"] and "Cancel" in s["buttons"], timeout=30,
                                what="the result panel")

    def test_todays_round_from_the_board_view_is_ranked_on_its_boards(self):
        today = self.service.get("/api/v1/today")
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        # The first press makes the anonymous player (and reports nothing); the next reports
        # and, once the service took it, opens the view.
        self.tap_button(browser, "Leaderboard")
        browser.wait_for(lambda s: s["services"]["leaderboard"]["signedIn"], what="the player made")
        self.assertFalse(self.view(browser, "return !!board && board.classList.contains('open');"))
        self.tap_button(browser, "Leaderboard")
        self.wait_view(browser, "return board && board.classList.contains('open');", "itself")
        secret = json.loads(browser.evaluate("localStorage.getItem('candy-harvest-score-player.json')"))["secret"]
        self.assertNotIn(secret, json.dumps(browser.state()), "the secret shows nowhere in the game's state")
        # Back closes the view, and the game never saw it: the menu shows, not the quit panel.
        browser.evaluate("history.back()")
        self.wait_view(browser, "return !board.classList.contains('open');", "closed")
        time.sleep(0.5)
        self.assertEqual(menu_panel(browser.state()), "Menu")

        self.tap_button(browser, "Leaderboard")
        self.wait_view(browser, "return board.classList.contains('open') && board.querySelector('.today span').textContent;", "today's round")
        self.tap_element(browser, "#board-play-today")
        state = browser.wait_for(lambda s: s["screen"] == "MainGame" and s["board"] and s["round"]["timeplay"],
                                 timeout=30, what="today's round")
        self.assertEqual(state["GameData"]["Level"], today["level"])
        state = self.play_until_result(browser)
        shown = state["GameData"]["Score"]
        played = json.loads(browser.evaluate("window.candy.lastRound()"))
        self.assertEqual(played["result"]["score"], shown)
        self.assertEqual(played["seed"], today["seed"], "today's round plays today's seed")

        def entries(board):
            return [(e["rank"], e["score"]) for e in self.service.get("/api/v1/boards/" + board)["entries"]]
        deadline = time.time() + 20
        while time.time() < deadline and entries("today") != [(1, shown)]:
            time.sleep(0.2)
        self.assertEqual(entries("today"), [(1, shown)])
        self.assertEqual(entries("level-%d" % today["level"]), [(1, shown)])

        # On the view: today's board with the player's entry; a new name shows on it.
        self.tap_button(browser, "Cancel")
        browser.wait_for(lambda s: s["screen"] == "Map" and menu_panel(s) == "Menu", timeout=30, what="the menu")
        self.tap_button(browser, "Leaderboard")
        self.wait_view(browser, "return board.classList.contains('open');", "itself")
        self.tap_element(browser, "#board nav button[data-board=today]")
        self.wait_view(browser, "const mine = board.querySelector('li.mine .score');"
                                " return mine && mine.textContent === %s;" % json.dumps(str(shown)), "the player's entry")
        # A name with markup is refused by the service, and the view says why.
        self.view(browser, "board.querySelector('#board-name').value = 'Plum <b>Picker</b>';")
        self.tap_element(browser, "#board-save")
        self.wait_view(browser, "return board.querySelector('.note').textContent.indexOf('Not saved:') === 0;", "the refusal")
        self.view(browser, "board.querySelector('#board-name').value = 'Plum Picker';")
        self.tap_element(browser, "#board-save")
        self.wait_view(browser, "const mine = board.querySelector('li.mine .name');"
                                " return mine && mine.textContent === 'Plum Picker';", "the new name")
        # Watch: the page plays that round again from its record, to the same score.
        self.tap_element(browser, "#board li.mine button")
        state = browser.wait_for(lambda s: s["screen"] == "MainGame" and s["round"]["isGameOver"] and s["round"]["result"],
                                 timeout=150, what="the watched round's result")
        state = browser.wait_for(lambda s: "Cancel" in s["buttons"], timeout=30, what="the watched round's result panel")
        self.assertEqual(state["GameData"]["Score"], shown)

    def test_with_the_service_gone_the_page_plays_as_without_one(self):
        browser = self.browser()
        self.menu_with_the_site_kept(browser)
        self.service.stop()
        self.reload_to_the_menu(browser, "the menu with no service")
        # The stand-in answers: its slow sign-in, then a report; no view opens.
        self.tap_button(browser, "Leaderboard")
        browser.wait_for(lambda s: s["services"]["leaderboard"]["signedIn"], timeout=10, what="the stand-in's sign-in")
        self.tap_button(browser, "Leaderboard")
        state = browser.wait_for(lambda s: s["services"]["leaderboard"]["reports"], what="the stand-in's report")
        self.assertEqual(state["services"]["leaderboard"]["reports"], [{"score": 0, "board": "xxxxxxxxxxxxxx"}])
        self.assertFalse(self.view(browser, "return !!board && board.classList.contains('open');"))
        # A round from the shop starts after the shop's wait, unranked, as with no service.
        self.tap_button(browser, "Play")
        browser.wait_for(lambda s: menu_panel(s) == "Map", what="the map")
        self.tap_button(browser, "Level1")
        browser.wait_for(lambda s: menu_panel(s) == "Shop", what="the shop")
        self.tap_button(browser, "ShopPlay")
        started = time.time()
        browser.wait_for(lambda s: s["screen"] == "MainGame", timeout=10, what="the round")
        self.assertLess(time.time() - started, 3)


def cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 2)


class BoardServiceSiteTest(BrowserCase):
    """scripts/web --serve: the score service, candy-board, serves the site by the same rules as
    serve.py, and its API on the same port."""

    def setUp(self):
        board = os.path.join(ROOT, "build", "candy-board")
        if not os.path.exists(board):
            self.skipTest("candy-board is not built")
        self.folder = tempfile.mkdtemp(prefix="candy-board-site-")
        self.process = subprocess.Popen(
            [board, "--listen", "127.0.0.1:0", "--site", SITE, "--store", "sqlite:" + os.path.join(self.folder, "board.sqlite"),
             "--workers", "1", "--assets", os.path.join(ROOT, "build", "assets")], stdout=subprocess.PIPE, text=True)
        self.server = type("Served", (), {"url": self.process.stdout.readline().strip().split(" on ")[1]})
        self.browsers = []

    def tearDown(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)

    test_the_server_sends_the_packed_copy_the_browser_takes = FirstVisitTest.test_the_server_sends_the_packed_copy_the_browser_takes
    fetch = FirstVisitTest.fetch
    unpacked = staticmethod(FirstVisitTest.unpacked)

    def test_the_api_answers_beside_the_site(self):
        headers, body = self.fetch("api/v1/today", "")
        self.assertEqual(headers.get("Content-Type"), "application/json")
        self.assertIn("level", json.loads(body))


def run_classes_side_by_side(at_once=max(1, min(4, cores() // 2))):
    """Each test class in its own process (its own server and browsers), a few at a time: most
    of a page test is waiting for the page. Returns the exit status."""
    classes = [name for name, value in sorted(globals().items())
               if isinstance(value, type) and issubclass(value, BrowserCase) and value is not BrowserCase]
    running, failed = [], []

    def finish(name, process):
        output = process.communicate()[0]
        sys.stdout.write(output)
        if process.returncode != 0:
            failed.append(name)

    for name in classes:
        if len(running) >= at_once:
            finish(*running.pop(0))
        running.append((name, subprocess.Popen([sys.executable, os.path.abspath(__file__), SITE, name],
                                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)))
    for name, process in running:
        finish(name, process)
    print("page tests: %d classes, %s" % (len(classes), "failed: " + ", ".join(failed) if failed else "all passed"))
    return 1 if failed else 0


def main():
    global SITE
    SITE = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) == 1:
        sys.exit(run_classes_side_by_side())
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
