#!/usr/bin/env python3
"""Tells the shape of the notes in an Opera notes file (notes.adr).

usage: note_shapes.py NOTES-FILE...

For each file, one Markdown table row: its size, notes and folders, notes
per megabyte and per folder, and of its notes the lengths in bytes (at 25 %,
50 %, 75 % and 90 % of them, and the mean) of the text, of the first filled
line and of the address, the share of notes with an address and of those of
one line. The benchmarks' dense files are made to match a real file's.
"""
import sys

LINE_BREAK = b"\x02\x02"  # how Opera stores a note's line break


def notes_of(data):
    """Yields the fields of each note, as bytes."""
    fields = None
    for line in data.split(b"\n"):
        if line.startswith(b"#"):
            if fields is not None:
                yield fields
            fields = {} if line == b"#NOTE" else None
        elif fields is not None and line.startswith(b"\t") and b"=" in line:
            key, value = line[1:].split(b"=", 1)
            fields.setdefault(key, value)
    if fields is not None:
        yield fields


def first_filled_line(text):
    for line in text.split(LINE_BREAK):
        if line.strip(b" \t"):
            return line
    return b""


def shares(values):
    values = sorted(values)
    if not values:
        return "–"
    picks = [values[len(values) * share // 100] for share in (25, 50, 75, 90)]
    return " / ".join(str(pick) for pick in picks) + f", mean {sum(values) / len(values):.0f}"


def row(path):
    data = open(path, "rb").read()
    notes = list(notes_of(data))
    folders = data.count(b"\n#FOLDER\n") + data.startswith(b"#FOLDER\n")
    texts = [note.get(b"NAME", b"") for note in notes]
    urls = [note[b"URL"] for note in notes if b"URL" in note]
    one_line = sum(1 for text in texts if LINE_BREAK not in text)
    megabytes = len(data) / 1e6
    count = max(len(notes), 1)
    return (f"| {path.rsplit('/', 1)[-1]} | {len(data)} | {len(notes)} | {folders} | "
            f"{len(notes) / megabytes:.0f} | {len(notes) / max(folders, 1):.1f} | {shares(map(len, texts))} | "
            f"{shares(len(first_filled_line(text)) for text in texts)} | {100 * one_line / count:.0f} % | "
            f"{100 * len(urls) / count:.0f} % | {shares(map(len, urls))} |")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    print("| File | Bytes | Notes | Folders | Notes per MB | Notes per folder "
          "| Text (bytes: 25 / 50 / 75 / 90 %) | First line | One line | With address | Address |")
    print("|---|---:|---:|---:|---:|---:|---|---|---:|---:|---|")
    for path in sys.argv[1:]:
        print(row(path))


if __name__ == "__main__":
    main()
