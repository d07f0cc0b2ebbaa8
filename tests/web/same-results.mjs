// node same-results.mjs NATIVE NODE_ENTRY DATA STATE2PNG SCREENSHOTS_SH
// node same-results.mjs --windows BUILD LAUNCH NATIVE DATA STATE2PNG SCREENSHOTS_SH NATIVE_PREVIEW
//
// The Node entry, or the Windows build in BUILD under Wine (each program
// run through LAUNCH, tests/windows/launch.sh), gives the native program's
// results byte for byte: the
// screenshot script's sessions (through make-screenshots.sh itself, which
// also checks their exit codes), and sessions of every kind run through
// both programs, each in a folder of its own: played set-ups of all three
// modes, random input scripts (keys, holds, raw bytes, snapshots as state
// files and PNG files), idle demos of several seeds, far-heap limits that
// run out of memory, and a data pack without its palette. Every file a
// session leaves, its exit code, standard output and standard error must
// be the same. The Windows build also: its data pack (made by datapack.exe
// under Wine), the preview's pictures, a recording and its replay, a second
// run in the same folder, folder and file names outside ASCII, and the
// settings file that --print-config writes, which names its place as
// Windows has it.
import { spawn } from "node:child_process";
import { cpus, tmpdir } from "node:os";
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const windows = process.argv[2] === "--windows";
const [native, nodeEntry, data, state2png, screenshots, nativePreview] = windows
  ? [4, 0, 5, 6, 7, 8].map((i) => (i === 0 ? "" : resolve(process.argv[i + 1])))
  : process.argv.slice(2).map((a) => resolve(a));
const windowsBuild = windows ? resolve(process.argv[3]) : "";
const launch = windows ? resolve(process.argv[4]) : "";
if (windows) process.env.FIGHTFRONT_WINDOWS_BUILD = windowsBuild;
// The other program, and how a session runs it.
const otherName = windows ? "windows" : "node";
const other = windows ? ["sh", [launch, "fightfront"]] : ["node", [nodeEntry]];
const work = mkdtempSync(join(tmpdir(), "ff-same-"));
let failures = 0;
function fail(what) {
  failures++;
  console.error("FAIL " + what);
}

function run(cmd, args, cwd) {
  return new Promise((resolve) => {
    const p = spawn(cmd, args, { cwd, stdio: ["ignore", "pipe", "pipe"] });
    const out = [], err = [];
    p.stdout.on("data", (b) => out.push(b));
    p.stderr.on("data", (b) => err.push(b));
    p.on("close", (code) => resolve({ code, stdout: Buffer.concat(out), stderr: Buffer.concat(err) }));
  });
}

// At most as many runs at once as there are cores.
async function pool(jobs) {
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) await jobs[next++]();
  };
  await Promise.all(Array.from({ length: Math.max(1, cpus().length) }, worker));
}

// ---- The screenshot script, through either program -------------------------
// A program of the other build as the script runs one: a file to execute.
function wrapped(name, command) {
  const file = join(work, name);
  writeFileSync(file, `#!/bin/sh\nexec ${command} "$@"\n`);
  chmodSync(file, 0o755);
  return file;
}
const wrapper = windows ? wrapped("fightfront", `sh "${launch}" fightfront`) : wrapped("fightfront-node", `node "${nodeEntry}"`);
const previews = windows ? [nativePreview, wrapped("fightfront-preview", `sh "${launch}" fightfront-preview`)] : [];
const shots = {};
await pool(
  [["native", native, previews[0]], [otherName, wrapper, previews[1]]].map(([name, program, preview]) => async () => {
    const out = join(work, "screenshots-" + name);
    // A folder of the pack's own for each program: the contest session may
    // leave its "Contest.dat" beside the data.
    const pack = join(work, "pack-" + name);
    mkdirSync(pack);
    for (const f of readdirSync(data)) symlinkSync(join(data, f), join(pack, f));
    const r = await run("bash", [screenshots, program, state2png, pack, out, ...(preview ? [preview] : [])], work);
    if (r.code !== 0) fail(`make-screenshots.sh with the ${name} program: exit ${r.code}\n${r.stderr}`);
    shots[name] = out;
  }),
);
const pictures = readdirSync(shots.native).sort();
if (pictures.length < 10) fail("the screenshot script wrote only " + pictures.length + " pictures");
if (JSON.stringify(readdirSync(shots[otherName]).sort()) !== JSON.stringify(pictures))
  fail(`the screenshot script wrote other files with the ${otherName} build`);
for (const p of pictures) {
  if (!readFileSync(join(shots.native, p)).equals(readFileSync(join(shots[otherName], p)))) fail("screenshot " + p + " differs");
}

// ---- Sessions ------------------------------------------------------------------
// A small generator of our own, so that the random scripts are the same on
// every run (mulberry32).
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Keys with a gap of 4 ticks, "Wn" waits n ticks more.
function played(keys) {
  let t = 4;
  const lines = [];
  for (const k of keys.split(" ")) {
    if (k.startsWith("W")) t += Number(k.slice(1));
    else {
      lines.push(`${t} ${k}`);
      t += 4;
    }
  }
  return lines.join("\n") + "\n";
}

const keys = "w a d x s t i j l comma k tab kp8 kp4 kp6 kp2 kp5 kp0 enter up down left right f8 space".split(" ");
function randomScript(n) {
  const r = random(1000 + n);
  const pick = (list) => list[Math.floor(r() * list.length)];
  const hex = () => "0x" + Math.floor(r() * 256).toString(16).padStart(2, "0").toUpperCase();
  let t = 1;
  const lines = [];
  const events = 5 + Math.floor(r() * 116);
  for (let i = 0; i < events; i++) {
    t += Math.floor(r() * 7);
    const k = pick(keys);
    const c = r();
    if (c < 0.1) lines.push(`${t} +${k}`);
    else if (c < 0.2) lines.push(`${t} -${k}`);
    else if (c < 0.25) lines.push(`${t} ${hex()} 0xE0 ${hex()}`);
    else lines.push(`${t} ${k}`);
    const s = r();
    if (s < 0.04) lines.push(`${t} snap r${i}.vga`);
    else if (s < 0.06) lines.push(`${t} snap r${i}.png`);
  }
  return lines.join("\n") + "\n";
}

const common = ["--video", "headless", "--no-sound"];
const sessions = [
  { name: "single", script: played("s d d s s k d j s k W60 enter enter enter") },
  { name: "group", script: played("s x x x x s k s kp5 k comma k s x s kp5 kp2 kp5 W60 enter enter enter") },
  { name: "contest", script: played("s w s d d d s s d k a kp5 s") },
  { name: "quit", script: played("x x s") },
  { name: "level-and-f8", script: played("x s w s +f8 d d s s W20 -f8 s W60 enter") },
];
for (let n = 0; n < 40; n++) sessions.push({ name: "random" + n, script: randomScript(n) });
for (const seed of [1, 2, 3, 7, 99, 1234, 65535])
  sessions.push({ name: "demo" + seed, args: ["--clock", "virtual", "--seed", String(seed), "--max-ticks", "1000"] });
for (const kb of [100, 287, 300, 400, 600])
  sessions.push({ name: "memory" + kb, args: ["--clock", "virtual", "--seed", "5", "--memory", String(kb), "--max-ticks", "1000"] });
sessions.push({ name: "no-palette", args: ["--clock", "virtual", "--max-ticks", "100"], leave: ["pal"] });
if (windows) {
  // A recording (its replay below), a second run in the same folder that
  // replaces the state file of the first, and names outside ASCII for the
  // folder, the script, the state file, a snapshot and the recording.
  sessions.push({ name: "record", script: played("s d d s s k d j s k W60 enter enter enter"), args: ["--record", "rec.txt"] });
  sessions.push({ name: "again", script: played("x s w s d d d s s d k a kp5 s"), runs: 2 });
  sessions.push({
    name: "\u00c4rger \u540d\u524d \u{1F3AE}",
    script: played("s W20 d s d s s") + "60 snap sch\u00f6n.png snap \u00e9t\u00e9.vga\n",
    args: ["--record", "r\u00e9c.txt"],
    state: "st\u00e4te.vga",
  });
}

const packFiles = readdirSync(data);
function prepare(dir, session) {
  mkdirSync(dir, { recursive: true });
  // The pack beside the results, so that data and results are in the
  // session's own folder however --data is taken.
  for (const f of packFiles) if (!(session.leave || []).includes(f)) symlinkSync(join(data, f), join(dir, f));
  const args = [...common, "--data", ".", "--state", session.state || "state.vga"];
  if (session.script !== undefined) {
    writeFileSync(join(dir, "in.txt"), session.script);
    args.push("--seed", "1995", "--input", "in.txt", "--max-ticks", "3000");
  }
  return args.concat(session.args || []);
}

// Everything in the folder that is not the pack: name -> bytes.
function results(dir) {
  const m = new Map();
  for (const f of readdirSync(dir).sort()) if (!packFiles.includes(f)) m.set(f, readFileSync(join(dir, f)));
  return m;
}

const outcome = {};
await pool(
  sessions.flatMap((s) =>
    [["native", native, []], [otherName, ...other]].map(([name, cmd, pre]) => async () => {
      const dir = join(work, name, s.name);
      const args = prepare(dir, s);
      let r;
      for (let n = 0; n < (s.runs || 1); n++) r = await run(cmd, [...pre, ...args], dir);
      // Messages that name the session's folder (the data folder's) name
      // each program's own.
      // (Under Wine the folder comes with its drive, Z:.)
      const stderr = Buffer.from(r.stderr.toString().split("Z:" + dir).join("DIR").split(dir).join("DIR"));
      (outcome[s.name] ??= {})[name] = { ...r, stderr, files: results(dir) };
    }),
  ),
);
if (windows) {
  // The recording replays to the state it recorded, in either build.
  const replay = { name: "replay", args: ["--input", "rec.txt", "--max-ticks", "3000"] };
  sessions.push(replay);
  await pool(
    [["native", native, []], [otherName, ...other]].map(([name, cmd, pre]) => async () => {
      const dir = join(work, name, replay.name);
      const args = prepare(dir, replay);
      writeFileSync(join(dir, "rec.txt"), outcome.record[name].files.get("rec.txt") ?? "");
      const r = await run(cmd, [...pre, ...args], dir);
      (outcome[replay.name] ??= {})[name] = { ...r, files: results(dir) };
      if (!outcome.replay[name].files.get("state.vga")?.equals(outcome.record[name].files.get("state.vga") ?? Buffer.alloc(0)))
        fail(`${name}: the recording does not replay to its state`);
    }),
  );
}

const codes = new Set();
for (const s of sessions) {
  const { native: a, [otherName]: b } = outcome[s.name];
  codes.add(a.code);
  if (a.code !== b.code) fail(`${s.name}: exit code ${a.code} natively, ${b.code} with the ${otherName} build\n${b.stderr}`);
  if (!a.stdout.equals(b.stdout)) fail(`${s.name}: standard output differs`);
  if (!a.stderr.equals(b.stderr)) fail(`${s.name}: standard error differs:\n--- native\n${a.stderr}--- node\n${b.stderr}`);
  const names = [...a.files.keys()];
  if (JSON.stringify(names) !== JSON.stringify([...b.files.keys()]))
    fail(`${s.name}: files ${names.join(" ")} natively, ${[...b.files.keys()].join(" ")} with the ${otherName} build`);
  for (const [f, bytes] of a.files) if (b.files.has(f) && !bytes.equals(b.files.get(f))) fail(`${s.name}: ${f} differs`);
}
// No window and no settings file under Node: their options are refused
// (exit code 64, with a message), which the native program takes.
for (const args of windows ? [] : [["--scale", "2"], ["--scaling", "fit"], ["--fullscreen"], ["--windowed"],
  ["--config", "x.conf"], ["--print-config"], ["--video", "window"]]) {
  const r = await run("node", [nodeEntry, ...args], work);
  if (r.code !== 64 || !r.stderr.toString().startsWith("fightfront: "))
    fail(`node ${args.join(" ")}: exit code ${r.code}, not 64\n${r.stderr}`);
}
if (windows) {
  // The data pack that datapack.exe made under Wine is this build's.
  const pack = join(windowsBuild, "data");
  if (JSON.stringify(readdirSync(pack).sort()) !== JSON.stringify([...packFiles].sort())) fail("the Windows pack has other files");
  for (const f of packFiles) if (!readFileSync(join(data, f)).equals(readFileSync(join(pack, f)))) fail(`the Windows pack's ${f} differs`);
  // The settings file is this build's but for the line naming its place,
  // which is the user's roaming application data.
  writeFileSync(join(work, "empty.conf"), "");
  const config = ["--print-config", "--config", "empty.conf", "--scale", "3"];
  const [a, b] = await Promise.all([run(native, config, work), run(other[0], [...other[1], ...config], work)]);
  const linux = a.stdout.toString().split("\n"), win = b.stdout.toString().split("\n");
  const place = linux.findIndex((l) => l.includes("XDG_CONFIG_HOME"));
  if (a.code !== 0 || b.code !== 0 || place < 0 || win[place] !== "# %APPDATA%\\fightfront\\fightfront.conf," ||
      JSON.stringify(linux.filter((_, i) => i !== place)) !== JSON.stringify(win.filter((_, i) => i !== place)))
    fail(`--print-config: the Windows build's differs from this build's\n${b.stdout}${b.stderr}`);
}
// The sessions must reach the outcomes they stand for, or they prove little.
for (const want of [0, 1, 2, 3, 4, 6]) if (!codes.has(want)) fail("no session ended with exit code " + want);
const compared = sessions.reduce((n, s) => n + outcome[s.name].native.files.size, 0);

if (failures === 0) rmSync(work, { recursive: true, force: true });
else console.error("the runs are kept in " + work);
console.log(`${sessions.length} sessions and ${pictures.length} screenshots, ${compared} result files compared: ${failures === 0 ? "the same" : failures + " differences"}`);
process.exit(failures === 0 ? 0 : 1);
