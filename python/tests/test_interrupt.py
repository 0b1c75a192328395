"""Ctrl-C stops a long render where it is: the caller gets
KeyboardInterrupt, and the view goes on from there at its next render."""

import json
import signal
import subprocess
import sys
import time

import pytest

# A child process renders a view far and wide over a large grid (every
# visible chunk is loaded in one frame, seconds of work), told so on its
# first line, and reports as JSON how the interrupted work ended and what
# the view drew afterwards.
CHILD = r"""
import json, sys
import numpy as np
import tolvex3d

n = 3000
y, x = np.mgrid[0:n, 0:n]
heights = (300 + 120 * np.sin(x / 90.0) * np.cos(y / 130.0)).astype(np.float32)
terrain = tolvex3d.Terrain.from_array(heights, (500000.0, 25.0, 0.0, 5200000.0, 0.0, -25.0), "EPSG:32633")
place = dict(eye=(500000 + 12.5 * n, 5200000 - 25.0 * n), eye_height=2000, pitch=-20)

def view():
    return tolvex3d.View(terrain, 1024, 512, stats=True, **place)

def work(v):
    if sys.argv[1] == "render":
        return v.render()
    return next(iter(v.fly([(place["eye"][0], place["eye"][1] + 100 * i) for i in range(3)], max_frames=1)))

v = view()
print("working", flush=True)
report = {}
try:
    work(v)
    report["interrupted"] = False
except KeyboardInterrupt:
    report["interrupted"] = True
# The view loads what the interrupt left and draws what a fresh view draws.
again = v.render()
report["map_drawing_after"] = v.stats()["map_drawing"]
report["same_as_fresh"] = bool((again == view().render()).all())
print(json.dumps(report), flush=True)
"""


@pytest.mark.parametrize("work", ["render", "fly"])
def test_ctrl_c_stops_a_long_render_and_leaves_the_view_usable(work):
    child = subprocess.Popen([sys.executable, "-c", CHILD, work], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
    try:
        assert child.stdout.readline().strip() == "working", child.stderr.read()
        # Under way: the frame that loads every chunk has begun.
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=300)
    finally:
        child.kill()
    assert child.returncode == 0, err
    report = json.loads(out)
    assert report["interrupted"]
    # Had the interrupt waited for the render to end, the next one would
    # have found every chunk loaded and drawn no map.
    assert report["map_drawing_after"] > 0
    assert report["same_as_fresh"]
