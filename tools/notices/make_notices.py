#!/usr/bin/python3
"""Writes Resources/THIRD-PARTY-NOTICES.txt, the notices text the editor shows.

    /usr/bin/python3 tools/notices/make_notices.py          # rewrite the file
    /usr/bin/python3 tools/notices/make_notices.py --check  # exit 1 if it is stale

The licence texts are not typed in here: they are taken from the copyright
files that Debian installs with each package (/usr/share/doc/<package>/copyright)
and from /usr/share/common-licenses, so the notices say exactly what the
packages we build against say. The only hand-written licence is the MIT text of
the ported effect units, which no Debian package carries; it is the Expat text
as libpng's copyright file has it, with the units' own copyright line. Run it on
a machine where scripts/install-deps.sh has run.
"""

import pathlib
import re
import subprocess
import sys

REPO = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = REPO / "Resources" / "THIRD-PARTY-NOTICES.txt"
FONT_LICENCE = REPO / "Resources" / "licences" / "DMSans-OFL.txt"
JUCE_MODULES = pathlib.Path("/usr/share/juce/modules")
COMMON_LICENCES = pathlib.Path("/usr/share/common-licenses")
RULE = "=" * 78
PRODUCT = "Corvanth Tessaline Vocal Effect Free Demo"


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


def juce_header_notice(module):
    """The licence comment at the top of a JUCE module header, without its frame."""
    text = (JUCE_MODULES / module / f"{module}.h").read_text(encoding="utf-8")
    comment = text.split("/*", 1)[1].split("*/", 1)[0]
    lines = [line.strip() for line in comment.splitlines()]
    lines = [line for line in lines if not (line and set(line) == {"="})]
    return "\n".join(lines).strip("\n")


def section(number, name, licence, body):
    return f"{RULE}\n{number:2d}. {name} - {licence}\n{RULE}\n\n{body.strip()}\n"


def components():
    juce = upstream_version("juce-modules-source")
    vst3_sdk = JUCE_MODULES / "juce_audio_processors/format_types/VST3_SDK"
    vst3_version = re.search(r'kVstVersionString\s+"VST ([0-9.]+)"',
                             (vst3_sdk / "pluginterfaces/vst/vsttypes.h").read_text()).group(1)
    rubberband = upstream_version("librubberband-dev")
    openssl = upstream_version("libssl3")
    curl = upstream_version("libcurl4")
    freetype = upstream_version("libfreetype6")
    freetype_year = re.search(r"-(\d{4})", copyright_from("libfreetype6")).group(1)
    jpeg = upstream_version("libjpeg62-turbo")
    png = upstream_version("libpng16-16")
    zlib = upstream_version("zlib1g")

    yield (f"JUCE {juce}", "GNU General Public License v3 (some modules ISC)", f"""
The plug-in framework: the VST3 wrapper, audio processing, user interface,
graphics, files, networking and cryptography classes.

Copyright (c) 2015-2023 Raw Material Software Limited

The JUCE modules juce_core, juce_events, juce_audio_basics and
juce_audio_devices are licensed under the ISC licence:

{juce_header_notice("juce_core")}

The ISC licence:

{licence_from("juce-modules-source", "ISC")}

The other JUCE modules are used under the terms of the GNU General Public
License version 3; their notice reads:

{juce_header_notice("juce_graphics")}

The full text of the GNU General Public License version 3 follows. It is
also the licence of the VST3 SDK (section 2), the licence under which this
plug-in uses the Rubber Band Library (section 3), and the licence of the
plug-in itself.

{common_licence("GPL-3")}
""")

    yield (f"VST3 SDK {vst3_version}", "GNU General Public License v3 (base: BSD 3-Clause)", f"""
Steinberg's VST3 SDK, as carried by JUCE, for the VST3 plug-in interface.
VST is a trademark of Steinberg Media Technologies GmbH.

{(vst3_sdk / "LICENSE.txt").read_text(encoding="utf-8").strip()}

The SDK's "base" library is licensed under the BSD 3-Clause licence:

{(vst3_sdk / "base/LICENSE.txt").read_text(encoding="utf-8").strip()}

This plug-in uses the SDK under the GNU General Public License version 3,
whose text is in section 1.
""")

    yield (f"Rubber Band Library {rubberband}", "GNU General Public License v2 or later", f"""
The pitch and formant shifter behind the plug-in's shifting voice.

{copyright_from("librubberband2")}

{licence_from("librubberband2", "GPL-2+")}

This plug-in uses the Rubber Band Library under version 3 of the GNU General
Public License, as the "or any later version" terms allow; its text is in
section 1.
""")

    yield (f"OpenSSL {openssl} (libcrypto)", "Apache License 2.0", f"""
Used in the Linux build to verify the signature of the update list.

{copyright_from("libssl3")}

{common_licence("Apache-2.0")}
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

    yield (f"libjpeg-turbo {jpeg}", "IJG licence, BSD 3-Clause and zlib licences", f"""
Used in the Linux build to decode the editor's JPEG pictures.

This software is based in part on the work of the Independent JPEG Group.

{copyright_from("libjpeg62-turbo", "BUILDING.md")}

{licence_from("libjpeg62-turbo", "BSD-BY-LC-NE")}

The SIMD extensions are licensed under the zlib licence:

{licence_from("libjpeg62-turbo", "Zlib")}
""")

    yield (f"libpng {png}", "libpng licence", f"""
Used in the Linux build to decode the editor's PNG pictures.

{copyright_from("libpng16-16")}

{licence_from("libpng16-16", "libpng")}
""")

    yield (f"zlib {zlib}", "zlib licence", f"""
Used in the Linux build for compressed data (PNG pictures and JUCE's streams).

{copyright_from("zlib1g")}

{licence_from("zlib1g", "Zlib")}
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
used, as the licences ask. Sections 4 to 9 are system libraries that the Linux
build links. The plug-in itself is free software by Orlen Sound, licensed under
the GNU General Public License, version 3 or (at your option) any later
version (section 1 holds the licence text).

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
