#!/usr/bin/env python3
"""Exports an Opera notes file (notes.adr) as a tree of text files, in one pass.

usage: export_notes.py NOTES-FILE TARGET-FOLDER

Every folder of the notes file becomes a folder, and every note a file named
after its first line that holds something, with ".txt" after it. A note's
text is written as UTF-8 with CR LF line breaks and a final CR LF, and the
file is dated by the note's creation. Characters that file names cannot hold
become "_", a name is cut to 255 bytes, and a name that is already taken in
its folder gets " (2)", " (3)", ...

This is what a user who wants the notes as files might write instead of
copying them out of the file manager; the benchmarks time it as the plugin's
peer.
"""
import os
import sys

NAME_LIMIT = 255  # bytes of UTF-8 in a file name here
UNSAFE = {ord(c): "_" for c in ':/\\><*?|"'} | {code: "_" for code in range(0x20)}
LINE_BREAK = "\x02"  # Opera stores each line break of a note as two of these


class Folder:
    def __init__(self, path):
        self.path = path
        self.taken = set()  # names given in this folder so far


def first_filled_line(text):
    for line in text.split(LINE_BREAK):
        if line.strip(" "):
            return line
    return ""


def number(value):
    try:
        return int(value.strip())
    except ValueError:
        return 0


def base_name(fields, kind):
    name = first_filled_line(fields.get("NAME", "")).translate(UNSAFE)
    if name and name.strip("."):
        return name
    if name:
        return name + "_"  # "." and ".." name no file
    return f"{kind} {number(fields.get('ID', ''))}"


def fitted(base, suffix, extension):
    room = NAME_LIMIT - len((suffix + extension).encode())
    encoded = base.encode()
    if len(encoded) > room:
        base = encoded[:room].decode(errors="ignore")  # never half a character
    return base + suffix + extension


def unique_name(folder, base, extension):
    name, copy = fitted(base, "", extension), 2
    while name in folder.taken:
        name, copy = fitted(base, f" ({copy})", extension), copy + 1
    folder.taken.add(name)
    return name


def make_folder(folders, fields):
    path = os.path.join(folders[-1].path, unique_name(folders[-1], base_name(fields, "Folder"), ""))
    os.mkdir(path)
    folders.append(Folder(path))


def write_note(folder, fields):
    path = os.path.join(folder.path, unique_name(folder, base_name(fields, "Note"), ".txt"))
    text = fields.get("NAME", "").replace(LINE_BREAK * 2, "\r\n") + "\r\n"
    with open(path, "w", encoding="utf-8", newline="") as note:
        note.write(text)
    created = number(fields.get("CREATED", "")) & 0xFFFFFFFF
    if created:
        os.utime(path, (created, created))


def finish_entry(kind, fields, folders):
    if kind == "#FOLDER":
        make_folder(folders, fields)
    elif kind == "#NOTE":
        write_note(folders[-1], fields)


def export(notes_path, target):
    os.makedirs(target, exist_ok=True)
    folders = [Folder(target)]
    kind, fields = None, {}  # the entry whose fields are being read
    with open(notes_path, encoding="utf-8", errors="replace") as notes:
        for line in notes:
            line = line.rstrip("\n")
            in_fields = kind is not None and line and not line.startswith("#") and line != "-"
            if in_fields:
                key, _, value = line[1:].partition("=")  # a tab starts every field line
                fields[key] = value
                continue
            if kind is not None:
                finish_entry(kind, fields, folders)
                kind = None
            if line.startswith("#"):
                kind, fields = line, {}
            elif line == "-" and len(folders) > 1:
                folders.pop()
    if kind is not None:
        finish_entry(kind, fields, folders)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    export(sys.argv[1], sys.argv[2])
