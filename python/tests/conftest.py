"""The virtual reader for the tests: xerv-sim on a pseudo-terminal in a port folder of the test's
own, driven through its control lines."""

from __future__ import annotations

import os
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Iterator, List

import pytest

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("XERV_BUILD_DIR", ROOT / "build" / "asan"))
SIM = Path(os.environ.get("XERV_SIM", BUILD / "sim" / "xerv-sim"))
os.environ.setdefault("XERV_LIBRARY_DIR", str(BUILD))

# The libraries' one-port lock lives in $XDG_RUNTIME_DIR: this test process gets its own, so that
# other test processes on the machine never hold it.
_RUNTIME = tempfile.mkdtemp(prefix="xerv-pytest-run-")
os.environ["XDG_RUNTIME_DIR"] = _RUNTIME

import xerv  # noqa: E402  (after the environment above)

COM = 3


class Sim:
    """A running xerv-sim; control() runs one of its control lines and returns what it printed."""

    def __init__(self, protocol: str, folder: Path, *options: str, com: int = COM) -> None:
        self.protocol = protocol
        self.com = com
        self.folder = folder
        self.link = folder / f"COM{com}"
        self._log = open(folder.parent / f"sim-COM{com}-stderr.log", "w")
        self.process = subprocess.Popen(
            [str(SIM), "--protocol", protocol, "--com", str(com), "--dir", str(folder), *options],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log, text=True, bufsize=1)
        deadline = time.monotonic() + 10
        while not self.link.exists():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"xerv-sim made no {self.link}")
            time.sleep(0.01)
        assert self.process.stdout is not None
        self.banner = self.process.stdout.readline()  # "xerv-sim: XERV3 reader on ..."

    def control(self, line: str) -> List[str]:
        """Runs a control line; returns once the reader has taken it."""
        assert self.process.stdin is not None and self.process.stdout is not None
        self.process.stdin.write(line + "\nshow state\n")
        self.process.stdin.flush()
        printed: List[str] = []
        while True:
            text = self.process.stdout.readline()
            if not text:
                raise RuntimeError(f"xerv-sim ended on {line!r}")
            if text.startswith("link "):
                break
            printed.append(text.rstrip("\n"))
        self.last_state = [text.rstrip("\n")]
        while not self.last_state[-1].startswith("reports"):
            self.last_state.append(self.process.stdout.readline().rstrip("\n"))
        return printed

    def state(self, field: str) -> str:
        """A field of the reader's state ("protocol", "model", "eeprom", ...)."""
        self.control("")
        for line in self.last_state:
            if line.split(maxsplit=1)[0] == field:
                return line.split(maxsplit=1)[1].strip()
        raise KeyError(field)

    def frames(self) -> List[str]:
        """The host frames the reader received so far, one line each."""
        return [f for f in self.control("show frames") if f.strip()]

    def sent(self) -> List[str]:
        """The texts of the host's command frames, without framing."""
        return [f.split("<STX>", 1)[1].split("<ETX>", 1)[0] for f in self.frames()
                if "<STX>" in f]

    def stop(self) -> None:
        if self.process.poll() is None:
            try:
                assert self.process.stdin is not None
                self.process.stdin.write("quit\n")
                self.process.stdin.close()
                self.process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self._log.close()


def start_sim(protocol: str, tmp_path: Path, monkeypatch: pytest.MonkeyPatch,
              *options: str) -> Sim:
    if not SIM.exists():
        pytest.fail(f"no virtual reader at {SIM}: build xerv-sim or set XERV_SIM")
    folder = tmp_path / "ports"
    folder.mkdir()
    monkeypatch.setenv("XERV_COM_DIR", str(folder))
    return Sim(protocol, folder, *options)


@pytest.fixture(params=["xerv3", "xerv1"])
def protocol(request: pytest.FixtureRequest) -> str:
    return request.param


@pytest.fixture
def sim(protocol: str, tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[Sim]:
    reader = start_sim(protocol, tmp_path, monkeypatch)
    yield reader
    reader.stop()


@pytest.fixture
def reader(sim: Sim) -> Iterator[xerv.Reader]:
    with xerv.Reader(COM, sim.protocol) as opened:
        yield opened


@pytest.fixture
def sim3(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[Sim]:
    reader = start_sim("xerv3", tmp_path, monkeypatch)
    yield reader
    reader.stop()


@pytest.fixture
def reader3(sim3: Sim) -> Iterator[xerv.Reader]:
    with xerv.Reader(COM, "xerv3") as opened:
        yield opened


@pytest.fixture
def sim1(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[Sim]:
    reader = start_sim("xerv1", tmp_path, monkeypatch)
    yield reader
    reader.stop()


@pytest.fixture
def reader1(sim1: Sim) -> Iterator[xerv.Reader]:
    with xerv.Reader(COM, "xerv1") as opened:
        yield opened


def pytest_report_header() -> str:
    return f"xerv from {Path(xerv.__file__).parent}; libraries from {os.environ['XERV_LIBRARY_DIR']}"
