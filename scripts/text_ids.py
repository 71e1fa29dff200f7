#!/usr/bin/python3
"""Names for the text slots the code reads, and the calls rewritten to them.

Run from the top of the checkout (or anywhere; paths are taken from this
script's place):

    /usr/bin/python3 scripts/text_ids.py           # update the header, rewrite the calls
    /usr/bin/python3 scripts/text_ids.py --check   # change nothing; exit 1 if a run would

What a run does:
  1. collects every call `S(<integer literal>)` in src/, tools/ and bench/,
     and the calls of the few file-local helpers listed in SLOT_FUNCTIONS
     (comments and string literals are skipped; src/lang/ itself is not
     rewritten);
  2. keeps every name already in src/lang/TextIds.h and gives each new slot a
     name made from its English text in src/lang/UiStringsTable.cpp
     (CamelCase of its first words, made unique; identical texts are told
     apart by the window heading above them in the table, else by the slot);
  3. writes the header (names in slot order), rewrites the calls to
     `S(Text::Name)` and lays the rewritten lines out again with clang-format
     when it is installed.
A second run changes nothing. Run it again after merging branches that add
`S(NNN)` calls. A slot without an English text gets no name: the run stops
and names the calls.

Only the plain call form is rewritten. Slots computed from a base
(`S(base + i)`, `S(a ? 352 : 353)`), slot numbers kept in tables and config
fields (`captionSlot = 2000`, `{R::Ok, "Btn_OK", 2002, 2023}`, `hintSlots`),
the undo step names (`noteStep(2186)`) and slots returned by the checks stay
numbers; so do the tests, which compare against `S(<number>)`.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "lang", "UiStringsTable.cpp")
HEADER = os.path.join(ROOT, "src", "lang", "TextIds.h")
SCAN_DIRS = ("src", "tools", "bench")
SKIP_DIRS = (os.path.join("src", "lang"),)
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".cxx")

# Words a name starts with, taken until the name has this many words or at
# least this many characters; more words only to make it unique.
FIRST_WORDS = 4
ENOUGH_CHARS = 24
MAX_CHARS = 48
# Words of the window heading that tell identical texts apart.
HEADING_WORDS = 2

# Names that system headers define as macros (X11, Windows) or that would
# read badly as an enumerator of `Text`.
RESERVED = {
    "None", "Bool", "Status", "True", "False", "Success", "Always", "Above", "Below",
    "CreateFile", "DeleteFile", "CopyFile", "MoveFile", "MessageBox", "DrawText", "GetMessage",
    "SendMessage", "PostMessage", "LoadString", "CreateWindow", "GetObject", "Yield", "Text", "S",
    "ERROR", "DELETE", "IN", "OUT", "OPTIONAL",
}

HEADER_TOP = """\
#pragma once
// Names of the text slots the code reads: S(Text::Name) is S(slot). The
// slot numbers are those of the language files and never change; a name is
// made once from the slot's English text and kept when the text changes.
// Written by scripts/text_ids.py, which adds the names of new S(NNN) calls:
// run it rather than editing the list by hand.

enum class Text : int {
"""
HEADER_END = "};\n"

# The functions whose one argument is a slot: the text function everywhere,
# and a file's own helpers over it (they take a TextSlot: a name or a number).
SLOT_FUNCTIONS = (
    ("S", None),
    ("ui", os.path.join("src", "report", "draw", "ReportDocument.cpp")),  # heading text, HTML-escaped
    ("filters", os.path.join("src", "table", "gui", "TableExchange.cpp")),  # file dialog filter
)


def call_pattern(path):
    rel = os.path.relpath(path, ROOT)
    names = [n for n, only in SLOT_FUNCTIONS if only is None or only == rel]
    return re.compile(r"(?<![\w.>:])(%s)\(\s*(\d+)\s*\)" % "|".join(names))


def fail(message):
    sys.stderr.write("text_ids: " + message + "\n")
    sys.exit(2)


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def spans(text):
    """Comments and literals of C++ text: [(start, end, kind)], kind "comment" or "literal"."""
    out = []
    i, n = 0, len(text)
    raw = re.compile(r'R"([^()\\\s]{0,16})\(')
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            out.append((i, n if j < 0 else j, "comment"))
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append((i, n if j < 0 else j + 2, "comment"))
        elif c == "R" and raw.match(text, i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = raw.match(text, i)
            end = text.find(")" + m.group(1) + '"', m.end())
            out.append((i, n if end < 0 else end + len(m.group(1)) + 2, "literal"))
        elif c == '"' or (c == "'" and not digit_separator(text, i)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append((i, min(j + 1, n), "literal"))
        else:
            i += 1
            continue
        i = out[-1][1]
    return out


def digit_separator(text, i):
    """Whether the quote at i separates digits (1'000), not opens u'x'."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
        j -= 1
    return j < i and text[j].isdigit()


def code_mask(text):
    """Per character: True where it is code (not a comment or literal)."""
    mask = [True] * len(text)
    for start, end, _ in spans(text):
        mask[start:end] = [False] * (end - start)
    return mask


def without_comments(text):
    """The text with every comment blanked out, literals kept."""
    chars = list(text)
    for start, end, kind in spans(text):
        if kind == "comment":
            chars[start:end] = [" "] * (end - start)
    return "".join(chars)


def c_string(body):
    """The bytes of C string literal contents (escapes decoded), as UTF-8 text."""
    out = bytearray()
    i = 0
    simple = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "?": 63, "a": 7, "b": 8, "f": 12, "v": 11}
    while i < len(body):
        ch = body[i]
        if ch == "\\" and i + 1 < len(body):
            e = body[i + 1]
            if e == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(int(m.group(0), 16) & 0xFF)
                i += 2 + len(m.group(0))
                continue
            out.append(simple.get(e, ord(e)))
            i += 2
            continue
        out += ch.encode("utf-8")
        i += 1
    return out.decode("utf-8", "replace")


def read_table():
    """The English texts by slot, and by slot the window heading (the
    comment line above its group) it stands under."""
    source = read(TABLE)
    cleaned = without_comments(source)
    headings = [(m.start(), m.group(1)) for m in re.finditer(r"(?m)^[ \t]*//[ \t]*(.*)$", source)]
    entry = re.compile(r'\{\s*(\d+)\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\}')
    table, sections = {}, {}
    for m in entry.finditer(cleaned):
        slot = int(m.group(1))
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(2))
        table[slot] = c_string("".join(parts))
        above = [h for pos, h in headings if pos < m.start()]
        sections[slot] = above[-1] if above else ""
    if not table:
        fail("no entries read from " + os.path.relpath(TABLE, ROOT))
    return table, sections


def read_header():
    """Names already given, in header order: [(name, slot)]."""
    if not os.path.exists(HEADER):
        return []
    text = read(HEADER)
    m = re.search(r"enum class Text : int \{(.*?)\};", text, re.S)
    if not m:
        fail(os.path.relpath(HEADER, ROOT) + ": no `enum class Text : int { ... };`")
    names = []
    for line in m.group(1).splitlines():
        line = line.split("//")[0].strip()
        if not line:
            continue
        e = re.fullmatch(r"([A-Za-z_]\w*)\s*=\s*(\d+)\s*,?", line)
        if not e:
            fail(os.path.relpath(HEADER, ROOT) + ": cannot read the line `" + line + "`")
        names.append((e.group(1), int(e.group(2))))
    return names


# Texts without a letter or digit are named by their characters.
SYMBOL_NAMES = {"/": "Slash", "?": "QuestionMark", "...": "Ellipsis", "\u2026": "Ellipsis", ":": "Colon",
                "-": "Dash", "+": "Plus", "*": "Star", "<": "Less", ">": "Greater", "<<": "First", ">>": "Last"}
SMALL_WORDS = {"a", "an", "the"}
LINK_WORDS = {"and", "or", "of", "for", "to", "in", "on", "with"}


def words_of(text):
    """The words of an English text for a name: ASCII letters and digits, no articles."""
    t = unicodedata.normalize("NFKD", text)
    t = "".join(c for c in t if not unicodedata.combining(c))
    t = re.sub(r"%\d+", " ", t)  # placeholders
    t = re.sub(r"(\w)['\u2019](\w)", r"\1\2", t)  # file's -> files
    words = [w for w in re.findall(r"[A-Za-z0-9]+", t) if w.lower() not in SMALL_WORDS]
    if not words and text.strip() in SYMBOL_NAMES:
        return [SYMBOL_NAMES[text.strip()]]
    out = []
    for w in words:
        if w.isupper() and len(w) > 1:
            w = w.capitalize()  # DALI -> Dali, CAN -> Can
        out.append(w[0].upper() + w[1:])
    if out and out[0][0].isdigit():
        out.insert(0, "N")  # 29-bit -> N29Bit
    return out


def first_count(words):
    """How many words a name takes before it needs more to be unique."""
    length = 0
    for k, w in enumerate(words):
        length += len(w)
        if k + 1 >= FIRST_WORDS or length >= ENOUGH_CHARS:
            return k + 1
    return len(words)


def new_names(slots, table, sections, named):
    """Names for new slots: the shortest run of first words (at least
    first_count) that no given name has and that tells the slot's text from
    every other new slot's. Of identical texts the lowest new slot takes the
    name; the others, and a text identical to an already named one, add the
    first words of their window heading in the table, or else the slot."""
    taken = set(named.values())
    named_words = [words_of(table.get(t, "")) for t in named]
    words = {s: words_of(table[s]) for s in slots}
    names = {}
    for s in slots:
        w = words[s]
        first = first_count(w)
        base = "".join(w[:first])[:MAX_CHARS]
        chosen = None
        twin_first = w in named_words or any(t < s and words[t] == w for t in slots)
        for k in range(first, len(w) + 1) if not twin_first else ():
            name = "".join(w[:k])
            if len(name) > MAX_CHARS:
                break
            if name in taken or name in RESERVED:
                continue
            # Another text that reads the same so far: identical ones leave
            # the name to this (lower) slot; one that goes on, when this text
            # has ended, takes a longer name itself.
            rivals = [t for t in slots if t != s and "".join(words[t][:k]) == name]
            if all(words[t] == w or (k == len(w) and len(words[t]) > k) for t in rivals):
                chosen = name
                break
        if chosen is None:
            own = {x.lower() for x in w}
            heading = [x for x in words_of(sections.get(s, "")) if x.lower() not in own | LINK_WORDS]
            heading = "".join(heading[:HEADING_WORDS])
            chosen = base + heading
            if not base or not heading or chosen in taken or chosen in RESERVED or len(chosen) > MAX_CHARS:
                chosen = "%s%d" % (base or "Slot", s)
        if chosen in taken:
            fail("no free name for slot %d" % s)
        names[s] = chosen
        taken.add(chosen)
    return names


def scan_files():
    for top in SCAN_DIRS:
        base = os.path.join(ROOT, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            rel = os.path.relpath(folder, ROOT)
            if any(rel == s or rel.startswith(s + os.sep) for s in SKIP_DIRS):
                dirs[:] = []
                continue
            for f in sorted(files):
                if f.endswith(EXTENSIONS):
                    yield os.path.join(folder, f)


def find_calls(path, text):
    mask = code_mask(text)
    return [m for m in call_pattern(path).finditer(text) if mask[m.start()]]


def reformat(files):
    """The rewritten lines laid out again by clang-format (.clang-format at the
    top), since a name is longer than a number; the rest of a file stays."""
    tool = shutil.which("clang-format")
    if not tool:
        print("text_ids: clang-format not found, rewritten lines not laid out again")
        return
    for path, (text, calls) in files.items():
        lines = sorted({text.count("\n", 0, m.start()) + 1 for m in calls})
        args = [tool, "-i", "--style=file"] + ["--lines=%d:%d" % (n, n) for n in lines] + [path]
        subprocess.run(args, check=True, cwd=ROOT)


def main():
    parser = argparse.ArgumentParser(description="Name the text slots and rewrite S(NNN) calls.")
    parser.add_argument("--check", action="store_true", help="change nothing; exit 1 if a run would")
    args = parser.parse_args()

    table, sections = read_table()
    kept = read_header()
    by_slot = {}
    taken = set()
    for name, slot in kept:
        if name in taken:
            fail("the name %s is given twice in the header" % name)
        if slot in by_slot:
            fail("slot %d has two names in the header (%s, %s)" % (slot, by_slot[slot], name))
        by_slot[slot] = name
        taken.add(name)

    files = {}
    missing = []
    for path in scan_files():
        text = read(path)
        calls = find_calls(path, text)
        if not calls:
            continue
        files[path] = (text, calls)
        for m in calls:
            slot = int(m.group(2))
            if slot not in by_slot and not table.get(slot, "").strip():
                line = text.count("\n", 0, m.start()) + 1
                missing.append("%s:%d: %s(%d) has no English text" % (os.path.relpath(path, ROOT), line, m.group(1), slot))
    if missing:
        fail("\n  ".join(["slots without a text, no name given:"] + missing))

    new_slots = sorted({int(m.group(2)) for _, calls in files.values() for m in calls} - set(by_slot))
    by_slot.update(new_names(new_slots, table, sections, by_slot))

    header = HEADER_TOP
    for slot in sorted(by_slot):
        header += "    %s = %d,\n" % (by_slot[slot], slot)
    header += HEADER_END

    changes = []
    if not os.path.exists(HEADER) or read(HEADER) != header:
        changes.append((HEADER, header))
    for path, (text, calls) in files.items():
        out, last = [], 0
        for m in calls:
            out.append(text[last:m.start()])
            out.append("%s(Text::%s)" % (m.group(1), by_slot[int(m.group(2))]))
            last = m.end()
        out.append(text[last:])
        changes.append((path, "".join(out)))

    if args.check:
        for path, _ in changes:
            print("would change " + os.path.relpath(path, ROOT))
        return 1 if changes else 0
    for path, content in changes:
        tmp = path + ".text-ids-new"
        with open(tmp, "w", encoding="utf-8", newline="") as f:
            f.write(content)
        os.replace(tmp, path)
    reformat(files)
    calls = sum(len(c) for _, c in files.values())
    print("text_ids: %d names (%d new), %d calls rewritten in %d files"
          % (len(by_slot), len(new_slots), calls, len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
