"""Whatever a caller passes, a method either does its work or raises an XervError: never another
exception from deep inside (TypeError, ctypes.ArgumentError, UnicodeError) and never a crash."""

import inspect

import xerv

ODD = [None, 0, -1, 2**40, 1.5, True, "", "\x00", "é", "A" * 300, b"\xff\x00", bytearray(3),
       [], (1, 9), object()]
# Methods left out: those that end the session or change the line under the reader (then every
# later call would wait for its time-out), and the generators (they wait for cards).
SKIP = {"open", "close", "switch_protocol", "set_line_settings", "set_frame_format", "cards",
        "events"}


def test_odd_arguments_raise_xerv_errors_only(sim, reader):
    checked = 0
    for name, method in inspect.getmembers(reader, inspect.ismethod):
        if name.startswith("_") or name in SKIP:
            continue
        parameters = [p for p in inspect.signature(method).parameters.values()
                      if p.kind in (p.POSITIONAL_OR_KEYWORD, p.KEYWORD_ONLY)]
        for parameter in parameters:
            for value in ODD:
                try:
                    method(**{parameter.name: value})
                except xerv.XervError:
                    pass
                except TypeError as error:  # a required argument missing: Python's own check
                    assert "required" in str(error), (name, parameter.name, value, error)
                checked += 1
    reader.set_connection_model(101)  # so that cards() reaches its own checks
    for value in ODD:
        # None and a huge time-out would wait for ever, as they should.
        waits = value is None or value == 2**40
        for make in (lambda: reader.cards(timeout=0 if waits else value, read=False),
                     lambda: reader.cards(timeout=0, tracks=value),
                     lambda: reader.events(timeout=0 if waits else value)):
            try:
                list(make())
            except xerv.XervError:
                pass
    assert reader.version()
    assert checked > 300
