#!/usr/bin/env python3
"""The atlas generator escapes every catalog text, so that markup in the
catalog shows as text and never becomes part of the page, and refuses a
catalog whose pictures or ids would break the page or reach outside it.

Runs tools/glyphs/build_glyph_atlas.py in-process on a small catalog.
"""

import contextlib
import copy
import io
import json
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, "tools", "glyphs"))
import build_glyph_atlas  # noqa: E402

XHTML = "{http://www.w3.org/1999/xhtml}"
PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d="M10 10H90" stroke="#255e89"/></svg>'
PARAMETER_MEMBERS = ["name_it", "name_en", "type", "unit", "description_it", "description_en"]
MARKUP = """<b>"Tom" & 'Jerry'</b> </article><script>alert(1)</script>"""


def entry(key, family, **members):
    value = {
        "id": key, "family": family, "label_it": key, "label_en": key, "status": "candidate",
        "description": "", "svg": PICTURE,
        "smart_help": {"state": "istruzione", "summary_it": "", "summary_en": "", "signature_it": "",
                       "signature_en": "", "object_it": "", "object_en": "", "action_it": "",
                       "action_en": "", "qualifier": "", "source": ""},
    }
    value.update(members)
    return value


def marked_entry():
    """An entry with markup in every text the page shows."""
    texts = {name: f"{name} {MARKUP}" for name in ("label_it", "label_en", "description", "status")}
    help_object = {name: f"{name} {MARKUP}" for name in entry("x", "io")["smart_help"]}
    help_object["state"] = "istruzione"
    parameter = {name: f"{name} {MARKUP}" for name in PARAMETER_MEMBERS}
    return entry("net.send", "io", smart_help=help_object, parameters=[parameter], **texts)


class AtlasGeneratorTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.catalog = os.path.join(self.work.name, "catalog.json")
        self.out = os.path.join(self.work.name, "atlas.html")
        self.glyphs = [entry("flow.for", "flow"), marked_entry(), entry("mod.value", "mod")]

    def tearDown(self):
        self.work.cleanup()

    def run_generator(self):
        with open(self.catalog, "w", encoding="utf-8") as target:
            json.dump({"schema": "vek.glyph.catalog", "version": 1, "glyphs": self.glyphs}, target)
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = build_glyph_atlas.main(["--catalog", self.catalog, "--out", self.out])
        return status, errors.getvalue()

    def test_markup_in_catalog_texts_shows_as_text(self):
        status, message = self.run_generator()
        self.assertEqual(status, 0, message)
        with open(self.out, encoding="utf-8") as page_file:
            page = page_file.read()
        for raw in ("<script>alert", '<b>"Tom"', "</article><"):
            self.assertTrue(raw not in page, f"{raw} left unescaped")
        root = ElementTree.fromstring(page)  # still well-formed: no text closed an element
        self.assertEqual(len(root.findall(f".//{XHTML}script")), 1)
        cards = root.findall(f".//{XHTML}article")
        self.assertEqual([card.get("id") for card in cards], ["flow.for", "net.send", "mod.value"])
        text = "".join(cards[1].itertext())
        members = ["label_it", "label_en", "description", "status", "summary_it", "summary_en",
                   "signature_it", "signature_en", "object_it", "action_it", "object_en", "action_en",
                   "qualifier", "source", *PARAMETER_MEMBERS]
        for member in members:
            with self.subTest(member=member):
                self.assertIn(f"{member} {MARKUP}", text)
        self.assertEqual(len(cards[1].findall(f".//{XHTML}tr")), 2)  # heading and the one parameter
        # Families without glyphs keep their (empty) section; the count is the catalog's.
        self.assertIn("QOV09e · IT / EN · 3 glyphs", page)
        self.assertIn('<a href="#data">data (0)</a>', page)

    def test_picture_is_inlined_without_its_xml_declaration(self):
        self.glyphs[0]["svg"] = '<?xml version="1.0" encoding="UTF-8"?>\n' + PICTURE
        status, message = self.run_generator()
        self.assertEqual(status, 0, message)
        with open(self.out, encoding="utf-8") as page:
            self.assertIn(f'<div class="picture">{PICTURE}</div>', page.read())

    def test_unsafe_or_broken_catalogs_are_refused(self):
        faults = [
            (lambda g: g[0].update(svg=PICTURE.replace("<path", "<script>alert(1)</script><path")),
             "picture holds a <script> element"),
            (lambda g: g[0].update(svg=PICTURE.replace("<path", '<path onclick="alert(1)"')),
             "event attribute onclick"),
            (lambda g: g[0].update(svg=PICTURE.replace('stroke="#255e89"', 'fill="url(http://example.org/x)"')),
             "outside itself"),
            (lambda g: g[0].update(svg=PICTURE.replace("<path", '<image href="x.png"/><path')),
             "picture holds a <image> element"),
            (lambda g: g[0].update(svg=PICTURE.replace("<path", '<path style="fill:red"')),
             "style attribute"),
            (lambda g: g[0].update(svg=PICTURE + "<p/>"), "not well-formed XML"),
            (lambda g: g[0].update(svg='<!DOCTYPE svg [<!ENTITY e "x">]>' + PICTURE), "document type declaration"),
            (lambda g: g[0].update(svg="<html/>"), "not an SVG document"),
            (lambda g: g[0].update(svg=""), "has no picture"),
            (lambda g: g[0].update(family="external"), "unknown family 'external'"),
            (lambda g: g[2].update(id="flow.for"), "id is used twice"),
            (lambda g: g[2].update(id="flow"), "id is used twice"),
            (lambda g: g[1].pop("id"), "non-empty id"),
        ]
        original = copy.deepcopy(self.glyphs)
        for fault, fragment in faults:
            with self.subTest(fragment=fragment):
                self.glyphs = copy.deepcopy(original)
                fault(self.glyphs)
                status, message = self.run_generator()
                self.assertEqual(status, 1, message)
                self.assertIn("catalog.json glyph", message)
                self.assertIn(fragment, message)
                self.assertFalse(os.path.exists(self.out))

    def test_unreadable_catalog_is_refused(self):
        with open(self.catalog, "w", encoding="utf-8") as target:
            target.write("{")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = build_glyph_atlas.main(["--catalog", self.catalog, "--out", self.out])
        self.assertEqual(status, 1)
        self.assertIn("is not valid JSON", errors.getvalue())


if __name__ == "__main__":
    unittest.main()
