"""Arrays of any layout and cell type are read as the cells they hold."""

import numpy as np
import pytest

import tolvex3d
from conftest import CELL, CRS, ORIGIN_X, ORIGIN_Y, SIZE, TRANSFORM, eye_of, hills


def centre(row, column):
    return ORIGIN_X + (column + 0.5) * CELL, ORIGIN_Y - (row + 0.5) * CELL


def picture(heights, **keywords):
    terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS, **keywords)
    return tolvex3d.View(terrain, *SIZE, eye=eye_of(), pitch=-20).render()


# Each layout against the same cells in one C-ordered block.
LAYOUTS = {
    "every other row and third column": lambda h: np.repeat(np.repeat(h, 2, 0), 3, 1)[::2, ::3],
    "Fortran order": np.asfortranarray,
    "rows last first": lambda h: np.ascontiguousarray(h[::-1])[::-1],
    "columns last first": lambda h: np.ascontiguousarray(h[:, ::-1])[:, ::-1],
    "a column of a wider array": lambda h: np.stack([h, h + 1], axis=2)[:, :, 0],
    "big-endian": lambda h: h.astype(">f4"),
}


@pytest.mark.parametrize("layout", LAYOUTS)
def test_any_layout_reads_the_same_cells(layout):
    plain = hills()
    laid = LAYOUTS[layout](plain)
    assert not laid.flags.c_contiguous or laid.dtype.byteorder == ">"
    terrain = tolvex3d.Terrain.from_array(laid, TRANSFORM, crs=CRS)
    for row, column in [(0, 0), (7, 93), (119, 159), (60, 1)]:
        assert terrain.height_at(*centre(row, column)) == pytest.approx(float(plain[row, column]), abs=1e-3)
    assert np.array_equal(picture(laid), picture(plain))


def test_float32_cells_are_the_heights_between_which_the_ground_is_bilinear():
    heights = hills(np.float32)
    terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS)
    assert terrain.height_at(*centre(10, 20)) == float(heights[10, 20])
    x, y = centre(10, 20)
    halfway = terrain.height_at(x + CELL / 2, y)
    assert halfway == pytest.approx((float(heights[10, 20]) + float(heights[10, 21])) / 2, abs=1e-3)
    assert terrain.extent == (ORIGIN_X, ORIGIN_Y - 120 * CELL, ORIGIN_X + 160 * CELL, ORIGIN_Y)
    assert terrain.crs == CRS


def test_int16_no_data_cells_of_a_small_hole_are_filled_from_its_border():
    heights = hills(np.int16)
    heights[50:53, 70:80] = -32768
    terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS, nodata=-32768)
    border = np.concatenate([heights[49, 69:81], heights[53, 69:81], heights[50:53, 69], heights[50:53, 80]])
    for row, column in [(50, 75), (51, 70), (52, 79)]:
        assert border.min() <= terrain.height_at(*centre(row, column)) <= border.max()
    unfilled = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS)
    assert unfilled.height_at(*centre(50, 75)) == -32768


def test_nan_cells_are_holes():
    heights = hills(np.float32)
    heights[20, 30] = np.nan
    terrain = tolvex3d.Terrain.from_array(heights, TRANSFORM, crs=CRS)
    around = [float(heights[r, c]) for r, c in [(19, 30), (21, 30), (20, 29), (20, 31)]]
    assert min(around) <= terrain.height_at(*centre(20, 30)) <= max(around)


@pytest.mark.parametrize("narrow, wide", [(np.int8, np.int16), (np.float16, np.float32), (np.uint8, np.int32)])
def test_cell_types_gdal_lacks_are_widened(narrow, wide):
    heights = (hills(np.float64) / 4).astype(narrow)
    assert np.array_equal(picture(heights), picture(heights.astype(wide)))


def test_map_array_is_draped_and_its_alpha_shows_the_hosts_map():
    red = np.zeros((60, 80, 4), np.uint8)
    red[..., 0] = 255
    red[..., 3] = 255
    opaque = picture(hills(), map=red)
    ground = opaque[SIZE[1] - 20:, :, :].reshape(-1, 3).astype(int)
    assert (ground[:, 0] > 3 * ground[:, 1] + 10).all()
    red[..., 3] = 0
    assert np.array_equal(picture(hills(), map=red), picture(hills()))
    grey = np.full((60, 80), 200, np.uint8)
    drawn = picture(hills(), map=grey)[SIZE[1] - 20:].reshape(-1, 3).astype(int)
    assert (np.abs(drawn[:, 0] - drawn[:, 2]) <= 8).all()


def test_the_arrays_outlive_their_names():
    terrain = tolvex3d.Terrain.from_array(hills() + 0, TRANSFORM, crs=CRS, map=np.full((4, 4, 3), 90, np.uint8))
    expected = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS, map=np.full((4, 4, 3), 90, np.uint8))
    view = tolvex3d.View(terrain, *SIZE, eye=eye_of())
    del terrain
    import gc
    gc.collect()
    np.zeros(10 ** 6)  # memory a freed array would have gone back to
    assert np.array_equal(view.render(), tolvex3d.View(expected, *SIZE, eye=eye_of()).render())


def test_affine_style_transforms_are_taken():
    class Affine:
        def to_gdal(self):
            return TRANSFORM

    terrain = tolvex3d.Terrain.from_array(hills(), Affine(), crs=CRS)
    assert terrain.extent[0] == ORIGIN_X
