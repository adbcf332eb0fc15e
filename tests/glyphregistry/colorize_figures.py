#!/usr/bin/python3
# Computes the expected colours of test_glyph_colorize.cpp from the formulas
# of adaptive_color_figures.py and the generated catalog data, without the
# C++ code. Run: python3 THIS_FILE BUILD_DIR
import contextlib
import importlib.util
import io
import json
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("figures", os.path.join(here, "adaptive_color_figures.py"))
figures = importlib.util.module_from_spec(found)
with contextlib.redirect_stdout(io.StringIO()):
    found.loader.exec_module(figures)

data = os.path.join(sys.argv[1], "src/glyphregistry/glyph_data")
catalog = {e["id"]: e for e in json.load(open(os.path.join(data, "catalog.json")))["glyphs"]}
scores = json.load(open(os.path.join(data, "qov_complexity.json")))

def complexity(key, reviewed):
    score = scores.get(key, {})
    return score["review"] if reviewed and "review" in score else score.get("original", 50)

# key, reviewed picture in use, mode, background, extra settings
cases = [
    ("flow.for", False, 1, "#ffffff", {}),
    ("flow.for", False, 1, "#101116", {}),
    ("flow.for", False, 2, "#ffffff", {}),
    ("term.size", False, 1, "#101116", {}),
    ("term.size", True, 1, "#101116", {}),
    ("key.getkey", True, 2, "#101116", {}),
    ("sys.progress", False, 1, "#101116", {}),
    ("data.matrix64", False, 1, "#101116", {}),
]
for key, reviewed, mode, background, extra in cases:
    colours = []
    for text in re.findall(r"#[0-9a-fA-F]{6}", catalog[key]["svg"]):
        if text.lower() not in colours:
            colours.append(text.lower())
    if reviewed:
        colours = colours[:1]
    cx = complexity(key, reviewed)
    adapted = [figures.hex_of(figures.adapt(figures.rgb_of(c), figures.rgb_of(background), cx, mode, **extra))
               for c in colours]
    print(key, "reviewed" if reviewed else "catalog", mode, background, extra, "complexity", cx,
          dict(zip(colours, adapted)))
