"""Shared helpers of the package's tests: the command-line host to compare
with, small rasters written in formats both read, and pictures read back."""

import os
import subprocess

import numpy as np
import pytest
from PIL import Image

import tolvex3d

# A small UTM grid: 25 m cells, 160 x 120 of them, north up.
ORIGIN_X, ORIGIN_Y, CELL = 500000.0, 5200000.0, 25.0
TRANSFORM = (ORIGIN_X, CELL, 0.0, ORIGIN_Y, 0.0, -CELL)
CRS = "EPSG:32633"
SIZE = (320, 160)


def hills(dtype=np.float32, rows=120, columns=160):
    """Ridges and valleys of a few hundred metres, as cells of dtype."""
    y, x = np.mgrid[0:rows, 0:columns]
    heights = 300 + 120 * np.sin(x / 9.0) * np.cos(y / 13.0) + 2.0 * x
    return heights.astype(dtype)


def eye_of(rows=120, columns=160):
    """A point inside the grid, looking at most of it."""
    return (ORIGIN_X + CELL * columns * 0.5, ORIGIN_Y - CELL * rows * 0.9)


def write_flt(folder, heights, nodata=None):
    """An ESRI binary float grid (.flt with its .hdr): what GDAL's EHdr
    driver reads, cell for cell the array's float32 values."""
    rows, columns = heights.shape
    path = os.path.join(folder, "grid.flt")
    heights.astype("<f4").tofile(path)
    lines = [f"ncols {columns}", f"nrows {rows}", f"xllcorner {ORIGIN_X!r}",
             f"yllcorner {ORIGIN_Y - CELL * rows!r}", f"cellsize {CELL!r}", "byteorder LSBFIRST"]
    if nodata is not None:
        lines.append(f"NODATA_value {nodata!r}")
    with open(os.path.join(folder, "grid.hdr"), "w") as header:
        header.write("\n".join(lines) + "\n")
    return path


def write_bil(folder, heights, nodata):
    """A generic EHdr grid of signed 16-bit cells (.bil with its .hdr)."""
    rows, columns = heights.shape
    path = os.path.join(folder, "grid.bil")
    heights.astype("<i2").tofile(path)
    lines = [f"NROWS {rows}", f"NCOLS {columns}", "NBANDS 1", "NBITS 16", "PIXELTYPE SIGNEDINT",
             "BYTEORDER I", f"ULXMAP {ORIGIN_X + CELL / 2!r}", f"ULYMAP {ORIGIN_Y - CELL / 2!r}",
             f"XDIM {CELL!r}", f"YDIM {CELL!r}", f"NODATA {nodata}"]
    with open(os.path.join(folder, "grid.hdr"), "w") as header:
        header.write("\n".join(lines) + "\n")
    return path


def read_png(path):
    return np.asarray(Image.open(path).convert("RGB"))


def cli():
    return os.environ.get("TOLVEX3D_CLI", "tolvex3d")


def run_cli(*args):
    """Runs the command-line host; its standard error on failure."""
    done = subprocess.run([cli(), *args], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done


@pytest.fixture(scope="session")
def sample():
    return tolvex3d.Terrain.sample()
