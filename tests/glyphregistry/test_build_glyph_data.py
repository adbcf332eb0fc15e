#!/usr/bin/env python3
"""The glyph data generator refuses every broken source with a message that
names the file and the glyph, and builds the three files from good sources.

Runs tools/glyphs/build_glyph_data.py in-process over a copy of
resources/glyphs, changed one fault at a time.
"""

import contextlib
import io
import json
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE = os.path.join(ROOT, "resources", "glyphs")
TOOLS = os.path.join(ROOT, "tools", "glyphs")
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, TOOLS)
import build_glyph_data  # noqa: E402


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.source = os.path.join(self.work, "glyphs")
        shutil.copytree(SOURCE, self.source)
        self.out = os.path.join(self.work, "out")
        with open(os.path.join(self.source, "entries.json"), encoding="utf-8") as entries:
            self.entries = json.load(entries)

    def tearDown(self):
        shutil.rmtree(self.work)

    def save_entries(self):
        with open(os.path.join(self.source, "entries.json"), "w", encoding="utf-8") as entries:
            json.dump(self.entries, entries, ensure_ascii=False)

    def run_generator(self, *extra):
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            status = build_glyph_data.main(["--source", self.source, "--out", self.out, "--tools", TOOLS, *extra])
        return status, errors.getvalue()

    def assert_refused(self, *fragments):
        status, message = self.run_generator()
        self.assertEqual(status, 1, message)
        for fragment in fragments:
            self.assertIn(fragment, message)
        self.assertFalse(os.path.exists(os.path.join(self.out, "catalog.json")))

    def test_good_sources_give_the_three_files(self):
        status, message = self.run_generator()
        self.assertEqual(status, 0, message)
        with open(os.path.join(self.out, "catalog.json"), encoding="utf-8") as catalog:
            glyphs = json.load(catalog)["glyphs"]
        self.assertEqual(len(glyphs), 128)
        with open(os.path.join(self.source, "svg", "flow.for.svg"), encoding="utf-8") as picture:
            self.assertEqual(glyphs[0]["svg"], picture.read().strip())
        self.assertEqual(glyphs[0]["status"], "candidate")  # filled in from the defaults
        for name in ("qov03_svg.json", "qov_complexity.json"):
            self.assertTrue(os.path.isfile(os.path.join(self.out, name)), name)

    def test_missing_pictures_are_refused_unless_explicitly_allowed(self):
        os.remove(os.path.join(self.source, "svg", "io.read.svg"))
        self.assert_refused("io.read.svg", "missing picture of glyph io.read")
        os.remove(os.path.join(self.source, "review", "term.clear.svg"))
        status, message = self.run_generator("--allow-missing-pictures")
        self.assertEqual(status, 0, message)

    def test_missing_reviewed_picture_is_refused(self):
        os.remove(os.path.join(self.source, "review", "key.flush.svg"))
        self.assert_refused("key.flush.svg", "missing picture")

    def test_broken_picture_is_refused(self):
        for text, fragment in (("<svg", "not well-formed XML"), ("<html/>", "not an SVG document")):
            with self.subTest(text=text):
                with open(os.path.join(self.source, "svg", "op.sort.svg"), "w", encoding="utf-8") as picture:
                    picture.write(text)
                self.assert_refused("op.sort.svg", fragment)

    def test_stray_picture_is_refused(self):
        shutil.copy(os.path.join(self.source, "svg", "flow.for.svg"), os.path.join(self.source, "svg", "flow.fro.svg"))
        self.assert_refused("flow.fro.svg", "names no catalog glyph")

    def test_malformed_entries_are_refused(self):
        faults = [
            (lambda g: g[5].__setitem__("lable_en", "x"), "unknown member lable_en"),
            (lambda g: g[5].__setitem__("revision", "2"), '"revision" must be of JSON type int'),
            (lambda g: g[5].__setitem__("arity", True), '"arity" must be of JSON type int'),
            (lambda g: g[5].__setitem__("family", "flows"), 'unknown family "flows"'),
            (lambda g: g[5]["smart_help"].__setitem__("state", "statement"), 'unknown state "statement"'),
            (lambda g: g[5]["smart_help"].pop("summary_en"), '"summary_en" must be a string'),
            (lambda g: g[5].__setitem__("svg", "<svg/>"), '"svg" comes from the picture file'),
            (lambda g: g[6].__setitem__("id", g[5]["id"]), "duplicate id"),
            (lambda g: g[6].__setitem__("id", "../svg/flow.for"), "id must be a glyph key"),
            (lambda g: g.pop(), "holds 127 glyphs, expected 128"),
            (lambda g: g[1].__setitem__("allowed_modifiers", ["mod.readonli"]), 'allowed modifier "mod.readonli"'),
        ]
        original = json.loads(json.dumps(self.entries))
        for fault, fragment in faults:
            with self.subTest(fragment=fragment):
                self.entries = json.loads(json.dumps(original))
                fault(self.entries["glyphs"])
                self.save_entries()
                self.assert_refused("entries.json", fragment)

    def test_wrong_property_field_count_and_unreadable_json_are_refused(self):
        self.entries["property_fields"].pop("text")
        self.save_entries()
        self.assert_refused("holds 33 property fields, expected 34")
        with open(os.path.join(self.source, "entries.json"), "w", encoding="utf-8") as entries:
            entries.write("{")
        self.assert_refused("entries.json", "is not valid JSON")


if __name__ == "__main__":
    unittest.main()
