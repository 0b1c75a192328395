"""Every failure is a Python exception with the host's one-line message."""

import os
import subprocess
import sys

import numpy as np
import pytest

import tolvex3d
from conftest import CRS, SIZE, TRANSFORM, hills, write_flt


def not_a_raster(tmp_path):
    path = tmp_path / "notes.txt"
    path.write_text("nothing of heights here\n")
    return str(path)


# What is done, the exception and what its message says.
CASES = {
    "missing raster": (lambda t, s: tolvex3d.Terrain.open(t / "none.tif"), FileNotFoundError,
                       "none.tif: cannot open: No such file or directory"),
    "missing map": (lambda t, s: tolvex3d.Terrain.open(write_flt(str(t), hills()), map=t / "none.png"),
                    FileNotFoundError, "none.png: cannot open"),
    "not a raster": (lambda t, s: tolvex3d.Terrain.open(not_a_raster(t)), tolvex3d.Error, "is no raster GDAL reads"),
    "folder as raster": (lambda t, s: tolvex3d.Terrain.open(t), tolvex3d.Error, "is a directory"),
    "bad crs": (lambda t, s: tolvex3d.Terrain.open(write_flt(str(t), hills()), crs="EPSG:0"), ValueError, "crs: "),
    "geographic crs": (lambda t, s: tolvex3d.Terrain.open(write_flt(str(t), hills()), crs="EPSG:4326"), ValueError,
                       "is not a projected system"),
    "small cache": (lambda t, s: tolvex3d.Terrain.open(write_flt(str(t), hills()), cache_mb=3), ValueError,
                    "cache_mb: expected a whole number from 32"),
    "unknown terrain keyword": (lambda t, s: tolvex3d.Terrain.open(t / "x", colour=1), TypeError, "colour"),
    "view keyword to terrain": (lambda t, s: tolvex3d.Terrain.open(t / "x", pitch=1), TypeError, "option of View"),
    "array of 3 dimensions": (lambda t, s: tolvex3d.Terrain.from_array(np.zeros((2, 2, 2)), TRANSFORM), ValueError,
                              "heights: expected rows and columns"),
    "empty array": (lambda t, s: tolvex3d.Terrain.from_array(np.zeros((0, 5)), TRANSFORM), ValueError,
                    "at least one cell"),
    "array of truth values": (lambda t, s: tolvex3d.Terrain.from_array(np.zeros((2, 2), bool), TRANSFORM), TypeError,
                              "expected an array of numbers"),
    "short transform": (lambda t, s: tolvex3d.Terrain.from_array(hills(), (0, 1, 0)), ValueError, "transform: "),
    "flat transform": (lambda t, s: tolvex3d.Terrain.from_array(hills(), (0, 0, 0, 0, 0, 0)), ValueError,
                       "has no extent"),
    "array crs": (lambda t, s: tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs="nowhere"), ValueError, "crs: "),
    "map of floats": (lambda t, s: tolvex3d.Terrain.from_array(hills(), TRANSFORM, map=np.zeros((2, 2, 3))),
                      ValueError, "map: expected an array of uint8"),
    "information mode": (lambda t, s: tolvex3d.View(s, info_mode=7), ValueError,
                         "info_mode: expected a whole number from 0 to 4"),
    "picture size": (lambda t, s: tolvex3d.View(s, 0, 10), ValueError, "width and height: expected a whole number"),
    "unknown view keyword": (lambda t, s: tolvex3d.View(s, colour=2), TypeError, "'colour'"),
    "not a number": (lambda t, s: tolvex3d.View(s, pitch=float("nan")), ValueError, "pitch: not a decimal number"),
    "sample on the Earth": (lambda t, s: tolvex3d.View(s, eye_lonlat=(15, 46)), ValueError, "lies nowhere on Earth"),
    "property": (lambda t, s: setattr(tolvex3d.View(s), "sun", 400), ValueError, "sun: expected a whole number"),
    "property of text": (lambda t, s: setattr(tolvex3d.View(s), "bearing", "north"), ValueError,
                         "bearing: not a decimal number: north"),
    "property unset": (lambda t, s: setattr(tolvex3d.View(s), "eye_lonlat", None), TypeError,
                       "eye_lonlat: cannot be None"),
    "save into a missing folder": (lambda t, s: tolvex3d.View(s, *SIZE).save(t / "none" / "x.png"),
                                   FileNotFoundError, "x.png"),
    "GPX over the sample": (lambda t, s: tolvex3d.View(s).fly(__file__.replace(".py", ".gpx")), ValueError,
                            "has no coordinate system"),
    "empty path": (lambda t, s: tolvex3d.View(s).fly([]), ValueError, "at least one point"),
    "path file": (lambda t, s: tolvex3d.View(s).fly(t / "none.txt"), FileNotFoundError, "none.txt"),
    "frame rate": (lambda t, s: tolvex3d.View(s).fly([(0, 0), (1, 1)], fps=0), ValueError,
                   "fps: expected a whole number from 1 to 1000"),
    "recorded pace's factor": (lambda t, s: tolvex3d.View(s).fly([(0, 0), (1, 1)], speed="gpx:0"), ValueError,
                               "speed: gpx:FACTOR takes a factor above 0"),
    "smoothing": (lambda t, s: tolvex3d.View(s).fly([(0, 0), (1, 1)], smooth=-1), ValueError,
                  "smooth: expected metres from 0 to 100000"),
    "no render yet": (lambda t, s: tolvex3d.View(s, stats=True).stats(), tolvex3d.Error, "has not rendered"),
    "stats not kept": (lambda t, s: tolvex3d.View(s).stats(), tolvex3d.Error, "stats=True"),
}


@pytest.mark.parametrize("case", CASES)
def test_failures_are_exceptions_with_one_line(tmp_path, sample, capfd, case):
    action, kind, words = CASES[case]
    with pytest.raises(kind) as raised:
        action(tmp_path, sample)
    message = str(raised.value)
    assert words in message and "\n" not in message
    assert capfd.readouterr().err == ""


def test_a_raster_cut_short_fails_the_render_and_not_the_process(tmp_path):
    tif = tmp_path / "cut.tif"
    subprocess.run(["gdal_translate", "-q", "-a_srs", CRS, "-co", "TILED=YES", "-co", "COMPRESS=DEFLATE",
                    write_flt(str(tmp_path), np.random.default_rng(1).random((1024, 1024), np.float32) * 500),
                    str(tif)], check=True)
    data = tif.read_bytes()
    tif.write_bytes(data[: len(data) // 3])
    view = tolvex3d.View(tolvex3d.Terrain.open(tif), *SIZE)
    with pytest.raises(tolvex3d.Error, match="cut.tif"):
        view.render()


def test_a_graphics_start_that_fails_is_an_error():
    # The graphics module is loaded once a process: a process of its own.
    code = ("import tolvex3d\n"
            "try:\n    tolvex3d.View(tolvex3d.Terrain.sample(), 64, 32).render()\n"
            "except tolvex3d.Error as e:\n    print(e)\n")
    env = dict(os.environ, TOLVEX3D_D3D9="/nonexistent/libtolvex-d3d9.so")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("the graphics start failed (Init returned 1)")


def test_exception_types():
    assert issubclass(tolvex3d.AutomationError, tolvex3d.Error) and issubclass(tolvex3d.Error, Exception)
