"""Automation methods by name: values in, results and out-parameters back,
failures as AutomationError with the result code and the argument."""

import math

import numpy as np
import pytest

import tolvex3d
from conftest import SIZE

TYPE_MISMATCH, OVERFLOW, BAD_PARAM_COUNT, UNKNOWN_NAME = 0x80020005, 0x8002000A, 0x8002000E, 0x80020006


@pytest.fixture
def view(sample):
    view = tolvex3d.View(sample, *SIZE, bearing=30, pitch=-12, eye_height=250)
    view.render()
    return view


def test_out_parameters_come_back_after_the_result(view):
    found, bearing, height = view.call("GetInfo")
    assert found is True
    assert bearing == pytest.approx(30, abs=1)  # whole degrees
    assert height > 250  # above the datum
    assert view.call("GetPositionValues") == pytest.approx((math.radians(30), math.radians(-12), 250))
    (length,) = view.call("GetWalkLengthDone")
    assert length == 0.0


def test_out_parameters_may_be_given_their_start(view):
    # The control writes both, whatever they started at.
    assert view.call("GetInfo", 7.5, 1.0)[1] == pytest.approx(30, abs=1)


def test_results_of_each_type(view, tmp_path):
    assert view.call("IsInitialised") is True
    assert view.call("ProcessKeyDown", 65) == 65  # no key held: nothing ran
    assert view.call("NeedUpdate") is None
    settings = tmp_path / "views.ini"
    settings.write_text("[Display Settings - Alpine]\nFarPlane=9000\n[Display Settings - Coast]\n")
    assert isinstance(view.call("SSFindStart", str(settings)), int)
    names = [view.call("SSFindNext") for _ in range(3)]
    # A name comes with the flag TRUE, the end with "" and FALSE.
    assert [(text, flag) for text, _, flag in names] == [("Alpine", True), ("Coast", True), ("", False)]


# The call, its result code and the argument at fault.
FAILURES = {
    "text for a number": (("SetSunAngle", "north"), TYPE_MISMATCH, 0),
    "second argument": (("SetSkyColour", 1, "green", 3), TYPE_MISMATCH, 1),
    "beyond 32 bits": (("SetSunAngle", 2 ** 40), OVERFLOW, 0),
    "too many": (("MoveForward", 1), BAD_PARAM_COUNT, None),
    "too few": (("SetSkyColour", 1), BAD_PARAM_COUNT, None),
    "no such method": (("Fly",), UNKNOWN_NAME, None),
    "start of an out-parameter": (("GetInfo", "x", 1.0), TYPE_MISMATCH, 0),
}


@pytest.mark.parametrize("case", FAILURES)
def test_failures_name_the_code_and_the_argument(view, case):
    args, code, argument = FAILURES[case]
    with pytest.raises(tolvex3d.AutomationError) as raised:
        view.call(*args)
    assert raised.value.hresult == code
    assert raised.value.arg == argument
    assert str(raised.value).startswith(args[0] + ": ") and "\n" not in str(raised.value)


def test_values_are_coerced_as_the_automation_runtime_does(view):
    view.call("SetSkyColour", 10.0, 20, "30")
    assert tuple(view.render()[0, SIZE[0] // 2]) == (10, 20, 30)


def test_calls_move_the_eye_the_view_reports(view):
    before = view.eye
    view.call("SetMoveMode", 1)
    view.call("MoveForward")
    view.render()
    assert view.eye != before
    east, north = view.eye[0] - before[0], view.eye[1] - before[1]
    assert math.degrees(math.atan2(east, north)) == pytest.approx(30, abs=0.5)


def test_methods_list_every_method_with_its_signature(view):
    methods = view.methods()
    assert methods["GetInfo"] == "GetInfo(out aBearing: float, out aHeight: float) -> bool"
    assert methods["SetSunAngle"].startswith("SetSunAngle(") and methods["MoveForward"] == "MoveForward() -> None"
    assert len(methods) == 47
    for name in methods:
        try:
            view.call(name)
        except tolvex3d.AutomationError as e:
            assert e.hresult != UNKNOWN_NAME, name
