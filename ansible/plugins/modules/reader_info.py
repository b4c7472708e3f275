#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2025 KVX reader software team. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: reader_info
short_description: Read a KVX card reader's settings, firmware and protocol
version_added: 1.0.0
description:
  - Reads from one KVX card reader, on the managed host, everything that C(xervctl info) reads
    (the setup tool's "Get all"), and returns it.
  - Changes nothing; only queries go to the reader. Works in check mode.
  - Runs C(xervctl --json) under the C locale; C(xervctl) must be installed on the managed host
    (the Debian package C(xervctl)).
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
notes:
  - The port is opened exclusively while the module runs; a port that another program holds
    fails the task, naming that program where it can be found.
extends_documentation_fragment:
  - kvx.reader.reader
seealso:
  - module: kvx.reader.reader_profile
author:
  - KVX reader software team (@kvx)
"""

EXAMPLES = r"""
- name: Read the reader on COM3
  kvx.reader.reader_info:
    port: "3"
  register: reader

- name: Show its firmware and buzzer volume
  ansible.builtin.debug:
    msg: "{{ reader.firmware_version }} ({{ reader.firmware_date }}), volume {{ reader.settings.SV.value }}"

- name: An older reader under XERV1, with xervctl from elsewhere
  kvx.reader.reader_info:
    port: "1"
    protocol: xerv1
    xervctl: /opt/kvx/bin/xervctl
"""

RETURN = r"""
protocol:
  description: The protocol the reader was read in.
  returned: success
  type: str
  sample: xerv3
firmware_version:
  description: The firmware version, as the reader answered it.
  returned: success
  type: str
  sample: XSIM3 1.00
firmware_date:
  description: The firmware date, as the reader answered it.
  returned: success
  type: str
  sample: "240601"
settings:
  description:
    - Each setting the reader has, by its command letters (C(SS), C(SJ2), ...).
    - C(value) is the raw value as the reader answered its query (the value a profile and
      C(kvx.reader.reader_profile) take); C(meaning) says it in words.
  returned: success
  type: dict
  sample: {"SS": {"value": "0", "meaning": "shutter: closed while idle"},
           "SV": {"value": "2", "meaning": "buzzer volume: medium"}}
dip_switches:
  description: The DIP switches, raw and in words.
  returned: when the reader answered them
  type: dict
  sample: {"value": "00011000", "meaning": "shutter, writes cards"}
track_arrangement:
  description: The track arrangement (XERV3), raw and in words.
  returned: when the reader answered it
  type: dict
track_formats:
  description: The track formats (XERV3), raw and in words.
  returned: when the reader answered them
  type: dict
ansible_facts:
  description: The same, as the fact C(kvx_reader).
  returned: success
  type: dict
  contains:
    kvx_reader:
      description: C(port), C(protocol), C(firmware_version), C(firmware_date), C(settings).
      type: dict
rc:
  description: xervctl's exit status (on failure).
  returned: failure
  type: int
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kvx.reader.plugins.module_utils.xervctl import (
    ALIASES, COMMON_ARGS, Xervctl)

SETTING_LETTERS = frozenset(ALIASES.values())
EXTRAS = ("dip_switches", "track_arrangement", "track_formats")


def main():
    module = AnsibleModule(argument_spec=dict(COMMON_ARGS), supports_check_mode=True)
    ctl = Xervctl(module)
    rc, doc, err = ctl.run(["info"])
    if rc != 0 or not isinstance(doc, dict):
        ctl.fail("info", rc, err or "no JSON document on standard output")
    settings = {}
    for key, item in doc.items():
        if key in SETTING_LETTERS and isinstance(item, dict):
            settings[key] = dict(value=item.get("value"), meaning=item.get("meaning"))
    result = dict(
        changed=False,
        protocol=doc.get("protocol", ctl.protocol),
        firmware_version=doc.get("firmware_version"),
        firmware_date=doc.get("firmware_date"),
        settings=settings,
    )
    for key in EXTRAS:
        if isinstance(doc.get(key), dict):
            result[key] = doc[key]
    facts = dict(port=ctl.port, protocol=result["protocol"],
                 firmware_version=result["firmware_version"],
                 firmware_date=result["firmware_date"], settings=settings)
    module.exit_json(ansible_facts=dict(kvx_reader=facts), **result)


if __name__ == "__main__":
    main()
