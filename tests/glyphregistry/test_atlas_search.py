#!/usr/bin/env python3
"""The glyph atlas page in a real headless browser: it loads with every card,
its own style sheet and script run under its security policy without a
single console error, typing into the search box filters the cards and
sections, and the print style hides the search box and the navigation.

Usage: test_atlas_search.py ATLAS_HTML [--screenshot PNG]
Drives headless Chromium (chromium-headless-shell or chromium on PATH, or
the browser named by VEK_TEST_BROWSER) over the DevTools protocol on a pipe;
exits 77 (skipped) when there is none.
"""

import base64
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SKIPPED = 77
TIMEOUT_SECONDS = 30
BROWSERS = ("chromium-headless-shell", "chromium")
PAGE = None
SCREENSHOT = None

VISIBLE_STATE = """JSON.stringify({
  cards: Array.from(document.querySelectorAll("article.card")).filter(c => c.checkVisibility()).map(c => c.id),
  sections: Array.from(document.querySelectorAll("section.family")).filter(s => s.checkVisibility()).map(s => s.id),
  searchBox: document.getElementById("q").checkVisibility(),
  navigation: document.querySelector("nav").checkVisibility()
})"""


def find_browser():
    named = os.environ.get("VEK_TEST_BROWSER")
    if named:
        return shutil.which(named)
    return next((path for path in map(shutil.which, BROWSERS) if path), None)


class DevTools:
    """One headless browser driven over --remote-debugging-pipe (fd 3 in, fd 4 out)."""

    def __init__(self, browser):
        self.profile = tempfile.mkdtemp(prefix="vek-atlas-browser-")
        command_in, self.to_browser = os.pipe()
        self.from_browser, command_out = os.pipe()
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--remote-debugging-pipe", f"--user-data-dir={self.profile}", "--window-size=1100,1400"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        # The shell moves the two pipe ends to the descriptors the browser expects.
        self.process = subprocess.Popen(
            ["sh", "-c", f'exec "$@" 3<&{command_in} 4>&{command_out}', "sh", browser, *flags, "about:blank"],
            pass_fds=(command_in, command_out), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(command_in)
        os.close(command_out)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.from_browser], [], [], remaining)[0]:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise ConnectionError("the browser closed the pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=True, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode("utf-8") + b"\0")
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while True:
            reply = self.read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def wait_for_event(self, method):
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while True:
            for index, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(index)
            self.events.append(self.read_message(deadline))

    def open(self, url):
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", session=False, targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(f"{domain}.enable")
        self.call("Page.navigate", url=url)
        self.wait_for_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def problems(self):
        """Console errors, exceptions and blocked content reported so far."""
        kinds = ("Runtime.exceptionThrown", "Log.entryAdded", "Runtime.consoleAPICalled")
        return [event for event in self.events if event.get("method") in kinds
                and event["params"].get("entry", event["params"]).get("level", "error") in ("error", "warning")]


class AtlasInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = DevTools(find_browser())
        cls.browser.open("file://" + os.path.abspath(PAGE))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def state(self):
        return json.loads(self.browser.evaluate(VISIBLE_STATE))

    def type_query(self, text):
        """Replaces the search box's text as a user does: select all, then type or delete."""
        self.browser.evaluate('document.getElementById("q").focus(); document.getElementById("q").select()')
        if text:
            self.browser.call("Input.insertText", text=text)
        else:
            for kind in ("keyDown", "keyUp"):
                self.browser.call("Input.dispatchKeyEvent", type=kind, key="Backspace", code="Backspace",
                                  windowsVirtualKeyCode=8)
        self.assertEqual(self.browser.evaluate('document.getElementById("q").value'), text)
        return self.state()

    def test_1_page_loads_whole_with_its_own_style_and_script_only(self):
        state = self.state()
        self.assertEqual(len(state["cards"]), 128)
        self.assertEqual(state["sections"], ["flow", "data", "op", "logic", "fn", "io", "mod", "sys"])
        self.assertEqual(self.browser.evaluate("document.title"), "VEK Glyph Atlas QOV04")
        # The style sheet applied: pictures are drawn at 64 x 64.
        size = self.browser.evaluate(
            'JSON.stringify(document.getElementById("flow.for").querySelector("svg").getBoundingClientRect())')
        self.assertEqual((json.loads(size)["width"], json.loads(size)["height"]), (64, 64))
        self.assertEqual(self.browser.problems(), [])
        if SCREENSHOT:
            shot = self.browser.call("Page.captureScreenshot", format="png")["data"]
            with open(SCREENSHOT, "wb") as target:
                target.write(base64.b64decode(shot))

    def test_2_search_box_filters_cards_and_sections(self):
        cases = [
            # Trimmed and lower-cased: an id typed in capitals with blanks around it.
            ("  NET.CONNECT ", ["net.connect", "net.connected"], ["io"]),
            # An Italian parameter name with an accented letter.
            ("intensità", ["draw.clear", "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text"], ["io"]),
            ("Cerchio", ["draw.circle"], ["io"]),
            ("no glyph is called this", [], []),
        ]
        for query, cards, sections in cases:
            with self.subTest(query=query):
                state = self.type_query(query)
                self.assertEqual(state["cards"], cards)
                self.assertEqual(state["sections"], sections)
        # Deleting the query shows everything again.
        state = self.type_query("")
        self.assertEqual(len(state["cards"]), 128)
        self.assertEqual(len(state["sections"]), 8)

    def test_3_family_name_counts_as_card_text(self):
        # expr.bit_and belongs to the op family but its card never says "op".
        text = self.browser.evaluate('document.getElementById("expr.bit_and").textContent.toLowerCase()')
        self.assertNotIn("op", text)
        state = self.type_query("OP")
        self.assertIn("expr.bit_and", state["cards"])
        self.assertIn("op", state["sections"])
        self.type_query("")

    def test_4_print_style_hides_search_box_and_navigation(self):
        self.browser.call("Emulation.setEmulatedMedia", media="print")
        try:
            state = self.state()
            self.assertFalse(state["searchBox"])
            self.assertFalse(state["navigation"])
            self.assertEqual(len(state["cards"]), 128)
        finally:
            self.browser.call("Emulation.setEmulatedMedia", media="")


def main(arguments):
    global PAGE, SCREENSHOT
    if not arguments or not os.path.isfile(arguments[0]):
        print("usage: test_atlas_search.py ATLAS_HTML [--screenshot PNG]", file=sys.stderr)
        return 2
    PAGE = arguments[0]
    if "--screenshot" in arguments:
        SCREENSHOT = arguments[arguments.index("--screenshot") + 1]
    if not find_browser():
        print("skipped: no headless Chromium (chromium-headless-shell) on PATH")
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
