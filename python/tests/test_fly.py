"""fly() walks the eye as the flythrough command does, frame for frame."""

import math
import os

import numpy as np
import pytest

import tolvex3d
from conftest import CRS, SIZE, TRANSFORM, eye_of, hills, read_png, run_cli, write_flt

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
    # The points as they are: rounded corners would shorten the walk.
    flight = view.fly(PATH, speed=speed, fps=fps, max_frames=max_frames, smooth=0)
    expected = frames_to_the_end(PATH, speed, fps)
    if max_frames:
        expected = min(expected, max_frames)
    assert len(flight) == expected
    frames = list(flight)
    assert len(frames) == expected
    assert all(f.shape == (80, 160, 3) and f.dtype == np.uint8 for f in frames)
    assert (frames[0] != frames[-1]).any()


def write_text_path(folder, _terrain):
    path_file = folder / "path.txt"
    path_file.write_text("".join(f"{x} {y}\n" for x, y in PATH))
    return path_file


# A ride with a stop: seconds after the start, metres east and north of
# the grid's eye.
RIDE = [(0, 0, 0), (40, 600, 0), (70, 600, 0), (130, 900, 700)]


def write_ride(folder, terrain):
    x0, y0 = eye_of()
    points = "".join(
        '<trkpt lon="{!r}" lat="{!r}"><time>2026-05-01T10:{:02d}:{:02d}Z</time></trkpt>'.format(
            *terrain.to_lonlat(x0 + dx, y0 + dy), *divmod(t, 60))
        for t, dx, dy in RIDE)
    gpx = folder / "ride.gpx"
    gpx.write_text('<?xml version="1.0"?><gpx version="1.1" creator="tests"><trk><trkseg>'
                   f'{points}</trkseg></trk></gpx>')
    return gpx


# What is flown, over which heights; fly()'s keywords and the command's
# options for the same walk.
FLIGHTS = {
    "text path, corners rounded by default": ("sample", write_text_path, {"speed": 900, "fps": 4},
                                              ["--speed", "900", "--fps", "4"]),
    "text path, corners rounded wider": ("sample", write_text_path, {"speed": 900, "fps": 4, "smooth": 150},
                                         ["--speed", "900", "--fps", "4", "--smooth", "150"]),
    "text path, its track drawn": ("sample", write_text_path, {"speed": 900, "fps": 4, "track": True},
                                   ["--speed", "900", "--fps", "4", "--draw-track"]),
    "GPX at its recorded pace, its track drawn": ("grid", write_ride, {"speed": "gpx:20", "fps": 4, "ahead": 3},
                                                  ["--speed", "gpx:20", "--fps", "4", "--ahead", "3"]),
    "GPX without its track": ("grid", write_ride, {"speed": "gpx:40", "fps": 2, "track": False},
                              ["--speed", "gpx:40", "--fps", "2", "--no-draw-track"]),
}


@pytest.mark.parametrize("case", FLIGHTS)
def test_frames_are_the_flythrough_commands(tmp_path, sample, case):
    heights, write_path, keywords, options = FLIGHTS[case]
    if heights == "sample":
        terrain, region = sample, []
    else:
        dem = write_flt(str(tmp_path), hills())
        terrain, region = tolvex3d.Terrain.open(dem, crs=CRS), ["--dem", dem, "--crs", CRS]
    path_file = write_path(tmp_path, terrain)
    out = tmp_path / "frames"
    run_cli("flythrough", "--path", str(path_file), "--out", str(out), "--size", "160x80", *region, *options)
    expected = [read_png(out / name) for name in sorted(os.listdir(out))]
    frames = list(tolvex3d.View(terrain, 160, 80).fly(path_file, **keywords))
    assert len(frames) == len(expected)
    for i, (frame, picture) in enumerate(zip(frames, expected)):
        assert np.array_equal(frame, picture), f"frame {i}"


def test_a_track_is_drawn_over_chunks_a_render_loaded(tmp_path, sample):
    path_file = write_text_path(tmp_path, sample)
    fresh = tolvex3d.View(sample, 160, 80, eye=PATH[0])
    expected = next(fresh.fly(path_file, track=True))
    view = tolvex3d.View(sample, 160, 80, eye=PATH[0])
    before = view.render()
    assert np.array_equal(next(view.fly(path_file, track=True)), expected)
    assert (expected != before).any()
    # The next flight without one takes it off again.
    assert np.array_equal(next(view.fly(path_file, track=False)), next(tolvex3d.View(sample, 160, 80,
                                                                                      eye=PATH[0]).fly(path_file)))


def test_the_recorded_pace_sets_the_frames(tmp_path):
    terrain = tolvex3d.Terrain.from_array(hills(), TRANSFORM, crs=CRS)
    ride = write_ride(tmp_path, terrain)
    for factor, fps in [(20, 4), (10, 2), (65, 1)]:
        seconds = RIDE[-1][0] / factor
        assert len(tolvex3d.View(terrain, *SIZE).fly(ride, speed=f"gpx:{factor}", fps=fps)) == \
            math.ceil(seconds * fps) + 1


def test_a_pace_without_times_walks_at_the_speed_and_says_so(sample):
    with pytest.warns(UserWarning, match="has no times; walking at 200 m/s instead"):
        flight = tolvex3d.View(sample, 160, 80).fly(PATH, speed="gpx", fps=2, smooth=0)
    assert len(flight) == frames_to_the_end(PATH, 200, 2)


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
