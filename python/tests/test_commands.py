"""Every command method against the virtual reader, under both protocols: what goes on the wire
and what comes back."""

from __future__ import annotations

import subprocess

import pytest

import xerv
from xerv import _library
from conftest import BUILD


@pytest.mark.parametrize("protocol, soname, folder",
                         [("xerv3", "libxerv3com.so.1", "xerv3com"),
                          ("xerv1", "libxerv1.so.1", "xerv1")])
def test_every_export_of_each_library_is_bound(protocol, soname, folder):
    symbols = subprocess.run(["nm", "-D", "--defined-only", str(BUILD / folder / soname)],
                             check=True, capture_output=True, text=True).stdout.split("\n")
    exports = {line.split()[2] for line in symbols if len(line.split()) == 3
               and line.split()[1] == "T"}
    assert exports == set(_library.EXPORTS[protocol])


def test_reader_queries(sim, reader):
    three = sim.protocol == "xerv3"
    version = reader.version()
    assert (version.program, version.date) == ("XSIM3 1.00" if three else "XSIM1 1.00", "240601")
    assert str(version) == version.program + " (240601)"
    sim.control('version "MY READER 991231"')
    assert reader.version() == xerv.Version("MY READER", "991231", "MY READER 991231")
    sim.control("dip 10100101")
    assert reader.dip_switches() == "10100101"
    assert reader.reader_status() == ("000000000000" if three else "000")
    sim.control("card ABC")
    assert reader.reader_status()[0] == "1"  # a presented card waits
    assert reader.run_test() == "000000000000"
    assert reader.run_test("2") == "000000000000"
    if three:
        assert reader.reader_status("I") == "100000000000"
    assert sim.sent() == (["VR", "VR", "PT0", "PSC", "PSC", "PT", "PT2", "PSI"] if three else
                         ["VR", "VR", "k0", "=", "=", "k", "k2"])


def test_reader_commands(sim, reader):
    reader.select_write_mode(1)
    reader.prohibit_operation()
    reader.clean("1")
    reader.set_connection_model(101)
    reader.reset()
    if sim.protocol == "xerv3":
        reader.eject("F1")
        reader.set_output_ports([False, True, False, True, True, False])
        expected = ["PM1", "PP", "PW1", "ST", "PR", "PEF1", "PO010110"]
    else:
        reader.eject()
        reader.eject(second=True)
        reader.check_line("ABCDEFGHIJ")
        reader.set_connection_model(100)
        reader.write_ntt(b"\x01NTT\x00DATA")
        expected = ["61", "0", "a1", "j", "<", ";", ">", ":ABCDEFGHIJ", "j", "3\\x01NTT.DATA"]
    frames = sim.sent()
    assert frames[:len(expected) - 1] == expected[:-1]
    if sim.protocol == "xerv1":
        assert frames[-1].startswith("3") and "NTT" in frames[-1] and "DATA" in frames[-1]
    reader.switch_protocol()
    assert sim.state("protocol") == ("XERV1" if sim.protocol == "xerv3" else "XERV3")


# A new value for every setting, as the virtual reader takes it, and what it answers after.
SETTINGS = {
    "xerv3": [("SH", "RR1S12", "RR1S12"), ("SH", "FF0", "FF0"), ("SE", "A", "A"),
              ("SP", "1RF", "1RF"), ("SL", "01234", "01234"), ("SB", "04321", "04321"),
              ("SR", "0210135", "0210135"), ("SN", "1410", "1410000000"),
              ("SJ1", "0140", "10140"), ("SJ3", "30A0B", "30A0B"), ("SM", "2", "2"),
              ("SS", "1", "1"), ("SY", "5", "5"), ("SV", "3", "3"), ("SG", "1", "1")],
    "xerv1": [("e", "1", "1FF"), ("SP", "0FF", "0FF"), ("j", "010", "0100"), ("b", "3", "3"),
              ("SV", "1", "1"), ("c", "2", "2"), ("h", "1", "1"), ("SS", "0", "0"),
              ("o", "1", "1"), ("g", "0210135", "0210135"), ("f", "1410", "1410000000")],
}


def test_every_setting_is_queried_and_set(sim, reader):
    for name in reader.setting_names():
        assert reader.setting(name), name
    for name, value, answer in SETTINGS[sim.protocol]:
        assert reader.set_setting(name, value) == answer, name
        assert reader.setting(name) == answer, name


def test_settings_answered_with_ack_give_none(protocol, tmp_path, monkeypatch):
    from conftest import COM, start_sim
    sim = start_sim(protocol, tmp_path, monkeypatch, "--ack-sets")
    try:
        with xerv.Reader(COM, protocol) as reader:
            assert reader.set_setting("SS", "1") is None
            assert reader.setting("SS") == "1"
    finally:
        sim.stop()


def test_eeprom(sim, reader):
    reader.eeprom_open()
    assert reader.eeprom_read("08") == b"\x03"
    assert reader.eeprom_read("0*") == bytes([2] + [0] * 7 + [3] + [0] * 7)
    everything = reader.eeprom_read("**")
    assert len(everything) == 128 and everything[0x10] == 4
    reader.eeprom_enable()
    reader.eeprom_write("7A", b"\xab")
    reader.eeprom_write("6*", bytes(range(16)))
    assert reader.eeprom_read("7A") == b"\xab"
    assert reader.eeprom_read("6*") == bytes(range(16))
    reader.eeprom_disable()
    with pytest.raises(xerv.Refused):
        reader.eeprom_write("7A", b"\x00")
    reader.eeprom_close()
    with pytest.raises(xerv.Refused):
        reader.eeprom_read("7A")
    if sim.protocol == "xerv1":
        assert reader.take_eeprom_data() is None


def test_ic_card(sim3, reader3):
    reader3.ic_prepare()
    sim3.control("ic 3B6500002063CB6600 6A82")
    assert reader3.ic_activate() == bytes.fromhex("3B6500002063CB6600")
    assert reader3.ic_send(bytes.fromhex("00A4040007")) == bytes.fromhex("6A82")
    assert reader3.ic_send(b"\x00") == bytes.fromhex("6A82")
    assert reader3.ic_activate(emv=True) == bytes.fromhex("3B6500002063CB6600")
    assert reader3.ic_send(bytes.fromhex("0084000008"), emv=True) == bytes.fromhex("6A82")
    assert reader3.ic_send(b"", emv=True) == bytes.fromhex("6A82")
    reader3.ic_deactivate()
    assert sim3.sent()[:2] == ["IU", "IN"]
    assert sim3.sent()[-1] == "IE"


def test_pc_side_of_the_line(sim, reader):
    assert reader.cts() is False and reader.dsr() is False  # a pseudo-terminal has none
    reader.set_rts(True)
    reader.set_rts(False)
    bits = 8 if sim.protocol == "xerv3" else 7
    reader.set_line_settings(xerv.LineSettings(9600, bits, "even", 1))
    reader.set_frame_format(xerv.FrameFormat())
    assert reader.version()
    assert reader.report_status() == xerv.ReportStatus.NONE
    assert reader.take_events() == () and reader.take_errors() == ()
    assert reader.take_card() is None


def test_line_and_frame_format_given_at_open(sim):
    bits = 8 if sim.protocol == "xerv3" else 7
    with xerv.Reader(f"COM{sim.com}", sim.protocol, line=xerv.LineSettings(data_bits=bits),
                     frame_format=xerv.FrameFormat(bcc="binary")) as reader:
        assert reader.version()


# The variants of the card commands and what each sends under a connection model:
# (protocol, model, call, text on the wire).
VARIANTS = [
    ("xerv3", 101, lambda r: r.read_card(), "CRC"),
    ("xerv3", 101, lambda r: r.read_card([2], mode="F"), "CRF010"),
    ("xerv3", 101, lambda r: r.read_card(mode="A", param="01"), "CRA01"),
    ("xerv3", 101, lambda r: r.read_card(mode="A", param="01", position="123"), "CRA01123"),
    ("xerv3", 101, lambda r: r.write_card("T1", "T2", "T3", mode="B"), "CWBT1<US>T2<US>T3"),
    ("xerv3", 101, lambda r: r.write_card(None, b"22", None, mode="K", position="12"),
     "CWK12<US>22<US>"),
    ("xerv3", 102, lambda r: r.write_card("T1", mode="L", position=""), "CWLT1<US><US>"),
    ("xerv3", 101, lambda r: r.eject("S9"), "PES9"),
    ("xerv1", 101, lambda r: r.read_card(), "1"),
    ("xerv1", 101, lambda r: r.read_card(hold=True), "2"),
    ("xerv1", 0, lambda r: r.read_card([1], hold=True), "21"),
    ("xerv1", 1, lambda r: r.read_card([3, 2]), "123"),
    ("xerv1", 101, lambda r: r.write_card("T1", "T2", "T3"), "3T1<US>T2<US>T3"),
    ("xerv1", 101, lambda r: r.write_card(None, "T2", hold=True), "4<US>T2<US>"),
    ("xerv1", 100, lambda r: r.write_ntt(b"AB", eight_bit=True), "3AB"),
    ("xerv1", 100, lambda r: r.write_ntt(b"AB", hold=True), "4AB"),
    ("xerv1", 100, lambda r: r.write_ntt(b"AB", eight_bit=True, hold=True), "4AB"),
]


def test_card_command_variants(sim, reader):
    for protocol, model, call, text in VARIANTS:
        if protocol == sim.protocol:
            reader.set_connection_model(model)
            call(reader)
            # Each command waits for its card: take it back before the next one.
            reader.prohibit_operation()
            assert sim.sent()[-2] == text
