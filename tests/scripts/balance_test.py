#!/usr/bin/python3
"""Tests of scripts/balance: the play line it accepts, the figures and targets it computes,
and whole runs against tests/scripts/fake_play (failures listed, files reproducible)."""
import csv
import importlib.machinery
import os
import shutil
import subprocess
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "balance")
FAKE = os.path.join(HERE, "fake_play")

# The script has no .py name, so it is loaded by hand as a module of its own.
balance = types.ModuleType("balance")
balance.__file__ = SCRIPT
importlib.machinery.SourceFileLoader("balance", SCRIPT).exec_module(balance)

GOOD = "play: side=survivor strategy=bot result=win how=teleporter time=45.20 generators=3.10,7.20,12.00,30.50 kills=2 caught=1"


def rec(win, how, time, generators=(), kills=0):
    return {"win": win, "how": how, "time": time, "generators": list(generators), "kills": kills, "caught": 0}


class PlayLine(unittest.TestCase):
    def test_accepts_the_line_among_other_output(self):
        r = balance.parse_play("frame 1\nsomething: else\n" + GOOD + "\n", "survivor-bot")
        self.assertEqual(r, {"win": True, "how": "teleporter", "time": 45.2,
                             "generators": [3.1, 7.2, 12.0, 30.5], "kills": 2, "caught": 1})
        r = balance.parse_play("play: side=impostor strategy=idle result=gameover how=caged time=9 "
                               "generators=- kills=0 caught=0", "impostor-idle")
        self.assertEqual((r["win"], r["generators"], r["time"]), (False, [], 9.0))

    def test_refuses_what_is_not_one_round_of_the_asked_strategy(self):
        cases = [
            ("", "survivor-bot", "no play line"),
            (GOOD + "\n" + GOOD, "survivor-bot", "2 play lines"),
            (GOOD, "survivor-idle", "asked for survivor idle"),
            (GOOD, "impostor-bot", "asked for impostor bot"),
            (GOOD.replace("how=teleporter", "how=kills"), "survivor-bot", "unknown ending"),
            (GOOD.replace("result=win", "result=draw"), "survivor-bot", "malformed"),
            (GOOD.replace("time=45.20", "time=-1"), "survivor-bot", "malformed"),
            (GOOD.replace("generators=3.10,7.20", "generators=7.20,3.10"), "survivor-bot", "out of order"),
            (GOOD.replace("30.50", "50.00"), "survivor-bot", "past the end"),
            (GOOD + " extra=1", "survivor-bot", "malformed"),
        ]
        for out, strategy, why in cases:
            with self.subTest(why=why, out=out):
                with self.assertRaisesRegex(ValueError, why):
                    balance.parse_play(out, strategy)


class Figures(unittest.TestCase):
    def test_percentile_interpolates_between_ranks(self):
        for values, q, want in [([1, 2, 3, 4, 5], 0.1, 1.4), ([5, 1, 3], 0.5, 3), ([10, 20], 0.5, 15),
                                ([7], 0.9, 7), ([], 0.5, None)]:
            with self.subTest(values=values, q=q):
                got = balance.percentile(values, q)
                self.assertEqual(got if got is None else round(got, 9), want)

    def test_losses_by_kind_and_generator_medians(self):
        # A survivor's "caught" is the impostors caught: a win, never a loss to the cage.
        records = [rec(True, "teleporter", 50, [5, 10, 15, 20]), rec(False, "killed", 15, [8]),
                   rec(True, "caught", 30), rec(False, "clock", 90, [2, 4, 6, 40], kills=3)]
        row = balance.summarise(records, 2, "survivor")
        self.assertEqual((row["runs"], row["failed"]), (4, 2))
        self.assertEqual([row[k] for k in ("win_rate", "loss_kill", "loss_clock")], [0.5, 0.25, 0.25])
        self.assertIsNone(row["loss_cage"])
        self.assertIsNone(row["loss_generators"])
        self.assertEqual((row["gen1_median"], row["gen1_rounds"]), (5, 3))
        self.assertEqual((row["gen4_median"], row["gen4_rounds"]), (30, 2))
        self.assertEqual((row["ended_before_20"], row["ended_before_45"], row["lost_before_20"]), (0.25, 0.5, 0.25))
        self.assertEqual(row["mean_kills"], 0.75)
        # An impostor caged counts as caged; the clock ends a round an impostor may win.
        row = balance.summarise([rec(False, "caged", 10), rec(False, "generators", 60), rec(True, "clock", 90)],
                                0, "impostor")
        self.assertIsNone(row["loss_kill"])
        self.assertEqual([round(row[k], 3) for k in ("loss_cage", "loss_generators", "loss_clock")],
                         [0.333, 0.333, 0.0])

    def test_nothing_ran(self):
        row = balance.summarise([], 5, "survivor")
        self.assertEqual((row["runs"], row["failed"], row["win_rate"], row["time_p50"]), (0, 5, None, None))
        self.assertEqual(balance.csv_value("win_rate", None), "")


def summary_with(overrides):
    """A summary of every level and strategy that meets each target, with some figures changed."""
    base = {"win_rate": 0.5, "time_p50": 60.0, "ended_before_20": 0.0, "ended_before_45": 0.1,
            "lost_before_20": 0.0}
    good = {("survivor-bot", 1): 0.7, ("survivor-bot", 4): 0.6, ("survivor-bot", 8): 0.5, ("survivor-bot", 12): 0.4,
            ("impostor-bot", 1): 0.5, ("impostor-bot", 4): 0.45, ("impostor-bot", 8): 0.4, ("impostor-bot", 12): 0.35,
            ("impostor-idle", 1): 0.05}
    summary = {}
    for lv in (1, 4, 8, 12):
        for s in balance.STRATEGY_ORDER:
            summary[lv, s] = dict(base, win_rate=good.get((s, lv), 0.1))
    for (lv, s, figure), value in overrides.items():
        summary[lv, s][figure] = value
    return summary


class Targets(unittest.TestCase):
    def test_every_target_met(self):
        self.assertEqual(balance.check(summary_with({}), [1, 4, 8, 12], balance.STRATEGY_ORDER), [])

    def test_each_miss_is_named(self):
        cases = [
            ({(1, "survivor-idle", "ended_before_20"): 0.051}, "idle survivor's round ends before 20 s"),
            ({(1, "survivor-idle", "ended_before_45"): 0.26}, "before 45 s in at most 25%: measured 26.0%"),
            ({(1, "survivor-bot", "win_rate"): 0.59, (4, "survivor-bot", "win_rate"): 0.55},
             "survivor bot wins at least 60%: measured 59.0%"),
            ({(1, "survivor-bot", "time_p50"): 29.9}, "survivor bot's median round is 30-90 s: measured 29.9 s"),
            ({(1, "impostor-bot", "time_p50"): 90.5}, "impostor bot's median round"),
            ({(1, "impostor-idle", "win_rate"): 0.11}, "idle impostor wins at most 10%"),
            ({(1, "impostor-idle", "lost_before_20"): 0.06}, "idle impostor loses before 20 s"),
            ({(1, "impostor-bot", "win_rate"): 0.66}, "impostor bot wins 35-65%"),
            ({(12, "survivor-bot", "win_rate"): 0.29}, "survivor bot wins 30-50% on level 12"),
            ({(12, "impostor-bot", "win_rate"): 0.46, (8, "impostor-bot", "win_rate"): 0.47,
              (4, "impostor-bot", "win_rate"): 0.48},
             "impostor bot wins 25-45% on level 12"),
            # Equal is not falling.
            ({(8, "survivor-bot", "win_rate"): 0.6}, "survivor-bot's win rate falls .*level 4 60.0%, level 8 60.0%"),
            ({(12, "impostor-bot", "win_rate"): 0.41}, "impostor-bot's win rate falls .*level 8 40.0%, level 12 41.0%"),
        ]
        for overrides, miss in cases:
            with self.subTest(miss=miss):
                misses = balance.check(summary_with(overrides), [1, 4, 8, 12], balance.STRATEGY_ORDER)
                self.assertEqual(len(misses), 1, misses)
                self.assertRegex(misses[0], miss)

    def test_bounds_are_inclusive(self):
        overrides = {(1, "survivor-idle", "ended_before_20"): 0.05, (1, "survivor-bot", "win_rate"): 0.60,
                     (4, "survivor-bot", "win_rate"): 0.55, (1, "impostor-bot", "time_p50"): 90.0,
                     (12, "impostor-bot", "win_rate"): 0.25}
        self.assertEqual(balance.check(summary_with(overrides), [1, 4, 8, 12], balance.STRATEGY_ORDER), [])

    def test_unmeasured_targets_miss(self):
        summary = {k: v for k, v in summary_with({}).items() if k[0] == 1 and k[1] != "impostor-idle"}
        misses = balance.check(summary, [1], ["survivor-idle", "survivor-bot", "impostor-bot"])
        self.assertEqual(sum("not measured" in m for m in misses), 4, misses)
        self.assertEqual(sum("fewer than two levels" in m for m in misses), 2, misses)


class WholeRuns(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="balance-test-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def run_balance(self, out, *extra, fail=""):
        # matplotlib keeps its font cache under MPLCONFIGDIR; here that is the test's folder too.
        env = dict(os.environ, FAKE_PLAY_FAIL=fail, TMPDIR=self.tmp, MPLCONFIGDIR=os.path.join(self.tmp, "mpl"))
        return subprocess.run([SCRIPT, "--binary", FAKE, "--out", os.path.join(self.tmp, out), *extra],
                              capture_output=True, text=True, env=env)

    def read(self, out, name, mode="r"):
        with open(os.path.join(self.tmp, out, name), mode) as f:
            return f.read()

    def test_failed_runs_are_listed_and_left_out(self):
        p = self.run_balance("out", "--seeds", "8", "--levels", "1,4", "--strategies", "impostor-bot,survivor-idle",
                             fail="2:garbled,5:exit,7:silent")
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn("12 of 32 runs failed", p.stderr)
        self.assertIn("level 4, impostor-bot: 3 failed; first, seed 2: malformed play line", p.stderr)
        rows = list(csv.DictReader(self.read("out", "balance.csv").splitlines()))
        # Strategies in their fixed order whatever order they were asked in.
        self.assertEqual([(r["level"], r["strategy"], r["runs"], r["failed"]) for r in rows],
                         [("1", "survivor-idle", "5", "3"), ("1", "impostor-bot", "5", "3"),
                          ("4", "survivor-idle", "5", "3"), ("4", "impostor-bot", "5", "3")])
        report = self.read("out", "REPORT.md")
        self.assertIn("- level 1, survivor-idle: 3 failed; first, seed 2: malformed play line", report)
        self.assertIn("--levels 1,4 --strategies survivor-idle,impostor-bot", report)
        # The fake's stores, scripts and run folders all went with the run.
        self.assertEqual(sorted(os.listdir(self.tmp)), ["mpl", "out"])

    def test_same_inputs_same_files(self):
        a = self.run_balance("a", "--seeds", "6", "--levels", "1,12", "--jobs", "1")
        b = self.run_balance("b", "--seeds", "6", "--levels", "1,12", "--jobs", "6")
        self.assertEqual((a.returncode, b.returncode), (0, 0), a.stderr + b.stderr)
        self.assertEqual(a.stdout, b.stdout)
        self.assertEqual(self.read("a", "balance.csv"), self.read("b", "balance.csv"))
        self.assertEqual(self.read("a", "balance.png", "rb"), self.read("b", "balance.png", "rb"))
        self.assertEqual(self.read("a", "REPORT.md").replace("--out " + os.path.join(self.tmp, "a"), ""),
                         self.read("b", "REPORT.md").replace("--out " + os.path.join(self.tmp, "b"), ""))
        self.assertEqual(len(self.read("a", "balance.csv").splitlines()), 1 + 2 * 4)

    def test_check_lists_the_misses(self):
        # The fake's bots win about 76% on level 1, beyond the impostor bot's target.
        p = self.run_balance("out", "--seeds", "10", "--levels", "1,12", "--check")
        self.assertEqual(p.returncode, 1, p.stderr)
        self.assertIn("targets missed:", p.stdout)
        self.assertIn("impostor bot wins 35-65%: measured", p.stdout)
        self.assertIn("- missed: impostor bot wins 35-65%", self.read("out", "REPORT.md"))

    def test_bad_options_are_refused(self):
        for extra, message in [(["--levels", "1,x"], "bad level 'x'"), (["--levels", "0"], "bad level '0'"),
                               (["--strategies", "survivor-idle,hero"], "unknown strategy 'hero'"),
                               (["--seeds", "0"], "--seeds and --jobs must be at least 1")]:
            with self.subTest(extra=extra):
                p = self.run_balance("out", *extra)
                self.assertNotEqual(p.returncode, 0)
                self.assertIn(message, p.stderr)
        p = subprocess.run([SCRIPT, "--binary", os.path.join(self.tmp, "nothing"), "--out", self.tmp],
                           capture_output=True, text=True, env=dict(os.environ, TMPDIR=self.tmp))
        self.assertIn("no runnable binary", p.stderr)


@unittest.skipUnless(os.environ.get("LOOKOUT_BINARY"), "LOOKOUT_BINARY names no game binary")
class RealBinary(unittest.TestCase):
    """Two idle rounds of each side on level 1 with the game itself: the script it writes
    is one the game runs and the line the game prints is one the report reads."""

    def test_idle_rounds_fill_the_table(self):
        tmp = tempfile.mkdtemp(prefix="balance-smoke-")
        self.addCleanup(shutil.rmtree, tmp)
        env = dict(os.environ, TMPDIR=tmp, MPLCONFIGDIR=os.path.join(tmp, "mpl"),
                   SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        p = subprocess.run([SCRIPT, "--binary", os.environ["LOOKOUT_BINARY"], "--seeds", "2", "--levels", "1",
                            "--strategies", "survivor-idle,impostor-idle", "--jobs", "2",
                            "--out", os.path.join(tmp, "out")], capture_output=True, text=True, env=env)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        with open(os.path.join(tmp, "out", "balance.csv")) as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([(r["level"], r["strategy"], r["runs"], r["failed"]) for r in rows],
                         [("1", "survivor-idle", "2", "0"), ("1", "impostor-idle", "2", "0")])
        for r in rows:
            self.assertGreater(float(r["time_p50"]), 0, r)
        self.assertTrue(os.path.getsize(os.path.join(tmp, "out", "balance.png")) > 0)


if __name__ == "__main__":
    unittest.main()
