#!/usr/bin/env python3
"""Registers the plugin in Double Commander's configuration (doublecmd.xml),
or takes it out again.

  dc-config.py register CONFIG LIBRARY   a WfxPlugin "Velnor" loading LIBRARY,
                                         and a column set "Velnor" for the
                                         Velnor file system: Name, Ext, then
                                         the fields LIBRARY declares (those of
                                         its suggested view first)
  dc-config.py unregister CONFIG LIBRARY both taken out again, and tabs that
                                         showed the column set "Velnor" show
                                         the default set

Every other setting stays as it is. The file is written only when something
changes (so a second run changes nothing), and replaced in one step. Before
the first change, a copy of it is kept beside it as
doublecmd.xml.velnor-backup, the file as it was before the first install;
that one copy stays, later runs add none (of the dated backups that earlier
versions made, one per run, the oldest becomes that copy and the others
go). A missing file is created with what Double Commander 1.0 writes by
default for its column sets. Exit codes: 0 done (or nothing to do), 1
failure.
"""

import ctypes
import glob
import os
import re
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

PLUGIN_NAME = "Velnor"  # also the file system's name in column sets
COLUMN_SET_NAME = "Velnor"
INDENT = "  "  # Double Commander indents its XML by two spaces

# The columns of the Velnor file system: title, content, width, alignment
# (0 left, 1 right), in the form the Options dialog of Double Commander 1.0
# stores them: the name and extension, then a column for each of the
# plugin's fields, "[Plugin(FS).FIELD{}]". A date with its time takes as
# much as the widest Latin-script locale writes ("12/28/2011 10:48:08 AM"),
# Name a title of 30-odd letters with its " (2)", in Double Commander's bold
# panel font (tests/dc/run-dc.sh measures both).
NAME_COLUMNS = [
    ("Name", "[DC().GETFILENAMENOEXT{}]", 350, 0),
    ("Ext", "[DC().GETFILEEXT{}]", 40, 0),
]

# A field's column by the field's type (the plugin interface's numbers):
# width and alignment. Full text (9) is searched, not shown: no column.
FIELD_COLUMN_LAYOUT = {
    1: (50, 1),    # 32-bit integer
    2: (90, 1),    # 64-bit integer
    4: (90, 1),    # date
    5: (70, 1),    # time
    6: (50, 0),    # boolean
    8: (240, 0),   # text
    10: (210, 1),  # date and time
}
NOT_SHOWN = 9
BUFFER_SIZE = 1024

# Double Commander's own column set for every other file system, written
# only into a configuration that has no column sets yet.
GENERAL_COLUMNS = [
    ("Name", "[DC().GETFILENAMENOEXT{}]", 250, 0),
    ("Ext", "[DC().GETFILEEXT{}]", 50, 0),
    ("Size", "[DC().GETFILESIZE{}]", 70, 1),
    ("Date", "[DC().GETFILETIME{}]", 140, 1),
    ("Attr", "[DC().GETFILEATTR{}]", 100, 0),
]

# What Double Commander 1.0.10 writes for each column of a new set. The set's
# CustomView is False, so the panel's own font and colours are used anyway.
COLUMN_STYLE = [
    ("TextColor", "-2147483640"),
    ("Background", "-2147483643"),
    ("Background2", "-2147483643"),
    ("MarkColor", "255"),
    ("CursorColor", "-2147483635"),
    ("CursorText", "-2147483634"),
    ("InactiveCursorColor", "-2147483645"),
    ("InactiveMarkColor", "255"),
    ("UseInvertedSelection", "False"),
    ("UseInactiveSelColor", "False"),
    ("Overcolor", "True"),
]
FONT = [("Name", "default"), ("Size", "10"), ("Style", "1"), ("Quality", "0")]


def add(parent, tag, text=None, **attributes):
    element = ET.SubElement(parent, tag, attributes)
    if text is not None:
        element.text = text
    return element


def column_set(name, file_system, columns):
    """A ColumnsSet element as Double Commander 1.0 writes one."""
    columns_set = ET.Element("ColumnsSet", UseFrameCursor="False")
    add(columns_set, "Name", name)
    add(columns_set, "CustomView", "False")
    add(columns_set, "FileSystem", file_system)
    add(columns_set, "PixelsPerInch", "100")
    border = add(columns_set, "CursorBorder", Enabled="False")
    add(border, "Color", "-2147483635")
    listed = add(columns_set, "Columns")
    for title, content, width, align in columns:
        column = add(listed, "Column")
        add(column, "Title", title)
        add(column, "FuncString", content)
        add(column, "Width", str(width))
        add(column, "Align", str(align))
        font = add(column, "Font")
        for tag, value in FONT:
            add(font, tag, value)
        for tag, value in COLUMN_STYLE:
            add(column, tag, value)
    return columns_set


def plugin_fields(library):
    """The fields the plugin library declares, (name, type) in the order of
    their indexes (FsContentGetSupportedField until it says there are no
    more), and the names of those its suggested view shows, in its order
    (FsContentGetDefaultView). Loading the library reads no file."""
    plugin = ctypes.CDLL(library)
    name, units = ctypes.create_string_buffer(BUFFER_SIZE), ctypes.create_string_buffer(BUFFER_SIZE)
    fields = []
    while (kind := plugin.FsContentGetSupportedField(len(fields), name, units, BUFFER_SIZE)) != 0:
        fields.append((name.value.decode("utf-8"), kind))
    parts = [ctypes.create_string_buffer(BUFFER_SIZE) for _ in range(4)]
    shown = []
    if plugin.FsContentGetDefaultView(*parts, BUFFER_SIZE):
        shown = re.findall(r"\[=<fs>\.([^\]]+)\]", parts[0].value.decode("utf-8"))
    return fields, shown


def velnor_columns(library):
    """Name and Ext, then a column for each field of the plugin that can be
    shown: those of its suggested view first, then the others."""
    fields, shown = plugin_fields(library)
    ordered = sorted(fields, key=lambda field: shown.index(field[0]) if field[0] in shown else len(shown))
    return NAME_COLUMNS + [(name, f"[Plugin(FS).{name}{{}}]", *FIELD_COLUMN_LAYOUT.get(kind, (100, 0)))
                           for name, kind in ordered if kind != NOT_SHOWN]


def wfx_plugin(library):
    plugin = ET.Element("WfxPlugin", Enabled="True")
    add(plugin, "Name", PLUGIN_NAME)
    add(plugin, "Path", library)
    return plugin


# --- Whitespace: new elements are indented like their neighbours ---

def depth_of(element, root):
    parents = {child: parent for parent in root.iter() for child in parent}
    depth = 0
    while element is not root:
        element = parents[element]
        depth += 1
    return depth


def append_indented(parent, child, depth):
    """Appends `child` to `parent` (at nesting `depth`) with the layout
    Double Commander writes: each element on a line of its own."""
    ET.indent(child, space=INDENT, level=depth + 1)
    inner = "\n" + INDENT * (depth + 1)
    if len(parent) == 0:
        parent.text = inner
    else:
        parent[-1].tail = inner
    child.tail = "\n" + INDENT * depth
    parent.append(child)


def remove_indented(parent, child):
    """Removes `child`; the element before it takes over its tail, so the
    neighbours keep their layout."""
    index = list(parent).index(child)
    if index > 0:
        parent[index - 1].tail = child.tail
    elif len(parent) == 1:
        parent.text = None
    parent.remove(child)


def child_path(root, path):
    """The element at the slash-separated `path` below `root`, created with
    its missing parents."""
    element = root
    for tag in path.split("/"):
        found = element.find(tag)
        if found is None:
            found = ET.Element(tag)
            append_indented(element, found, depth_of(element, root))
        element = found
    return element


# --- The edits ---

def is_ours_plugin(plugin, library):
    return plugin.findtext("Name") == PLUGIN_NAME or plugin.findtext("Path") == library


def is_ours_column_set(columns_set):
    return columns_set.findtext("Name") == COLUMN_SET_NAME and columns_set.findtext("FileSystem") == PLUGIN_NAME


def put_once(parent, element, is_ours, depth):
    """Puts `element` in the place of the first child that `is_ours` (the
    others go), or after the last child when there is none."""
    ours = [child for child in parent if is_ours(child)]
    if not ours:
        append_indented(parent, element, depth)
        return
    ET.indent(element, space=INDENT, level=depth + 1)
    element.tail = ours[0].tail
    parent[list(parent).index(ours[0])] = element
    for duplicate in ours[1:]:
        remove_indented(parent, duplicate)


def register(root, library):
    plugins = child_path(root, "Plugins/WfxPlugins")
    put_once(plugins, wfx_plugin(library), lambda plugin: plugin.tag == "WfxPlugin" and is_ours_plugin(plugin, library),
             depth_of(plugins, root))
    sets = root.find("ColumnsSets")
    if sets is None:
        sets = child_path(root, "ColumnsSets")
        append_indented(sets, column_set("Default", "<General>", GENERAL_COLUMNS), depth_of(sets, root))
    put_once(sets, column_set(COLUMN_SET_NAME, PLUGIN_NAME, velnor_columns(library)),
             lambda found: found.tag == "ColumnsSet" and is_ours_column_set(found), depth_of(sets, root))


def default_set_name(sets):
    """The column set Double Commander shows where no other is named: its
    "Default" for every file system, else the first set for every file
    system."""
    general = [found.findtext("Name") for found in sets.findall("ColumnsSet") if found.findtext("FileSystem") == "<General>"]
    return "Default" if "Default" in general or not general else general[0]


def point_tabs_at_default(root, sets):
    """Tabs keep the name of their column set across restarts, also once they
    have left the plugin: those that name the removed set name the default
    one instead."""
    if any(found.findtext("Name") == COLUMN_SET_NAME for found in sets.findall("ColumnsSet")):
        return  # a set of the user's own of that name stays in use
    tabs = [view.find("ColumnsSet") for view in root.iter("ColumnsView")]
    tabs = [chosen for chosen in tabs if chosen is not None and chosen.text == COLUMN_SET_NAME]
    for chosen in tabs:
        chosen.text = default_set_name(sets)
    if tabs:
        print(f"dc-config: {len(tabs)} tab(s) showing the column set {COLUMN_SET_NAME} now show {default_set_name(sets)}")


def unregister(root, library):
    plugins = root.find("Plugins/WfxPlugins")
    if plugins is not None:
        for plugin in plugins.findall("WfxPlugin"):
            if plugin.findtext("Path") == library:
                remove_indented(plugins, plugin)
    sets = root.find("ColumnsSets")
    if sets is not None:
        for columns_set in sets.findall("ColumnsSet"):
            if is_ours_column_set(columns_set):
                remove_indented(sets, columns_set)
        point_tabs_at_default(root, sets)


# --- Reading and writing the file ---

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'


def read_config(path):
    """The parsed file, comments kept; a new <doublecmd> when there is none."""
    if not os.path.exists(path):
        root = ET.Element("doublecmd")
        root.text = "\n"
        return root
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True, insert_pis=True))
    with open(path, "rb") as config:
        parser.feed(config.read())
    return parser.close()


def text_of(root):
    # Empty elements written as Double Commander writes them: <Name/>.
    return DECLARATION + ET.tostring(root, encoding="unicode").replace(" />", "/>") + "\n"


# --- One backup: the file before the first install ---

def dated_backups(path):
    """The backups of earlier versions, one per run, oldest first:
    doublecmd.xml.velnor-backup-YYYYMMDD-HHMMSS, and -2, -3... after it for
    more of the same second."""
    prefix = path + ".velnor-backup-"

    def made(backup):
        stamp, number = backup[len(prefix):len(prefix) + 15], backup[len(prefix) + 16:]
        return stamp, int(number) if number.isdigit() else 1

    return sorted(glob.glob(glob.escape(prefix) + "[0-9]" * 8 + "-" + "[0-9]" * 6 + "*"), key=made)


def tidy_backups(path):
    """Leaves one backup, the oldest: the file as it was before the first
    install."""
    backup = path + ".velnor-backup"
    dated = dated_backups(path)
    if dated and not os.path.exists(backup):
        oldest = dated.pop(0)
        os.replace(oldest, backup)
        print(f"dc-config: the oldest backup {oldest} is now {backup}")
    for extra in dated:
        os.unlink(extra)
    if dated:
        print(f"dc-config: removed {len(dated)} later backup(s); {backup} keeps the configuration before the first install")


def keep_backup(path):
    """A copy of the file before the first change; later changes keep it."""
    backup = path + ".velnor-backup"
    if os.path.exists(backup):
        print(f"dc-config: the configuration before the first install stays in {backup}")
        return
    shutil.copy2(path, backup)
    print(f"dc-config: kept the previous configuration as {backup}")


def write_config(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(path):
        keep_backup(path)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".doublecmd.xml.")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        if os.path.exists(path):
            shutil.copymode(path, temporary)
        else:
            umask = os.umask(0)
            os.umask(umask)
            os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(arguments):
    if len(arguments) != 3 or arguments[0] not in ("register", "unregister"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    action, path, library = arguments
    path = os.path.realpath(path)  # a linked file is edited where it is
    try:
        root = read_config(path)
    except ET.ParseError as error:
        print(f"dc-config: {path} is not readable XML ({error}); nothing changed", file=sys.stderr)
        return 1
    tidy_backups(path)
    before = text_of(read_config(path)) if os.path.exists(path) else None
    try:
        (register if action == "register" else unregister)(root, library)
    except OSError as error:  # the library does not load
        print(f"dc-config: cannot read the fields of {library} ({error}); nothing changed", file=sys.stderr)
        return 1
    after = text_of(root)
    if after == before or (before is None and action == "unregister"):
        print(f"dc-config: {path} already as wanted")
        return 0
    write_config(path, after)
    print(f"dc-config: {'registered' if action == 'register' else 'took out'} Velnor in {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
