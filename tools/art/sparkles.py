"""The sparkle sprites: clusters of four-pointed stars, 260 x 160 each.

Two layouts (A and B) for the left corner at (16, 46); the right corner's
pictures are the left ones mirrored. Each star has a white core, concave
four-pointed rays and a soft halo in its colour (mostly the accent, a few cyan).
The colour JPEG holds the alpha-weighted colour of the stars around each pixel,
carried on to the edges; the mask is their combined coverage, 0 within 8 units
of every edge.
"""

import numpy as np

from common import ACCENT, CYAN, WHITE, border_window, grid, lerp, save_mask_pair, save_pair, smoothstep

WIDTH, HEIGHT = 260, 160

# (x, y, size, colour, tilt in degrees): size is the reach of the rays in base units.
LAYOUT_A = [
    (74, 62, 30, "accent", 0),
    (150, 44, 12, "white", 8),
    (188, 96, 18, "cyan", -6),
    (42, 112, 11, "accent", 12),
    (112, 118, 8, "accent", -10),
    (216, 42, 7, "accent", 4),
    (124, 80, 5, "white", 0),
    (30, 40, 6, "cyan", -12),
    (234, 126, 5, "accent", 0),
    (92, 138, 4, "white", 10),
    (166, 134, 6, "accent", 6),
]

LAYOUT_B = [
    (170, 72, 28, "accent", 4),
    (88, 100, 16, "cyan", -8),
    (52, 48, 10, "accent", 10),
    (226, 118, 12, "accent", -4),
    (128, 40, 7, "white", 0),
    (206, 30, 6, "accent", -10),
    (36, 134, 6, "accent", 0),
    (132, 130, 5, "white", 12),
    (106, 64, 4, "accent", 0),
    (236, 62, 5, "cyan", 6),
    (150, 108, 4, "accent", -6),
]

COLOURS = {"accent": ACCENT, "cyan": CYAN, "white": lerp(WHITE, ACCENT, 0.18)}


def star(x, y, cx, cy, size, tilt_deg):
    """Coverage of one star: concave four-pointed body, bright core and halo."""
    tilt = np.radians(tilt_deg)
    dx, dy = x - cx, y - cy
    u = (dx * np.cos(tilt) + dy * np.sin(tilt)) / size
    v = (-dx * np.sin(tilt) + dy * np.cos(tilt)) / size
    au, av = np.abs(u) + 1e-6, np.abs(v) + 1e-6

    # |u|^q + |v|^q = 1 with q < 1 bends the sides inward between the points.
    shape = au**0.55 + av**0.55
    body = 1.0 - smoothstep(0.55, 1.0, shape)
    rays = np.exp(-(av / (0.05 + 0.02 * (1.0 - np.minimum(au, 1.0)))) ** 2) * (1.0 - smoothstep(0.2, 1.15, au))
    rays = np.maximum(rays, np.exp(-(au / (0.05 + 0.02 * (1.0 - np.minimum(av, 1.0)))) ** 2) *
                      (1.0 - smoothstep(0.2, 1.15, av)))
    radius = np.hypot(u, v)
    core = np.exp(-((radius / 0.09) ** 2))
    halo = 0.42 * np.exp(-((radius / 0.42) ** 2)) + 0.12 * np.exp(-((radius / 0.9) ** 2))
    coverage = np.clip(np.maximum(body, rays) * 0.95 + halo, 0.0, 1.0)
    whiteness = np.clip(core * 1.2 + 0.5 * np.exp(-((radius / 0.2) ** 2)), 0.0, 1.0)
    return coverage, whiteness


def render(layout):
    x, y = grid(WIDTH, HEIGHT)
    coverage_left = np.ones_like(x)  # product of (1 - a): what is left uncovered
    weighted = np.zeros(x.shape + (3,), np.float32)
    weights = np.zeros_like(x)
    for cx, cy, size, name, tilt in layout:
        a, white = star(x, y, cx, cy, size, tilt)
        tint = lerp(COLOURS[name][None, None, :], np.ones(3, np.float32)[None, None, :], white[..., None])
        coverage_left *= 1.0 - a
        # Nearer, brighter stars dominate the colour; a broad falloff keeps
        # every pixel coloured by some star, even where nothing is visible.
        reach = np.exp(-np.hypot(x - cx, y - cy) / (size * 1.6)) * size
        weight = a * 4.0 + reach * 0.02
        weighted += tint * weight[..., None]
        weights += weight
    mask = (1.0 - coverage_left) * border_window(WIDTH, HEIGHT, 8.0, 22.0)
    fallback = ACCENT[None, None, :] * 0.9
    colour = (weighted + fallback * 1e-4) / (weights[..., None] + 1e-4)
    return np.clip(colour, 0.0, 1.0), np.clip(mask, 0.0, 1.0)


def build(rng):
    for letter, layout in (("a", LAYOUT_A), ("b", LAYOUT_B)):
        colour, mask = render(layout)
        save_pair(colour, f"sparkle-left-{letter}", rng, mirrored_name=f"sparkle-right-{letter}")
        save_mask_pair(mask, f"sparkle-left-{letter}", mirrored_name=f"sparkle-right-{letter}")

