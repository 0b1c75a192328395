"""The array path draws what the command line draws from a file of the
same cells, pixel for pixel, and a view's settings act as the command
line's options do."""

import numpy as np
import pytest
from PIL import Image

import tolvex3d
from conftest import CRS, SIZE, TRANSFORM, eye_of, hills, read_png, run_cli, write_bil, write_flt


def cli_picture(tmp_path, dem, eye, *options):
    out = tmp_path / "cli.png"
    run_cli("render", "--dem", dem, "--crs", CRS, "--out", str(out), "--size", f"{SIZE[0]}x{SIZE[1]}",
            "--eye", f"{eye[0]!r},{eye[1]!r}", *options)
    return read_png(out)


def holed_int16():
    heights = hills(np.int16)
    heights[40:52, 60:75] = -32768
    return heights


# What the file holds, the array handed to Python and its no-data value.
CASES = {
    "float32": (lambda d: write_flt(d, hills()), lambda: hills(), None),
    "int16 with no-data": (lambda d: write_bil(d, holed_int16(), -32768), holed_int16, -32768),
    "strided float64": (lambda d: write_flt(d, hills()),
                        lambda: np.repeat(np.repeat(hills(np.float64), 2, 0), 3, 1)[::2, ::3], None),
}


@pytest.mark.parametrize("case", CASES)
def test_array_path_draws_the_command_lines_picture(tmp_path, case):
    write, array, nodata = CASES[case]
    dem = write(str(tmp_path))
    eye = eye_of()
    options = ("--height", "400", "--pitch", "-25", "--bearing", "10")
    expected = cli_picture(tmp_path, dem, eye, *options)

    terrain = tolvex3d.Terrain.from_array(array(), TRANSFORM, crs=CRS, nodata=nodata)
    view = tolvex3d.View(terrain, *SIZE, eye=eye, eye_height=400, pitch=-25, bearing=10)
    picture = view.render()

    assert picture.shape == (SIZE[1], SIZE[0], 3) and picture.dtype == np.uint8
    assert np.array_equal(picture, expected), f"{(picture != expected).any(axis=2).sum()} pixels differ"


def test_open_draws_the_command_lines_picture_and_saves_it(tmp_path):
    dem = write_flt(str(tmp_path), hills())
    eye = eye_of()
    expected = cli_picture(tmp_path, dem, eye)
    view = tolvex3d.View(tolvex3d.Terrain.open(dem, crs=CRS), *SIZE, eye=eye)
    saved = tmp_path / "python.png"
    view.save(saved)
    assert np.array_equal(read_png(saved), expected)
    assert np.array_equal(view.render(), expected)
    assert view._repr_png_().startswith(b"\x89PNG\r\n\x1a\n")


def test_sample_is_the_command_lines_default_view(tmp_path, sample):
    out = tmp_path / "cli.png"
    run_cli("render", "--out", str(out), "--size", f"{SIZE[0]}x{SIZE[1]}")
    assert np.array_equal(tolvex3d.View(sample, *SIZE).render(), read_png(out))


def test_properties_move_the_view_as_the_options_place_it(sample):
    moved = tolvex3d.View(sample, *SIZE)
    moved.render()
    moved.eye = (21000.0, 19000.0)
    moved.height = 600
    moved.bearing = 45
    moved.pitch = -30
    placed = tolvex3d.View(sample, *SIZE, eye=(21000.0, 19000.0), eye_height=600, bearing=45, pitch=-30)
    assert (moved.eye, moved.height, moved.bearing, moved.pitch) == ((21000.0, 19000.0), 600, 45, -30)
    assert np.array_equal(moved.render(), placed.render())


def test_sky_and_information_text_change_the_picture(sample):
    view = tolvex3d.View(sample, *SIZE, pitch=5)
    plain = view.render()
    view.sky = (255, 0, 0)
    red = view.render()
    assert tuple(red[0, SIZE[0] // 2]) == (255, 0, 0) and tuple(plain[0, SIZE[0] // 2]) != (255, 0, 0)
    view.info_mode = 1
    assert view.info_mode == 1
    assert (view.render() != red).any()


def test_eye_in_longitude_and_latitude():
    terrain = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS)
    lon, lat = terrain.to_lonlat(*eye_of())
    view = tolvex3d.View(terrain, *SIZE, eye_lonlat=(lon, lat))
    assert view.eye == pytest.approx(eye_of(), abs=1e-3)
    assert view.eye_lonlat == pytest.approx((lon, lat))
    assert np.array_equal(view.render(), tolvex3d.View(terrain, *SIZE, eye=view.eye).render())


def test_stats_tell_where_the_render_went(sample):
    view = tolvex3d.View(sample, *SIZE, stats=True)
    view.render()
    stats = view.stats()
    assert set(stats) == {"frames", "chunks", "seconds", "map_drawing", "heights", "chunk_building", "drawing",
                          "presenting", "other", "control_share"}
    assert stats["frames"] >= 1 and stats["chunks"] > 0 and stats["seconds"] > 0
    parts = sum(stats[k] for k in ("map_drawing", "heights", "chunk_building", "drawing", "presenting", "other"))
    assert parts == pytest.approx(stats["seconds"], rel=1e-6)


def test_map_options_are_the_command_lines(tmp_path):
    dem = write_flt(str(tmp_path), hills())
    stripes = np.zeros((12, 16, 3), np.uint8)
    stripes[::2] = (230, 40, 40)
    stripes[1::2] = (40, 40, 230)
    png = tmp_path / "stripes.png"
    Image.fromarray(stripes).save(png)
    eye = eye_of()
    drawn = {}
    for resampling in ("nearest", "cubic"):
        expected = cli_picture(tmp_path, dem, eye, "--map", str(png), "--map-resampling", resampling)
        with pytest.warns(UserWarning, match="has no coordinate system of its own"):
            terrain = tolvex3d.Terrain.open(dem, map=png, crs=CRS, map_resampling=resampling)
        drawn[resampling] = tolvex3d.View(terrain, *SIZE, eye=eye).render()
        assert np.array_equal(drawn[resampling], expected)
    assert (drawn["nearest"] != drawn["cubic"]).any()
    with pytest.raises(ValueError, match="^map_resampling: "):
        tolvex3d.Terrain.open(dem, map=png, crs=CRS, map_resampling="sideways")


def test_map_array_draws_what_the_command_line_draws_from_its_png(tmp_path):
    dem = write_flt(str(tmp_path), hills())
    rng = np.random.default_rng(7)
    colours = rng.integers(0, 256, (60, 80, 3), dtype=np.uint8)
    png = tmp_path / "map.png"
    Image.fromarray(colours).save(png)
    eye = eye_of()
    expected = cli_picture(tmp_path, dem, eye, "--map", str(png))
    planar = np.ascontiguousarray(colours.transpose(2, 0, 1)).transpose(1, 2, 0)  # a plane a band
    terrain = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS, map=planar)
    assert np.array_equal(tolvex3d.View(terrain, *SIZE, eye=eye).render(), expected)
