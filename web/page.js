// The page around the program: it fetches the module and the data pack,
// runs the program (fightfront.js, built from the same sources as the
// native program) with this page as its host, shows its picture, gives it
// the keys and plays its sound; after the hand-off it runs the module's
// record reader and match preview on the state file: the panel shows the
// set-up in words and offers the files, the canvas the preview, and a key
// or the preview's pause brings the title back.
//
// The program takes what this page queues at its service points
// (source/host/web.cpp, source/sound/audio_web.cpp): nothing here calls
// into it while it waits.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const stage = $("stage");
  const context = canvas.getContext("2d", { alpha: false });
  let picture = null;  // the program's picture as ImageData over its memory
  const query = new URLSearchParams(location.search);

  // ---- Loading: module, factory script and data pack at once -------------
  function fetchOk(url) {
    return fetch(url).then((r) => {
      if (!r.ok) throw new Error(url + ": " + r.status + " " + r.statusText);
      return r;
    });
  }
  const compiled = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetchOk("fightfront.wasm"))
    : fetchOk("fightfront.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  // data.pack: a 32-bit little-endian length, a JSON list of [name, bytes],
  // then the files (web/make-site.mjs).
  const pack = fetchOk("data.pack")
    .then((r) => r.arrayBuffer())
    .then((buffer) => {
      const n = new DataView(buffer).getUint32(0, true);
      const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, n)));
      let at = 4 + n;
      return index.map(([name, size]) => {
        const bytes = new Uint8Array(buffer, at, size);
        at += size;
        return [name, bytes];
      });
    });
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src + " did not load"));
      document.head.append(s);
    });
  }
  const factory = loadScript("fightfront.js").then(() => window.createFightfront);

  // ---- Picture ------------------------------------------------------------
  // The 320 x 200 picture shown 4:3 at the largest whole multiple of
  // 320 x 240 device pixels that fits, or as large as fits.
  const scaling = $("scaling");
  scaling.value = localStorage.getItem("fightfront.scaling") === "fit" ? "fit" : "integer";
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const aw = Math.floor(stage.clientWidth * dpr);
    const ah = Math.floor(stage.clientHeight * dpr);
    const n = Math.min(Math.floor(aw / 320), Math.floor(ah / 240));
    let w, h;
    if (scaling.value === "integer" && n >= 1) {
      w = n * 320;
      h = n * 240;
    } else if (aw * 3 <= ah * 4) {
      w = aw;
      h = Math.max(1, Math.floor((aw * 3) / 4));
    } else {
      h = ah;
      w = Math.max(1, Math.floor((ah * 4) / 3));
    }
    canvas.style.width = w / dpr + "px";
    canvas.style.height = h / dpr + "px";
  }
  scaling.onchange = () => {
    localStorage.setItem("fightfront.scaling", scaling.value);
    layout();
  };
  // The stage changes size with the window, the bar's wrapping and the
  // result panel.
  if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);
  else window.addEventListener("resize", layout);
  layout();
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }
  document.addEventListener("fullscreenchange", layout);

  // ---- Sound --------------------------------------------------------------
  // Samples come at the kit's rate, already mixed on the program's clock; an
  // output that does not run yet (no key or click so far) drops them.
  // The output's core, run in the AudioWorklet or, without one, here.
  function Output(step) {
    this.step = step;  // source samples per output sample
    this.chunks = [];
    this.pos = 0;
    this.played = 0;   // source samples taken, or dropped by clear
  }
  Output.prototype.push = function (chunk) { this.chunks.push(chunk); };
  Output.prototype.clear = function () {
    for (const c of this.chunks) this.played += c.length;
    this.played -= Math.floor(this.pos);
    this.chunks = [];
    this.pos = 0;
  };
  Output.prototype.fill = function (out) {
    for (let i = 0; i < out.length; i++) {
      const c = this.chunks[0];
      if (!c) {
        out[i] = 0;
        continue;
      }
      out[i] = c[Math.floor(this.pos)];
      this.pos += this.step;
      while (this.chunks.length && this.pos >= this.chunks[0].length) {
        this.pos -= this.chunks[0].length;
        this.played += this.chunks[0].length;
        this.chunks.shift();
      }
    }
  };
  // (The site's minifier renames the function: the worklet gets it by the
  // name it uses.)
  const workletSource =
    "var Output=" + Output.toString() +
    ";\nOutput.prototype.push=" + Output.prototype.push.toString() +
    ";\nOutput.prototype.clear=" + Output.prototype.clear.toString() +
    ";\nOutput.prototype.fill=" + Output.prototype.fill.toString() +
    `;
registerProcessor("fightfront-output", class extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.out = new Output(options.processorOptions.rate / sampleRate);
    this.quanta = 0;
    this.port.onmessage = (e) => {
      if (e.data === "clear") { this.out.clear(); this.port.postMessage(this.out.played); }
      else this.out.push(e.data);
    };
  }
  process(inputs, outputs) {
    this.out.fill(outputs[0][0]);
    if (++this.quanta % 8 === 0) this.port.postMessage(this.out.played);
    return true;
  }
});`;

  const soundLabel = $("sound");
  const audio = {
    rate: 11000,
    context: null,
    send: null,     // posts a chunk or "clear" to the output, once it is ready
    posted: 0,      // samples handed to the output
    played: 0,      // samples the output took (or dropped)
    paused: false,
    everRan: false, // the output ran at some time since the page loaded
    // The program's device: open succeeds wherever Web Audio exists.
    open(rate) {
      this.rate = rate;
      this.paused = false;
      return typeof (window.AudioContext || window.webkitAudioContext) === "function";
    },
    running() {
      return this.send !== null && this.context.state === "running" && !this.paused;
    },
    queue(samples) {
      if (!this.running()) return;
      const f = new Float32Array(samples.length);
      for (let i = 0; i < samples.length; i++) f[i] = samples[i] / 32768;
      this.posted += f.length;
      this.send(f);
    },
    queued() { return Math.max(0, this.posted - this.played); },
    clear() {
      this.played = this.posted;
      if (this.send) this.send("clear");
    },
    pause(paused) {
      this.paused = paused;
      if (paused) this.clear();
    },
    close() { this.pause(true); },
    // On every key and click: browsers let the output start only after one.
    unlock() {
      if (!this.context) this.create();
      if (this.context && this.context.state !== "running") this.context.resume().catch(() => {});
    },
    create() {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try {
        this.context = new AC({ sampleRate: this.rate });
      } catch (e) {
        this.context = new AC();  // the browser's own rate; the output resamples
      }
      const ctx = this.context;
      const showState = () => {
        const on = ctx.state === "running" && this.send !== null;
        if (on) this.everRan = true;
        soundLabel.textContent = on ? "sound on" : "sound off until a key or click";
      };
      ctx.onstatechange = showState;
      const step = this.rate / ctx.sampleRate;
      const ready = (send) => {
        this.send = send;
        showState();
      };
      if (ctx.audioWorklet && window.AudioWorkletNode) {
        const url = URL.createObjectURL(new Blob([workletSource], { type: "text/javascript" }));
        ctx.audioWorklet.addModule(url).then(() => {
          const node = new AudioWorkletNode(ctx, "fightfront-output", {
            numberOfInputs: 0,
            outputChannelCount: [1],
            processorOptions: { rate: this.rate },
          });
          node.port.onmessage = (e) => { this.played = Math.max(this.played, e.data); };
          node.connect(ctx.destination);
          ready((m) => node.port.postMessage(m));
        });
      } else {
        const out = new Output(step);
        const node = ctx.createScriptProcessor(1024, 0, 1);
        node.onaudioprocess = (e) => {
          out.fill(e.outputBuffer.getChannelData(0));
          this.played = Math.max(this.played, out.played);
        };
        node.connect(ctx.destination);
        ready((m) => (m === "clear" ? out.clear() : out.push(m)));
      }
    },
  };
  document.addEventListener("pointerdown", () => audio.unlock());

  // ---- Keys ---------------------------------------------------------------
  // By position (KeyboardEvent.code; the program maps codes to PC keys).
  // F5, F11 and F12 stay the browser's; Alt+Enter toggles full screen and
  // that Enter does not reach the program, as in the window.
  const browserKeys = new Set(["F5", "F11", "F12"]);
  const KEY_DOWN = 1, KEY_UP = 2, SCREENSHOT = 3, QUIT = 4;
  let program = null;   // the running program's module
  let events = [];      // what the program takes at its next service point
  const held = new Set();
  const taken = new Set();
  document.addEventListener("keydown", (e) => {
    audio.unlock();
    if (!program || browserKeys.has(e.code)) return;
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();
    if (e.code === "Enter" && e.altKey && !e.repeat) {
      taken.add(e.code);
      toggleFullscreen();
      return;
    }
    if (e.repeat && taken.has(e.code)) return;
    if (!e.repeat) taken.delete(e.code);
    held.add(e.code);
    events.push({ kind: KEY_DOWN, code: e.code });  // a repeat is another make code
  });
  document.addEventListener("keyup", (e) => {
    if (!program || browserKeys.has(e.code)) return;
    e.preventDefault();
    held.delete(e.code);
    if (taken.delete(e.code)) return;
    events.push({ kind: KEY_UP, code: e.code });
  });
  // Keys let go while the page had no focus would stay down: let them go.
  window.addEventListener("blur", () => {
    for (const code of held) if (!taken.has(code)) events.push({ kind: KEY_UP, code });
    held.clear();
    taken.clear();
  });
  // Leaving the page is a quit, as closing the window is.
  window.addEventListener("pagehide", () => {
    if (program) events.push({ kind: QUIT });
  });
  $("shot").onclick = () => {
    if (program) events.push({ kind: SCREENSHOT });
    $("shot").blur();  // Enter and Space go on to the program, not to the button
  };
  $("full").onclick = () => {
    toggleFullscreen();
    $("full").blur();
  };

  function download(bytes, name, type) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes], { type: type || "application/octet-stream" }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
  }
  function stamp() {
    const d = new Date();
    const p = (v) => String(v).padStart(2, "0");
    return d.getFullYear() + p(d.getMonth() + 1) + p(d.getDate()) + "-" + p(d.getHours()) + p(d.getMinutes()) + p(d.getSeconds());
  }

  // ---- The program's host (source/host/web.cpp) ----------------------------
  const status = $("status");
  const page = {
    audio,
    open(fullscreen) {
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
    nextEvent() { return events.shift(); },
    screenshot(path) {
      download(program.FS.readFile(path), "screenshot-" + stamp() + ".png", "image/png");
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
    status.textContent = "keys: W A D X S · I J L , K · keypad 8 4 6 2 5";
    const args = [];
    if (query.has("seed")) args.push("--seed", query.get("seed"));
    if (query.get("sound") === "off") args.push("--no-sound");
    const M = {
      arguments: args,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      onExit: (code) => handedOff(M, code),
    };
    program = M;
    instance(M, []).catch(() => {});  // onAbort says why
  }

  function failed(what) {
    program = null;
    $("shot").disabled = true;
    status.textContent = "the program stopped";
    $("summary").textContent = "The program stopped: " + what;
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
  function handedOff(M, code) {
    program = null;
    $("shot").disabled = true;
    status.textContent = "hand-off, exit code " + code;
    const state = readResult(M, "screen.vga");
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
      $("summary").textContent = "The program stopped with exit code " + code + " and left no state file.";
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

  Promise.all([compiled, pack, factory])
    .then(([, f]) => {
      files = f;
      run();
    })
    .catch((e) => {
      status.textContent = "cannot start: " + e.message;
    });
})();
