#!/usr/bin/env python3
"""Whether a cell of Double Commander's left panel shows its value whole.

  compare_cells.py HEADER_Y SHOT COLUMN REFERENCE REFERENCE_COLUMN LABEL

Compares the cell in column COLUMN (from 0) of the row under the cursor in
the screenshot SHOT with the cell in column REFERENCE_COLUMN of the same row
in REFERENCE, where that column is far wider. Double Commander 1.0 cuts a
value that does not fit its column and ends it with "..", so a cell whose
pixels are those of the wider cell shows its value whole (the value's own
pixels, wherever the alignment puts them in the cell).

HEADER_Y is a row of pixels through the column headers. The left panel is
the left half of the window; its columns are told by the headers' borders
(black lines one pixel wide, taller than the headers' text), and the row under the cursor is the first run
of rows below the headers whose colour at the panel's left edge differs from
the first row's. Exit codes: 0 whole, 1 not whole (or no such cell), 2 usage.
"""

import subprocess
import sys

BLACK = b"\x00\x00\x00"
BORDER_REACH = 12  # a border runs this far above and below HEADER_Y; the headers' text is lower


def read_image(path):
    """(width, height, pixels): the screenshot as rows of RGB bytes."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    magic, width, height, maximum, pixels = ppm.split(maxsplit=4)
    if magic != b"P6" or maximum != b"255":
        sys.exit(f"compare_cells: {path} did not convert to 8-bit RGB")
    return int(width), int(height), pixels


def pixel(image, x, y):
    width, _, pixels = image
    start = 3 * (y * width + x)
    return pixels[start:start + 3]


def column_borders(image, header_y):
    """The x of each border between the left panel's column headers, from
    the panel's left edge on."""
    reach = range(header_y - BORDER_REACH, header_y + BORDER_REACH + 1)
    return [x for x in range(image[0] // 2) if all(pixel(image, x, y) == BLACK for y in reach)]


def cursor_rows(image, header_y, x):
    """The rows (start, end) of the entry under the cursor, seen at `x`."""
    height = image[1]
    y = header_y
    while y < height and pixel(image, x, y) != BLACK:  # the headers' lower border
        y += 1
    first_row = pixel(image, x, y + 1)
    start = y + 1
    while start < height and pixel(image, x, start) == first_row:
        start += 1
    end = start
    while end < height and pixel(image, x, end) != first_row:
        end += 1
    if end - start < 10:
        sys.exit("compare_cells: no row under the cursor below the headers")
    return start, end


def cell_ink(image, header_y, column):
    """What cell `column` of the row under the cursor shows: the pixels of
    the smallest box around everything not of the cell's background, and
    the cell's width."""
    borders = column_borders(image, header_y)
    if column + 1 >= len(borders):
        sys.exit(f"compare_cells: no column {column} (borders at {borders})")
    left, right = borders[column] + 1, borders[column + 1]
    top, bottom = cursor_rows(image, header_y, borders[0] + 1)
    background = pixel(image, left, top)
    inked = [(x, y) for y in range(top, bottom) for x in range(left, right) if pixel(image, x, y) != background]
    if not inked:
        return [], right - left
    xs, ys = [x for x, _ in inked], [y for _, y in inked]
    box = [b"".join(pixel(image, x, y) for x in range(min(xs), max(xs) + 1)) for y in range(min(ys), max(ys) + 1)]
    return box, right - left


def main(arguments):
    if len(arguments) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    header_y, shot, column, reference, reference_column, label = arguments
    shown, width = cell_ink(read_image(shot), int(header_y), int(column))
    whole, reference_width = cell_ink(read_image(reference), int(header_y), int(reference_column))
    shown_size = f"{len(shown[0]) // 3 if shown else 0}x{len(shown)}"
    whole_size = f"{len(whole[0]) // 3 if whole else 0}x{len(whole)}"
    if not whole:
        print(f"compare_cells: {label}: the wide cell of {reference_width} px shows nothing", file=sys.stderr)
        return 1
    if shown != whole:
        print(f"compare_cells: {label}: cut: the cell of {width} px shows {shown_size} px, "
              f"a cell of {reference_width} px {whole_size} px", file=sys.stderr)
        return 1
    print(f"{label}: whole ({whole_size} px in a cell of {width} px)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
