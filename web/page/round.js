// ---- The program's host (source/host/web.cpp) ----------------------------
const status = $("status");
const page = {
  audio,
  open(fullscreen) {
    if (program) program.hostOpened = true;
    if (fullscreen) toggleFullscreen();
  },
  // The w x h pixels at x, y of the program's picture (at `rgba` in its
  // memory, which does not move) onto the canvas.
  present(rgba, x, y, w, h) {
    if (!picture || picture.data.buffer !== program.HEAPU8.buffer || picture.at !== rgba) {
      picture = new ImageData(new Uint8ClampedArray(program.HEAPU8.buffer, rgba, 320 * 200 * 4), 320, 200);
      picture.at = rgba;
    }
    context.putImageData(picture, 0, 0, x, y, w, h);
  },
  nextEvent() {
    readPads();
    return events.shift();
  },
  padPlayer,
  screenshot(pixels, rgb) {
    saveScreenshot(program, pixels, rgb);
  },
  close() {},
};

// ---- The round: the front end, then the preview of its set-up ----------
// Every program runs in an instance of its own of the one module, with the
// data pack in its memory file system: the front end (main) once a match;
// after its hand-off, in a new instance holding the state file it left
// (and "Contest.dat"), the record reader for the panel and then the match
// preview, which ends on a key or after the pause; then the front end
// again, from its title.
let files = null;  // the data pack: [name, bytes]
const pause = query.get("pause");  // --pause of the preview, in seconds
// What the status line says during the preview; the idle demo's pause is
// 8 s at most, as the preview keeps it.
function previewHint(demo) {
  const given = pause === null ? 30 : Number(pause);
  const seconds = demo ? Math.min(given, 8) : given;
  return "match preview: any key goes back to the title" + (isNaN(seconds) ? "" : " (by itself after " + seconds + " s)");
}

function resetKeys() {
  events = [];
  held.clear();
  taken.clear();
}

// A new instance of the module: `M` says what it runs and what happens at
// its end; `extra` are files beside the pack, [name, bytes].
function instance(M, extra) {
  Object.assign(M, {
    page,
    instantiateWasm(imports, receive) {
      compiled.then((m) => WebAssembly.instantiate(m, imports)).then((i) => receive(i), failed);
      return {};
    },
    preRun: [
      () => {
        M.FS.mkdir("/play");
        M.FS.chdir("/play");
        for (const [name, bytes] of files.concat(extra)) M.FS.writeFile(name, bytes);
      },
    ],
    onAbort: (what) => failed(what),
  });
  return window.createFightfront(M);
}

// Calls the program `entry` of a ready instance as main is called (argc,
// argv: the strings in the instance's memory, which goes with it). Its
// exit code when it returns or ends the instance before it waits; one
// that waits returns as its first wait begins and ends through onExit.
function callProgram(M, entry, args) {
  const argv = M._malloc(4 * (args.length + 1));
  args.forEach((a, i) => (M.HEAPU32[(argv >> 2) + i] = M.allocateUTF8(a)));
  M.HEAPU32[(argv >> 2) + args.length] = 0;
  try {
    return M[entry](args.length, argv);
  } catch (e) {
    if (e && e.name === "ExitStatus") return e.status;
    throw e;
  }
}

function run() {
  resetKeys();
  $("again").hidden = true;
  $("shot").disabled = false;
  status.textContent = keysHint();
  const args = [];
  if (query.has("seed")) args.push("--seed", query.get("seed"));
  if (query.get("sound") === "off") args.push("--no-sound");
  // What the program writes on standard error are warnings, but for its
  // closing line, the last before it ends once its host was open: that one
  // is news (console.info). Every other line is shown on the page at the end.
  const messages = [];
  let last = null;
  const M = {
    arguments: args,
    print: (t) => console.log(t),
    printErr: (t) => {
      if (last !== null) {
        console.warn(last);
        messages.push(last);
      }
      last = t;
    },
    onExit: (code) => {
      if (last !== null && M.hostOpened) console.info(last);
      else if (last !== null) {
        console.warn(last);
        messages.push(last);
      }
      handedOff(M, code, messages);
    },
  };
  program = M;
  instance(M, []).catch(() => {});  // onAbort says why
}

// What the program said besides its closing line, shown with the result.
function showMessages(lines) {
  $("message").hidden = lines.length === 0;
  $("message").textContent = lines.join("\n");
}

function failed(what) {
  program = null;
  $("shot").disabled = true;
  status.textContent = "the program stopped";
  $("summary").textContent = "The program stopped: " + what;
  showMessages([]);
  table([], []);
  $("result").hidden = false;
  $("again").hidden = false;
}

function readResult(M, name) {
  try {
    return M.FS.readFile("/play/" + name);
  } catch (e) {
    return null;
  }
}

function cell(row, text, tag) {
  const c = document.createElement(tag || "td");
  c.textContent = text;
  row.append(c);
}
function table(head, rows) {
  const t = $("slots");
  t.textContent = "";
  if (!rows.length) return;
  const h = document.createElement("tr");
  for (const text of head) cell(h, text, "th");
  t.append(h);
  for (const [key, ...texts] of rows) {
    const r = document.createElement("tr");
    r.dataset.slot = key;
    for (const text of texts) cell(r, text);
    t.append(r);
  }
}
const character = (c, name) => (name === undefined ? String(c) : c + " " + name);
const list = (items) => (items.length < 2 ? items.join("") : items.slice(0, -1).join(", ") + " and " + items[items.length - 1]);

// The panel: what the record reader read from the state file (and
// "Contest.dat"), in words.
function showRecord(j) {
  const summary = $("summary");
  if (j.quit) {
    summary.textContent = "The players quit: no match was set up.";
    table([], []);
    return;
  }
  const mode = j.mode_name[0].toUpperCase() + j.mode_name.slice(1);
  const head = (j.demo ? "Idle demo: " + j.mode_name : mode) + " play, level " + j.level;
  if (j.contest) {
    const c = j.contest;
    const contestants = c.board.filter((b) => b.owner > 0).sort((a, b) => a.owner - b.owner);
    summary.textContent = "Contest of " + c.board_slots + " board slots, level " + c.level + ", " +
      c.contestants + (c.contestants === 1 ? " contestant: " : " contestants: ") +
      list(contestants.map((b) => (b.name !== undefined ? b.name : "character " + b.character) + " (contestant " + b.owner + ")")) + ".";
    // Numbered from 1, as the preview's board lists them.
    table(["board", "who", "character"],
      c.board.map((b) => [b.slot, b.slot + 1, b.owner > 0 ? "contestant " + b.owner : "computer", character(b.character, b.name)]));
    return;
  }
  const players = j.players.map((p) => "player " + p);
  if (j.slots.some((s) => s.taking_part && s.control > 2)) players.push("the computer");
  summary.textContent = head + ", " + j.fighters + " fighters" +
    (j.mode === 2 ? " in " + j.groups + " groups" : "") + ": " + list(players) + ".";
  table(["slot", "who", "character", "group", "x", "y"],
    j.slots.map((s) => s.taking_part
      ? [s.slot, s.slot, s.controller, character(s.character, s.name), s.group, s.x_candidates.join(" or "), s.y]
      : [s.slot, s.slot, "empty", "", "", "", ""]));
}

// The front end ended: its hand-off (or its failure) is shown, the files
// are offered, and the preview runs on them.
function handedOff(M, code, messages) {
  program = null;
  $("shot").disabled = true;
  const state = readResult(M, "screen.vga");
  status.textContent = state ? "hand-off, exit code " + code : "the program stopped (exit code " + code + ")";
  showMessages(messages);
  const contest = code === 2 ? readResult(M, "Contest.dat") : null;
  const filesDiv = $("files");
  for (const a of filesDiv.querySelectorAll("a")) URL.revokeObjectURL(a.href);  // the last hand-off's
  filesDiv.textContent = "";
  const offer = (bytes, name) => {
    if (!bytes) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes]));
    a.download = name;
    a.textContent = "download " + name;
    filesDiv.append(a);
  };
  offer(state, "screen.vga");
  offer(contest, "Contest.dat");
  const body = document.body.dataset;
  body.exitCode = code;
  body.audioRan = audio.everRan;
  body.audioSamples = audio.posted + " " + audio.played;
  body.phase = "record";
  $("result").hidden = false;
  if (!state) {
    $("summary").textContent = "The program stopped with exit code " + code + " and left no state file" +
      (messages.length ? ":" : ".");
    table([], []);
    body.record = "null";
    $("again").hidden = false;
    return;
  }
  preview(state, contest);
}

function preview(state, contest) {
  const out = [];
  const errors = [];
  let phase = "record";
  const P = {
    noInitialRun: true,
    print: (t) => (phase === "record" ? out.push(t) : console.log(t)),
    printErr: (t) => {
      errors.push(t);
      console.warn(t);
    },
    onExit: (code) => {
      if (phase === "preview") previewEnded(code, errors);
    },
  };
  const extra = [["screen.vga", state]];
  const withBoard = contest ? ["--contest", "Contest.dat"] : [];
  if (contest) extra.push(["Contest.dat", contest]);
  instance(P, extra).then(() => {
    const body = document.body.dataset;
    const code = callProgram(P, "_fightfront_record", ["fightfront-record", "--data", ".", ...withBoard, "screen.vga"]);
    const j = code === 0 ? JSON.parse(out.join("\n")) : null;
    body.record = JSON.stringify(j);
    if (!j) {
      $("summary").textContent = "No match set-up: " + errors.join(" ");
      table([], []);
      $("again").hidden = false;
      return;
    }
    showRecord(j);
    if (j.quit) {
      $("again").hidden = false;
      return;
    }
    phase = body.phase = "preview";
    resetKeys();
    program = P;
    $("shot").disabled = false;
    status.textContent = previewHint(j.demo);
    const args = ["fightfront-preview", ...(pause === null ? [] : ["--pause", pause]), ...withBoard, "screen.vga"];
    callProgram(P, "_fightfront_preview", args);
  }).catch(failed);
}

// The preview ended: on a key or the pause's end the title comes again;
// leaving the page ends the round; anything else is shown.
function previewEnded(code, errors) {
  program = null;
  $("shot").disabled = true;
  document.body.dataset.phase = "ended";
  if (code === 0) run();
  else if (code !== 10) failed("the preview ended with exit code " + code + ": " + errors.join(" "));
}
$("again").onclick = () => {
  $("again").blur();  // the keys go on to the program, not to the button
  run();
};
