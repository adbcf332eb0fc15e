#!/usr/bin/python3
# Computes the expected colours of test_adaptive_colors.cpp and
# test_glyph_svg_colors.cpp from the formulas alone (WCAG 2 luminance and
# contrast, Ottosson's Oklab), without the C++ code. Run: python3 THIS_FILE
import math

def decode(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

def encode(x):
    return 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055

def luminance(rgb):
    r, g, b = (decode(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b

def contrast(y1, y2):
    return (max(y1, y2) + 0.05) / (min(y1, y2) + 0.05)

def to_oklch(rgb):
    r, g, b = (decode(c) for c in rgb)
    l = 0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b
    m = 0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b
    s = 0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b
    l, m, s = (math.copysign(abs(v) ** (1 / 3), v) for v in (l, m, s))
    L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s
    a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s
    bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s
    return L, math.hypot(a, bb), math.atan2(bb, a)

def from_oklch(L, C, h):
    a, b = C * math.cos(h), C * math.sin(h)
    l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3
    m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3
    s = (L - 0.0894841775 * a - 1.2914855480 * b) ** 3
    r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s
    g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s
    bl = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s
    return [encode(v) for v in (r, g, bl)]

def quantize(v):
    return [math.floor(max(min(c, 1), 0) * 255 + 0.5) / 255 for c in v]

def inside(v):
    return all(-0.000001 <= c <= 1.000001 for c in v)

def in_gamut(L, C, h):
    v = from_oklch(L, C, h)
    if inside(v):
        return quantize(v)
    low, high = 0.0, C
    for _ in range(16):
        mid = (low + high) / 2
        if inside(from_oklch(L, mid, h)):
            low = mid
        else:
            high = mid
    return quantize(from_oklch(L, low, h))

def target_of(complexity, size, amount, gamma, minimum):
    f = max(min(complexity / 100, 1), 0) ** gamma
    return minimum + 4 * amount * f + amount * 0.0625 * max(32 - size, 0), f

def adapt(fg, bg, complexity, mode, amount=0.85, gamma=1.6, chroma=1.2, minimum=3.0, size=24.0):
    if mode == 0 or not amount > 0:
        return fg
    L0, C, h = to_oklch(fg)
    target, f = target_of(complexity, size, amount, gamma, minimum)
    ybg = luminance(bg)
    current = contrast(luminance(fg), ybg)
    target = max(target, current)
    if mode == 2:
        C *= 1 + f * amount * (chroma - 1)
    elif current >= target:
        return fg
    result, reached, best_distance, best_contrast = fg, False, 0.0, current
    for i in range(201):
        L = i / 200
        candidate = in_gamut(L, C, h)
        j = contrast(luminance(candidate), ybg)
        if j >= target:
            distance = abs(L - L0)
            if not reached or distance < best_distance:
                result, reached, best_distance = candidate, True, distance
        elif not reached and j > best_contrast:
            result, best_contrast = candidate, j
    return result

def hex_of(rgb):
    return "#" + "".join("%02x" % round(c * 255) for c in rgb)

def rgb_of(text):
    return [int(text[i:i + 2], 16) / 255 for i in (1, 3, 5)]

print("target 50: %.6f  target 100: %.6f" % (target_of(50, 24, 0.85, 1.6, 3)[0], target_of(100, 24, 0.85, 1.6, 3)[0]))
cases = [
    ("#255e89", "#ffffff", 50, 0, {}),
    ("#255e89", "#ffffff", 50, 1, {}),
    ("#255e89", "#ffffff", 50, 1, {"amount": 0.0}),
    ("#255e89", "#101116", 50, 1, {}),
    ("#255e89", "#101116", 100, 1, {}),
    ("#255e89", "#101116", 50, 2, {}),
    ("#255e89", "#ffffff", 50, 2, {}),
    ("#4783b3", "#101116", 50, 2, {}),
    ("#c0392b", "#070b14", 0, 1, {}),
    ("#c0392b", "#070b14", 80, 2, {"chroma": 1.5}),
    ("#255e89", "#777777", 100, 1, {"amount": 1.0, "minimum": 7.0}),
    ("#255e89", "#666666", 100, 1, {"amount": 1.0, "minimum": 7.0}),
    ("#d0d0d0", "#777777", 100, 1, {"amount": 1.0, "minimum": 7.0}),
    ("#000000", "#777777", 100, 1, {"amount": 1.0, "minimum": 7.0}),
]
for fg, bg, cx, mode, extra in cases:
    out = adapt(rgb_of(fg), rgb_of(bg), cx, mode, **extra)
    print(fg, bg, cx, mode, extra, "->", hex_of(out),
          "contrast %.4f -> %.4f" % (contrast(luminance(rgb_of(fg)), luminance(rgb_of(bg))),
                                     contrast(luminance(out), luminance(rgb_of(bg)))),
          "L %.4f -> %.4f" % (to_oklch(rgb_of(fg))[0], to_oklch(out)[0]),
          "h %.4f -> %.4f" % (to_oklch(rgb_of(fg))[2], to_oklch(out)[2]))
