#!/usr/bin/python3
"""Regenerates the editor's pictures in Resources/ (scene, glow, sparkles, wordmark).

Run with Debian's Python, which has python3-pil and python3-numpy:

    /usr/bin/python3 tools/art/make_art.py

The outputs are committed; the build only embeds them and never runs this.
Every picture is drawn at 2x and averaged down to 1x. The random haze and
dither come from a fixed seed, so a rerun with the same library versions gives
the same pictures.
"""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import numpy as np  # noqa: E402

import glow  # noqa: E402
import scene  # noqa: E402
import sparkles  # noqa: E402
import wordmark  # noqa: E402


def main():
    rng = np.random.default_rng(20240613)
    for part in (scene, glow, sparkles, wordmark):
        part.build(rng)
    return 0


if __name__ == "__main__":
    sys.exit(main())
