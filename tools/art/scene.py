"""The painted stage behind the controls: base-layout rectangle (0, 40, 960, 504).

A dark violet room lit from above the centre: the editor's fallback gradient
(accent at a third of its brightness near (480, 160), falling to near-black),
a few soft spotlight beams through haze, a back wall meeting a faint floor with
a pool of light and perspective seams, and a vignette. Everything stays low in
contrast so that it reads as depth, not as detail, and stays dark wherever the
knobs put light text.
"""

import numpy as np

from common import (ACCENT, PALE_PINK, VIOLET, add_light, grid, lerp, save_pair, scaled_hsb, smoothstep,
                    value_noise)

LEFT, TOP, WIDTH, HEIGHT = 0, 40, 960, 504
HORIZON = 404.0  # where the back wall meets the floor, in base-layout y
VANISH = np.array([480.0, 250.0], np.float32)


def fallback_gradient(x, y):
    """The editor's own fallback (radial, accent to near-black), slightly widened."""
    centre = scaled_hsb(ACCENT, brightness=0.34, saturation=0.85)
    middle = scaled_hsb(ACCENT, brightness=0.12)
    edge = np.array([7, 6, 10], np.float32) / 255.0
    radius = np.hypot(480.0, 544.0 - 160.0)
    t = np.hypot((x - 480.0) / 1.12, (y - 160.0) / 0.92) / radius
    t = np.clip(t, 0.0, 1.0)[..., None]
    inner = lerp(centre, middle, np.clip(t / 0.55, 0.0, 1.0))
    outer = lerp(middle, edge, np.clip((t - 0.55) / 0.45, 0.0, 1.0))
    return np.where(t < 0.55, inner, outer).astype(np.float32)


def beam(x, y, origin, angle_deg, half_width_deg, reach):
    """A soft cone of light from `origin`, pointing `angle_deg` from straight down."""
    dx, dy = x - origin[0], y - origin[1]
    angle = np.degrees(np.arctan2(dx, dy))
    across = np.abs(angle - angle_deg) / half_width_deg
    distance = np.hypot(dx, dy)
    along = smoothstep(0.0, 80.0, distance) * (1.0 - smoothstep(reach * 0.35, reach, distance))
    return np.exp(-2.2 * across * across) * along


def floor_seams(x, y):
    """Faint perspective lines on the floor, converging at the vanishing point."""
    below = y - HORIZON
    depth = np.clip(below / (HEIGHT + TOP - HORIZON), 0.0, 1.0)
    slope = (x - VANISH[0]) / np.maximum(y - VANISH[1], 1.0)
    spacing = 0.42
    phase = slope / spacing
    distance = np.abs(phase - np.round(phase)) * spacing * np.maximum(y - VANISH[1], 1.0)
    line = np.exp(-(distance / 0.9) ** 2)
    rows = np.zeros_like(x)
    for k in range(1, 9):
        row_y = HORIZON + 150.0 / k
        rows = np.maximum(rows, np.exp(-((y - row_y) / 0.8) ** 2))
    fade = smoothstep(0.0, 18.0, below) * (1.0 - 0.65 * depth) * (1.0 - smoothstep(240.0, 470.0, np.abs(x - 480.0)))
    return np.maximum(line, 0.6 * rows) * fade


def render(rng):
    x, y = grid(WIDTH, HEIGHT, LEFT, TOP)
    h, w = x.shape
    colour = fallback_gradient(x, y)

    haze = value_noise(w, h, 7, rng, octaves=5)
    wisps = value_noise(w, h, 3, rng, octaves=3)

    # The back wall: a broad wash of light behind the logo, brightest at its
    # top centre, mottled by haze.
    wash = np.exp(-(((x - 480.0) / 300.0) ** 2) - ((y - 150.0) / 150.0) ** 2)
    colour = add_light(colour, scaled_hsb(ACCENT, brightness=0.5), 0.10 * wash * (0.6 + 0.8 * haze))

    # Spotlights from above the top edge, fanning out over the middle of the stage.
    beams = np.zeros_like(x)
    for origin_x, angle, width, strength in ((480, 0, 7.0, 1.0), (420, -16, 5.0, 0.7), (540, 16, 5.0, 0.7),
                                             (330, -30, 4.0, 0.45), (630, 30, 4.0, 0.45)):
        beams += strength * beam(x, y, (origin_x, -40.0), angle, width, 560.0)
    beams *= 0.55 + 0.9 * haze * wisps
    beams *= 1.0 - smoothstep(HORIZON - 90.0, HORIZON + 20.0, y) * 0.7
    colour = add_light(colour, scaled_hsb(PALE_PINK, brightness=0.55), 0.11 * beams)

    # Floor: a little darker than the wall, a soft pool of light under the
    # centre of the stage, and the seams.
    floor = smoothstep(HORIZON - 3.0, HORIZON + 14.0, y)
    colour *= (1.0 - 0.18 * floor)[..., None]
    pool = np.exp(-(((x - 480.0) / 260.0) ** 2) - ((y - 470.0) / 48.0) ** 2) * floor
    colour = add_light(colour, scaled_hsb(ACCENT, brightness=0.55), 0.13 * pool)
    horizon_glow = np.exp(-((y - HORIZON) / 5.0) ** 2) * np.exp(-(((x - 480.0) / 330.0) ** 2))
    colour = add_light(colour, scaled_hsb(VIOLET, brightness=0.8), 0.06 * horizon_glow)
    colour = add_light(colour, scaled_hsb(VIOLET, brightness=0.9), 0.05 * floor_seams(x, y))

    # Drifting haze everywhere, very faint, a touch cooler than the accent.
    colour = add_light(colour, scaled_hsb(VIOLET, brightness=0.35), 0.05 * haze * wisps)

    # Vignette towards the sides and the bottom corners.
    vignette = np.hypot((x - 480.0) / 560.0, (y - 250.0) / 420.0)
    colour *= (1.0 - 0.6 * smoothstep(0.55, 1.25, vignette))[..., None]

    return np.clip(colour, 0.0, 1.0)


def build(rng):
    save_pair(render(rng), "scene", rng, progressive=True)

