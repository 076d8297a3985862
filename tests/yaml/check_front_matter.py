#!/usr/bin/python3
"""Copies notes whose titles and addresses need escaping with header=yaml,
through the native velnor_host and the Linux library, and reads every
copy's front matter back with a real YAML parser (PyYAML): title, created
and source must be the note's own, and the text after the block must be
what a plain copy writes.

  tests/yaml/check_front_matter.py BUILD_DIR

BUILD_DIR holds VELNOR_WFX.wfx and velnor_host (build/native). Exits 0 when
every check holds.
"""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import yaml

# Title, stored NAME (its first filled line names it), address, creation time
# (0: none). The title is what the note's first filled line holds, without
# its leading blanks.
CASES = [
    ('Quote "this" now', 'Quote "this" now\x02\x02body', 'https://example.org/?q="x"', 1302000000),
    ("back\\slash \\n", "back\\slash \\n", "https://example.org/a\\b", 1302000001),
    ("key: value", "key: value", "https://example.org/p#frag: x", 1302000002),
    ("- leading dash", "- leading dash", "", 1302000003),
    ("# not a comment", "# not a comment", "#fragment-only", 0),
    ("&anchor *alias !tag %directive @at `tick`", "&anchor *alias !tag %directive @at `tick`",
     "mailto:someone@example.org", 1302000004),
    ("---", "---\x02\x02text after a fence", "---", 1302000005),
    ("...", "...", "", 1302000006),
    ("Emoji \U0001F600 and \U00020000 ext-B", "Emoji \U0001F600 and \U00020000 ext-B", "https://例え.jp/\U0001F600", 1302000007),
    ("lone \ufffd replacement", "lone \ufffd replacement", "", 1302000008),
    ("tab\tinside and trailing ", "  \t tab\tinside and trailing \x02\x02x", "", 1302000009),
    ("blank first line", " \x02\x02blank first line\x02\x02more", "https://example.org/", 1302000010),
    ("yes", "yes", "null", 1302000011),
    ("123", "123", "0x1F", 1302000012),
    ("control \x7f and \x1b", "control \x7f and \x1b", "", 1302000013),
    ("line sep \u2028 next \u0085 bom \ufeff", "line sep \u2028 next \u0085 bom \ufeff", "", 1302000014),
    ("Заметка 会議", "Заметка 会議\x02\x02текст", "https://пример.рф/путь?a=1&b=2", 1302000015),
    ("no date, no address", "no date, no address", "", 0),
    # Addresses far longer than the columns show, read back whole.
    ("data address", "data address", "data:text/plain;base64," + "QUJD" * 25000, 1302000016),
    ("long address", "long address", "https://example.org/" + "\u0436\u20ac\U0001F600\"\\ " * 20000, 1302000017),
]
# Bytes that are no UTF-8 read as U+FFFD.
ILL_FORMED = (b"bad \xff byte", "bad \ufffd byte")


def entry(kind, fields):
    return "#" + kind + "\n" + "".join("\t" + key + "=" + value + "\n" for key, value in fields) + "\n"


def notes_file():
    """One folder a case, so that each copy is found by its folder's name."""
    text = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n"
    parts = [text.encode()]
    for number, (_, name, url, created) in enumerate(CASES, 1):
        note = [("ID", str(100 + number)), ("NAME", name)]
        if url:
            note.append(("URL", url))
        if created:
            note.append(("CREATED", str(created)))
        parts.append((entry("FOLDER", [("ID", str(number)), ("NAME", "case %02d" % number)]) +
                      entry("NOTE", note) + "-\n\n").encode())
    bad = len(CASES) + 1
    parts.append(entry("FOLDER", [("ID", str(bad)), ("NAME", "case %02d" % bad)]).encode() +
                 b"#NOTE\n\tID=999\n\tNAME=" + ILL_FORMED[0] + b"\n\tCREATED=1302000099\n\n-\n\n")
    return b"".join(parts)


def expected():
    cases = [(title, url, created) for title, _, url, created in CASES]
    return cases + [(ILL_FORMED[1], "", 1302000099)]


def export(build, work, name, settings):
    """The whole tree copied by velnor_host through a plugin whose settings
    file holds `settings`; the folder it went to."""
    plugin_dir = os.path.join(work, name)
    os.makedirs(plugin_dir)
    shutil.copy(os.path.join(build, "VELNOR_WFX.wfx"), plugin_dir)
    with open(os.path.join(plugin_dir, "VELNOR_WFX.ini"), "w") as ini:
        ini.write("[main]\nnotes=" + os.path.join(work, "notes.adr") + "\n" + settings)
    out = os.path.join(work, name + "-out")
    subprocess.run([os.path.join(build, "velnor_host"), os.path.join(plugin_dir, "VELNOR_WFX.wfx"),
                    "get", "-R", "/", out], check=True, stdout=subprocess.DEVNULL)
    return out


def only_file(folder):
    names = os.listdir(folder)
    if len(names) != 1:
        raise AssertionError("%s holds %s" % (folder, names))
    return os.path.join(folder, names[0])


def shown(fields):
    """The fields as a failure shows them: a long value by its length and
    its ends."""
    def value(text):
        text = repr(text)
        return text if len(text) <= 200 else "%s...%s (%d characters)" % (text[:80], text[-80:], len(text))
    return "{" + ", ".join("%s: %s" % (key, value(fields[key])) for key in sorted(fields)) + "}"


def main():
    build = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="velnor-yaml-") as work:
        with open(os.path.join(work, "notes.adr"), "wb") as notes:
            notes.write(notes_file())
        plain = export(build, work, "plain", "")
        front = export(build, work, "yaml", "header=yaml\n")
        unknown = export(build, work, "unknown", "header=toml\n")
        for number, (title, url, created) in enumerate(expected(), 1):
            case = "case %02d" % number
            copy = only_file(os.path.join(front, case))
            plain_bytes = open(only_file(os.path.join(plain, case)), "rb").read()
            data = open(copy, "rb").read()
            problems = []
            if not copy.endswith(".md"):
                problems.append("not a .md file: " + copy)
            if open(only_file(os.path.join(unknown, case)), "rb").read() != plain_bytes:
                problems.append("an unknown header value changed the copy")
            block_end = data.find(b"\r\n---\r\n\r\n")
            if not data.startswith(b"---\r\n") or block_end < 0:
                problems.append("no front-matter block at the first byte")
            else:
                # What note apps parse: the text between the two fences.
                fields = yaml.safe_load(data[len(b"---\r\n"): block_end + 2].decode("utf-8"))
                want = {"title": title}
                if created:
                    want["created"] = datetime.datetime.fromtimestamp(created, datetime.timezone.utc)
                if url:
                    want["source"] = url
                got = dict(fields)
                if isinstance(got.get("created"), datetime.datetime) and got["created"].tzinfo is None:
                    got["created"] = got["created"].replace(tzinfo=datetime.timezone.utc)
                if got != want:
                    problems.append("read back %s, not %s" % (shown(got), shown(want)))
                if data[block_end + 9:] != plain_bytes:
                    problems.append("the text after the block is not the plain copy's")
            if problems:
                failures.append(case + ": " + "; ".join(problems))
    for failure in failures:
        print("front matter: FAILED: " + failure, file=sys.stderr)
    print("front matter: %d notes copied with header=yaml and read back, %d failed" % (len(expected()), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
