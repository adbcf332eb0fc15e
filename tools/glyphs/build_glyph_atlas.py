#!/usr/bin/env python3
"""Builds the glyph atlas page from the generated glyph catalog.

Reads catalog.json (written by build_glyph_data.py) and the page's parts in
atlas/ beside this script (atlas_page.html, atlas.css, atlas_filter.js), and
writes one self-contained HTML page: one card per glyph, grouped by family,
with the catalog's picture inlined and every catalog text HTML-escaped.

The page is also well-formed XML, so that it can be checked with an XML
reader; its own style sheet and script are the only ones a browser runs
(a Content-Security-Policy with their hashes allows nothing else).

A catalog that cannot become the page (wrong shape, unknown family, a
picture that is not a plain SVG drawing) stops with a message and a non-zero
exit status, so the build fails.

Python 3 standard library only.
"""

import argparse
import base64
import hashlib
import html
import json
import os
import re
import string
import sys
import xml.etree.ElementTree as ElementTree

from atomic_write import write_text

FAMILIES = ["flow", "data", "op", "logic", "fn", "io", "mod", "sys"]
PARTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atlas")
SVG_NAMESPACE = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"
# Elements that would run code or pull in content from elsewhere.
FORBIDDEN_SVG_ELEMENTS = {"script", "foreignObject", "iframe", "image", "use", "style", "a"}
EMPTY_READING = "—"
XML_DECLARATION = re.compile(r"\A\s*<\?xml[^>]*\?>\s*")


class AtlasError(Exception):
    """A catalog or page part that cannot become the atlas; the text says why."""


def fail(where, message):
    raise AtlasError(f"{where}: {message}")


def escape(value):
    return html.escape(value, quote=True)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as source:
            return source.read()
    except (OSError, UnicodeDecodeError) as error:
        fail(path, f"cannot be read as UTF-8 ({error})")


def read_catalog(path):
    try:
        catalog = json.loads(read_text(path))
    except json.JSONDecodeError as error:
        fail(path, f"is not valid JSON ({error})")
    if not isinstance(catalog, dict) or not isinstance(catalog.get("glyphs"), list):
        fail(path, 'must be an object with a "glyphs" array')
    return catalog["glyphs"]


def text_of(value, member):
    """The member's text; absent members read as empty, as the program reads them."""
    text = value.get(member, "") if isinstance(value, dict) else ""
    return text if isinstance(text, str) else ""


def check_svg(where, text):
    """Accepts only a plain SVG drawing: no script, event handler or outside reference."""
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        fail(where, f"picture is not well-formed XML ({error})")
    if root.tag != SVG_NAMESPACE + "svg":
        fail(where, "picture is not an SVG document")
    for element in root.iter():
        name = element.tag.rsplit("}", 1)[-1]
        if name in FORBIDDEN_SVG_ELEMENTS:
            fail(where, f"picture holds a <{name}> element")
        for attribute, value in element.attrib.items():
            attribute_name = attribute.rsplit("}", 1)[-1]
            if attribute_name.lower().startswith("on"):
                fail(where, f"picture holds the event attribute {attribute_name}")
            if attribute_name == "style":
                fail(where, "picture uses a style attribute (the page's policy blocks it)")
            if (attribute in ("href", XLINK_HREF) or "url(" in value) and not re.fullmatch(
                    r"#[\w.-]+|url\(#[\w.-]+\)", value.strip()):
                fail(where, f"picture refers to {value!r} outside itself")
    if "<!DOCTYPE" in text:
        fail(where, "picture carries a document type declaration")


def inline_svg(text):
    """The picture as an element of the page: an XML declaration has no place there."""
    return XML_DECLARATION.sub("", text, count=1)


def joined(*parts, separator=" · "):
    return separator.join(part for part in parts if part)


def bilingual(italian, english):
    """Italian / English, the English text marked as such; '—' for a missing text."""
    return (f"{escape(italian) or EMPTY_READING} / "
            f'<span lang="en">{escape(english) or EMPTY_READING}</span>')


def parameter_rows(parameters):
    rows = []
    for parameter in parameters:
        rows.append(
            "<tr>"
            f"<td>{bilingual(text_of(parameter, 'name_it'), text_of(parameter, 'name_en'))}</td>"
            f"<td><code>{escape(text_of(parameter, 'type'))}</code></td>"
            f"<td>{escape(text_of(parameter, 'unit'))}</td>"
            f"<td>{bilingual(text_of(parameter, 'description_it'), text_of(parameter, 'description_en'))}</td>"
            "</tr>")
    return "\n".join(rows)


def parameter_block(entry):
    parameters = entry.get("parameters")
    if not isinstance(parameters, list) or not parameters:
        return ('<p class="muted">Parametri non dettagliati nel catalogo / '
                '<span lang="en">No detailed parameter metadata.</span></p>')
    return ("<table>\n<tr><th>Parametro / Parameter</th><th>Tipo / Type</th>"
            "<th>Unità / Range</th><th>Descrizione / Description</th></tr>\n"
            f"{parameter_rows(parameters)}\n</table>")


def card(entry):
    key = entry["id"]
    help_object = entry.get("smart_help")

    def field(member):
        return text_of(help_object, member)

    qualifier = field("qualifier")
    description = text_of(entry, "description")
    lines = [
        f'<article class="card" id="{escape(key)}" data-family="{escape(entry["family"])}">',
        f'<div class="picture">{inline_svg(entry["svg"])}</div>',
        '<div class="text">',
        f"<h3>{escape(text_of(entry, 'label_it'))} / "
        f"<span lang=\"en\">{escape(text_of(entry, 'label_en'))}</span></h3>",
        f'<p class="key"><code>{escape(key)}</code> · {escape(text_of(entry, "status"))}</p>',
    ]
    if description:
        lines.append(f'<p class="description">{escape(description)}</p>')
    lines += [
        f'<p class="summary"><b>{escape(field("summary_it"))}</b><br/>\n'
        f'<span lang="en">{escape(field("summary_en"))}</span></p>',
        f"<p>Tipi / Types: {bilingual(field('signature_it'), field('signature_en'))}</p>",
        "<p>Lettura / Reading: "
        + bilingual(joined(field("object_it"), field("action_it"), qualifier),
                    joined(field("object_en"), field("action_en"), qualifier)) + "</p>",
        f'<p class="muted">Audit: {escape(joined(field("state"), field("source")))}</p>',
        parameter_block(entry),
        "</div>",
        "</article>",
    ]
    return "\n".join(lines)


def checked_entries(glyphs, where):
    """The entries by family, in catalog order; refuses what would break the page."""
    by_family = {family: [] for family in FAMILIES}
    seen = set(FAMILIES)  # section ids share the page's id space with the cards
    for index, entry in enumerate(glyphs):
        place = f"{where} glyph {index + 1}"
        if not isinstance(entry, dict) or not isinstance(entry.get("id"), str) or not entry["id"]:
            fail(place, "must be an object with a non-empty id")
        place += f" ({entry['id']})"
        if entry["id"] in seen:
            fail(place, "id is used twice on the page")
        seen.add(entry["id"])
        if entry.get("family") not in by_family:
            fail(place, f"unknown family {entry.get('family')!r}")
        if not isinstance(entry.get("svg"), str) or not entry["svg"]:
            fail(place, "has no picture")
        check_svg(place, entry["svg"])
        by_family[entry["family"]].append(entry)
    return by_family


def navigation(by_family):
    return "\n".join(f'<a href="#{family}">{family} ({len(by_family[family])})</a>'
                     for family in FAMILIES)


def sections(by_family):
    blocks = []
    for family in FAMILIES:
        cards = "\n".join(card(entry) for entry in by_family[family])
        blocks.append(f'<section class="family" id="{family}">\n<h2>{family}</h2>\n{cards}\n</section>')
    return "\n".join(blocks)


def embedded(where, text, opening, closing):
    """Wraps a style sheet or script so that it reads the same as HTML and as XML."""
    for marker in ("</", "]]>"):
        if marker in text:
            fail(where, f"must not contain {marker!r}")
    return f"{opening}<![CDATA[{closing}\n{text}{opening}]]>{closing}"


def content_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def build_page(glyphs, where, parts_dir):
    by_family = checked_entries(glyphs, where)
    style = embedded(os.path.join(parts_dir, "atlas.css"),
                     read_text(os.path.join(parts_dir, "atlas.css")), "/*", "*/")
    script = embedded(os.path.join(parts_dir, "atlas_filter.js"),
                      read_text(os.path.join(parts_dir, "atlas_filter.js")), "//", "")
    policy = (f"default-src 'none'; style-src {content_hash(style)}; "
              f"script-src {content_hash(script)}; base-uri 'none'; form-action 'none'")
    page = string.Template(read_text(os.path.join(parts_dir, "atlas_page.html")))
    return page.substitute(policy=policy, style=style, script=script, count=len(glyphs),
                           navigation=navigation(by_family), sections=sections(by_family))


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--catalog", required=True, help="the generated catalog.json")
    parser.add_argument("--out", required=True, help="the page to write (atlas.html)")
    parser.add_argument("--parts", default=PARTS_DIR, help="folder of the page's parts (default: atlas/)")
    options = parser.parse_args(arguments)
    try:
        page = build_page(read_catalog(options.catalog), options.catalog, options.parts)
        write_text(options.out, page)
    except AtlasError as error:
        print(f"build_glyph_atlas: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
