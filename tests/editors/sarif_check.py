"""Checks the SARIF logs of orvane against the SARIF 2.1.0 schema and against
the text explanations of the same run.

    python3 sarif_check.py SCHEMA CASE_DIR...

Each CASE_DIR holds `name` (the input as named on the command line, empty
when none), the input file itself, `text.err` (standard error with -explain),
`sarif.err` (with -explain=sarif) and, where the case says where the file is,
`uri` (the expected artifact URI, then "relative" or "absolute"). Every
explanation of the text, in order, must be in the log in the same order (a
result, then its related locations) with the same level, text, line, column
in characters and byte of the file.
"""

import json
import os
import re
import sys

import jsonschema

PLACED = re.compile(r"^(.*):(\d+):(\d+): (error|warning|note): (.*)$")
WHOLE = re.compile(r"^(.*): (error|warning|note): (.*)$")
GENERAL = re.compile(r"^(error|warning|note): (.*)$")


def text_explanations(lines, name):
    """(level, line, column in bytes, text) of each explanation, None where it has none."""
    found = []
    for line in lines:
        m = PLACED.match(line)
        if m and m.group(1) == name:
            found.append((m.group(4), int(m.group(2)), int(m.group(3)), m.group(5)))
            continue
        m = GENERAL.match(line)
        if m:
            found.append((m.group(1), None, None, m.group(2)))
            continue
        m = WHOLE.match(line)
        if m and not line.startswith(" "):
            found.append((m.group(2), None, None, m.group(3)))
    return found


def characters_and_byte(data, line, column):
    """The column in characters, and the byte of the file, of byte column `column` of `line`."""
    start = 0
    for _ in range(line - 1):
        start = data.index(b"\n", start) + 1
    # Text mode delivers CR LF as LF; the columns count what it delivers.
    end = data.find(b"\n", start)
    delivered = data[start : end if end >= 0 else len(data)]
    before = delivered[: column - 1]
    # Each byte that is no part of a UTF-8 character is one character.
    characters = len(before.decode("utf-8", errors="surrogateescape")) + 1
    return characters, start + column - 1


def sarif_explanations(log, data):
    run = log["runs"][0]
    assert run["columnKind"] == "unicodeCodePoints", run.get("columnKind")
    rules = run["tool"]["driver"]["rules"]
    ids = [rule["id"] for rule in rules]
    assert len(ids) == len(set(ids)), f"a rule twice: {ids}"
    found = []

    def place(location):
        physical = location["physicalLocation"]
        region = physical.get("region")
        if region is None or "startLine" not in region:
            return None, None, physical
        return (region["startLine"], region["startColumn"], region["byteOffset"]), None, physical

    for result in run["results"]:
        assert ids[result["ruleIndex"]] == result["ruleId"], result
        # Made without a cause (Diagnostics::CauseScope): its rule would change with its words.
        assert result["ruleId"] != "explanation", f"an explanation without a cause: {result['message']['text']}"
        locations = result.get("locations", [])
        where = place(locations[0])[0] if locations else None
        found.append((result["level"], where, result["message"]["text"], locations))
        for related in result.get("relatedLocations", []):
            found.append(("note", place(related)[0], related["message"]["text"], [related]))
    return found


def check(case, validator):
    name = open(os.path.join(case, "name"), encoding="utf-8", errors="surrogateescape").read()
    data = open(os.path.join(case, name), "rb").read() if name and os.path.isfile(os.path.join(case, name)) else b""
    with open(os.path.join(case, "text.err"), encoding="utf-8", errors="surrogateescape") as f:
        text = text_explanations(f.read().split("\n"), name)
    with open(os.path.join(case, "sarif.err"), "rb") as f:
        log = json.loads(f.read().decode("utf-8"))
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    if errors:
        return [f"not valid SARIF 2.1.0: {errors[0].message} at {list(errors[0].path)}"]
    sarif = sarif_explanations(log, data)
    faults = []
    if len(text) != len(sarif):
        faults.append(f"{len(text)} explanations in the text, {len(sarif)} in the log")
    for (level, line, column, words), (s_level, s_place, s_words, s_locations) in zip(text, sarif):
        want = None if line is None else characters_and_byte(data, line, column)
        got = None if s_place is None else (s_place[1], s_place[2])
        if level != s_level or words.encode("utf-8", "surrogateescape").decode("utf-8", "replace") != s_words:
            faults.append(f"text {level}: {words!r}, log {s_level}: {s_words!r}")
        if line is not None and (s_place is None or s_place[0] != line or got != want):
            faults.append(f"{level} at {line}:{column} (character, byte {want}), log at {s_place}")
        if line is None and s_place is not None:
            faults.append(f"{level} without a place in the text, at {s_place} in the log")
    uri_file = os.path.join(case, "uri")
    if os.path.exists(uri_file):
        uri, kind = open(uri_file, encoding="utf-8").read().split()
        for _, _, _, locations in sarif:
            for location in locations:
                artifact = location["physicalLocation"]["artifactLocation"]
                base = artifact.get("uriBaseId")
                if artifact["uri"] != uri or (base == "%SRCROOT%") != (kind == "relative"):
                    faults.append(f"artifact {artifact}, expected {uri} ({kind})")
    return faults


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.validators.validator_for(schema)(schema)
    failures = 0
    for case in sys.argv[2:]:
        faults = check(case, validator)
        if faults:
            failures += 1
            print(f"FAIL: {case}: {open(os.path.join(case, 'row'), encoding='utf-8').read().strip()}", file=sys.stderr)
            for fault in faults[:5]:
                print(f"  {fault}", file=sys.stderr)
    print(f"SARIF: {len(sys.argv) - 2 - failures} of {len(sys.argv) - 2} logs valid and in the places of the text")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
