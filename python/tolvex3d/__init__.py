"""Terrain views through the Tolvex3D control, as NumPy arrays.

    import tolvex3d
    terrain = tolvex3d.Terrain.open("hills.tif", map="ortho.tif")
    view = tolvex3d.View(terrain, eye_height=500, pitch=-15)
    picture = view.render()          # (600, 1200, 3) uint8
    view.save("hills.png")

Each View drives a control of its own; all of them draw on one thread of
the package's, so views work from any Python thread, one at a time, and
rendering does not hold the interpreter's lock.
"""

import os
import tempfile

from ._tolvex3d import AutomationError, Error, Flight, Terrain, View

__all__ = ["AutomationError", "Error", "Flight", "Terrain", "View"]


def _repr_png_(self):
    """The settled view as PNG bytes, for notebooks."""
    with tempfile.TemporaryDirectory(prefix="tolvex3d-") as folder:
        path = os.path.join(folder, "view.png")
        self.save(path)
        with open(path, "rb") as picture:
            return picture.read()


View._repr_png_ = _repr_png_
