"""Visual complexity scores of the glyph pictures.

The rule (one for every picture): the drawing is measured in a 100-unit frame
(the viewBox width scaled to 100, so 64-unit reviewed pictures compare with the
100-unit catalog ones):

    ink      = total length of every outline drawn, stroked or filled
    segments = number of drawn chunks: one per path command that draws (line,
               curve, arc, closing line), one per line, circle and ellipse, four
               per rectangle, one per polyline/polygon edge

    complexity = 100 * (1 - exp(-(ink / INK_SCALE + segments / SEGMENT_SCALE)))

rounded to three decimals: 0 for an empty picture, approaching 100 as the
picture gets denser. FIXED_SCORES overrides the rule for the glyphs whose score
is set by hand, and UNSCORED names the glyphs that get no score.

Python 3 standard library only.
"""

import math
import re
import xml.etree.ElementTree as ElementTree

INK_SCALE = 1200.0
SEGMENT_SCALE = 40.0
CURVE_SAMPLES = 24

# Scores set by hand: glyph key to {"original": score, "review": score}.
FIXED_SCORES = {
    "flow.case": {"original": 0.574},
    "flow.for": {"original": 15.0},
    "term.size": {"original": 91.803, "review": 81.557},
    "key.getkey": {"original": 91.967, "review": 95.984},
}

# The matrix glyphs have no score (a reader falls back to its default).
UNSCORED = frozenset({
    "data.matrix64", "expr.matrixfill", "expr.matrix64", "expr.array64", "expr.rows", "expr.cols",
})

_NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGUMENTS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def _local_name(tag):
    return tag.rsplit("}", 1)[-1]


def _number(element, name, default=0.0):
    match = _NUMBER.match(element.get(name, "").strip())
    return float(match.group()) if match else default


def _polyline_length(points):
    return sum(math.dist(points[i], points[i + 1]) for i in range(len(points) - 1))


def _bezier_length(points):
    """Length of a Bezier curve of any degree, by sampling."""
    def at(t):
        p = list(points)
        while len(p) > 1:
            p = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(p, p[1:])]
        return p[0]
    return _polyline_length([at(i / CURVE_SAMPLES) for i in range(CURVE_SAMPLES + 1)])


def _arc_length(start, rx, ry, rotation, large, sweep, end):
    """Length of an SVG elliptical arc, from its centre parameterisation."""
    rx, ry = abs(rx), abs(ry)
    if rx == 0 or ry == 0 or start == end:
        return math.dist(start, end)
    phi = math.radians(rotation)
    cos_phi, sin_phi = math.cos(phi), math.sin(phi)
    dx, dy = (start[0] - end[0]) / 2, (start[1] - end[1]) / 2
    x1 = cos_phi * dx + sin_phi * dy
    y1 = -sin_phi * dx + cos_phi * dy
    scale = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry)
    if scale > 1:
        rx, ry = rx * math.sqrt(scale), ry * math.sqrt(scale)
    numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
    denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1
    factor = math.sqrt(max(numerator, 0) / denominator) if denominator else 0
    if large == sweep:
        factor = -factor
    cx1, cy1 = factor * rx * y1 / ry, -factor * ry * x1 / rx
    theta1 = math.atan2((y1 - cy1) / ry, (x1 - cx1) / rx)
    theta2 = math.atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx)
    delta = theta2 - theta1
    if sweep and delta < 0:
        delta += 2 * math.pi
    elif not sweep and delta > 0:
        delta -= 2 * math.pi
    samples = [(rx * math.cos(theta1 + delta * i / CURVE_SAMPLES), ry * math.sin(theta1 + delta * i / CURVE_SAMPLES))
               for i in range(CURVE_SAMPLES + 1)]
    return _polyline_length(samples)


def _path_measure(data):
    """(ink, segments) of SVG path data."""
    tokens = _TOKEN.findall(data)
    ink, segments = 0.0, 0
    current = start = (0.0, 0.0)
    last_control = None
    command = None
    i = 0
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
        elif command is None:
            break
        upper = command.upper()
        relative = command != upper
        count = _ARGUMENTS[upper]
        if upper == "Z":
            ink += math.dist(current, start)
            segments += 1
            current = start
            command = None
            continue
        if i + count > len(tokens) or any(t.isalpha() for t in tokens[i:i + count]):
            break
        args = [float(t) for t in tokens[i:i + count]]
        i += count
        ox, oy = current if relative else (0.0, 0.0)
        control = None
        if upper == "M":
            current = start = (ox + args[0], oy + args[1])
            command = "l" if relative else "L"
            last_control = None
            continue
        if upper in ("L", "T"):
            end = (ox + args[0], oy + args[1])
            if upper == "T":
                control = _reflect(last_control, current)
                ink += _bezier_length([current, control, end])
            else:
                ink += math.dist(current, end)
        elif upper == "H":
            end = (ox + args[0] if relative else args[0], current[1])
            ink += math.dist(current, end)
        elif upper == "V":
            end = (current[0], oy + args[0] if relative else args[0])
            ink += math.dist(current, end)
        elif upper == "C":
            c1, control, end = (ox + args[0], oy + args[1]), (ox + args[2], oy + args[3]), (ox + args[4], oy + args[5])
            ink += _bezier_length([current, c1, control, end])
        elif upper == "S":
            c1 = _reflect(last_control, current)
            control, end = (ox + args[0], oy + args[1]), (ox + args[2], oy + args[3])
            ink += _bezier_length([current, c1, control, end])
        elif upper == "Q":
            control, end = (ox + args[0], oy + args[1]), (ox + args[2], oy + args[3])
            ink += _bezier_length([current, control, end])
        else:  # "A"
            end = (ox + args[5], oy + args[6])
            ink += _arc_length(current, args[0], args[1], args[2], args[3] != 0, args[4] != 0, end)
        segments += 1
        last_control = control
        current = end
    return ink, segments


def _reflect(control, point):
    if control is None:
        return point
    return (2 * point[0] - control[0], 2 * point[1] - control[1])


def _ellipse_perimeter(rx, ry):
    """Ramanujan's approximation."""
    return math.pi * (3 * (rx + ry) - math.sqrt((3 * rx + ry) * (rx + 3 * ry)))


def _points(element):
    values = [float(v) for v in _NUMBER.findall(element.get("points", ""))]
    return list(zip(values[0::2], values[1::2]))


def _element_measure(element):
    """(ink, segments) of one drawing element; (0, 0) for anything else."""
    name = _local_name(element.tag)
    if name == "path":
        return _path_measure(element.get("d", ""))
    if name == "line":
        return math.dist((_number(element, "x1"), _number(element, "y1")),
                         (_number(element, "x2"), _number(element, "y2"))), 1
    if name == "circle":
        return 2 * math.pi * _number(element, "r"), 1
    if name == "ellipse":
        return _ellipse_perimeter(_number(element, "rx"), _number(element, "ry")), 1
    if name == "rect":
        return 2 * (_number(element, "width") + _number(element, "height")), 4
    if name in ("polyline", "polygon"):
        points = _points(element)
        if name == "polygon" and points:
            points.append(points[0])
        return _polyline_length(points), max(len(points) - 1, 0)
    return 0.0, 0


def _frame_scale(root):
    """Factor that maps the picture's viewBox width to 100 units."""
    box = [float(v) for v in _NUMBER.findall(root.get("viewBox", ""))]
    return 100.0 / box[2] if len(box) == 4 and box[2] > 0 else 1.0


def measure(svg_text):
    """(ink in 100-unit frame units, segments) of an SVG document."""
    root = ElementTree.fromstring(svg_text)
    ink, segments = 0.0, 0
    for element in root.iter():
        element_ink, element_segments = _element_measure(element)
        ink += element_ink
        segments += element_segments
    return ink * _frame_scale(root), segments


def complexity(svg_text: str) -> float:
    """The complexity score 0..100 of an SVG picture, three decimals."""
    ink, segments = measure(svg_text)
    return round(100.0 * (1.0 - math.exp(-(ink / INK_SCALE + segments / SEGMENT_SCALE))), 3)
