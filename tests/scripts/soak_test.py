#!/usr/bin/python3
"""Tests of scripts/soak's store checks: what a step or a kill may leave, and that a store
that went back or split is refused."""
import importlib.machinery
import os
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "soak")

# The script has no .py name, so it is loaded by hand as a module of its own.
soak = types.ModuleType("soak")
soak.__file__ = SCRIPT
importlib.machinery.SourceFileLoader("soak", SCRIPT).exec_module(soak)

STARTING = {"COLORS_0", "COLORS_1", "COLORS_2", "COLORS_3", "WEAPONS_16"}


def store(sessions=4, level=3, cash=700, owed=0, hats="2", owned=(), worn=None):
    return {"sessions": sessions, "level": level, "cash": cash, "owed": owed, "hats": hats,
            "owned": frozenset(STARTING | set(owned)), "rated": False,
            "worn": dict({"COLOR_INDEX": "0", "HAT_INDEX": "2", "WEAPON_INDEX": "16", "PET_INDEX": "(absent)"},
                         **(worn or {}))}


BASE = store()


class Kill(unittest.TestCase):
    # (what the killed run was doing, the store after the relaunch, accepted)
    CASES = [
        ("buy", dict(), True),  # killed before the buy
        ("buy", dict(cash=400, owned={"HATS_4"}, worn={"HAT_INDEX": "4"}), True),  # whole
        ("buy", dict(cash=400), False),  # paid, not owned
        ("buy", dict(owned={"HATS_4"}), False),  # owned, not paid
        ("hat", dict(cash=200, hats="27"), True),
        ("hat", dict(cash=700, hats="27"), False),  # a hat for nothing
        ("hat", dict(cash=700, hats=""), False),  # a won hat lost
        ("free", dict(cash=800), True),
        ("free", dict(cash=900), False),  # paid twice
        ("round", dict(sessions=5, cash=730), True),  # a loss, its earnings paid by the relaunch
        ("round", dict(sessions=5, level=4, cash=745), True),  # a win
        ("round", dict(sessions=5, level=4), False),  # the level without its earnings
        ("round", dict(cash=730), False),  # earnings without their round
        ("round", dict(sessions=5), True),  # the game-over screen pays nothing
        ("round", dict(sessions=6, cash=730), False),  # a round counted twice
        ("the end", dict(cash=690), False),  # money gone
        ("the end", dict(owned={"PETS_0"}), False),
    ]

    def test_a_kill_leaves_the_store_before_or_after_one_whole_step(self):
        steps = [("launch", None), ("buy", "HATS_4"), ("hat", None), ("free", None), ("round", None)]
        at = {"buy": 1, "hat": 2, "free": 3, "round": 4, "the end": 5}
        for kind, after, accepted in self.CASES:
            with self.subTest(kind=kind, after=after):
                prints = [BASE] * at[kind]
                problems = soak.check_kill(BASE, prints, steps, store(**after))
                self.assertEqual(not problems, accepted, problems)

    def test_a_kill_before_the_first_print_keeps_the_known_store(self):
        self.assertEqual(soak.check_kill(BASE, [], [("launch", None)], store()), [])
        self.assertTrue(soak.check_kill(BASE, [], [("launch", None)], store(level=2)))


class Step(unittest.TestCase):
    def test_a_finished_step_has_its_one_outcome(self):
        # (step, store before, store after, accepted)
        cases = [
            (("buy", "HATS_4"), BASE, store(cash=400, owned={"HATS_4"}, worn={"HAT_INDEX": "4"}), True),
            (("buy", "HATS_4"), BASE, store(cash=400, owned={"HATS_4"}), False),  # bought, not worn
            (("buy", "HATS_4"), BASE, BASE, False),  # covered by the wallet, yet not bought
            (("buy", "HATS_4"), store(cash=299), store(cash=299), True),  # not covered
            (("buy", "COLORS_1"), BASE, BASE, True),  # owned already
            (("hat", None), store(cash=499), store(cash=499), True),
            (("hat", None), BASE, BASE, False),
            (("hat", None), store(hats="0123456789"), store(hats="0123456789"), True),  # none locked
            (("triple", None), store(owed=40), store(cash=820), True),
            (("triple", None), store(owed=40), store(cash=780), False),  # paid once more, not tripled
        ]
        for (kind, detail), a, b, accepted in cases:
            with self.subTest(kind=kind, detail=detail, b=b):
                problems = soak.check_step(kind, detail, a, b)
                self.assertEqual(not problems, accepted, problems)

    def test_a_round_counts_once_and_raises_the_level_only_with_a_win(self):
        self.assertEqual(soak.check_step("round", None, BASE, store(sessions=5, level=4, owed=45), (True, 45)), [])
        self.assertTrue(soak.check_step("round", None, BASE, store(sessions=5, level=4, owed=45), (False, 45)))
        # The first launch counts as session 1, and the level starts at 1.
        self.assertEqual(soak.check_step("round", None, store(sessions=0, level=0), store(sessions=2, level=2,
                                                                                          owed=25), (True, 25)), [])


if __name__ == "__main__":
    unittest.main()
