"""Terrain views through the Tolvex3D control, as NumPy arrays."""

import os
from typing import Any, Iterator, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

PathLike = Union[str, os.PathLike[str]]
Picture = npt.NDArray[np.uint8]

class Error(Exception):
    """What the package cannot do: a file that cannot serve, a raster that
    fails to read while drawing, a graphics start that failed."""

class AutomationError(Error):
    """An automation method that failed."""

    hresult: int
    """Its result code (0x80020005 for a type mismatch)."""
    arg: Optional[int]
    """The argument at fault, counted from 0 as written, or None."""

class Terrain:
    """Heights and a map for views: the built-in sample, a raster GDAL
    reads, or NumPy arrays."""

    @staticmethod
    def sample() -> Terrain:
        """The built-in sample region: procedural ridges and valleys under a
        topographic map, in metres of no system."""
    @staticmethod
    def open(
        dem: PathLike,
        map: Optional[PathLike] = None,
        crs: Optional[str] = None,
        *,
        cache_mb: int = 256,
        sun: Optional[int] = None,
        map_resampling: str = "cubic",
        map_bands: Optional[Union[int, Tuple[int, int, int]]] = None,
        map_stretch: Optional[str] = None,
        **options: Any,
    ) -> Terrain:
        """Heights from band 1 of any raster GDAL reads, under a map raster if
        given, shown in the system crs names (else the raster's own, or the
        UTM zone of a raster in longitude and latitude). The other keywords
        are the command line's region and map options (--cache-mb,
        --map-resampling nearest|bilinear|cubic|average, --map-bands,
        --map-stretch, ...), checked as it checks them. Raises
        FileNotFoundError, tolvex3d.Error for a file that cannot serve,
        ValueError for a bad option."""
    @staticmethod
    def from_array(
        heights: npt.ArrayLike,
        transform: Union[Sequence[float], Any],
        crs: Optional[str] = None,
        map: Union[npt.ArrayLike, PathLike, None] = None,
        nodata: Optional[float] = None,
    ) -> Terrain:
        """Heights from a 2-D array (floats or integers, any strides; NaN and
        nodata are holes) placed by GDAL's six geotransform coefficients (or
        an object with to_gdal()), in the system crs names. map: an RGB(A)
        or grey uint8 array laid over the heights' extent, north up, or a
        map file. The arrays are read in place: do not change them while the
        terrain lives."""
    @property
    def name(self) -> str: ...
    @property
    def extent(self) -> Tuple[float, float, float, float]:
        """(west, south, east, north) in the view's metres."""
    @property
    def crs(self) -> Optional[str]:
        """The view's coordinate system, or None."""
    @property
    def notes(self) -> list[str]:
        """What was said of the files when they were opened."""
    def from_lonlat(self, lon: float, lat: float) -> Tuple[float, float]: ...
    def to_lonlat(self, x: float, y: float) -> Tuple[float, float]: ...
    def height_at(self, x: float, y: float) -> float: ...

class Flight(Iterator[Picture]):
    """The frames of View.fly, one (height, width, 3) uint8 array each."""

    def __iter__(self) -> Flight: ...
    def __next__(self) -> Picture: ...
    def __len__(self) -> int: ...

class View:
    """One view of a terrain through a control of its own, headless."""

    def __init__(
        self,
        terrain: Terrain,
        width: int = 1200,
        height: int = 600,
        settings: Optional[PathLike] = None,
        *,
        eye: Optional[Tuple[float, float]] = None,
        eye_lonlat: Optional[Tuple[float, float]] = None,
        eye_height: float = 300,
        bearing: float = 0,
        pitch: float = -10,
        sky: Optional[Tuple[int, int, int]] = None,
        sun: Optional[int] = None,
        info_mode: Optional[int] = None,
        exaggeration: Optional[float] = None,
        map_type: str = "Sample",
        map_scale: float = 25000,
        pixels_per_km: float = 400,
        section: Optional[str] = None,
        frames: int = 20000,
        stats: bool = False,
    ) -> None:
        """A view width x height pixels; settings: an INI settings file
        (its section by section=). stats=True times the host's callbacks,
        so that stats() can tell where each render's time went."""
    eye: Tuple[float, float]
    """(x, y) of the eye in the terrain's coordinates."""
    eye_lonlat: Tuple[float, float]
    """(longitude, latitude) of the eye on WGS 84."""
    height: float
    """The eye's height above the ground, metres."""
    bearing: float
    """Degrees clockwise from north."""
    pitch: float
    """Degrees; negative looks down."""
    exaggeration: Optional[float]
    info_mode: Optional[int]
    sun: Optional[int]
    sky: Optional[Tuple[int, int, int]]
    @property
    def terrain(self) -> Terrain: ...
    @property
    def size(self) -> Tuple[int, int]:
        """(width, height) in pixels."""
    @property
    def origin(self) -> Tuple[float, float]:
        """Where the control's coordinates have their 0, 0."""
    def render(self) -> Picture:
        """Draws until the view has settled; the picture as a
        (height, width, 3) uint8 array, RGB. Ctrl-C stops it after the
        chunk being loaded (KeyboardInterrupt); the next render goes on
        from there."""
    def save(self, path: PathLike) -> None:
        """Saves the settled view as a PNG file."""
    def stats(self) -> dict[str, float]:
        """Where the last render's time went, as render --stats prints it;
        the view must be made with stats=True."""
    def call(self, name: str, *args: Union[int, float, str, bool]) -> Any:
        """Calls an automation method by name; out-parameters come back as a
        tuple after the result."""
    def methods(self) -> dict[str, str]:
        """The automation methods, each name with its signature."""
    def fly(
        self,
        path: Union[Sequence[Tuple[float, float]], PathLike],
        speed: Union[int, str] = 200,
        ahead: int = 2,
        fps: int = 25,
        max_frames: Optional[int] = None,
        smooth: Optional[float] = None,
        track: Optional[bool] = None,
    ) -> Flight:
        """Walks the eye along path (points, a text path file or a GPX
        track) as the flythrough command does; yields each settled frame.
        speed: metres a second, or "gpx" ("gpx:FACTOR", that many times as
        fast) for a GPX track's recorded pace; a path without times walks
        at 200 m/s with a UserWarning. smooth: metres the corners are
        rounded to pass within; None takes 5 for points and text paths,
        0 for GPX. track: draws the path flown (and a GPX's waypoints) on
        the ground until the next fly(); None draws it for GPX."""
    def _repr_png_(self) -> bytes: ...
