#!/usr/bin/env python3
"""The figures the docs give for the test run and the scripts, checked against what the
scripts do, so neither can change without the other.

  docs_test.py

Each check reads the figure from its one source (scripts/test's command lines, a script's
defaults) and requires the docs to state it; and every file the docs name in backquotes, and
every test they name, must exist. The tree must pass, and each kind of drift, made in memory
on a copy of the files' text, must be caught.
"""
import glob
import os
import re
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOCS = ["README.md"] + sorted(os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "docs", "*.md")))
EDITS = {}  # path -> text read in place of the file's (the drift cases)
NUMBER_WORDS = {2: "two", 3: "three", 4: "four", 5: "five", 6: "six", 7: "seven", 8: "eight", 9: "nine",
                10: "ten", 11: "eleven", 12: "twelve"}


def read(path):
    if path in EDITS:
        return EDITS[path]
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def one(pattern, text, where):
    """The groups of the only match of pattern in text (where names the text for a failure)."""
    found = re.findall(pattern, text, re.M)
    if len(found) != 1:
        raise AssertionError(f"{where}: expected one match of {pattern!r}, found {len(found)}")
    return found[0]


def flat(text):
    """Markdown wraps sentences: figures are looked for with every run of white space one space."""
    return re.sub(r"\s+", " ", text)


def figures():
    """(doc, phrase, source) triples: phrase must appear in doc; source says where its figure came from."""
    test = read("scripts/test")
    fuzz_seconds = one(r"^\s*(?:\S+=\S+\s+)*\./scripts/fuzz (\d+)\s*$", test, "scripts/test")
    soak = one(r"\./scripts/soak (--[^\n]*)$", test, "scripts/test")
    # "--rounds 60 --kills 10 ..." -> {"rounds": "60", ...}; a line continued with "\" was joined above.
    soak_args = dict(re.findall(r"--(\w+) (\S+)", soak))
    soak_script = read("scripts/soak")
    full_rounds = int(one(r"add_argument\(\"--rounds\", type=int, default=(\d+)\)", soak_script, "scripts/soak"))
    arm_seeds = one(r"^seeds=\(([^)]*)\)", read("scripts/arm_check"), "scripts/arm_check").split()
    balance = read("scripts/balance")
    balance_seeds = one(r"add_argument\(\"--seeds\", type=int, default=(\d+)", balance, "scripts/balance")
    balance_levels = one(r"^DEFAULT_LEVELS = \[([^\]]*)\]", balance, "scripts/balance").replace(" ", "")
    strategies = len(re.findall(r'^\s+"[\w-]+": \(', one(r"^STRATEGIES = \{([^}]*)\}", balance, "scripts/balance"), re.M))
    return [
        ("docs/ARCHITECTURE.md", f"runs each for {fuzz_seconds} s", "scripts/test: ./scripts/fuzz SECONDS"),
        ("docs/ARCHITECTURE.md", f"plays {soak_args.get('rounds')} short rounds", "scripts/test: soak --rounds"),
        ("docs/ARCHITECTURE.md", f"clock cut to {soak_args.get('clock')} s", "scripts/test: soak --clock"),
        ("docs/ARCHITECTURE.md", f"kills {soak_args.get('kills')} runs", "scripts/test: soak --kills"),
        ("docs/ARCHITECTURE.md", f"alone plays {full_rounds:,} full rounds", "scripts/soak: --rounds default"),
        ("scripts/test", f"# {fuzz_seconds} s for each harness", "scripts/test: ./scripts/fuzz SECONDS"),
        ("scripts/test", f"./scripts/soak alone plays {full_rounds:,} full rounds", "scripts/soak: --rounds default"),
        ("docs/PLATFORM.md", f"for {NUMBER_WORDS.get(len(arm_seeds), len(arm_seeds))} seeds",
         "scripts/arm_check: seeds=(...)"),
        ("docs/BALANCE.md", f"# {balance_seeds} seeds x {strategies} strategies x levels {balance_levels}",
         "scripts/balance: --seeds, STRATEGIES, DEFAULT_LEVELS"),
    ]


def failures():
    found = []
    for doc, phrase, source in figures():
        if phrase not in flat(read(doc)):
            found.append(f"{doc} does not say \"{phrase}\" ({source})")

    # Where a doc sends the reader for the command line, it is described.
    for doc in DOCS:
        for target in re.findall(r"`(docs/[A-Z]+\.md)` for the command line", flat(read(doc))):
            if not re.search(r"^## The command line", read(target), re.M):
                found.append(f"{doc} sends the reader to {target} for the command line, which has no such section")

    # Files and folders named in backquotes exist: globs and placeholders (NAME) aside, a
    # name may leave out .h/.cpp (a class's pair, or a program built from the source).
    tops = ("app", "assets", "bench", "cmake", "docs", "engine", "fuzz", "game", "scripts", "tests")
    for doc in DOCS:
        for name in re.findall(r"`\.?/?((?:%s)/[A-Za-z0-9_./-]*)`" % "|".join(tops), read(doc)):
            if any(c in name for c in "*<>") or name.endswith("/...") or re.search(r"\b[A-Z]{1,8}\b", name):
                continue
            path = os.path.join(ROOT, name.rstrip("/"))
            if not any(os.path.exists(path + ext) for ext in ("", ".h", ".cpp")):
                found.append(f"{doc} names {name}, which does not exist")

    # Tests named as Suite.Name are real: a gtest case in tests/ or a CTest of CMakeLists.txt.
    # Only names that start in capitals are tests' (a component's field is `Canvas.expand`).
    cases = set()
    for path in glob.glob(os.path.join(ROOT, "tests", "**", "*.cpp"), recursive=True):
        for suite, name in re.findall(r"^(?:TEST|TEST_F|TEST_P)\((\w+),\s*(\w+)\)", read(os.path.relpath(path, ROOT)), re.M):
                cases.add((suite, name))
    cases |= set(re.findall(r"add_test\(NAME (\w+)\.(\w+)", read("CMakeLists.txt")))
    suites = {suite for suite, _ in cases}
    for doc in DOCS:
        for suite, name in re.findall(r"`([A-Z]\w*)\.([A-Z]\w*|\*)`", read(doc)):
            if suite in suites and name != "*" and (suite, name) not in cases:
                found.append(f"{doc} names the test {suite}.{name}, which does not exist")
    return found


class DocsTest(unittest.TestCase):
    def tearDown(self):
        EDITS.clear()

    def test_the_tree_is_in_step(self):
        self.assertEqual(failures(), [])

    def test_each_drift_is_caught(self):
        cases = [  # file, text replaced, replacement, what the failure names
            ("scripts/test", "./scripts/fuzz 12", "./scripts/fuzz 20", "runs each for 20 s"),
            ("scripts/test", "--rounds 60", "--rounds 100", "plays 100 short rounds"),
            ("scripts/test", "--kills 10", "--kills 5", "kills 5 runs"),
            ("scripts/soak", "default=10000", "default=5000", "alone plays 5,000 full rounds"),
            ("scripts/arm_check", "seeds=(1 2 3 4 5 6 7 8)", "seeds=(1 2 3 4)", "for four seeds"),
            ("README.md", "`docs/SCENES.md` for the command line", "`docs/LOOKS.md` for the command line",
             "docs/LOOKS.md for the command line"),
            ("docs/PLATFORM.md", "`WindowRun.OpenGlEsAndCoreDrawTheSameFrames`", "`WindowRun.GlesFrames`",
             "WindowRun.GlesFrames"),
            ("docs/PLATFORM.md", "`engine/platform/DesktopDevice.cpp`", "`engine/platform/Desktop.cpp`",
             "engine/platform/Desktop.cpp"),
        ]
        for path, old, new, named in cases:
            with self.subTest(path=path, new=new):
                EDITS.clear()
                text = read(path)
                self.assertIn(old, text, "the case's text is gone from the file: update the case")
                EDITS[path] = text.replace(old, new)
                found = failures()
                self.assertTrue(any(named in f for f in found), found)


if __name__ == "__main__":
    unittest.main()
