// The page around the program: it fetches the module and the data pack,
// runs the program (fightfront.js, built from the same sources as the
// native program) with this page as its host, shows its picture, gives it
// the keys and plays its sound; after the hand-off it shows the match set-up
// as fightfront-record reads it from the state file, and offers the files.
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
  const workletSource =
    Output.toString() +
    "\nOutput.prototype.push=" + Output.prototype.push.toString() +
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

  // ---- A run --------------------------------------------------------------
  let files = null;
  function run() {
    events = [];
    held.clear();
    taken.clear();
    $("result").hidden = true;
    $("shot").disabled = false;
    status.textContent = "keys: W A D X S · I J L , K · keypad 8 4 6 2 5";
    const args = [];
    if (query.has("seed")) args.push("--seed", query.get("seed"));
    if (query.get("sound") === "off") args.push("--no-sound");
    const M = {
      arguments: args,
      page,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      instantiateWasm(imports, receive) {
        compiled.then((m) => WebAssembly.instantiate(m, imports)).then((i) => receive(i), failed);
        return {};
      },
      preRun: [
        () => {
          M.FS.mkdir("/play");
          M.FS.chdir("/play");
          for (const [name, bytes] of files) M.FS.writeFile(name, bytes);
        },
      ],
      onExit: (code) => finished(M, code),
      onAbort: (what) => failed(what),
    };
    program = M;
    window.createFightfront(M);
  }

  function failed(what) {
    program = null;
    status.textContent = "the program stopped: " + what;
  }

  function readResult(M, name) {
    try {
      return M.FS.readFile("/play/" + name);
    } catch (e) {
      return null;
    }
  }

  // fightfront-record, built for the page, on the state file: its JSON.
  function readRecord(state) {
    return loadScript("fightfront-record.js").then(
      () =>
        new Promise((resolve) => {
          const out = [];
          const err = [];
          const R = {
            arguments: ["screen.vga"],
            print: (t) => out.push(t),
            printErr: (t) => err.push(t),
            preRun: [() => R.FS.writeFile("screen.vga", state)],
            onExit: (code) => resolve({ code, json: code === 0 ? JSON.parse(out.join("\n")) : null, error: err.join("\n") }),
          };
          window.createFightfrontRecord(R);
        }),
    );
  }

  function cell(row, text, tag) {
    const c = document.createElement(tag || "td");
    c.textContent = text;
    row.append(c);
  }

  function finished(M, code) {
    program = null;
    $("shot").disabled = true;
    status.textContent = "hand-off, exit code " + code;
    const state = readResult(M, "screen.vga");
    const contest = readResult(M, "Contest.dat");
    const filesDiv = $("files");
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
    const show = (r) => {
      const summary = $("summary");
      const table = $("slots");
      table.textContent = "";
      const j = r.json;
      if (!j) {
        summary.textContent = "No match set-up: " + r.error;
      } else if (j.quit) {
        summary.textContent = "Quit: no match was set up.";
      } else {
        summary.textContent =
          (j.demo ? "Idle demo, " : "") + j.mode_name + " play, level " + j.level +
          ", players " + (j.players.length ? j.players.join(", ") : "none") + ".";
        const head = document.createElement("tr");
        for (const h of ["slot", "taking part", "controller", "character", "group", "position"]) cell(head, h, "th");
        table.append(head);
        for (const s of j.slots) {
          const row = document.createElement("tr");
          row.dataset.slot = s.slot;
          cell(row, s.slot);
          cell(row, s.taking_part ? "yes" : "no");
          cell(row, s.controller);
          cell(row, s.character);
          cell(row, s.group);
          cell(row, s.x + ", " + s.y);
          table.append(row);
        }
      }
      document.body.dataset.record = JSON.stringify(j);
      document.body.dataset.exitCode = code;
      document.body.dataset.audioRan = audio.everRan;
      document.body.dataset.audioSamples = audio.posted + " " + audio.played;
      $("result").hidden = false;
      $("again").focus();
    };
    if (state) readRecord(state).then(show, (e) => show({ json: null, error: String(e) }));
    else show({ json: null, error: "no state file" });
  }
  $("again").onclick = run;

  Promise.all([compiled, pack, factory])
    .then(([, f]) => {
      files = f;
      run();
    })
    .catch((e) => {
      status.textContent = "cannot start: " + e.message;
    });
})();
