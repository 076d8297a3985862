#!/usr/bin/env python3
"""Adds the column sets that tests/dc/run-dc.sh measures cells with to a
Double Commander configuration, all for the file system FILESYSTEM, in the
order the menu of the column headers then offers them:

  1. "Velnor": the column set that `make install` put in CONFIG for the
     "Velnor" file system, column for column;
  2. "Suggested view": the plugin's own default view (the output of
     `velnor_host PLUGIN view` in VIEW), as Double Commander 1.1 and later
     make a column set of it;
  3. "Wide name": the name alone, in a column far wider than any of those;
  4. "Wide created": the name, then Created in a column far wider.

  add_column_sets.py CONFIG FILESYSTEM VIEW
"""

import os
import sys
import types

here = os.path.dirname(os.path.abspath(__file__))
# dc-config.py is a script, not a module on the path: its code is run into a
# module of its own.
dc_config_path = os.path.join(here, "..", "..", "scripts", "dc-config.py")
dc_config = types.ModuleType("dc_config")
with open(dc_config_path, encoding="utf-8") as dc_config_source:
    exec(compile(dc_config_source.read(), dc_config_path, "exec"), dc_config.__dict__)

NAME = ("Name", "[DC().GETFILENAMENOEXT{}]")
EXT = ("Ext", "[DC().GETFILEEXT{}]")
WIDE = 480  # within a panel of the window run-dc.sh sizes, scroll bar and all


def installed_columns(root):
    """The columns of the installed set, as (title, content, width, align)."""
    for columns_set in root.iter("ColumnsSet"):
        if dc_config.is_ours_column_set(columns_set):
            return [(column.findtext("Title"), column.findtext("FuncString"), int(column.findtext("Width")),
                     int(column.findtext("Align"))) for column in columns_set.iter("Column")]
    sys.exit("add_column_sets: no installed column set in the configuration")


def suggested_columns(view_path):
    """The columns of the plugin's default view: name and extension, then
    its fields; a negative width is a right-aligned column."""
    with open(view_path, encoding="utf-8") as view_file:
        view = dict(line.rstrip("\n").split(": ", 1) for line in view_file if ": " in line)
    fields = [content.removeprefix("[=<fs>.").removesuffix("]") for content in view["contents"].split("\\n")]
    headers = view["headers"].split("\\n")
    widths = [int(width) for width in view["widths"].split(",")]
    if len(widths) != len(fields) + 2 or len(headers) != len(fields):
        sys.exit(f"add_column_sets: a default view that does not add up: {view}")
    columns = [NAME, EXT] + [(header, f"[Plugin(FS).{field}{{}}]") for header, field in zip(headers, fields)]
    return [(title, content, abs(width), 1 if width < 0 else 0) for (title, content), width in zip(columns, widths)]


def created_column(columns):
    return next(column for column in columns if column[1] == "[Plugin(FS).Created{}]")


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    config, file_system, view_path = arguments
    root = dc_config.read_config(config)
    installed = installed_columns(root)
    created = created_column(installed)
    sets = {
        "Velnor": installed,
        "Suggested view": suggested_columns(view_path),
        "Wide name": [(*NAME, WIDE, 0)],
        "Wide created": [(*NAME, 100, 0), (created[0], created[1], WIDE - 100, created[3])],
    }
    parent = root.find("ColumnsSets")
    for name, columns in sets.items():
        dc_config.append_indented(parent, dc_config.column_set(name, file_system, columns),
                                  dc_config.depth_of(parent, root))
    with open(config, "w", encoding="utf-8") as out:
        out.write(dc_config.text_of(root))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
