"""A small driver for headless Chromium over its remote-debugging pipe (Python's standard
library only): start a browser, open a page, evaluate script, send touches and keys."""
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


def find_chromium():
    for name in (os.environ.get("CANDY_CHROMIUM", ""), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no Chromium found: install chromium or set CANDY_CHROMIUM")


class Browser:
    def __init__(self, profile=None, width=390, height=844, scale=3, mobile=True, gpu=False):
        """`gpu`: Chromium's GPU process on its software GPU (SwiftShader), compositing there as a
        phone's GPU does; otherwise no GPU process at all, and every drawn frame of the canvas is
        read back for software compositing (steadier for tests, dearer per frame)."""
        self.profile = profile or tempfile.mkdtemp(prefix="candy-chromium-")
        self.size = (width, height, scale, mobile)
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        graphics = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] if gpu else ["--disable-gpu"]
        args = [find_chromium(), "--headless", *graphics, "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "about:blank"]
        # Chromium will not start as root with its sandbox; the players it serves are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        # The pipe is file descriptors 3 (commands in) and 4 (answers out) of the browser.
        def wire():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)
        self.process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:"))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.console = []
        self.session = None

    # --- the protocol ---
    def send(self, method, params=None, session=True, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while time.time() < deadline:
            answer = self._read(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self._note(answer)
        raise TimeoutError(method)

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            # A browser that never answers (a navigation that hangs) fails the call, not the run.
            if not select.select([self._from_browser], [], [], max(0, deadline - time.time()))[0]:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, event):
        self.events.append(event)
        if event.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"]))
        elif event.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(event["params"]["exceptionDetails"])[:400])

    # --- pages ---
    def open(self, url, cpu_slowdown=1, first_script=None):
        """A new tab at `url`; `first_script` runs in the page before any of its own."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        width, height, scale, mobile = self.size
        self.send("Runtime.enable")
        self.send("Page.enable")
        if first_script:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": first_script})
        self.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        if cpu_slowdown != 1:
            self.send("Emulation.setCPUThrottlingRate", {"rate": cpu_slowdown})
        self.send("Page.navigate", {"url": url})
        return target

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def state(self):
        text = self.evaluate("window.candy && window.candy.state()")
        return json.loads(text) if text else None

    def wait_for(self, predicate, timeout=20, what="a condition"):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            try:
                last = self.state()
            except RuntimeError:
                last = None
            if last is not None and predicate(last):
                return last
            time.sleep(0.05)
        raise TimeoutError("waited %gs for %s; last state: %s; console: %s" %
                           (timeout, what, json.dumps(last)[:300] if last else None, self.console[-5:]))

    def tap(self, x, y, hold=0.05):
        """One finger down and up at page pixels (CSS)."""
        point = [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(hold)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def touch(self, kind, points):
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code})

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def canvas_point(self, canvas_x, canvas_y):
        """Page pixels of a point of the game's 480 x 800 canvas, letterboxed in the viewport."""
        width, height = self.evaluate("[innerWidth, innerHeight]")
        scale = min(width / 480, height / 800)
        return ((width - 480 * scale) / 2 + canvas_x * scale, (height - 800 * scale) / 2 + canvas_y * scale)

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
