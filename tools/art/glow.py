"""The glow sprite: a soft elliptical bloom, 360 x 258, shown at (300, 152).

The JPEG holds colour only (pale pink at the heart, the accent, violet towards
the rim, and violet on out to the edges so that a half-transparent pixel is
never darkened by black); the greyscale mask holds the bloom's shape and is 0
within 8 units of every edge.
"""

import numpy as np

from common import (ACCENT, PALE_PINK, VIOLET, border_window, grid, lerp, save_mask_pair, save_pair, smoothstep)

WIDTH, HEIGHT = 360, 258
CENTRE = (180.0, 129.0)
RADII = (172.0, 121.0)


def render():
    x, y = grid(WIDTH, HEIGHT)
    dx, dy = (x - CENTRE[0]) / RADII[0], (y - CENTRE[1]) / RADII[1]
    r = np.hypot(dx, dy)

    bloom = 0.72 * np.exp(-3.4 * r * r) * (1.0 - smoothstep(0.62, 1.0, r))
    heart = 0.22 * np.exp(-22.0 * r * r)
    streak = 0.14 * np.exp(-((y - CENTRE[1]) / 9.0) ** 2) * np.exp(-((x - CENTRE[0]) / 130.0) ** 2)
    streak *= 1.0 - smoothstep(0.7, 0.98, np.abs(dx))
    mask = np.clip(bloom + heart + streak, 0.0, 1.0) * border_window(WIDTH, HEIGHT, 8.0, 30.0)

    # Colour by distance from the heart; the streak stays pale along its length.
    t = np.clip(r, 0.0, 1.0)[..., None]
    inner = lerp(PALE_PINK, ACCENT, smoothstep(0.06, 0.42, t))
    colour = lerp(inner, VIOLET, smoothstep(0.42, 0.85, t))
    pale = (streak / 0.14)[..., None] * 0.5
    colour = lerp(colour, PALE_PINK, pale)
    return np.clip(colour, 0.0, 1.0), mask


def build(rng):
    colour, mask = render()
    save_pair(colour, "glow", rng)
    save_mask_pair(mask, "glow")
