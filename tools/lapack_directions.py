#!/usr/bin/env python3
"""Writes the direction of every converted and cleared integer argument into
the routine rows, from the marks of the reference LAPACK sources.

    tools/lapack_directions.py [--check] LAPACK_SOURCE_TREE [REPOSITORY]

LAPACK_SOURCE_TREE is the unpacked reference sources (apt-get source lapack,
with a deb-src line for the system's suite); REPOSITORY defaults to the one
holding the script.

Reference LAPACK documents each argument in the comment block ahead of the
routine:

    *> \\param[in] N         *> \\param[out] IPIV         *> \\param[in,out] JPVT

and the SUBROUTINE or FUNCTION statement that follows gives the argument's
position. Every convert, queryConvert and clear of a row (ROW,
GPU_ROW and GEMV_ROW in the rows files) names its argument wrapped in its
direction, in(pK), out(pK) or inOut(pK); so does a named part (a constexpr
convert ... in shared_rows.h or in a rows file), whose rows must all agree.
The script rewrites the rows in place (a second run changes nothing); with
--check it only verifies them and exits with 1 when a row disagrees.

A routine the sources lack, or an argument they leave unmarked, is taken as
inOut, the safe side. OVERRIDES correct marks that are wrong in LAPACK
itself. The report on standard output also lists the positions of a row's
scalars(...) that LAPACK marks [out] (the library reads them on entry: a fault
in the row) and every clear of an argument LAPACK marks [in].
"""

import argparse
import os
import re
import sys
from collections import Counter, defaultdict

# Where the routines are, in the order a routine found twice is taken from.
SOURCE_DIRECTORIES = ["SRC", "BLAS/SRC", "SRC/DEPRECATED", "INSTALL"]

# The rows files beside link/routines_*/*.cpp, and the named parts that rows
# of several files share.
DISPATCH_ROWS = ["link/dispatch/independent_rows.cpp", "link/dispatch/gpu_rows.cpp"]
SHARED_PARTS = "link/dispatch/shared_rows.h"

IN, OUT, IN_OUT = "in", "out", "inOut"
DIRECTIONS = [IN, OUT, IN_OUT]
DIRECTED_KINDS = ["convert", "queryConvert", "clear"]

# Marks that are wrong in LAPACK itself, read in the routine's code; applied
# after the marks. (routines, position in the row, argument, direction,
# reason); the argument's name guards the position.
OVERRIDE_LIST = [
    ("slaed7 dlaed7", 10, "INDXQ", IN_OUT, "marked [out], but ?laed8 reads it before ?lamrg writes it"),
    ("claed7 zlaed7", 11, "INDXQ", IN_OUT, "marked [out], but ?laed8 reads it before ?lamrg writes it"),
    ("slaed7 dlaed7", 15, "PRMPTR", IN_OUT, "marked [in], but PRMPTR(CURR) and PRMPTR(CURR+1) are set"),
    ("claed7 zlaed7", 14, "PRMPTR", IN_OUT, "marked [in], but PRMPTR(CURR) and PRMPTR(CURR+1) are set"),
    ("slaed7 dlaed7", 16, "PERM", IN_OUT, "marked [in], but ?laed8 writes this level's permutation into it"),
    ("claed7 zlaed7", 15, "PERM", IN_OUT, "marked [in], but ?laed8 writes this level's permutation into it"),
    ("slaed7 dlaed7", 17, "GIVPTR", IN_OUT, "marked [in], but GIVPTR(CURR) and GIVPTR(CURR+1) are set"),
    ("claed7 zlaed7", 16, "GIVPTR", IN_OUT, "marked [in], but GIVPTR(CURR) and GIVPTR(CURR+1) are set"),
    ("slaed7 dlaed7", 18, "GIVCOL", IN_OUT, "marked [in], but ?laed8 writes this level's rotations into it"),
    ("claed7 zlaed7", 17, "GIVCOL", IN_OUT, "marked [in], but ?laed8 writes this level's rotations into it"),
    ("slaed8 dlaed8", 8, "INDXQ", IN_OUT, "marked [in], but CUTPNT is added to its second half"),
    ("claed8 zlaed8", 16, "INDXQ", IN_OUT, "marked [in], but CUTPNT is added to its second half"),
    ("slasd7 dlasd7", 18, "IDXQ", IN_OUT, "marked [in], but it is renumbered in place (IDXQ(I+1) = IDXQ(I) + 1, ...)"),
    ("slasq4 dlasq4", 13, "TTYPE", IN_OUT,
     "marked [out], but case 6 reads the previous call's shift type (-6, -18) before setting it; ?lasq3 passes it"
     " [in,out]"),
]
OVERRIDES = {(routine, position): (argument, direction, reason)
             for routines, position, argument, direction, reason in OVERRIDE_LIST
             for routine in routines.split()}


# ------------------------------------------------------------------ sources
class Routine:
    def __init__(self, name, path, arguments, marks):
        self.name = name
        self.path = path
        self.arguments = arguments  # upper-case names, in order
        self.marks = marks  # [(NAME, direction)] in the order of the comments

    def mark(self, index):
        """The mark of argument `index` (from 0): (direction, note), or
        (None, why there is none)."""
        if index >= len(self.arguments):
            return None, "the routine has %d arguments" % len(self.arguments)
        name = self.arguments[index]
        for marked, direction in self.marks:
            if marked == name:
                return direction, None
        # Marked under another name (the comments may name an argument
        # otherwise than the statement): the marks follow the arguments.
        if len(self.marks) == len(self.arguments):
            return self.marks[index][1], "marked as %s" % self.marks[index][0]
        return None, "%s has no mark" % name


MARK = re.compile(r"\\param\s*\[\s*(in\s*,\s*out|inout|in|out)\s*\]\s+([A-Za-z_][A-Za-z0-9_]*)", re.I)
STATEMENT = re.compile(
    r"^\s*(?:(?:RECURSIVE|PURE|ELEMENTAL|REAL|INTEGER|LOGICAL|DOUBLE\s+PRECISION|DOUBLE\s+COMPLEX"
    r"|COMPLEX|CHARACTER)(?:\s*\*\s*(?:\d+|\(\s*\*\s*\)))?(?:\s*\(\s*\w+\s*\))?\s+)*"
    r"(?:SUBROUTINE|FUNCTION)\s+([A-Za-z_]\w*)\s*\(([^)]*)\)",
    re.I,
)


def mark_direction(text):
    text = re.sub(r"\s", "", text.lower())
    return {"in": IN, "out": OUT}.get(text, IN_OUT)


def statements(path):
    """The lines of a Fortran file as (is_comment, text); a statement's
    continuation lines joined to it."""
    free = path.lower().endswith(".f90")
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    out = []
    last = None  # index in out of the statement a continuation joins
    for line in lines:
        if line.startswith("#"):  # preprocessor
            continue
        stripped = line.strip()
        if stripped.startswith("!") or (not free and line[:1] in ("c", "C", "*")):
            out.append((True, line))
            continue
        if free:
            code = line.split("!", 1)[0].rstrip()
            if last is not None and out[last][1].endswith("&"):
                out[last] = (False, out[last][1][:-1] + " " + code.lstrip().lstrip("&"))
                continue
        else:
            if len(line) > 5 and line[5] not in " 0" and line[:5].strip() == "" and last is not None:
                out[last] = (False, out[last][1] + " " + line[6:72].strip())
                continue
            code = line[6:72]
        last = len(out)
        out.append((False, code))
    return out


def read_routines(tree):
    """Every routine of the sources by lower-case name, with its arguments and
    the marks of the comment block ahead of it."""
    routines = {}
    for directory in SOURCE_DIRECTORIES:
        base = os.path.join(tree, directory)
        if not os.path.isdir(base):
            sys.exit("lapack_directions: no %s in %s" % (directory, tree))
        for file in sorted(os.listdir(base)):
            if not file.lower().endswith((".f", ".f90")):
                continue
            path = os.path.join(base, file)
            marks = []
            for comment, text in statements(path):
                if comment:
                    m = MARK.search(text)
                    if m:
                        marks.append((m.group(2).upper(), mark_direction(m.group(1))))
                    continue
                m = STATEMENT.match(text)
                if not m:
                    continue
                name = m.group(1).lower()
                arguments = [a.strip().upper() for a in m.group(2).split(",") if a.strip()]
                found = Routine(name, os.path.relpath(path, tree), arguments, marks)
                marks = []
                old = routines.get(name)
                # The first directory wins; within it, a file of the routine's
                # own name, or one that marks its arguments.
                if old is None or (
                    os.path.dirname(old.path) == os.path.dirname(found.path)
                    and (not old.marks and found.marks or os.path.basename(found.path).split(".")[0] == name)
                ):
                    routines[name] = found
    return routines


# --------------------------------------------------------------------- rows
def masked(text):
    """The text with comments and the insides of literals blanked, so that
    positions stay those of the text."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out[i] = " "
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            for j in range(i, end):
                if text[j] != "\n":
                    out[j] = " "
            i = end
        elif text[i] in "\"'":
            quote = text[i]
            i += 1
            while i < n and text[i] != quote:
                if text[i] == "\\":
                    out[i] = " "
                    i += 1
                out[i] = " "
                i += 1
            i += 1
        else:
            i += 1
    return "".join(out)


def arguments_at(mask, open_paren):
    """The top-level arguments of the call whose '(' is at open_paren, as
    (start, end) spans without surrounding blanks; and the closing ')'."""
    depth, start, spans = 0, open_paren + 1, []
    i = open_paren
    while True:
        c = mask[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                spans.append((start, i))
                break
        elif c == "," and depth == 1:
            spans.append((start, i))
            start = i + 1
        i += 1
    trimmed = []
    for a, b in spans:
        while a < b and mask[a].isspace():
            a += 1
        while b > a and mask[b - 1].isspace():
            b -= 1
        trimmed.append((a, b))
    return trimmed, i


DIRECTED_CALL = re.compile(r"(%s)\s*\(" % "|".join(DIRECTED_KINDS))
POSITION = re.compile(r"^(?:(in|out|inOut)\s*\(\s*p(\d+)\s*\)|p(\d+))$")


class Directed:
    """One convert, queryConvert or clear in a file: its kind, its
    argument position, the direction it names now (None when it names none)
    and the span of its first argument."""

    def __init__(self, path, kind, position, direction, span, line):
        self.path = path
        self.kind = kind
        self.position = position
        self.direction = direction
        self.span = span
        self.line = line


def directed_part(path, text, mask, start, end):
    """The part at mask[start:end] when it is a directed call, else None."""
    m = DIRECTED_CALL.match(mask, start)
    if not m or m.start() != start:
        return None
    spans, close = arguments_at(mask, m.end() - 1)
    if close != end - 1:
        return None
    a, b = spans[0]
    p = POSITION.match(mask[a:b])
    if not p:
        sys.exit("lapack_directions: %s:%d: no argument position in %s" % (path, line_of(text, a), text[start:end]))
    return Directed(path, m.group(1), int(p.group(2) or p.group(3)), p.group(1), (a, b), line_of(text, a))


def line_of(text, index):
    return text.count("\n", 0, index) + 1


class Row:
    def __init__(self, name, hidden_result):
        self.name = name
        self.hidden_result = hidden_result  # a complex result passed first
        self.directed = []  # Directed parts written in the row
        self.named_parts = []  # names of constexpr parts it uses
        self.scalars = []


ROW_START = re.compile(r"\b(ROW|GPU_ROW|GEMV_ROW)\s*\(")
NAMED_PART = re.compile(r"\b(?:inline\s+)?constexpr\s+auto\s+([A-Za-z_]\w*)\s*=\s*")


def read_file(path):
    with open(path) as f:
        text = f.read()
    return text, masked(text)


def named_parts(path, text, mask):
    """The constexpr parts of a file that are directed calls: name -> Directed."""
    parts = {}
    for m in NAMED_PART.finditer(mask):
        end = mask.find(";", m.end())
        b = end
        while b > m.end() and mask[b - 1].isspace():
            b -= 1
        part = directed_part(path, text, mask, m.end(), b)
        if part is not None:
            parts[m.group(1)] = part
    return parts


def read_rows(path, text, mask, known_parts):
    rows = []
    for m in ROW_START.finditer(mask):
        macro = m.group(1)
        spans, _ = arguments_at(mask, m.end() - 1)
        fields = [mask[a:b] for a, b in spans]
        first_part = {"ROW": 4, "GPU_ROW": 5, "GEMV_ROW": 3}[macro]
        row = Row(fields[0], macro == "ROW" and fields[2] == "hiddenComplexResult")
        for (a, b), field in zip(spans[first_part:], fields[first_part:]):
            part = directed_part(path, text, mask, a, b)
            if part is not None:
                row.directed.append(part)
            elif field.startswith("scalars"):
                row.scalars = [int(k) for k in re.findall(r"\bp(\d+)\b", field)]
            elif re.fullmatch(r"[A-Za-z_]\w*", field) and field in known_parts:
                row.named_parts.append(field)
            elif DIRECTED_CALL.search(field):
                sys.exit("lapack_directions: %s:%d: a directed part nested in %s" % (path, line_of(text, a), field))
        rows.append(row)
    return rows


def rows_files(repository):
    files = []
    link = os.path.join(repository, "link")
    for entry in sorted(os.listdir(link)):
        if entry.startswith("routines_"):
            directory = os.path.join(link, entry)
            files += [os.path.join(directory, f) for f in sorted(os.listdir(directory)) if f.endswith(".cpp")]
    files += [os.path.join(repository, f) for f in DISPATCH_ROWS]
    return files


# --------------------------------------------------------------- directions
class Lookup:
    def __init__(self, routines):
        self.routines = routines
        self.fallbacks = set()  # (routine, position, why)
        self.renamed = set()  # (routine, position, note)
        self.overridden = set()  # (routine, position, direction, reason)

    def marked(self, row, position):
        """LAPACK's mark of a row's argument, or None."""
        routine = self.routines.get(row.name)
        if routine is None:
            return None, "%s is not in the sources" % row.name
        return routine.mark(position - 1 - (1 if row.hidden_result else 0))

    def overridden_at(self, row, position):
        """The override of a row's argument, or None."""
        override = OVERRIDES.get((row.name, position))
        if override is None:
            return None
        argument, direction, reason = override
        routine = self.routines.get(row.name)
        index = position - 1 - (1 if row.hidden_result else 0)
        if routine is None or index >= len(routine.arguments) or routine.arguments[index] != argument:
            sys.exit("lapack_directions: the override of %s p%d names %s, which is not there" % (
                row.name, position, argument))
        return direction, reason

    def effective(self, row, position):
        """The mark of a row's argument after the overrides, or None."""
        override = self.overridden_at(row, position)
        return override[0] if override else self.marked(row, position)[0]

    def direction(self, row, position):
        """The direction a row names for its argument at `position`."""
        override = self.overridden_at(row, position)
        if override is not None:
            self.overridden.add((row.name, position, OVERRIDES[(row.name, position)][0]) + override)
            return override[0]
        direction, note = self.marked(row, position)
        if direction is None:
            self.fallbacks.add((row.name, position, note))
            return IN_OUT
        if note is not None:
            self.renamed.add((row.name, position, note))
        return direction


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="only verify the rows, change nothing")
    parser.add_argument("lapack", help="the reference LAPACK source tree")
    parser.add_argument("repository", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parser.parse_args()

    lookup = Lookup(read_routines(options.lapack))
    repository = options.repository

    texts = {}
    shared_path = os.path.join(repository, SHARED_PARTS)
    texts[shared_path] = read_file(shared_path)
    shared = named_parts(shared_path, *texts[shared_path])
    rows = []
    parts_of = {}  # named part -> Directed
    users = defaultdict(list)  # named part -> rows
    for path in rows_files(repository):
        texts[path] = read_file(path)
        local = named_parts(path, *texts[path])
        known = dict(shared)
        known.update(local)
        for row in read_rows(path, *texts[path], known):
            rows.append(row)
            for name in row.named_parts:
                key = (local[name].path if name in local else shared_path, name)
                parts_of[key] = known[name]
                users[key].append(row)

    # What each directed call names: [(Directed, direction, rows it stands for)].
    decided = []
    counts = Counter()
    for row in rows:
        for part in row.directed:
            decided.append((part, lookup.direction(row, part.position), [row]))
            counts[(part.kind, decided[-1][1])] += 1
    disagreements = []
    shared_summary = []
    for key, part in sorted(parts_of.items()):
        by_row = [(row, lookup.direction(row, part.position)) for row in users[key]]
        found = sorted(set(d for _, d in by_row))
        direction = found[0] if len(found) == 1 else IN_OUT
        if len(found) > 1:
            disagreements.append((key[1], by_row))
        for row, _ in by_row:
            counts[(part.kind, direction)] += 1
        decided.append((part, direction, users[key]))
        shared_summary.append("%s (%s, p%d): %s in %s" % (key[1], part.kind, part.position, direction,
                                                           " ".join(row.name for row, _ in by_row)))
    for key, part in sorted(shared.items()):
        if (shared_path, key) not in parts_of:
            sys.exit("lapack_directions: %s: no row uses %s" % (SHARED_PARTS, key))

    # A convert and a queryConvert of one argument name the same direction.
    for row in rows:
        named = defaultdict(set)
        for part, direction, stand_for in decided:
            if row in stand_for:
                named[part.position].add(direction)
        for position, found in named.items():
            if len(found) > 1:
                sys.exit("lapack_directions: %s p%d has the directions %s" % (row.name, position, sorted(found)))

    # Rewrite, or check.
    wrong = []
    edits = defaultdict(list)
    for part, direction, stand_for in decided:
        if part.direction != direction:
            wrong.append("%s:%d: %s of p%d names %s, the sources %s (%s)" % (
                os.path.relpath(part.path, repository), part.line, part.kind, part.position,
                part.direction or "no direction", direction, " ".join(r.name for r in stand_for)))
            edits[part.path].append((part.span, "%s(p%d)" % (direction, part.position)))
    if not options.check:
        for path, changes in edits.items():
            text = texts[path][0]
            for (a, b), replacement in sorted(changes, reverse=True):
                text = text[:a] + replacement + text[b:]
            with open(path, "w") as f:
                f.write(text)

    # Faults the marks show in the rows.
    scalar_faults, unmarked_scalars, clear_faults = [], [], []
    for row in rows:
        if row.name not in lookup.routines:
            continue
        for position in row.scalars:
            mark = lookup.effective(row, position)
            if mark == OUT:
                scalar_faults.append(described(lookup, row, position))
            elif mark is None:
                unmarked_scalars.append(described(lookup, row, position))
    for part, direction, stand_for in decided:
        for row in stand_for:
            mark = lookup.effective(row, part.position)
            if part.kind == "clear" and mark == IN:
                clear_faults.append(described(lookup, row, part.position))

    report = []
    say = report.append
    say("Directions of the converted and cleared integer arguments of the rows, from the")
    say("marks of the reference LAPACK sources (%d routines read)." % len(lookup.routines))
    say("")
    directed_rows = sum(1 for row in rows if row.directed or row.named_parts)
    say("Rows: %d, of which %d convert or clear an integer argument." % (len(rows), directed_rows))
    say("")
    say("%-14s %6s %6s %6s %6s" % ("", IN, OUT, IN_OUT, "all"))
    for kind in DIRECTED_KINDS + ["all"]:
        kinds = DIRECTED_KINDS if kind == "all" else [kind]
        line = [sum(counts[(k, d)] for k in kinds) for d in DIRECTIONS]
        say("%-14s %6d %6d %6d %6d" % ((kind,) + tuple(line) + (sum(line),)))
    say("(one for each row and part; a named part once for each row that uses it)")
    say("")
    section(say, "Named parts", shared_summary)
    section(say, "Named parts whose rows disagree (written as inOut)",
            ["%s: %s" % (name, ", ".join("%s %s" % (r.name, d) for r, d in by_row)) for name, by_row in disagreements])
    missing = sorted(set(row.name for row in rows if row.name not in lookup.routines))
    section(say, "Rows of routines the sources do not have", missing)
    section(say, "Fallbacks to inOut (no mark in the sources)", ["%s p%d: %s" % f for f in sorted(lookup.fallbacks)])
    section(say, "Marks found under another name than the statement's (taken in order)",
            ["%s p%d: %s" % f for f in sorted(lookup.renamed)])
    section(say, "Overrides applied", ["%s p%d %s: %s, %s" % o for o in sorted(lookup.overridden)])
    section(say, "Positions in scalars(...) that LAPACK marks [out] (read on entry: a fault in the row)",
            scalar_faults)
    section(say, "Positions in scalars(...) that LAPACK leaves unmarked", unmarked_scalars)
    section(say, "clear(...) of an argument LAPACK marks [in]", clear_faults)
    if options.check:
        section(say, "Parts that disagree with the sources", wrong)
    else:
        say("Rewritten: %d parts in %d files." % (len(wrong), len(edits)))
    print("\n".join(report))
    return 1 if options.check and wrong else 0


def described(lookup, row, position):
    """"dgetrf p5 (IPIV)"."""
    return "%s p%d (%s)" % (row.name, position, argument_name(lookup, row, position))


def argument_name(lookup, row, position):
    routine = lookup.routines.get(row.name)
    index = position - 1 - (1 if row.hidden_result else 0)
    return routine.arguments[index] if routine is not None and index < len(routine.arguments) else "?"


def section(say, title, lines):
    say("%s: %s" % (title, len(lines) if lines else "none"))
    for line in lines:
        say("  " + line)
    say("")


if __name__ == "__main__":
    sys.exit(main())
