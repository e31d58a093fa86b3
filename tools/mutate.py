#!/usr/bin/env python3
"""Mutation pass over the engine's core: change the code one small way at a time and see whether a test
notices. Each mutant is one change (a comparison flipped, && and || swapped, a number set to 0 or 1, a
returned bool turned round, a statement dropped); the file is rebuilt, the tests of its library run, and
the file put back. A mutant that no test fails on "survived": either a test is missing or the change
does not alter what the code does (an equivalent mutant), which the person reading the list decides.

Run by hand, not in CI, from a clean checkout (it edits the files it mutates and restores them):

    python3 tools/mutate.py src/platform/task.cpp src/platform/scene.cpp --max 60 --seed 1

It builds in build/mutate (configured on first use) and runs the test program of the file's folder
(src/platform/x.cpp -> tests' platform_tests) unless --tests names another. The same seed gives the
same mutants for the same source.
"""
import argparse
import os
import random
import re
import signal
import subprocess
import sys

COMPARISONS = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ", " != ": " == "}
LOGIC = {" && ": " || ", " || ": " && "}
NUMBER = re.compile(r"(?<![\w.])(\d+\.?\d*(?:e-?\d+)?f?|\.\d+f?)(?![\w.])")
# A call or an assignment on its own line: `x = y;`, `a.b(c);`, `++n;`. Declarations (two words before
# the `=`), returns and jumps are left alone, so dropping the line still compiles.
STATEMENT = re.compile(r"^\s*(\+\+|--)?[A-Za-z_][\w.\->\[\]()*:]*(\s*(\+\+|--)|\s*[-+*/|&]?=\s*.+|\(.*\))\s*;\s*$")


def code_part(line):
    """The line without its comment and without string and character literals (replaced by blanks)."""
    out, i, quote = [], 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == quote:
                quote = None
            out.append(" ")
        elif c in "\"'":
            quote = c
            out.append(" ")
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def candidates(lines):
    """Every mutant of the file: (line index, description, new line)."""
    found = []
    ended = True  # whether the code before this line ended a statement or opened/closed a block
    asserting = False  # within a static_assert, which holds at compile time whatever is changed in it
    for n, line in enumerate(lines):
        code = code_part(line)
        stripped = code.strip()
        if stripped.startswith("static_assert"):
            asserting = True
        if asserting:
            asserting = not stripped.endswith(";")
            continue
        if not stripped or stripped.startswith("#"):
            continue
        continues, ended = not ended, stripped.endswith((";", "{", "}", ":"))
        for table in (COMPARISONS, LOGIC):
            for old, new in table.items():
                start = 0
                while (at := code.find(old, start)) >= 0:
                    # " < " inside " <= " is the longer operator's, not a comparison of its own.
                    if code[at:at + len(old) + 1] not in (" <= ", " >= ") or old.strip() in ("<=", ">="):
                        found.append((n, f"{old.strip()} -> {new.strip()}", line[:at] + new + line[at + len(old):]))
                    start = at + 1
        for m in NUMBER.finditer(code):
            text = m.group(1)
            value = float(text.rstrip("f"))
            for replacement in ("0", "1"):
                if value != float(replacement):
                    found.append((n, f"{text} -> {replacement}", line[:m.start()] + replacement + line[m.end():]))
        for old, new in (("return true;", "return false;"), ("return false;", "return true;")):
            if old in code:
                found.append((n, f"{old} -> {new}", line.replace(old, new, 1)))
        # The last line of a statement spread over several lines is not a statement of its own.
        if STATEMENT.match(code) and not continues and not stripped.startswith(("return", "break", "continue", "case", "default")):
            indent = line[: len(line) - len(line.lstrip())]
            found.append((n, "statement dropped", indent + ";\n"))
    return found


# The tests' own switch for their long sweeps, as the sanitized runs set it: the sweep over millions of
# floats alone is half a minute of every run otherwise.
TEST_ENV = dict(os.environ, HAZINE_QUICK_SWEEPS="1")


def run(cmd, timeout):
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout,
                              env=TEST_ENV).returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def tests_of(path):
    parts = os.path.normpath(path).split(os.sep)
    folder = parts[parts.index("src") + 1] if "src" in parts else parts[0]
    return f"{folder}_tests"


WORDS = {"killed": "killed", "survived": "survived", "stillborn": "did not build"}
SURVIVOR = re.compile(r"(\S+):(\d+): (.+?)(?: {4}.*)?$")


def named_mutants(list_path):
    """The mutants a saved run lists as survivors, in its closing list or as it went (a run stopped early
    has only those): {file: {(line, description)}}, files in listed order."""
    wanted = {}
    with open(list_path) as f:
        for line in f:
            word, _, rest = line.strip().partition(" ")
            if word in ("survivor", "survived"):
                path, n, what = SURVIVOR.match(rest).groups()
                wanted.setdefault(path, set()).add((int(n), what))
    return wanted


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("files", nargs="*")
    ap.add_argument("--max", type=int, default=60, help="mutants per file at most (default 60)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--build", default="build/mutate")
    ap.add_argument("--tests", help="test program to build and run (default: the file's folder's)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--list", action="store_true", help="only list the mutants that would be tried")
    ap.add_argument("--timeout", type=int, default=120,
                    help="seconds a mutated test run may take before it counts as killed (default 120)")
    ap.add_argument("--only", metavar="LIST",
                    help="try only the mutants named in LIST, a saved output of this script (its survivor lines)")
    args = ap.parse_args()
    wanted = named_mutants(args.only) if args.only else None
    files = args.files or list(wanted or [])
    if not files:
        ap.error("name the files to mutate, or a list with --only")

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    if not args.list and not os.path.exists(os.path.join(args.build, "build.ninja")):
        subprocess.run(["cmake", "-S", ".", "-B", args.build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG", "-DHAZINE_BUILD_BENCH=OFF",
                        "-DHAZINE_BUILD_DESKTOP=OFF", "-DHAZINE_LINK_CHECK=OFF", "-DHAZINE_BUILD_TOOLS=OFF"],
                       check=True, stdout=subprocess.DEVNULL)

    totals = {"tried": 0, "killed": 0, "survived": 0, "stillborn": 0}
    survivors = []
    for path in files:
        with open(path) as f:
            original = f.readlines()
        found = candidates(original)
        if wanted is not None:
            chosen = sorted(m for m in found if (m[0] + 1, m[1]) in wanted.get(path, ()))
        else:
            random.Random(f"{args.seed}:{path}").shuffle(found)
            chosen = sorted(found[: args.max])
        target = args.tests or tests_of(path)
        program = os.path.join(args.build, "tests", target)
        counts = {"tried": 0, "killed": 0, "survived": 0, "stillborn": 0}
        print(f"{path}: {len(found)} mutants, trying {len(chosen)} against {target}", flush=True)
        if args.list:
            for n, what, _ in chosen:
                print(f"  {path}:{n + 1}: {what}")
            continue
        # Put the file back however the run ends.
        restore = lambda *_: (open(path, "w").writelines(original), sys.exit(130))
        signal.signal(signal.SIGINT, restore)
        signal.signal(signal.SIGTERM, restore)
        # Everything first, not only the test program: some tests run the game's programs (hazine-sim)
        # from the same build folder, which a run on older sources left behind.
        if run(["cmake", "--build", args.build, "-j", str(args.jobs)], 1800) != 0:
            sys.exit(f"mutate: {args.build} does not build unmutated")
        if run([program, "--gtest_brief=1"], 600) != 0:
            sys.exit(f"mutate: {target} fails unmutated")
        try:
            for n, what, new in chosen:
                mutated = original[:n] + [new] + original[n + 1:]
                with open(path, "w") as f:
                    f.writelines(mutated)
                counts["tried"] += 1
                if run(["cmake", "--build", args.build, "--target", target, "-j", str(args.jobs)], 1800) != 0:
                    outcome = "stillborn"
                elif run([program, "--gtest_brief=1"], args.timeout) == 0:
                    outcome = "survived"
                    survivors.append(f"{path}:{n + 1}: {what}    {original[n].strip()}")
                else:
                    outcome = "killed"
                counts[outcome] += 1
                print(f"  {WORDS[outcome]} {path}:{n + 1}: {what}", flush=True)
        finally:
            with open(path, "w") as f:
                f.writelines(original)
        print(f"{path}: {counts['tried']} tried, {counts['killed']} killed, {counts['survived']} survived, "
              f"{counts['stillborn']} did not build", flush=True)
        for k in totals:
            totals[k] += counts[k]
    if not args.list:
        # Rebuild the restored sources, so the build folder matches the tree again.
        run(["cmake", "--build", args.build, "-j", str(args.jobs)], 1800)
        print(f"all: {totals['tried']} tried, {totals['killed']} killed, {totals['survived']} survived, "
              f"{totals['stillborn']} did not build")
        for s in survivors:
            print("survivor " + s)


if __name__ == "__main__":
    main()
