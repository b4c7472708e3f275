# -*- coding: utf-8 -*-
# Copyright 2025 KVX reader software team. All rights reserved.
"""Running xervctl for the kvx.reader modules.

xervctl is run with --json and --quiet under the C locale, so that its output and its messages
read the same on every kiosk; its exit status is turned into words, and a settings mapping from
the inventory into the profile text that xervctl reads from standard input. What each setting
means, and which values a reader takes, stays in xervctl.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import re

# xervctl's exit statuses (its manual page, EXIT STATUS).
EXIT_STATUS = {
    0: "done",
    1: "the reader differs from the profile",
    64: "bad usage: nothing was sent",
    65: "a profile this xervctl cannot take, or one with a setting this reader has not: "
        "nothing was set",
    66: "a file that cannot be read",
    69: "the port cannot be opened",
    73: "a file that cannot be written",
    74: "the line failed",
    75: "no answer in time",
    76: "the reader refused a command or answered something unreadable",
    130: "interrupted",
}

# Each setting's readable alias and its command letters, as xervctl get and set take them.
ALIASES = {
    "card-end": "SH", "shutter": "SS", "power": "SP", "write-mode": "SM", "retry": "SY",
    "buzzer": "SB", "led": "SL", "prompt-timing": "SG", "volume": "SV", "event-data": "SE",
    "line": "SR", "frame-format": "SN", "range1": "SJ1", "range2": "SJ2", "range3": "SJ3",
    "range4": "SJ4",
}

# A value goes into one line of the profile as it is: no blanks, no comment marks, no quotes.
_VALUE = re.compile(r"^[!-~]+$")
_LINK_LOST = (-1, 903, 904, 905)

COMMON_ARGS = dict(
    port=dict(type="str", required=True),
    protocol=dict(type="str", default="xerv3", choices=["xerv3", "xerv1"]),
    xervctl=dict(type="path"),
    line=dict(type="str"),
    format=dict(type="str"),
)


def exit_text(rc):
    """What an exit status of xervctl means, in words."""
    return EXIT_STATUS.get(rc, "exit status %d" % rc)


def outcome_of(entry):
    """How a setting of apply's not_set list ended: refused, no answer or not reached.

    xervctl says it as "outcome"; older ones give only the result code in "error".
    """
    if entry.get("outcome"):
        return entry["outcome"]
    code = entry.get("error")
    if code is None:
        return "not reached"
    return "no answer" if code in _LINK_LOST else "refused"


def setting_letters(name):
    """The command letters of a setting named by its letters (any case) or its alias."""
    text = str(name).strip()
    if text.lower() in ALIASES:
        return ALIASES[text.lower()]
    return text.upper()


def profile_from_settings(settings, protocol):
    """A profile's text for a settings mapping, and the problem with it (None when there is none).

    Each key is a setting's command letters or alias, each value the raw value as the reader
    answers its query. xervctl checks the rest (unknown settings, values its Set would refuse).
    """
    lines = []
    seen = {}
    for name, value in settings.items():
        letters = setting_letters(name)
        if isinstance(value, bool) or value is None or isinstance(value, (dict, list, float)):
            return None, ("settings.%s: give the value as the reader answers it, as a string "
                          "(e.g. \"1\", \"0FF\"), not %r" % (name, value))
        text = str(value)
        if not _VALUE.match(text) or ";" in text or "#" in text or '"' in text:
            return None, "settings.%s: %r is no setting value" % (name, text)
        if letters in seen:
            return None, "settings.%s and settings.%s are the same setting %s" % (
                seen[letters], name, letters)
        seen[letters] = name
        lines.append("%s = %s" % (letters, text))
    if not lines:
        return None, "settings: name at least one setting"
    head = "[reader]\nformat = 1\nprotocol = %s\n\n[settings]\n" % protocol
    return head + "\n".join(lines) + "\n", None


class Xervctl(object):
    """xervctl for one reader: the module's port, protocol and program."""

    def __init__(self, module):
        self.module = module
        params = module.params
        self.path = params.get("xervctl") or module.get_bin_path("xervctl", required=True)
        self.port = str(params["port"])
        self.protocol = params["protocol"]
        self.line = params.get("line")
        self.format = params.get("format")

    def run(self, args, data=None):
        """Runs xervctl ARGS: (exit status, the JSON document or None, standard error)."""
        command = [self.path, "-p", self.port, "--protocol", self.protocol, "--json", "-q"]
        if self.line:
            command += ["--line", self.line]
        if self.format:
            command += ["--format", self.format]
        command += list(args)
        rc, out, err = self.module.run_command(
            command, data=data, binary_data=True,
            environ_update=dict(LC_ALL="C", LANG="C", LANGUAGE=""))
        doc = None
        if out.strip():
            try:
                doc = json.loads(out)
            except ValueError:
                doc = None
        return rc, doc, err.strip()

    def fail(self, what, rc, err, **extra):
        """Fails the task with xervctl's message and exit status."""
        lines = [line[len("xervctl: "):] if line.startswith("xervctl: ") else line
                 for line in err.splitlines() if line.strip()]
        message = "; ".join(lines) or "no message"
        self.module.fail_json(
            msg="xervctl %s on COM%s: %s (exit %d: %s)" % (what, self.port, message, rc,
                                                          exit_text(rc)),
            rc=rc, stderr=err, **extra)
