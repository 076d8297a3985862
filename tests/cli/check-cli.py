#!/usr/bin/env python3
"""The terminal command `velnor` as installed, the way a person or a script
uses it: the plugin installed beside it, notes files in ~/.opera of
temporary homes. Prints a line per check; exits 1 when one fails.

usage: check-cli.py VELNOR WORK_FOLDER
"""
import hashlib
import os
import pty
import select
import subprocess
import sys
import unicodedata

root = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
velnor, work = sys.argv[1], os.path.realpath(sys.argv[2])
failures = 0


def check(ok, what, detail=""):
    global failures
    print(f"cli test: {'' if ok else 'FAILED: '}{what}" + (f"\n    {detail}" if not ok and detail else ""))
    failures += 0 if ok else 1


# --- Notes files ---

def note(id, text, created=1300000000):
    return f"#NOTE\n\tID={id}\n\tNAME={text.replace(chr(10), chr(2) * 2)}\n\tCREATED={created}\n\n"


def folder(id, name, inside):
    return f"#FOLDER\n\tID={id}\n\tNAME={name}\n\tCREATED=1300000000\n\n{inside}-\n\n"


def notes_file(body):
    return "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n" + body


def home_with(name, notes=None, notes_path=None):
    """A home whose ~/.opera/notes.adr holds `notes` (text) or a copy of `notes_path`."""
    home = os.path.join(work, name)
    os.makedirs(os.path.join(home, ".opera"), exist_ok=True)
    data = notes.encode("utf-8") if notes is not None else open(notes_path, "rb").read()
    open(os.path.join(home, ".opera", "notes.adr"), "wb").write(data)
    return home


def run(home, *words, stderr=subprocess.PIPE):
    env = dict(os.environ, HOME=home, LC_ALL="C.UTF-8")
    return subprocess.run([velnor, *words], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=stderr, cwd=work)


def text(output):
    return output.decode("utf-8", "replace") if output is not None else ""


# --- Usage, help and exit codes ---

empty_home = os.path.join(work, "home-without-notes")
os.makedirs(empty_home, exist_ok=True)
shown = run(empty_home, "--help")
check(shown.returncode == 0 and "usage: velnor [options] COMMAND" in text(shown.stdout) and not shown.stderr,
      "--help shows the usage on standard output, exit 0")
for words in (["frobnicate"], [], ["ls"], ["grep"], ["grep", "-i"], ["cat", "/a", "/b"], ["get", "-R", "/"],
              ["--plugin"], ["--check-notes", "x", "ls", "/"]):
    used = run(empty_home, *words)
    check(used.returncode == 2 and "usage: velnor" in text(used.stderr) and not used.stdout,
          f"usage error {words!r}: the usage on standard error, exit 2", f"exit {used.returncode}")

# --- A notes file that is not there ---

missing = run(empty_home, "ls", "/")
wanted = os.path.join(empty_home, ".opera", "notes.adr")
check(missing.returncode == 1 and "No notes file was found" in text(missing.stderr) and wanted in text(missing.stderr),
      "ls / without a notes file names the place it looked in, exit 1", text(missing.stderr))
for words in (["get", "-R", "/", "nowhere-out"], ["cat", "/Покупки.txt"], ["grep", "x"],
              ["get", "/Покупки.txt", "one.txt"]):
    failed = run(empty_home, *words)
    check(failed.returncode == 1 and "No notes file was found" in text(failed.stderr),
          f"{' '.join(words)} without a notes file says so, exit 1", text(failed.stderr))

# --- The export: the names Double Commander writes ---

# The manifest of a copied tree as tests/dc/run-dc.sh writes it: time, size,
# SHA-256 and path of every file; "-" for a time of this run.
def manifest(top, started):
    lines = []
    for folder_path, _, files in os.walk(top):
        for name in files:
            path = os.path.join(folder_path, name)
            status = os.stat(path)
            mtime = "-" if status.st_mtime >= started else str(int(status.st_mtime))
            digest = hashlib.sha256(open(path, "rb").read()).hexdigest()
            lines.append(f"{mtime} {status.st_size} {digest} {os.path.relpath(path, top)}")
    return sorted(lines, key=lambda line: line.split(" ", 3)[3].encode())


tree_home = home_with("home-tree", notes_path=os.path.join(root, "tests", "dc", "fixture-tree.adr"))
dc_tree = [line.rstrip("\n") for line in open(os.path.join(root, "tests", "dc", "expected-tree.txt"), encoding="utf-8")
           if not line.startswith("#")]
started = int(subprocess.check_output(["date", "+%s"]))
export = run(tree_home, "get", "-R", "/", "tree")
copied = manifest(os.path.join(work, "tree"), started)
check(export.returncode == 0 and copied == dc_tree,
      f"get -R / writes Double Commander's tree, name for name ({len(dc_tree)} notes, names up to 255 bytes)",
      "\n    ".join(sorted(set(copied) ^ set(dc_tree))))
check(text(export.stdout) == f"notes: {len(dc_tree)} copied, 0 skipped, 0 failed\n" and not export.stderr,
      "and says at the end how many notes it copied, skipped and failed; nothing else, and no progress off a terminal",
      text(export.stdout) + text(export.stderr))
again = run(tree_home, "--skip", "get", "-R", "/", "tree")
check(again.returncode == 0 and text(again.stdout).endswith(f"notes: 0 copied, {len(dc_tree)} skipped, 0 failed\n"),
      "again with --skip: every note skipped, exit 0", text(again.stdout))
# A folder where a note's file would go: that note fails, named with its reason.
in_the_way = os.path.join(work, "tree-in-the-way")
os.makedirs(os.path.join(in_the_way, "Покупки.txt"))
blocked = run(tree_home, "get", "-R", "/", in_the_way)
check(blocked.returncode == 1 and f"notes: {len(dc_tree) - 1} copied, 0 skipped, 1 failed" in text(blocked.stdout) and
      "write error: /Покупки.txt (" in text(blocked.stderr),
      "a note that cannot be written is named on standard error with the plugin's result, the others copied, exit 1",
      text(blocked.stdout) + text(blocked.stderr))
nowhere = run(tree_home, "get", "-R", "/Nowhere", "nowhere-out")
check(nowhere.returncode == 1 and "/Nowhere: no such folder" in text(nowhere.stderr),
      "get -R of a folder that is not there says so, exit 1", text(nowhere.stderr))

# --- Paths up to 4,095 bytes, as Linux takes them; beyond, a named failure ---

# Folders of 250-byte names and a shorter last one, so that 200 bytes are
# left for a note's file name before the path reaches 4,095 bytes.
for padding in range(251):
    deep_out = os.path.join(work, "deep" + "p" * padding)
    room = 4095 - 200 - 1 - (len(deep_out) + 1)
    levels, last_folder = room // 251 + 1, room % 251
    if last_folder >= 20:
        break
assert 10 < last_folder <= 255, last_folder
names = ["d" * 250] * (levels - 1) + ["e" * last_folder]
fits, beyond = "f" * 196, "g" * 197            # 200 and 201 bytes with ".txt"
beyond_folder = "h" * 250
body = note(2, fits) + note(3, beyond) + folder(4, beyond_folder, note(5, "inside"))
for level, name in reversed(list(enumerate(names))):
    body = folder(100 + level, name, body + (note(200 + level, f"note at level {level}") if level < levels - 1 else ""))
deep_home = home_with("home-deep", notes_file(body))
deep = run(deep_home, "get", "-R", "/", deep_out)
deepest = os.path.join(deep_out, *names)
check(os.path.isfile(os.path.join(deepest, fits + ".txt")) and len(os.path.join(deepest, fits + ".txt").encode()) == 4095,
      "a note whose local path is 4,095 bytes is copied")
remote_beyond = "/" + "/".join(names) + "/" + beyond + ".txt"
check(f"write error: {remote_beyond} (the local path is 4096 bytes long, longer than the 4095 Linux takes)"
      in text(deep.stderr), "one of 4,096 bytes fails, named with its reason", text(deep.stderr)[-600:])
check(f"folder not made: {os.path.join(deepest, beyond_folder)} (the local path is" in text(deep.stderr) and
      "write error: /" + "/".join(names) + f"/{beyond_folder}/inside.txt (the local path is" in text(deep.stderr),
      "a folder beyond the limit is named, and so is each note in it")
check(deep.returncode == 1 and text(deep.stdout).endswith(f"notes: {levels - 1 + 1} copied, 0 skipped, 2 failed\n"),
      "the others are copied; the end line counts the failures, exit 1", text(deep.stdout))

# --- Progress on a terminal ---

def run_with_terminal(home, *words):
    """Standard error on a terminal of its own, standard output a pipe."""
    leader, follower = pty.openpty()
    env = dict(os.environ, HOME=home, LC_ALL="C.UTF-8")
    process = subprocess.Popen([velnor, *words], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=follower, cwd=work)
    os.close(follower)
    seen = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 60)
        if not ready:
            break
        try:
            piece = os.read(leader, 65536)
        except OSError:
            break
        if not piece:
            break
        seen += piece
    out = process.stdout.read()
    process.wait()
    os.close(leader)
    return process.returncode, out, seen


code, out, terminal = run_with_terminal(tree_home, "get", "-R", "/", "tree-on-terminal")
notes = len(dc_tree)
check(code == 0 and f"\r0/{notes} notes, 0 B\x1b[K".encode() in terminal and
      f"\r{notes}/{notes} notes, ".encode() in terminal,
      "on a terminal, one line redrawn in place: notes done of all, bytes, rate", repr(terminal[-300:]))
check(terminal.endswith(b"\r\x1b[K") and out.decode() == f"notes: {notes} copied, 0 skipped, 0 failed\n",
      "at the end the line is cleared, and the counts go to standard output", repr(terminal[-100:]) + repr(out))
last = terminal.rsplit(f"{notes}/{notes} notes, ".encode(), 1)[-1].split(b"\x1b[K")[0].decode()
check(last.split(", ")[0].endswith(("B", "KB")) and "/s" in last, "bytes and rate in the line", last)

# --- cat ---

wanted_copy = open(os.path.join(work, "tree", "Архив", "Планы.txt"), "rb").read()
shown_note = run(tree_home, "cat", "/Архив/Планы.txt")
check(shown_note.returncode == 0 and shown_note.stdout == wanted_copy,
      "cat writes a note's text as its copy holds it, byte for byte")
for remote, result in (("/Архив/Nothing.txt", "not found"), ("/Архив", "not found")):
    absent = run(tree_home, "cat", remote)
    check(absent.returncode == 1 and not absent.stdout and f"{result}: {remote} (" in text(absent.stderr),
          f"cat {remote}: named as {result}, exit 1", text(absent.stderr))

# --- grep, also without regard to case in every script ---

# Scripts and a word each: the note holds it in small letters, the search
# is in capitals.
words_by_script = [
    ("Latin", "çà et là, œuvre ÿ ǆ", "ÇÀ ET LÀ, ŒUVRE Ÿ Ǆ"),
    ("Greek", "σίσυφος ς", "ΣΊΣΥΦΟΣ Σ"),
    ("Cyrillic", "ёлка ѳ ґ ӂ", "ЁЛКА Ѳ Ґ Ӂ"),
    ("Armenian", "բարեւ", "ԲԱՐԵՒ"),
    ("Georgian", "აბგ ⴀ", "ᲐᲑᲒ Ⴀ"),
    ("Cherokee", "ꭰꭱ", "ᎠᎡ"),
    ("Glagolitic", "ⰰⰱ", "ⰀⰁ"),
    ("Deseret", "𐐨𐐩", "𐐀𐐁"),
    ("Adlam", "𞤢𞤣", "𞤀𞤁"),
    ("fullwidth Latin", "ａｂｃ", "ＡＢＣ"),
]
# Every code point that folds to another, and what it folds to, from the
# Unicode data of Python's standard library (simple folding: one code point
# for one; C and S of CaseFolding.txt).
def simple_fold(code):
    folded = chr(code).casefold()
    if len(folded) == 1:
        return folded
    lower = chr(code).lower()
    return lower if len(lower) == 1 else chr(code)


folding = [chr(code) for code in range(0x110000)
           if not 0xD800 <= code <= 0xDFFF and simple_fold(code) != chr(code)]
body = folder(4, "Scripts", "".join(note(10 + index, f"{script}\n{small}")
                                   for index, (script, small, _) in enumerate(words_by_script)))
body += folder(5, "Folds", note(2, "All folds\n" + "".join(simple_fold(ord(each)) for each in folding)))
body += note(3, "Case counts\nsmall letters only")
# Matches that a block of the copy ends inside: a note of 64 KiB and more.
block = 64 * 1024
split = "€ё𐐨"          # 3 + 2 + 4 bytes
first_line = len("Split 1\r\n")
for shift in range(1, len(split.encode())):
    body += note(40 + shift, f"Split {shift}\n" + "x" * (block - first_line - shift) + split)
body += note(60, "Split apart\n" + "x" * (block - 20) + "€ё 𐐨")
grep_home = home_with("home-grep", notes_file(body))


def found(*words):
    result = run(grep_home, "grep", *words)
    return result.returncode, text(result.stdout).splitlines(), text(result.stderr)


for script, small, capital in words_by_script:
    check(found("-i", capital, "/Scripts")[1] == [f"/Scripts/{script}.txt"],
          f"grep -i finds {script} small letters by capitals")
    check(found(capital, "/Scripts")[:2] == (1, []), f"grep without -i does not ({script}), exit 1")
    check(found(small, "/Scripts")[1] == [f"/Scripts/{script}.txt"], f"grep finds {script} text as it is written")
code, lines, _ = found("-i", "".join(folding))
check(code == 0 and lines == ["/Folds/All folds.txt"],
      f"grep -i folds each of the {len(folding)} code points that fold in Unicode {unicodedata.unidata_version}")
split_copy = run(grep_home, "cat", "/Split 1.txt").stdout
check(split_copy.find(split.encode()) == block - 1, "the split notes' copies hold the text where the test puts it")
code, lines, _ = found("-i", split.upper())
check(lines == [f"/Split {shift}.txt" for shift in range(1, len(split.encode()))],
      "a text split between blocks of the copy is found, at every byte of its characters", repr(lines))
check(found("-i", "CASE COUNTS", "/")[1] == ["/Case counts.txt"] and found("-i", "x", "/Nowhere")[0] == 1,
      "the root may be named; a folder that is not there fails")
tree_grep = run(tree_home, "grep", "Внутри")
long_folder = [line.split(" ", 3)[3] for line in dc_tree if "Внутри" in line][0]
check(tree_grep.returncode == 0 and text(tree_grep.stdout) == "/" + long_folder + "\n",
      "grep lists paths that the other commands take", text(tree_grep.stdout))
long_copy = os.path.join(work, "tree", long_folder)
check(os.path.isfile(long_copy) and run(tree_home, "cat", text(tree_grep.stdout).strip()).stdout ==
      open(long_copy, "rb").read(), "cat takes them")

# --- Memory: an export holds no list of the tree ---

def peak_memory(home, *words):
    env = dict(os.environ, HOME=home, LC_ALL="C.UTF-8")
    process = subprocess.Popen([velnor, *words], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, cwd=work)
    _, status, usage = os.wait4(process.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024  # MiB


# 40,000 notes of long titles in 40 folders: a list of their remote and
# local paths would take about 150 MB; the notes file is 11 MB.
body = "".join(folder(100000 + f, f"Folder {f}",
                      "".join(note(f * 1000 + n + 1, f"{n} " + "long title " * 22) for n in range(1000)))
               for f in range(40))
many_home = home_with("home-many", notes_file(body))
listed_code, listed = peak_memory(many_home, "ls", "-R", "/")
copied_code, copied_peak = peak_memory(many_home, "get", "-R", "/", "many")
check(listed_code == 0 and copied_code == 0 and copied_peak - listed < 16,
      f"the peak memory of get -R stays within 16 MB of ls -R's ({copied_peak:.1f} MiB against {listed:.1f} MiB)")

print()
print("cli test: passed" if failures == 0 else f"cli test: {failures} check(s) failed")
sys.exit(1 if failures else 0)
