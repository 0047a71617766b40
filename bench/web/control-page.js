// A control for the page benchmark's longest frames: a page that does
// nothing but a fixed loop of about the intro's drawing time in each
// animation frame, then puts one 640 x 480 picture on a canvas scaled to the
// window, as the intro's page does. Its frames over 8 ms come from the
// browser and the machine alone, since its own work never changes.
'use strict';

const { startSchedTrace, monotonicMs } = require('./sched-trace.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page: a loop over a 512 KB table (the intro's working set is of that
// order), sized while it settles so that one frame, loop and picture
// together, takes `workMs`, as the intro's drawing time counts both.
function controlHtml(workMs) {
  return `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="width:100vw;height:100vh;object-fit:contain"></canvas>
<script>
'use strict';
const context = document.getElementById('c').getContext('2d');
const picture = new ImageData(640, 480);
const table = new Float64Array(1 << 16);
function work(steps) {
  let sum = 0;
  for (let i = 0; i < steps; ++i) {
    const j = Math.imul(i, 2654435761) & 0xFFFF;
    table[j] = table[j] * 0.5 + i;
    sum += table[j];
  }
  return sum;
}
// Sized while it runs, until frozen: each frame moves the loop's length a
// quarter of the way towards the target, so noise does not swing it.
const control = { steps: 100000, log: [], sizing: true, freeze() { this.sizing = false; } };
window.control = control;
function frame() {
  const began = performance.now();
  work(control.steps);
  picture.data[0] = began & 0xFF;
  context.putImageData(picture, 0, 0);
  const drawn = performance.now() - began;
  control.log.push([began, drawn]);
  if (control.sizing) {
    const factor = Math.min(4, Math.max(0.25, ${workMs} / Math.max(drawn, 0.05)));
    control.steps = Math.max(1000, Math.round(control.steps * (1 + (factor - 1) / 4)));
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>`;
}

// Plays the control page for `seconds` in `browser` and returns its frame
// figures; with `trace`, the threads that held the processors during each
// frame over 8 ms, as the benchmark gives them for the intro, the page's own
// main thread named as such (`rendererPid` finds its process).
async function controlRun(browser, { workMs, seconds, viewport, trace, rendererPid }) {
  const page = await browser.newPage();
  try {
    await page.setViewport(viewport);
    await page.setContent(controlHtml(workMs));
    await page.waitForFunction(() => window.control, { timeout: 30000 });
    await sleep(4000);
    const switches = trace ? await startSchedTrace() : null;
    const from = await page.evaluate(() => {
      window.control.freeze();
      return performance.now();
    });
    await sleep(seconds * 1000);
    // Frames drawn while perf writes its record are left out.
    const to = await page.evaluate(() => performance.now());
    const renderer = rendererPid();
    const traced = switches ? await switches.stop() : null;
    const { log, steps, origin } = await page.evaluate(() => ({ ...window.control, origin: performance.timeOrigin }));
    const monotonicOverWall = monotonicMs() - (performance.timeOrigin + performance.now());
    const frames = log.filter(([began]) => began >= from && began < to);
    const times = frames.map(([, ms]) => ms).sort((a, b) => a - b);
    const slow = frames.filter(([, ms]) => ms > 8).map(([began, ms]) => {
      const at = origin + began + monotonicOverWall;
      return { drawMs: ms, heldBy: traced ? traced.topHolders(at, at + ms, renderer) : undefined };
    });
    return {
      steps,
      frames: times.length,
      medianMs: times[Math.floor(times.length / 2)],
      maxMs: times[times.length - 1],
      over8Ms: slow.length,
      slow,
    };
  } finally {
    await page.close();
  }
}

module.exports = { controlRun };
