#!/usr/bin/env python3
"""The page in headless Chromium at a phone's viewport, the site served on 127.0.0.1: it loads
and shows the menu; a journey by touch (menu, map, shop, a round, its result); the back
gesture on the map; progress kept across a browser restart; a reload with the server gone.
Usage: page_test.py SITE_DIR"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SITE = None
SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "web", "serve.py")


class Server:
    def __init__(self, count_file=None):
        args = [sys.executable, SERVE, "--root", SITE, "--port", "0"] + (["--count", count_file] if count_file else [])
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.url = line.strip().split(" at ")[1]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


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

    def browser(self, query=""):
        browser = cdp.Browser(profile=self.profile)
        self.browsers.append(browser)
        browser.open(self.server.url + query)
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

    def open_map(self, browser):
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.tap_button(browser, "Play")
        return browser.wait_for(lambda s: menu_panel(s) == "Map", what="the map")


class PageTest(BrowserCase):
    def test_the_page_loads_and_shows_the_menu(self):
        browser = self.browser()
        state = browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        self.assertEqual(state["screen"], "Map")
        self.assertIn("Play", state["buttons"])
        # The canvas fills the viewport at the device's pixel ratio; the page itself never scrolls.
        size = browser.evaluate("[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio,"
                                " document.scrollingElement.scrollHeight]")
        self.assertEqual((size[0], size[1]), (size[2] * size[4], size[3] * size[4]))
        self.assertLessEqual(size[5], size[3])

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
                browser.wait_for(lambda s: s["GameData"]["Score"] > before, timeout=2, what="a group eaten")
                eaten += 1
            except TimeoutError:
                pass
            if eaten == 3:
                break
        self.assertEqual(eaten, 3)
        # Back in a round pauses it, as the phone's back key does.
        browser.evaluate("history.back()")
        browser.wait_for(lambda s: s["round"]["isPause"], what="the pause")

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

    def test_the_back_gesture_on_the_map_goes_to_the_menu(self):
        browser = self.browser()
        self.open_map(browser)
        browser.evaluate("history.back()")
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu after going back")
        # Still the game's page, ready for another back.
        self.assertEqual(browser.evaluate("location.pathname"), "/")
        self.assertEqual(browser.evaluate("history.state && history.state.candy"), "game")


class QuitTest(BrowserCase):
    def test_quitting_shows_a_quiet_screen_whose_button_starts_again(self):
        browser = self.browser()
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        shown = "getComputedStyle(document.getElementById('quit')).display"
        browser.evaluate("history.back()")
        time.sleep(0.5)
        browser.evaluate("history.back()")
        deadline = time.time() + 10
        while time.time() < deadline and browser.evaluate(shown) != "flex":
            time.sleep(0.1)
        self.assertEqual(browser.evaluate(shown), "flex")
        self.assertEqual(browser.evaluate("getComputedStyle(canvas).display"), "none")
        x, y = browser.evaluate("(function () { var r = document.getElementById('again').getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        browser.tap(x, y)
        browser.wait_for(lambda s: menu_panel(s) == "Menu" and browser.evaluate(shown) == "none",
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
        browser.wait_for(lambda s: menu_panel(s) == "Menu", what="the menu")
        # The worker has the whole site once it is active.
        browser.evaluate("navigator.serviceWorker.ready.then(function () { return true; })", await_promise=True)
        self.server.stop()
        browser.send("Page.reload", {"ignoreCache": True})
        time.sleep(0.5)
        browser.wait_for(lambda s: menu_panel(s) == "Menu", timeout=20, what="the menu with no server")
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
        return browser.wait_for(lambda s: s["store"]["Gold"] < gold, timeout=5, what="the purchase")["store"]["Gold"]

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


def main():
    global SITE
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
