"""The first program of docs/python.md runs as written against the virtual reader."""

from __future__ import annotations

import re
import subprocess
import sys
import textwrap

import pytest

import xerv
from conftest import ROOT, start_sim


def test_the_first_program_of_the_guide(tmp_path, monkeypatch):
    guide = (ROOT / "docs" / "python.md").read_text()
    program = re.search(r"```python\n(.*?)```", guide, re.S).group(1)
    printed = re.search(r"It prints:\n\n```\n(.*?)```", guide, re.S).group(1)
    sim = start_sim("xerv3", tmp_path, monkeypatch, "--auto-card", "1")
    try:
        run = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True,
                             timeout=60)
    finally:
        sim.stop()
    assert run.returncode == 0, run.stderr
    assert run.stdout == printed


def _indented_example(text: str, after: str) -> str:
    """The first indented block of example code after the line `after`."""
    block = re.search(re.escape(after) + r"\n\n((?:    .*\n|\n)+)", text).group(1)
    return textwrap.dedent(block)


@pytest.mark.parametrize("where", ["README.md", "xerv/__init__.py"])
def test_the_short_examples_print_the_card_tracks(where, tmp_path, monkeypatch):
    if where == "README.md":
        program = _indented_example((ROOT / "README.md").read_text(), "## Python")
    else:
        program = _indented_example(xerv.__doc__, "libxerv3com and libxerv1.")
    sim = start_sim("xerv3", tmp_path, monkeypatch, "--auto-card", "1")
    try:
        run = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True,
                             timeout=60)
    finally:
        sim.stop()
    assert run.returncode == 0, run.stderr
    assert "4000123412341234=25121010000000000" in run.stdout, (program, run.stdout)


def test_help_shows_the_docstrings():
    text = __import__("pydoc").render_doc(xerv.Reader, renderer=__import__("pydoc").plaintext)
    for words in ("cards(self, timeout", "Yields each card as it is swiped", "version(self)",
                  "ReaderInUse", "set_setting(self, name: str, value: str) -> Optional[str]"):
        assert words in text
