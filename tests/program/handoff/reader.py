"""A reader of fightfront's hand-off written from docs/handoff.md alone, as
the writer of a fight program would: the state file and "Contest.dat" in,
the set-up out, in the shape of fightfront-record's JSON (that page's field
tables), so that the two can be compared."""

STATE_BYTES = 64769
DAC = 64000
MODE = 64768

# Group layouts 1..5: taking part, group, x, y of slots 0..7.
LAYOUTS = {
    1: ([1, 1, 1, 1, 0, 0, 0, 0], [1, 1, 2, 2, 0, 0, 0, 0],
        [40, 40, 216, 216, 0, 0, 0, 0], [70, 90, 110, 130, 0, 0, 0, 0]),
    2: ([1, 1, 1, 0, 1, 1, 1, 0], [1, 1, 1, 1, 2, 2, 2, 2],
        [40] * 4 + [216] * 4, [70 + 20 * (i % 4) for i in range(8)]),
    3: ([1] * 8, [1, 1, 1, 1, 2, 2, 2, 2],
        [40] * 4 + [216] * 4, [70 + 20 * (i % 4) for i in range(8)]),
    4: ([1, 1, 1, 1, 1, 1, 0, 0], [1, 1, 2, 2, 3, 3, 0, 0],
        [35, 45, 221, 211, 160, 160, 0, 0], [90, 85, 90, 85, 110, 115, 0, 0]),
    5: ([1] * 8, [1, 1, 2, 2, 3, 3, 4, 4],
        [35, 45, 221, 211, 35, 45, 221, 211], [90, 85, 90, 85, 110, 115, 110, 115]),
}


class NotAHandOff(Exception):
    """Not a state file, or a state file that carries no hand-off."""


def pixel(state, x, y):
    return state[y * 320 + x]


def layout_of(slots):
    for number, (part, group, xs, ys) in LAYOUTS.items():
        if all((s["part"], s["group"], s["x"], s["y"]) == (part[i], group[i], xs[i], ys[i])
               for i, s in enumerate(slots)):
            return number
    return 0


def is_match(choi, mode, single, level, slots):
    """Step 4 of "Telling what a state file holds"."""
    if choi not in (1, 4) or mode not in (1, 2, 3) or single != (1 if mode == 1 else 0) or level not in (0, 5):
        return False
    players = [s["control"] for s in slots if s["control"] in (0, 1, 2)]
    if len(players) != len(set(players)):
        return False
    for s in slots:
        if s["part"] not in (0, 1) or s["control"] not in (0, 1, 2, 5) or s["control1"] != s["control"] + 1:
            return False
        if not 1 <= s["character"] <= 11 or (s["control"] != 5 and s["part"] != 1):
            return False
    if choi == 4 and (level != 0 or mode == 3 or players):
        return False
    if mode == 1:
        n = 0
        while n < 8 and slots[n]["part"] == 1:
            n += 1
        return (n >= 2 and all(s["part"] == 0 for s in slots[n:])
                and all(s["group"] == i + 1 and 60 <= s["y"] <= 139 for i, s in enumerate(slots)))
    if mode == 2:
        return layout_of(slots) != 0
    return all((s["part"], s["control"], s["group"], s["x"], s["y"]) == (0, 5, 0, 0, 0) for s in slots)


def read_contest(text, name, level):
    """"Contest.dat" as the page's table gives it."""
    lines = text.decode("ascii").split("\r\n")
    if len(lines) != 5 or lines[4] != "1":
        raise NotAHandOff("not a contest file")
    variant, file_level = (int(w) for w in lines[0].split())
    n = 19 if variant == 1 else 13
    slots = 10 if variant == 1 else 9
    rows = [[int(w) for w in line.split()] for line in lines[1:4]]
    if any(len(r) != n for r in rows) or any(rows[2]) or file_level != level:
        raise NotAHandOff("not this run's contest file")
    characters, owners = rows[0], rows[1]
    if any(characters[slots:]) or any(owners[slots:]):
        raise NotAHandOff("entries beyond the board")
    return {
        "file": name,
        "variant": variant,
        "board_slots": slots,
        "level": file_level,
        "contestants": max(owners[:slots]),
        "board": [{"slot": k, "character": characters[k], "owner": owners[k]} for k in range(slots)],
    }


def read(name, state, contest_text, contest_name):
    """The hand-off of a state file (bytes), with the board of a contest
    file (bytes, or None)."""
    if len(state) != STATE_BYTES or any(b > 63 for b in state[DAC:MODE]) or state[MODE] not in (19, 3):
        raise NotAHandOff("not a state file")
    if state[MODE] == 3:
        raise NotAHandOff("text mode")
    if any(state[DAC:DAC + 3 * 255]):
        raise NotAHandOff("the palette was never blackened")

    choi, mode, single, level = pixel(state, 0, 0), pixel(state, 1, 0), pixel(state, 3, 0), pixel(state, 0, 7)
    slots = [{"part": pixel(state, i, 1), "control": pixel(state, i, 2), "character": pixel(state, i, 3),
              "group": pixel(state, i, 4), "x": pixel(state, i, 5), "y": pixel(state, i, 6),
              "control1": pixel(state, i + 3, 7)} for i in range(8)]
    if not is_match(choi, mode, single, level, slots):
        if pixel(state, 1, 7) == 1:
            return {"file": name, "hand_off": "quit", "quit": True}
        raise NotAHandOff("rows that hold no record")

    taking_part = [s for s in slots if s["part"] == 1]
    out = {
        "file": name,
        "hand_off": "match",
        "quit": False,
        "mode": mode,
        "mode_name": {1: "single", 2: "group", 3: "contest"}[mode],
        "level": level,
        "demo": choi == 4,
        "players": [s["control"] + 1 for s in slots if s["control"] != 5],
        "fighters": len(taking_part),
        "groups": len({s["group"] for s in taking_part}),
        "layout": layout_of(slots) if mode == 2 else 0,
        "slots": [],
    }
    for i, s in enumerate(slots):
        x = s["x"]
        out["slots"].append({
            "slot": i,
            "taking_part": s["part"] == 1,
            "controller": "computer" if s["control"] == 5 else "player %d" % (s["control"] + 1),
            "control": s["control"],
            "character": s["character"],
            "group": s["group"],
            "x": x,
            "x_candidates": [x, x + 256] if mode == 1 and x + 256 < 320 else [x],
            "y": s["y"],
        })
    if contest_text is not None:
        out["contest"] = read_contest(contest_text, contest_name, level)
    return out
