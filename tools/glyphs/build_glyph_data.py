#!/usr/bin/env python3
"""Builds the three glyph data resources from their sources.

Reads resources/glyphs/entries.json (the catalog entries without pictures),
svg/<key>.svg (the catalog picture of each key) and review/<key>.svg (the
reviewed pictures), and writes into the output folder:

  catalog.json          the glyph catalog: every entry with its "svg" text
  qov03_svg.json        the variants file ("a", "b" and, for the reviewed
                        glyphs, "review")
  qov_complexity.json   the complexity score of every picture, computed by
                        glyph_complexity.complexity unless the score is fixed

Any missing picture, malformed entry or wrong count stops with a message
naming the file and the glyph, and a non-zero exit status, so the build fails.
--allow-missing-pictures is for working on the texts before the pictures
exist: missing pictures become empty texts and get no score.

Python 3 standard library only.
"""

import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

from atomic_write import write_text

GLYPH_COUNT = 128
PROPERTY_FIELD_COUNT = 34
# Also the picture's file name, so it never holds a path separator.
GLYPH_KEY = re.compile(r"[a-z][a-z0-9_]*(?:\.[a-z0-9_]+)*")
FAMILIES = {"flow", "data", "op", "logic", "fn", "io", "mod", "sys"}
KINDS = {"radical", "modifier"}
STATES = {"istruzione", "espressione", "struttura", "alias declare", "modifica nodo", "solo catalogo"}

# Entry members in the order they are written; the value is the JSON type.
ENTRY_MEMBERS = [
    ("id", str), ("family", str), ("label_it", str), ("label_en", str),
    ("kind", str), ("status", str), ("revision", int), ("description", str),
    ("signature", str), ("arity", int), ("types", list), ("allowed_modifiers", list),
    ("svg", str), ("smart_help", dict), ("parameters", list), ("property_fields", dict),
]
OPTIONAL_ENTRY_MEMBERS = {"parameters", "property_fields"}
SMART_HELP_MEMBERS = [
    "state", "summary_it", "summary_en", "signature_it", "signature_en",
    "object_it", "object_en", "action_it", "action_en", "qualifier", "source",
]
PARAMETER_MEMBERS = ["name_it", "name_en", "type", "unit", "description_it", "description_en"]
FIELD_TEXT_MEMBERS = ["name_it", "name_en", "description_it", "description_en"]

# The glyphs of the variants file: the library and expression glyphs.
VARIANT_KEYS = [
    "db.insert",
    "draw.clear", "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text",
    "expr.format", "expr.text_split", "expr.text_trim_ascii", "expr.text_lower_ascii",
    "expr.text_csv", "expr.text_html", "expr.csv_parse", "expr.text_parse_int",
    "expr.bit_and", "expr.bit_or", "expr.bit_xor", "expr.bit_not", "expr.bit_shl",
    "expr.bit_shr", "expr.byte_ascii",
    "fn.timer", "fn.wait",
    "io.binary_read", "io.display", "io.image_read", "io.image_write", "io.input",
    "io.listdir", "io.output", "io.read", "io.write",
    "key.inkey", "key.getkey", "key.available", "key.flush",
    "list.append", "list.pop",
    "net.connect", "net.close", "net.send", "net.receive", "net.available", "net.connected",
    "op.copy", "op.delete", "op.filter", "op.find", "op.move", "op.sort",
    "sys.progress",
    "term.size", "term.clear", "term.cursor", "term.colors", "term.attributes",
    "term.write", "term.line", "term.visible", "term.reset",
    "tree.add",
]
# The glyphs with a reviewed picture (review/<key>.svg).
REVIEWED_KEYS = [
    "expr.csv_parse", "key.available", "key.flush", "key.getkey", "key.inkey",
    "net.available", "net.close", "net.connect", "net.connected", "net.receive",
    "net.send", "term.attributes", "term.clear", "term.colors", "term.cursor",
    "term.line", "term.reset", "term.size", "term.visible", "term.write", "tree.add",
]


class DataError(Exception):
    """A source file that cannot become a resource; the text says why."""


def fail(where, message):
    raise DataError(f"{where}: {message}")


def read_json(path):
    try:
        with open(path, encoding="utf-8") as source:
            return json.load(source)
    except OSError as error:
        fail(path, f"cannot be read ({error.strerror})")
    except (json.JSONDecodeError, UnicodeDecodeError) as error:
        fail(path, f"is not valid JSON ({error})")


def require_text_members(where, value, members):
    if not isinstance(value, dict):
        fail(where, "must be an object")
    if sorted(value) != sorted(members):
        fail(where, f"must have exactly the members {', '.join(members)}")
    for member in members:
        if not isinstance(value[member], str):
            fail(where, f'"{member}" must be a string')


def check_field_texts(where, fields):
    if not isinstance(fields, dict):
        fail(where, "must be an object")
    for name, text in fields.items():
        require_text_members(f'{where} "{name}"', text, FIELD_TEXT_MEMBERS)


def check_smart_help(where, help_object):
    members = SMART_HELP_MEMBERS + ["search_aliases"]
    unknown = sorted(set(help_object) - set(members))
    if unknown:
        fail(where, f"unknown member {unknown[0]}")
    for member in SMART_HELP_MEMBERS:
        if not isinstance(help_object.get(member), str):
            fail(where, f'"{member}" must be a string')
    if help_object["state"] not in STATES:
        fail(where, f'unknown state "{help_object["state"]}"')
    aliases = help_object.get("search_aliases")
    if aliases is not None and (not isinstance(aliases, list) or not aliases
                                or not all(isinstance(a, str) and a for a in aliases)):
        fail(where, '"search_aliases" must be a non-empty array of non-empty strings')


def check_entry(where, entry):
    members = {name for name, _ in ENTRY_MEMBERS}
    unknown = sorted(set(entry) - members)
    if unknown:
        fail(where, f"unknown member {unknown[0]}")
    for name, kind in ENTRY_MEMBERS:
        if name not in entry:
            if name in OPTIONAL_ENTRY_MEMBERS:
                continue
            fail(where, f'missing "{name}"')
        # bool is an int in Python; no member here may be one.
        if not isinstance(entry[name], kind) or isinstance(entry[name], bool):
            fail(where, f'"{name}" must be of JSON type {kind.__name__}')
    if not entry["id"]:
        fail(where, "empty id")
    if entry["family"] not in FAMILIES:
        fail(where, f'unknown family "{entry["family"]}"')
    if entry["kind"] not in KINDS:
        fail(where, f'unknown kind "{entry["kind"]}"')
    if not 1 <= entry["revision"] <= 3:
        fail(where, "revision must be 1 to 3")
    if entry["arity"] not in (-1, 1, 2, 3):
        fail(where, "arity must be -1, 1, 2 or 3")
    for name in ("types", "allowed_modifiers"):
        if not all(isinstance(item, str) for item in entry[name]):
            fail(where, f'"{name}" must hold strings')
    check_smart_help(f"{where} smart_help", entry["smart_help"])
    for index, parameter in enumerate(entry.get("parameters", [])):
        require_text_members(f"{where} parameter {index + 1}", parameter, PARAMETER_MEMBERS)
    if "property_fields" in entry:
        check_field_texts(f"{where} property_fields", entry["property_fields"])


def ordered_entry(entry):
    return {name: entry[name] for name, _ in ENTRY_MEMBERS if name in entry}


def ordered_smart_help(help_object):
    order = SMART_HELP_MEMBERS + ["search_aliases"]
    return {name: help_object[name] for name in order if name in help_object}


def read_picture(path, key, allow_missing):
    """The SVG text of a picture; '' for a missing one when allowed."""
    try:
        with open(path, encoding="utf-8") as source:
            text = source.read()
    except FileNotFoundError:
        if allow_missing:
            return ""
        fail(path, f"missing picture of glyph {key}")
    except (OSError, UnicodeDecodeError) as error:
        fail(path, f"cannot be read as UTF-8 ({error})")
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        fail(path, f"picture of glyph {key} is not well-formed XML ({error})")
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail(path, f"picture of glyph {key} is not an SVG document")
    return text.strip()


def stray_pictures(folder, keys):
    """Picture files that name no glyph of `keys` (a misspelt key, usually)."""
    if not os.path.isdir(folder):
        return []
    names = sorted(name for name in os.listdir(folder) if name.endswith(".svg"))
    return [name for name in names if name[:-4] not in keys]


def build_catalog(source_dir, allow_missing):
    """The catalog object; every entry carries its picture."""
    entries_path = os.path.join(source_dir, "entries.json")
    document = read_json(entries_path)
    if not isinstance(document, dict):
        fail(entries_path, "must hold one JSON object")
    defaults = document.get("defaults", {})
    glyphs = document.get("glyphs")
    if not isinstance(defaults, dict) or not isinstance(glyphs, list):
        fail(entries_path, '"defaults" must be an object and "glyphs" an array')
    if len(glyphs) != GLYPH_COUNT:
        fail(entries_path, f"holds {len(glyphs)} glyphs, expected {GLYPH_COUNT}")
    fields = document.get("property_fields")
    check_field_texts(f'{entries_path} "property_fields"', fields)
    if len(fields) != PROPERTY_FIELD_COUNT:
        fail(entries_path, f"holds {len(fields)} property fields, expected {PROPERTY_FIELD_COUNT}")

    svg_dir = os.path.join(source_dir, "svg")
    seen = set()
    built = []
    for index, glyph in enumerate(glyphs):
        where = f"{entries_path} glyph {index + 1}"
        if not isinstance(glyph, dict):
            fail(where, "must be an object")
        key = glyph.get("id")
        if not isinstance(key, str) or not GLYPH_KEY.fullmatch(key):
            fail(where, "id must be a glyph key such as flow.for (lower-case words joined by dots)")
        where += f" ({key})"
        if "svg" in glyph:
            fail(where, '"svg" comes from the picture file, not from the entry')
        entry = dict(defaults)
        entry.update(glyph)
        entry["svg"] = read_picture(os.path.join(svg_dir, f"{key}.svg"), key, allow_missing)
        check_entry(where, entry)
        if key in seen:
            fail(where, "duplicate id")
        seen.add(key)
        entry["smart_help"] = ordered_smart_help(entry["smart_help"])
        built.append(ordered_entry(entry))

    for entry in built:
        for modifier in entry["allowed_modifiers"]:
            if not modifier.startswith("mod.") or modifier not in seen:
                fail(entries_path, f'{entry["id"]}: allowed modifier "{modifier}" is no mod.* glyph')
    stray = stray_pictures(svg_dir, seen)
    if stray:
        fail(os.path.join(svg_dir, stray[0]), "names no catalog glyph")
    return {
        "schema": document.get("schema", "vek.glyph.catalog"),
        "version": document.get("version", 1),
        "glyphs": built,
        "property_fields": fields,
    }


def build_variants(source_dir, pictures, allow_missing):
    """The variants object (key to {"a", "b", "review"}) and the reviewed texts."""
    review_dir = os.path.join(source_dir, "review")
    stray = stray_pictures(review_dir, set(REVIEWED_KEYS))
    if stray:
        fail(os.path.join(review_dir, stray[0]), "names no reviewed glyph")
    reviewed = {}
    for key in REVIEWED_KEYS:
        text = read_picture(os.path.join(review_dir, f"{key}.svg"), key, allow_missing)
        if text:
            reviewed[key] = text
    variants = {}
    for key in VARIANT_KEYS:
        if key not in pictures:
            fail(source_dir, f"variant glyph {key} has no catalog entry")
        variant = {"a": pictures[key], "b": reviewed.get(key, pictures[key])}
        if key in reviewed:
            variant["review"] = reviewed[key]
        variants[key] = variant
    return {"schema": "vek.qov03.svg.v1", "variants": variants}, reviewed


def load_complexity_module(tools_dir):
    sys.dont_write_bytecode = True  # no __pycache__ in the source tree
    sys.path.insert(0, tools_dir)
    try:
        import glyph_complexity  # noqa: E402  (found through tools_dir)
    except ImportError as error:
        fail(os.path.join(tools_dir, "glyph_complexity.py"), f"cannot be imported ({error})")
    finally:
        sys.path.pop(0)
    return glyph_complexity


def scoring_rules_of(module):
    """The module's fixed scores (key to {"original", "review"}) and unscored keys."""
    fixed = getattr(module, "FIXED_SCORES", None)
    unscored = getattr(module, "UNSCORED", None)
    if not isinstance(fixed, dict) or not isinstance(unscored, (set, frozenset)):
        fail(module.__file__, "must define FIXED_SCORES (key to scores) and UNSCORED (a set of keys)")
    return fixed, unscored


def score(module, where, text):
    value = module.complexity(text)
    if not isinstance(value, (int, float)) or isinstance(value, bool) or not 0 <= value <= 100:
        fail(where, f"complexity {value!r} is outside 0..100")
    return round(float(value), 3)


def build_complexity(module, pictures, reviewed):
    """Key to {"original", "review"} for every scored glyph that has a picture."""
    fixed, unscored = scoring_rules_of(module)
    scores = {}
    for key, text in pictures.items():
        if key in unscored or not text:
            continue
        entry = {"original": score(module, f"svg/{key}.svg", text)}
        if key in reviewed:
            entry["review"] = score(module, f"review/{key}.svg", reviewed[key])
        for member, value in fixed.get(key, {}).items():
            if member in entry:
                entry[member] = round(float(value), 3)
        scores[key] = entry
    unknown = sorted(set(fixed) - set(scores))
    if unknown and all(pictures.values()):
        fail(module.__file__, f"fixed score for {unknown[0]}, which has no scored picture")
    return scores


def write_json(folder, name, value):
    """Writes the value as one line of JSON, through a temporary file."""
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"), sort_keys=False)
    write_text(os.path.join(folder, name), text + "\n")


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="resources/glyphs")
    parser.add_argument("--out", required=True, help="folder that receives the three files")
    parser.add_argument("--tools", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder of glyph_complexity.py (default: beside this script)")
    parser.add_argument("--allow-missing-pictures", action="store_true",
                        help="accept missing pictures (local work on the texts only)")
    options = parser.parse_args(arguments)
    try:
        catalog = build_catalog(options.source, options.allow_missing_pictures)
        pictures = {entry["id"]: entry["svg"] for entry in catalog["glyphs"]}
        variants, reviewed = build_variants(options.source, pictures, options.allow_missing_pictures)
        if options.allow_missing_pictures and not os.path.exists(
                os.path.join(options.tools, "glyph_complexity.py")):
            complexity = {}
        else:
            complexity = build_complexity(load_complexity_module(options.tools), pictures, reviewed)
        os.makedirs(options.out, exist_ok=True)
        write_json(options.out, "catalog.json", catalog)
        write_json(options.out, "qov03_svg.json", variants)
        write_json(options.out, "qov_complexity.json", complexity)
    except DataError as error:
        print(f"build_glyph_data: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
