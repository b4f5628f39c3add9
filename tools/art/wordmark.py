"""The maker's wordmark: "ORLEN SOUND" in white on transparent, 987 x 101.

Set in DM Sans Bold (the editor's own typeface), the letters fill the full
height and are tracked out evenly to fill the width, with a wider gap between
the two words. Rendered at four times the size and averaged down, so the edges
are smooth; every pixel is white and only the alpha varies.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from common import RESOURCES

WIDTH, HEIGHT = 987, 101
OVERSAMPLE = 4
WORDS = ("ORLEN", "SOUND")
WORD_GAP = 2.6  # the gap between the words, in letter gaps


def glyph(font, letter):
    """The letter's coverage cropped to its ink, with the ink's top and bottom
    measured from a common baseline origin."""
    size = font.size * 2
    canvas = Image.new("L", (size, size), 0)
    ImageDraw.Draw(canvas).text((size // 4, size // 4), letter, font=font, fill=255)
    left, top, right, bottom = canvas.getbbox()
    return canvas.crop((left, 0, right, size)), top, bottom


def letters_at(font_size):
    font = ImageFont.truetype(str(RESOURCES / "DMSans-Bold.ttf"), font_size)
    return [[glyph(font, letter) for letter in word] for word in WORDS]


def build(_rng):
    target_height = HEIGHT * OVERSAMPLE
    target_width = WIDTH * OVERSAMPLE

    # Find the font size whose capitals (overshoots included) span the height.
    size = 400
    for _ in range(6):
        words = letters_at(size)
        tops = [g[1] for word in words for g in word]
        bottoms = [g[2] for word in words for g in word]
        span = max(bottoms) - min(tops)
        if span == target_height:
            break
        size = int(round(size * target_height / span))
    top = min(tops)

    ink = sum(g[0].width for word in words for g in word)
    gaps = sum(len(word) - 1 for word in words) + WORD_GAP
    gap = (target_width - ink) / gaps

    canvas = Image.new("L", (target_width, target_height), 0)
    x = 0.0
    for index, word in enumerate(words):
        if index:
            x += gap * (WORD_GAP - 1.0)
        for letter, _, _ in word:
            piece = letter.crop((0, top, letter.width, top + target_height))
            canvas.paste(piece, (int(round(x)), 0), piece)
            x += letter.width + gap
    alpha = np.asarray(canvas, np.float32) / 255.0
    alpha = alpha.reshape(HEIGHT, OVERSAMPLE, WIDTH, OVERSAMPLE).mean(axis=(1, 3))

    rgba = np.zeros((HEIGHT, WIDTH, 4), np.uint8)
    rgba[..., :3] = 255
    rgba[..., 3] = np.clip(np.round(alpha * 255.0), 0, 255).astype(np.uint8)
    Image.fromarray(rgba, mode="RGBA").save(RESOURCES / "orlen-sound-wordmark-white.png", "PNG", optimize=True)
