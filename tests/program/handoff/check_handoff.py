#!/usr/bin/env python3
"""The hand-off as its consumers see it, through real fightfront sessions.

Runs one session of every mode (single play, group play, a contest of ten
and of nine slots, the idle demo, the quit item) headless on a fresh data
pack, then, by the first argument:

  schema    fightfront-record's JSON of every session, with and without
            --contest and --data, is valid by docs/record.schema.json
            (Debian's python3-jsonschema; exit 77, skipped, without it);
  reader    the independent reader (reader.py, written from docs/handoff.md
            alone) decodes every state file and "Contest.dat" to the very
            JSON that fightfront-record prints, and the worked examples of
            docs/handoff.md are these sessions' own records;
  examples  prints the worked examples' blocks for docs/handoff.md.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

import reader

# name, seed, script, exit code. The scripts use the three players' keys:
# w a d x s; i j l comma k; kp8 kp4 kp6 kp2 kp5 (see the README).
SESSIONS = [
    # Start, three fighters, players 1 and 2 join and take the first free
    # characters; the versus screen waits for a key.
    ("single", 3, "4 s\n8 d\n12 s\n16 s\n20 k\n24 s\n28 k\n90 enter\n94 enter\n98 enter\n", 0),
    # Two groups of three; player 1 goes down to group 2, player 2 stays in
    # group 1, so player 2 holds slot 0 and player 1 slot 4.
    ("group", 5, "4 s\n8 x\n12 x\n16 s\n20 s\n24 k\n28 s\n32 k\n36 x\n40 s\n44 k\n"
                 "100 enter\n104 enter\n108 enter\n", 0),
    # The contest of ten slots, two contestants.
    ("contest10", 6, "4 s\n8 w\n12 s\n16 d\n20 s\n24 s\n28 k\n", 2),
    # Level 0, then the contest of nine slots, three contestants.
    ("contest9", 8, "4 x\n8 s\n12 w\n16 s\n20 w\n24 a\n28 s\n32 d\n36 d\n40 s\n44 s\n48 k\n52 kp5\n", 2),
    # No key: the menu's idle timeout sets up the demo.
    ("demo", 7, "", 0),
    # Up from start to quit, and select it.
    ("quit", 1, "10 w\n20 s\n", 0),
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, timeout=60)


class Sessions:
    """Runs every session once, each in a directory of its own holding a
    fresh copy of the pack: the state file and "Contest.dat" land there."""

    def __init__(self, opts, work):
        self.opts = opts
        self.work = work
        self.dirs = {}
        for name, seed, script, code in SESSIONS:
            d = os.path.join(work, name)
            r = run([opts.datapack, d], work)
            if r.returncode != 0:
                fail("datapack: " + r.stderr.decode(errors="replace"))
            args = [opts.fightfront, "--video", "headless", "--no-sound", "--state", "screen.vga",
                    "--max-ticks", "20000"]
            if script:
                with open(os.path.join(d, "input.txt"), "w") as f:
                    f.write("seed %d\n" % seed + script)
                args += ["--input", "input.txt"]
            else:
                args += ["--clock", "virtual", "--seed", str(seed)]
            r = run(args, d)
            if r.returncode != code:
                fail("%s: fightfront ended with %d, not %d: %s" %
                     (name, r.returncode, code, r.stderr.decode(errors="replace")))
            self.dirs[name] = d

    def contest(self, name):
        return name.startswith("contest")

    def record(self, name, *extra):
        """fightfront-record's JSON of the session."""
        return json.loads(self.record_text(name, *extra))

    def record_text(self, name, *extra):
        """fightfront-record's output for the session, as printed."""
        args = [self.opts.record]
        if "--contest" in extra:
            args += ["--contest", "Contest.dat"]
        if "--data" in extra:
            args += ["--data", "."]
        r = run(args + ["screen.vga"], self.dirs[name])
        if r.returncode != 0:
            fail("%s: fightfront-record %s: exit %d: %s" %
                 (name, " ".join(extra), r.returncode, r.stderr.decode(errors="replace")))
        return r.stdout.decode()

    def state(self, name):
        with open(os.path.join(self.dirs[name], "screen.vga"), "rb") as f:
            return f.read()

    def contest_text(self, name):
        with open(os.path.join(self.dirs[name], "Contest.dat"), "rb") as f:
            return f.read()


def check_schema(sessions):
    try:
        import jsonschema
    except ImportError:
        print("SKIP: python3-jsonschema is not installed")
        sys.exit(77)
    with open(sessions.opts.schema) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    checked = 0
    for name, _, _, _ in SESSIONS:
        variants = [(), ("--data",)]
        if sessions.contest(name):
            variants += [("--contest",), ("--contest", "--data")]
        for extra in variants:
            doc = sessions.record(name, *extra)
            errors = sorted(validator.iter_errors(doc), key=lambda e: list(e.absolute_path))
            if errors:
                fail("%s %s: %s at %s" % (name, " ".join(extra), errors[0].message,
                                          "/".join(str(p) for p in errors[0].absolute_path)))
            checked += 1
    # And the schema is no rubber stamp: broken records are refused.
    single = sessions.record("single")
    for what, change in [
        ("a slot that is not there", lambda d: d["slots"].pop()),
        ("a start x above 255", lambda d: d["slots"][0].update(x=300)),
        ("a controller that does not match its control", lambda d: d["slots"][2].update(controller="player 1")),
        ("level 3", lambda d: d.update(level=3)),
        ("a field the output has not", lambda d: d.update(extra=1)),
        ("slots out of order", lambda d: d["slots"].reverse()),
    ]:
        broken = json.loads(json.dumps(single))
        change(broken)
        if validator.is_valid(broken):
            fail("the schema takes " + what)
    print("%d outputs valid, 6 broken ones refused" % checked)


# ---- The worked examples of docs/handoff.md ---------------------------------------

def written_pixels(doc):
    """The pixels the hand-off writes, for the document's pictures."""
    if doc["hand_off"] == "quit":
        return {(1, 7)}
    cells = {(0, 0), (1, 0), (3, 0), (0, 7)}
    for i in range(8):
        cells |= {(i, y) for y in range(1, 7)} | {(i + 3, 7)}
    return cells


def picture(state, doc):
    """Rows 0..7, columns 0..10 of the screen; '-' for a pixel the hand-off
    does not write."""
    cells = written_pixels(doc)
    lines = ["      x  " + "".join("%4d" % x for x in range(11))]
    for y in range(8):
        row = "".join("%4s" % (state[y * 320 + x] if (x, y) in cells else "-") for x in range(11))
        lines.append("  y %d    %s" % (y, row))
    return "\n".join(lines)


def examples(sessions):
    """The blocks of each worked example: the picture, the JSON, and after
    a contest the file."""
    out = {}
    for name, _, _, _ in SESSIONS:
        extra = ("--contest",) if sessions.contest(name) else ()
        text = sessions.record_text(name, *extra)
        blocks = [picture(sessions.state(name), json.loads(text)), text.rstrip("\n")]
        if sessions.contest(name):
            blocks.append(sessions.contest_text(name).decode().replace("\r\n", "\\r\\n\n"))
        out[name] = blocks
    return out


def document_examples(path):
    """The <pre> blocks after each "<!-- example: NAME -->" of the document."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = {}
    parts = re.split(r"<!-- example: (\w+) -->", text)
    for k in range(1, len(parts), 2):
        blocks = re.findall(r"<pre>\n?(.*?)</pre>", parts[k + 1].split("<!-- end of example -->")[0], re.S)
        found[parts[k]] = [b.rstrip("\n").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
                           for b in blocks]
    return found


def check_reader(sessions):
    compared = 0
    for name, _, _, _ in SESSIONS:
        state = sessions.state(name)
        contest = sessions.contest_text(name) if sessions.contest(name) else None
        for with_board in ([False, True] if contest is not None else [False]):
            want = sessions.record(name, *(("--contest",) if with_board else ()))
            got = reader.read("screen.vga", state, contest if with_board else None,
                              "Contest.dat" if with_board else None)
            if got != want:
                fail("%s: the reader and fightfront-record disagree:\nreader: %s\nfightfront-record: %s" %
                     (name, json.dumps(got), json.dumps(want)))
            compared += 1
    # The reader refuses what is no hand-off, as fightfront-record does.
    quit_state = sessions.state("quit")
    for what, data in [("a short file", quit_state[:-1]),
                       ("text mode", quit_state[:-1] + b"\x03"),
                       ("a palette never blackened", quit_state[:64000] + b"\x01" + quit_state[64001:])]:
        try:
            reader.read("x", data, None, None)
        except reader.NotAHandOff:
            continue
        fail("the reader takes " + what)

    shown = document_examples(sessions.opts.doc)
    made = examples(sessions)
    for name, blocks in made.items():
        if name not in shown:
            fail("docs/handoff.md has no worked example \"%s\"" % name)
        if shown[name] != blocks:
            fail("docs/handoff.md: the worked example \"%s\" is not what the session gives; it gives:\n%s" %
                 (name, "\n\n".join(blocks)))
    print("%d records agree; %d worked examples are the sessions' own" % (compared, len(made)))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["schema", "reader", "examples"])
    p.add_argument("--fightfront", required=True)
    p.add_argument("--record", required=True)
    p.add_argument("--datapack", required=True)
    p.add_argument("--schema")
    p.add_argument("--doc")
    opts = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="fightfront-handoff-") as work:
        sessions = Sessions(opts, work)
        if opts.what == "schema":
            check_schema(sessions)
        elif opts.what == "reader":
            check_reader(sessions)
        else:
            for name, blocks in examples(sessions).items():
                print("<!-- example: %s -->" % name)
                for b in blocks:
                    print("<pre>\n%s\n</pre>" % b.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))
                print()


if __name__ == "__main__":
    main()
