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

// ?sound=off: the program runs with --no-sound and the page makes no audio
// context at all. Mute and volume (kept in localStorage) act on the mix as
// the settings file's volume does: each sample * volume / 100, truncated.
const soundLabel = $("sound");
const soundOff = query.get("sound") === "off";
const muteButton = $("mute");
const volumeSlider = $("volume");
const storedVolume = store.get("volume");
volumeSlider.value = /^\d+$/.test(storedVolume || "") && Number(storedVolume) <= 100 ? storedVolume : "100";
let muted = store.get("muted") === "1";
function outputVolume() {
  return muted ? 0 : Math.round(Number(volumeSlider.value));
}
function showSound() {
  muteButton.setAttribute("aria-pressed", String(muted));
  muteButton.textContent = muted ? "unmute" : "mute";
  muteButton.disabled = volumeSlider.disabled = soundOff;
  if (soundOff) soundLabel.textContent = "sound off";
  else if (!audio.context || audio.context.state !== "running" || audio.send === null) soundLabel.textContent = "sound off until a key or click";
  else soundLabel.textContent = muted ? "sound muted" : "sound on";
}
muteButton.onclick = () => {
  muted = !muted;
  store.set("muted", muted ? "1" : "0");
  showSound();
  muteButton.blur();  // Enter and Space go on to the program, not to the button
};
volumeSlider.oninput = () => store.set("volume", String(volumeSlider.value));
volumeSlider.onchange = () => volumeSlider.blur();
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
    const v = outputVolume();
    for (let i = 0; i < samples.length; i++) f[i] = (v === 100 ? samples[i] : Math.trunc((samples[i] * v) / 100)) / 32768;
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
    if (soundOff) return;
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
      showSound();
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
showSound();
