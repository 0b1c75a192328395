"""fly() walks the eye as the flythrough command does, frame for frame."""

import math
import os

import numpy as np
import pytest

import tolvex3d
from conftest import CRS, SIZE, TRANSFORM, eye_of, hills, read_png, run_cli

PATH = [(19000.0, 19000.0), (20500.0, 19600.0), (21000.0, 21000.0)]


def frames_to_the_end(points, speed, fps):
    length = sum(math.dist(a, b) for a, b in zip(points, points[1:]))
    i = 0
    while speed * round(i * 1000 / fps) < length * 1000:
        i += 1
    return i + 1


@pytest.mark.parametrize("speed, fps, max_frames", [(200, 25, 8), (900, 4, None), (50, 1, None)])
def test_frame_count_and_shapes(sample, speed, fps, max_frames):
    view = tolvex3d.View(sample, 160, 80)
    flight = view.fly(PATH, speed=speed, fps=fps, max_frames=max_frames)
    expected = frames_to_the_end(PATH, speed, fps)
    if max_frames:
        expected = min(expected, max_frames)
    assert len(flight) == expected
    frames = list(flight)
    assert len(frames) == expected
    assert all(f.shape == (80, 160, 3) and f.dtype == np.uint8 for f in frames)
    assert (frames[0] != frames[-1]).any()


def test_frames_are_the_flythrough_commands(tmp_path, sample):
    path_file = tmp_path / "path.txt"
    path_file.write_text("".join(f"{x} {y}\n" for x, y in PATH))
    out = tmp_path / "frames"
    # The command rounds a text path's corners unless told not to; fly()
    # walks the points as they are.
    run_cli("flythrough", "--path", str(path_file), "--out", str(out), "--size", "160x80", "--speed", "900",
            "--fps", "4", "--smooth", "0")
    expected = [read_png(out / name) for name in sorted(os.listdir(out))]
    frames = list(tolvex3d.View(sample, 160, 80).fly(path_file, speed=900, fps=4))
    assert len(frames) == len(expected)
    for i, (frame, picture) in enumerate(zip(frames, expected)):
        assert np.array_equal(frame, picture), f"frame {i}"


def test_a_gpx_track_is_flown_where_the_terrain_lies(tmp_path):
    terrain = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS)
    start = terrain.to_lonlat(*eye_of())
    end = terrain.to_lonlat(eye_of()[0] + 1000, eye_of()[1] + 500)
    gpx = tmp_path / "track.gpx"
    gpx.write_text('<?xml version="1.0"?><gpx version="1.1" creator="tests"><trk><trkseg>'
                   f'<trkpt lon="{start[0]!r}" lat="{start[1]!r}"/><trkpt lon="{end[0]!r}" lat="{end[1]!r}"/>'
                   '</trkseg></trk></gpx>')
    view = tolvex3d.View(terrain, *SIZE)
    frames = list(view.fly(gpx, speed=400, fps=2))
    assert len(frames) == frames_to_the_end([eye_of(), (eye_of()[0] + 1000, eye_of()[1] + 500)], 400, 2)
    assert view.eye == pytest.approx((eye_of()[0] + 1000, eye_of()[1] + 500), abs=5)


def test_a_later_flight_takes_the_walk(sample):
    view = tolvex3d.View(sample, 160, 80)
    first = view.fly(PATH, fps=1)
    next(first)
    second = view.fly(PATH[::-1], fps=1)
    with pytest.raises(tolvex3d.Error, match="later fly"):
        next(first)
    assert next(second).shape == (80, 160, 3)
