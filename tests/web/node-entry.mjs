// node node-entry.mjs NATIVE NODE_ENTRY DATA
//
// The Node entry is as safe as the native program, and as usable:
//   1. Attacks and odd set-ups, each run through both programs in a folder
//      of its own: snapshots onto existing files, through linked folders,
//      out of the current directory, onto a FIFO; result targets that
//      cannot be written (found before the title); an input script that is
//      a FIFO; a "pal" in the current directory that is no file; data found
//      through FIGHTFRONT_DATA and XDG_DATA_HOME; an input script of 8 MiB.
//      Each must end with the exit code it stands for, with the same
//      standard error (the folders' paths put aside) and the same results.
//   2. SIGINT, SIGTERM and SIGHUP end a run as a quit: the quit hand-off in
//      the state file, the recording whole, no temporary file, exit code 0;
//      on the real clock and on the virtual one.
//   3. The data search: the real environment, and the pack beside the
//      script's folder as its last place; no invented home folder.
//   4. --help lists the options the entry takes, and only those.
import { execFileSync, spawn } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { cpus, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { check as expect, failures } from "./support.mjs";

const [native, nodeEntry, data] = process.argv.slice(2).map((a) => resolve(a));
const work = mkdtempSync(join(tmpdir(), "ff-node-entry-"));

// The environment of every run: none of the user's data or settings.
function environment(changes = {}) {
  const env = { ...process.env, XDG_CONFIG_HOME: join(work, "no-config") };
  for (const k of ["FIGHTFRONT_DATA", "XDG_DATA_HOME"]) delete env[k];
  for (const [k, v] of Object.entries(changes)) {
    if (v === undefined) delete env[k];
    else env[k] = v;
  }
  return env;
}

// A run, killed after 20 s (a run that blocks on a pipe); `onStart` gets
// the child as soon as it runs.
function run(cmd, args, cwd, env, onStart) {
  return new Promise((done) => {
    const p = spawn(cmd, args, { cwd, env, stdio: ["ignore", "pipe", "pipe"] });
    const out = [];
    const err = [];
    p.stdout.on("data", (b) => out.push(b));
    p.stderr.on("data", (b) => err.push(b));
    const timer = setTimeout(() => p.kill("SIGKILL"), 20000);
    if (onStart) onStart(p);
    p.on("close", (code, signal) => {
      clearTimeout(timer);
      done({ code: code ?? 128 + { SIGKILL: 9, SIGTERM: 15, SIGINT: 2, SIGHUP: 1 }[signal], signal,
             stdout: Buffer.concat(out).toString(), stderr: Buffer.concat(err).toString() });
    });
  });
}
const programs = { native: [native, []], node: [process.execPath, [nodeEntry]] };
const common = ["--video", "headless", "--no-sound", "--seed", "3"];

async function pool(jobs) {
  let next = 0;
  const worker = async () => {
    while (next < jobs.length) await jobs[next++]();
  };
  await Promise.all(Array.from({ length: Math.max(1, cpus().length) }, worker));
}

const mkfifo = (path) => execFileSync("mkfifo", [path]);
// A pack of links to DATA's files in `dir`, but for those in `leave`.
function linkPack(dir, leave = []) {
  mkdirSync(dir, { recursive: true });
  for (const f of readdirSync(data)) if (!leave.includes(f)) symlinkSync(join(data, f), join(dir, f));
}
const stateBytes = 64769;
const quitMark = (state) => state.length === stateBytes && state[7 * 320 + 1] === 1;
const temporaries = (dir) => readdirSync(dir).filter((n) => n.includes(".fightfront-") || n.endsWith(".tmp"));

// An input script of 8 MiB of keys for a tick the run never reaches (the
// native program takes 64 MiB; under Node a fixed memory of 16 MiB once
// ended such a script with "Aborted(OOM)").
const line = "1000000" + " a up".repeat(800) + "\n";
const bigScript = line.repeat(Math.ceil((8 << 20) / line.length));

// ---- 1. The same answers as the native program ------------------------------
// prepare(dir) sets the folder up and gives { args, env }; `code` is the
// exit code both must end with; check(dir, r) looks at what is left.
const cases = [
  {
    name: "snap onto an existing file",
    prepare: (dir) => writeFileSync(join(dir, ".bashrc"), "mine\n"),
    script: "1 s\n5 snap .bashrc\n",
    code: 64,
    check: (dir) => expect(readFileSync(join(dir, ".bashrc"), "utf8") === "mine\n", ".bashrc was replaced"),
  },
  {
    name: "snap through a linked folder",
    prepare: (dir) => {
      mkdirSync(join(dir, "elsewhere"));
      symlinkSync(join(dir, "elsewhere"), join(dir, "games"));
    },
    script: "7 snap games/planted.vga\n",
    code: 64,
    check: (dir) => expect(readdirSync(join(dir, "elsewhere")).length === 0, "a snapshot went through the link"),
  },
  { name: "snap by absolute path", script: (dir) => `5 snap ${dir}/x.png\n`, code: 64 },
  { name: "snap out of the current directory", script: "5 snap shots/../../x.vga\n", code: 64 },
  {
    name: "snap onto a FIFO",
    prepare: (dir) => {
      mkdirSync(join(dir, "shots"));
      mkfifo(join(dir, "shots/shot.png"));
    },
    script: "5 snap shots/shot.png\n",
    code: 64,
  },
  {
    name: "snap into a missing folder",
    script: "5 snap missing/shot.vga\n",
    args: ["--max-ticks", "30"],
    code: 6,
    check: (dir) => expect(!existsSync(join(dir, "missing")), "a snapshot made a folder"),
  },
  {
    name: "the same snapshot twice",
    script: "5 snap first.vga snap twice.vga\n8 s\n30 snap twice.vga\n",
    args: ["--max-ticks", "40"],
    code: 6,
    check: (dir) =>
      expect(!readFileSync(join(dir, "twice.vga")).equals(readFileSync(join(dir, "first.vga"))), "twice.vga not replaced"),
  },
  { name: "--state a FIFO", prepare: (dir) => mkfifo(join(dir, "fifo")), args: ["--state", "fifo"], code: 5 },
  { name: "--state a directory", prepare: (dir) => mkdirSync(join(dir, "d")), args: ["--state", "d"], code: 5 },
  { name: "--state in a missing folder", args: ["--state", "missing/state.vga"], code: 5 },
  { name: "Contest.dat a directory", prepare: (dir) => mkdirSync(join(dir, "Contest.dat")), code: 5 },
  { name: "Contest.dat a FIFO", prepare: (dir) => mkfifo(join(dir, "Contest.dat")), code: 5 },
  { name: "--record a directory", prepare: (dir) => mkdirSync(join(dir, "d")), args: ["--record", "d"], code: 5 },
  { name: "--input a FIFO", prepare: (dir) => mkfifo(join(dir, "in.fifo")), args: ["--input", "in.fifo"], code: 64 },
  {
    name: "a directory named pal in the current directory, the pack in XDG_DATA_HOME",
    prepare: (dir) => {
      mkdirSync(join(dir, "pal"));
      linkPack(join(dir, "xdg/fightfront"));
      return { env: { XDG_DATA_HOME: join(dir, "xdg") }, data: false };
    },
    args: ["--clock", "virtual", "--max-ticks", "10"],
    code: 6,
  },
  {
    name: "a dangling link named pal in the current directory",
    prepare: (dir) => {
      symlinkSync(join(dir, "nowhere"), join(dir, "pal"));
      linkPack(join(dir, "xdg/fightfront"));
      return { env: { XDG_DATA_HOME: join(dir, "xdg") }, data: false };
    },
    args: ["--clock", "virtual", "--max-ticks", "10"],
    code: 6,
  },
  {
    name: "a pack through FIGHTFRONT_DATA",
    prepare: (dir) => ({ env: { FIGHTFRONT_DATA: data }, data: false }),
    script: "4 snap menu.png\n",
    args: ["--max-ticks", "10"],
    code: 6,
    check: (dir) => expect(existsSync(join(dir, "menu.png")), "no title"),
  },
  {
    name: "a palette too long in the folder FIGHTFRONT_DATA names",
    prepare: (dir) => {
      linkPack(join(dir, "pack"), ["pal"]);
      writeFileSync(join(dir, "pack/pal"), Buffer.alloc(769, 1));
      return { env: { FIGHTFRONT_DATA: join(dir, "pack") }, data: false };
    },
    args: ["--clock", "virtual"],
    code: 4,
    message: "fightfront: pal: file is 769 bytes, a palette has 768 in DIR/pack (found through FIGHTFRONT_DATA)\n",
  },
  { name: "an input script of 8 MiB", script: bigScript, args: ["--max-ticks", "2"], code: 6 },
];

const outcome = {};
await pool(
  cases.flatMap((c, n) =>
    Object.entries(programs).map(([name, [cmd, pre]]) => async () => {
      const dir = join(work, name, String(n));
      mkdirSync(dir, { recursive: true });
      const set = (c.prepare && c.prepare(dir)) || {};
      const args = [...common, "--state", "state.vga"];
      if (set.data !== false) args.push("--data", data);
      const script = typeof c.script === "function" ? c.script(dir) : c.script;
      if (script !== undefined) {
        writeFileSync(join(dir, "input.txt"), script);
        args.push("--input", "input.txt");
      }
      const r = await run(cmd, [...pre, ...args, ...(c.args || [])], dir, environment(set.env));
      r.stderr = r.stderr.split(dir).join("DIR").split(data).join("DATA");
      r.files = new Map();
      for (const f of readdirSync(dir).sort()) {
        const p = join(dir, f);
        if (statSync(p, { throwIfNoEntry: false })?.isFile() && f !== "input.txt") r.files.set(f, readFileSync(p));
      }
      (outcome[n] ??= {})[name] = r;
      if (c.check) c.check(dir, r);
      expect(temporaries(dir).length === 0, `${c.name}: ${name} left ${temporaries(dir).join(" ")}`);
    }),
  ),
);
cases.forEach((c, n) => {
  const { native: a, node: b } = outcome[n];
  for (const [name, r] of [["native", a], ["node", b]])
    expect(r.code === c.code, `${c.name}: ${name} ended with exit code ${r.code}, not ${c.code}\n${r.stderr}`);
  expect(a.stderr === b.stderr, `${c.name}: standard error differs:\n--- native\n${a.stderr}--- node\n${b.stderr}`);
  if (c.message !== undefined) expect(a.stderr === c.message, `${c.name}: the message is\n${a.stderr}`);
  const names = [...a.files.keys()].join(" ");
  expect(names === [...b.files.keys()].join(" "), `${c.name}: files ${names} natively, ${[...b.files.keys()].join(" ")} under Node`);
  for (const [f, bytes] of a.files) expect(!b.files.has(f) || bytes.equals(b.files.get(f)), `${c.name}: ${f} differs`);
});

// ---- 2. Signals ------------------------------------------------------------------
// The run is stopped once its recording's temporary file is there (the
// handlers are in place by then) and `after` ms more have passed.
async function signalled(what, signal, args, after) {
  const dir = join(work, "signal", what);
  mkdirSync(dir, { recursive: true });
  if (args.includes("input.txt")) writeFileSync(join(dir, "input.txt"), "1 s\n");  // then 65,536 idle ticks
  const r = await run(process.execPath, [nodeEntry, ...common, "--data", data, "--record", "rec.txt", ...args], dir,
    environment(), (p) => {
      const look = setInterval(() => {
        if (temporaries(dir).length === 0) return;
        clearInterval(look);
        setTimeout(() => p.kill(signal), after);
      }, 10);
      p.on("close", () => clearInterval(look));
    });
  return { ...r, dir };
}
const real = ["--clock", "real"];
for (const sig of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  for (const [clock, args] of [["real", real], ["virtual", ["--input", "input.txt"]]]) {
    const r = await signalled(sig + "-" + clock, sig, args, 300);
    const what = `${sig} on the ${clock} clock`;
    expect(r.code === 0, `${what}: exit code ${r.code}\n${r.stderr}`);
    expect(!r.stderr.includes("ran out"), `${what}: the run was not ended by the signal\n${r.stderr}`);
    expect(quitMark(readFileSync(join(r.dir, "screen.vga"))), `${what}: no quit hand-off in the state file`);
    expect(readFileSync(join(r.dir, "rec.txt"), "utf8").startsWith("seed 3\n"), `${what}: the recording is not whole`);
    expect(temporaries(r.dir).length === 0, `${what}: left ${temporaries(r.dir).join(" ")}`);
  }
}

// ---- 3. The data search ------------------------------------------------------------
// The entry copied into a folder of its own (it is one file), so that the
// pack beside it can be there or not.
{
  const bin = join(work, "search/bin");
  const here = join(work, "search/here");
  const home = join(work, "search/home");
  for (const d of [bin, here, home]) mkdirSync(d, { recursive: true });
  copyFileSync(nodeEntry, join(bin, "fightfront.js"));
  const search = (env) =>
    run(process.execPath, [join(bin, "fightfront.js"), ...common, "--clock", "virtual", "--max-ticks", "10"], here,
      environment({ HOME: home, ...env }));
  let r = await search({});
  const expected =
    'fightfront: no data pack found: none of these folders holds the palette file "pal":\n' +
    `  the current directory, ${here}\n  ${home}/.local/share/fightfront\n  ${join(work, "search/pack")}\n` +
    "Give the folder of a data pack with --data DIR or FIGHTFRONT_DATA.\n";
  expect(r.code === 4 && r.stderr === expected, `no pack anywhere: exit code ${r.code}, message\n${r.stderr}`);
  r = await search({ HOME: undefined, XDG_DATA_HOME: join(work, "search/xdg") });
  expect(r.stderr.includes(`  ${join(work, "search/xdg")}/fightfront\n`) && !r.stderr.includes("web_user"),
    `XDG_DATA_HOME not searched:\n${r.stderr}`);
  r = await search({ HOME: undefined });
  expect(r.code === 4 && !r.stderr.includes("/home/") && !r.stderr.includes(".local"),
    `without HOME a home folder is searched:\n${r.stderr}`);
  symlinkSync(data, join(work, "search/pack"));
  r = await search({});
  expect(r.code === 6 && r.stderr === "", `the pack beside the script is not found: exit code ${r.code}\n${r.stderr}`);
}

// ---- 4. --help -------------------------------------------------------------------------
{
  const r = await run(process.execPath, [nodeEntry, "--help"], work, environment());
  const listed = [...r.stdout.matchAll(/^ {2}(--[a-z-]+)(?:, (--[a-z-]+))?/gm)].flatMap((m) => m.slice(1).filter(Boolean));
  const takes = ["--data", "--video", "--sound", "--no-sound", "--input", "--record", "--clock", "--seed", "--state",
    "--memory", "--max-ticks", "--help", "--version"];
  expect(r.code === 0 && JSON.stringify(listed) === JSON.stringify(takes), `--help lists ${listed.join(" ")}`);
  expect(r.stdout.includes("--video headless ") && !/window\|/.test(r.stdout), "--help offers the window");
  expect(!r.stdout.includes("settings file;") && !r.stdout.includes("Alt+Enter"), "--help speaks of the settings file or the window");
  for (const option of ["--scale", "--scaling", "--fullscreen", "--windowed", "--config", "--print-config"]) {
    expect(!r.stdout.includes(option), `--help lists ${option}, which the entry refuses`);
  }
}

if (failures() === 0) rmSync(work, { recursive: true, force: true });
else console.error("the runs are kept in " + work);
console.log(`${cases.length} cases through both programs, signals, the data search, --help: ${failures() === 0 ? "as they should be" : failures() + " failures"}`);
process.exit(failures() === 0 ? 0 : 1);
