// Who held the processors at a given moment: the kernel's thread switches,
// recorded with `perf record -e sched:sched_switch` on every processor, for
// telling a frame slowed by its own work from one whose thread waited while
// other threads ran. Needs perf and the right to trace the whole system
// (root, or a low kernel.perf_event_paranoid); where perf cannot record,
// startSchedTrace gives null and the caller goes without.
//
// A virtual machine's processor can also stop for a while with no switch in
// the guest: the host runs something else on it, and a guest that does not
// report steal time cannot tell. The trace finds those spells from a clock
// sample taken every SAMPLE_MS on each processor, which fires whether the
// processor runs a thread or idles: a stretch with no sample for more than
// DARK_AFTER_MS is time the processor was not running at all, and it is
// given to "the host" instead of to the thread the guest had on it.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');

// Milliseconds on CLOCK_MONOTONIC, the clock perf's `-k mono` stamps with.
function monotonicMs() {
  return Number(process.hrtime.bigint()) / 1e6;
}

const SAMPLE_MS = 0.5;
const DARK_AFTER_MS = 4 * SAMPLE_MS;
const HOST = 'the host';

// Per processor, the switches, as the moments (ms) and the thread that
// started running then ("name/tid"; the idle task is "idle"), and the
// spells with no clock sample, as [from, to] in ms.
function parseTrace(text) {
  const perCpu = new Map();
  const lastSample = new Map();
  const line = /^\s*\[(\d+)\]\s+([\d.]+):\s+(\S+):(.*)$/;
  const next = /==> next_comm=(.*) next_pid=(\d+) next_prio=/;
  for (const row of text.split('\n')) {
    const m = line.exec(row);
    if (!m) continue;
    const cpu = Number(m[1]), at = Number(m[2]) * 1000;
    if (!perCpu.has(cpu)) perCpu.set(cpu, { switches: [], dark: [] });
    const processor = perCpu.get(cpu);
    if (m[3] === 'sched:sched_switch') {
      const n = next.exec(m[4]);
      if (n) processor.switches.push({ at, thread: n[2] === '0' ? 'idle' : `${n[1]}/${n[2]}` });
    } else if (m[3].startsWith('cpu-clock')) {
      const last = lastSample.get(cpu);
      if (last !== undefined && at - last > DARK_AFTER_MS) processor.dark.push([last + SAMPLE_MS, at]);
      lastSample.set(cpu, at);
    }
  }
  return perCpu;
}

// How much of [from, to] the spells cover.
function overlapMs(spells, from, to) {
  let ms = 0;
  for (const [a, b] of spells) {
    if (a >= to) break;
    ms += Math.max(0, Math.min(b, to) - Math.max(a, from));
  }
  return ms;
}

// The index of the last switch at or before `ms`, -1 if none.
function lastAtOrBefore(switches, ms) {
  let low = 0, high = switches.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (switches[middle].at <= ms) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

class SchedTrace {
  constructor(perCpu) {
    this.perCpu = perCpu;
  }

  // The threads that ran from `fromMs` to `toMs` (CLOCK_MONOTONIC), with
  // their time summed over the processors, longest first. A thread's time
  // while its processor was dark goes to HOST; an idle processor's dark
  // time stays idle, since nothing waited for it.
  holders(fromMs, toMs) {
    const time = new Map();
    const add = (thread, ms) => ms > 0 && time.set(thread, (time.get(thread) || 0) + ms);
    for (const { switches, dark } of this.perCpu.values()) {
      const ran = (thread, from, to) => {
        const taken = thread === 'idle' ? 0 : overlapMs(dark, from, to);
        add(thread, to - from - taken);
        add(HOST, taken);
      };
      const first = lastAtOrBefore(switches, fromMs);
      let running = first >= 0 ? switches[first].thread : null, since = fromMs;
      for (let i = first + 1; i < switches.length && switches[i].at < toMs; ++i) {
        if (running) ran(running, since, switches[i].at);
        running = switches[i].thread;
        since = switches[i].at;
      }
      if (running) ran(running, since, toMs);
    }
    return [...time.entries()].map(([thread, ms]) => ({ thread, ms })).sort((a, b) => b.ms - a.ms);
  }

  // The four threads that ran longest from `fromMs` to `toMs`, the page's
  // main thread (thread id `mainTid`) named as such.
  topHolders(fromMs, toMs, mainTid) {
    return this.holders(fromMs, toMs).slice(0, 4).map(({ thread, ms }) => ({
      thread: thread.endsWith(`/${mainTid}`) ? "the page's main thread" : thread,
      ms,
    }));
  }
}

// Starts recording; resolves to an object whose stop() resolves to a
// SchedTrace, or to null when perf cannot record here.
async function startSchedTrace() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'sched-trace-')), 'perf.data');
  const perf = spawn('perf', ['record', '-q', '-e', 'sched:sched_switch', '-e', `cpu-clock/period=${SAMPLE_MS * 1e6}/`,
                             '-a', '-k', 'mono', '-o', file],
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
        return new SchedTrace(parseTrace(text));
      } catch {
        return null;
      } finally {
        cleanUp();
      }
    },
  };
}

module.exports = { startSchedTrace, monotonicMs };
