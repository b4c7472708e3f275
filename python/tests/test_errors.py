"""The exceptions: a reader that refuses, falls silent, NAKs or is unplugged; ports that are
missing or held; a second Reader; and input refused before anything is sent."""

from __future__ import annotations

import os
import subprocess
import sys
import tempfile
import traceback

import pytest

import xerv
from conftest import COM, Sim


def test_a_refused_setting_raises_refused_with_the_readers_code(sim, reader):
    sim.control("refuse SV")
    with pytest.raises(xerv.Refused) as caught:
        reader.set_setting("SV", "1")
    if sim.protocol == "xerv3":
        assert caught.value.code == 3
        assert str(caught.value) == 'COM3: the reader refused "SV1" (NG003)'
    else:
        assert caught.value.code == 907
        assert str(caught.value) == 'COM3: the reader refused "b1" (DLE) (907)'
    assert reader.setting("SV") == "2"  # queries are still answered


def test_a_silent_reader_raises_no_answer(sim, reader):
    sim.control("silent 1")
    with pytest.raises(xerv.NoAnswer) as caught:
        reader.version()
    seconds = 3 if sim.protocol == "xerv3" else 1
    assert caught.value.code == 904 and caught.value.command == "VR"
    assert "".join(traceback.format_exception_only(caught.value)) == (
        f'xerv.NoAnswer: COM3: no answer to "VR" within {seconds} s (904)\n')
    assert isinstance(caught.value, xerv.LinkError)
    assert reader.version()  # the next command is answered


def test_a_reader_that_naks_raises_nak(sim, reader):
    sim.control("nak 3")
    with pytest.raises(xerv.Nak) as caught:
        reader.dip_switches()
    assert caught.value.code == 903
    assert caught.value.meaning == "the reader answered NAK three times"


def test_an_unplugged_reader_raises_line_failed_until_reopened(sim, reader):
    assert reader.version()
    sim.control("hangup")
    with pytest.raises(xerv.LineFailed) as caught:
        reader.version()
    assert caught.value.code == -1
    assert "the line failed or the device is gone" in str(caught.value)
    sim.control("reconnect")
    reader.close()
    reader.open()
    assert reader.version()


def test_no_such_port(sim):
    with pytest.raises(xerv.NoSuchPort) as caught:
        xerv.Reader(COM + 1, sim.protocol)
    assert caught.value.code == 9002 and isinstance(caught.value, xerv.PortError)
    assert f"COM{COM + 1}" in str(caught.value)


def test_a_second_reader_of_one_protocol_is_refused(sim, reader):
    with pytest.raises(xerv.ReaderInUse) as caught:
        xerv.Reader(COM, sim.protocol)
    assert "already open in this process" in str(caught.value)
    assert isinstance(caught.value, xerv.PortBusy)
    assert reader.version()  # the first is untouched
    reader.close()
    with xerv.Reader(COM, sim.protocol) as again:
        assert again.version()


def test_one_reader_of_each_protocol_at_once(sim3, reader3, tmp_path):
    other = Sim("xerv1", sim3.folder, com=COM + 1)
    try:
        with xerv.Reader(COM + 1, "xerv1") as reader1:
            assert reader1.version().program.startswith("XSIM1")
            assert reader3.version().program.startswith("XSIM3")
    finally:
        other.stop()


HOLDER = """
import sys, xerv
reader = xerv.Reader(int(sys.argv[1]), sys.argv[2])
print("open", flush=True)
sys.stdin.readline()
reader.close()
"""


@pytest.mark.parametrize("own_lock, code", [(False, 9000), (True, 9005)])
def test_a_port_held_by_another_process_raises_port_busy(sim, own_lock, code):
    """9000: another process has a port open through the same library (the shared lock);
    9005: another process, with a lock of its own, holds the device."""
    env = dict(os.environ)
    if own_lock:
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="xerv-pytest-other-")
    holder = subprocess.Popen([sys.executable, "-c", HOLDER, str(COM), sim.protocol], env=env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert holder.stdout.readline() == "open\n"
        with pytest.raises(xerv.PortBusy) as caught:
            xerv.Reader(COM, sim.protocol)
        assert caught.value.code == code
        assert not isinstance(caught.value, xerv.ReaderInUse)
    finally:
        holder.communicate("\n", timeout=10)
    with xerv.Reader(COM, sim.protocol) as reader:
        assert reader.version()


def test_a_closed_reader_raises_reader_closed(sim, reader):
    reader.close()
    reader.close()  # twice is fine
    with pytest.raises(xerv.ReaderClosed):
        reader.version()
    with pytest.raises(xerv.ReaderClosed):
        list(reader.cards(timeout=0))
    closed = xerv.Reader(COM, sim.protocol, open=False)
    assert not closed.is_open
    with closed:
        assert closed.is_open and closed.version()
    assert not closed.is_open


def test_the_with_block_closes_after_an_exception(sim):
    with pytest.raises(RuntimeError):
        with xerv.Reader(COM, sim.protocol) as reader:
            raise RuntimeError("the host program failed")
    assert not reader.is_open
    with xerv.Reader(COM, sim.protocol) as again:
        assert again.version()


# Calls that must be refused before anything reaches the reader: (protocols, call, error, code).
BAD_CALLS = [
    ("both", lambda r: r.setting("XX"), xerv.BadArgument, 902),
    ("both", lambda r: r.set_setting("SS", "12"), xerv.BadArgument, 901),
    ("both", lambda r: r.set_setting("SS", ""), xerv.BadArgument, 901),
    ("both", lambda r: r.set_setting("SR", "11\x0010"), xerv.BadArgument, 902),
    ("both", lambda r: r.set_setting("SS", 1), xerv.BadArgument, 900),
    ("both", lambda r: r.select_write_mode(3), xerv.BadArgument, 902),
    ("both", lambda r: r.clean(""), xerv.BadArgument, 901),
    ("both", lambda r: r.run_test("12"), xerv.BadArgument, 901),
    ("both", lambda r: r.set_connection_model(-1), xerv.BadArgument, 902),
    ("both", lambda r: r.read_card([4]), xerv.BadArgument, 902),
    ("both", lambda r: r.read_card([1, 1]), xerv.BadArgument, 902),
    ("both", lambda r: r.read_card([]), xerv.BadArgument, 901),
    ("both", lambda r: r.write_card(), xerv.BadArgument, 900),
    ("both", lambda r: r.write_card("é"), xerv.BadArgument, 902),
    ("both", lambda r: r.write_card("A" * 257), xerv.BadArgument, 902),
    ("both", lambda r: r.eeprom_read("8*"), xerv.BadArgument, 902),
    ("both", lambda r: r.eeprom_read("3a"), xerv.BadArgument, 902),
    ("both", lambda r: r.eeprom_read("***"), xerv.BadArgument, 901),
    ("both", lambda r: r.eeprom_write("**", bytes(128)), xerv.BadArgument, 902),
    ("both", lambda r: r.eeprom_write("3*", bytes(15)), xerv.BadArgument, 902),
    ("both", lambda r: r.eeprom_write("3A", "0F"), xerv.BadArgument, 900),
    ("both", lambda r: r.set_line_settings(xerv.LineSettings(baud=115200)),
     xerv.BadArgument, 902),
    ("both", lambda r: r.set_frame_format(xerv.FrameFormat(user_start=256)),
     xerv.BadArgument, 902),
    ("both", lambda r: list(r.cards(timeout=-1, read=False)), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.read_card(mode="A"), xerv.BadArgument, 900),
    ("xerv3", lambda r: r.read_card(mode="A", param="123"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.read_card(mode="CC"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.read_card(param="12"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.read_card(hold=True), xerv.NotSupported, None),
    ("xerv3", lambda r: r.write_card("A"), xerv.BadArgument, 900),
    ("xerv3", lambda r: r.write_card("A", mode="K", position="1"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.eject(), xerv.BadArgument, 900),
    ("xerv3", lambda r: r.eject("X0"), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.eject(second=True), xerv.NotSupported, None),
    ("xerv3", lambda r: r.reader_status("X"), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.set_output_ports("01011"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.set_output_ports("010112"), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.ic_send(b""), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.ic_send(bytes(289), emv=True), xerv.BadArgument, 902),
    ("xerv3", lambda r: r.ic_send("00A4"), xerv.BadArgument, 900),
    ("xerv3", lambda r: r.set_setting("SN", "14100"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.set_setting("SJ1", "01"), xerv.BadArgument, 901),
    ("xerv3", lambda r: r.check_line(), xerv.NotSupported, None),
    ("xerv3", lambda r: r.write_ntt(b""), xerv.NotSupported, None),
    ("xerv3", lambda r: r.take_eeprom_data(), xerv.NotSupported, None),
    ("xerv1", lambda r: r.read_card(mode="C"), xerv.NotSupported, None),
    ("xerv1", lambda r: r.write_card("A", mode="A"), xerv.NotSupported, None),
    ("xerv1", lambda r: r.eject("F0"), xerv.NotSupported, None),
    ("xerv1", lambda r: r.reader_status("C"), xerv.NotSupported, None),
    ("xerv1", lambda r: r.check_line("123"), xerv.BadArgument, 901),
    ("xerv1", lambda r: r.write_ntt(bytes(256)), xerv.BadArgument, 901),
    ("xerv1", lambda r: r.write_ntt("text"), xerv.BadArgument, 900),
    ("xerv1", lambda r: r.ic_activate(), xerv.NotSupported, None),
    ("xerv1", lambda r: r.set_output_ports("010110"), xerv.NotSupported, None),
    ("xerv1", lambda r: r.setting("SJ1"), xerv.BadArgument, 902),
]


def test_bad_input_is_refused_before_anything_is_sent(sim, reader):
    for protocols, call, error, code in BAD_CALLS:
        if protocols not in ("both", sim.protocol):
            continue
        with pytest.raises(error) as caught:
            call(reader)
        assert caught.value.code == code, caught.value
        assert str(caught.value).startswith("COM3: ") and caught.value.port == "COM3"
    assert sim.frames() == []


@pytest.mark.parametrize("port, code", [("", 901), ("1234", 901), ("3a", 902), (3.0, 900),
                                        ("COM", 901), (-1, 902)])
def test_bad_ports_and_protocols_are_refused(port, code):
    with pytest.raises(xerv.BadArgument) as caught:
        xerv.Reader(port)
    assert caught.value.code == code
    with pytest.raises(xerv.BadArgument):
        xerv.Reader(1, "xerv2")


def test_a_missing_library_is_named_with_where_it_was_looked_for(tmp_path):
    program = "import xerv\ntry:\n    xerv.Reader(3)\nexcept xerv.LibraryNotFound as e:\n    print(e)\n"
    env = dict(os.environ, XERV_LIBRARY_DIR=str(tmp_path))
    run = subprocess.run([sys.executable, "-c", program], env=env, capture_output=True,
                         text=True, timeout=60)
    assert f"{tmp_path}/libxerv3com.so.1: no such file" in run.stdout
    assert "XERV_LIBRARY_DIR" in run.stdout
