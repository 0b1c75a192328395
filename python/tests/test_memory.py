"""Memory and references stay flat over many renders."""

import gc
import sys
import tracemalloc

import numpy as np

import tolvex3d
from conftest import CRS, TRANSFORM, hills

RENDERS = 200


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


def test_renders_leave_no_memory_or_references_behind():
    heights = hills()
    terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS)
    view = tolvex3d.View(terrain, 160, 80)

    def render(i):
        # Turning between two bearings: every render draws, over the same
        # chunks once the first turns have loaded them.
        view.bearing = 90 * (i % 2)
        picture = view.render()
        assert picture.shape == (80, 160, 3)

    for i in range(20):  # the first renders fill caches and pools
        render(i)
    gc.collect()
    references = (sys.getrefcount(view), sys.getrefcount(terrain), sys.getrefcount(heights))
    objects = len(gc.get_objects())
    resident = resident_bytes()
    tracemalloc.start()
    before = tracemalloc.take_snapshot()
    for i in range(RENDERS):
        render(i)
    gc.collect()
    after = tracemalloc.take_snapshot()
    tracemalloc.stop()

    grown = sum(s.size_diff for s in after.compare_to(before, "filename"))
    assert grown < 64 * 1024, f"Python allocations grew by {grown} bytes over {RENDERS} renders"
    assert (sys.getrefcount(view), sys.getrefcount(terrain), sys.getrefcount(heights)) == references
    assert len(gc.get_objects()) - objects < 50
    assert resident_bytes() - resident < 8 << 20, "resident memory grew by more than 8 MiB"


def test_views_and_terrains_let_go_of_their_arrays():
    heights = hills()
    held = sys.getrefcount(heights)
    for _ in range(20):
        terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS, map=np.zeros((4, 4, 3), np.uint8))
        tolvex3d.View(terrain, 64, 32).render()
        del terrain
    gc.collect()
    assert sys.getrefcount(heights) == held
