"""GDAL is loaded into the interpreter only when a terrain reads geodata: a
view of the built-in sample leaves it out, a raster or an array brings it
in, and its errors arrive as the package's exceptions. No view loads a
window system's libraries (SDL, Xlib): the package draws headless."""

import subprocess
import sys

import pytest

from conftest import CRS, TRANSFORM, hills, write_flt

# Each case in an interpreter of its own, since a library once loaded stays.
PROLOGUE = ("import os, sys, numpy as np, tolvex3d\n"
            "def libraries():\n"
            "    with open('/proc/self/maps') as maps:\n"
            "        return {os.path.basename(l.split()[-1]) for l in maps if '/' in l}\n"
            "def loaded(name):\n"
            "    return any(l.startswith(name) for l in libraries())\n")


def run(code):
    done = subprocess.run([sys.executable, "-c", PROLOGUE + code], capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout.split()


@pytest.mark.parametrize("make, gdal", [
    ("tolvex3d.Terrain.sample()", False),
    ("tolvex3d.Terrain.open({flt!r})", True),
    ("tolvex3d.Terrain.from_array(np.full((20, 30), 100.0), {transform!r}, crs={crs!r})", True),
])
def test_gdal_is_loaded_by_the_first_terrain_that_reads_geodata(tmp_path, make, gdal):
    flt = write_flt(str(tmp_path), hills())
    code = ("before = loaded('libgdal')\n"
            f"terrain = {make.format(flt=flt, transform=TRANSFORM, crs=CRS)}\n"
            "tolvex3d.View(terrain, 64, 32).render()\n"
            "print(before, loaded('libgdal'), loaded('libtolvex-host-geodata'),\n"
            "      loaded('libSDL2') or loaded('libX11.so'))\n")
    assert run(code) == ["False", str(gdal), str(gdal), "False"]


def test_an_error_from_the_geodata_module_is_the_packages_exception(tmp_path):
    code = ("try:\n"
            f"    tolvex3d.Terrain.open({str(tmp_path / 'none.tif')!r})\n"
            "except FileNotFoundError as e:\n"
            "    print(type(e).__name__, str(e).endswith('none.tif: cannot open: No such file or directory'))\n")
    assert run(code) == ["FileNotFoundError", "True"]
