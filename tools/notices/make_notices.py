#!/usr/bin/python3
"""Writes Resources/THIRD-PARTY-NOTICES.txt, the notices text the editor shows.

    /usr/bin/python3 tools/notices/make_notices.py [--deps DIR]          # rewrite the file
    /usr/bin/python3 tools/notices/make_notices.py [--deps DIR] --check  # exit 1 if it is stale

The licence texts are not typed in here. The libraries built from their pinned sources
(JUCE with the VST3 SDK and the image and compression libraries it carries, Rubber Band, Q
and its support library, Monocypher) give theirs from their own licence files, read out of
the same source archives the build uses (DIR, by default what scripts/deps-dir.sh finds;
the archive names come from cmake/PinnedSources.cmake). The system libraries the Linux
build links give theirs from the copyright files Debian installs with each package
(/usr/share/doc/<package>/copyright) and /usr/share/common-licenses. The only hand-written
licence is the MIT text of the ported effect units, which none of these carries; it is the
Expat text as libpng's Debian copyright file has it, with the units' own copyright line.
Run it on a machine where scripts/install-deps.sh has run.
"""

import pathlib
import re
import subprocess
import sys
import tarfile

REPO = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = REPO / "Resources" / "THIRD-PARTY-NOTICES.txt"
FONT_LICENCE = REPO / "Resources" / "licences" / "DMSans-OFL.txt"
PINS = REPO / "cmake" / "PinnedSources.cmake"
COMMON_LICENCES = pathlib.Path("/usr/share/common-licenses")
RULE = "=" * 78
PRODUCT = "Corvanth Tessaline Vocal Effect Free Demo"


def deps_dir():
    args = sys.argv[1:]
    if "--deps" in args:
        return pathlib.Path(args[args.index("--deps") + 1])
    found = subprocess.run([str(REPO / "scripts" / "deps-dir.sh")], check=True, capture_output=True,
                           text=True).stdout.strip()
    if not found:
        raise SystemExit("no folder of pinned source archives found; pass --deps DIR")
    return pathlib.Path(found)


class Archive:
    """One pinned source archive, read in place; paths are relative to its top folder."""

    def __init__(self, prefix):
        names = re.findall(r"ARCHIVE\s+(\S+)", PINS.read_text(encoding="utf-8"))
        matches = [name for name in names if name.startswith(prefix)]
        if len(matches) != 1:
            raise SystemExit(f"{PINS.name} pins no single archive starting with {prefix}")
        self.name = matches[0]
        self.tar = tarfile.open(deps_dir() / self.name)
        self.top = self.tar.getnames()[0].split("/")[0]

    def text(self, path):
        return self.tar.extractfile(f"{self.top}/{path}").read().decode("utf-8", errors="replace")

    def version(self):
        """The version in the archive's name ('rubberband-4.0.0.tar.gz' -> '4.0.0')."""
        return re.match(r".+?-(.+)\.tar\.gz$", self.name).group(1)


def comment_of(source):
    """The first comment of a source file, without its frame."""
    comment = source.split("/*", 1)[1].split("*/", 1)[0]
    lines = [line.strip().lstrip("*").rstrip() for line in comment.splitlines()]
    lines = [line.strip() for line in lines if not (line.strip() and set(line.strip()) <= {"=", "-"})]
    return "\n".join(lines).strip("\n")


def debian_copyright(package):
    return (pathlib.Path("/usr/share/doc") / package / "copyright").read_text(encoding="utf-8")


def upstream_version(package):
    """The upstream part of an installed package's version ('1:2.1.5-2' -> '2.1.5')."""
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True, capture_output=True,
                             text=True).stdout
    version = version.split(":", 1)[-1].rsplit("-", 1)[0]
    return re.match(r"[0-9][0-9.]*[0-9]", version).group(0)


def unfold(lines):
    """A DEP-5 continuation block as plain text: one leading space off, ' .' lines blank."""
    text = []
    for line in lines:
        body = line[1:] if line.startswith(" ") else line
        text.append("" if body.strip() == "." else body.rstrip())
    return "\n".join(text).strip("\n")


def licence_from(package, name):
    """The first 'License: name' paragraph of a package's copyright file that has a text."""
    lines = debian_copyright(package).splitlines()
    for index, line in enumerate(lines):
        if line.strip() != f"License: {name}":
            continue
        body = []
        for follow in lines[index + 1:]:
            if not follow.startswith(" "):
                break
            body.append(follow)
        if body:
            # Drop the packaging's own pointers to files on a Debian system.
            paragraphs = unfold(body).split("\n\n")
            return "\n\n".join(p for p in paragraphs if not p.startswith("On Debian"))
    raise SystemExit(f"no text for licence {name} in the copyright file of {package}")


def copyright_from(package, first_file="*"):
    """The Copyright field of the stanza whose Files list starts with
    `first_file`, one holder a line."""
    stanzas = re.split(r"\n\s*\n", debian_copyright(package))
    for stanza in stanzas:
        fields = re.split(r"\n(?=[A-Za-z-]+:)", stanza.strip())
        values = {f.split(":", 1)[0]: f.split(":", 1)[1] for f in fields if ":" in f}
        if values.get("Files", "").split()[:1] == [first_file]:
            holders = [line.strip() for line in values.get("Copyright", "").splitlines() if line.strip()]
            return "\n".join(f"Copyright (c) {holder}" for holder in holders)
    raise SystemExit(f"no stanza for {first_file} in the copyright file of {package}")


def common_licence(name):
    return (COMMON_LICENCES / name).read_text(encoding="utf-8").strip("\n")


def section(number, name, licence, body):
    return f"{RULE}\n{number:2d}. {name} - {licence}\n{RULE}\n\n{body.strip()}\n"


def components():
    juce = Archive("JUCE-")
    modules = "modules"
    vst3_sdk = f"{modules}/juce_audio_processors/format_types/VST3_SDK"
    vst3_version = re.search(r'kVstVersionString\s+"VST ([0-9.]+)"',
                             juce.text(f"{vst3_sdk}/pluginterfaces/vst/vsttypes.h")).group(1)
    png_dir = f"{modules}/juce_graphics/image_formats/pnglib"
    png = re.search(r"libpng version ([0-9.]+)", juce.text(f"{png_dir}/png.h")).group(1)
    jpeg_dir = f"{modules}/juce_graphics/image_formats/jpglib"
    jpeg = re.search(r'JVERSION\s+"(\S+)', juce.text(f"{jpeg_dir}/jversion.h")).group(1)
    jpeg_readme = juce.text(f"{jpeg_dir}/README")
    jpeg_legal = jpeg_readme[jpeg_readme.index("LEGAL ISSUES"):]
    jpeg_legal = jpeg_legal[:jpeg_legal.index("assumed by the product vendor.") + len("assumed by the product vendor.")]
    zlib_header = juce.text(f"{modules}/juce_core/zip/zlib/zlib.h")
    zlib = re.search(r"version ([0-9.]+)", zlib_header).group(1)
    zlib_notice = comment_of(zlib_header)
    zlib_notice = zlib_notice[zlib_notice.index("Copyright"):zlib_notice.index("The data format")].strip()

    rubberband = Archive("rubberband-")
    q = Archive("q-")
    infra = Archive("infra-")
    monocypher = Archive("monocypher-")
    curl = upstream_version("libcurl4")
    freetype = upstream_version("libfreetype6")
    freetype_year = re.search(r"-(\d{4})", copyright_from("libfreetype6")).group(1)

    yield (f"JUCE {juce.version()}", "GNU General Public License v3 (some modules ISC)", f"""
The plug-in framework: the plug-in wrappers, audio processing, user interface,
graphics, files, networking and cryptography classes.

The JUCE modules juce_core, juce_events, juce_audio_basics and
juce_audio_devices are licensed under the ISC licence; their notice reads:

{comment_of(juce.text(f"{modules}/juce_core/juce_core.h"))}

The other JUCE modules are used under the terms of the GNU General Public
License version 3; their notice reads:

{comment_of(juce.text(f"{modules}/juce_graphics/juce_graphics.h"))}

The full text of the GNU General Public License version 3 follows. It is
also the licence of the VST3 SDK (section 2), the licence under which this
plug-in uses the Rubber Band Library (section 6), and the licence of the
plug-in itself.

{common_licence("GPL-3")}
""")

    yield (f"VST3 SDK {vst3_version}", "GNU General Public License v3 (base: BSD 3-Clause)", f"""
Steinberg's VST3 SDK, as carried by JUCE, for the VST3 plug-in interface.
VST is a trademark of Steinberg Media Technologies GmbH.

{juce.text(f"{vst3_sdk}/LICENSE.txt").strip()}

The SDK's "base" library is licensed under the BSD 3-Clause licence:

{juce.text(f"{vst3_sdk}/base/LICENSE.txt").strip()}

This plug-in uses the SDK under the GNU General Public License version 3,
whose text is in section 1.
""")

    yield (f"libpng {png}", "libpng licence", f"""
JUCE's copy of libpng, which decodes the editor's PNG pictures.

{juce.text(f"{png_dir}/LICENSE").strip()}
""")

    yield (f"Independent JPEG Group's JPEG library {jpeg}", "IJG licence", f"""
JUCE's copy of the IJG library, which decodes the editor's JPEG pictures.

This software is based in part on the work of the Independent JPEG Group.

{jpeg_legal.strip()}
""")

    yield (f"zlib {zlib}", "zlib licence", f"""
JUCE's copy of zlib, for compressed data (PNG pictures and JUCE's streams).

{zlib_notice}
""")

    yield (f"Rubber Band Library {rubberband.version()}", "GNU General Public License v2 or later", f"""
The pitch and formant shifter behind the plug-in's shifting voice.

{comment_of(rubberband.text("single/RubberBandSingle.cpp").split("*/", 1)[1])}

{rubberband.text("COPYING").strip()}

This plug-in uses the Rubber Band Library under version 3 of the GNU General
Public License, as the "or any later version" terms allow; its text is in
section 1.
""")

    yield (f"Q DSP library (commit {q.version()}) and its infra library ({infra.version()})", "MIT licence", f"""
The signal conditioner and pitch detector behind the plug-in's pitch tracker,
with the support headers they include.

{q.text("LICENSE").strip()}

The infra library's notice reads:

{comment_of(infra.text("include/infra/support.hpp"))}
""")

    yield (f"Monocypher {monocypher.version()}", "BSD 2-Clause (or CC0 1.0)", f"""
Checks the Ed25519 signature of the update list.

{monocypher.text("LICENCE.md").strip()}
""")

    yield (f"libcurl {curl}", "curl licence", f"""
Used in the Linux build for HTTPS requests of the update checker.

COPYRIGHT AND PERMISSION NOTICE

{copyright_from("libcurl4")}

{licence_from("libcurl4", "curl")}
""")

    yield (f"FreeType {freetype}", "FreeType Project Licence", f"""
Used in the Linux build to render type.

Portions of this software are copyright (c) {freetype_year} The FreeType Project
(www.freetype.org). All rights reserved.

{copyright_from("libfreetype6")}

{licence_from("libfreetype6", "FTL")}
""")

    yield ("Five ported Airwindows effects", "MIT licence", f"""
The plug-in's five effect units are ports of the Airwindows effects
StereoDoubler, Distortion, DeRez3, Air3 and Pressure4.

Copyright (c) airwindows
Airwindows uses the MIT license.

{licence_from("libpng16-16", "expat")}
""")

    yield ("DM Sans Regular and DM Sans Bold", "SIL Open Font License 1.1", f"""
The typefaces of the editor, embedded unmodified.

{FONT_LICENCE.read_text(encoding="utf-8").strip()}
""")


def render():
    parts = list(components())
    contents = "\n".join(f"{n:2d}. {name} - {licence}" for n, (name, licence, _) in enumerate(parts, 1))
    head = f"""{PRODUCT} - Third-party notices

The plug-in contains software and typefaces by other authors. This text lists
each of them with its copyright notices and the licence under which it is
used, as the licences ask. Sections 9 and 10 are system libraries that only
the Linux build links. The plug-in itself is free software by Orlen Sound,
licensed under the GNU General Public License, version 3 or (at your option)
any later version (section 1 holds the licence text).

Contents

{contents}
"""
    body = "\n".join(section(n, name, licence, text) for n, (name, licence, text) in enumerate(parts, 1))
    return "\n".join(line.rstrip() for line in f"{head}\n{body}".splitlines()) + "\n"


def main():
    text = render()
    if "--check" in sys.argv[1:]:
        current = OUTPUT.read_text(encoding="utf-8") if OUTPUT.exists() else ""
        if current != text:
            print(f"{OUTPUT} is out of date; run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
