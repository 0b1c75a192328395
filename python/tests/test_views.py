"""Several views in one process: each keeps its own control and region,
one after another and from threads, without holding the interpreter."""

import os
import select
import signal
import threading
import time

import numpy as np

import tolvex3d
from conftest import CRS, SIZE, TRANSFORM, eye_of, hills


def test_two_views_at_once_keep_their_own_pictures(sample):
    array = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS)
    first = tolvex3d.View(sample, *SIZE, bearing=90)
    second = tolvex3d.View(array, *SIZE, eye=eye_of())
    alone = [first.render(), second.render()]
    first.bearing = 180
    second.pitch = -40
    turned = [first.render(), second.render()]
    first.bearing = 90
    second.pitch = -10
    assert np.array_equal(first.render(), alone[0]) and np.array_equal(second.render(), alone[1])
    assert not np.array_equal(turned[0], alone[0]) and not np.array_equal(turned[1], alone[1])
    # A view made afresh draws what the long-lived one draws.
    assert np.array_equal(tolvex3d.View(array, *SIZE, eye=eye_of()).render(), alone[1])


def test_views_from_threads_draw_what_they_draw_alone(sample):
    bearings = [0, 60, 120, 180, 240, 300]
    views = [tolvex3d.View(sample, 160, 80, bearing=b) for b in bearings]
    pictures = [None] * len(views)

    def draw(i):
        pictures[i] = views[i].render()

    threads = [threading.Thread(target=draw, args=(i,)) for i in range(len(views))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for view, picture in zip(views, pictures):
        assert np.array_equal(picture, tolvex3d.View(sample, 160, 80, bearing=view.bearing).render())


def test_a_render_lets_other_python_threads_run(sample):
    view = tolvex3d.View(sample, 1200, 600)
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    started = time.perf_counter()
    view.render()
    finished = time.perf_counter()
    done.set()
    counter.join()
    during = [t for t in ticks if started < t < finished]
    # Held, the interpreter's lock would have let the counter in at most
    # at the start and the end.
    assert len(during) >= 5, f"{len(during)} ticks in a render of {finished - started:.3f} s"


def test_a_process_forked_after_drawing_is_told_and_not_left_waiting(sample):
    tolvex3d.View(sample, 64, 32).render()
    reader, writer = os.pipe()
    child = os.fork()
    if child == 0:
        try:
            tolvex3d.View(sample, 64, 32).render()
            os.write(writer, b"drew")
        except tolvex3d.Error as e:
            os.write(writer, str(e).encode())
        finally:
            os._exit(0)
    os.close(writer)
    ready, _, _ = select.select([reader], [], [], 60)
    said = os.read(reader, 4096).decode() if ready else ""
    if not ready:
        os.kill(child, signal.SIGKILL)
    os.waitpid(child, 0)
    assert "forked from one that had drawn" in said and "spawn" in said


def test_views_draw_through_the_control_module(sample):
    tolvex3d.View(sample, 64, 32).render()
    with open("/proc/self/maps") as maps:
        mapped = {line.split()[-1] for line in maps if "libtolvex3d.so" in line}
    assert len(mapped) == 1, mapped
