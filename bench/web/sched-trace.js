// Who held the processors at a given moment: the kernel's thread switches,
// recorded with `perf record -e sched:sched_switch` on every processor, for
// telling a frame slowed by its own work from one whose thread waited while
// other threads ran. Needs perf and the right to trace the whole system
// (root, or a low kernel.perf_event_paranoid); where perf cannot record,
// startSchedTrace gives null and the caller goes without.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');

// Milliseconds on CLOCK_MONOTONIC, the clock perf's `-k mono` stamps with.
function monotonicMs() {
  return Number(process.hrtime.bigint()) / 1e6;
}

// The switches as, per processor, the moments (ms) and the thread that
// started running then ("name/tid"; the idle task is "idle").
function parseSwitches(text) {
  const perCpu = new Map();
  const line = /^\s*\[(\d+)\]\s+([\d.]+):\s+sched:sched_switch:.*==> next_comm=(.*) next_pid=(\d+) next_prio=/;
  for (const row of text.split('\n')) {
    const m = line.exec(row);
    if (!m) continue;
    const cpu = Number(m[1]);
    if (!perCpu.has(cpu)) perCpu.set(cpu, []);
    perCpu.get(cpu).push({ at: Number(m[2]) * 1000, thread: m[4] === '0' ? 'idle' : `${m[3]}/${m[4]}` });
  }
  return perCpu;
}

class SchedTrace {
  constructor(perCpu) {
    this.perCpu = perCpu;
  }

  // The threads that ran from `fromMs` to `toMs` (CLOCK_MONOTONIC), with
  // their time summed over the processors, longest first.
  holders(fromMs, toMs) {
    const time = new Map();
    const add = (thread, ms) => ms > 0 && time.set(thread, (time.get(thread) || 0) + ms);
    for (const switches of this.perCpu.values()) {
      let running = null, since = fromMs;
      for (const s of switches) {
        if (s.at <= fromMs) {
          running = s.thread;
          continue;
        }
        if (s.at >= toMs) break;
        if (running) add(running, s.at - since);
        running = s.thread;
        since = s.at;
      }
      if (running) add(running, toMs - since);
    }
    return [...time.entries()].map(([thread, ms]) => ({ thread, ms })).sort((a, b) => b.ms - a.ms);
  }
}

// Starts recording; resolves to an object whose stop() resolves to a
// SchedTrace, or to null when perf cannot record here.
async function startSchedTrace() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'sched-trace-')), 'perf.data');
  const perf = spawn('perf', ['record', '-q', '-e', 'sched:sched_switch', '-a', '-k', 'mono', '-o', file],
                     { stdio: ['ignore', 'ignore', 'pipe'] });
  let failed = false;
  const exited = new Promise((resolve) => {
    perf.on('error', () => { failed = true; resolve(); });
    perf.on('exit', (code, signal) => { if (!signal && code !== 0) failed = true; resolve(); });
  });
  // perf refuses (no perf, no right to trace) at once; give it that moment.
  await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 500))]);
  const cleanUp = () => fs.rmSync(path.dirname(file), { recursive: true, force: true });
  if (failed) {
    cleanUp();
    return null;
  }
  return {
    async stop() {
      perf.kill('SIGINT');
      await exited;
      try {
        if (failed) return null;
        const text = execFileSync('perf', ['script', '-i', file, '-F', 'cpu,time,event,trace'],
                                  { encoding: 'utf8', maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'ignore'] });
        return new SchedTrace(parseSwitches(text));
      } catch {
        return null;
      } finally {
        cleanUp();
      }
    },
  };
}

module.exports = { startSchedTrace, monotonicMs };
