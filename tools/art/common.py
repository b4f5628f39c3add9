"""Shared pieces of the artwork generator: pixel grids, noise, colours, saving.

Everything is rendered at 2x (two pixels per base-layout unit) as float arrays
in 0..1 and reduced to 1x by averaging 2 x 2 blocks, so a mask that is exactly 0
in a 16 px border at 2x is exactly 0 in an 8 px border at 1x.
"""

import colorsys
import pathlib

import numpy as np
from PIL import Image

HI = 2  # pixels per base unit of the rendered (2x) pictures

REPO = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = REPO / "Resources"


def hex_colour(argb):
    """An 'ffRRGGBB' palette colour as an RGB float triple."""
    value = int(argb, 16)
    return np.array([(value >> 16) & 255, (value >> 8) & 255, value & 255], np.float32) / 255.0


ACCENT = hex_colour("ffe040ff")
CYAN = hex_colour("ff7ff7ff")
WHITE = np.ones(3, np.float32)
PALE_PINK = hex_colour("ffffd2f2")
VIOLET = hex_colour("ff7a3cff")


def scaled_hsb(rgb, brightness=1.0, saturation=1.0):
    """The colour with its HSB brightness and saturation multiplied."""
    h, s, v = colorsys.rgb_to_hsv(*[float(c) for c in rgb])
    return np.array(colorsys.hsv_to_rgb(h, min(s * saturation, 1.0), min(v * brightness, 1.0)), np.float32)


def grid(width, height, left=0.0, top=0.0):
    """Base-layout coordinates of the pixel centres of a picture at 2x."""
    xs = left + (np.arange(width * HI, dtype=np.float32) + 0.5) / HI
    ys = top + (np.arange(height * HI, dtype=np.float32) + 0.5) / HI
    return np.meshgrid(xs, ys)


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def paint(base, colour, amount):
    """Blends a flat colour into an RGB array by a per-pixel amount."""
    return base + (colour[None, None, :] - base) * amount[..., None]


def add_light(base, colour, amount):
    """Adds light of a colour (screen blend, so it never clips harshly)."""
    light = colour[None, None, :] * np.clip(amount, 0.0, None)[..., None]
    return 1.0 - (1.0 - base) * (1.0 - np.clip(light, 0.0, 1.0))


def value_noise(width, height, cells, rng, octaves=4, persistence=0.5):
    """Smooth fractal noise in 0..1 over a width x height pixel array."""
    total = np.zeros((height, width), np.float32)
    amplitude, weight = 1.0, 0.0
    for octave in range(octaves):
        n = cells * (2**octave)
        coarse = rng.random((max(2, int(n * height / width) + 2), n + 2)).astype(np.float32)
        layer = Image.fromarray(coarse, mode="F").resize((width, height), Image.BICUBIC)
        total += amplitude * np.asarray(layer, np.float32)
        weight += amplitude
        amplitude *= persistence
    total /= weight
    low, high = np.percentile(total, 1), np.percentile(total, 99)
    return np.clip((total - low) / (high - low), 0.0, 1.0)


def border_window(width, height, border, ramp):
    """1 inside, 0 within `border` base units of every edge, smooth in between."""
    x, y = grid(width, height)
    edge = np.minimum(np.minimum(x, width - x), np.minimum(y, height - y))
    return smoothstep(border + 0.25, border + ramp, edge).astype(np.float32)


def reduce_to_1x(array):
    """Averages 2 x 2 blocks: the 1x picture of a 2x one."""
    h, w = array.shape[:2]
    shaped = array.reshape(h // 2, 2, w // 2, 2, *array.shape[2:])
    return shaped.mean(axis=(1, 3))


def to_bytes(array, rng):
    """Quantises 0..1 floats to 8 bits with triangular dither of one step, so
    dark gradients do not break into bands."""
    dither = (rng.random(array.shape, dtype=np.float32) - rng.random(array.shape, dtype=np.float32)) / 255.0
    return np.clip(np.round((array + dither) * 255.0), 0, 255).astype(np.uint8)


def save_jpeg(array, name, progressive=False):
    """A colour JPEG at quality 95 with full-resolution chroma (4:4:4)."""
    image = Image.fromarray(array, mode="RGB")
    image.save(RESOURCES / name, "JPEG", quality=95, subsampling=0, progressive=progressive, optimize=True)


def save_mask(array, name):
    """An 8-bit greyscale PNG; zero stays exactly zero (no dither)."""
    values = np.clip(np.round(array * 255.0), 0, 255).astype(np.uint8)
    Image.fromarray(values, mode="L").save(RESOURCES / name, "PNG", optimize=True)


def save_pair(colour_2x, name, rng, progressive=False, mirrored_name=None):
    """Writes name@2x.jpg and name@1x.jpg from a 2x colour array, and the same
    pictures flipped left to right under mirrored_name when given."""
    pictures = {"2x": to_bytes(colour_2x, rng), "1x": to_bytes(reduce_to_1x(colour_2x), rng)}
    for scale, picture in pictures.items():
        save_jpeg(picture, f"{name}@{scale}.jpg", progressive)
        if mirrored_name:
            save_jpeg(np.ascontiguousarray(picture[:, ::-1]), f"{mirrored_name}@{scale}.jpg", progressive)


def save_mask_pair(mask_2x, name, mirrored_name=None):
    """Writes name-alpha@2x.png and name-alpha@1x.png from a 2x mask (and the
    mirrored pair under mirrored_name when given)."""
    for scale, mask in (("2x", mask_2x), ("1x", reduce_to_1x(mask_2x))):
        save_mask(mask, f"{name}-alpha@{scale}.png")
        if mirrored_name:
            save_mask(np.ascontiguousarray(mask[:, ::-1]), f"{mirrored_name}-alpha@{scale}.png")
