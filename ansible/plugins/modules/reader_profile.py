#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2025 KVX reader software team. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: reader_profile
short_description: Make a KVX card reader hold a profile
version_added: 1.0.0
description:
  - Compares one KVX card reader with a profile and sets only the settings that differ, resets
    the reader once so that it takes them up, and reads every setting of the profile back, as
    C(xervctl apply) does.
  - The profile is a file on the managed host (as C(xervctl save) writes it), or the settings
    themselves as a mapping, so that group_vars can hold a fleet's profile.
  - In check mode the reader is read and compared only (nothing but queries goes to the reader)
    and the task says what it would change.
  - A bad profile, a setting the reader refuses, a reader that falls silent half-way, and a port
    that is missing or held by another program each fail the task, with xervctl's message, its
    exit status and what was set before the failure. No task reports success for a reader that
    does not hold the profile.
  - Runs C(xervctl --json) under the C locale; C(xervctl) must be installed on the managed host.
options:
  profile:
    description:
      - The path of a profile file on the managed host, as C(xervctl save) writes it, of the
        protocol the reader speaks now (C(protocol)).
      - Exactly one of C(profile) and C(settings) is given.
    type: path
  settings:
    description:
      - The settings the reader must hold, by command letters (C(SS), C(SJ2)) or alias
        (C(shutter), C(range2)), each with its raw value as the reader answers its query and as
        a profile holds it, for example C(SV) with C("3") or C(range2) with C("20A80").
      - Quote the values, so that YAML keeps them as text (C(0FF) and C(010) stay as written).
      - Only the settings named are compared and set; the others are left as they are.
      - xervctl checks each value as the setting's Set would, before anything is sent.
    type: dict
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
notes:
  - The line settings (C(SR)) and the frame format (C(SN)) are set last, and xervctl follows the
    reader on its own side for the read-back. From then on the reader talks only on its new line
    and format, so every later task for it must give C(line) and C(format) to match; keep them at
    the reader's defaults across a fleet where you can.
extends_documentation_fragment:
  - kvx.reader.reader
seealso:
  - module: kvx.reader.reader_info
author:
  - KVX reader software team (@kvx)
"""

EXAMPLES = r"""
- name: Every kiosk's reader holds the fleet's settings (from group_vars)
  kvx.reader.reader_profile:
    port: "3"
    settings:
      shutter: "1"
      SV: "3"
      SJ2: "20A80"

- name: A reader holds a profile saved from a reference reader
  kvx.reader.reader_profile:
    port: "{{ reader_com }}"
    profile: /etc/kvx/kiosk.ini
  register: applied

- name: Say which settings were set
  ansible.builtin.debug:
    msg: "set {{ applied.set | join(' ') or 'nothing' }}"
"""

RETURN = r"""
changed:
  description: True when a setting was set (in check mode, when one would be).
  returned: always
  type: bool
differences:
  description:
    - The settings where the reader differed from the profile, before anything was set.
  returned: when the reader was read
  type: list
  elements: dict
  contains:
    setting:
      description: The setting's command letters.
      type: str
    reader:
      description: The reader's value.
      type: str
    file:
      description: The profile's value.
      type: str
    meaning:
      description: What the profile's value means.
      type: str
diff:
  description:
    - C(before) and C(after) of the settings that differ, one C(LETTERS = value) line each; each
      line of C(after) also says what the value means.
  returned: when the reader was read
  type: dict
set:
  description: The command letters set, and proved by the read-back.
  returned: when the reader was read
  type: list
  elements: str
  sample: ["SS", "SV"]
not_set:
  description:
    - The settings that differ but were not set, each with C(setting), C(error) (the result
      code; null when it was not reached), C(message) and C(outcome) (C(refused), C(no answer)
      or C(not reached)).
  returned: when the reader was read
  type: list
  elements: dict
refused:
  description: The settings the reader refused, command letters to the reader's result code.
  returned: when the reader was read
  type: dict
  sample: {"SV": 3}
reset:
  description: Whether the reader was reset to take the settings up.
  returned: when a setting was set
  type: bool
rc:
  description: xervctl's exit status.
  returned: failure
  type: int
stderr:
  description: xervctl's messages (on failure).
  returned: failure
  type: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kvx.reader.plugins.module_utils.xervctl import (
    COMMON_ARGS, Xervctl, outcome_of, profile_from_settings)


def diff_of(differences, port, source):
    """--diff's before (the reader's values) and after (the profile's, with what each means)."""
    before = "".join("%s = %s\n" % (d["setting"], d.get("reader")) for d in differences)
    after = "".join("%-15s ; %s\n" % ("%s = %s" % (d["setting"], d.get("file")), d.get("meaning"))
                    for d in differences)
    return dict(before=before, after=after, before_header="the reader on COM%s" % port,
                after_header=source)


def outcome(doc, port, source, check_mode):
    """The task's result from apply's JSON document."""
    differences = doc.get("differences") or []
    not_set = []
    refused = {}
    for entry in doc.get("not_set") or []:
        entry = dict(entry)
        entry["outcome"] = outcome_of(entry)
        if entry["outcome"] == "refused":
            refused[entry["setting"]] = entry.get("error")
        not_set.append(entry)
    done = list(doc.get("set") or [])
    result = dict(
        differences=differences,
        diff=diff_of(differences, port, source),
        set=done,
        not_set=not_set,
        refused=refused,
        changed=bool(differences) if check_mode else bool(done),
    )
    if "reset" in doc:
        result["reset"] = doc["reset"]
    if "read_back" in doc:
        result["read_back"] = doc["read_back"]
    return result


def main():
    args = dict(COMMON_ARGS)
    args.update(profile=dict(type="path"), settings=dict(type="dict"))
    module = AnsibleModule(
        argument_spec=args,
        mutually_exclusive=[("profile", "settings")],
        required_one_of=[("profile", "settings")],
        supports_check_mode=True,
    )
    ctl = Xervctl(module)
    data = None
    source = module.params["profile"]
    if module.params["settings"] is not None:
        data, problem = profile_from_settings(module.params["settings"], ctl.protocol)
        if problem:
            module.fail_json(msg=problem, rc=65, set=[], changed=False)
        source = "-"
    command = ["apply", source]
    if module.check_mode:
        command.append("--dry-run")
    rc, doc, err = ctl.run(command, data=data)
    doc = doc if isinstance(doc, dict) else {}
    shown = "the settings given" if data is not None else source
    result = outcome(doc, ctl.port, shown, module.check_mode)
    if rc == 0 or (module.check_mode and rc == 1):
        if module.check_mode and result["changed"]:
            result["msg"] = "would set %s" % " ".join(d["setting"] for d in result["differences"])
        elif result["set"]:
            result["msg"] = "set %s, reset, read back as set" % " ".join(result["set"])
        else:
            result["msg"] = "the reader holds the profile"
        module.exit_json(**result)
    what = "apply --dry-run" if module.check_mode else "apply"
    ctl.fail(what, rc, err, **result)


if __name__ == "__main__":
    main()
