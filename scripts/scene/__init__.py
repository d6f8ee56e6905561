"""The parts of the game scene, put together and written by scripts/make_scene.py."""
